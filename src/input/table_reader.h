// Table reader: the points of one test mode from a table as a laboratory
// keeps it, into nominal strain and nominal stress held as the native
// reader holds them (stretch λ = 1 + ε, stress P).
//
// Form of a table:
// - Lines that begin with '#' (after blanks) are comments, anywhere; blank
//   lines are skipped; lines before the first data line that do not begin
//   with a number (a digit, a sign or a decimal point) are header lines,
//   skipped and counted for the notes, at most kMaxHeaderLines of them.
//   When the form picks the columns, a line before the first data line is
//   a header line instead when a picked column it holds is no number (with
//   either decimal point), or when it holds neither and does not begin with
//   a number; such a line is held whole (one at a time) to judge it, and one
//   longer than kLayoutLineBytes is judged by its first byte alone.
// - The delimiter is found from the whole first data line: ';' when it holds
//   one, else a tab, else ',' (with or without blanks beside it), else runs
//   of blanks; every data line must then use it and hold as many columns as
//   the first. Blanks around a delimiter are allowed. The lines that settle
//   the delimiter and the decimal point are held whole, and so may be at
//   most kLayoutLineBytes long.
// - With a ';', tab or blank delimiter a decimal comma is accepted when the
//   strain and stress columns of the first data line that shows a point or
//   a comma there hold a ',': then every number takes ',' as its point;
//   with a ',' delimiter the point is '.'. Other columns never decide it.
// - Two columns, strain then stress, unless the form picks two columns of
//   more; the others may hold anything but the delimiter. A weight column,
//   when the form names one, holds a number of 0 or more on every data
//   line; it decides neither the header lines nor the decimal point, and
//   beside it a table without picked columns holds strain and stress in
//   columns 1 and 2 and as many columns as the weight's needs at least.
//   A lateral-strain column, when the form names one, is read as the weight
//   column is, in the strain's form: the lateral nominal strain, a
//   percentage of it, or the lateral stretch; it must be above -1 (a
//   lateral stretch above 0).
// - Numbers as the native reader reads them (sign, digits with the point,
//   exponent; bounded memory however long). A percentage strain has its
//   decimal exponent moved by −2 before the one rounding to a double.
// - CR LF, LF and CR end lines; a byte 0x1A ends the input; a UTF-8 byte
//   order mark at the very start is skipped.
//
// Conversion: ε from the strain column (nominal, percent, or from a stretch
// as λ − 1), then λ = ε + 1 as the native reader forms it; a true stress σ
// becomes the nominal stress P = σ/λ, which holds in all three
// incompressible modes (the loaded face shrinks by 1/λ).
//
// - A table is text: a NUL byte anywhere is refused (a binary file, or a
//   device such as /dev/zero, never reads as one endless header line).
//
// Promises: a table is read in full or refused; a refusal names the 1-based
// line, what was expected and a short quote of what was found: for a
// number with the other decimal point or a line with another delimiter,
// the table's and the line that settled it; for a table without a data
// line, the lines taken as header lines and why; for a first data line of
// the native header's form, that the file is to be given as FILE. Every
// stored stretch is finite and above 0, every stress finite. Storage grows
// with the points read, and with nothing else: of the header lines only the
// first line's number and text, the last one's number and their count are
// kept.
#ifndef OGDEN_FIT_TABLE_READER_H
#define OGDEN_FIT_TABLE_READER_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "reader.h"

namespace ogden {

enum class StrainForm { Nominal, Percent, Stretch };
enum class StressForm { Nominal, True };

// What a table's two columns are called in its refusals, and whether
// --columns may pick them: a mode's table holds a strain (a stretch) and a
// stress, the volumetric table a volume ratio (or a volumetric strain) and a
// pressure in columns 1 and 2.
struct ColumnNames {
  const char* strain = "strain";    // the first column
  const char* stress = "stress";    // the second column
  const char* stretch = "stretch";  // what the first column gives: 1 + strain
  bool pickable = true;             // --columns may pick the columns
};

// How a table holds its points.
struct TableForm {
  StrainForm strain = StrainForm::Nominal;
  StressForm stress = StressForm::Nominal;
  int strain_column = 0;  // 1-based columns; 0: the table has exactly two, strain first
  int stress_column = 0;
  int weight_column = 0;  // 1-based column of each point's weight; 0: none
  int lateral_column = 0;  // 1-based column of each point's lateral strain; 0: none
  ColumnNames names;      // what the refusals call the columns
};

// "nominal", "percent" or "stretch"; "nominal" or "true": false for any
// other name.
[[nodiscard]] bool strain_form_of(const std::string& name, StrainForm& form);
[[nodiscard]] bool stress_form_of(const std::string& name, StressForm& form);

// Header lines a table may hold before its first data line; one more is
// refused (a file of text that holds no table, or an endless stream).
inline constexpr std::int64_t kMaxHeaderLines = 1000;

// The longest line that may settle a table's delimiter or decimal point
// (the first data line, and those up to the first that shows the point):
// the reader holds such a line whole to look at it.
inline constexpr std::size_t kLayoutLineBytes = std::size_t{1} << 24;

// What the reader found out about a table it read.
struct TableNotes {
  std::int64_t header_count = 0;       // the lines skipped as header lines
  std::int64_t first_header_line = 0;  // the 1-based line of the first of them, 0 without one
  std::string first_header;            // the first of them, as it stands
  char delimiter = ',';                    // ',', ';', '\t', or ' ' for runs of blanks
  bool decimal_comma = false;
  std::int64_t columns = 0;
  std::vector<std::int64_t> point_lines;  // the 1-based line of each point read, in order
  std::vector<double> point_weights;      // with a weight column, each point's weight, in order
  std::vector<double> point_laterals;     // with a lateral column, each point's lateral
                                          // nominal strain (above -1), in order
};

// One mode's table as it was read, for the head of the details.
struct TableSource {
  TestMode mode = TestMode::Uniaxial;
  std::string source;     // the file's name as given
  std::size_t points = 0;
  TableNotes notes;
};

// The one-line message for a refusal, without the program's name:
// "SOURCE:L: expected E, found F", or "SOURCE:L: cannot read the input:
// FAILURE" (the name escaped as message_text does).
std::string describe_table(const ReadError& error, const std::string& source);

// Whether `line`, the first line of a file refused in the native form, looks
// like a table's first line: a comment ('#'), or two or more columns as a
// table's first data line splits them, all text (a header such as
// "Strain;Stress") or two or more of them numbers, that are no native header
// (four columns between commas, or whole numbers between commas only).
[[nodiscard]] bool looks_like_table(std::string_view line);

// Reads one mode's table from `in` (raw bytes) in `form`, appending its
// points to `stretch` and `stress`. Returns true when the whole table was
// read, filling `notes` where given; otherwise fills `error` (its `point`
// 0) and what was appended is unspecified.
[[nodiscard]] bool read_table(std::istream& in, const TableForm& form,
                              std::vector<double>& stretch, std::vector<double>& stress,
                              ReadError& error, TableNotes* notes = nullptr);

}  // namespace ogden

#endif  // OGDEN_FIT_TABLE_READER_H

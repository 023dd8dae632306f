#include "table_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "message_text.h"
#include "scanner.h"

namespace ogden {

namespace {

constexpr std::size_t kHeaderBytes = 60;  // bytes of the first header line kept for the notes
constexpr int kPercentShift = -2;          // decimal exponent shift of a percentage
constexpr int kNativeHeaderCounts = 4;     // the counts of a native header's line

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Consumes blanks; a tab only when it is not the delimiter. Whether any was
// consumed.
bool skip_blanks(Scanner& s, char delimiter) {
  bool any = false;
  while (s.peek() == ' ' || (s.peek() == '\t' && delimiter != '\t')) {
    s.advance();
    any = true;
  }
  return any;
}

constexpr int kNulByte = 0;  // a byte no text table holds

// Consumes the rest of the line, without its end, up to a NUL byte if the
// line holds one; false when it stopped at one.
[[nodiscard]] bool skip_rest(Scanner& s) {
  for (int c = s.peek(); c != kEnd && !is_line_end(c); c = s.peek()) {
    if (c == kNulByte) return false;
    s.advance();
  }
  return true;
}

// Consumes one line end (CR LF, LF or CR).
void end_line(Scanner& s) {
  if (s.peek() == '\r') {
    s.advance();
    if (s.peek() == '\n') s.advance();
  } else if (s.peek() == '\n') {
    s.advance();
  }
}

// Whether `c` may begin a number whose decimal point is `point`.
bool number_start(int c, char point) {
  return is_digit(c) || c == '+' || c == '-' || c == point;
}

// The delimiter of a table from its first data line (leading blanks
// skipped), as the header describes.
char find_delimiter(std::string_view line) {
  if (line.find(';') != std::string_view::npos) return ';';
  if (line.find('\t') != std::string_view::npos) return '\t';
  std::size_t end = line.size();
  while (end > 0 && is_blank(line[end - 1])) --end;
  // A run of blanks beside no comma separates columns by itself.
  for (std::size_t k = 0; k < end;) {
    if (!is_blank(line[k])) {
      ++k;
      continue;
    }
    const std::size_t run = k;
    while (k < end && is_blank(line[k])) ++k;
    const bool beside_comma = (run > 0 && line[run - 1] == ',') || line[k] == ',';
    if (!beside_comma) return ' ';
  }
  return ',';
}

// Takes the column of `line` that begins at `at` into `text`, without the
// blanks beside it, and moves `at` past it and its delimiter (`delimiter`,
// as find_delimiter gives it); false when the line holds no more columns.
// The columns are those that scan_row reads.
[[nodiscard]] bool take_column(std::string_view line, char delimiter, std::size_t& at,
                               std::string_view& text) {
  const auto blank = [delimiter](char c) { return c == ' ' || (c == '\t' && delimiter != '\t'); };
  if (at > line.size()) return false;
  std::size_t k = at;
  while (k < line.size() && blank(line[k])) ++k;
  const std::size_t begin = k;
  if (delimiter == ' ') {
    if (k == line.size()) return false;
    while (k < line.size() && !blank(line[k])) ++k;
    text = line.substr(begin, k - begin);
    at = k;
    return true;
  }
  while (k < line.size() && line[k] != delimiter) ++k;
  std::size_t end = k;
  while (end > begin && blank(line[end - 1])) --end;
  text = line.substr(begin, end - begin);
  at = k + 1;  // beyond the line's end when no delimiter follows
  return true;
}

// Whether `text` is all one number as scan_real reads it with the decimal
// point `point`: a sign, digits with the point (a digit in all), then
// optionally an exponent letter, a sign and digits.
bool is_number_text(std::string_view text, char point) {
  std::size_t k = 0;
  const auto digits = [&text, &k] {
    const std::size_t from = k;
    while (k < text.size() && is_digit(text[k])) ++k;
    return k > from;
  };
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
  bool digit = digits();
  if (k < text.size() && text[k] == point) {
    ++k;
    digit = digits() || digit;
  }
  if (!digit) return false;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    digits();
  }
  return k == text.size();
}

// Whether `text` is a number with either decimal point a table may have
// with `delimiter` ('.' only beside a ',' delimiter).
bool is_table_number(std::string_view text, char delimiter) {
  return is_number_text(text, '.') || (delimiter != ',' && is_number_text(text, ','));
}

// Whether `text` is one or more digits and nothing else.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c); });
}

// Whether a first data line has the form of the native header: four
// whole numbers without a sign between commas (e.g. 3,16,11,11).
bool native_header_form(std::string_view line) {
  if (find_delimiter(line) != ',') return false;
  std::size_t at = 0;
  std::string_view text;
  int count = 0;
  while (take_column(line, ',', at, text)) {
    if (!all_digits(text)) return false;
    ++count;
  }
  return count == kNativeHeaderCounts;
}

// The name of a delimiter in a message.
std::string delimiter_name(char delimiter) {
  switch (delimiter) {
    case ';': return "';'";
    case '\t': return "a tab";
    case ' ': return "blanks";
    default: return "','";
  }
}

// What a table is refused for, before the line and the failure of the input
// are added.
struct Refusal {
  std::string expected;
  std::string found;
};

// The layout of a table as its lines have shown it so far, kept in the
// notes it is made with (not copied: a copy would write the same notes).
struct Layout {
  explicit Layout(TableNotes& found) : notes(found) {}
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  TableNotes& notes;              // delimiter, decimal comma and column count found
  bool data = false;              // a data line has been met
  char point = '.';               // the decimal point of the numbers
  bool point_known = false;       // a data line has shown the decimal point
  std::int64_t first_data_line = 0;
  std::int64_t point_line = 0;        // the line that showed the decimal point, 0 before
  std::int64_t last_header_line = 0;  // the line of the last header line, 0 without one
  bool native_header = false;         // the first data line has the native header's form
  ColumnNames names;                  // what the refusals call the columns
};

// The 1-based columns that hold the strain and the stress, and whether the
// form picks them (--columns).
struct Columns {
  int strain = 1;
  int stress = 2;
  bool picked = false;
  int weight = 0;  // the weight's column; 0: none
  int lateral = 0;  // the lateral strain's column; 0: none
};

// Sets `point` to the decimal point of a table's numbers as a data line shows
// it in the columns of the strain and the stress: '.' beside a ','
// delimiter; otherwise ',' when they hold a comma, '.' when they hold a
// point. Whether the line decides it: whole numbers, such as a first row
// "0;0", leave it to the lines that follow.
[[nodiscard]] bool decimal_point_of(std::string_view line, char delimiter, const Columns& picked,
                                    char& point) {
  point = '.';
  if (delimiter == ',') return true;
  bool shows_point = false;
  std::size_t at = 0;
  std::string_view text;
  const int last = std::max(picked.strain, picked.stress);
  for (int column = 1; column <= last && take_column(line, delimiter, at, text); ++column) {
    if (column != picked.strain && column != picked.stress) continue;
    if (text.find(',') != std::string_view::npos) {
      point = ',';
      return true;
    }
    shows_point = shows_point || text.find('.') != std::string_view::npos;
  }
  return shows_point;
}

// Whether `line` (from its first byte that is not blank), met before the
// first data line of a table whose form picks the columns `picked`, is a
// header line: a picked column that it holds is not a number, or it holds
// neither and does not begin with a number.
bool header_by_columns(std::string_view line, const Columns& picked) {
  const char delimiter = find_delimiter(line);
  bool held = false;
  std::size_t at = 0;
  std::string_view text;
  const int last = std::max(picked.strain, picked.stress);
  for (int column = 1; column <= last && take_column(line, delimiter, at, text); ++column) {
    if (column != picked.strain && column != picked.stress) continue;
    if (!is_table_number(text, delimiter)) return true;
    held = true;
  }
  return !held && !line.empty() && !number_start(line[0], '.') && line[0] != ',';
}

// One data line as written: the strain and the stress, the text of each
// (for messages) and the columns the line holds.
constexpr int kLateralValue = 3;  // the place of the lateral strain in a row's values

struct Row {
  double values[4] = {0.0, 0.0, 1.0, 0.0};  // strain, stress, weight (1 without a weight
                                            // column), lateral strain
  std::string texts[4];
  std::int64_t columns = 0;
};

// The refusal of a NUL byte, which the scanner stands at.
Refusal nul_refusal() { return {"text", "a NUL byte (is the file binary?)"}; }

enum class LineKind { End, Header, Data, Nul };

// Consumes blank lines and comment lines up to the next line that holds
// anything else, and tells what that line is: a header line when it comes
// before the first data line (`data` false) and does not begin with a number;
// End at the end of input; Nul at a NUL byte outside a data line. The
// scanner is left at the line's first byte that is not blank, or at the NUL
// byte.
[[nodiscard]] LineKind next_line(Scanner& s, bool data) {
  for (;;) {
    while (is_blank(s.peek())) s.advance();
    const int c = s.peek();
    if (c == kEnd) return LineKind::End;
    if (is_line_end(c)) {
      end_line(s);
      continue;
    }
    if (c == kNulByte) return LineKind::Nul;
    if (c == '#') {
      if (!skip_rest(s)) return LineKind::Nul;
      continue;
    }
    return !data && !number_start(c, '.') && c != ',' ? LineKind::Header : LineKind::Data;
  }
}

// The kind of the line the scanner stands at, met before the first data
// line of a table whose form picks the columns `picked`: as
// header_by_columns tells from the whole line, or `kind` (as next_line
// tells it) for a line longer than kLayoutLineBytes. Holds the line whole.
[[nodiscard]] LineKind kind_by_columns(Scanner& s, const Columns& picked, LineKind kind) {
  bool whole = false;
  const std::string line = s.peek_line(kLayoutLineBytes, &whole);
  if (!whole) return kind;
  return header_by_columns(line, picked) ? LineKind::Header : LineKind::Data;
}

// What makes a line a header line, for a message: "(lines that ...)" for
// `lines`, else "it ..." for one of them or "they ..." for several.
std::string header_rule(const Columns& picked, bool lines, bool several) {
  const std::string who = lines ? "lines that" : several ? "they" : "it";
  if (!picked.picked) {
    return who + (lines || several ? " do" : " does") + " not begin with a number";
  }
  return (lines ? "lines whose" : several ? "their" : "its") + std::string(" columns ") +
         std::to_string(picked.strain) + " and " + std::to_string(picked.stress) +
         ", picked by --columns, do not both hold numbers";
}

// Consumes a header line with its end and counts it in the layout's notes,
// keeping the first one's line and text and the last one's line; `taken`
// holds the bytes of the line already consumed (a broken byte order mark)
// and is cleared. Refuses the header line beyond kMaxHeaderLines and a
// header line that holds a NUL byte.
[[nodiscard]] bool take_header_line(Scanner& s, Layout& layout, const Columns& picked,
                                    std::string& taken, Refusal& why) {
  TableNotes& notes = layout.notes;
  if (notes.header_count == kMaxHeaderLines) {
    why = {"a data line within the first " + std::to_string(kMaxHeaderLines) + " header lines (" +
               header_rule(picked, true, true) + ")",
           "header line " + std::to_string(kMaxHeaderLines + 1)};
    return false;
  }
  if (notes.header_count == 0) {
    notes.first_header = taken + s.peek_line(kHeaderBytes);
    notes.first_header_line = s.line();
  }
  ++notes.header_count;
  layout.last_header_line = s.line();
  taken.clear();
  if (!skip_rest(s)) {
    why = nul_refusal();
    return false;
  }
  end_line(s);
  return true;
}

// The refusal of a table that ends before a data line: with the header
// lines it held, which lines they were and why they were taken as such,
// and for several lines without --columns, that it picks data lines that
// begin with text.
Refusal no_data_refusal(const Layout& layout, const Columns& picked) {
  const ColumnNames& names = layout.names;
  Refusal why{std::string("a data line (") + names.strain + " and " + names.stress + ")",
              "end of input"};
  const std::int64_t count = layout.notes.header_count;
  if (count == 0) return why;
  const std::string first = std::to_string(layout.notes.first_header_line);
  why.found += count == 1 ? "; line " + first + " was taken as a header line, as "
                          : "; lines " + first + " to " + std::to_string(layout.last_header_line) +
                                " were taken as header lines, as ";
  why.found += header_rule(picked, false, count > 1);
  if (!picked.picked && count > 1 && names.pickable) {
    why.found += " (data lines that begin with text need --columns S,T)";
  }
  return why;
}

// Settles the delimiter from the first data line and the decimal point from
// the first data line that shows one in the picked columns, looking at the
// data line the scanner stands at without consuming it. Refuses a line that
// must settle them and is longer than kLayoutLineBytes.
[[nodiscard]] bool settle_layout(Scanner& s, Layout& layout, const Columns& picked,
                                 Refusal& why) {
  if (layout.point_known) return true;
  bool whole = false;
  const std::string line = s.peek_line(kLayoutLineBytes, &whole);
  if (!whole) {
    why = {std::string(layout.data ? "a data line" : "a first data line") + " of at most " +
               std::to_string(kLayoutLineBytes) + " bytes, from which " +
               (layout.data ? "the decimal point is" : "the delimiter and the decimal point are") +
               " found",
           "a longer line"};
    return false;
  }
  if (!layout.data) {
    layout.notes.delimiter = find_delimiter(line);
    layout.first_data_line = s.line();
    layout.native_header = native_header_form(line);
    layout.data = true;
  }
  layout.point_known = decimal_point_of(line, layout.notes.delimiter, picked, layout.point);
  if (layout.point_known) layout.point_line = s.line();
  layout.notes.decimal_comma = layout.point == ',';
  return true;
}

// What a table whose first data line has the native header's form is told.
constexpr const char* kNativeFormHint =
    "; this is the native form (a first line of four counts): give it as FILE, as in "
    "'ogden-fit FILE'";

// Whether a row of `columns` columns fits the table: the first data line
// sets the count (two when the form picks no columns), every later one must
// hold as many, and each must hold the picked columns. A table that begins
// with the native header is told to be given as FILE.
[[nodiscard]] bool check_columns(Layout& layout, const Columns& picked, std::int64_t columns,
                                 Refusal& why) {
  TableNotes& notes = layout.notes;
  const std::string native = layout.native_header ? kNativeFormHint : "";
  if (notes.columns == 0) {
    notes.columns = columns;
    if (!picked.picked && picked.weight == 0 && picked.lateral == 0 && columns != 2) {
      const ColumnNames& names = layout.names;
      why = {std::string("2 columns (") + names.strain + ", " + names.stress + ")",
             std::to_string(columns) + (columns == 1 ? " column" : " columns") +
                 (layout.native_header ? native
                  : names.pickable     ? "; pick the strain and stress columns with --columns S,T"
                                       : "")};
      return false;
    }
  } else if (columns != notes.columns) {
    why = {std::to_string(notes.columns) + " columns, as on line " +
               std::to_string(layout.first_data_line),
           std::to_string(columns) + native};
    return false;
  }
  const int needed = std::max(picked.strain, picked.stress);
  if (columns < needed) {
    why = {"at least " + std::to_string(needed) + " columns for --columns " +
               std::to_string(picked.strain) + "," + std::to_string(picked.stress),
           std::to_string(columns)};
    return false;
  }
  for (const auto& [column, option] : {std::pair{picked.weight, "--weight-column "},
                                       std::pair{picked.lateral, "--lateral-column "}}) {
    if (columns >= column) continue;
    why = {"at least " + std::to_string(column) + " columns for " + option +
               std::to_string(column),
           std::to_string(columns)};
    return false;
  }
  return true;
}

// Consumes a column that holds neither the strain nor the stress, up to the
// delimiter or the line's end; refuses a NUL byte in it.
[[nodiscard]] bool skip_field(Scanner& s, char delimiter, Refusal& why) {
  while (s.peek() != kEnd && !is_line_end(s.peek()) && s.peek() != delimiter &&
         !(delimiter == ' ' && is_blank(s.peek()))) {
    if (s.peek() == kNulByte) {
      why = nul_refusal();
      return false;
    }
    s.advance();
  }
  return true;
}

// `text` and the rest of the column the scanner stands in, up to the
// delimiter, a blank or the line's end, consumed; at most kQuoteBytes + 1
// bytes in all, enough to quote.
std::string rest_of_column(Scanner& s, std::string text, char delimiter) {
  while (text.size() <= kQuoteBytes && s.peek() != kEnd && !is_line_end(s.peek()) &&
         s.peek() != delimiter && !is_blank(s.peek())) {
    text.push_back(static_cast<char>(s.peek()));
    s.advance();
  }
  return text;
}

// What a line must hold between columns: the table's delimiter as its
// first data line shows it.
std::string delimiter_between(const Layout& layout) {
  return delimiter_name(layout.notes.delimiter) + " between columns, as on line " +
         std::to_string(layout.first_data_line);
}

// The name of a decimal point in a message.
std::string point_name(char point) { return point == ',' ? "decimal comma" : "decimal point"; }

// The refusal of a column `field` (its first bytes, for `expected`) that is
// no number of the table: a number with the other decimal point, a number
// that `stop` (the byte after it) goes on with another delimiter than the
// table's, or else a column that is no number.
Refusal column_refusal(const std::string& field, int stop, const char* expected,
                       const Layout& layout) {
  const char point = layout.point;
  const char other = point == ',' ? '.' : ',';
  const char delimiter = layout.notes.delimiter;
  if (delimiter != ',' && is_number_text(field, other)) {
    return {std::string(expected) + " with a " + point_name(point) +
                ", as the table uses (decided on line " + std::to_string(layout.point_line) + ")",
            quote(field, kQuoteBytes) + ", with a " + point_name(other)};
  }
  if ((stop == ';' || stop == ',') && stop != delimiter && stop != point) {
    return {delimiter_between(layout),
            delimiter_name(static_cast<char>(stop)) + " in " + quote(field, kQuoteBytes)};
  }
  return {expected, quote(field, kQuoteBytes)};
}

// Reads the number of one column (`which`: 0 the strain, 1 the stress, 2 the
// weight, 3 the lateral strain) into `value` and `text`, a percentage strain
// (either) with its exponent moved. Refuses a
// column that does not begin with a number, holds more than the number, or
// whose value lies beyond the range of a double; the refusal quotes the
// column, and names the decimal point or the delimiter of the table where
// the column holds another.
[[nodiscard]] bool scan_field(Scanner& s, int which, const TableForm& form, const Layout& layout,
                              double& value, std::string& text, Refusal& why) {
  const char* const kNames[] = {form.names.strain, form.names.stress, "weight",
                                 "lateral strain"};
  const std::string expected = std::string("a number (the ") + kNames[which] + ")";
  const char delimiter = layout.notes.delimiter;
  const int first = s.peek();
  const bool other_point = delimiter != ',' && first == (layout.point == ',' ? '.' : ',');
  if (!number_start(first, layout.point) && !other_point) {
    why = first == kNulByte ? nul_refusal() : Refusal{expected, s.found()};
    return false;
  }
  const bool strain = which == 0 || which == kLateralValue;
  const int shift = strain && form.strain == StrainForm::Percent ? kPercentShift : 0;
  text.clear();
  const Scan scan =
      other_point ? Scan::NoNumber : scan_real(s, value, text, layout.point, shift);
  const int c = s.peek();
  const bool ends = c == kEnd || is_line_end(c) || c == delimiter || is_blank(c);
  if (scan == Scan::NoNumber || !ends) {
    why = column_refusal(rest_of_column(s, text, delimiter), c, expected.c_str(), layout);
    return false;
  }
  if (scan == Scan::OutOfRange) {
    why = {std::string("a ") + kNames[which] + " within the range of a double",
           quote(text, kQuoteBytes)};
    return false;
  }
  return true;
}

// Consumes what separates a column from the next: the delimiter with blanks
// beside it, or a run of blanks for a blank delimiter. Sets `more` to false,
// consuming only blanks, when the line ends instead. Refuses a line that goes
// on without the table's delimiter, naming a tab it holds instead.
[[nodiscard]] bool next_column(Scanner& s, const Layout& layout, bool& more, Refusal& why) {
  const char delimiter = layout.notes.delimiter;
  const bool tab = s.peek() == '\t';
  const bool blanks = skip_blanks(s, delimiter);
  const int c = s.peek();
  more = !(c == kEnd || is_line_end(c));
  if (!more) return true;
  if (delimiter == ' ') {
    if (blanks) return true;
    why = {"blanks between columns", s.found()};
    return false;
  }
  if (c != delimiter) {
    why = {delimiter_between(layout), (tab ? "a tab before " : "") + s.found()};
    return false;
  }
  s.advance();
  skip_blanks(s, delimiter);
  return true;
}

// Reads the columns of the data line the scanner stands at into `row`, up to
// the line's end (not consumed): the strain and the stress from the picked
// columns, the others skipped.
[[nodiscard]] bool scan_row(Scanner& s, const TableForm& form, const Layout& layout,
                            const Columns& picked, Row& row, Refusal& why) {
  row.values[0] = 0.0;
  row.values[1] = 0.0;
  row.values[2] = 1.0;
  row.values[kLateralValue] = 0.0;
  row.columns = 0;
  for (bool more = true; more;) {
    ++row.columns;
    const int which = row.columns == picked.strain    ? 0
                      : row.columns == picked.stress  ? 1
                      : row.columns == picked.weight  ? 2
                      : row.columns == picked.lateral ? kLateralValue
                                                      : -1;
    if (which < 0) {
      if (!skip_field(s, layout.notes.delimiter, why)) return false;
    } else if (!scan_field(s, which, form, layout, row.values[which], row.texts[which], why)) {
      return false;
    }
    if (!next_column(s, layout, more, why)) return false;
  }
  return true;
}

// The stretch λ and the nominal stress P of a row as the form holds them:
// ε as written, from a percentage, or λ − 1 from a stretch; then λ = ε + 1,
// and P = σ/λ from a true stress σ. Refuses a stretch that is not above 0
// and a true stress whose nominal stress leaves the range of a double, and
// a weight below 0.
[[nodiscard]] bool convert_row(const TableForm& form, const Row& row, double& lambda,
                               double& nominal, Refusal& why) {
  if (!(row.values[2] >= 0.0)) {
    why = {"a weight of 0 or more", quote(row.texts[2], kQuoteBytes)};
    return false;
  }
  const std::string a = "a ";
  const std::string strain_name = form.names.strain;
  const std::string stretch_name = form.names.stretch;
  double strain = row.values[0];
  if (form.strain == StrainForm::Stretch) {
    if (!(row.values[0] > 0.0)) {
      why = {a + stretch_name + " above 0", quote(row.texts[0], kQuoteBytes)};
      return false;
    }
    strain = row.values[0] - 1.0;
  }
  lambda = strain + 1.0;
  if (!(lambda > 0.0)) {
    const std::string above = " above 0)";
    why = {form.strain == StrainForm::Percent
               ? a + strain_name + " above -100 % (a " + stretch_name + above
           : form.strain == StrainForm::Stretch
               ? a + stretch_name + " that stays above 0 as 1 + (" + stretch_name + " - 1)"
               : a + strain_name + " above -1 (a " + stretch_name + above,
           quote(row.texts[0], kQuoteBytes)};
    return false;
  }
  nominal = form.stress == StressForm::True ? row.values[1] / lambda : row.values[1];
  if (!std::isfinite(nominal)) {
    why = {"a true stress whose nominal stress (stress / stretch) is within the range of a "
           "double",
           quote(row.texts[1], kQuoteBytes)};
    return false;
  }
  return true;
}

// The lateral nominal strain of a row as the form holds it: as written, from
// a percentage, or the lateral stretch − 1. Refuses one that is not above -1
// (a lateral stretch that is not above 0).
[[nodiscard]] bool convert_lateral(const TableForm& form, const Row& row, double& lateral,
                                   Refusal& why) {
  const double value = row.values[kLateralValue];
  lateral = form.strain == StrainForm::Stretch ? value - 1.0 : value;
  if (lateral > -1.0) return true;
  why = {form.strain == StrainForm::Percent   ? "a lateral strain above -100 %"
         : form.strain == StrainForm::Stretch ? "a lateral stretch above 0"
                                              : "a lateral strain above -1",
         quote(row.texts[kLateralValue], kQuoteBytes)};
  return false;
}

// Fills `error` with `why` at the scanner's line (point 0), with the
// failure of the input, if any; returns false.
[[nodiscard]] bool refuse(const Scanner& s, Refusal why, ReadError& error) {
  error.line = s.line();
  error.point = 0;
  error.expected = std::move(why.expected);
  error.found = std::move(why.found);
  error.failure = s.failure();
  return false;
}

}  // namespace

bool looks_like_table(std::string_view line) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (line.substr(0, kMark.size()) == kMark) line.remove_prefix(kMark.size());
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  if (line.empty()) return false;
  if (line.front() == '#') return true;
  const char delimiter = find_delimiter(line);
  std::size_t at = 0;
  std::string_view text;
  int columns = 0, numbers = 0, wholes = 0;
  while (take_column(line, delimiter, at, text)) {
    ++columns;
    if (is_table_number(text, delimiter)) ++numbers;
    if (all_digits(text)) ++wholes;
  }
  const bool counts = delimiter == ',' && (columns == kNativeHeaderCounts || wholes == columns);
  return columns >= 2 && !counts && (numbers == 0 || numbers >= 2);
}

bool strain_form_of(const std::string& name, StrainForm& form) {
  if (name == "nominal") {
    form = StrainForm::Nominal;
  } else if (name == "percent") {
    form = StrainForm::Percent;
  } else if (name == "stretch") {
    form = StrainForm::Stretch;
  } else {
    return false;
  }
  return true;
}

bool stress_form_of(const std::string& name, StressForm& form) {
  if (name == "nominal") {
    form = StressForm::Nominal;
  } else if (name == "true") {
    form = StressForm::True;
  } else {
    return false;
  }
  return true;
}

std::string describe_table(const ReadError& error, const std::string& source) {
  const std::string out = escape(source) + ":" + std::to_string(error.line) + ": ";
  if (!error.failure.empty()) return out + "cannot read the input: " + error.failure;
  return out + "expected " + error.expected + ", found " + error.found;
}

bool read_table(std::istream& in, const TableForm& form, std::vector<double>& stretch,
                std::vector<double>& stress, ReadError& error, TableNotes* notes) {
  Scanner s(in);
  TableNotes local;
  Layout layout(notes != nullptr ? *notes : local);
  layout.notes = TableNotes{};
  layout.names = form.names;
  const Columns picked{form.strain_column > 0 ? form.strain_column : 1,
                       form.stress_column > 0 ? form.stress_column : 2, form.strain_column > 0,
                       form.weight_column, form.lateral_column};
  std::string taken;
  bool broken_mark = !skip_byte_order_mark(s, taken);  // a broken mark begins a header line
  std::int64_t points = 0;
  Row row;
  Refusal why;
  for (;;) {
    LineKind kind = broken_mark ? LineKind::Header : next_line(s, layout.data);
    if (picked.picked && !layout.data && !broken_mark &&
        (kind == LineKind::Header || kind == LineKind::Data)) {
      kind = kind_by_columns(s, picked, kind);
    }
    broken_mark = false;
    if (kind == LineKind::End) break;
    if (kind == LineKind::Nul) return refuse(s, nul_refusal(), error);
    if (kind == LineKind::Header) {
      if (!take_header_line(s, layout, picked, taken, why)) return refuse(s, std::move(why), error);
      continue;
    }
    double lambda = 0.0, nominal = 0.0, lateral = 0.0;
    if (!settle_layout(s, layout, picked, why) || !scan_row(s, form, layout, picked, row, why) ||
        !check_columns(layout, picked, row.columns, why) ||
        !convert_row(form, row, lambda, nominal, why) ||
        (picked.lateral > 0 && !convert_lateral(form, row, lateral, why))) {
      return refuse(s, std::move(why), error);
    }
    if (++points > kMaxCount) {
      return refuse(s, {"at most " + std::to_string(kMaxCount) + " points", "more"}, error);
    }
    stretch.push_back(lambda);
    stress.push_back(nominal);
    layout.notes.point_lines.push_back(s.line());
    if (picked.weight > 0) layout.notes.point_weights.push_back(row.values[2]);
    if (picked.lateral > 0) layout.notes.point_laterals.push_back(lateral);
    end_line(s);
  }
  if (!s.failure().empty()) return refuse(s, {}, error);
  if (!layout.data) return refuse(s, no_data_refusal(layout, picked), error);
  return true;
}

}  // namespace ogden

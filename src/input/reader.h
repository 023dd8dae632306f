// Test-data reader: reads a rubber test data set (a header of four counts, then
// one strain,stress pair per point) into a FitProblem.
//
// Promises:
// - A data set is either read in full or refused. A refusal names the 1-based
//   input line, the 1-based point where one applies, what was expected and a
//   short quote of what was found; nothing of a refused data set is used.
// - Every stored stretch is finite and above 0, every stored stress finite.
// - Storage grows with the points actually read; the announced count sizes
//   nothing, so a header that announces two billion points costs nothing
//   until its points arrive.
// - Reading stops right after the last announced point: whatever follows it
//   is never examined.
//
// Syntax, in the manner of C formatted input:
// - Header "%d,%d,%d,%d": term count, uniaxial, planar and equibiaxial point
//   counts. Each point "%lf,%lf": nominal strain, nominal stress.
// - White space (blank and the bytes 0x09 to 0x0D) may stand only where a
//   number begins; a comma must follow its number immediately. Several points
//   may share a line with white space between them ("0.1,0.2,0.2,0.35" is
//   refused at its second comma), and a point may continue on the next line
//   after its comma.
// - Whole number: optional sign, decimal digits. Real: optional sign, digits
//   with an optional "." (at least one digit in all), then optionally e or E,
//   an optional sign and digits. An exponent letter with no digits after it
//   is consumed and the value is that of the digits before it ("1e,2" reads 1
//   and 2). No infinity, not-a-number or hexadecimal forms; the decimal point
//   is "." whatever the locale.
// - A CR LF pair is one line end (a lone CR counts as a line end too when
//   lines are numbered); a byte 0x1A ends the input; a UTF-8 byte order mark
//   at the very start is skipped.
#ifndef OGDEN_FIT_READER_H
#define OGDEN_FIT_READER_H

#include <cstdint>
#include <istream>
#include <string>

#include "data_set.h"

namespace ogden {

// Why a data set was refused. `line` is 1-based; `point` is the 1-based point
// number, or 0 where the fault lies in the header.
struct ReadError {
  std::int64_t line = 0;
  std::int64_t point = 0;
  std::string expected;  // e.g. "a number (the strain)"
  std::string found;     // e.g. "'abc'" or "end of input"
  std::string failure;   // why the input could not be read on (e.g. "Is a directory"), or empty
  bool table_like = false;  // a fault in the header of a first line that looks like a table's
};

// What the header holds, for a message on a header that does not.
inline constexpr const char* kHeaderForm =
    "the first line holds four counts: terms, uniaxial, planar and equibiaxial points, "
    "e.g. 3,16,11,11";

// What a header fault adds, in place of kHeaderForm, when the first line
// looks like a table's.
inline constexpr const char* kTableHint =
    "this looks like a table: give it as --uniaxial FILE --terms N (or --planar, "
    "--equibiaxial); a native file begins with four counts, e.g. 3,16,11,11";

// What ends every refusal describe() words: where the command line's help
// is. A program other than the command line (the browser page) takes it off.
inline constexpr const char* kHelpPointer = " (see 'ogden-fit --help')";

// What the reader saw besides the data set.
struct ReadNotes {
  std::int64_t trailing_line = 0;  // line where input that is not white space goes on
                                   // after the last point, or 0
};

// The one-line message for a refusal, without the program's name:
// "line L: point K: expected E, found F" and kHelpPointer for
// standard input (`source` empty), "SOURCE:L: ..." for a named file (the
// name escaped as message_text does); for a fault in the header "point K: " is left out and
// kHeaderForm follows after "; ", and kTableHint after it when the first
// line looks like a table's (`table_like`); for input that could not be read,
// "line L: cannot read the input: FAILURE".
std::string describe(const ReadError& error, const std::string& source = "");

// The one-line warning for input that goes on after the last announced
// point, without the program's name: "line L: input goes on after the N
// announced points; the rest is not read" for standard input (`source`
// empty), "SOURCE:L: ..." for a named file (the name escaped as message_text
// does), L being `notes.trailing_line` and N `point_count`. Empty when
// nothing goes on after the last point.
[[nodiscard]] std::string describe_trailing_input(const ReadNotes& notes,
                                                  const std::string& source,
                                                  std::int64_t point_count);

// Reads a data set from `in` (read as raw bytes) into `problem`. Returns true
// when the whole data set was read, and then fills `notes` where given:
// whether input goes on after the last point is judged from what is already
// buffered and, with `read_on` (for a regular file, which never makes a
// reader wait), from what follows up to the first byte that is not white
// space. Otherwise fills `error`, and `problem` is unspecified. A stream that
// fails to read (an error of the system, not its end) is a refusal too.
[[nodiscard]] bool read_test_data(std::istream& in, FitProblem& problem, ReadError& error,
                                  ReadNotes* notes = nullptr, bool read_on = false);

}  // namespace ogden

#endif  // OGDEN_FIT_READER_H

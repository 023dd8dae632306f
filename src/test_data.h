// Test-data input: reads a rubber test data set (a header of four counts, then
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
//   may share a line, and a point may continue on the next line after its
//   comma.
// - Whole number: optional sign, decimal digits. Real: optional sign, digits
//   with an optional "." (at least one digit in all), then optionally e or E,
//   an optional sign and digits. An exponent letter with no digits after it
//   is consumed and the value is that of the digits before it ("1e,2" reads 1
//   and 2). No infinity, not-a-number or hexadecimal forms; the decimal point
//   is "." whatever the locale.
// - A CR LF pair is one line end (a lone CR counts as a line end too when
//   lines are numbered); a byte 0x1A ends the input; a UTF-8 byte order mark
//   at the very start is skipped.
#ifndef OGDEN_FIT_TEST_DATA_H
#define OGDEN_FIT_TEST_DATA_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace ogden {

inline constexpr int kMaxTerms = 6;  // Ogden terms a fit may ask for

// Deformation mode of a test point.
enum class TestMode { Uniaxial, Planar, Equibiaxial };

// The test data set. Points come grouped: the uniaxial ones first, then the
// planar ones, then the equibiaxial ones.
struct FitProblem {
  std::int32_t term_count = 0;         // N, Ogden terms to fit, 0 to kMaxTerms
  std::int32_t uniaxial_count = 0;     // uniaxial points
  std::int32_t planar_count = 0;       // planar (pure shear) points
  std::int32_t equibiaxial_count = 0;  // equibiaxial points
  std::int32_t point_count = 0;        // M, the three counts together
  std::vector<double> stretch;         // λ = 1 + nominal strain, one per point
  std::vector<double> stress;          // nominal stress, one per point
};

// Mode of point `index` (0-based, reading order): Uniaxial when index <
// uniaxial_count, else Planar when index < uniaxial_count + planar_count, else
// Equibiaxial.
TestMode mode_of(const FitProblem& problem, std::int64_t index);

// The points of one mode: indices [begin, end) of the data set, with their
// smallest and largest nominal strain (both 0 for a mode without points).
struct ModeRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  double min_strain = 0.0;
  double max_strain = 0.0;
  bool empty() const { return end <= begin; }
};
ModeRange mode_range(const FitProblem& problem, TestMode mode);

// Why a data set was refused. `line` is 1-based; `point` is the 1-based point
// number, or 0 where the fault lies in the header.
struct ReadError {
  std::int64_t line = 0;
  std::int64_t point = 0;
  std::string expected;  // e.g. "a number (the strain)"
  std::string found;     // e.g. "'abc'" or "end of input"
};

// The one-line message for a refusal, without the program's name:
// "line L: point K: expected E, found F" for standard input (`source` empty),
// "SOURCE:L: point K: expected E, found F" for a named file; "point K: " is
// left out for a fault in the header.
std::string describe(const ReadError& error, const std::string& source = "");

// Reads a data set from `in` (read as raw bytes) into `problem`. Returns true
// when the whole data set was read; otherwise fills `error`, and `problem` is
// unspecified.
bool read_test_data(std::istream& in, FitProblem& problem, ReadError& error);

}  // namespace ogden

#endif  // OGDEN_FIT_TEST_DATA_H

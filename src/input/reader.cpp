#include "reader.h"

#include "message_text.h"
#include "scanner.h"
#include "table_reader.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace ogden {

namespace {

// The header's fields in their order, as messages name them.
const char* const kFieldNames[] = {"the term count", "the uniaxial point count",
                                   "the planar point count", "the equibiaxial point count"};
constexpr int kFieldCount = 4;
// Bytes of the first line kept to tell whether a header fault is a table's
// first line: more than a table's header or first row holds.
constexpr std::size_t kFirstLineBytes = 256;

// Fills `error` with a refusal at the scanner's line, with the failure of
// the input if it ended because it could not be read; returns false.
[[nodiscard]] bool refuse(const Scanner& s, ReadError& error, std::int64_t point,
                          std::string expected, std::string found) {
  error.line = s.line();
  error.point = point;
  error.expected = std::move(expected);
  error.found = std::move(found);
  error.failure = s.failure();
  return false;
}

// Reads the header's four counts into `problem`, with their sum as its
// point count; refuses a count that is no whole number, one out of its
// range (0 to kMaxTerms terms, 0 to kMaxCount points), a missing comma and
// counts that add up to more than kMaxCount.
[[nodiscard]] bool read_header(Scanner& s, FitProblem& problem, std::string& text,
                               ReadError& error) {
  std::int32_t* const fields[kFieldCount] = {&problem.term_count, &problem.uniaxial_count,
                                             &problem.planar_count, &problem.equibiaxial_count};
  if (!skip_byte_order_mark(s, text)) {
    return refuse(s, error, 0, std::string(kFieldNames[0]) + " (a whole number)", s.found(text));
  }
  for (int f = 0; f < kFieldCount; ++f) {
    const std::string name = kFieldNames[f];
    if (f > 0 && !expect_comma(s)) {
      return refuse(s, error, 0, "',' right after " + std::string(kFieldNames[f - 1]), s.found());
    }
    std::int64_t value = 0;
    const Scan scan = scan_whole(s, value, text);
    if (scan == Scan::NoNumber) {
      return refuse(s, error, 0, name + " (a whole number)", s.found(text));
    }
    const std::int64_t bound = (f == 0) ? kMaxTerms : kMaxCount;
    if (scan == Scan::OutOfRange || value < 0 || value > bound) {
      return refuse(s, error, 0, name + " from 0 to " + std::to_string(bound),
                    quote(text, kQuoteBytes));
    }
    *fields[f] = static_cast<std::int32_t>(value);
  }
  const std::int64_t total = static_cast<std::int64_t>(problem.uniaxial_count) +
                             problem.planar_count + problem.equibiaxial_count;
  if (total > kMaxCount) {
    return refuse(s, error, 0, "at most " + std::to_string(kMaxCount) + " points in all",
                  std::to_string(total) + " (the three point counts together)");
  }
  problem.point_count = static_cast<std::int32_t>(total);
  return true;
}

// Reads point `k` (1-based), a strain and a stress with a comma right after
// the strain, and appends its stretch 1 + ε and its stress to `problem`;
// refuses a number that is missing or beyond the range of a double, and a
// stretch that is not above 0.
[[nodiscard]] inline bool read_point(Scanner& s, std::int64_t k, FitProblem& problem,
                                     std::string& text, ReadError& error) {
  double strain = 0.0;
  Scan scan = scan_real(s, strain, text);
  if (scan == Scan::NoNumber) return refuse(s, error, k, "a number (the strain)", s.found(text));
  if (scan == Scan::OutOfRange) {
    return refuse(s, error, k, "a strain within the range of a double", quote(text, kQuoteBytes));
  }
  const double stretch = strain + 1.0;
  if (!(stretch > 0.0)) {  // a not-a-number is refused too
    return refuse(s, error, k, "a strain above -1 (a stretch above 0)", quote(text, kQuoteBytes));
  }
  if (!expect_comma(s)) return refuse(s, error, k, "',' right after the strain", s.found());
  double stress = 0.0;
  scan = scan_real(s, stress, text);
  if (scan == Scan::NoNumber) return refuse(s, error, k, "a number (the stress)", s.found(text));
  if (scan == Scan::OutOfRange) {
    return refuse(s, error, k, "a stress within the range of a double", quote(text, kQuoteBytes));
  }
  problem.stretch.push_back(stretch);
  problem.stress.push_back(stress);
  return true;
}

}  // namespace

std::string describe(const ReadError& error, const std::string& source) {
  std::string out = source.empty() ? "line " + std::to_string(error.line)
                                   : escape(source) + ":" + std::to_string(error.line);
  out += ": ";
  if (!error.failure.empty()) return out + "cannot read the input: " + error.failure;
  if (error.point > 0) out += "point " + std::to_string(error.point) + ": ";
  out += "expected " + error.expected + ", found " + error.found;
  if (error.point == 0) out += "; " + std::string(error.table_like ? kTableHint : kHeaderForm);
  return out + kHelpPointer;
}

std::string describe_trailing_input(const ReadNotes& notes, const std::string& source,
                                    std::int64_t point_count) {
  if (notes.trailing_line <= 0) return "";
  return (source.empty() ? "line " : escape(source) + ":") + std::to_string(notes.trailing_line) +
         ": input goes on after the " + std::to_string(point_count) +
         " announced points; the rest is not read";
}

bool read_test_data(std::istream& in, FitProblem& problem, ReadError& error, ReadNotes* notes,
                    bool read_on) {
  Scanner s(in);
  problem = FitProblem{};
  if (notes != nullptr) *notes = ReadNotes{};
  std::string text;
  // Looked at only when the header is refused, before any point is read.
  const std::string first_line = s.buffered_line(kFirstLineBytes);
  if (!read_header(s, problem, text, error)) {
    error.table_like = error.failure.empty() && looks_like_table(first_line);
    return false;
  }
  for (std::int64_t k = 1; k <= problem.point_count; ++k) {
    if (!read_point(s, k, problem, text, error)) return false;
  }
  if (notes != nullptr) notes->trailing_line = s.next_content_line(read_on);
  return true;
}

}  // namespace ogden

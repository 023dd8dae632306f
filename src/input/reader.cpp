#include "reader.h"

#include "message_text.h"
#include "scanner.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace ogden {

std::string describe(const ReadError& error, const std::string& source) {
  std::string out = source.empty() ? "line " + std::to_string(error.line)
                                   : escape(source) + ":" + std::to_string(error.line);
  out += ": ";
  if (!error.failure.empty()) return out + "cannot read the input: " + error.failure;
  if (error.point > 0) out += "point " + std::to_string(error.point) + ": ";
  out += "expected " + error.expected + ", found " + error.found;
  if (error.point == 0) out += "; " + std::string(kHeaderForm);
  return out + " (see 'ogden-fit --help')";
}

bool read_test_data(std::istream& in, FitProblem& problem, ReadError& error, ReadNotes* notes,
                    bool read_on) {
  Scanner s(in);
  problem = FitProblem{};
  if (notes != nullptr) *notes = ReadNotes{};
  std::string text;
  auto refuse = [&](std::int64_t point, std::string expected, std::string found) {
    error.line = s.line();
    error.point = point;
    error.expected = std::move(expected);
    error.found = std::move(found);
    error.failure = s.failure();  // the input ended because it could not be read
    return false;
  };

  static const char* const kFieldNames[] = {"the term count", "the uniaxial point count",
                                            "the planar point count",
                                            "the equibiaxial point count"};
  std::int32_t* const fields[] = {&problem.term_count, &problem.uniaxial_count,
                                  &problem.planar_count, &problem.equibiaxial_count};
  if (!skip_byte_order_mark(s, text)) {
    return refuse(0, std::string(kFieldNames[0]) + " (a whole number)", s.found(text));
  }
  for (int f = 0; f < 4; ++f) {
    const std::string name = kFieldNames[f];
    if (f > 0 && !expect_comma(s)) {
      return refuse(0, "',' right after " + std::string(kFieldNames[f - 1]), s.found());
    }
    std::int64_t value = 0;
    const Scan scan = scan_whole(s, value, text);
    if (scan == Scan::NoNumber) return refuse(0, name + " (a whole number)", s.found(text));
    const std::int64_t bound = (f == 0) ? kMaxTerms : kMaxCount;
    if (scan == Scan::OutOfRange || value < 0 || value > bound) {
      return refuse(0, name + " from 0 to " + std::to_string(bound), quote(text, kQuoteBytes));
    }
    *fields[f] = static_cast<std::int32_t>(value);
  }
  const std::int64_t total = static_cast<std::int64_t>(problem.uniaxial_count) +
                             problem.planar_count + problem.equibiaxial_count;
  if (total > kMaxCount) {
    return refuse(0, "at most " + std::to_string(kMaxCount) + " points in all",
                  std::to_string(total) + " (the three point counts together)");
  }
  problem.point_count = static_cast<std::int32_t>(total);

  for (std::int64_t k = 1; k <= total; ++k) {
    double strain = 0.0;
    Scan scan = scan_real(s, strain, text);
    if (scan == Scan::NoNumber) return refuse(k, "a number (the strain)", s.found(text));
    if (scan == Scan::OutOfRange) {
      return refuse(k, "a strain within the range of a double", quote(text, kQuoteBytes));
    }
    const double stretch = strain + 1.0;
    if (!(stretch > 0.0)) {
      return refuse(k, "a strain above -1 (a stretch above 0)", quote(text, kQuoteBytes));
    }
    if (!expect_comma(s)) return refuse(k, "',' right after the strain", s.found());
    double stress = 0.0;
    scan = scan_real(s, stress, text);
    if (scan == Scan::NoNumber) return refuse(k, "a number (the stress)", s.found(text));
    if (scan == Scan::OutOfRange) {
      return refuse(k, "a stress within the range of a double", quote(text, kQuoteBytes));
    }
    problem.stretch.push_back(stretch);
    problem.stress.push_back(stress);
  }
  if (notes != nullptr) notes->trailing_line = s.next_content_line(read_on);
  return true;
}

}  // namespace ogden

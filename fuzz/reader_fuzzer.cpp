// Any bytes give either a data set whose counts agree, whose stretches are
// finite and above 0 and whose stresses are finite, or a refusal naming a
// line, as one line of text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reader.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  ogden::FitProblem problem;
  ogden::ReadError error;
  if (ogden::read_test_data(in, problem, error)) {
    require(problem.term_count >= 0 && problem.term_count <= ogden::kMaxTerms);
    require(problem.uniaxial_count >= 0 && problem.planar_count >= 0 &&
            problem.equibiaxial_count >= 0);
    require(static_cast<std::int64_t>(problem.uniaxial_count) + problem.planar_count +
                problem.equibiaxial_count == problem.point_count);
    require(problem.stretch.size() == static_cast<std::size_t>(problem.point_count));
    require(problem.stress.size() == problem.stretch.size());
    for (std::size_t i = 0; i < problem.stretch.size(); ++i) {
      require(std::isfinite(problem.stretch[i]) && problem.stretch[i] > 0.0);
      require(std::isfinite(problem.stress[i]));
    }
  } else {
    require(error.line >= 1 && error.point >= 0 && !error.expected.empty() &&
            !error.found.empty());
    const std::string message = ogden::describe(error);
    require(message.find('\n') == std::string::npos && message.find('\r') == std::string::npos);
  }
  return 0;
}

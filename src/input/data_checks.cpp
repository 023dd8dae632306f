#include "data_checks.h"

#include <cstdint>

#include "number_format.h"

namespace ogden {

namespace {

// The points of a mode that meet a condition: how many, and the first.
struct Hits {
  std::int64_t count = 0;
  std::int64_t first = 0;  // 0-based index
  void add(std::int64_t i) {
    if (count++ == 0) first = i;
  }
};

// "point 3 has" or "16 points from point 3 have".
std::string points_have(const Hits& hits) {
  const std::string first = "point " + std::to_string(hits.first + 1);
  return hits.count == 1 ? first + " has"
                         : std::to_string(hits.count) + " points from " + first + " have";
}

}  // namespace

std::vector<std::string> data_warnings(const FitProblem& problem) {
  std::vector<std::string> warnings;
  if (problem.point_count == 0) return warnings;
  std::int64_t strained = 0;  // points with a non-zero strain
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    if (range.empty()) continue;
    Hits large, against, unstrained;
    for (std::int64_t i = range.begin; i < range.end; ++i) {
      const double strain = problem.stretch[i] - 1.0;
      const double stress = problem.stress[i];
      if (strain > kPercentStrainHint) large.add(i);
      if ((strain > 0.0 && stress < 0.0) || (strain < 0.0 && stress > 0.0)) against.add(i);
      if (strain == 0.0) unstrained.add(i);
    }
    strained += range.size() - unstrained.count;
    const std::string name = std::string(mode_name(mode)) + ": ";
    if (large.count > 0) {
      warnings.push_back(name + points_have(large) + " a nominal strain above " +
                         format_strain(kPercentStrainHint) +
                         ": is the strain in percent? It is read as nominal strain (0.5 for 50 %)");
    }
    if (against.count > 0) {
      warnings.push_back(name + points_have(against) +
                         " a stress of the sign opposite to the strain: is the sign flipped?");
    }
    if (unstrained.count == range.size()) {
      const std::string first = "point " + std::to_string(range.begin + 1);
      warnings.push_back(name + (range.size() == 1
                                     ? "the strain of its only point, " + first + ", is 0"
                                     : "the strains of all " + std::to_string(range.size()) +
                                           " points from " + first + " are 0") +
                         ": the mode tells the fit nothing");
    }
  }
  const std::int64_t constants = 2 * static_cast<std::int64_t>(problem.term_count);
  if (strained < constants) {
    warnings.push_back(std::to_string(strained) + (strained == 1 ? " point" : " points") +
                       " with a non-zero strain for " + std::to_string(constants) +
                       " constants (2 a term): the fit cannot determine them all");
  }
  return warnings;
}

}  // namespace ogden

/*
 * Builds a data set from per-mode counts and derives each mode's index range and strain limits
 * back from those counts, so the counts and the order of the points must stay in step.
 */
#include "data_set.h"

#include <algorithm>
#include <utility>

namespace ogden {

FitProblem make_problem(int terms, std::int32_t uniaxial, std::int32_t planar,
                        std::int32_t equibiaxial, std::vector<double> stretch,
                        std::vector<double> stress) {
  FitProblem problem;
  problem.term_count = terms;
  problem.uniaxial_count = uniaxial;
  problem.planar_count = planar;
  problem.equibiaxial_count = equibiaxial;
  // The sum is formed in 32 bits, so callers must bound the counts beforehand.
  problem.point_count = uniaxial + planar + equibiaxial;
  problem.stretch = std::move(stretch);
  problem.stress = std::move(stress);
  return problem;
}

const char* mode_name(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return "uniaxial";
    case TestMode::Planar: return "planar";
    case TestMode::Equibiaxial: return "equibiaxial";
  }
  return "uniaxial";
}

ModeRange mode_range(const FitProblem& problem, TestMode mode) {
  // Counts 3, 2 and 4 give [0, 3), [3, 5) and [5, 9).
  const std::int64_t planar_begin = problem.uniaxial_count;
  const std::int64_t equibiaxial_begin = planar_begin + problem.planar_count;
  ModeRange range;
  switch (mode) {
    case TestMode::Uniaxial: range = {0, planar_begin}; break;
    case TestMode::Planar: range = {planar_begin, equibiaxial_begin}; break;
    case TestMode::Equibiaxial: range = {equibiaxial_begin, problem.point_count}; break;
  }
  // Must precede the read below: an empty last mode begins one past the final point.
  if (range.empty()) return range;
  // Starting from the mode's first point, not 0, keeps an all-positive mode from reporting a
  // minimum of 0.
  range.min_strain = range.max_strain = problem.stretch[range.begin] - 1.0;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    range.min_strain = std::min(range.min_strain, problem.stretch[i] - 1.0);
    range.max_strain = std::max(range.max_strain, problem.stretch[i] - 1.0);
  }
  return range;
}

}  // namespace ogden

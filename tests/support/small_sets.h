// Small parameter vectors and data sets that the tests of the analysis and
// of the stability check build their cases from.
#ifndef OGDEN_FIT_TESTS_SMALL_SETS_H
#define OGDEN_FIT_TESTS_SMALL_SETS_H

#include <cstdint>
#include <vector>

#include "data_set.h"
#include "ogden_model.h"

namespace ogden::testing_sets {

// A vector whose first slots hold `values` (b1, α1, b2, α2, …), the rest 0.
inline ParameterVector terms(std::vector<double> values) {
  ParameterVector p{};
  for (std::size_t k = 0; k < values.size(); ++k) p[k] = values[k];
  return p;
}

// Planar points at `strains`, each with a stress equal to its strain, for an
// n-term fit.
inline FitProblem planar_points(int n, std::vector<double> strains) {
  FitProblem problem = make_problem(n, 0, static_cast<std::int32_t>(strains.size()), 0);
  for (double s : strains) {
    problem.stretch.push_back(1.0 + s);
    problem.stress.push_back(s);
  }
  return problem;
}

}  // namespace ogden::testing_sets

#endif  // OGDEN_FIT_TESTS_SMALL_SETS_H

// Fitted sets that the tests of the analysis, the material card and its
// plan build their cases from.
#ifndef OGDEN_FIT_TESTS_FITTED_SETS_H
#define OGDEN_FIT_TESTS_FITTED_SETS_H

#include <cstddef>
#include <vector>

#include "data_set.h"
#include "ogden_fit.h"
#include "ogden_model.h"

namespace ogden::testing_sets {

// A converged fit of the set p with n terms.
inline FitResult fitted(const ParameterVector& p, int n) {
  FitResult result;
  result.term_count = n;
  result.parameters = p;
  result.converged = true;
  return result;
}

// A converged fit of the given (b, α) terms.
inline FitResult fit_of(const std::vector<Term>& terms, bool converged = true) {
  FitResult result;
  result.term_count = static_cast<int>(terms.size());
  for (std::size_t j = 0; j < terms.size(); ++j) set_term(result.parameters, static_cast<int>(j), terms[j]);
  result.converged = converged;
  return result;
}

// Points in the three modes at nominal strains 0.1 to 2, each with the
// stress that the set of `result` gives plus `offset`: with no offset, S of
// the set itself is 0.
inline FitProblem points_of(const FitResult& result, double offset = 0.0) {
  constexpr int kPerMode = 20;  // points in each mode
  FitProblem problem = make_problem(result.term_count, kPerMode, kPerMode, kPerMode);
  for (TestMode mode : kModes) {
    for (int k = 1; k <= kPerMode; ++k) {
      const double strain = 0.1 * k;
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(
          model_stress(result.parameters, result.term_count, mode, strain) + offset);
    }
  }
  return problem;
}

// A classic natural rubber's three terms, one with a negative α.
inline const std::vector<Term> kRubber = {{0.9459113069369858, 1.326743639391386},
                                   {0.008586948417088994, -2.071825743529358},
                                   {2.645692755028e-4, 5.291925765364011}};

// Four terms of ±1.2e7 and ±3.7e7 at exponents 2.07 to 2.10, whose
// stresses cancel to their third difference in α: about 12 times the third
// derivative of the stress shape.
inline const std::vector<Term> kCancelling = {{12345678.9012345, 2.07},
                                              {-37037036.7037035, 2.08},
                                              {37037036.7037035, 2.09},
                                              {-12345678.9012345, 2.10}};

}  // namespace ogden::testing_sets

#endif  // OGDEN_FIT_TESTS_FITTED_SETS_H

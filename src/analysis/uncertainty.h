// How well the test data determine the constants of a fitted set: standard
// errors and correlations from the linearised model at the constants.
//
// With J the Jacobian of the residuals at the constants p (2N columns: b_j
// and α_j of each term; rows and residuals times the points' factors, when
// the data set has them), S the sum of squares of p itself and M the points,
// the covariance of the constants is s²·(JᵀJ)⁻¹ with s² = S/(M − 2N). JᵀJ is
// scaled to a unit diagonal before it is inverted (by its eigenvalues), so
// that a tiny b_j beside a large α_j does not make it look singular; it is
// singular when its smallest scaled eigenvalue is below kSingularShare of the
// largest, or a column is 0 or not finite. The error of μ_j = b_j·α_j/2
// follows from the covariance of b_j and α_j, that of μ0 = Σ μ_j from the
// covariance of every pair of constants.
#ifndef OGDEN_FIT_UNCERTAINTY_H
#define OGDEN_FIT_UNCERTAINTY_H

#include <array>
#include <cstdint>

#include "data_set.h"
#include "ogden_fit.h"
#include "ogden_model.h"

namespace ogden {

inline constexpr double kSingularShare = 1e-13;  // scaled eigenvalues below this share of the
                                                 // largest leave a direction undetermined
inline constexpr double kNullShare = 0.1;        // a constant whose share of such a direction
                                                 // is at least this is undetermined with it

// The covariance of the parameter slots (slots as in ParameterVector).
using CovarianceMatrix = std::array<std::array<double, kMaxParameters>, kMaxParameters>;

// Whether the standard errors could be estimated.
enum class Estimate {
  Known,        // they are in the record
  TooFewPoints, // M ≤ 2N: no degrees of freedom left
  Singular,     // JᵀJ is singular at the constants
  NoTerms,      // no constants, or some not finite
};

struct Uncertainty {
  double sum = 0.0;               // S of the constants themselves
  std::int64_t points = 0;        // M
  Estimate estimate = Estimate::NoTerms;
  double variance = 0.0;          // s² = S/(M − 2N), when Known
  CovarianceMatrix covariance{};  // s²·(JᵀJ)⁻¹ of the first 2N slots, when Known
  std::array<double, kMaxTerms> b{}, alpha{}, mu{};  // standard errors, when Known
  double mu0 = 0.0;               // standard error of μ0 = Σ μ_j, when Known
  double correlation = 0.0;       // the largest correlation by magnitude (signed), when Known
  int correlated[2] = {0, 0};     // its two parameter slots (coefficient_slot, exponent_slot)
  // Per term: its constants not determined by the data, that is b or α with
  // a standard error above its own magnitude (Known), or in an undetermined
  // direction (Singular).
  std::array<bool, kMaxTerms> poorly_determined{};
  // Per term, when Known: the larger of se(b)/|b| and se(α)/|α|, and
  // whether it is α's.
  std::array<double, kMaxTerms> relative{};
  std::array<bool, kMaxTerms> relative_is_alpha{};
};

// The uncertainty of the n-term set p on `problem`. `equations`, when given,
// must be the normal equations of p on `problem` as its fit summed them:
// they are taken instead of summing them again over the points, with the
// same bits (the same products, summed in the same order).
[[nodiscard]] Uncertainty estimate_uncertainty(const FitProblem& problem, const ParameterVector& p,
                                             int n, const FitEquations* equations = nullptr);

}  // namespace ogden

#endif  // OGDEN_FIT_UNCERTAINTY_H

// The standard error of the stress a fitted set predicts, from the
// covariance of its constants (uncertainty.h), and the share of the stress
// it makes over the tested range.
//
// With g the gradient of the predicted nominal stress P with respect to the
// 2N constants at a stretch (ogden_model.h: the negated Jacobian row of the
// residual, ∂P/∂b_j = λ^(α_j − 1) − λ^(a·α_j − 1) and ∂P/∂α_j =
// b_j·(λ^(α_j − 1) − a·λ^(a·α_j − 1))·ln λ) and C the covariance of the
// constants, se(P) = sqrt(gᵀ·C·g). Constants that the data determine badly
// one by one, because they correlate, may still give a curve the data
// determine well: se(P) says how well.
//
// The share over the tested range is the largest se(P_i)/|P_i| over the
// points fitted whose predicted |P_i| is at least kStressFloorShare of the
// largest; at small strains both fall to 0 together, their ratio tending to
// se(μ0)/μ0, so only a stress that crosses 0 away from the unstrained state
// is left out.
//
// Promises: every sum runs from 0 in slot order, then point order; a
// not-a-number propagates into the share rather than vanish in the maximum.
#ifndef OGDEN_FIT_STRESS_ERROR_H
#define OGDEN_FIT_STRESS_ERROR_H

#include "data_set.h"
#include "ogden_model.h"
#include "uncertainty.h"

namespace ogden {

// Points whose predicted |P| is below this share of the largest predicted
// |P| of the points fitted do not count in the share: a stress crossing 0
// has a ratio without meaning.
inline constexpr double kStressFloorShare = 0.01;

// The gradient of the nominal stress the n-term set p predicts at stretch
// λ in `mode` with respect to its constants (slots as in the vector; slots
// beyond the 2N are 0).
[[nodiscard]] ParameterVector stress_gradient(const ParameterVector& p, int n, TestMode mode,
                                              double lambda);

// The standard error of the nominal stress the n-term set p, of uncertainty
// u, predicts at stretch λ in `mode`; not-a-number unless u's estimate is
// Known, 0 when rounding leaves the variance below 0.
[[nodiscard]] double stress_error(const Uncertainty& u, const ParameterVector& p, int n,
                                  TestMode mode, double lambda);

// The share of the stress that se(P) makes over the tested range.
struct StressErrorShare {
  bool known = false;  // u's estimate is Known and a point's |P| is above 0
  double share = 0.0;  // the largest se(P_i)/|P_i| over the points that count, when known
};

// The share over the points of `problem` (the test points fitted) of the
// n-term set p of uncertainty u, estimated on `problem`.
[[nodiscard]] StressErrorShare stress_error_share(const FitProblem& problem,
                                                  const Uncertainty& u, const ParameterVector& p,
                                                  int n);

}  // namespace ogden

#endif  // OGDEN_FIT_STRESS_ERROR_H

/*
 * Carries the covariance of the fitted constants over to the stress they predict. stress_error
 * folds the covariance with the gradient from stress_gradient, and stress_error_share sets that
 * error against the stress at each fitted point. The share takes two passes, because the floor
 * that drops small stresses depends on the largest one.
 */
#include "stress_error.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ogden {

ParameterVector stress_gradient(const ParameterVector& p, int n, TestMode mode, double lambda) {
  double row[kMaxParameters] = {};
  point_model(lambda, std::log(lambda), lateral_factor(mode), p, n, row);
  ParameterVector gradient{};
  for (int k = 0; k < 2 * n; ++k) gradient[k] = -row[k];
  return gradient;
}

double stress_error(const Uncertainty& u, const ParameterVector& p, int n, TestMode mode,
                    double lambda) {
  if (u.estimate != Estimate::Known) return std::numeric_limits<double>::quiet_NaN();
  const ParameterVector g = stress_gradient(p, n, mode, lambda);
  double variance = 0.0;
  for (int k = 0; k < 2 * n; ++k) {
    for (int l = 0; l < 2 * n; ++l) variance += g[k] * u.covariance[k][l] * g[l];
  }
  return std::sqrt(variance < 0.0 ? 0.0 : variance);  // a not-a-number stays one
}

StressErrorShare stress_error_share(const FitProblem& problem, const Uncertainty& u,
                                    const ParameterVector& p, int n) {
  StressErrorShare result;
  if (u.estimate != Estimate::Known) return result;
  const auto m = static_cast<std::size_t>(problem.point_count);
  std::vector<double> predicted(m);
  double largest = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    const auto mode = mode_of(problem, static_cast<std::int64_t>(i));
    // The logarithm serves the derivatives by the exponents; with a null row none are asked for,
    // so 0.0 is passed.
    predicted[i] = point_model(problem.stretch[i], 0.0, lateral_factor(mode), p, n, nullptr);
    // A not-a-number stress makes the largest one, and every ratio, one too.
    largest = std::fabs(predicted[i]) > largest || std::isnan(predicted[i])
                  ? std::fabs(predicted[i])
                  : largest;
  }
  // With no points, or all stresses 0, the share stays unknown and the division below is not
  // reached.
  result.known = largest > 0.0 || std::isnan(largest);
  for (std::size_t i = 0; i < m && result.known; ++i) {
    const double magnitude = std::fabs(predicted[i]);
    // With a largest stress of 200 the floor is about 2: a point of 1.5 is skipped, one of 3
    // counts.
    if (magnitude < kStressFloorShare * largest) continue;  // a not-a-number counts
    const auto mode = mode_of(problem, static_cast<std::int64_t>(i));
    const double ratio = stress_error(u, p, n, mode, problem.stretch[i]) / magnitude;
    result.share = ratio > result.share || std::isnan(ratio) ? ratio : result.share;
  }
  return result;
}

}  // namespace ogden

/*
 * Fits the terms by damped least squares, computing everything anew in each pass: run_fit takes
 * the residuals at the current vector, damped_step turns them into a trial vector, and the trial's
 * own residuals decide whether it replaces the current one. Parameters lie in pairs, b at slot 2j
 * and α at slot 2j+1. The order of sums and products is part of the result, since rounding depends
 * on it and the fast fit is held to the same bits.
 */
#include "reference_fit.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "normal_equations.h"

namespace ogden::reference {

// A term's stress is b·(λ^(α−1) − λ^(aα−1)), with a taken from the point's mode. At λ = 1 both
// powers are 1, so the model gives 0 and the residual is the measured stress itself, times its
// weight if the problem has weights.
double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals) {
  const int n = problem.term_count;
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    const double lambda = problem.stretch[i];
    double total = 0.0;
    for (int j = 0; j < n; ++j) {
      const double u = std::pow(lambda, parameters[2 * j + 1] - 1.0);
      const double w = std::pow(lambda, a * parameters[2 * j + 1] - 1.0);
      total = (u - w) * parameters[2 * j] + total;
    }
    double r = problem.stress[i] - total;
    if (!problem.weight.empty()) r = r * problem.weight[static_cast<std::size_t>(i)];
    residuals[i] = r;
    sum = r * r + sum;
  }
  return sum;
}

double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  const int n = problem.term_count;
  const int np = 2 * n;
  constexpr std::size_t kRow = kMaxParameters;
  std::vector<double> jacobian(m * kRow, 0.0);
  std::vector<double> transpose(kRow * m, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    const double lambda = problem.stretch[i];
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    for (int j = 0; j < n; ++j) {
      const double u = std::pow(lambda, p[2 * j + 1] - 1.0);
      const double w = std::pow(lambda, a * p[2 * j + 1] - 1.0);
      // The residual is stress minus model, hence the minus signs. In the α column the second
      // power brings a factor a of its own, from d/dα λ^(aα−1) = a·ln λ·λ^(aα−1).
      jacobian[i * kRow + 2 * j] = -(u - w);
      jacobian[i * kRow + 2 * j + 1] = (-p[2 * j]) * (u - w * a) * std::log(lambda);
    }
    if (!problem.weight.empty()) {
      for (int k = 0; k < np; ++k) jacobian[i * kRow + k] = jacobian[i * kRow + k] * problem.weight[i];
    }
  }
  for (std::size_t i = 0; i < m; ++i) {
    for (int k = 0; k < np; ++k) transpose[k * m + i] = jacobian[i * kRow + k];
  }
  double normal[kMaxParameters * kMaxParameters] = {};
  double inverse[kMaxParameters * kMaxParameters] = {};
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) {
      double sum = 0.0;
      for (std::size_t i = 0; i < m; ++i) sum = sum + transpose[k * m + i] * jacobian[i * kRow + l];
      normal[k * kRow + l] = sum;
    }
  }
  // A term with b = 0 has an α column of zeros; its diagonal entry is then the damping instead of
  // 0, which keeps the matrix invertible.
  for (int k = 0; k < np; ++k) normal[k * kRow + k] = normal[k * kRow + k] + damping;
  invert_gauss_jordan(normal, inverse, np);
  double gradient[kMaxParameters] = {};
  for (int k = 0; k < np; ++k) {
    double sum = 0.0;
    for (std::size_t i = 0; i < m; ++i) sum = sum + transpose[k * m + i] * residuals[i];
    gradient[k] = sum;
  }
  double delta[kMaxParameters] = {};
  for (int k = 0; k < np; ++k) {
    double sum = 0.0;
    for (int l = 0; l < np; ++l) sum = sum + inverse[k * kRow + l] * gradient[l];
    delta[k] = sum;
  }
  for (int k = 0; k < np; ++k) trial[k] = p[k] - delta[k];
  double length = 0.0;
  for (int k = 0; k < np; ++k) length = length + delta[k] * delta[k];
  return length;
}

FitResult run_fit(const FitProblem& problem, const ParameterVector& start, int max_iterations) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  std::vector<double> residuals(m), trial_residuals(m);
  ParameterVector current = start, trial = start;
  double damping = kInitialDamping;
  FitResult result;
  result.term_count = problem.term_count;
  std::int32_t iteration = 0;
  while (iteration < max_iterations) {
    result.sum = reference::evaluate_residuals(problem, current, residuals.data());
    result.step_length = reference::damped_step(problem, current, residuals.data(), damping, trial);
    const double trial_sum = reference::evaluate_residuals(problem, trial, trial_residuals.data());
    // A comparison with NaN is false, so a NaN trial needs a test of its own to be rejected. An
    // equal sum is accepted.
    if (trial_sum > result.sum || (std::isnan(trial_sum) && !std::isnan(result.sum))) {
      damping = damping * kDampingFactor;
    } else {
      damping = damping / kDampingFactor;
      for (int k = 0; k < 2 * problem.term_count; ++k) current[k] = trial[k];
    }
    // Tested after rejected steps too. The break skips the increment, so a fit that converges in
    // its first pass reports a count of 0.
    if (result.step_length < kStepTolerance) {
      result.converged = true;
      break;
    }
    ++iteration;
  }
  result.count = iteration;
  result.parameters = current;
  return result;
}

}  // namespace ogden::reference

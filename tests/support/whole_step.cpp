/*
 * Builds the Jacobian rows of all points with point_model, scaled by the weights if there are
 * some, either into the caller's array or, for a step, into rows that also carry the residual.
 * add_rows sums those rows into a TriangleSums, from which solve_step gets the trial vector and
 * the squared step length.
 */
#include "whole_step.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "normal_equations.h"

namespace ogden {

void evaluate_jacobian(const FitProblem& problem, const ParameterVector& p, double* jacobian) {
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    double* row = jacobian + static_cast<std::size_t>(i) * kMaxParameters;
    point_model(problem.stretch[i], std::log(problem.stretch[i]), a, p, problem.term_count, row);
    const double w = residual_weight(problem, i);
    if (!problem.weight.empty()) {
      for (int k = 0; k < 2 * problem.term_count; ++k) row[k] = row[k] * w;
    }
  }
}

double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  const int np = 2 * problem.term_count;
  // Two terms give rows of 5 numbers: four derivatives, then the residual.
  const std::size_t stride = static_cast<std::size_t>(np) + 1;
  std::vector<double> rows(m * stride);
  for (std::size_t i = 0; i < m; ++i) {
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    double* row = rows.data() + i * stride;
    point_model(problem.stretch[i], std::log(problem.stretch[i]), a, p, problem.term_count, row);
    if (!problem.weight.empty()) {
      const double w = problem.weight[i];
      for (int k = 0; k < np; ++k) row[k] = row[k] * w;
    }
    // Copied without the weight, so `residuals` must already carry it, as the derivatives beside
    // it do.
    row[np] = residuals[i];
  }
  TriangleSums sums = {};
  add_rows(rows.data(), 0, m, np, sums);
  return solve_step(sums, np, damping, p, trial);
}

}  // namespace ogden

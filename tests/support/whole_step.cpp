#include "whole_step.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "normal_equations.h"

namespace ogden {

void evaluate_jacobian(const FitProblem& problem, const ParameterVector& p, double* jacobian) {
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    point_model(problem.stretch[i], std::log(problem.stretch[i]), a, p, problem.term_count,
                jacobian + static_cast<std::size_t>(i) * kMaxParameters);
  }
}

double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  const int np = 2 * problem.term_count;
  const std::size_t stride = static_cast<std::size_t>(np) + 1;
  std::vector<double> rows(m * stride);
  for (std::size_t i = 0; i < m; ++i) {
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    point_model(problem.stretch[i], std::log(problem.stretch[i]), a, p, problem.term_count,
                rows.data() + i * stride);
    rows[i * stride + static_cast<std::size_t>(np)] = residuals[i];
  }
  TriangleSums sums = {};
  add_rows(rows.data(), 0, m, np, sums);
  return solve_step(sums, np, damping, p, trial);
}

}  // namespace ogden

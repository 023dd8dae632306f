#include "ogden_fit.h"

#include <cmath>
#include <cstddef>

namespace ogden {

namespace {

// The start's exponents of the first three terms; later terms start at j + 1.
constexpr double kStartExponents[] = {1.0, -2.0, 10.0};

bool is_nan(double x) { return x != x; }

}  // namespace

ParameterVector start_vector(int n) {
  ParameterVector p{};
  for (int j = 0; j < n; ++j) {
    p[2 * j] = 1.0;
    p[2 * j + 1] = static_cast<double>(j + 1);
  }
  for (int j = 0; j < 3; ++j) p[2 * j + 1] = kStartExponents[j];
  return p;
}

double lateral_factor(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return -0.5;
    case TestMode::Planar: return -1.0;
    case TestMode::Equibiaxial: return -2.0;
  }
  return -0.5;
}

double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals) {
  const int n = problem.term_count;
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    const double lambda = problem.stretch[i];
    double total = 0.0;
    for (int j = 0; j < n; ++j) {
      const double b = parameters[2 * j];
      const double alpha = parameters[2 * j + 1];
      const double u = std::pow(lambda, alpha - 1.0);
      const double w = std::pow(lambda, a * alpha - 1.0);
      total = (u - w) * b + total;
    }
    const double r = problem.stress[i] - total;
    residuals[i] = r;
    sum = r * r + sum;
  }
  return sum;
}

void invert_gauss_jordan(double* a, double* b, int n) {
  constexpr int kRow = kMaxParameters;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) b[r * kRow + c] = (r == c) ? 1.0 : 0.0;
  }
  for (int i = 0; i < n; ++i) {
    const double q = 1.0 / a[i * kRow + i];
    for (int c = 0; c < n; ++c) {
      a[i * kRow + c] = a[i * kRow + c] * q;
      b[i * kRow + c] = b[i * kRow + c] * q;
    }
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double f = a[j * kRow + i];
      for (int c = 0; c < n; ++c) {
        a[j * kRow + c] = a[j * kRow + c] - a[i * kRow + c] * f;
        b[j * kRow + c] = b[j * kRow + c] - b[i * kRow + c] * f;
      }
    }
  }
}

void evaluate_jacobian(const FitProblem& problem, const ParameterVector& p, double* jacobian) {
  constexpr std::size_t kRow = kMaxParameters;
  const int n = problem.term_count;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double lambda = problem.stretch[i];
    const double a = lateral_factor(mode_of(problem, i));
    const double log_lambda = std::log(lambda);
    double* row = jacobian + static_cast<std::size_t>(i) * kRow;
    for (int j = 0; j < n; ++j) {
      const double b = p[2 * j];
      const double alpha = p[2 * j + 1];
      const double u = std::pow(lambda, alpha - 1.0);
      const double w = std::pow(lambda, a * alpha - 1.0);
      row[2 * j] = -(u - w);
      row[2 * j + 1] = (-b) * (u - w * a) * log_lambda;
    }
  }
}

double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  const int n = problem.term_count;
  const int np = 2 * n;
  constexpr std::size_t kRow = kMaxParameters;

  std::vector<double> jacobian(m * kRow, 0.0);    // row i = point, column k = slot
  std::vector<double> transpose(kRow * m, 0.0);   // row k = slot, column i = point
  evaluate_jacobian(problem, p, jacobian.data());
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
  for (int k = 0; k < np; ++k) normal[k * kRow + k] = normal[k * kRow + k] + damping;
  invert_gauss_jordan(normal, inverse, np);

  double gradient[kMaxParameters] = {};
  for (int k = 0; k < np; ++k) {
    double sum = 0.0;
    for (std::size_t i = 0; i < m; ++i) sum = sum + transpose[k * m + i] * residuals[i];
    gradient[k] = sum;
  }
  double length = 0.0;
  for (int k = 0; k < np; ++k) {
    double delta = 0.0;
    for (int l = 0; l < np; ++l) delta = delta + inverse[k * kRow + l] * gradient[l];
    trial[k] = p[k] - delta;
    length = length + delta * delta;
  }
  return length;
}

FitState begin_fit(const FitProblem& problem, const ParameterVector& start) {
  FitState state;
  state.current = start;
  state.trial = start;
  state.residuals.resize(static_cast<std::size_t>(problem.point_count));
  state.trial_residuals.resize(static_cast<std::size_t>(problem.point_count));
  return state;
}

bool fit_iteration(const FitProblem& problem, FitState& state) {
  const int np = 2 * problem.term_count;
  state.sum = evaluate_residuals(problem, state.current, state.residuals.data());
  state.step_length =
      damped_step(problem, state.current, state.residuals.data(), state.damping, state.trial);
  state.trial_sum = evaluate_residuals(problem, state.trial, state.trial_residuals.data());
  state.accepted = !(state.trial_sum > state.sum || (is_nan(state.trial_sum) && !is_nan(state.sum)));
  if (state.accepted) {
    state.damping = state.damping / kDampingFactor;
    for (int k = 0; k < np; ++k) state.current[k] = state.trial[k];
  } else {
    state.damping = state.damping * kDampingFactor;
  }
  if (state.step_length < kStepTolerance) return true;
  ++state.iteration;
  return false;
}

FitResult run_fit(const FitProblem& problem, const ParameterVector& start) {
  FitState state = begin_fit(problem, start);
  FitResult result;
  while (state.iteration < kMaxIterations) {
    if (fit_iteration(problem, state)) {
      result.converged = true;
      break;
    }
  }
  result.count = state.iteration;
  result.sum = state.sum;
  result.step_length = state.step_length;
  result.parameters = state.current;
  return result;
}

}  // namespace ogden

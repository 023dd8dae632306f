/*
 * Turns a flat parameter vector into stretches, stresses and residuals, and builds a starting
 * vector. Stress prediction and residuals both end in point_model with a null row, so they share
 * its rounding and skip the derivatives. No state is kept between calls.
 */
#include "ogden_model.h"

namespace ogden {

namespace {

// The start's exponents of the first three terms; later terms start at j + 1.
constexpr double kStartExponents[] = {1.0, -2.0, 10.0};

}  // namespace

bool constants_finite(const ParameterVector& p, int n) {
  for (int j = 0; j < n; ++j) {
    const Term t = term(p, j);
    // μ needs its own test: finite b = α = 1e200 still overflow in b·α.
    if (!std::isfinite(t.b) || !std::isfinite(t.alpha) || !std::isfinite(t.mu())) return false;
  }
  return true;
}

double initial_shear_modulus(const ParameterVector& p, int n) {
  double mu0 = 0.0;
  for (int j = 0; j < n; ++j) mu0 += term(p, j).mu();
  return mu0;
}

ParameterVector start_vector(int n) {
  ParameterVector p{};
  for (int j = 0; j < n; ++j) set_term(p, j, {1.0, static_cast<double>(j + 1)});
  // Must follow the loop, whose j + 1 it overwrites: for n = 4 the exponents 1, 2, 3, 4 become 1,
  // −2, 10, 4.
  for (int j = 0; j < 3; ++j) p[exponent_slot(j)] = kStartExponents[j];
  return p;
}

std::array<double, 3> principal_stretches(TestMode mode, double lambda) {
  switch (mode) {
    case TestMode::Uniaxial: {
      const double lateral = 1.0 / std::sqrt(lambda);
      return {lambda, lateral, lateral};
    }
    case TestMode::Planar: return {lambda, 1.0, 1.0 / lambda};
    case TestMode::Equibiaxial: return {lambda, lambda, 1.0 / (lambda * lambda)};
  }
  return {lambda, 1.0, 1.0};
}

double model_stress(const ParameterVector& p, int n, TestMode mode, double strain) {
  return point_model(1.0 + strain, 0.0, lateral_factor(mode), p, n, nullptr);
}

double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals) {
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    double r = measured_residual(problem, parameters, problem.term_count, i);
    // Weighted before squaring, so the factor counts squared in S: residual 3 with factor 2 stores
    // 6 and adds 36.
    if (!problem.weight.empty()) r = r * problem.weight[static_cast<std::size_t>(i)];
    residuals[i] = r;
    sum = r * r + sum;
  }
  return sum;
}

}  // namespace ogden

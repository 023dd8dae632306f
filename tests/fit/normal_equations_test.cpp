/*
 * Checks the linear algebra behind one fit step: the matrix inversion alone first, then the damped
 * step. Expected values come from defining equations, a product with the original matrix or JᵀJ
 * and Jᵀr summed point by point, not from stored numbers. Matrices keep a row stride of
 * kMaxParameters whatever the size in use.
 */
#include "normal_equations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "whole_step.h"

namespace ogden {
namespace {

TEST(InvertGaussJordan, InvertsSymmetricPositiveDefinite) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (int n = 1; n <= kMaxParameters; ++n) {
    double g[kMaxParameters * kMaxParameters];
    for (double& x : g) x = entry(random);
    double a[kMaxParameters * kMaxParameters] = {};
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        double sum = r == c ? 1.0 : 0.0;  // GᵀG + I
        for (int k = 0; k < n; ++k) sum += g[k * kMaxParameters + r] * g[k * kMaxParameters + c];
        a[r * kMaxParameters + c] = sum;
      }
    }
    double original[kMaxParameters * kMaxParameters];
    // The inversion reduces a to the identity in place, so the product check needs this copy.
    std::copy(a, a + kMaxParameters * kMaxParameters, original);
    double b[kMaxParameters * kMaxParameters] = {};
    invert_gauss_jordan(a, b, n);
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        double product = 0.0;
        for (int k = 0; k < n; ++k) {
          product += b[r * kMaxParameters + k] * original[k * kMaxParameters + c];
        }
        EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-10) << n;
        EXPECT_NEAR(a[r * kMaxParameters + c], r == c ? 1.0 : 0.0, 1e-10) << n;
      }
    }
  }
}

TEST(InvertGaussJordan, ZeroPivotGivesNonFiniteEntries) {
  double a[kMaxParameters * kMaxParameters] = {};
  double b[kMaxParameters * kMaxParameters] = {};
  // The matrix [0 1; 1 1] has determinant −1 and so an inverse; the non-finite result shows that
  // rows are not exchanged to avoid a zero pivot.
  a[0] = 0.0;
  a[1] = 1.0;
  a[kMaxParameters] = 1.0;
  a[kMaxParameters + 1] = 1.0;
  invert_gauss_jordan(a, b, 2);
  EXPECT_FALSE(std::isfinite(b[0]));
}

TEST(DampedStep, NoPointsLeavesTheVector) {
  FitProblem problem = make_problem(2, 0, 0, 0, {}, {});
  const ParameterVector p = start_vector(2);
  ParameterVector trial{};
  // With no points the residual pointer may be null, and the zero right-hand side gives a zero
  // step.
  EXPECT_EQ(damped_step(problem, p, nullptr, 0.01, trial), 0.0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(trial[k], p[k]);
}

TEST(DampedStep, SolvesTheDampedNormalEquations) {
  FitProblem problem = make_problem(1, 2, 1, 0, {1.5, 2.0, 1.3}, {1.0, 2.0, 0.5});
  const ParameterVector p = start_vector(1);
  std::vector<double> r(3), jacobian(3 * kMaxParameters);
  evaluate_residuals(problem, p, r.data());
  evaluate_jacobian(problem, p, jacobian.data());
  const double damping = 0.5;
  ParameterVector trial{};
  const double e = damped_step(problem, p, r.data(), damping, trial);
  // (JᵀJ + damping·I)·δ = Jᵀr with δ = p − trial.
  const double d0 = p[0] - trial[0], d1 = p[1] - trial[1];
  // Each k checks one row of the system; row · δ is formed per point, so JᵀJ is never built.
  for (int k = 0; k < 2; ++k) {
    double lhs = damping * (k == 0 ? d0 : d1), rhs = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double* row = &jacobian[i * kMaxParameters];
      lhs += row[k] * (row[0] * d0 + row[1] * d1);
      rhs += row[k] * r[i];
    }
    EXPECT_NEAR(lhs, rhs, 1e-12 * std::fabs(rhs));
  }
  // The return value is the squared step length, without a root, matched exactly from the stored
  // differences p − trial.
  EXPECT_EQ(e, d1 * d1 + (d0 * d0 + 0.0));
}

}  // namespace
}  // namespace ogden

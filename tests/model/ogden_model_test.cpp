/*
 * Checks the Ogden model's start values, residuals, Jacobian and principal stretches on small
 * problems. Parameters lie in pairs, coefficient b in slot 2j and exponent α in slot 2j + 1.
 * Points are stored uniaxial first, then planar, then equibiaxial, and a residual is the measured
 * stress minus the model's. The Jacobian is checked against differences of those residuals, so the
 * two functions must keep the same sign and point order.
 */
#include "ogden_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "whole_step.h"

namespace ogden {
namespace {

TEST(StartVector, UnitCoefficientsAndFixedExponents) {
  // Needs an entry for each of the kMaxTerms terms, as the loop below indexes it up to n - 1.
  const double exponents[] = {1, -2, 10, 4, 5, 6};
  for (int n = 0; n <= kMaxTerms; ++n) {
    const ParameterVector p = start_vector(n);
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(p[2 * j], 1.0) << n;
      EXPECT_EQ(p[2 * j + 1], exponents[j]) << n;
    }
  }
  // Beyond the terms: the first three exponents whatever n is, else 0.
  EXPECT_EQ(start_vector(1), (ParameterVector{1, 1, 0, -2, 0, 10, 0, 0, 0, 0, 0, 0}));
  // An unused term has coefficient 0 even where its exponent is set.
  EXPECT_EQ(start_vector(0), (ParameterVector{0, 1, 0, -2, 0, 10, 0, 0, 0, 0, 0, 0}));
}

TEST(EvaluateResiduals, OneTermPredictsEachMode) {
  // b = 1, α = 2 at stretch 2: 2 − 1/4 uniaxial, 2 − 1/8 planar, 2 − 1/32 equibiaxial.
  FitProblem problem = make_problem(1, 1, 1, 1, {2, 2, 2}, {0, 0, 10});
  ParameterVector p{};
  p[0] = 1;
  p[1] = 2;
  std::vector<double> r(3);
  const double sum = evaluate_residuals(problem, p, r.data());
  // At α = 2 the model gives 2^1 - 2^-2 here, with 2^-3 and 2^-5 subtracted in the next two modes.
  // Doubles hold these exactly, so no tolerance is needed.
  EXPECT_EQ(r[0], -(2 - 0.25));
  EXPECT_EQ(r[1], -(2 - 0.125));
  EXPECT_EQ(r[2], 10 - (2 - 1.0 / 32));
  EXPECT_EQ(sum, r[2] * r[2] + (r[1] * r[1] + (r[0] * r[0] + 0.0)));
}

TEST(EvaluateResiduals, NoTermsOrNoPoints) {
  FitProblem no_terms = make_problem(0, 2, 1, 1, {1.5, 2, 1.5, 1.5}, {0.6, 0.9, 0.7, 0.8});
  std::vector<double> r(4);
  // Without terms the model stress is 0 and each residual is the measured stress. The sum is
  // nested in point order because rounding depends on it.
  EXPECT_EQ(evaluate_residuals(no_terms, start_vector(0), r.data()),
            0.8 * 0.8 + (0.7 * 0.7 + (0.9 * 0.9 + (0.6 * 0.6 + 0.0))));
  FitProblem no_points = make_problem(3, 0, 0, 0, {}, {});
  EXPECT_EQ(evaluate_residuals(no_points, start_vector(3), nullptr), 0.0);
}

TEST(EvaluateJacobian, AgreesWithCentralDifferences) {
  FitProblem problem = make_problem(3, 3, 2, 2, {1.2, 2.5, 0.7, 1.8, 3.0, 1.3, 0.9},
                                    {0.3, 1.1, -0.4, 0.9, 2.0, 0.8, -0.2});
  ParameterVector p{};
  const double values[] = {0.8, 1.7, -0.05, -2.3, 0.002, 4.5};
  for (int k = 0; k < 6; ++k) p[k] = values[k];
  const int m = problem.point_count;
  std::vector<double> jacobian(m * kMaxParameters);
  evaluate_jacobian(problem, p, jacobian.data());
  std::vector<double> up(m), down(m);
  for (int k = 0; k < 6; ++k) {
    // The step grows with the parameter: 2.3e-6 for -2.3, but 1e-6 for 0.002.
    const double h = 1e-6 * std::max(1.0, std::fabs(p[k]));
    ParameterVector pu = p, pd = p;
    pu[k] += h;
    pd[k] -= h;
    evaluate_residuals(problem, pu, up.data());
    evaluate_residuals(problem, pd, down.data());
    for (int i = 0; i < m; ++i) {
      const double difference = (up[i] - down[i]) / (2 * h);
      // Rows are kMaxParameters apart even though three terms fill just six slots.
      EXPECT_NEAR(jacobian[i * kMaxParameters + k], difference,
                  1e-6 * std::max(1.0, std::fabs(difference)))
          << "point " << i << " slot " << k;
    }
  }
}

TEST(EvaluateJacobian, StretchOfOneGivesAZeroRow) {
  FitProblem problem = make_problem(2, 1, 0, 0, {1.0}, {3.0});
  // Filled with -1 so that a slot left unwritten fails the check for 0.
  std::vector<double> jacobian(kMaxParameters, -1.0);
  evaluate_jacobian(problem, start_vector(2), jacobian.data());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(jacobian[k], 0.0) << k;
}

TEST(PrincipalStretches, EachModeIsIncompressible) {
  for (TestMode mode : kModes) {
    const std::array<double, 3> s = principal_stretches(mode, 2.0);
    EXPECT_EQ(s[0], 2.0) << mode_name(mode);
    // The uniaxial lateral stretches are 1/√2, which is rounded, hence the tolerance.
    EXPECT_NEAR(s[0] * s[1] * s[2], 1.0, 1e-15) << mode_name(mode);
  }
  EXPECT_EQ(principal_stretches(TestMode::Planar, 2.0)[1], 1.0);
  EXPECT_EQ(principal_stretches(TestMode::Equibiaxial, 2.0)[1], 2.0);
}

}  // namespace
}  // namespace ogden

#include "stress_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "small_sets.h"

namespace ogden {
namespace {

using testing_sets::terms;

// Points of the n-term set p in each of `modes` at strains 0.2 to 2.4, with
// `scatter` of relative noise from a fixed seed, for an n-term fit.
FitProblem scattered(const ParameterVector& p, int n, std::int32_t uniaxial, std::int32_t planar,
                     double scatter) {
  FitProblem problem = make_problem(n, uniaxial, planar, 0);
  std::mt19937_64 random(11);
  std::normal_distribution<double> noise(0.0, scatter);
  for (int i = 0; i < problem.point_count; ++i) {
    const TestMode mode = mode_of(problem, i);
    const int k = mode == TestMode::Uniaxial ? i + 1 : i - uniaxial + 1;
    const double strain = 0.2 * k;
    problem.stretch.push_back(1.0 + strain);
    problem.stress.push_back(model_stress(p, n, mode, strain) * (1.0 + noise(random)));
  }
  return problem;
}

// The gradient is that of the model's stress, by central differences, in
// every mode and on both sides of the unstrained state, where it is 0.
TEST(StressGradient, IsTheModelsStressDerivative) {
  const ParameterVector p = terms({0.9, 1.4, -0.02, -2.2});
  for (TestMode mode : kModes) {
    for (double lambda : {0.6, 1.0, 1.7, 4.0}) {
      const ParameterVector g = stress_gradient(p, 2, mode, lambda);
      for (int k = 0; k < 4; ++k) {
        constexpr double kStep = 1e-6;
        ParameterVector up = p, down = p;
        up[k] += kStep;
        down[k] -= kStep;
        const double difference = (model_stress(up, 2, mode, lambda - 1.0) -
                                   model_stress(down, 2, mode, lambda - 1.0)) /
                                  (2 * kStep);
        EXPECT_NEAR(g[k], difference, 1e-7 * (1.0 + std::fabs(difference)))
            << mode_name(mode) << " λ " << lambda << " slot " << k;
      }
      EXPECT_EQ(g[4], 0.0);  // slots beyond the terms
    }
  }
}

// Over the points of the fit, Σ se(P_i)² is s² times the trace of the hat
// matrix, 2N: the covariance and the gradient meet at the right scale. The
// error is not-a-number without a Known estimate.
TEST(StressError, SumsToTheParametersOverThePoints) {
  const ParameterVector p = terms({0.9, 1.4, 0.004, 5.0});
  const FitProblem problem = scattered(p, 2, 12, 8, 0.02);
  const Uncertainty u = estimate_uncertainty(problem, p, 2);
  ASSERT_EQ(u.estimate, Estimate::Known);
  double squares = 0.0;
  for (int i = 0; i < problem.point_count; ++i) {
    const double se = stress_error(u, p, 2, mode_of(problem, i), problem.stretch[i]);
    squares += se * se;
  }
  EXPECT_NEAR(squares / u.variance, 4.0, 1e-9);
  EXPECT_EQ(stress_error(u, p, 2, TestMode::Planar, 1.0), 0.0);
  Uncertainty unknown = u;
  unknown.estimate = Estimate::Singular;
  EXPECT_TRUE(std::isnan(stress_error(unknown, p, 2, TestMode::Uniaxial, 1.5)));
  EXPECT_FALSE(stress_error_share(problem, unknown, p, 2).known);
}

// A term of small exponent fixes only μ = b·α/2: b and α apart have
// relative errors above 1, the curve is still known to a few percent.
TEST(StressErrorShare, CurveDeterminedWhereConstantsAreNot) {
  const ParameterVector p = terms({40.0, 0.03});
  const FitProblem problem = scattered(p, 1, 12, 0, 0.02);
  const Uncertainty u = estimate_uncertainty(problem, p, 1);
  ASSERT_EQ(u.estimate, Estimate::Known);
  EXPECT_GT(u.relative[0], 1.0);
  const StressErrorShare share = stress_error_share(problem, u, p, 1);
  ASSERT_TRUE(share.known);
  EXPECT_LT(share.share, 0.02);
  EXPECT_GT(share.share, 0.0);
}

// A point whose predicted stress is 0 (the unstrained state) is left out of
// the share rather than make it 0/0; a set that predicts 0 everywhere has no
// share, and a stress that is not a number makes the share one.
TEST(StressErrorShare, LeavesOutStressesNear0) {
  const ParameterVector p = terms({0.9, 1.4});
  FitProblem problem = scattered(p, 1, 8, 0, 0.02);
  problem.uniaxial_count = problem.point_count = 9;
  problem.stretch.insert(problem.stretch.begin(), 1.0);
  problem.stress.insert(problem.stress.begin(), 0.0);
  const Uncertainty u = estimate_uncertainty(problem, p, 1);
  const StressErrorShare with = stress_error_share(problem, u, p, 1);
  ASSERT_TRUE(with.known);
  EXPECT_FALSE(std::isnan(with.share));
  EXPECT_GT(with.share, 0.0);

  Uncertainty zero = u;
  EXPECT_FALSE(stress_error_share(problem, zero, terms({0.0, 1.4}), 1).known);
  zero.covariance[0][0] = std::nan("");
  const StressErrorShare nan = stress_error_share(problem, zero, p, 1);
  EXPECT_TRUE(nan.known && std::isnan(nan.share));
}

}  // namespace
}  // namespace ogden

/*
 * Checks a damped least-squares fit from its parts up to the whole. Small problems go through the
 * start vector, residuals, Jacobian, matrix inversion and damped step separately, then through
 * fit_iteration on a FitState and through run_fit. Parameters lie in pairs, coefficient then
 * exponent, and Jacobian and matrix rows are kMaxParameters wide however few terms are in use.
 * Several sums are compared with exact equality, so changing the order of additions in the fit can
 * break these tests.
 */
#include "ogden_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace ogden {
namespace {

// A problem of n terms with the given stretches and stresses, grouped by the
// three counts.
FitProblem make_problem(int n, int uniaxial, int planar, int equibiaxial,
                        std::vector<double> stretch, std::vector<double> stress) {
  FitProblem problem;
  problem.term_count = n;
  problem.uniaxial_count = uniaxial;
  problem.planar_count = planar;
  problem.equibiaxial_count = equibiaxial;
  // Points carry no mode of their own: the first uniaxial entries of stretch and stress are
  // uniaxial, the next planar, the rest equibiaxial. Both vectors must therefore have exactly this
  // many entries, which is not checked here.
  problem.point_count = uniaxial + planar + equibiaxial;
  problem.stretch = std::move(stretch);
  problem.stress = std::move(stress);
  return problem;
}

TEST(StartVector, UnitCoefficientsAndFixedExponents) {
  // Needs at least kMaxTerms entries, since the loop below reads one exponent per term.
  const double exponents[] = {1, -2, 10, 4, 5, 6};
  for (int n = 0; n <= kMaxTerms; ++n) {
    const ParameterVector p = start_vector(n);
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(p[2 * j], 1.0) << n;
      EXPECT_EQ(p[2 * j + 1], exponents[j]) << n;
    }
  }
}

TEST(EvaluateResiduals, OneTermPredictsEachMode) {
  // b = 1, α = 2 at stretch 2: 2 − 1/4 uniaxial, 2 − 1/8 planar, 2 − 1/32 equibiaxial.
  FitProblem problem = make_problem(1, 1, 1, 1, {2, 2, 2}, {0, 0, 10});
  ParameterVector p{};
  p[0] = 1;
  p[1] = 2;
  std::vector<double> r(3);
  const double sum = evaluate_residuals(problem, p, r.data());
  // A residual is the measured stress minus the prediction, so a measured 0 against a predicted
  // 1.75 gives -1.75.
  EXPECT_EQ(r[0], -(2 - 0.25));
  EXPECT_EQ(r[1], -(2 - 0.125));
  EXPECT_EQ(r[2], 10 - (2 - 1.0 / 32));
  EXPECT_EQ(sum, r[2] * r[2] + (r[1] * r[1] + (r[0] * r[0] + 0.0)));
}

TEST(EvaluateResiduals, NoTermsOrNoPoints) {
  FitProblem no_terms = make_problem(0, 2, 1, 1, {1.5, 2, 1.5, 1.5}, {0.6, 0.9, 0.7, 0.8});
  std::vector<double> r(4);
  // Without terms the prediction is 0 and the residuals are the stresses themselves. The expected
  // value adds the squares in point order starting from 0.0, because exact equality would notice a
  // different rounding.
  EXPECT_EQ(evaluate_residuals(no_terms, start_vector(0), r.data()),
            0.8 * 0.8 + (0.7 * 0.7 + (0.9 * 0.9 + (0.6 * 0.6 + 0.0))));
  FitProblem no_points = make_problem(3, 0, 0, 0, {}, {});
  // With no points there is no residual to write, so a null output pointer is accepted.
  EXPECT_EQ(evaluate_residuals(no_points, start_vector(3), nullptr), 0.0);
}

// The Jacobian holds derivatives of the residuals, not of the predictions, so its sign is opposite
// to that of the model's slope. The counts 3, 2 and 2 put every mode in the check.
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
    // The step grows with parameters above 1 and stays at 1e-6 below that: 4.5 is moved by 4.5e-6,
    // 0.002 by 1e-6. The tolerance below scales in the same way.
    const double h = 1e-6 * std::max(1.0, std::fabs(p[k]));
    ParameterVector pu = p, pd = p;
    pu[k] += h;
    pd[k] -= h;
    evaluate_residuals(problem, pu, up.data());
    evaluate_residuals(problem, pd, down.data());
    for (int i = 0; i < m; ++i) {
      const double difference = (up[i] - down[i]) / (2 * h);
      EXPECT_NEAR(jacobian[i * kMaxParameters + k], difference,
                  1e-6 * std::max(1.0, std::fabs(difference)))
          << "point " << i << " slot " << k;
    }
  }
}

TEST(EvaluateJacobian, StretchOfOneGivesAZeroRow) {
  // At stretch 1 both powers are 1 for any exponent and the logarithm is 0, so neither coefficient
  // nor exponent changes the prediction. The buffer starts at -1 to show that the zeros are really
  // written.
  FitProblem problem = make_problem(2, 1, 0, 0, {1.0}, {3.0});
  std::vector<double> jacobian(kMaxParameters, -1.0);
  evaluate_jacobian(problem, start_vector(2), jacobian.data());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(jacobian[k], 0.0) << k;
}

TEST(InvertGaussJordan, InvertsSymmetricPositiveDefinite) {
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  for (int n = 1; n <= kMaxParameters; ++n) {
    double g[kMaxParameters * kMaxParameters];
    for (double& x : g) x = entry(random);
    double a[kMaxParameters * kMaxParameters] = {};
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        // Adding the identity keeps every eigenvalue at 1 or more, so elimination meets no zero
        // pivot whatever the random entries are.
        double sum = r == c ? 1.0 : 0.0;  // GᵀG + I
        for (int k = 0; k < n; ++k) sum += g[k * kMaxParameters + r] * g[k * kMaxParameters + c];
        a[r * kMaxParameters + c] = sum;
      }
    }
    double original[kMaxParameters * kMaxParameters];
    // The inversion works in place and leaves the identity in a, so the product check needs this
    // copy.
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

// The matrix with rows (0, 1) and (1, 1) has determinant -1 and a finite inverse, but its first
// pivot is 0. Rows are not exchanged to avoid it, so callers must expect infinities or
// not-a-numbers rather than an error.
TEST(InvertGaussJordan, ZeroPivotGivesNonFiniteEntries) {
  double a[kMaxParameters * kMaxParameters] = {};
  double b[kMaxParameters * kMaxParameters] = {};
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
  // With no points only the damping remains on the left and the right side is 0, so the step is 0.
  // The trial starts zeroed, so the comparison below shows that p was copied into it.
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
  // Each pass checks one row of the system by multiplying it out, which avoids relying on the
  // inverse that produced the step.
  for (int k = 0; k < 2; ++k) {
    double lhs = damping * (k == 0 ? d0 : d1), rhs = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double* row = &jacobian[i * kMaxParameters];
      lhs += row[k] * (row[0] * d0 + row[1] * d1);
      rhs += row[k] * r[i];
    }
    EXPECT_NEAR(lhs, rhs, 1e-12 * std::fabs(rhs));
  }
  // The return value is the squared length of the step, not the length, added in slot order.
  EXPECT_EQ(e, d1 * d1 + (d0 * d0 + 0.0));
}

TEST(RunFit, NoTermsStopsAtOnceWithTheSquaredStresses) {
  FitProblem problem = make_problem(0, 2, 1, 1, {1.5, 2, 1.5, 1.5}, {0.6, 0.9, 0.7, 0.8});
  const FitResult result = run_fit(problem, start_vector(0));
  // The iteration that meets the tolerance is not counted, so a fit that ends on its first step
  // reports 0.
  EXPECT_EQ(result.count, 0);
  EXPECT_TRUE(result.converged);
  EXPECT_EQ(result.step_length, 0.0);
  EXPECT_DOUBLE_EQ(result.sum, 2.3);
}

TEST(RunFit, NoPointsKeepsTheStart) {
  FitProblem problem = make_problem(3, 0, 0, 0, {}, {});
  const FitResult result = run_fit(problem, start_vector(3));
  EXPECT_EQ(result.count, 0);
  EXPECT_EQ(result.sum, 0.0);
  EXPECT_EQ(result.parameters, start_vector(3));
}

TEST(RunFit, DataTheStartReproducesStopsAtOnce) {
  // b = 1, α = 1 predicts λ⁰ − λ^(−1.5) uniaxial.
  std::vector<double> stretch = {1.2, 1.5, 2.0, 3.0}, stress;
  for (double l : stretch) stress.push_back(1.0 - std::pow(l, -1.5));
  FitProblem problem = make_problem(1, 4, 0, 0, stretch, stress);
  const FitResult result = run_fit(problem, start_vector(1));
  EXPECT_EQ(result.count, 0);
  // A bound rather than 0, because rounding in the powers may leave tiny residuals and so a tiny
  // step.
  EXPECT_LT(result.step_length, 1e-20);
  EXPECT_TRUE(result.converged);
}

// Uniaxial data of a one-term material with b = 2, α = 1.5.
FitProblem one_term_data() {
  std::vector<double> stretch, stress;
  for (int i = 1; i <= 20; ++i) {
    // Stretches run from 1.15 to 4. The stresses carry no noise, so the best fit is the material
    // itself with a sum near 0.
    const double l = 1.0 + 0.15 * i;
    stretch.push_back(l);
    stress.push_back(2.0 * (std::pow(l, 0.5) - std::pow(l, -1.75)));
  }
  return make_problem(1, 20, 0, 0, stretch, stress);
}

TEST(FitIteration, AcceptanceDividesTheDampingInPlace) {
  FitProblem problem = one_term_data();
  ParameterVector start = start_vector(1);
  start[0] = 1.5;  // near enough to the data for four acceptances in a row
  start[1] = 1.2;
  FitState state = begin_fit(problem, start);
  // Four divisions by 10 take the damping from 0.01 to about 1e-6. Each result feeds the next
  // division, which is why the check below expects the accumulated rounding and not 1e-6 itself.
  for (int i = 0; i < 4; ++i) {
    ASSERT_FALSE(fit_iteration(problem, state));
    ASSERT_TRUE(state.accepted) << i;
    ASSERT_EQ(state.current, state.trial);
  }
  // Rounding accumulates: one unit in the last place above 1e-6.
  EXPECT_EQ(state.damping, std::nextafter(1e-6, 1.0));
  EXPECT_EQ(state.iteration, 4);
}

TEST(FitIteration, RejectionMultipliesTheDampingAndKeepsCurrent) {
  // From the fixed start the first step on these data overshoots.
  FitProblem problem = one_term_data();
  const ParameterVector start = start_vector(1);
  FitState state = begin_fit(problem, start);
  ASSERT_FALSE(fit_iteration(problem, state));
  ASSERT_FALSE(state.accepted);
  // After an iteration sum still belongs to the parameters before the step and trial_sum to those
  // after it.
  EXPECT_GT(state.trial_sum, state.sum);
  EXPECT_EQ(state.damping, 0.01 * 10.0);
  EXPECT_EQ(state.current, start);
}

TEST(FitIteration, NotANumberTrialNeverDisplacesANumber) {
  // Stretch 1 makes J zero; with no damping the inverse, the step and the
  // trial become not-a-number.
  FitProblem problem = make_problem(1, 1, 0, 0, {1.0}, {1.0});
  const ParameterVector start = start_vector(1);
  FitState state = begin_fit(problem, start);
  // The starting damping would keep the matrix invertible and give a step of 0, which ends the
  // fit; removing it forces the zero pivot.
  state.damping = 0.0;
  EXPECT_FALSE(fit_iteration(problem, state));
  EXPECT_TRUE(std::isnan(state.trial_sum));
  EXPECT_FALSE(state.accepted);
  EXPECT_EQ(state.current, start);
  // A current sum that is itself not-a-number takes the trial.
  ParameterVector broken = start;
  broken[0] = std::numeric_limits<double>::quiet_NaN();
  FitState from_broken = begin_fit(problem, broken);
  EXPECT_FALSE(fit_iteration(problem, from_broken));
  EXPECT_TRUE(std::isnan(from_broken.sum));
  // Here both sums are not-a-number and the trial is taken, while above a number was kept against
  // one. A single plain comparison of the two sums cannot give both results, so the decision has
  // to treat not-a-number explicitly.
  EXPECT_TRUE(from_broken.accepted);
}

TEST(RunFit, StopsOnTheToleranceAfterTheDecisionOrAtTheCap) {
  FitProblem problem = one_term_data();
  const FitResult fit = run_fit(problem, start_vector(1));
  EXPECT_TRUE(fit.converged);
  EXPECT_LT(fit.count, kMaxIterations);
  EXPECT_LT(fit.step_length, kStepTolerance);
  EXPECT_NEAR(fit.parameters[0], 2.0, 1e-4);
  EXPECT_NEAR(fit.parameters[1], 1.5, 1e-4);

  // The same iterations by hand: the result's sum is the one before the
  // last step, and the last accepted trial is already the result.
  FitState state = begin_fit(problem, start_vector(1));
  // Acceptance is decided before the tolerance is tested, so when this loop ends current already
  // includes a last accepted trial. The equalities below are exact because run_fit repeats the
  // same arithmetic.
  while (!fit_iteration(problem, state)) {}
  EXPECT_EQ(state.iteration, fit.count);
  EXPECT_EQ(state.sum, fit.sum);
  EXPECT_EQ(state.current, fit.parameters);

  // A not-a-number step never meets the tolerance: the fit runs to the cap.
  FitProblem broken = make_problem(1, 1, 0, 0, {1.0}, {1.0});
  ParameterVector start = start_vector(1);
  // The not-a-number coefficient spreads to the residuals and from there to every step, and
  // comparing such a step with the tolerance is false.
  start[0] = std::numeric_limits<double>::quiet_NaN();
  const FitResult capped = run_fit(broken, start);
  EXPECT_EQ(capped.count, kMaxIterations);
  EXPECT_FALSE(capped.converged);
}

}  // namespace
}  // namespace ogden

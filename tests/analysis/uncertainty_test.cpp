#include "uncertainty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace ogden {
namespace {

// Uniaxial and planar points of the set p (n terms) to strain `top`, with 1%
// noise from a fixed seed.
FitProblem noisy_data(const ParameterVector& p, int n, double top) {
  FitProblem problem = make_problem(n, 12, 8, 0);
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 0.01);
  for (int i = 0; i < problem.point_count; ++i) {
    const TestMode mode = mode_of(problem, i);
    const int k = mode == TestMode::Uniaxial ? i + 1 : i - 11;
    const double strain = top * k / (mode == TestMode::Uniaxial ? 12 : 8);
    problem.stretch.push_back(1.0 + strain);
    problem.stress.push_back(model_stress(p, n, mode, strain) * (1.0 + noise(random)));
  }
  return problem;
}

using Covariance = std::vector<std::vector<double>>;

// The covariance by an independent route: the Jacobian by central finite
// differences of the model's stress, JᵀJ inverted by Gauss–Jordan elimination
// with partial pivoting in long double.
Covariance finite_difference_covariance(const FitProblem& problem, const ParameterVector& p,
                                        int n) {
  const int np = 2 * n;
  std::vector<std::vector<long double>> a(np, std::vector<long double>(2 * np, 0.0L));
  double sum = 0.0;
  for (int i = 0; i < problem.point_count; ++i) {
    const TestMode mode = mode_of(problem, i);
    const double strain = problem.stretch[i] - 1.0;
    const double r = problem.stress[i] - model_stress(p, n, mode, strain);
    sum += r * r;
    std::vector<double> row(np);
    for (int k = 0; k < np; ++k) {
      const double h = 1e-6 * std::max(1.0, std::fabs(p[k]));
      ParameterVector up = p, down = p;
      up[k] += h;
      down[k] -= h;
      row[k] = (model_stress(up, n, mode, strain) - model_stress(down, n, mode, strain)) / (2 * h);
    }
    for (int k = 0; k < np; ++k) {
      for (int l = 0; l < np; ++l) a[k][l] += static_cast<long double>(row[k]) * row[l];
    }
  }
  for (int k = 0; k < np; ++k) a[k][np + k] = 1.0L;
  for (int c = 0; c < np; ++c) {
    int pivot = c;
    for (int r = c + 1; r < np; ++r) pivot = std::fabs(a[r][c]) > std::fabs(a[pivot][c]) ? r : pivot;
    std::swap(a[c], a[pivot]);
    for (int r = 0; r < np; ++r) {
      if (r == c) continue;
      const long double m = a[r][c] / a[c][c];
      for (int k = 0; k < 2 * np; ++k) a[r][k] -= m * a[c][k];
    }
  }
  const double s2 = sum / (problem.point_count - np);
  Covariance covariance(np, std::vector<double>(np));
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) covariance[k][l] = s2 * static_cast<double>(a[k][np + l] / a[k][k]);
  }
  return covariance;
}

// The standard errors of the constants by the same route, in slot order.
std::vector<double> finite_difference_errors(const FitProblem& problem, const ParameterVector& p,
                                             int n) {
  const Covariance covariance = finite_difference_covariance(problem, p, n);
  std::vector<double> errors(covariance.size());
  for (std::size_t k = 0; k < errors.size(); ++k) errors[k] = std::sqrt(covariance[k][k]);
  return errors;
}

ParameterVector set_of(std::vector<Term> terms) {
  ParameterVector p{};
  for (std::size_t j = 0; j < terms.size(); ++j) set_term(p, static_cast<int>(j), terms[j]);
  return p;
}

// The errors agree with the independent computation, also for a tiny b
// beside a large α, which the scaling keeps from looking singular.
TEST(Uncertainty, StandardErrorsAgreeWithFiniteDifferences) {
  struct Case {
    const char* name;
    ParameterVector p;
    int n;
    double top;
  };
  const Case cases[] = {
      {"two terms", set_of({{1.0, 1.5}, {-0.05, -2.0}}), 2, 3.0},
      {"a tiny b at a large alpha", set_of({{1.0, 1.3}, {1e-12, 20.0}}), 2, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitProblem problem = noisy_data(c.p, c.n, c.top);
    const Uncertainty u = estimate_uncertainty(problem, c.p, c.n);
    ASSERT_EQ(u.estimate, Estimate::Known);
    const std::vector<double> expected = finite_difference_errors(problem, c.p, c.n);
    for (int j = 0; j < c.n; ++j) {
      EXPECT_NEAR(u.b[j], expected[coefficient_slot(j)], 1e-4 * expected[coefficient_slot(j)]);
      EXPECT_NEAR(u.alpha[j], expected[exponent_slot(j)], 1e-4 * expected[exponent_slot(j)]);
    }
    EXPECT_GT(std::fabs(u.correlation), 0.0);
    EXPECT_LE(std::fabs(u.correlation), 1.0);
  }
}

// μ0 = Σ b_j·α_j/2 has the error its gradient and the whole covariance give:
// the error of μ1 for one term, and with two terms not the sum of the μ_j's
// errors, which would leave out their correlation.
TEST(Uncertainty, ErrorOfMu0TakesTheCovariance) {
  const ParameterVector one = set_of({{1.0, 1.5}});
  const Uncertainty single = estimate_uncertainty(noisy_data(one, 1, 3.0), one, 1);
  ASSERT_EQ(single.estimate, Estimate::Known);
  EXPECT_NEAR(single.mu0, single.mu[0], 1e-12 * single.mu[0]);

  const ParameterVector p = set_of({{1.0, 1.5}, {-0.05, -2.0}});
  const FitProblem problem = noisy_data(p, 2, 3.0);
  const Uncertainty u = estimate_uncertainty(problem, p, 2);
  ASSERT_EQ(u.estimate, Estimate::Known);
  const Covariance covariance = finite_difference_covariance(problem, p, 2);
  const double gradient[] = {1.5 / 2, 1.0 / 2, -2.0 / 2, -0.05 / 2};  // ∂μ0/∂(b1, α1, b2, α2)
  double variance = 0.0;
  for (int k = 0; k < 4; ++k) {
    for (int l = 0; l < 4; ++l) variance += gradient[k] * covariance[k][l] * gradient[l];
  }
  EXPECT_NEAR(u.mu0, std::sqrt(variance), 1e-4 * std::sqrt(variance));
  EXPECT_GT(std::fabs(u.mu0 - (u.mu[0] + u.mu[1])), 1e-3 * u.mu0);
}

TEST(Uncertainty, SaysWhenItCannotEstimate) {
  struct Case {
    const char* name;
    ParameterVector p;
    int n;
    Estimate estimate;
    std::vector<bool> poorly_determined;
  };
  const Case cases[] = {
      {"well determined", set_of({{1.0, 1.5}}), 1, Estimate::Known, {false}},
      {"one exponent twice", set_of({{1.0, 1.5}, {0.5, 1.5}}), 2, Estimate::Singular, {true, true}},
      {"a term of b = 0", set_of({{1.0, 1.5}, {0.0, 4.0}}), 2, Estimate::Singular, {false, true}},
      {"too few points", set_of({{1.0, 1.5}}), 1, Estimate::TooFewPoints, {false}},
      {"not finite", set_of({{NAN, 1.5}}), 1, Estimate::NoTerms, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitProblem problem = noisy_data(set_of({{1.0, 1.5}, {-0.05, -2.0}}), c.n, 3.0);
    if (c.estimate == Estimate::TooFewPoints) problem = make_problem(1, 2, 0, 0, {1.5, 2.0}, {1, 2});
    const Uncertainty u = estimate_uncertainty(problem, c.p, c.n);
    EXPECT_EQ(u.estimate, c.estimate);
    for (int j = 0; j < c.n; ++j) EXPECT_EQ(u.poorly_determined[j], c.poorly_determined[j]) << j;
  }
}

// The sum is that of the constants given, whatever the estimate.
TEST(Uncertainty, SumIsThatOfTheConstantsThemselves) {
  const ParameterVector p = set_of({{1.0, 1.5}, {-0.05, -2.0}});
  const FitProblem problem = noisy_data(p, 2, 3.0);
  std::vector<double> residuals(problem.point_count);
  EXPECT_EQ(estimate_uncertainty(problem, p, 2).sum,
            evaluate_residuals(problem, p, residuals.data()));
}

// Whether two doubles have the same bits (a not-a-number included).
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The figures of the fit's own normal equations are those of summing them
// again, bit for bit: with and without point factors, for one term and six,
// on one thread and on a team that sums the points a block at a time.
TEST(Uncertainty, TheFitsOwnEquationsGiveTheSameBits) {
  struct Case {
    int n;
    std::int32_t per_mode;
    bool weighed;
    int threads;
  };
  const ParameterVector truth = set_of({{0.6, 1.3}, {0.0012, 5.0}, {-0.01, -2.0}});
  for (const Case c : {Case{1, 8, false, 1}, Case{3, 40, true, 1}, Case{6, 30, false, 1},
                       Case{3, 3000, false, 4}, Case{2, 3000, true, 3}}) {
    SCOPED_TRACE(testing::Message() << c.n << " terms, " << c.per_mode << " points a mode, "
                                    << c.threads << " threads");
    FitProblem problem = make_problem(c.n, c.per_mode, c.per_mode, c.per_mode);
    std::mt19937_64 random(11);
    std::normal_distribution<double> noise(0.0, 0.01);
    std::uniform_real_distribution<double> factor(0.5, 2.0);
    for (std::int32_t i = 0; i < problem.point_count; ++i) {
      const double strain = 2.0 * (i % c.per_mode + 1) / c.per_mode;
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(model_stress(truth, 3, mode_of(problem, i), strain) *
                               (1.0 + noise(random)));
      if (c.weighed) problem.weight.push_back(factor(random));
    }
    FitOptions options;
    options.threads = c.threads;
    options.min_points_per_thread = 1000;
    FitEquations equations;
    const FitResult fit = run_fit(problem, start_vector(c.n), options, &equations);
    const Uncertainty again = estimate_uncertainty(problem, fit.parameters, c.n);
    const Uncertainty taken = estimate_uncertainty(problem, fit.parameters, c.n, &equations);
    EXPECT_EQ(taken.estimate, again.estimate);
    EXPECT_TRUE(same_bits(taken.sum, again.sum));
    EXPECT_TRUE(same_bits(taken.variance, again.variance));
    EXPECT_TRUE(same_bits(taken.mu0, again.mu0));
    EXPECT_TRUE(same_bits(taken.correlation, again.correlation));
    for (int k = 0; k < 2 * c.n; ++k) {
      for (int l = 0; l < 2 * c.n; ++l) {
        EXPECT_TRUE(same_bits(taken.covariance[k][l], again.covariance[k][l])) << k << ", " << l;
      }
    }
    for (int j = 0; j < c.n; ++j) {
      EXPECT_TRUE(same_bits(taken.b[j], again.b[j]) && same_bits(taken.alpha[j], again.alpha[j]))
          << j;
    }
  }
}

}  // namespace
}  // namespace ogden

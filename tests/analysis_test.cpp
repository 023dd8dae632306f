#include "analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ogden {
namespace {

ParameterVector terms(std::vector<double> values) {
  ParameterVector p{};
  for (std::size_t k = 0; k < values.size(); ++k) p[k] = values[k];
  return p;
}

FitProblem planar_points(int n, std::vector<double> strains) {
  FitProblem problem = make_problem(n, 0, static_cast<std::int32_t>(strains.size()), 0);
  for (double s : strains) {
    problem.stretch.push_back(1.0 + s);
    problem.stress.push_back(s);
  }
  return problem;
}

// A converged fit of the set p with n terms.
FitResult fitted(const ParameterVector& p, int n) {
  FitResult result;
  result.term_count = n;
  result.parameters = p;
  result.converged = true;
  return result;
}

std::vector<std::string> warnings(const FitProblem& problem, const ParameterVector& p) {
  return analyse(problem, fitted(p, problem.term_count), false).stability_warnings;
}

TEST(Stability, OneTermFollowsTheSignOfMu) {
  FitProblem problem = planar_points(1, {0.5});
  // b·α > 0: every d_i > 0, stable everywhere; b·α < 0: unstable at once.
  for (const ModeStability& s : stability_limits(problem, terms({1.0, 2.0}))) {
    EXPECT_FALSE(s.tension.unstable) << mode_name(s.mode);
    EXPECT_FALSE(s.compression.unstable) << mode_name(s.mode);
  }
  for (const ModeStability& s : stability_limits(problem, terms({-1.0, 2.0}))) {
    EXPECT_TRUE(s.tension.unstable && s.tension.strain == 0.0) << mode_name(s.mode);
    EXPECT_TRUE(s.compression.unstable && s.compression.strain == 0.0) << mode_name(s.mode);
  }
}

// μ1 = 1, α1 = 2 and μ2 = −0.1, α2 = −2 (b = 2μ/α: 1 and 0.1). In planar
// tension d1 = 2λ² − 0.2λ⁻², d2 = 1.8, d3 = 2λ⁻² − 0.2λ², so d1 + d3 =
// 1.8(λ² + λ⁻²) > 0 always, and with t = λ² + λ⁻² the second condition is
// −0.1t² + 0.81t + 1.21 > 0, failing for t > (8.1 + √114.01)/2. The onset
// solves λ² + λ⁻² = t; compression mirrors it at 1/λ.
TEST(Stability, TwoTermPlanarOnsetMatchesTheHandDerivation) {
  const double t = (8.1 + std::sqrt(114.01)) / 2;
  const double lambda = std::sqrt((t + std::sqrt(t * t - 4)) / 2);
  FitProblem problem = planar_points(2, {0.5, 1.0});
  const ParameterVector p = terms({1.0, 2.0, 0.1, -2.0});
  const ModeStability planar = stability_limits(problem, p)[1];
  ASSERT_EQ(planar.mode, TestMode::Planar);
  ASSERT_TRUE(planar.tension.unstable);
  EXPECT_NEAR(planar.tension.strain, lambda - 1.0, 1e-9);
  ASSERT_TRUE(planar.compression.unstable);
  EXPECT_NEAR(planar.compression.strain, 1.0 / lambda - 1.0, 1e-9);
  EXPECT_TRUE(drucker_stable(p, 2, TestMode::Planar, lambda - 1.0 - 1e-6));
  EXPECT_FALSE(drucker_stable(p, 2, TestMode::Planar, lambda - 1.0 + 1e-6));
}

// The onset of one side as a check of every grid strain in turn finds it,
// with the same refinement by test points and bisection: the oracle of the
// check that proves whole cells stable at once.
Onset onset_of_every_grid_strain(const FitProblem& problem, const ParameterVector& p,
                                 TestMode mode, int direction, double extent) {
  const int n = problem.term_count;
  auto stable = [&](double strain) { return drucker_stable(p, n, mode, strain); };
  Onset onset;
  if (!stable(0.0)) return {true, 0.0};
  const auto steps = static_cast<std::int64_t>(std::ceil(extent / kStabilityGridStep));
  double lo = 0.0, hi = 0.0;
  for (std::int64_t k = 1; k <= steps; ++k) {
    const double at = std::min(extent, static_cast<double>(k) * kStabilityGridStep);
    if (!stable(direction * at)) {
      onset.unstable = true;
      hi = at;
      break;
    }
    lo = at;
  }
  const ModeRange range = mode_range(problem, mode);
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    const double strain = problem.stretch[i] - 1.0;
    const double at = direction * strain;
    if (!(at > 0.0) || (onset.unstable && !(at < hi)) || stable(strain)) continue;
    onset.unstable = true;
    hi = at;
    lo = std::min(lo, std::floor(at / kStabilityGridStep) * kStabilityGridStep);
    if (!(lo < hi)) lo = std::max(0.0, hi - kStabilityGridStep);
  }
  if (!onset.unstable) return onset;
  for (int step = 0; step < kBisectionSteps; ++step) {
    const double middle = lo + (hi - lo) / 2;
    if (!(middle > lo && middle < hi)) break;
    (stable(direction * middle) ? lo : hi) = middle;
  }
  onset.strain = direction * hi;
  return onset;
}

TEST(Stability, FindsTheOnsetsOfACheckOfEveryGridStrain) {
  std::mt19937_64 random(20261230);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
  };
  int inside = 0;  // sides whose onset lies inside the grid: the cases that test the cells
  for (int trial = 0; trial < 120; ++trial) {
    const int n = 1 + trial % 4;
    ParameterVector p{};
    for (int j = 0; j < n; ++j) {
      const double alpha = uniform(-12.0, 12.0);
      const double mu = (uniform(0.0, 1.0) < 0.75 ? 1.0 : -1.0) * std::exp(uniform(-4.0, 1.0));
      set_term(p, j, {2 * mu / alpha, alpha});
    }
    // Test points of every mode, some beyond the grid.
    FitProblem problem = make_problem(n, 4, 4, 4);
    for (int k = 0; k < 12; ++k) {
      const double strain = k % 4 == 3 ? uniform(9.0, 12.0) : uniform(-0.95, 9.0);
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(0.0);
    }
    const std::vector<ModeStability> limits = stability_limits(problem, p);
    for (const ModeStability& s : limits) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << mode_name(s.mode));
      const Onset tension =
          onset_of_every_grid_strain(problem, p, s.mode, +1, kStabilityMaxStrain);
      const Onset compression =
          onset_of_every_grid_strain(problem, p, s.mode, -1, -kStabilityMinStrain);
      EXPECT_EQ(s.tension.unstable, tension.unstable);
      EXPECT_EQ(s.tension.strain, tension.strain);
      EXPECT_EQ(s.compression.unstable, compression.unstable);
      EXPECT_EQ(s.compression.strain, compression.strain);
      inside += tension.strain > 0.0;
      inside += compression.strain < 0.0;
    }
  }
  EXPECT_GT(inside, 60);
}

TEST(Stability, WarnsOnlyInsideTheTestedRange) {
  const ParameterVector p = terms({1.0, 2.0, 0.1, -2.0});  // planar onset at strain 2.0465
  EXPECT_TRUE(warnings(planar_points(2, {0.5, 1.5}), p).empty());
  EXPECT_EQ(warnings(planar_points(2, {0.5, 2.5}), p),
            std::vector<std::string>{"unstable in planar tension above nominal strain 2.05"});
  EXPECT_EQ(warnings(planar_points(2, {-0.8, 0.5}), p),
            std::vector<std::string>{"unstable in planar compression below nominal strain -0.672"});
  // A test point past the grid's end is checked too.
  const ModeStability far = stability_limits(planar_points(1, {12.0}), terms({1.0, 2.0}))[1];
  EXPECT_FALSE(far.tension.unstable);
}

// Whether the constants can be used is decided by one rule: b, α and μ of
// every term finite. A set whose b and α are finite but whose μ overflows is
// not checked for stability.
TEST(Analyse, OneRuleForConstantsThatCannotBeUsed) {
  struct Case {
    const char* name;
    int n;
    ParameterVector p;
    StabilityCheck check;
  };
  const Case cases[] = {
      {"usable", 1, terms({1.0, 2.0}), StabilityCheck::Checked},
      {"no terms", 0, terms({}), StabilityCheck::NoTerms},
      {"coefficient not a number", 1, terms({NAN, 2.0}), StabilityCheck::NotFinite},
      {"mu overflows", 1, terms({1e300, 1e300}), StabilityCheck::NotFinite},
      {"slots beyond the terms are not looked at", 1, terms({1.0, 2.0, NAN, NAN}),
       StabilityCheck::Checked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitProblem problem = planar_points(c.n, {0.5, 12.0});
    const FitAnalysis analysis = analyse(problem, fitted(c.p, c.n), false);
    EXPECT_EQ(analysis.stability_check, c.check);
    EXPECT_EQ(analysis.stability.empty(), c.check != StabilityCheck::Checked);
    EXPECT_TRUE(analysis.stability_warnings.empty());
  }
}

TEST(Analyse, ComputesQualityOnlyWhenAsked) {
  const FitProblem problem = planar_points(1, {0.5, 1.0});
  const FitResult result = fitted(terms({1.0, 2.0}), 1);
  EXPECT_TRUE(analyse(problem, result, false).quality.empty());
  const FitAnalysis analysis = analyse(problem, result, true);
  ASSERT_EQ(analysis.quality.size(), 1u);
  EXPECT_EQ(analysis.quality[0].mode, TestMode::Planar);
  EXPECT_EQ(analysis.initial_shear_modulus, 1.0);  // μ = b·α/2
}

TEST(ModeQuality, FiguresPerModeWithPoints) {
  FitProblem problem = make_problem(1, 2, 0, 1, {1.5, 2.0, 1.2});
  const ParameterVector p = terms({1.0, 2.0});
  // Uniaxial stresses off the model by +0.1 and −0.3; the equibiaxial one exact.
  problem.stress = {1.5 - std::pow(1.5, -2.0) + 0.1, 2.0 - std::pow(2.0, -2.0) - 0.3,
                    1.2 - std::pow(1.2, -5.0)};
  const std::vector<ModeQuality> modes = mode_quality(problem, p);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].mode, TestMode::Uniaxial);
  EXPECT_EQ(modes[0].points, 2);
  EXPECT_DOUBLE_EQ(modes[0].min_strain, 0.5);
  EXPECT_DOUBLE_EQ(modes[0].max_strain, 1.0);
  EXPECT_NEAR(modes[0].rms, std::sqrt((0.01 + 0.09) / 2), 1e-12);
  EXPECT_NEAR(modes[0].max_residual, 0.3, 1e-12);
  const double spread = std::pow(problem.stress[0] - problem.stress[1], 2) / 2;
  EXPECT_NEAR(modes[0].r_squared, 1.0 - 0.1 / spread, 1e-12);
  EXPECT_EQ(modes[1].mode, TestMode::Equibiaxial);
  EXPECT_NEAR(modes[1].rms, 0.0, 1e-15);
  EXPECT_FALSE(modes[1].has_r_squared);  // one point: no spread
}

TEST(Judge, UsableOnlyWhenConvergedAndFinite) {
  FitResult good;
  good.term_count = 1;
  good.converged = true;
  good.parameters = start_vector(1);
  EXPECT_TRUE(judge(good).usable);

  FitResult capped = good;
  capped.converged = false;
  capped.count = kMaxIterations;
  EXPECT_FALSE(judge(capped).usable);
  EXPECT_NE(judge(capped).reason.find("cap of 1000 iterations"), std::string::npos);

  FitResult overflowing = good;  // b and α finite, μ = b·α·0.5 overflows
  overflowing.parameters[0] = 1e300;
  overflowing.parameters[1] = 1e300;
  EXPECT_EQ(judge(overflowing).reason, "the report holds values that are not finite");
  // Slots beyond the terms are not printed and not judged.
  FitResult unused = good;
  unused.parameters[2] = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(judge(unused).usable);
}

}  // namespace
}  // namespace ogden

#include "stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "small_sets.h"

namespace ogden {
namespace {

using testing_sets::planar_points;
using testing_sets::terms;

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
      const StrainSpan grid = grid_span(s.tested);
      const Onset tension = onset_of_every_grid_strain(problem, p, s.mode, +1, grid.highest);
      const Onset compression = onset_of_every_grid_strain(problem, p, s.mode, -1, -grid.lowest);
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

// The tested strains of every mode follow from the extreme principal
// stretches of all test points: λ and λ^a of a mode both within them.
TEST(TestedRange, EveryModeWithinThePrincipalStretchesOfTheTestPoints) {
  struct Case {
    const char* name;
    FitProblem problem;
    StrainSpan uniaxial, planar, equibiaxial;
  };
  // Uniaxial to λ = 4: stretches 0.5 to 4. Equibiaxial to λ = 2: 0.25 to 2.
  // Uniaxial compression to λ = 0.25: 0.25 to 2.
  const Case cases[] = {
      {"uniaxial tension", make_problem(1, 2, 0, 0, {2.0, 4.0}, {1, 2}),
       {-0.5, 3.0}, {-0.5, 1.0}, {-0.5, std::sqrt(2.0) - 1.0}},
      {"equibiaxial tension", make_problem(1, 0, 0, 1, {2.0}, {1}),
       {-0.75, 1.0}, {-0.5, 1.0}, {-1.0 + std::sqrt(0.5), 1.0}},
      {"uniaxial compression", make_problem(1, 1, 0, 0, {0.25}, {-1}),
       {-0.75, 1.0}, {-0.5, 1.0}, {-1.0 + std::sqrt(0.5), 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TestedStrains spans = tested_strains(c.problem);
    const StrainSpan expected[] = {c.uniaxial, c.planar, c.equibiaxial};
    for (int m = 0; m < 3; ++m) {
      EXPECT_FALSE(spans[m].empty);
      EXPECT_NEAR(spans[m].lowest, expected[m].lowest, 1e-12) << mode_name(kModes[m]);
      EXPECT_NEAR(spans[m].highest, expected[m].highest, 1e-12) << mode_name(kModes[m]);
    }
  }
  EXPECT_TRUE(tested_strains(make_problem(1, 0, 0, 0))[0].empty);
}

// A mode's own points always lie within its tested strains, and the grid
// widens to the tested strains, never to stretch 0.
TEST(TestedRange, TakesInTheModesOwnPointsAndWidensTheGrid) {
  const FitProblem problem = make_problem(1, 0, 1, 0, {20.0}, {1});  // planar λ 20: 0.05 to 20
  const TestedStrains spans = tested_strains(problem);
  EXPECT_GE(spans[1].highest, 19.0);
  EXPECT_NEAR(spans[1].lowest, -0.95, 1e-12);
  const StrainSpan grid = grid_span(spans[1]);
  EXPECT_EQ(grid.highest, spans[1].highest);
  EXPECT_EQ(grid.lowest, spans[1].lowest);
  EXPECT_EQ(grid_span({-1.0, 1e9}).lowest, -1.0 + kStabilityGridStep);
  EXPECT_EQ(grid_span({-1.0, 1e9}).highest, kStabilityGridLimit);
  EXPECT_EQ(grid_span({-0.5, 2.0}).lowest, kStabilityMinStrain);
}

TEST(Stability, StableWhenTestedLooksAtEveryModeOverTheTestedRange) {
  const ParameterVector p = terms({1.0, 2.0, 0.1, -2.0});  // planar onset at strain 2.0465
  const FitProblem short_planar = planar_points(2, {0.5, 1.5});
  const FitProblem long_planar = planar_points(2, {0.5, 2.5});
  EXPECT_TRUE(stable_when_tested(short_planar, p, tested_strains(short_planar)));
  EXPECT_FALSE(stable_when_tested(long_planar, p, tested_strains(long_planar)));
  // Judged over the short data's range, the long data's onset lies beyond it.
  EXPECT_TRUE(stable_when_tested(long_planar, p, tested_strains(short_planar)));
  EXPECT_FALSE(stable_when_tested(short_planar, terms({NAN, 2.0, 0.1, -2.0}),
                                  tested_strains(short_planar)));
}

}  // namespace
}  // namespace ogden

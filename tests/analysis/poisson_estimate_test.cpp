#include "poisson_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "card_plan.h"
#include "number_format.h"

namespace ogden {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStrainResolution = 1e-4;  // a lab extensometer's lateral-strain noise (sd)

// A uniaxial test of a solid whose lateral stretch is λ^(−ν): ten points
// from 0.01 to 0.1 and a few large strains, the lateral strain with
// Gaussian noise of sd `noise` (seeded, so that a test sees the same draw).
struct Lateral {
  std::vector<double> stretch, lateral;
};
Lateral uniaxial_test(double nu, double noise, unsigned seed) {
  std::mt19937 draw(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto gauss = [&] {  // Box–Muller: the same draw with every standard library
    const double u = 1.0 - uniform(draw), v = uniform(draw);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
  };
  Lateral test;
  std::vector<double> strains;
  for (int k = 1; k <= 10; ++k) strains.push_back(0.01 * k);
  for (double e : {0.2, 0.5, 1.0, 2.0}) strains.push_back(e);
  for (double e : strains) {
    const double lambda = 1.0 + e;
    test.stretch.push_back(lambda);
    test.lateral.push_back(std::pow(lambda, -nu) - 1.0 + noise * gauss());
  }
  return test;
}

// A known ν with a lateral strain of realistic noise lies within its
// interval, about 1e-3 wide on either side: a compressible solid's gives a
// card, an incompressible one's reaches 0.5 and gives none, and a rubber's
// of 0.499 cannot be told from it (most draws reach 0.5, some do not).
TEST(PoissonEstimate, RecoversAKnownRatioWithinItsInterval) {
  struct Case {
    double nu;
    std::optional<bool> gives_card;  // none: as the draw falls
  };
  for (const Case c : {Case{0.45, true}, Case{0.47, true}, Case{0.499, {}}, Case{0.5, false}}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("nu " + std::to_string(c.nu) + ", seed " + std::to_string(seed));
      const Lateral test = uniaxial_test(c.nu, kStrainResolution, seed);
      const PoissonEstimate e = estimate_poisson("u.csv", test.stretch, test.lateral);
      ASSERT_TRUE(e.estimated);
      EXPECT_EQ(e.points, 10);
      EXPECT_LE(e.low, c.nu);
      EXPECT_GE(e.high, c.nu);
      // About the noise over √Σ(ln λ)² ≈ 0.19 of the ten points.
      EXPECT_GT(e.standard_error, 0.2e-3);
      EXPECT_LT(e.standard_error, 1.2e-3);
      EXPECT_DOUBLE_EQ(e.t_factor, t_quantile_95(9));
      EXPECT_EQ(e.gives_card(), e.high < kPoissonLimit);
      if (c.gives_card) {
        EXPECT_EQ(e.gives_card(), *c.gives_card);
      }
    }
  }
}

// An incompressible solid reads as 0.5 at any strain: a slope of nominal
// strains would give 0.472 over these points, and a card.
TEST(PoissonEstimate, AnIncompressibleSolidReadsAsOneHalf) {
  const Lateral test = uniaxial_test(0.5, 0.0, 1);
  const PoissonEstimate e = estimate_poisson("u.csv", test.stretch, test.lateral);
  ASSERT_TRUE(e.estimated);
  EXPECT_NEAR(e.nu, 0.5, 1e-12);
  EXPECT_FALSE(e.gives_card());
  ASSERT_TRUE(e.has_largest);
  EXPECT_DOUBLE_EQ(e.largest_strain, 2.0);
  EXPECT_NEAR(e.volume_ratio, 1.0, 1e-12);
}

// Only the points of 0 < |ε| ≤ kSmallStrain count, compression among them;
// fewer than kLateralPoints give no estimate, and the card's refusal says
// how many are needed.
TEST(PoissonEstimate, TakesTheSmallStrainPointsAndNeedsThree) {
  const std::vector<double> stretch = {1.0, 0.95, 1.05, 1.2, 0.5};
  const std::vector<double> lateral = {0.0, 0.02, -0.02, -0.09, 0.4};
  const PoissonEstimate two = estimate_poisson("u.csv", stretch, lateral);
  EXPECT_EQ(two.points, 2);
  EXPECT_FALSE(two.estimated);
  EXPECT_FALSE(two.gives_card());
  EXPECT_EQ(lateral_card_refusal(two),
            "u.csv: the lateral strains give no Poisson's ratio for the card: 2 uniaxial points "
            "between nominal strains -0.1 and 0.1 (0 left out), 3 needed; add small-strain "
            "points, or measure K in a volumetric test and give it as --volumetric F in place of "
      "--lateral-column, or give --bulk K");
  std::vector<double> more = stretch, more_lateral = lateral;
  more.push_back(1.1);
  more_lateral.push_back(-0.04);
  const PoissonEstimate three = estimate_poisson("u.csv", more, more_lateral);
  EXPECT_EQ(three.points, 3);
  EXPECT_TRUE(three.estimated);
  EXPECT_GT(three.standard_error, 0.0);
  EXPECT_DOUBLE_EQ(three.t_factor, t_quantile_95(2));
}

TEST(PoissonEstimate, TQuantileFollowsTheTableAndItsExpansion) {
  struct Case {
    std::int64_t freedom;
    double t;  // t_0.975
  };
  for (const Case c : {Case{1, 12.706205}, Case{9, 2.262157}, Case{30, 2.042272},
                       Case{31, 2.039513}, Case{40, 2.021075}, Case{60, 2.000298},
                       Case{120, 1.979930}, Case{1000000, 1.959966}}) {
    SCOPED_TRACE(c.freedom);
    EXPECT_NEAR(t_quantile_95(c.freedom), c.t, 2e-4);
  }
}

// K through μ0 is bulk_from_poisson of ν and of the interval's ends; an
// interval that reaches 0.5 leaves K unbounded above, and the card's
// refusal names ν, its interval and what to do.
TEST(PoissonEstimate, BulkModulusIntervalIsUnboundedPastOneHalf) {
  PoissonEstimate e;
  e.source = "u.csv";
  e.estimated = true;
  e.nu = 0.49;
  e.low = 0.485;
  e.high = 0.495;
  const BulkInterval bounded = bulk_interval(e, 0.5);
  ASSERT_TRUE(bounded.known);
  EXPECT_EQ(bounded.k, bulk_from_poisson(0.5, 0.49));
  EXPECT_EQ(bounded.low, bulk_from_poisson(0.5, 0.485));
  EXPECT_EQ(bounded.high, bulk_from_poisson(0.5, 0.495));
  EXPECT_FALSE(bounded.unbounded);
  e.high = 0.5;
  EXPECT_TRUE(bulk_interval(e, 0.5).unbounded);
  EXPECT_FALSE(e.gives_card());
  EXPECT_EQ(lateral_card_refusal(e),
            "u.csv: the lateral strains give Poisson's ratio 0.49 with the 95 % interval 0.485 "
            "to 0.5, which reaches 0.5: the bulk modulus they give is unbounded; measure K in a "
            "volumetric test and give it as --volumetric F in place of --lateral-column, or give "
      "--bulk K");
  EXPECT_FALSE(bulk_interval(e, 0.0).known);
  // An interval wholly at or above 0.5 is no solid's: the refusal points to the column.
  for (const double low : {0.5, 0.69}) {
    PoissonEstimate above = e;
    above.nu = 0.7;
    above.low = low;
    above.high = 0.71;
    EXPECT_EQ(lateral_card_refusal(above),
              "u.csv: the lateral strains give Poisson's ratio 0.7 with the 95 % interval " +
                  format_g(low) +
                  " to 0.71, above 0.5: no solid's volume shrinks under tension; check that "
                  "the column holds each point's lateral strain in the strain column's form, or "
                  "measure K in a volumetric test and give it as --volumetric F in place of "
                  "--lateral-column, or give --bulk K");
  }
  e.low = -1.5;
  EXPECT_EQ(bulk_interval(e, 0.5).low, 0.0);
}

}  // namespace
}  // namespace ogden

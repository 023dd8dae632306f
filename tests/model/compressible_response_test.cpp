#include "compressible_response.h"

#include <cmath>

#include <gtest/gtest.h>

namespace ogden {
namespace {

// A two-term rubber: μ = 0.6 (α = 1.3) and μ = 0.01 (α = 5), μ0 = 0.61.
ParameterVector rubber() {
  ParameterVector p{};
  set_term(p, 0, {2.0 * 0.6 / 1.3, 1.3});
  set_term(p, 1, {2.0 * 0.01 / 5.0, 5.0});
  return p;
}
constexpr int kTerms = 2;
constexpr double kMu0 = 0.61;

VolumetricLaw polynomial(double bulk) { return {VolumetricForm::Polynomial, {bulk / 2.0}}; }
VolumetricLaw logarithmic(double bulk) { return {VolumetricForm::Logarithmic, {bulk}}; }

// (P_card − P_model)/P_model at `strain` in `mode`.
double departure(const VolumetricLaw& law, TestMode mode, double strain) {
  const CompressibleResponse r = compressible_response(rubber(), kTerms, law, mode, 1.0 + strain);
  EXPECT_TRUE(r.solved) << mode_name(mode) << " " << strain;
  const double model = model_stress(rubber(), kTerms, mode, strain);
  return (r.stress - model) / model;
}

const double kStrains[] = {-0.5, -0.1, 0.2, 1.0, 2.5};

// As K grows, the card's stress tends to the incompressible model's, its
// departure falling as μ0/K, and the card's stress lies below the model's
// in tension and in compression.
TEST(CompressibleResponse, TendsToTheIncompressibleModel) {
  for (TestMode mode : kModes) {
    for (double strain : kStrains) {
      SCOPED_TRACE(std::string(mode_name(mode)) + " " + std::to_string(strain));
      double previous = INFINITY;
      for (double ratio : {1e2, 1e4, 1e6, 1e8, 1e10}) {
        const double d = departure(polynomial(ratio * kMu0), mode, strain);
        EXPECT_LT(d, 0.0) << ratio;
        EXPECT_LT(std::fabs(d), 0.02 * previous) << ratio;
        EXPECT_LT(std::fabs(d), 50.0 / ratio) << ratio;  // 20.4/ratio at most here
        previous = std::fabs(d);
      }
    }
  }
}

// At the solution the free direction carries no stress, the other lateral
// direction of uniaxial tension carries the same as it, and J is the
// product of the stretches.
TEST(CompressibleResponse, FreeDirectionCarriesNoStress) {
  for (const VolumetricLaw& law : {polynomial(5.0 * kMu0), logarithmic(50.0 * kMu0)}) {
    for (TestMode mode : kModes) {
      for (double strain : kStrains) {
        const CompressibleResponse r =
            compressible_response(rubber(), kTerms, law, mode, 1.0 + strain);
        ASSERT_TRUE(r.solved);
        const std::array<double, 3> s = compressible_stretches(mode, 1.0 + strain, r.lateral);
        const std::array<double, 3> sigma = cauchy_stresses(rubber(), kTerms, law, s);
        EXPECT_LT(std::fabs(sigma[2]), 1e-13 * std::fabs(sigma[0])) << mode_name(mode) << strain;
        if (mode == TestMode::Uniaxial) {
          EXPECT_EQ(sigma[1], sigma[2]);
        }
        EXPECT_EQ(r.volume_ratio, s[0] * s[1] * s[2]);
        EXPECT_NEAR(r.stress, sigma[0] * r.volume_ratio / (1.0 + strain),
                    1e-13 * std::fabs(r.stress));
        EXPECT_EQ(r.volume_ratio > 1.0, strain > 0.0) << mode_name(mode) << strain;
      }
    }
  }
}

// The small-strain uniaxial slope is Young's modulus E = 9Kμ0/(3K + μ0), in
// both forms, however compressible.
TEST(CompressibleResponse, SmallStrainSlopeIsYoungsModulus) {
  constexpr double kStep = 1e-6;
  for (double ratio : {1.0, 10.0, 1000.0}) {
    const double bulk = ratio * kMu0;
    const double young = 9.0 * bulk * kMu0 / (3.0 * bulk + kMu0);
    for (const VolumetricLaw& law : {polynomial(bulk), logarithmic(bulk)}) {
      const double up =
          compressible_response(rubber(), kTerms, law, TestMode::Uniaxial, 1.0 + kStep).stress;
      const double down =
          compressible_response(rubber(), kTerms, law, TestMode::Uniaxial, 1.0 - kStep).stress;
      EXPECT_NEAR((up - down) / (2.0 * kStep), young, 1e-6 * young) << ratio;
    }
  }
}

// The logarithmic and polynomial laws of the same K agree at small strain
// (their U agree to second order in J − 1) and part at large strain.
TEST(CompressibleResponse, LogarithmicAndPolynomialAgreeAtSmallStrain) {
  const double bulk = 20.0 * kMu0;
  for (TestMode mode : kModes) {
    const double small = departure(polynomial(bulk), mode, 1e-3) -
                         departure(logarithmic(bulk), mode, 1e-3);
    const double large = departure(polynomial(bulk), mode, 2.5) -
                         departure(logarithmic(bulk), mode, 2.5);
    EXPECT_LT(std::fabs(small), 1e-4) << mode_name(mode);
    EXPECT_GT(std::fabs(large), 100.0 * std::fabs(small)) << mode_name(mode);
  }
}

// A law with a D2 below 0 (K = 1000 μ0, D2 = -1e-4: its pressure falls as
// J rises only within |J − 1| < 0.071) turns back far from J = 1: the root
// taken is the one near J = 1, where the card's stress is that of D1 alone
// to a share of 1e-3 (1.3e-4 at most here), and not none.
TEST(CompressibleResponse, TakesTheRootNearJOneOfASofteningLaw) {
  const double bulk = 1000.0 * kMu0;
  const VolumetricLaw softening{VolumetricForm::Polynomial, {bulk / 2.0, -1e4}};
  for (TestMode mode : kModes) {
    for (double strain : kStrains) {
      SCOPED_TRACE(std::string(mode_name(mode)) + " " + std::to_string(strain));
      const CompressibleResponse r =
          compressible_response(rubber(), kTerms, softening, mode, 1.0 + strain);
      ASSERT_TRUE(r.solved);
      EXPECT_LT(std::fabs(r.volume_ratio - 1.0), 0.05);
      const double d1 = departure(polynomial(bulk), mode, strain);
      const double model = model_stress(rubber(), kTerms, mode, strain);
      EXPECT_NEAR((r.stress - model) / model, d1, 1e-3);
    }
  }
}

// A stretch that is not finite and positive, or a law that is not a number,
// leaves the response unsolved and not-a-number; the unstrained state is
// exactly J = 1 without stress.
TEST(CompressibleResponse, UnsolvedIsNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lambda;
    VolumetricLaw law;
  };
  const Case cases[] = {{0.0, polynomial(1.0)},  {-1.0, polynomial(1.0)},
                        {nan, polynomial(1.0)},  {INFINITY, polynomial(1.0)},
                        {1.5, polynomial(nan)},  {1.5, logarithmic(nan)}};
  for (const Case& c : cases) {
    const CompressibleResponse r =
        compressible_response(rubber(), kTerms, c.law, TestMode::Planar, c.lambda);
    EXPECT_FALSE(r.solved) << c.lambda;
    EXPECT_TRUE(std::isnan(r.stress) && std::isnan(r.lateral) && std::isnan(r.volume_ratio));
  }
  const CompressibleResponse rest =
      compressible_response(rubber(), kTerms, polynomial(1.0), TestMode::Uniaxial, 1.0);
  EXPECT_TRUE(rest.solved);
  EXPECT_EQ(rest.stress, 0.0);
  EXPECT_EQ(rest.volume_ratio, 1.0);
}

}  // namespace
}  // namespace ogden

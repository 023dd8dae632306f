#include "volumetric_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ogden {
namespace {

// Points of a volumetric test of `law` at `count` volume ratios evenly from
// `low` to `high`, each pressure with Gaussian noise of deviation `noise`
// (Box–Muller on a fixed engine, the same on every platform).
struct Points {
  std::vector<double> j, p;
};
Points test_points(const VolumetricLaw& law, int count, double low, double high, double noise,
                   std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  const double two_pi = 6.283185307179586;
  Points out;
  for (int k = 0; k < count; ++k) {
    const double j = low + (high - low) * k / (count - 1);
    const double u1 = (static_cast<double>(engine() >> 11) + 1.0) / 9007199254740993.0;
    const double u2 = static_cast<double>(engine() >> 11) / 9007199254740992.0;
    const double gauss = std::sqrt(-2.0 * std::log(u1)) * std::cos(two_pi * u2);
    out.j.push_back(j);
    out.p.push_back(volumetric_pressure(law, j) + noise * gauss);
  }
  return out;
}

constexpr double kD1 = 0.002;  // MPa⁻¹: K = 1000 MPa
constexpr double kD2 = 1e-5;   // the cubic term as large as the linear one at J = 0.95
const VolumetricLaw kTwoTerms{VolumetricForm::Polynomial, {1.0 / kD1, 1.0 / kD2}};

TEST(VolumetricFit, ExactDataGiveTheLawToRounding) {
  const struct {
    VolumetricLaw law;
    double low;
  } cases[] = {
      {kTwoTerms, 0.95},
      {{VolumetricForm::Polynomial, {400.0, 2e4, 3e6}}, 0.9},  // columns of scales 0.1 to 1e-5
      {{VolumetricForm::Logarithmic, {2500.0}}, 0.8},
  };
  for (const auto& c : cases) {
    const Points data = test_points(c.law, 12, c.low, 1.0, 0.0, 1);
    const int terms = static_cast<int>(c.law.coefficients.size());
    const VolumetricFit fit = fit_volumetric(c.law.form, terms, data.j, data.p);
    ASSERT_TRUE(fit.independent);
    for (std::size_t i = 0; i < c.law.coefficients.size(); ++i) {
      EXPECT_NEAR(fit.law.coefficients[i], c.law.coefficients[i],
                  1e-9 * std::fabs(c.law.coefficients[i]));
    }
    EXPECT_NEAR(fit.r_squared, 1.0, 1e-12);
    EXPECT_NEAR(fit.bulk_modulus, initial_bulk_modulus(c.law), 1e-9 * fit.bulk_modulus);
  }
}

TEST(VolumetricFit, NoisyDataRecoverTheConstantsWithinTheirErrors) {
  const Points data = test_points(kTwoTerms, 25, 0.95, 1.0, 0.1, 7);
  const VolumetricFit fit = fit_volumetric(VolumetricForm::Polynomial, 2, data.j, data.p);
  ASSERT_TRUE(fit.independent && fit.has_errors);
  const double d[] = {kD1, kD2};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_GT(volumetric_d_error(fit, i), 0.0);
    EXPECT_LT(std::fabs(volumetric_d(fit, i) - d[i]), 3.0 * volumetric_d_error(fit, i)) << i;
  }
  EXPECT_LT(std::fabs(fit.bulk_modulus - 2.0 / kD1), 3.0 * fit.bulk_error);
  EXPECT_NEAR(fit.residual_rms, 0.1, 0.05);
}

// The standard error must be the spread of the estimates over repeated
// tests, not a figure of the right order only.
TEST(VolumetricFit, StandardErrorsMatchTheSpreadOfRepeatedFits) {
  constexpr int kRuns = 400;
  double sum = 0.0, sum_sq = 0.0, errors = 0.0;
  for (int run = 0; run < kRuns; ++run) {
    const Points data = test_points(kTwoTerms, 20, 0.95, 1.0, 0.2, 100 + run);
    const VolumetricFit fit = fit_volumetric(VolumetricForm::Polynomial, 2, data.j, data.p);
    sum += fit.law.coefficients[1];
    sum_sq += fit.law.coefficients[1] * fit.law.coefficients[1];
    errors += fit.coefficient_errors[1];
  }
  const double mean = sum / kRuns;
  const double spread = std::sqrt(sum_sq / kRuns - mean * mean);
  EXPECT_NEAR(errors / kRuns, spread, 0.1 * spread);
  EXPECT_NEAR(mean, 1.0 / kD2, 3.0 * spread / std::sqrt(kRuns));
}

TEST(VolumetricFit, AsManyPointsAsConstantsFitWithoutErrors) {
  const std::vector<double> j = {0.98, 0.95}, p = {volumetric_pressure(kTwoTerms, 0.98),
                                                   volumetric_pressure(kTwoTerms, 0.95)};
  const VolumetricFit fit = fit_volumetric(VolumetricForm::Polynomial, 2, j, p);
  ASSERT_TRUE(fit.independent);
  EXPECT_FALSE(fit.has_errors);
  EXPECT_NEAR(fit.law.coefficients[0], 1.0 / kD1, 1e-8 / kD1);
  EXPECT_EQ(fit.bulk_error, 0.0);
}

TEST(VolumetricFit, MirroredVolumeRatiosAreDependentColumns) {
  // The basis is odd in J − 1: J = 0.9 and 1.1 give one equation twice.
  const std::vector<double> j = {0.9, 1.1, 0.9}, p = {10.0, -10.0, 10.0};
  const VolumetricFit fit = fit_volumetric(VolumetricForm::Polynomial, 2, j, p);
  EXPECT_FALSE(fit.independent);
  EXPECT_EQ(fit.terms, 2);
  EXPECT_EQ(fit.dependent, 2);  // D2's column, in the span of D1's
}

}  // namespace
}  // namespace ogden

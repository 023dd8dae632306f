#include "volumetric_law.h"

#include <cmath>

#include <gtest/gtest.h>

namespace ogden {
namespace {

// The energy U(J) that the law's stress is the derivative of, written
// independently of the module.
double energy(const VolumetricLaw& law, double j) {
  if (law.form == VolumetricForm::Logarithmic) {
    return law.coefficients[0] * (j - 1.0 - std::log(j));
  }
  double u = 0.0;
  for (std::size_t k = 0; k < law.coefficients.size(); ++k) {
    u += law.coefficients[k] * std::pow(j - 1.0, 2.0 * static_cast<double>(k + 1));
  }
  return u;
}

struct LawCase {
  const char* name;
  VolumetricLaw law;
  double initial_bulk;  // U''(1)
};

// The stress is dU/dJ (central differences), the pressure its negative, and
// the initial bulk modulus U''(1), for each form, in compression and tension.
TEST(VolumetricLaw, StressIsTheEnergysDerivative) {
  const LawCase cases[] = {
      {"one D", {VolumetricForm::Polynomial, {1.0 / 0.002}}, 1000.0},
      {"three D, one left out", {VolumetricForm::Polynomial, {400.0, 0.0, 3.0e4}}, 800.0},
      {"logarithmic K", {VolumetricForm::Logarithmic, {1500.0}}, 1500.0},
  };
  constexpr double kStep = 1e-6;
  for (const LawCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (double j : {0.9, 0.99, 1.0, 1.05}) {
      const double numeric = (energy(c.law, j + kStep) - energy(c.law, j - kStep)) / (2 * kStep);
      EXPECT_NEAR(volumetric_stress(c.law, j), numeric, 1e-6 * (1.0 + std::fabs(numeric))) << j;
      EXPECT_EQ(volumetric_pressure(c.law, j), -volumetric_stress(c.law, j));
    }
    EXPECT_EQ(volumetric_stress(c.law, 1.0), 0.0);
    const double slope = (volumetric_stress(c.law, 1.0 + kStep) -
                          volumetric_stress(c.law, 1.0 - kStep)) / (2 * kStep);
    EXPECT_NEAR(initial_bulk_modulus(c.law), slope, 1e-6 * slope);
    EXPECT_EQ(initial_bulk_modulus(c.law), c.initial_bulk);
  }
  EXPECT_EQ(initial_bulk_modulus(VolumetricLaw{}), 0.0);
}

// Compression (J < 1) gives a positive pressure in both forms.
TEST(VolumetricLaw, CompressionIsPositivePressure) {
  EXPECT_GT(volumetric_pressure({VolumetricForm::Polynomial, {500.0}}, 0.97), 0.0);
  EXPECT_GT(volumetric_pressure({VolumetricForm::Logarithmic, {1000.0}}, 0.97), 0.0);
}

}  // namespace
}  // namespace ogden

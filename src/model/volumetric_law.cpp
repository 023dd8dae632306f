/*
 * Sums each coefficient times its basis function into dU/dJ, which the pressure then negates.
 */
#include "volumetric_law.h"

#include <cmath>

namespace ogden {

double volumetric_basis(VolumetricForm form, int i, double volume_ratio) {
  if (form == VolumetricForm::Logarithmic) return 1.0 - 1.0 / volume_ratio;
  // The exponent is an odd whole number, so pow accepts compression's negative base and keeps its
  // sign: i = 2, J = 0.9 gives 4·(−0.1)³ = −0.004.
  return (2.0 * i) * std::pow(volume_ratio - 1.0, 2.0 * i - 1.0);
}

double volumetric_stress(const VolumetricLaw& law, double volume_ratio) {
  double sum = 0.0;
  for (std::size_t k = 0; k < law.coefficients.size(); ++k) {
    sum += law.coefficients[k] * volumetric_basis(law.form, static_cast<int>(k) + 1, volume_ratio);
  }
  return sum;
}

double volumetric_pressure(const VolumetricLaw& law, double volume_ratio) {
  return -volumetric_stress(law, volume_ratio);
}

double initial_bulk_modulus(const VolumetricLaw& law) {
  if (law.coefficients.empty()) return 0.0;
  // Higher polynomial terms have zero slope at J = 1, so only the first counts.
  return law.form == VolumetricForm::Logarithmic ? law.coefficients[0]
                                                 : 2.0 * law.coefficients[0];
}

}  // namespace ogden

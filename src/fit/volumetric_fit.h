// The linear least-squares fit of a volumetric law's constants c_i
// (volumetric_law.h) to the points (J, p) of a volumetric test:
// p = −Σ c_i·g_i(J) is linear in the c_i.
//
// Method: the design columns −g_i(J) differ in scale by orders of magnitude
// ((J − 1), (J − 1)^3, (J − 1)^5 near J = 1), so each is scaled to unit
// Euclidean norm and the scaled matrix is factored by Householder QR; the
// normal equations would square its condition number. The standard errors
// come from s²·(RᵀR)⁻¹ in the scaled constants, s² = SSR/(n − K), mapped
// back through the scales.
//
// Promises: a fixed sequence of IEEE double operations; no reordering of
// sums. Columns that are dependent within kDependentColumn give no fit
// (independent false) rather than constants of no meaning.
#ifndef OGDEN_FIT_VOLUMETRIC_FIT_H
#define OGDEN_FIT_VOLUMETRIC_FIT_H

#include <cstddef>
#include <vector>

#include "volumetric_law.h"

namespace ogden {

// A scaled column whose distance from the span of the columns before it
// (|R_ii| of the unit-norm columns) is below this is taken as dependent on
// them: its constant would hold fewer than half a double's digits.
inline constexpr double kDependentColumn = 1e-8;

struct VolumetricFit {
  VolumetricLaw law;                 // the fitted constants c_i
  bool independent = true;           // false: the columns are dependent, no constants
  int terms = 0;                     // the constants asked for
  int dependent = 0;                 // without independence, the 1-based constant whose column
                                     // lies within kDependentColumn of those before it
  bool has_errors = false;           // more points than constants: standard errors exist
  std::vector<double> coefficient_errors;  // the standard error of each c_i
  double bulk_modulus = 0.0;         // the initial bulk modulus K = U''(1)
  double bulk_error = 0.0;           // its standard error
  std::size_t points = 0;
  double residual_rms = 0.0;         // √(SSR/n) of p − p_law
  double largest_residual = 0.0;     // the residual of largest magnitude, with its sign
  std::size_t largest_at = 0;        // its point's index
  double r_squared = 0.0;            // 1 − SSR/Σp², about p = 0, the law's value at J = 1
};

// The fit of `terms` constants of `form` (1 for the logarithmic form) to
// the points `volume_ratio`, `pressure` (compression positive), at least as
// many points off J = 1 as constants.
[[nodiscard]] VolumetricFit fit_volumetric(VolumetricForm form, int terms,
                                           const std::vector<double>& volume_ratio,
                                           const std::vector<double>& pressure);

// D_i = 1/c_i and its standard error by the delta method, se(c_i)/c_i².
double volumetric_d(const VolumetricFit& fit, std::size_t i);
double volumetric_d_error(const VolumetricFit& fit, std::size_t i);

}  // namespace ogden

#endif  // OGDEN_FIT_VOLUMETRIC_FIT_H

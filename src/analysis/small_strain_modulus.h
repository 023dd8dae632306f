// The small-strain shear modulus the test data show, mode by mode, beside
// the fit's initial shear modulus μ0 = Σ μ_j: a fit that matches the large
// strains can miss the small ones by a factor, and a simulation near the
// undeformed state then takes a wrong stiffness.
//
// In the incompressible modes the slope of nominal stress over nominal
// strain at strain 0 is a fixed multiple of μ0 (kUniaxialSlope and the
// others below: f = Σ b_j·(λ^(α_j − 1) − λ^(a·α_j − 1)) has the derivative
// Σ b_j·α_j·(1 − a) = 2·(1 − a)·μ0 at λ = 1). Each mode's estimate is the
// least-squares slope through the origin, Σ ε·σ / Σ ε², of its points with
// a nominal strain ε of magnitude at most kSmallStrain (stretch within
// 1 ± kSmallStrain, 1 itself left out: it adds nothing to the slope), over
// that multiple. Through the origin, because every mode's stress is 0 at
// strain 0, so that two points fix a slope and a free intercept cannot
// take up the error. The secant of a curve that softens or stiffens
// within kSmallStrain departs from the slope at 0 (a one-term set of α = 2
// in equibiaxial tension, points to 0.1: about 20 % low), which
// kModulusAgreement allows for.
//
// The check is made on the test data as read, whatever the error measure
// weighs, and only for a set with terms and a finite μ0.
#ifndef OGDEN_FIT_SMALL_STRAIN_MODULUS_H
#define OGDEN_FIT_SMALL_STRAIN_MODULUS_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "warning.h"
#include "data_set.h"
#include "error_measure.h"

namespace ogden {

// The small-strain slope of nominal stress over nominal strain per unit μ0,
// 2·(1 − a) with a the mode's lateral factor.
inline constexpr double kUniaxialSlope = 3.0;     // a = −1/2
inline constexpr double kPlanarSlope = 4.0;       // a = −1
inline constexpr double kEquibiaxialSlope = 6.0;  // a = −2

inline constexpr double kSmallStrain = 0.1;     // |nominal strain| up to which a point is small
inline constexpr std::int64_t kSmallStrainPoints = 2;  // such points a mode needs for a slope
inline constexpr double kModulusAgreement = 1.5;  // μ0 and a mode's modulus further apart than
                                                  // this factor, either way, disagree

// The slope per unit μ0 of `mode`: one of the three above.
double small_strain_slope(TestMode mode);

// What a mode's points show at small strains.
enum class SmallStrainEstimate {
  Estimated,     // `modulus` holds the estimate
  NoPoints,      // the mode has no test points
  TooFewPoints,  // fewer than kSmallStrainPoints within kSmallStrain
  NotPositive,   // the slope is 0, below 0 or not finite: no modulus to compare
};

struct ModeSmallStrain {
  TestMode mode = TestMode::Uniaxial;
  std::int64_t points = 0;  // points within kSmallStrain, strain 0 left out
  SmallStrainEstimate estimate = SmallStrainEstimate::NoPoints;
  double modulus = 0.0;     // slope / small_strain_slope(mode), when Estimated
  double ratio = 0.0;       // μ0 / modulus, when compared
  bool disagrees = false;   // compared, and μ0 not within kModulusAgreement of the modulus
};

struct SmallStrainCheck {
  bool compared = false;   // the set has terms and μ0 is finite
  double mu0 = 0.0;        // the fit's μ0
  std::array<ModeSmallStrain, 3> modes{};  // in the order of kModes
};

// The small-strain moduli of the three modes of `data`, each compared with
// `mu0` of a set of `terms` terms when it has any and mu0 is finite.
[[nodiscard]] SmallStrainCheck check_small_strain(const FitProblem& data, double mu0, int terms);

// One warning per mode that disagrees and that `measure` fits (its weight
// above 0), without the program's name, saying
// how far apart the two are and what to try: --error relative (unless
// `measure` is relative already) and more terms (unless `terms` is
// kMaxTerms).
std::vector<Warning> small_strain_warnings(const SmallStrainCheck& check,
                                           const ErrorMeasure& measure, int terms);

}  // namespace ogden

#endif  // OGDEN_FIT_SMALL_STRAIN_MODULUS_H

#include "small_strain_modulus.h"

#include <cmath>

#include "number_format.h"

namespace ogden {

namespace {

// The estimate of one mode's points [range.begin, range.end) of `data`:
// their count within kSmallStrain and, with enough of them, the modulus.
ModeSmallStrain mode_modulus(const FitProblem& data, TestMode mode) {
  ModeSmallStrain m;
  m.mode = mode;
  const ModeRange range = mode_range(data, mode);
  if (range.empty()) return m;
  // By stretch, as the readers store it: a point read as strain 0.1 has the
  // stretch 1 + 0.1 exactly, while its stretch − 1 is a little above 0.1.
  const double lowest = 1.0 - kSmallStrain, highest = 1.0 + kSmallStrain;
  double strain_stress = 0.0, strain_squared = 0.0;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double lambda = data.stretch[k];
    if (!(lambda >= lowest && lambda <= highest) || lambda == 1.0) continue;  // not-a-number out
    const double strain = lambda - 1.0;
    strain_stress += strain * data.stress[k];
    strain_squared += strain * strain;
    ++m.points;
  }
  if (m.points < kSmallStrainPoints) {
    m.estimate = SmallStrainEstimate::TooFewPoints;
    return m;
  }
  const double modulus = strain_stress / strain_squared / small_strain_slope(mode);
  m.estimate = modulus > 0.0 && std::isfinite(modulus) ? SmallStrainEstimate::Estimated
                                                       : SmallStrainEstimate::NotPositive;
  if (m.estimate == SmallStrainEstimate::Estimated) m.modulus = modulus;
  return m;
}

// "--error relative or more terms", or the one of them left to try, or
// empty when neither is.
std::string remedies(const ErrorMeasure& measure, int terms) {
  const bool suggest_relative = measure.kind != ErrorKind::Relative;
  const bool more = terms < kMaxTerms;
  if (suggest_relative && more) return "--error relative, which weighs the small stresses as the large, "
                               "or more terms";
  if (suggest_relative) return "--error relative, which weighs the small stresses as the large";
  return more ? "more terms" : "";
}

}  // namespace

double small_strain_slope(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return kUniaxialSlope;
    case TestMode::Planar: return kPlanarSlope;
    case TestMode::Equibiaxial: break;
  }
  return kEquibiaxialSlope;
}

SmallStrainCheck check_small_strain(const FitProblem& data, double mu0, int terms) {
  SmallStrainCheck check;
  check.mu0 = mu0;
  check.compared = terms > 0 && std::isfinite(mu0);
  for (std::size_t k = 0; k < check.modes.size(); ++k) {
    ModeSmallStrain& m = check.modes[k] = mode_modulus(data, kModes[k]);
    if (!check.compared || m.estimate != SmallStrainEstimate::Estimated) continue;
    m.ratio = mu0 / m.modulus;
    // A μ0 of 0 or below disagrees with any positive modulus.
    m.disagrees = !(m.ratio >= 1.0 / kModulusAgreement && m.ratio <= kModulusAgreement);
  }
  return check;
}

std::vector<Warning> small_strain_warnings(const SmallStrainCheck& check,
                                           const ErrorMeasure& measure, int terms) {
  std::vector<Warning> lines;
  const std::string remedy = remedies(measure, terms);
  for (const ModeSmallStrain& m : check.modes) {
    // A mode of weight 0 was not fitted: the fit is not asked to meet it.
    if (!m.disagrees || !measure.takes_mode(m.mode)) continue;
    std::string line = "the initial shear modulus mu0 = " + format_g(check.mu0) + " is " +
                       format_general(m.ratio, 3) + " times the small-strain shear modulus " +
                       format_g(m.modulus) + " of the " + std::to_string(m.points) + " " +
                       mode_name(m.mode) + " points between nominal strains " +
                       format_strain(-kSmallStrain) + " and " + format_strain(kSmallStrain) +
                       " (more than a factor " +
                       format_g(kModulusAgreement) +
                       " apart): the fit misses the small strains and should not be "
                       "trusted there";
    lines.push_back({remedy.empty() ? line : line + "; try " + remedy, WarningKind::Distrust,
                     "small-strain-modulus-disagrees", mode_name(m.mode)});
  }
  return lines;
}

}  // namespace ogden

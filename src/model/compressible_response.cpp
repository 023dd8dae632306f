#include "compressible_response.h"

#include <cmath>

namespace ogden {

namespace {

// The deviatoric parts of J·σ_i at `stretches`: Σ_p b_p·(λ̄_i^α_p −
// (1/3)·Σ_k λ̄_k^α_p).
std::array<double, 3> deviatoric_kirchhoff(const ParameterVector& p, int n,
                                           const std::array<double, 3>& stretches) {
  const double j = stretches[0] * stretches[1] * stretches[2];
  const double scale = std::pow(j, -1.0 / 3.0);
  const std::array<double, 3> bar = {scale * stretches[0], scale * stretches[1],
                                     scale * stretches[2]};
  std::array<double, 3> deviatoric = {0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k) {
    const Term t = term(p, k);
    const std::array<double, 3> powers = {std::pow(bar[0], t.alpha), std::pow(bar[1], t.alpha),
                                          std::pow(bar[2], t.alpha)};
    const double third = (powers[0] + powers[1] + powers[2]) / 3.0;
    for (int i = 0; i < 3; ++i) deviatoric[i] = t.b * (powers[i] - third) + deviatoric[i];
  }
  return deviatoric;
}

// J·σ_i of the three directions at `stretches` (the Kirchhoff stresses).
std::array<double, 3> kirchhoff_stresses(const ParameterVector& p, int n, const VolumetricLaw& law,
                                         const std::array<double, 3>& stretches) {
  const double j = stretches[0] * stretches[1] * stretches[2];
  const std::array<double, 3> deviatoric = deviatoric_kirchhoff(p, n, stretches);
  const double volumetric = j * volumetric_stress(law, j);
  return {deviatoric[0] + volumetric, deviatoric[1] + volumetric, deviatoric[2] + volumetric};
}

// J·σ_3 of `mode` at axial stretch λ and lateral stretch t.
double lateral_kirchhoff(const ParameterVector& p, int n, const VolumetricLaw& law, TestMode mode,
                         double lambda, double t) {
  return kirchhoff_stresses(p, n, law, compressible_stretches(mode, lambda, t))[2];
}

// A bracket of the lateral stretch: J·σ_3 < 0 at `below`, > 0 at `above`
// (or 0 at `below` itself, `exact`).
struct Bracket {
  bool found = false;
  bool exact = false;
  double below = 0.0;
  double above = 0.0;
};

// The bracket from the incompressible lateral stretch t0, widened in the
// direction in which J·σ_3 changes sign by the factor 1 + h, its h doubled
// from kLateralFirstStep at each step.
Bracket lateral_bracket(const ParameterVector& p, int n, const VolumetricLaw& law, TestMode mode,
                        double lambda) {
  Bracket b;
  const double t0 = principal_stretches(mode, lambda)[2];
  double t = t0;
  const double f0 = lateral_kirchhoff(p, n, law, mode, lambda, t);
  if (std::isnan(f0)) return b;
  if (f0 == 0.0) return {true, true, t, t};
  double h = kLateralFirstStep;
  for (int step = 0; step < kLateralBracketSteps; ++step, h *= 2.0) {
    const double next = f0 < 0.0 ? t0 * (1.0 + h) : t0 / (1.0 + h);  // σ_3 grows with t: J grows
    const double f = lateral_kirchhoff(p, n, law, mode, lambda, next);
    if (std::isnan(f) || !(next > 0.0 && std::isfinite(next))) return b;
    if ((f0 < 0.0) != (f < 0.0) || f == 0.0) {
      b.found = true;
      b.below = f0 < 0.0 ? t : next;
      b.above = f0 < 0.0 ? next : t;
      return b;
    }
    t = next;
  }
  return b;
}

// The lateral stretch in the bracket `b`, by bisection; not-a-number when
// it fails.
double bisect_lateral(const ParameterVector& p, int n, const VolumetricLaw& law, TestMode mode,
                      double lambda, Bracket b) {
  if (b.exact) return b.below;
  for (int step = 0; step < kLateralBisections; ++step) {
    const double mid = 0.5 * (b.below + b.above);
    if (mid == b.below || mid == b.above) return mid;
    const double f = lateral_kirchhoff(p, n, law, mode, lambda, mid);
    if (std::isnan(f)) break;
    if (f == 0.0) return mid;
    (f < 0.0 ? b.below : b.above) = mid;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

std::array<double, 3> cauchy_stresses(const ParameterVector& p, int n, const VolumetricLaw& law,
                                      const std::array<double, 3>& stretches) {
  const double j = stretches[0] * stretches[1] * stretches[2];
  const std::array<double, 3> tau = kirchhoff_stresses(p, n, law, stretches);
  return {tau[0] / j, tau[1] / j, tau[2] / j};
}

std::array<double, 3> compressible_stretches(TestMode mode, double lambda, double lateral) {
  switch (mode) {
    case TestMode::Uniaxial: return {lambda, lateral, lateral};
    case TestMode::Planar: return {lambda, 1.0, lateral};
    case TestMode::Equibiaxial: return {lambda, lambda, lateral};
  }
  return {lambda, lateral, lateral};
}

CompressibleResponse compressible_response(const ParameterVector& p, int n,
                                           const VolumetricLaw& law, TestMode mode,
                                           double lambda) {
  CompressibleResponse response;
  if (!(lambda > 0.0 && std::isfinite(lambda))) return response;
  const Bracket bracket = lateral_bracket(p, n, law, mode, lambda);
  if (!bracket.found) return response;
  const double t = bisect_lateral(p, n, law, mode, lambda, bracket);
  if (std::isnan(t)) return response;
  const std::array<double, 3> stretches = compressible_stretches(mode, lambda, t);
  const std::array<double, 3> deviatoric = deviatoric_kirchhoff(p, n, stretches);
  const double stress = (deviatoric[0] - deviatoric[2]) / lambda;
  if (std::isnan(stress)) return response;
  response.solved = true;
  response.stress = stress;
  response.lateral = t;
  response.volume_ratio = stretches[0] * stretches[1] * stretches[2];
  return response;
}

}  // namespace ogden

#include "analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ogden {

namespace {

// Principal stretches of a mode at stretch λ.
void mode_stretches(TestMode mode, double lambda, double stretches[3]) {
  switch (mode) {
    case TestMode::Uniaxial:
      stretches[0] = lambda;
      stretches[1] = stretches[2] = 1.0 / std::sqrt(lambda);
      return;
    case TestMode::Planar:
      stretches[0] = lambda;
      stretches[1] = 1.0;
      stretches[2] = 1.0 / lambda;
      return;
    case TestMode::Equibiaxial:
      stretches[0] = stretches[1] = lambda;
      stretches[2] = 1.0 / (lambda * lambda);
      return;
  }
}

// The onset on one side: `direction` +1 (tension) or −1 (compression),
// `extent` the largest |strain| the grid covers; the test points of `range`
// are checked exactly, those beyond the grid too.
Onset find_onset(const FitProblem& problem, const ParameterVector& p, TestMode mode,
                 const ModeRange& range, int direction, double extent) {
  const int n = problem.term_count;
  auto stable = [&](double strain) { return drucker_stable(p, n, mode, strain); };
  Onset onset;
  if (!stable(0.0)) {
    onset.unstable = true;
    return onset;
  }
  const auto steps = static_cast<std::int64_t>(std::ceil(extent / kStabilityGridStep));
  double lo = 0.0;  // |strain| known stable
  double hi = 0.0;  // |strain| known unstable, once found
  for (std::int64_t k = 1; k <= steps; ++k) {
    const double at = std::min(extent, static_cast<double>(k) * kStabilityGridStep);
    if (!stable(direction * at)) {
      onset.unstable = true;
      hi = at;
      break;
    }
    lo = at;
  }
  // A test point before the grid's first unstable strain that is unstable
  // itself moves the onset nearer; the grid point below it is stable.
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

}  // namespace

const char* mode_name(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return "uniaxial";
    case TestMode::Planar: return "planar";
    case TestMode::Equibiaxial: return "equibiaxial";
  }
  return "uniaxial";
}

std::vector<ModeQuality> mode_quality(const FitProblem& problem, const ParameterVector& p) {
  std::vector<double> residuals(static_cast<std::size_t>(problem.point_count));
  evaluate_residuals(problem, p, residuals.data());
  std::vector<ModeQuality> modes;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    if (range.empty()) continue;
    ModeQuality q;
    q.mode = mode;
    q.points = range.end - range.begin;
    q.min_strain = range.min_strain;
    q.max_strain = range.max_strain;
    double squares = 0.0, mean = 0.0;
    for (std::int64_t i = range.begin; i < range.end; ++i) {
      squares += residuals[i] * residuals[i];
      // NaN residuals propagate into the figures rather than vanish in max.
      q.max_residual = std::fabs(residuals[i]) > q.max_residual || std::isnan(residuals[i])
                           ? std::fabs(residuals[i])
                           : q.max_residual;
      mean += problem.stress[i];
    }
    mean /= static_cast<double>(q.points);
    double spread = 0.0;
    for (std::int64_t i = range.begin; i < range.end; ++i) {
      spread += (problem.stress[i] - mean) * (problem.stress[i] - mean);
    }
    q.rms = std::sqrt(squares / static_cast<double>(q.points));
    q.has_r_squared = spread > 0.0;
    q.r_squared = q.has_r_squared ? 1.0 - squares / spread : 0.0;
    modes.push_back(q);
  }
  return modes;
}

bool drucker_stable(const ParameterVector& p, int n, TestMode mode, double strain) {
  double stretches[3];
  mode_stretches(mode, 1.0 + strain, stretches);
  double d[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < n; ++j) {
      const double two_mu = p[2 * j] * p[2 * j + 1];  // 2·μ_j = b_j·α_j
      d[i] += two_mu * std::pow(stretches[i], p[2 * j + 1]);
    }
  }
  // Written so that a not-a-number fails both tests.
  return d[0] + d[2] > 0.0 && d[0] * d[1] + d[1] * d[2] + d[2] * d[0] > 0.0;
}

std::vector<ModeStability> stability_limits(const FitProblem& problem, const ParameterVector& p) {
  std::vector<ModeStability> limits;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    ModeStability s;
    s.mode = mode;
    s.tension = find_onset(problem, p, mode, range, +1, kStabilityMaxStrain);
    s.compression = find_onset(problem, p, mode, range, -1, -kStabilityMinStrain);
    limits.push_back(s);
  }
  return limits;
}

std::vector<std::string> stability_warnings(const FitProblem& problem, const ParameterVector& p) {
  std::vector<std::string> warnings;
  if (problem.term_count == 0) return warnings;  // no material to judge
  for (int j = 0; j < problem.term_count; ++j) {
    // No set to judge when a printed constant, b, α or μ, is not finite.
    if (!std::isfinite(p[2 * j]) || !std::isfinite(p[2 * j + 1]) ||
        !std::isfinite(p[2 * j] * p[2 * j + 1])) {
      return warnings;
    }
  }
  for (const ModeStability& s : stability_limits(problem, p)) {
    const ModeRange range = mode_range(problem, s.mode);
    if (range.empty()) continue;
    const bool tension = s.tension.unstable && s.tension.strain <= range.max_strain;
    const bool compression = s.compression.unstable && s.compression.strain >= range.min_strain;
    if (!tension && !compression) continue;
    std::string line = std::string("unstable in ") + mode_name(s.mode) + " ";
    if (tension) line += "tension above nominal strain " + format_strain(s.tension.strain);
    if (tension && compression) line += " and in ";
    if (compression) {
      line += "compression below nominal strain " + format_strain(s.compression.strain);
    }
    warnings.push_back(line);
  }
  return warnings;
}

std::string format_strain(double strain) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, strain + 0.0,
                                 std::chars_format::general, 3);
  return std::string(buffer, end.ptr);
}

}  // namespace ogden

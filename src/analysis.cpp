/*
 * Turns a finished fit into what can be said about it: whether it is usable, how well it matches
 * each mode, and where it stops being stable. analyse() drives the rest and skips the stability
 * search when there are no terms or the constants are not finite. For each mode,
 * stability_limits() searches tension and compression separately with find_onset(), which asks
 * drucker_stable() about one strain at a time. The onsets found are then compared with the tested
 * strains to word the warnings. The functions share no state, and strains are nominal throughout.
 */
#include "analysis.h"

#include <algorithm>
#include <cmath>

#include "number_format.h"

namespace ogden {

namespace {

// The onset on one side: `direction` +1 (tension) or −1 (compression),
// `extent` the largest |strain| the grid covers; the test points of `range`
// are checked exactly, those beyond the grid too.
Onset find_onset(const FitProblem& problem, const ParameterVector& p, TestMode mode,
                 const ModeRange& range, int direction, double extent) {
  const int n = problem.term_count;
  auto stable = [&](double strain) { return drucker_stable(p, n, mode, strain); };
  Onset onset;
  // A set that is unstable in the undeformed state has no onset to search for, so the function
  // returns without setting a strain.
  if (!stable(0.0)) {
    onset.unstable = true;
    return onset;
  }
  const auto steps = static_cast<std::int64_t>(std::ceil(extent / kStabilityGridStep));
  double lo = 0.0;  // |strain| known stable
  double hi = 0.0;  // |strain| known unstable, once found
  for (std::int64_t k = 1; k <= steps; ++k) {
    // The cap puts the last step on the extent itself: with a grid step of 0.1 and an extent of
    // 1.05 there are 11 steps, the last at 1.05 and not 1.1.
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
    // For compression a strain of -0.3 becomes 0.3, while 0.5 becomes -0.5 and is skipped as
    // belonging to the other side. Points at or beyond the onset known so far are skipped too, as
    // they cannot bring it nearer.
    if (!(at > 0.0) || (onset.unstable && !(at < hi)) || stable(strain)) continue;
    onset.unstable = true;
    hi = at;
    // With a grid step of 0.1, an unstable point at 0.37 and lo at 0.6, lo drops to 0.3. For a
    // point beyond the grid the minimum keeps lo at the last stable grid strain.
    lo = std::min(lo, std::floor(at / kStabilityGridStep) * kStabilityGridStep);
    // A point lying on a grid strain would leave no interval to bisect, so lo steps back by one
    // grid step, but not below 0.
    if (!(lo < hi)) lo = std::max(0.0, hi - kStabilityGridStep);
  }
  if (!onset.unstable) return onset;
  for (int step = 0; step < kBisectionSteps; ++step) {
    const double middle = lo + (hi - lo) / 2;
    // Once no double lies strictly between the two ends, further halving would change nothing.
    if (!(middle > lo && middle < hi)) break;
    (stable(direction * middle) ? lo : hi) = middle;
  }
  // hi is a strain at which the check failed, so the reported onset is itself unstable; the sign
  // of the direction is put back.
  onset.strain = direction * hi;
  return onset;
}

// The warning line of one mode, or empty when the set stays stable inside
// the strain range of the mode's test data.
std::string stability_warning(const ModeStability& s, const ModeRange& range) {
  if (range.empty()) return "";
  // An onset exactly at the farthest tested strain counts as inside the tested range.
  const bool tension = s.tension.unstable && s.tension.strain <= range.max_strain;
  const bool compression = s.compression.unstable && s.compression.strain >= range.min_strain;
  if (!tension && !compression) return "";
  std::string line = std::string("unstable in ") + mode_name(s.mode) + " ";
  if (tension) line += "tension above nominal strain " + format_strain(s.tension.strain);
  if (tension && compression) line += " and in ";
  if (compression) {
    line += "compression below nominal strain " + format_strain(s.compression.strain);
  }
  return line;
}

}  // namespace

Verdict judge(const FitResult& result) {
  const bool finite = result.printed_finite();
  Verdict verdict;
  const std::string capped = "the fit reached the cap of " + std::to_string(kMaxIterations) +
                             " iterations without meeting the step tolerance";
  if (!result.converged && !finite) {
    verdict.reason = capped + ", and the report holds values that are not finite";
  } else if (!result.converged) {
    verdict.reason = capped;
  } else if (!finite) {
    verdict.reason = "the report holds values that are not finite";
  }
  // An empty reason is what marks the fit as usable, so any new ground for refusal must set a text
  // above.
  verdict.usable = verdict.reason.empty();
  return verdict;
}

std::vector<ModeQuality> mode_quality(const FitProblem& problem, const ParameterVector& p) {
  std::vector<double> residuals(static_cast<std::size_t>(problem.point_count));
  evaluate_residuals(problem, p, residuals.data());
  std::vector<ModeQuality> modes;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    // Modes without points get no entry, so find a mode by its `mode` field and not by its
    // position.
    if (range.empty()) continue;
    ModeQuality q;
    q.mode = mode;
    q.points = range.size();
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
    // The spread is 0 for a single point or equal stresses, and the division would fail. Stresses
    // 1, 2 and 3 have a spread of 2, so squared residuals summing to 0.02 give 0.99.
    q.has_r_squared = spread > 0.0;
    q.r_squared = q.has_r_squared ? 1.0 - squares / spread : 0.0;
    modes.push_back(q);
  }
  return modes;
}

// Each d is the slope of a principal stress over logarithmic strain. Incompressibility removes one
// strain, leaving a symmetric 2 by 2 stiffness whose first entry and determinant are the two
// tested values. At zero strain the stretches are 1: if two_mu() sums to 2, each d is 2 and the
// tests see 4 and 12.
bool drucker_stable(const ParameterVector& p, int n, TestMode mode, double strain) {
  const std::array<double, 3> stretches = principal_stretches(mode, 1.0 + strain);
  double d[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < n; ++j) {
      const Term t = term(p, j);
      d[i] += t.two_mu() * std::pow(stretches[i], t.alpha);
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
    // find_onset() takes its extent as a magnitude, hence the negated lower limit.
    s.compression = find_onset(problem, p, mode, range, -1, -kStabilityMinStrain);
    // The check reaches past the grid to the mode's farthest test points.
    s.highest = std::max(kStabilityMaxStrain, range.max_strain);
    s.lowest = std::min(kStabilityMinStrain, range.min_strain);
    limits.push_back(s);
  }
  return limits;
}

FitAnalysis analyse(const FitProblem& problem, const FitResult& result, bool with_quality) {
  FitAnalysis analysis;
  analysis.verdict = judge(result);
  analysis.initial_shear_modulus = initial_shear_modulus(result.parameters, result.term_count);
  if (with_quality) analysis.quality = mode_quality(problem, result.parameters);
  if (result.term_count == 0) {
    analysis.stability_check = StabilityCheck::NoTerms;
  } else if (!result.constants_finite()) {
    // Such constants would fail the stability test at zero strain and look like a real
    // instability, so they get their own outcome.
    analysis.stability_check = StabilityCheck::NotFinite;
  } else {
    analysis.stability_check = StabilityCheck::Checked;
    analysis.stability = stability_limits(problem, result.parameters);
    for (const ModeStability& s : analysis.stability) {
      std::string warning = stability_warning(s, mode_range(problem, s.mode));
      if (!warning.empty()) analysis.stability_warnings.push_back(std::move(warning));
    }
  }
  return analysis;
}

}  // namespace ogden

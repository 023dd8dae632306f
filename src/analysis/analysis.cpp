/*
 * Judges a fitted set and turns the findings into figures and warning lines. The fullest analyse
 * overload does the work and the shorter ones forward to it: it takes the verdict first, then
 * per-mode quality from the measured residuals, the trust warnings that need both, the standard
 * errors on the fitted points, and last the stability over the tested range. compare_terms runs a
 * similar judgement on each global choice, one table row per level, and picks a term count from
 * the rows. The functions share no mutable state; results pass between them as values.
 */
#include "analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "number_format.h"
#include "parallel.h"
#include "printed_fit.h"
#include "stress_error.h"

namespace ogden {

namespace {

// The warning line of one mode, or empty when the set stays stable over the
// mode's tested strains.
std::string stability_warning(const ModeStability& s) {
  // The text below relies on this test agreeing with the two flags: when it passes, at least one
  // side must have its onset inside the tested strains, or the line would name no side.
  if (!s.unstable_when_tested()) return "";
  // An onset beyond the tested strains is left out of the line. With an onset at 2.31, a highest
  // tested strain of 3.0 names tension, while 2.0 does not. Compression mirrors this, its strains
  // running downwards from 0.
  const bool tension = s.tension.unstable && s.tension.strain <= s.tested.highest;
  const bool compression = s.compression.unstable && s.compression.strain >= s.tested.lowest;
  std::string line = std::string("unstable in ") + mode_name(s.mode) + " ";
  if (tension) line += "tension above nominal strain " + format_strain(s.tension.strain);
  if (tension && compression) line += " and in ";
  if (compression) {
    line += "compression below nominal strain " + format_strain(s.compression.strain);
  }
  if (!s.has_points) line += std::string(" (no ") + mode_name(s.mode) + " test data)";
  return line;
}

// A ratio above 1 for a message: one decimal below 10, whole numbers below
// a million, then two digits.
std::string times(double ratio) {
  // For example 3.14 gives one decimal and 250.4 none. An infinite or not-a-number ratio fails
  // both comparisons and reaches the general format.
  if (ratio < 10.0) return format_fixed(ratio, 1);
  if (ratio < 1e6) return format_fixed(ratio, 0);
  return format_general(ratio, 2);
}

// The warning lines of the terms that the data do not determine.
std::vector<std::string> determination_warnings(const FitProblem& problem, const Uncertainty& u,
                                                int n) {
  // Counts the modes that have points in the set passed in. analyse passes the test data rather
  // than the fitted points, so a mode that a weight of 0 leaves out still counts as tested, and
  // the advice to test more modes appears only when one is really absent.
  int modes = 0;
  for (TestMode mode : kModes) modes += !mode_range(problem, mode).empty();
  const std::string remedy = modes < 3 ? "; fewer terms or test data in more modes may fix that"
                                       : "; fewer terms may fix that";
  std::vector<std::string> lines;
  for (int j = 0; j < n; ++j) {
    if (!u.poorly_determined[j]) continue;
    std::string line = "term " + std::to_string(j + 1) + " is poorly determined: ";
    // A ratio can be quoted only when the standard errors are known; otherwise the line says just
    // that the constants are not fixed.
    if (u.estimate == Estimate::Known) {
      line += std::string("the standard error of its ") +
              (u.relative_is_alpha[j] ? "exponent alpha" : "coefficient b") + " is " +
              times(u.relative[j]) + " times its magnitude";
    } else {
      line += "the test data do not fix its constants";
    }
    lines.push_back(line + remedy);
  }
  return lines;
}

// The trust warnings (see FitAnalysis) of `result`, fitted on `fitted_on`,
// whose per-mode quality on the test data is `quality`.
std::vector<Warning> trust_warnings(const FitProblem& fitted_on, const FitResult& result,
                                    const Verdict& verdict,
                                    const std::vector<ModeQuality>& quality) {
  std::vector<Warning> lines;
  // An unusable fit is already reported by its verdict, and without terms there is no exponent or
  // curve to distrust.
  if (!verdict.usable || result.term_count == 0) return lines;
  const std::string remedy =
      ": check the columns, the strain form and the units; the fit should not be trusted";
  for (const ModeQuality& q : quality) {
    // A mode of weight 0 was not fitted; a NaN figure warns of nothing.
    if (mode_range(fitted_on, q.mode).empty()) continue;
    if (!q.has_relative_rms || !(q.strained_relative_rms > kMissedFitRelativeRms)) continue;
    lines.push_back({std::string(mode_name(q.mode)) +
                         ": the fit misses the test data by a relative RMS residual of " +
                         format_general(q.strained_relative_rms, 2) +
                         " over its points of non-zero strain (more than " +
                         format_general(kMissedFitRelativeRms, 2) + ")" + remedy,
                     WarningKind::Distrust, "fit-misses-data", mode_name(q.mode)});
  }
  // The first and last grid exponents serve as the bounds, so this depends on kGridExponents being
  // in ascending order. An exponent equal to either bound raises no warning.
  const double lowest = kGridExponents[0];
  const double highest = kGridExponents[std::size(kGridExponents) - 1];
  for (int j = 0; j < result.term_count; ++j) {
    const double alpha = result.term(j).alpha;
    if (alpha >= lowest && alpha <= highest) continue;  // a NaN exponent is outside
    lines.push_back({"term " + std::to_string(j + 1) + " has the exponent alpha = " +
                         format_g(alpha) + ", outside " + format_g(lowest) + " to " +
                         format_g(highest) + " (the global search's grid), which rubber data " +
                         "do not need" + remedy,
                     WarningKind::Distrust, "exponent-outside-grid"});
  }
  return lines;
}

}  // namespace

// Splits the points into fixed chunks and evaluates each point by itself. Each index belongs to
// exactly one chunk, so threads write to separate elements of the presized vector and need no
// lock, and no sum depends on the order in which chunks finish.
std::vector<double> measured_residuals(const FitProblem& problem, const ParameterVector& p,
                                       int threads) {
  constexpr std::size_t kChunkPoints = 4096;  // points a thread takes at a time
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  std::vector<double> residuals(m);
  const auto chunk = [&](std::size_t c) {
    // The last chunk may be short. With 10000 points the rounded-up division below gives 3 chunks,
    // and the third covers 8192 to 9999.
    const std::size_t end = std::min(m, (c + 1) * kChunkPoints);
    for (std::size_t i = c * kChunkPoints; i < end; ++i) {
      const std::int64_t point = static_cast<std::int64_t>(i);
      residuals[i] = measured_residual(problem, p, problem.term_count, point);
    }
  };
  for_each_parallel(thread_count(problem.point_count, kMinQualityPointsPerThread, threads),
                    (m + kChunkPoints - 1) / kChunkPoints, chunk);
  return residuals;
}

namespace {

// The row of the comparison for the global choice `level`, on `problem`
// (the test points fitted).
TermsRow terms_row(const FitProblem& problem, const GlobalResult& level) {
  const FitResult& fit = level.fit;
  const double m = static_cast<double>(problem.point_count);
  const Uncertainty u = estimate_uncertainty(problem, fit.parameters, fit.term_count);
  TermsRow row;
  row.terms = fit.term_count;
  row.sum = u.sum;
  row.rms = std::sqrt(u.sum / m);
  row.has_relative = u.estimate == Estimate::Known;
  row.determined = u.estimate == Estimate::Known;
  // One poorly determined term is enough to clear the flag, and unknown standard errors have
  // cleared it beforehand.
  for (int j = 0; j < fit.term_count; ++j) {
    row.largest_relative = std::max(row.largest_relative, u.relative[j]);
    row.determined = row.determined && !u.poorly_determined[j];
  }
  const StressErrorShare share = stress_error_share(problem, u, fit.parameters, fit.term_count);
  row.has_stress_error = share.known;
  row.stress_error = share.share;
  const PrintedFit printed = check_printed_fit(problem, fit, std::nullopt);
  // The order of the conditions matters: front() may be read only once the list is known not to be
  // empty. The first output must also be the report's lines, since another output says nothing
  // about them.
  row.reproduced = printed.checked && !printed.outputs.empty() &&
                   printed.outputs.front().output == PrintedOutput::ReportLines &&
                   !printed.outputs.front().departs;
  row.stable = level.stable;
  row.converged = fit.converged;
  const double k = 2.0 * fit.term_count;
  // Guards the logarithm and the division below. With 3 terms k is 6, so 7 points leave 7 - 6 - 1
  // = 0 and no AICc, while 8 points are enough.
  row.has_aicc = m - k - 1.0 > 0.0 && u.sum > 0.0 && std::isfinite(u.sum);
  // For 24 points and 3 terms, k = 6 and the penalty is 12 + 84/17, about 16.9, added to
  // 24·ln(S/24).
  if (row.has_aicc) row.aicc = m * std::log(u.sum / m) + 2 * k + 2 * k * (k + 1) / (m - k - 1);
  return row;
}

// Whether a row may be taken: converged, stable, reproduced, with an AICc
// and a predicted stress within kStressErrorBound (a not-a-number is not).
bool qualifies(const TermsRow& r) {
  // The determined flag and the largest relative error are shown in the table but not tested here,
  // so a poorly fixed constant alone does not rule a row out.
  return r.converged && r.stable && r.reproduced && r.has_aicc && r.has_stress_error &&
         r.stress_error <= kStressErrorBound;
}

}  // namespace

Verdict judge(const FitResult& result) {
  const bool finite = result.printed_finite();
  Verdict verdict;
  const std::string capped = "the fit reached the cap of " + std::to_string(kMaxIterations) +
                             " iterations without meeting the step tolerance";
  // The double failure is tested first so that its message names both conditions; either of the
  // later branches would hide one.
  if (!result.converged && !finite) {
    verdict.reason = capped + ", and the report holds values that are not finite";
  } else if (!result.converged) {
    verdict.reason = capped;
  } else if (!finite) {
    verdict.reason = "the report holds values that are not finite";
  }
  // Usability follows from the reason being empty, so a new failure condition must set a text to
  // count.
  verdict.usable = verdict.reason.empty();
  return verdict;
}

// Makes one pass over a mode's points for the residual sums and the mean stress, then a second for
// the spread, which needs the finished mean. Residuals and divisors are indexed by the point's
// position in the whole problem, not within the mode.
std::vector<ModeQuality> mode_quality(const FitProblem& problem, const ParameterVector& p,
                                      int threads) {
  const std::vector<double> residuals = measured_residuals(problem, p, threads);
  const std::vector<double> divisors = relative_divisors(problem);
  std::vector<ModeQuality> modes;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    // Skipping empty modes also keeps the divisions by the point count below from dividing by
    // zero.
    if (range.empty()) continue;
    ModeQuality q;
    q.mode = mode;
    q.points = range.size();
    q.min_strain = range.min_strain;
    q.max_strain = range.max_strain;
    double squares = 0.0, relative = 0.0, strained_relative = 0.0, mean = 0.0;
    std::int64_t strained = 0;
    // The first point's divisor decides for the whole mode. When it is not positive nothing is
    // divided, and both relative figures stay 0 with the flag false.
    q.has_relative_rms = divisors[range.begin] > 0.0;
    for (std::int64_t i = range.begin; i < range.end; ++i) {
      squares += residuals[i] * residuals[i];
      if (q.has_relative_rms) {
        const double r = residuals[i] / divisors[i];
        relative += r * r;
        // The unstrained state is matched exactly: only a stretch of precisely 1 is left out of
        // the strained figure.
        if (problem.stretch[i] != 1.0) {
          strained_relative += r * r;
          ++strained;
        }
      }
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
    q.relative_rms = std::sqrt(relative / static_cast<double>(q.points));
    q.strained_relative_rms =
        strained > 0 ? std::sqrt(strained_relative / static_cast<double>(strained)) : 0.0;
    q.has_r_squared = spread > 0.0;
    // Stresses 1, 2, 3 have mean 2 and spread 2, so squared residuals summing to 0.5 give 0.75. A
    // sum of 4 gives -1: the value goes negative when the fit does worse than the mean.
    q.r_squared = q.has_r_squared ? 1.0 - squares / spread : 0.0;
    modes.push_back(q);
  }
  return modes;
}

FitAnalysis analyse(const FitProblem& problem, const FitResult& result, bool with_quality) {
  return analyse(problem, problem, result, with_quality);
}

FitAnalysis analyse(const FitProblem& problem, const FitProblem& fitted_on, const FitResult& result,
                    bool with_quality) {
  return analyse(problem, fitted_on, problem, result, with_quality);
}

FitAnalysis analyse(const FitProblem& problem, const FitProblem& fitted_on, const FitProblem& judged,
                    const FitResult& result, bool with_quality, const FitEquations* equations,
                    int threads) {
  FitAnalysis analysis;
  analysis.verdict = judge(result);
  analysis.initial_shear_modulus = initial_shear_modulus(result.parameters, result.term_count);
  // Computed even when the caller does not want it kept, because the trust warnings read it. It is
  // moved into the result only after they are built.
  std::vector<ModeQuality> quality = mode_quality(judged, result.parameters, threads);
  // The misses are judged on the points fitted, which hold the judged ones
  // but for those that weights of 0 leave out.
  analysis.trust_warnings = trust_warnings(
      fitted_on, result, analysis.verdict,
      &fitted_on == &judged ? quality : mode_quality(fitted_on, result.parameters, threads));
  if (with_quality) analysis.quality = std::move(quality);
  // Without fitted points the uncertainty keeps its default and no term is called poorly
  // determined.
  if (fitted_on.point_count > 0) {
    analysis.uncertainty =
        estimate_uncertainty(fitted_on, result.parameters, result.term_count, equations);
    analysis.determination_warnings =
        determination_warnings(problem, analysis.uncertainty, result.term_count);
  }
  // The stability limits are computed only for a set with terms and finite constants; the other
  // two cases leave the stability list and its warnings empty.
  if (result.term_count == 0) {
    analysis.stability_check = StabilityCheck::NoTerms;
  } else if (!result.constants_finite()) {
    analysis.stability_check = StabilityCheck::NotFinite;
  } else {
    analysis.stability_check = StabilityCheck::Checked;
    // Must be set before the next call, which derives the strains to check from it.
    analysis.tested_range = tested_range(problem);
    analysis.stability =
        stability_limits(problem, result.parameters, tested_strains(problem, analysis.tested_range));
    for (const ModeStability& s : analysis.stability) {
      std::string warning = stability_warning(s);
      if (warning.empty()) continue;
      analysis.stability_warnings.push_back(
          {std::move(warning), WarningKind::Distrust, "unstable-in-range", mode_name(s.mode)});
    }
  }
  return analysis;
}

// All rows are built before one is chosen, because the choice is held as a pointer into the vector
// and a later push_back could invalidate it.
TermsComparison compare_terms(const FitProblem& problem, const std::vector<GlobalResult>& levels) {
  TermsComparison table;
  table.points = problem.point_count;
  for (const GlobalResult& level : levels) table.rows.push_back(terms_row(problem, level));
  const TermsRow* taken = nullptr;
  for (const TermsRow& r : table.rows) {
    if (!qualifies(r)) continue;
    // A not-a-number AICc never qualifies, so the comparison is of numbers.
    if (taken == nullptr || r.aicc < taken->aicc - kAiccSupport) taken = &r;
  }
  table.recommended = taken == nullptr ? 0 : taken->terms;
  return table;
}

}  // namespace ogden

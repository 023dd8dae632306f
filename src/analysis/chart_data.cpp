#include "chart_data.h"

#include <algorithm>
#include <cmath>

#include "analysis.h"
#include "error_measure.h"
#include "parallel.h"
#include "stress_error.h"

namespace ogden {

namespace {

constexpr int kReachDigits = 2;  // significant digits of the small-strain view's default reach

// The strains a fitted mode's curve spans: the strains of its points, a
// little extended; data that start in tension get their curve from 0,
// where every mode's stress is 0. Empty for a mode without points.
Curve fitted_span(const FitProblem& problem, TestMode mode) {
  Curve curve;
  const ModeRange range = mode_range(problem, mode);
  // The span of the finite ones of the two ends.
  const bool low_finite = std::isfinite(range.min_strain);
  const bool high_finite = std::isfinite(range.max_strain);
  if (range.empty() || (!low_finite && !high_finite)) return curve;
  const double low = low_finite ? range.min_strain : range.max_strain;
  const double high = high_finite ? range.max_strain : range.min_strain;
  // A share of the span; of the strain itself for a single one, so that
  // small strains keep their scale.
  double extra = kCurveExtension * (high - low);
  if (!(extra > 0.0)) extra = kCurveExtension * std::max(std::fabs(low), std::fabs(high));
  if (!(extra > 0.0)) extra = kLeastCurveExtension;
  curve.empty = false;
  curve.lowest = low >= 0.0 ? std::max(0.0, low - extra) : std::max(kLowestCurveStrain, low - extra);
  // Data near a double's largest value get no extension beyond it.
  curve.highest = std::isfinite(high + extra) ? high + extra : high;
  return curve;
}

// The strains a predicted mode's curve spans: from 0 up to the largest
// tested strain of the mode; empty for a mode with points, or when the
// tested range reaches no tension of it.
Curve predicted_span(const FitProblem& problem, const TestedStrains& tested, TestMode mode) {
  Curve curve;
  const StrainSpan& span = tested[static_cast<int>(mode)];
  if (!mode_range(problem, mode).empty() || span.empty || !(span.highest > 0.0)) return curve;
  curve.empty = false;
  curve.lowest = 0.0;
  curve.highest = std::isfinite(span.highest) ? span.highest : 0.0;
  return curve;
}

// The k-th of n + 1 evenly spaced strains from lo to hi (finite, lo <= hi);
// finite for every span a double holds.
double spaced_strain(double lo, double hi, int k, int n) {
  // The span times n overflows only near a double's largest value: then the
  // span is divided first.
  if (std::isfinite((hi - lo) * n)) return lo + (hi - lo) * k / n;
  return lo + (hi / n - lo / n) * k;
}

// `curve` with its samples of the set's stress, stability and the stress's
// standard error (of `u`; not-a-number without it) in `mode`.
Curve sampled(Curve curve, const FitResult& result, TestMode mode, const Uncertainty* u) {
  if (curve.empty) return curve;
  const int n = result.term_count;
  const ParameterVector& p = result.parameters;
  for (int k = 0; k <= kCurveSamples; ++k) {
    const double strain = spaced_strain(curve.lowest, curve.highest, k, kCurveSamples);
    const double error = u == nullptr ? std::nan("") : stress_error(*u, p, n, mode, 1.0 + strain);
    curve.samples.push_back({strain, model_stress(p, n, mode, strain),
                             drucker_stable(p, n, mode, strain), error});
  }
  return curve;
}

// The part of `curve`'s strains within [lo, hi], unsampled; empty when
// they do not overlap in more than a strain.
Curve clipped(const Curve& curve, double lo, double hi) {
  Curve part;
  if (curve.empty) return part;
  part.lowest = std::max(curve.lowest, lo);
  part.highest = std::min(curve.highest, hi);
  part.empty = !(part.lowest < part.highest);
  return part;
}

// The largest strain of the small-strain view: the one asked for, or
// kSmallStrainShare of the largest tested strain magnitude, rounded (1
// without one).
double small_reach(const FitProblem& problem, double asked) {
  if (asked > 0.0 && std::isfinite(asked)) return asked;
  double largest = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double strain = std::fabs(problem.stretch[i] - 1.0);
    if (std::isfinite(strain)) largest = std::max(largest, strain);
  }
  const double reach = kSmallStrainShare * largest;
  if (!(reach > 0.0)) return 1.0;
  // Rounded to kReachDigits significant digits, so that a strain read as
  // 6.0000000001 gives the view 1.2.
  const double scale = std::pow(10.0, kReachDigits - 1 - std::floor(std::log10(reach)));
  const double rounded = std::round(reach * scale) / scale;
  return rounded > 0.0 && std::isfinite(rounded) ? rounded : reach;
}

// The band's largest half width as a share of the stress over `curves`.
double band_share(const std::array<Curve, 3>& curves) {
  double largest = 0.0, share = 0.0;
  for (const Curve& curve : curves) {
    for (const CurveSample& sample : curve.samples) {
      largest = std::max(largest, std::fabs(sample.stress));  // a not-a-number is left out
    }
  }
  for (const Curve& curve : curves) {
    for (const CurveSample& sample : curve.samples) {
      const double magnitude = std::fabs(sample.stress);
      if (!(magnitude >= kStressFloorShare * largest) || !(magnitude > 0.0)) continue;
      const double ratio = kBandErrors * sample.error / magnitude;
      share = ratio > share || std::isnan(ratio) ? ratio : share;
    }
  }
  return share;
}

// Each point's residual into `chart`, absolute and relative, on up to
// `threads` threads (measured_residuals).
void add_residuals(const FitProblem& problem, const FitResult& result, int threads,
                   ChartData& chart) {
  chart.absolute_residuals = measured_residuals(problem, result.parameters, threads);
  const std::vector<double> divisors = relative_divisors(problem);
  chart.relative_residuals.assign(chart.absolute_residuals.size(), std::nan(""));
  for (std::size_t i = 0; i < divisors.size(); ++i) {
    if (divisors[i] > 0.0) chart.relative_residuals[i] = chart.absolute_residuals[i] / divisors[i];
  }
}

// Which points of `problem` the fit on `measure` (nullptr: every point)
// left out, into `chart`: the flags, their count and what the fit made of
// each mode. A point is taken as the fit's data set takes it (weigh_data):
// its mode's weight above 0 (a not-a-number takes none), inside the range,
// its point weight above 0.
void add_left_out(const FitProblem& problem, const ErrorMeasure* measure, ChartData& chart) {
  chart.left_out.assign(static_cast<std::size_t>(problem.point_count), 0);
  if (measure == nullptr) return;
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    const ModeRange range = mode_range(problem, mode);
    const bool weighed = measure->takes_mode(mode);
    std::int64_t taken = 0;
    for (std::int64_t i = range.begin; i < range.end; ++i) {
      const bool take = weighed && takes_point(problem, *measure, i);
      chart.left_out[i] = take ? 0 : 1;
      taken += take ? 1 : 0;
    }
    chart.left_out_count += range.size() - taken;
    if (range.empty() || taken > 0) continue;
    chart.mode_fit[m] = weighed ? ModeFit::NoneTaken : ModeFit::WeightZero;
  }
}

// The ends of the tested strains `span` away from 0 that lie on `curve`,
// with the set's stress there.
std::vector<CurvePoint> ends_on(const Curve& curve, const StrainSpan& span,
                                const FitResult& result, TestMode mode) {
  std::vector<CurvePoint> ends;
  if (curve.empty || span.empty) return ends;
  for (double strain : {span.lowest, span.highest}) {
    // A not-a-number end is never on the curve.
    if (strain == 0.0 || !(strain >= curve.lowest && strain <= curve.highest)) continue;
    if (!ends.empty() && ends.back().strain == strain) continue;
    ends.push_back({strain, model_stress(result.parameters, result.term_count, mode, strain)});
  }
  return ends;
}

// The Drucker limits of `stability` within the strains from lo to hi; a
// mode unstable at strain 0 on both sides has one limit there.
std::vector<DruckerLimit> limits_within(const std::vector<ModeStability>& stability, double lo,
                                        double hi) {
  std::vector<DruckerLimit> limits;
  for (const ModeStability& mode : stability) {
    for (const Onset& onset : {mode.compression, mode.tension}) {
      if (!onset.unstable || !(onset.strain >= lo && onset.strain <= hi)) continue;
      const bool repeated = !limits.empty() && limits.back().mode == mode.mode &&
                            limits.back().strain == onset.strain;
      if (!repeated) limits.push_back({mode.mode, onset.strain});
    }
  }
  return limits;
}

// The samples of every curve of `chart` over the small-strain view.
void add_small_view(const FitProblem& problem, const FitResult& result,
                    const ChartRequest& request, ChartData& chart) {
  chart.small_highest = small_reach(problem, request.small_strain);
  double lowest = 0.0;
  for (const auto* curves : {&chart.fitted, &chart.predicted}) {
    for (const Curve& curve : *curves) {
      if (!curve.empty) lowest = std::min(lowest, curve.lowest);
    }
  }
  chart.small_lowest = std::max(lowest, -chart.small_highest);
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    const double lo = chart.small_lowest, hi = chart.small_highest;
    chart.small_fitted[m] = sampled(clipped(chart.fitted[m], lo, hi), result, mode,
                                    request.uncertainty);
    chart.small_predicted[m] = sampled(clipped(chart.predicted[m], lo, hi), result, mode,
                                       request.uncertainty);
  }
}

}  // namespace

ChartData chart_data(const FitProblem& problem, const FitResult& result,
                     const ChartRequest& request) {
  ChartData chart;
  chart.constants_finite = result.constants_finite();
  chart.curves = result.term_count > 0 && chart.constants_finite;
  add_left_out(problem, request.measure, chart);
  if (!chart.curves) {
    chart.absolute_residuals.assign(static_cast<std::size_t>(problem.point_count), std::nan(""));
    chart.relative_residuals = chart.absolute_residuals;
    chart.small_highest = small_reach(problem, request.small_strain);
    return chart;
  }
  const Uncertainty* u = request.uncertainty;
  chart.band = u == nullptr ? Estimate::NoTerms : u->estimate;
  const TestedStrains tested = tested_strains(problem);
  double lo = 0.0, hi = 0.0;  // the strains the curves span
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    // A mode of which the fit took no point is predicted over its points' strains.
    const bool taken = chart.mode_fit[m] == ModeFit::Fitted;
    const Curve span = fitted_span(problem, mode);
    chart.fitted[m] = taken ? sampled(span, result, mode, u) : Curve{};
    chart.predicted[m] =
        sampled(taken ? predicted_span(problem, tested, mode) : span, result, mode, u);
    const Curve& curve = chart.fitted[m].empty ? chart.predicted[m] : chart.fitted[m];
    chart.tested_ends[m] = ends_on(curve, tested[m], result, mode);
    if (curve.empty) continue;
    lo = std::min(lo, curve.lowest);
    hi = std::max(hi, curve.highest);
  }
  if (chart.band == Estimate::Known) chart.band_share = band_share(chart.fitted);
  if (request.stability != nullptr) chart.limits = limits_within(*request.stability, lo, hi);
  add_small_view(problem, result, request, chart);
  add_residuals(problem, result, request.threads, chart);
  return chart;
}

}  // namespace ogden

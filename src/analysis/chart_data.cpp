#include "chart_data.h"

#include <algorithm>
#include <cmath>

#include "stability.h"

namespace ogden {

namespace {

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
  const double extra = std::max(kCurveExtension * (high - low), kLeastCurveExtension);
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

// `curve` with its samples of the set's stress and stability in `mode`.
Curve sampled(Curve curve, const FitResult& result, TestMode mode) {
  if (curve.empty) return curve;
  const int n = result.term_count;
  for (int k = 0; k <= kCurveSamples; ++k) {
    const double strain = spaced_strain(curve.lowest, curve.highest, k, kCurveSamples);
    curve.samples.push_back({strain, model_stress(result.parameters, n, mode, strain),
                             drucker_stable(result.parameters, n, mode, strain)});
  }
  return curve;
}

// The residual of each point as the residual panel shows it.
std::vector<double> shown_residuals(const FitProblem& problem, const FitResult& result,
                                    const ErrorMeasure& measure) {
  std::vector<double> residuals(static_cast<std::size_t>(problem.point_count), std::nan(""));
  const bool relative = measure.kind == ErrorKind::Relative;
  const std::vector<double> divisors = relative ? relative_divisors(problem) : std::vector<double>{};
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double r = measured_residual(problem, result.parameters, result.term_count, i);
    if (!relative) {
      residuals[i] = r;
    } else if (divisors[i] > 0.0) {
      residuals[i] = r / divisors[i];
    }
  }
  return residuals;
}

}  // namespace

ChartData chart_data(const FitProblem& problem, const FitResult& result,
                     const ErrorMeasure& measure) {
  ChartData chart;
  chart.constants_finite = result.constants_finite();
  chart.curves = result.term_count > 0 && chart.constants_finite;
  if (!chart.curves) {
    chart.residuals.assign(static_cast<std::size_t>(problem.point_count), std::nan(""));
    return chart;
  }
  const TestedStrains tested = tested_strains(problem);
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    chart.fitted[m] = sampled(fitted_span(problem, mode), result, mode);
    chart.predicted[m] = sampled(predicted_span(problem, tested, mode), result, mode);
  }
  chart.residuals = shown_residuals(problem, result, measure);
  return chart;
}

}  // namespace ogden

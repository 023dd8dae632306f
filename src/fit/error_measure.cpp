#include "error_measure.h"

#include <cmath>
#include <utility>

#include "number_format.h"
#include "ogden_model.h"

namespace ogden {

bool error_kind_of(const std::string& name, ErrorKind& kind) {
  if (name == "absolute") {
    kind = ErrorKind::Absolute;
  } else if (name == "relative") {
    kind = ErrorKind::Relative;
  } else {
    return false;
  }
  return true;
}

const char* error_kind_name(ErrorKind kind) {
  return kind == ErrorKind::Relative ? "relative" : "absolute";
}

std::string measure_name(const ErrorMeasure& measure) {
  std::string name = std::string(error_kind_name(measure.kind)) + " error";
  if (measure.weighted()) {
    name += ", weights " + format_g(measure.weights[0]) + ", " + format_g(measure.weights[1]) +
            ", " + format_g(measure.weights[2]);
  }
  if (measure.range.given) {
    const FitRange& r = measure.range;
    const bool same = r.low[0] == r.low[1] && r.low[0] == r.low[2] && r.high[0] == r.high[1] &&
                      r.high[0] == r.high[2];
    name += ", strains " + format_g(r.low[0]) + " to " + format_g(r.high[0]);
    for (int m = 1; m < 3 && !same; ++m) {
      name += ", " + format_g(r.low[m]) + " to " + format_g(r.high[m]);
    }
  }
  return name;
}

bool in_fit_range(const FitProblem& data, const FitRange& range, std::int64_t index) {
  if (!range.given) return true;
  const int m = static_cast<int>(mode_of(data, index));
  const double stretch = data.stretch[index];
  return stretch >= 1.0 + range.low[m] && stretch <= 1.0 + range.high[m];
}

FitProblem range_points(const FitProblem& data, const FitRange& range, bool inside) {
  std::int32_t counts[3] = {0, 0, 0};
  std::vector<double> stretch, stress;
  for (TestMode mode : kModes) {
    const ModeRange points = mode_range(data, mode);
    for (std::int64_t i = points.begin; i < points.end; ++i) {
      if (in_fit_range(data, range, i) != inside) continue;
      counts[static_cast<int>(mode)] += 1;
      stretch.push_back(data.stretch[i]);
      stress.push_back(data.stress[i]);
    }
  }
  return make_problem(data.term_count, counts[0], counts[1], counts[2], std::move(stretch),
                      std::move(stress));
}

bool takes_point(const FitProblem& data, const ErrorMeasure& measure, std::int64_t index) {
  const bool weighed = measure.point_weights.empty() || measure.point_weights[index] > 0.0;
  return weighed && in_fit_range(data, measure.range, index);
}

std::vector<double> relative_divisors(const FitProblem& data, const ErrorMeasure& measure) {
  std::vector<double> divisors(data.stress.size(), 0.0);
  for (TestMode mode : kModes) {
    const ModeRange points = mode_range(data, mode);
    double smallest = 0.0;  // the smallest non-zero |σ| of the mode; 0: none
    for (std::int64_t i = points.begin; i < points.end; ++i) {
      const double size = std::fabs(data.stress[i]);
      if (!takes_point(data, measure, i)) continue;
      if (size > 0.0 && (smallest == 0.0 || size < smallest)) smallest = size;
    }
    for (std::int64_t i = points.begin; i < points.end; ++i) {
      const double size = std::fabs(data.stress[i]);
      divisors[i] = size > 0.0 ? size : smallest;
    }
  }
  return divisors;
}

namespace {

// The relative fit's check of a mode with points the fit takes and a
// weight above 0: false, with `refusal` set, when all its stresses there are 0; a warning naming
// the first point of stress 0 and its divisor when some of a non-zero strain
// are (at strain 0 the model's stress is 0 too, so the divisor of such a
// point weighs a residual of 0).
[[nodiscard]] bool check_relative_mode(const FitProblem& data, TestMode mode,
                                       const ErrorMeasure& measure,
                                       const std::vector<double>& divisors,
                                       const DataOrigin& origin,
                                       std::vector<std::string>& warnings,
                                       std::string& refusal) {
  const ModeRange range = mode_range(data, mode);
  std::int64_t zeros = 0, first = -1;  // of stress 0, and among them of a non-zero strain
  std::int64_t strained_zeros = 0, first_strained = -1;
  std::int64_t inside = 0;  // the points the fit takes
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    if (!takes_point(data, measure, i)) continue;
    inside += 1;
    if (data.stress[i] != 0.0) continue;
    zeros += 1;
    if (first < 0) first = i;
    if (data.stretch[i] == 1.0) continue;  // the model's stress is 0 there: no residual
    strained_zeros += 1;
    if (first_strained < 0) first_strained = i;
  }
  if (zeros == inside) {
    const PointName only = point_name(data, origin, mode, first);
    const std::string zero_stresses =
        zeros == 1 ? only.lead + "the stress of its only point, " + only.point + ", is 0"
                   : std::string(mode_name(mode)) + ": the stresses of all " +
                         std::to_string(zeros) + " points are 0";
    refusal = "--error relative: " + zero_stresses +
              ", so no residual of the mode can be divided by its stress; give the mode a " +
              "weight of 0 (--weights) or use --error absolute";
    return false;
  }
  if (strained_zeros > 0) {
    const PointName name = point_name(data, origin, mode, first_strained);
    const std::string& point = name.point;
    warnings.push_back(
        "--error relative: " + name.lead +
        (strained_zeros == 1 ? point + " has a stress of 0: its residual is"
                             : std::to_string(strained_zeros) + " points from " + point +
                                   " have a stress of 0: their residuals are") +
        " divided by " + format_g(divisors[first_strained]) +
        ", the smallest non-zero |stress| of the mode");
  }
  return true;
}

// The weight of point `index` of `data` in its mode of weight `mode_weight`
// before the division by the smallest: W_mode · w_i.
double point_weight(const ErrorMeasure& measure, double mode_weight, std::int64_t index) {
  return measure.point_weights.empty() ? mode_weight
                                       : mode_weight * measure.point_weights[index];
}

// The points of `data` in the modes of kept[mode] > 0 that the fit takes
// (takes_point), in their order, each with its residual factor:
// sqrt(W_mode · w_i / `smallest`), for a relative measure divided by the
// point's entry of `divisors`; without factors for an absolute measure of
// weights 1, so that a range alone fits its points as a data set of only
// those points does.
FitProblem weighed_points(const FitProblem& data, const ErrorMeasure& measure,
                          const std::int32_t (&kept)[3], const std::vector<double>& divisors,
                          double smallest) {
  const bool relative = measure.kind == ErrorKind::Relative;
  const bool factors = relative || measure.weighted() || !measure.point_weights.empty();
  FitProblem fitted = make_problem(data.term_count, kept[0], kept[1], kept[2]);
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    if (kept[m] == 0) continue;
    const ModeRange range = mode_range(data, mode);
    for (std::int64_t i = range.begin; i < range.end; ++i) {
      if (!takes_point(data, measure, i)) continue;
      const double root = std::sqrt(point_weight(measure, measure.weights[m], i) / smallest);
      fitted.stretch.push_back(data.stretch[i]);
      fitted.stress.push_back(data.stress[i]);
      if (factors) fitted.weight.push_back(relative ? root / divisors[i] : root);
    }
  }
  return fitted;
}

// The option whose weights a refusal of their range names.
std::string weights_option(const ErrorMeasure& measure) {
  return measure.point_weights.empty() ? "option '--weights' needs weights"
                                       : "options '--weights' and '--weight-column' need weights";
}

// Sets `smallest` to the smallest weight W_mode · w_i of the points the fit
// takes in the modes of kept[mode] > 0, by which every weight is divided, so
// that equal weights fit as no weights do and the step rule and the
// tolerance see the sum at the scale of the data; 1 when no point is kept.
// Refuses weights whose products or whose ratios to it leave the range of a
// double (a product of weights above 0 that rounds to 0 included), naming
// the first such point's.
[[nodiscard]] bool smallest_weight(const FitProblem& data, const ErrorMeasure& measure,
                                   const std::int32_t (&kept)[3], double& smallest,
                                   std::string& refusal) {
  smallest = 0.0;
  for (int pass = 0; pass < 2; ++pass) {  // the smallest, then the ratios to it
    for (TestMode mode : kModes) {
      const int m = static_cast<int>(mode);
      const ModeRange range = mode_range(data, mode);
      for (std::int64_t i = range.begin; i < range.end && kept[m] > 0; ++i) {
        if (!takes_point(data, measure, i)) continue;
        const double w = point_weight(measure, measure.weights[m], i);
        if (pass == 0 && (!(w > 0.0) || !std::isfinite(w))) {
          refusal = weights_option(measure) + " whose products are within the range of a " +
                    "double, found " + format_g(measure.weights[m]) + " times " +
                    format_g(measure.point_weights.empty() ? 1.0 : measure.point_weights[i]);
          return false;
        }
        if (pass == 0 && (smallest == 0.0 || w < smallest)) smallest = w;
        if (pass == 1 && !std::isfinite(w / smallest)) {
          refusal = weights_option(measure) + " whose ratios are within the range of a " +
                    "double, found " + format_g(w) + " and " + format_g(smallest);
          return false;
        }
      }
    }
    if (smallest == 0.0) smallest = 1.0;
  }
  return true;
}

// The points of `mode` in `data` inside `range`.
std::int32_t points_inside(const FitProblem& data, const FitRange& range, TestMode mode) {
  const ModeRange points = mode_range(data, mode);
  std::int32_t inside = 0;
  for (std::int64_t i = points.begin; i < points.end; ++i) inside += in_fit_range(data, range, i);
  return inside;
}

// The points of `mode` in `data` that the fit on `measure` takes.
std::int32_t points_taken(const FitProblem& data, const ErrorMeasure& measure, TestMode mode) {
  const ModeRange points = mode_range(data, mode);
  std::int32_t taken = 0;
  for (std::int64_t i = points.begin; i < points.end; ++i) taken += takes_point(data, measure, i);
  return taken;
}

// The refusal of `range`, which keeps none of the points `points` of `mode`.
std::string range_refusal(const FitRange& range, const ModeRange& points, TestMode mode) {
  const int m = static_cast<int>(mode);
  return "option '--fit-range' needs a range that keeps " + std::string(mode_name(mode)) +
         " points, found " + format_g(range.low[m]) + " to " + format_g(range.high[m]) +
         " and its points' strains " + format_g(points.min_strain) + " to " +
         format_g(points.max_strain) + "; give the mode a weight of 0 (--weights) to leave it out";
}

// Sets kept[mode] to the points the fit takes of each mode with points and
// a weight above 0, checking each for a relative measure (check_relative_mode),
// and `left_out` to the modes with points that weights of 0 leave out.
// Refuses a range that keeps none of a mode's points.
[[nodiscard]] bool keep_modes(const FitProblem& data, const ErrorMeasure& measure,
                              const std::vector<double>& divisors, const DataOrigin& origin,
                              std::int32_t (&kept)[3], std::string& left_out,
                              std::vector<std::string>& warnings, std::string& refusal) {
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    const ModeRange range = mode_range(data, mode);
    if (range.empty()) continue;
    if (measure.takes_mode(mode) && points_inside(data, measure.range, mode) == 0) {
      refusal = range_refusal(measure.range, range, mode);
      return false;
    }
    kept[m] = measure.takes_mode(mode) ? points_taken(data, measure, mode) : 0;
    if (kept[m] == 0) {
      left_out += std::string(left_out.empty() ? "" : ", ") + mode_name(mode);
      continue;
    }
    if (measure.kind == ErrorKind::Relative &&
        !check_relative_mode(data, mode, measure, divisors, origin, warnings, refusal)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string range_keeps_all(const FitProblem& data, const FitRange& range) {
  if (!range.given || data.point_count == 0) return "";
  for (TestMode mode : kModes) {
    const ModeRange points = mode_range(data, mode);
    if (points_inside(data, range, mode) < points.end - points.begin) return "";
  }
  return "option '--fit-range' keeps every point, and the fit is that of all of them: its "
         "bounds are nominal strains (0.5 for 50 %), whatever --strain the tables are read with";
}

bool weigh_data(const FitProblem& data, const ErrorMeasure& measure, FitProblem& fitted,
                std::vector<std::string>& warnings, std::string& refusal,
                const DataOrigin& origin) {
  if (measure.is_default()) {
    fitted = data;
    return true;
  }
  const bool relative = measure.kind == ErrorKind::Relative;
  const std::vector<double> divisors =
      relative ? relative_divisors(data, measure) : std::vector<double>{};
  std::int32_t kept[3] = {0, 0, 0};
  std::string left_out;  // the modes with points that weights of 0 leave out
  if (!keep_modes(data, measure, divisors, origin, kept, left_out, warnings, refusal)) {
    return false;
  }
  if (data.point_count > 0 && kept[0] + kept[1] + kept[2] == 0) {
    refusal = measure.point_weights.empty()
                  ? "option '--weights' gives every mode with points a weight of 0 (" +
                        left_out + "): no point is left to fit"
                  : "options '--weights' and '--weight-column' give every point a weight of 0 "
                    "in its mode or its table (" + left_out + "): no point is left to fit";
    return false;
  }
  double smallest = 0.0;
  if (!smallest_weight(data, measure, kept, smallest, refusal)) return false;
  fitted = weighed_points(data, measure, kept, divisors, smallest);
  return true;
}

}  // namespace ogden

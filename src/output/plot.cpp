#include "plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "number_format.h"

namespace ogden {

namespace {

constexpr double kTargetTicks = 6;        // about this many ticks along an axis
constexpr double kMarkerSize = 4.5;       // marker radius, pixels
constexpr double kResidualMarkerSize = 3.0;  // marker radius in the residual panel
constexpr double kMaxTicks = 20;          // more ticks than this on an axis: none are drawn
constexpr int kLabelDigits = 6;           // significant digits of a tick label
constexpr int kPixelDecimals = 1;         // decimals of a pixel coordinate
constexpr double kFittedWidth = 2.0;      // stroke width of a fitted curve
constexpr double kPredictedWidth = 1.2;   // stroke width of a predicted curve
constexpr double kPredictedOpacity = 0.55;  // opacity of a predicted curve
constexpr double kPredictedReach = 2.0;   // predicted stresses widen the stress axis by at
                                          // most this many times the data's span

// Layout of the image around the panels, pixels.
constexpr double kTitleBaseline = 26;     // the title's baseline from the top
constexpr double kStatusBaseline = 46;    // the status line's baseline, when there is one
constexpr int kTitleFontSize = 16;
constexpr double kResidualTop = 436;      // the residual panel's area
constexpr double kResidualBottom = 566;
constexpr double kResidualPad = 0.05;     // share of the residuals' span added on either side
constexpr double kXLabelGap = 18;         // tick label baselines below the area
constexpr double kYLabelGap = 8;          // tick labels' right ends left of the area
constexpr double kLabelRaise = 4;         // a label's baseline below its tick, centring it
constexpr double kXTitleGap = 40;         // the x axis title's baseline below the area
constexpr double kYTitleLeft = 22;        // the y axis title's baseline from the left edge
constexpr double kYTitleLeast = 11;       // ... at least: its glyphs' tops (0.76 em) in the image
constexpr double kYTitleClearance = 5;    // its baseline left of the widest tick label: the
                                          // glyphs' bottoms (0.24 em) and a 2-pixel gap
constexpr double kXLabelGapLeast = 6;     // pixels at least between two strain labels
constexpr double kLabelFontSize = 13;     // the font size of every text but the title
constexpr double kLegendTop = 12;         // the first legend entry below the area's top
constexpr double kLegendLeft = 22;        // legend symbols' centre right of the area
constexpr double kLegendLine = 12;        // half length of a legend's line
constexpr double kLegendTextGap = 22;     // legend text right of its symbol's centre
constexpr double kLegendSpacing = 24;     // between legend entries
constexpr double kCurveClamp = 10;        // curve points kept within this many image
                                          // heights above and below the image
constexpr const char* kFontFamily = "DejaVu Sans, sans-serif";  // the family the PNG and
                                          // PDF are drawn in (.ci/run installs it), else any sans
constexpr const char* kGridColour = "#dddddd";
constexpr const char* kStatusColour = "#b00020";  // the line that says a fit is not usable
constexpr const char* kDashes = "7 5";    // the dash pattern of unstable stretches
constexpr double kNoteRaise = 6;          // a note's baseline above the image's bottom
constexpr double kZeroShare = 1e-9;       // a tick within this share of a step of 0 is 0

struct Span {
  double lo = 0.0, hi = 0.0;
  bool empty = true;
  void add(double v) {
    if (!std::isfinite(v)) return;
    lo = empty ? v : std::min(lo, v);
    hi = empty ? v : std::max(hi, v);
    empty = false;
  }
};

// Round-number tick spacing for a range: 1, 2 or 5 times a power of ten.
double tick_step(double range) {
  const double raw = range / kTargetTicks;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  return (f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0) * magnitude;
}

// Widens [lo, hi] outwards to whole ticks; the tick spacing, from the range
// before it was widened.
double round_out(double& lo, double& hi) {
  if (!(hi > lo)) {
    const double pad = std::max(1.0, std::fabs(lo)) * 0.5;
    lo -= pad;
    hi += pad;
  }
  const double step = tick_step(hi - lo);
  // An end that would round out beyond a double's range stays where it is.
  const double rounded_lo = std::floor(lo / step) * step;
  const double rounded_hi = std::ceil(hi / step) * step;
  if (std::isfinite(rounded_lo)) lo = rounded_lo;
  if (std::isfinite(rounded_hi)) hi = rounded_hi;
  return step;
}

// Rounds [lo, hi] out as round_out does, and gives its tick spacing; an axis
// that cannot be drawn then (a range beyond a double's, or too small for its
// ticks) becomes [0, 1], and the values off it are left out of the chart.
double round_out_drawable(double& lo, double& hi) {
  const double step = round_out(lo, hi);
  if (!(std::isfinite(lo) && std::isfinite(hi) && hi > lo && std::isfinite(step) && step > 0.0)) {
    lo = 0.0;
    hi = 1.0;
    return round_out(lo, hi);
  }
  return step;
}

// Whether a pixel coordinate can be written: finite and near enough to the
// image that the renderer keeps its precision.
bool drawable(double pixel) {
  return std::isfinite(pixel) && std::fabs(pixel) <= kCurveClamp * kPlotHeight;
}

// Ticks after the first on an axis from lo to hi at `step`: none when the
// axis cannot be divided (a range lost in rounding, or not finite, or no
// spacing).
int tick_count(double lo, double hi, double step) {
  const double count = std::round((hi - lo) / step);
  return count >= 1 && count <= kMaxTicks ? static_cast<int>(count) : 0;
}

// A tick label's value, an exponent without its '+' (1e308: narrower, as
// labels near a double's range must fit beside the axis title); a pixel
// coordinate.
std::string number(double v) {
  std::string text = format_general(v, kLabelDigits);
  const std::size_t plus = text.find("e+");
  return plus == std::string::npos ? text : text.erase(plus + 1, 1);
}
std::string pixel(double v) { return format_fixed(v, kPixelDecimals); }

// `text` for XML character data and attribute values.
std::string xml_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// The indices of a mode's points that get a marker: all of them, or
// kMarkersPerMode evenly spread, the first and the last among them.
std::vector<std::int64_t> shown_points(const ModeRange& range) {
  std::vector<std::int64_t> shown;
  const std::int64_t count = range.size();
  if (count <= kMarkersPerMode) {
    for (std::int64_t i = range.begin; i < range.end; ++i) shown.push_back(i);
    return shown;
  }
  for (std::int64_t k = 0; k < kMarkersPerMode; ++k) {
    shown.push_back(range.begin + k * (count - 1) / (kMarkersPerMode - 1));
  }
  return shown;
}

// A marker of the mode's shape centred at (x, y).
std::string marker(TestMode mode, double x, double y, double size = kMarkerSize) {
  const std::string colour = mode_colour(mode);
  switch (mode) {
    case TestMode::Uniaxial:
      return "<circle cx=\"" + pixel(x) + "\" cy=\"" + pixel(y) + "\" r=\"" + pixel(size) +
             "\" fill=\"" + colour + "\" stroke=\"black\" stroke-width=\"0.8\"/>\n";
    case TestMode::Planar:
      return "<rect x=\"" + pixel(x - size) + "\" y=\"" + pixel(y - size) +
             "\" width=\"" + pixel(2 * size) + "\" height=\"" + pixel(2 * size) +
             "\" fill=\"white\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
    case TestMode::Equibiaxial:
      return "<polygon points=\"" + pixel(x) + "," + pixel(y - 1.2 * size) + " " +
             pixel(x - 1.1 * size) + "," + pixel(y + 0.8 * size) + " " +
             pixel(x + 1.1 * size) + "," + pixel(y + 0.8 * size) + "\" fill=\"" +
             colour + "\" stroke=\"black\" stroke-width=\"0.8\"/>\n";
  }
  return "";
}

}  // namespace

namespace {

// Where `v` lies on an axis from `min` to `max` (min < max), as a share of
// the axis: 0 at min, 1 at max. A difference that overflows is taken of the
// halves instead, which gives the same share; a not-a-number stays one.
double axis_share(double v, double min, double max) {
  const double offset = v - min, span = max - min;
  if ((std::isfinite(offset) && std::isfinite(span)) || !std::isfinite(v)) return offset / span;
  return (v / 2 - min / 2) / (max / 2 - min / 2);
}

}  // namespace

double PlotFrame::x_pixel(double strain) const {
  return left + axis_share(strain, x_min, x_max) * (right - left);
}

double PlotFrame::y_pixel(double stress) const {
  return bottom - axis_share(stress, y_min, y_max) * (bottom - top);
}

const char* mode_colour(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return "#1f3b8c";     // dark blue: darkest in grey
    case TestMode::Planar: return "#c1272d";       // red: middle grey
    case TestMode::Equibiaxial: return "#e69f00";  // amber: lightest grey
  }
  return "#000000";
}

namespace {

// The stress panel's frame of this chart: the test points, the curves'
// strains, and the predicted stresses, which widen the stress axis by no
// more than kPredictedReach times the data's span.
PlotFrame plot_frame_of(const FitProblem& problem, const ChartData& chart) {
  Span x, y;
  x.add(0.0);
  y.add(0.0);
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    x.add(problem.stretch[i] - 1.0);
    y.add(problem.stress[i]);
  }
  const double reach = kPredictedReach * (y.hi - y.lo);
  Span predicted;
  for (const auto* curves : {&chart.fitted, &chart.predicted}) {
    for (const Curve& curve : *curves) {
      if (curve.empty) continue;
      x.add(curve.lowest);
      x.add(curve.highest);
    }
  }
  for (const Curve& curve : chart.predicted) {
    for (const CurveSample& sample : curve.samples) predicted.add(sample.stress);
  }
  // A prediction widens the axis, but never so far that the data vanish.
  if (!predicted.empty) {
    y.add(std::max(predicted.lo, y.lo - reach));
    y.add(std::min(predicted.hi, y.hi + reach));
  }
  PlotFrame frame;
  frame.x_min = x.lo;
  frame.x_max = x.hi;
  frame.y_min = y.lo;
  frame.y_max = y.hi;
  frame.x_step = round_out_drawable(frame.x_min, frame.x_max);
  frame.y_step = round_out_drawable(frame.y_min, frame.y_max);
  return frame;
}

}  // namespace

PlotFrame plot_frame(const FitProblem& problem, const ChartData& chart) {
  return plot_frame_of(problem, chart);
}

namespace {

// The residual panel's frame for the residuals `residuals` of the chart
// whose stress panel is `stress`.
PlotFrame residual_frame_of(const PlotFrame& stress, const std::vector<double>& residuals) {
  PlotFrame frame = stress;
  frame.top = kResidualTop;
  frame.bottom = kResidualBottom;
  Span y;
  y.add(0.0);
  for (double r : residuals) y.add(r);  // a not-a-number is left out
  // A margin beyond the largest residuals, so that their markers are not cut.
  const double pad = kResidualPad * (y.hi - y.lo);
  frame.y_min = y.lo - pad;
  frame.y_max = y.hi + pad;
  frame.y_step = round_out_drawable(frame.y_min, frame.y_max);
  return frame;
}

}  // namespace

PlotFrame residual_frame(const FitProblem& problem, const ChartData& chart) {
  return residual_frame_of(plot_frame(problem, chart), chart.residuals);
}

namespace {

// What the chart says of the fit under its title: empty for a usable fit.
std::string fit_status(const FitProblem& problem, const FitResult& result,
                       const ChartData& chart) {
  if (result.term_count == 0) return "no terms: the data alone";
  if (!chart.constants_finite) return "non-finite constants: the data alone";
  if (problem.point_count == 0) return "no test points";
  if (!result.converged) return "did not converge (iteration cap): do not use these constants";
  return "";
}

// The document's head: the frame, the title, the status line and the clip
// paths of the two panels.
std::string svg_head(const PlotFrame& f, const PlotFrame& r, const FitProblem& problem,
                     const FitResult& result, const ChartData& chart,
                     const PlotOptions& options) {
  const std::string w = std::to_string(kPlotWidth), h = std::to_string(kPlotHeight);
  auto clip = [](const char* id, const PlotFrame& p) {
    return std::string("<clipPath id=\"") + id + "\"><rect x=\"" + pixel(p.left) + "\" y=\"" +
           pixel(p.top) + "\" width=\"" + pixel(p.right - p.left) + "\" height=\"" +
           pixel(p.bottom - p.top) + "\"/></clipPath>";
  };
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
      "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + kFontFamily +
      "\" font-size=\"13\">\n"
      "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n"
      "<text x=\"" + pixel((f.left + f.right) / 2) + "\" y=\"" + number(kTitleBaseline) +
      "\" text-anchor=\"middle\" font-size=\"" + std::to_string(kTitleFontSize) +
      "\">Ogden fit, N = " + std::to_string(result.term_count) + ", S = " +
      format_g(result.sum) + ", " + xml_text(measure_name(options.measure)) + "</text>\n";
  const std::string status = fit_status(problem, result, chart);
  if (!status.empty()) {
    svg += "<text x=\"" + pixel((f.left + f.right) / 2) + "\" y=\"" + number(kStatusBaseline) +
           "\" text-anchor=\"middle\" fill=\"" + kStatusColour + "\">" + status + "</text>\n";
  }
  return svg + "<defs>" + clip("area", f) + clip("residuals", r) + "</defs>\n";
}

// A tick's value for its label: 0 for a value lost in rounding near 0.
double tick_value(double v, double step) { return std::fabs(v) < step * kZeroShare ? 0.0 : v; }

// The width of a tick label `text` in kLabelFontSize pixels, from the
// advances of the characters of numbers in DejaVu Sans (the chart's font;
// others are as wide or narrower), in ems; any other character as the
// widest.
double label_width(const std::string& text) {
  double ems = 0;
  for (char c : text) {
    ems += c >= '0' && c <= '9' ? 0.636 : c == '.' ? 0.318 : c == '-' ? 0.361 : c == 'e' ? 0.615
                                                                                         : 0.838;
  }
  return ems * kLabelFontSize;
}

// Every how many ticks the strain axis of `f` takes a label, so that no two
// labels come closer than kXLabelGapLeast: 1 but where they are long and
// the ticks close (strains near the largest double).
int x_label_stride(const PlotFrame& f) {
  const int ticks = tick_count(f.x_min, f.x_max, f.x_step);
  if (ticks == 0) return 1;
  double widest = 0;
  for (int k = 0; k <= ticks; ++k) {
    widest = std::max(widest, label_width(number(tick_value(f.x_min + k * f.x_step, f.x_step))));
  }
  const double spacing = std::fabs(f.x_pixel(f.x_min + f.x_step) - f.x_pixel(f.x_min));
  // A spacing lost in rounding (not finite, or 0) takes one label: the first.
  const double stride = std::ceil((widest + kXLabelGapLeast) / spacing);
  return std::isfinite(stride) && stride >= 1 ? static_cast<int>(std::min(stride, kMaxTicks + 1))
                                              : static_cast<int>(kMaxTicks + 1);
}

// The baseline of the y axis title of `f`: kYTitleLeft, or left of its
// widest tick label by kYTitleClearance where that label is long, but no
// further than kYTitleLeast.
double y_title_baseline(const PlotFrame& f) {
  double widest = 0;
  for (int k = 0; k <= tick_count(f.y_min, f.y_max, f.y_step); ++k) {
    widest = std::max(widest, label_width(number(tick_value(f.y_min + k * f.y_step, f.y_step))));
  }
  const double clear = f.left - kYLabelGap - widest - kYTitleClearance;
  return std::max(kYTitleLeast, std::min(kYTitleLeft, clear));
}

// One panel's grid lines, ticks and border, the strain labels when
// `x_labels`, and its y axis title.
std::string svg_axes(const PlotFrame& f, bool x_labels, const std::string& y_title) {
  std::string svg;
  const double x_step = f.x_step, y_step = f.y_step;
  const int stride = x_labels ? x_label_stride(f) : 1;
  for (int k = 0; k <= tick_count(f.x_min, f.x_max, x_step); ++k) {
    const double v = f.x_min + k * x_step, px = f.x_pixel(v);
    if (!drawable(px)) continue;  // a tick beyond a double's range
    svg += "<line x1=\"" + pixel(px) + "\" y1=\"" + pixel(f.top) + "\" x2=\"" + pixel(px) +
           "\" y2=\"" + pixel(f.bottom) + "\" stroke=\"" + kGridColour + "\"/>\n";
    if (!x_labels || k % stride != 0) continue;
    svg += "<text x=\"" + pixel(px) + "\" y=\"" + pixel(f.bottom + kXLabelGap) +
           "\" text-anchor=\"middle\">" + number(tick_value(v, x_step)) + "</text>\n";
  }
  for (int k = 0; k <= tick_count(f.y_min, f.y_max, y_step); ++k) {
    const double v = f.y_min + k * y_step, py = f.y_pixel(v);
    if (!drawable(py)) continue;
    svg += "<line x1=\"" + pixel(f.left) + "\" y1=\"" + pixel(py) + "\" x2=\"" + pixel(f.right) +
           "\" y2=\"" + pixel(py) + "\" stroke=\"" + kGridColour + "\"/>\n";
    svg += "<text x=\"" + pixel(f.left - kYLabelGap) + "\" y=\"" + pixel(py + kLabelRaise) +
           "\" text-anchor=\"end\">" + number(tick_value(v, y_step)) + "</text>\n";
  }
  svg += "<rect x=\"" + pixel(f.left) + "\" y=\"" + pixel(f.top) + "\" width=\"" +
         pixel(f.right - f.left) + "\" height=\"" + pixel(f.bottom - f.top) +
         "\" fill=\"none\" stroke=\"black\"/>\n";
  svg += "<text transform=\"translate(" + number(y_title_baseline(f)) + " " +
         pixel((f.top + f.bottom) / 2) + ") rotate(-90)\" text-anchor=\"middle\">" + y_title +
         "</text>\n";
  return svg;
}

// One mode's curve as polylines: runs of stable samples solid, unstable
// ones dashed; `unstable` set when a dashed run is drawn.
std::string svg_curve(const PlotFrame& f, const Curve& curve, TestMode mode, bool& unstable) {
  std::string svg, run;
  bool run_stable = true;
  auto flush = [&] {
    if (run.find(' ') != std::string::npos) {
      svg += "<polyline stroke=\"" + std::string(mode_colour(mode)) + "\"" +
             (run_stable ? std::string() : std::string(" stroke-dasharray=\"") + kDashes + "\"") +
             " points=\"" + run + "\"/>\n";
      unstable = unstable || !run_stable;
    }
    run.clear();
  };
  for (const CurveSample& sample : curve.samples) {
    if (!std::isfinite(sample.stress) || !std::isfinite(f.y_pixel(sample.stress)) ||
        !drawable(f.x_pixel(sample.strain))) {
      flush();
      continue;
    }
    // Clamp far-off values so that the clipped line keeps its direction.
    const double py = std::clamp(f.y_pixel(sample.stress), -kCurveClamp * kPlotHeight,
                                 (kCurveClamp + 1) * kPlotHeight);
    const std::string point = pixel(f.x_pixel(sample.strain)) + "," + pixel(py);
    if (!run.empty() && sample.stable != run_stable) {
      run += " " + point;  // the run ends where the next one starts
      flush();
    }
    if (run.empty()) run_stable = sample.stable;
    run += (run.empty() ? "" : " ") + point;
  }
  flush();
  return svg;
}

// One legend entry at (lx, ly): a line in `colour` (dashed, or thin and
// light, when asked), a symbol over it, and its text.
std::string legend_entry(double lx, double ly, const std::string& colour, bool dashed,
                         bool predicted, const std::string& symbol, const std::string& text) {
  return "<line x1=\"" + pixel(lx - kLegendLine) + "\" y1=\"" + pixel(ly) + "\" x2=\"" +
         pixel(lx + kLegendLine) + "\" y2=\"" + pixel(ly) + "\" stroke=\"" + colour +
         "\" stroke-width=\"" + pixel(predicted ? kPredictedWidth : kFittedWidth) + "\"" +
         (predicted ? " stroke-opacity=\"" + format_general(kPredictedOpacity, 3) + "\"" : "") +
         (dashed ? std::string(" stroke-dasharray=\"") + kDashes + "\"" : std::string()) +
         "/>\n" + symbol + "<text x=\"" + pixel(lx + kLegendTextGap) + "\" y=\"" +
         pixel(ly + kLabelRaise) + "\">" + text + "</text>\n";
}

// What the legend shows besides the modes with points.
struct LegendExtras {
  bool predicted[3] = {false, false, false};  // per mode: a predicted curve is drawn
  bool unstable = false;                      // a dashed run is drawn
  bool thinned = false;                       // a mode has more points than markers
};

std::string svg_legend(const PlotFrame& f, const FitProblem& problem, const LegendExtras& extras) {
  std::string svg;
  double ly = f.top + kLegendTop;
  const double lx = f.right + kLegendLeft;
  for (TestMode mode : kModes) {
    if (mode_range(problem, mode).empty()) continue;
    svg += legend_entry(lx, ly, mode_colour(mode), false, false, marker(mode, lx, ly),
                        mode_name(mode));
    ly += kLegendSpacing;
  }
  for (TestMode mode : kModes) {
    if (!extras.predicted[static_cast<int>(mode)]) continue;
    svg += legend_entry(lx, ly, mode_colour(mode), false, true, "",
                        std::string(mode_name(mode)) + ", predicted");
    ly += kLegendSpacing;
  }
  if (extras.unstable) {
    svg += legend_entry(lx, ly, "black", true, false, "", "unstable");
    ly += kLegendSpacing;
  }
  if (extras.thinned) {
    svg += "<text x=\"" + pixel(lx - kLegendLine) + "\" y=\"" + pixel(ly + kLabelRaise) +
           "\">" + std::to_string(kMarkersPerMode) + " markers a mode,</text>\n";
    svg += "<text x=\"" + pixel(lx - kLegendLine) + "\" y=\"" +
           pixel(ly + kLabelRaise + kLegendSpacing * 0.7) + "\">evenly spread</text>\n";
  }
  return svg;
}

}  // namespace

namespace {

// The curves of both kinds in the stress panel and the zero line of the
// residual panel, noting in `extras` what the legend must show.
std::string svg_curves(const PlotFrame& f, const PlotFrame& r, const ChartData& chart,
                       LegendExtras& extras) {
  std::string svg = "<g clip-path=\"url(#area)\" fill=\"none\" stroke-width=\"" +
                    pixel(kFittedWidth) + "\">\n";
  for (TestMode mode : kModes) {
    svg += svg_curve(f, chart.fitted[static_cast<int>(mode)], mode, extras.unstable);
  }
  svg += "</g>\n<g clip-path=\"url(#area)\" fill=\"none\" stroke-width=\"" +
         pixel(kPredictedWidth) + "\" stroke-opacity=\"" +
         format_general(kPredictedOpacity, 3) + "\">\n";
  for (TestMode mode : kModes) {
    const Curve& curve = chart.predicted[static_cast<int>(mode)];
    extras.predicted[static_cast<int>(mode)] = !curve.empty;
    svg += svg_curve(f, curve, mode, extras.unstable);
  }
  svg += "</g>\n";
  const double zero = r.y_pixel(0.0);
  return svg + "<line x1=\"" + pixel(r.left) + "\" y1=\"" + pixel(zero) + "\" x2=\"" +
         pixel(r.right) + "\" y2=\"" + pixel(zero) + "\" stroke=\"black\"/>\n";
}

// The markers of the shown points in both panels, and the note on points
// whose place cannot be written; notes in `extras` whether a mode was
// thinned.
std::string svg_markers(const PlotFrame& f, const PlotFrame& r, const FitProblem& problem,
                        const ChartData& chart, LegendExtras& extras) {
  std::int64_t left_out = 0;  // points whose place cannot be written
  std::string svg, residual_markers;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    const std::vector<std::int64_t> shown = shown_points(range);
    extras.thinned = extras.thinned || static_cast<std::int64_t>(shown.size()) < range.size();
    for (std::int64_t i : shown) {
      const double x = f.x_pixel(problem.stretch[i] - 1.0), y = f.y_pixel(problem.stress[i]);
      if (!drawable(x) || !drawable(y)) {
        ++left_out;
        continue;
      }
      svg += marker(mode, x, y);
      const double ry = r.y_pixel(chart.residuals[i]);  // not drawable for a not-a-number
      if (drawable(ry)) residual_markers += marker(mode, x, ry, kResidualMarkerSize);
    }
  }
  svg += "<g clip-path=\"url(#residuals)\">\n" + residual_markers + "</g>\n";
  if (left_out > 0) {
    svg += "<text x=\"" + pixel(f.left) + "\" y=\"" + pixel(kPlotHeight - kNoteRaise) + "\">" +
           std::to_string(left_out) +
           (left_out == 1 ? " point lies beyond what these axes can show and is left out"
                          : " points lie beyond what these axes can show and are left out") +
           "</text>\n";
  }
  return svg;
}

}  // namespace

std::string plot_svg(const FitProblem& problem, const FitResult& result, const ChartData& chart,
                     const PlotOptions& options) {
  const PlotFrame f = plot_frame_of(problem, chart);
  const PlotFrame r = residual_frame_of(f, chart.residuals);
  const std::string units =
      options.units.empty() ? "units of the data" : xml_text(options.units);
  const bool relative = options.measure.kind == ErrorKind::Relative;
  std::string svg = svg_head(f, r, problem, result, chart, options) +
                    svg_axes(f, false, "Nominal stress (" + units + ")") +
                    svg_axes(r, true, relative ? "Relative residual" : "Residual (" + units + ")");
  svg += "<text x=\"" + pixel((r.left + r.right) / 2) + "\" y=\"" + pixel(r.bottom + kXTitleGap) +
         "\" text-anchor=\"middle\">Nominal strain</text>\n";
  LegendExtras extras;
  if (chart.curves) {
    svg += svg_curves(f, r, chart, extras);
  } else {
    svg += "<text x=\"" + pixel((r.left + r.right) / 2) + "\" y=\"" +
           pixel((r.top + r.bottom) / 2) + "\" text-anchor=\"middle\">no residuals: " +
           (result.term_count == 0 ? "the fit has no terms" : "the constants are not all finite") +
           "</text>\n";
  }
  svg += svg_markers(f, r, problem, chart, extras);
  return svg + svg_legend(f, problem, extras) + "</svg>\n";
}

}  // namespace ogden

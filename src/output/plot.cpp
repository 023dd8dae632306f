#include "plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "number_format.h"

namespace ogden {

namespace {

constexpr double kTargetTicks = 6;        // about this many ticks along an axis
constexpr double kResidualTicks = 4;      // about this many along a residual panel's
                                          // short axis, whose labels would touch at 6
constexpr double kMarkerSize = 4.5;       // marker radius, pixels
constexpr double kResidualMarkerSize = 3.0;  // marker radius in the residual panel
constexpr double kMaxTicks = 20;          // more ticks than this on an axis: none are drawn
constexpr int kLabelDigits = 6;           // significant digits of a tick label
constexpr int kPixelDecimals = 1;         // decimals of a pixel coordinate
constexpr double kFittedWidth = 2.0;      // stroke width of a fitted curve
constexpr double kPredictedWidth = 1.2;   // stroke width of a predicted curve: full colour,
                                          // thinner than a fitted one
constexpr double kBandOpacity = 0.2;      // fill opacity of a curve's band of standard errors
constexpr double kPredictedReach = 2.0;   // predicted stresses widen the stress axis by at
                                          // most this many times the data's span

// Layout of the image around the panels, pixels.
constexpr double kTitleBaseline = 26;     // the title's baseline from the top
constexpr double kFitLineBaseline = 46;   // the line of N, S and the measure
constexpr double kStatusBaseline = 66;    // the status line's baseline, when there is one
constexpr int kTitleFontSize = 16;
constexpr int kLeastFontSize = 10;        // a long text or label shrinks down to this size,
                                          // the least that the chart's checks read as legible
constexpr double kWideCharacter = 1.0;    // advances in em, at least DejaVu Sans's: W, M, m,
constexpr double kCapitalWidth = 0.8;     // w, %, @ and beyond ASCII; other capitals and
constexpr double kSmallWidth = 0.64;      // punctuation; small letters and digits; the
constexpr double kSpaceWidth = 0.32;      // space
constexpr int kFontSize = 13;             // every other text
constexpr double kTitleMargin = 20;       // the title keeps this far from the image's sides
constexpr double kSmallLeft = 640;        // the small-strain panel's area, beside the stress
constexpr double kSmallRight = 920;       // panel's, at its height
constexpr double kHeadingRaise = 8;       // a panel's heading above its area
constexpr double kResidualTop = 436;      // the upper residual panel's area
constexpr double kResidualHeight = 130;
constexpr double kResidualGap = 20;       // between two residual panels
constexpr double kBoxGap = 56;            // the box of constants below the lowest panel
constexpr double kBoxLine = 18;           // between the lines of the box
constexpr double kBoxPad = 10;            // inside the box's border, around its lines
constexpr double kBoxTermColumn = 104;    // the box's columns: the term's number (centre),
constexpr double kBoxMuColumn = 250;      // μ_i and α_i (right ends), and the fit's lines
constexpr double kBoxAlphaColumn = 370;   // (left end)
constexpr double kBoxFitColumn = 440;
constexpr double kBoxMuHeaderLeft = 126;  // the μ column's heading starts right of this: clear
                                          // of "term" (centred on kBoxTermColumn)
constexpr double kBottomMargin = 30;      // below the box: the note on points left out
constexpr double kEndBar = 10;            // half height of the bar at a tested range's end
constexpr double kEndBarWidth = 2.5;
constexpr double kSwatchHalf = 6;         // half height of the band's swatch in the legend
constexpr const char* kLimitDashes = "2 3";  // the dots of a Drucker limit's line
constexpr double kLimitWidth = 1.5;
constexpr double kLimitMarkerDrop = 8;    // a limit's marker below its panel's top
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
constexpr double kLabelClearance = 3;     // stress labels keep this far from the text or
                                          // panel to their left
constexpr double kYTitleRight = kYTitleLeast + 0.25 * kFontSize + kLabelClearance;  // where
    // stress labels may start: the turned title, at its leftmost, its descent and a clearance
constexpr double kLegendTop = 12;         // the first legend entry below the area's top
constexpr double kLegendLeft = 22;        // legend symbols' centre right of the area
constexpr double kLegendLine = 12;        // half length of a legend's line
constexpr double kLegendTextGap = 22;     // legend text right of its symbol's centre
constexpr double kLegendSpacing = 20;     // between legend entries
constexpr double kCurveClamp = 10;        // curve points kept within this many image
                                          // heights above and below the image
constexpr const char* kFontFamily = "DejaVu Sans, sans-serif";  // the family the PNG and
                                          // PDF are drawn in (.ci/run installs it), else any sans
constexpr const char* kGridColour = "#dddddd";
constexpr const char* kLeftOutColour = "#767676";  // the open markers of points left out of
                                          // the fit: a grey of 4.5:1 on white, apart from every
                                          // mode colour
constexpr double kLeftOutWidth = 1.5;     // their stroke width
constexpr const char* kStatusColour = "#b00020";  // the line that says a fit is not usable
constexpr const char* kDashes = "7 5";    // the dash pattern of unstable stretches
constexpr double kNoteRaise = 10;         // a note's baseline above the image's bottom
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
double tick_step(double range, double target) {
  const double raw = range / target;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  return (f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0) * magnitude;
}

// Widens [lo, hi] outwards to whole ticks, about `target` of them; the
// tick spacing, from the range before it was widened.
double round_out(double& lo, double& hi, double target) {
  if (!(hi > lo)) {
    const double pad = std::max(1.0, std::fabs(lo)) * 0.5;
    lo -= pad;
    hi += pad;
  }
  const double step = tick_step(hi - lo, target);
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
double round_out_drawable(double& lo, double& hi, double target = kTargetTicks) {
  const double step = round_out(lo, hi, target);
  if (!(std::isfinite(lo) && std::isfinite(hi) && hi > lo && std::isfinite(step) && step > 0.0)) {
    lo = 0.0;
    hi = 1.0;
    return round_out(lo, hi, target);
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

// The mode's marker shape centred at (x, y), without its colours: each
// mode's markers share them in a group (styled), which keeps a chart of
// many points small.
std::string shape(TestMode mode, double x, double y, double size = kMarkerSize) {
  switch (mode) {
    case TestMode::Uniaxial:
      return "<circle cx=\"" + pixel(x) + "\" cy=\"" + pixel(y) + "\" r=\"" + pixel(size) + "\"/>\n";
    case TestMode::Planar:
      return "<rect x=\"" + pixel(x - size) + "\" y=\"" + pixel(y - size) + "\" width=\"" +
             pixel(2 * size) + "\" height=\"" + pixel(2 * size) + "\"/>\n";
    case TestMode::Equibiaxial:
      return "<polygon points=\"" + pixel(x) + "," + pixel(y - 1.2 * size) + " " +
             pixel(x - 1.1 * size) + "," + pixel(y + 0.8 * size) + " " +
             pixel(x + 1.1 * size) + "," + pixel(y + 0.8 * size) + "\"/>\n";
  }
  return "";
}

// The shapes `shapes` of a mode in its marker's colours; empty for none.
std::string styled(TestMode mode, const std::string& shapes) {
  if (shapes.empty()) return "";
  const std::string colour = mode_colour(mode);
  const std::string style = mode == TestMode::Planar
                                ? "fill=\"white\" stroke=\"" + colour + "\" stroke-width=\"2\""
                                : "fill=\"" + colour + "\" stroke=\"black\" stroke-width=\"0.8\"";
  return "<g " + style + ">\n" + shapes + "</g>\n";
}

// A marker of the mode's shape and colours centred at (x, y).
std::string marker(TestMode mode, double x, double y, double size = kMarkerSize) {
  return styled(mode, shape(mode, x, y, size));
}

// The shapes `shapes` of points left out of the fit, of any mode: open, in
// kLeftOutColour; empty for none.
std::string styled_left_out(const std::string& shapes) {
  if (shapes.empty()) return "";
  return std::string("<g fill=\"none\" stroke=\"") + kLeftOutColour + "\" stroke-width=\"" +
         pixel(kLeftOutWidth) + "\">\n" + shapes + "</g>\n";
}

// A marker of a point of `mode` left out of the fit, centred at (x, y).
std::string left_out_marker(TestMode mode, double x, double y) {
  return styled_left_out(shape(mode, x, y));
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
    case TestMode::Equibiaxial: return "#a87800";  // dark amber: lightest grey, 3.9:1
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

// Which residuals panel `panel` of a chart with `options` shows: relative
// or not; false with `shown` unset for a panel the chart does not have.
bool panel_is_relative(const PlotOptions& options, int panel, bool& shown) {
  ResidualView view = options.residuals;
  if (view == ResidualView::Measure) {
    view = options.measure.kind == ErrorKind::Relative ? ResidualView::Relative
                                                       : ResidualView::Absolute;
  }
  shown = panel == 0 || (panel == 1 && view == ResidualView::Both);
  return view == ResidualView::Relative || (view == ResidualView::Both && panel == 1);
}

// How many residual panels the chart has.
int residual_panels(const PlotOptions& options) {
  bool second = false;
  panel_is_relative(options, 1, second);
  return second ? 2 : 1;
}

// The bottom of the lowest residual panel.
double residuals_bottom(const PlotOptions& options) {
  return kResidualTop + residual_panels(options) * (kResidualHeight + kResidualGap) - kResidualGap;
}

// The top of the box of constants.
double box_top(const PlotOptions& options) { return residuals_bottom(options) + kBoxGap; }

// The lines the box of constants holds in its taller column.
int box_lines(const PlotOptions& options) {
  const int terms = 1 + static_cast<int>(options.constants.terms.size());  // a header too
  constexpr int kFitLines = 5;  // μ0, the card's, S, the weights, N and the points
  const bool card = options.constants.card_bulk || options.constants.card_d1;
  // The fit range's line, when one is given, takes the card's place without one.
  const int fit = options.measure.range.given && card ? kFitLines + 1 : kFitLines;
  return std::max(terms, fit);
}

// The box of constants' height.
double box_height(const PlotOptions& options) {
  return box_lines(options) * kBoxLine + 2 * kBoxPad;
}

// Adds the finite stresses of `curve`'s samples to `y`, or (`capped`)
// those within `reach` of the span `data` only.
void add_stresses(Span& y, const Curve& curve, bool capped, const Span& data, double reach) {
  for (const CurveSample& sample : curve.samples) {
    if (!capped) {
      y.add(sample.stress);
    } else if (std::isfinite(sample.stress)) {
      y.add(std::clamp(sample.stress, data.lo - reach, data.hi + reach));
    }
  }
}

// The small-strain panel's frame: the strains of the view, the stresses of
// the points and the curves in it, predicted ones widening it by no more
// than kPredictedReach times the span of the rest.
PlotFrame small_frame_of(const FitProblem& problem, const ChartData& chart) {
  PlotFrame frame;
  frame.left = kSmallLeft;
  frame.right = kSmallRight;
  Span y;
  y.add(0.0);
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double strain = problem.stretch[i] - 1.0;
    if (strain >= chart.small_lowest && strain <= chart.small_highest) y.add(problem.stress[i]);
  }
  for (const Curve& curve : chart.small_fitted) add_stresses(y, curve, false, y, 0.0);
  const Span fitted = y;
  const double reach = kPredictedReach * (fitted.hi - fitted.lo);
  for (const Curve& curve : chart.small_predicted) add_stresses(y, curve, true, fitted, reach);
  // The strain axis spans the view as asked, with the ticks of its rounded span.
  double x_lo = chart.small_lowest, x_hi = chart.small_highest;
  frame.x_step = round_out_drawable(x_lo, x_hi);
  frame.exact_x = x_lo != chart.small_lowest || x_hi != chart.small_highest;
  frame.x_min = frame.exact_x ? chart.small_lowest : x_lo;
  frame.x_max = frame.exact_x ? chart.small_highest : x_hi;
  frame.y_min = y.lo;
  frame.y_max = y.hi;
  frame.y_step = round_out_drawable(frame.y_min, frame.y_max);
  return frame;
}

// The residuals that a panel of relative ones, or absolute ones, shows.
const std::vector<double>& panel_residuals(const ChartData& chart, bool relative) {
  return relative ? chart.relative_residuals : chart.absolute_residuals;
}

// Residual panel `panel`'s frame for the residuals `residuals` of the chart
// whose stress panel is `stress`.
PlotFrame residual_frame_of(const PlotFrame& stress, const std::vector<double>& residuals,
                            int panel) {
  PlotFrame frame = stress;
  frame.top = kResidualTop + panel * (kResidualHeight + kResidualGap);
  frame.bottom = frame.top + kResidualHeight;
  Span y;
  y.add(0.0);
  for (double r : residuals) y.add(r);  // a not-a-number is left out
  // A margin beyond the largest residuals, so that their markers are not cut.
  const double pad = kResidualPad * (y.hi - y.lo);
  frame.y_min = y.lo - pad;
  frame.y_max = y.hi + pad;
  frame.y_step = round_out_drawable(frame.y_min, frame.y_max, kResidualTicks);
  return frame;
}

}  // namespace

int plot_height(const PlotOptions& options) {
  return static_cast<int>(box_top(options) + box_height(options) + kBottomMargin);
}

PlotFrame small_frame(const FitProblem& problem, const ChartData& chart) {
  return small_frame_of(problem, chart);
}

PlotFrame residual_frame(const FitProblem& problem, const ChartData& chart,
                         const PlotOptions& options, int panel) {
  bool shown = false;
  const bool relative = panel_is_relative(options, panel, shown);
  return residual_frame_of(plot_frame(problem, chart), panel_residuals(chart, relative), panel);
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

// A plain text element at (x, y) of `size` anchored at `anchor`, of the
// escaped text `text`, with the attributes `extra` (each led by a blank).
std::string text_at(double x, double y, const char* anchor, int size, const std::string& text,
                    const std::string& extra = "") {
  return "<text x=\"" + pixel(x) + "\" y=\"" + pixel(y) + "\" font-size=\"" +
         std::to_string(size) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" + text +
         "</text>\n";
}

// The width of the character led by byte `c`, in em, at least its advance
// in DejaVu Sans (the chart's font): the widest of its class, so that a
// title estimated to fit does fit; a character beyond ASCII as a full em.
double character_ems(unsigned char c) {
  if (c >= 0x80) return kWideCharacter;
  if (c == 'W' || c == 'M' || c == 'm' || c == 'w' || c == '%' || c == '@') return kWideCharacter;
  if (c >= 'A' && c <= 'Z') return kCapitalWidth;
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return kSmallWidth;
  return c == ' ' ? kSpaceWidth : kCapitalWidth;
}

// The width of UTF-8 `text` in em (characters_ems of each character).
double text_ems(const std::string& text) {
  double ems = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ems += character_ems(c);
  }
  return ems;
}

// A text set to fit a width: its XML and its font size.
struct FittedText {
  std::string xml;
  int size = kFontSize;
};

// `text` (not yet escaped) set to fit `width` pixels: at `largest`, else
// smaller down to kLeastFontSize, else cut with "…" at that size, at a
// character's boundary.
FittedText fitted_text(const std::string& text, double width, int largest = kFontSize) {
  FittedText fitted;
  const double size = std::floor(width / std::max(text_ems(text), kSpaceWidth));
  fitted.size = static_cast<int>(std::clamp(size, static_cast<double>(kLeastFontSize),
                                            static_cast<double>(largest)));
  const double ems_width = width / kLeastFontSize;
  if (text_ems(text) <= ems_width) {
    fitted.xml = xml_text(text);
    return fitted;
  }
  double ems = kWideCharacter;  // the ellipsis
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if ((c & 0xC0) == 0x80) continue;
    ems += character_ems(c);
    if (ems > ems_width) break;
  }
  fitted.xml = xml_text(text.substr(0, at)) + "…";
  return fitted;
}

// A text_at of `text` fitted to `width` pixels, at `largest` at most.
std::string fitted_at(double x, double y, const char* anchor, double width, const std::string& text,
                      const std::string& extra = "", int largest = kFontSize) {
  const FittedText fitted = fitted_text(text, width, largest);
  return text_at(x, y, anchor, fitted.size, fitted.xml, extra);
}

// The stress unit `units` as a factor that a power applies to
// whole: a unit of letters alone ("MPa", "µPa") as it is, any other
// ("N/mm²", "kgf cm⁻²") in parentheses, so that its square or inverse
// reads "(N/mm²)²", "1/(N/mm²)".
std::string unit_factor(const std::string& units) {
  bool letters = true;
  for (std::size_t at = 0; at < units.size(); ++at) {
    const auto c = static_cast<unsigned char>(units[at]);
    if (c < 0x80) {
      letters = letters && std::isalpha(c) != 0;
      continue;
    }
    // Of the characters beyond ASCII, the superscripts and the dots that
    // join units are no letters.
    for (const char* joiner : {"²", "³", "¹", "⁻", "·", "⋅"}) {
      letters = letters && units.compare(at, std::strlen(joiner), joiner) != 0;
    }
  }
  return letters ? units : "(" + units + ")";
}

// S with its unit: the stress unit squared for the absolute error when a
// unit is given, none for the relative error.
std::string sum_text(const FitResult& result, const PlotOptions& options) {
  const bool squared = options.measure.kind == ErrorKind::Absolute && !options.units.empty();
  return "S = " + format_g(result.sum) + (squared ? " " + unit_factor(options.units) + "²" : "");
}

// The document's head: the frame, the title, the line of the fit, the
// status line and the clip paths of the panels.
std::string svg_head(const std::vector<PlotFrame>& panels, const FitProblem& problem,
                     const FitResult& result, const ChartData& chart,
                     const PlotOptions& options) {
  const std::string w = std::to_string(kPlotWidth), h = std::to_string(plot_height(options));
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
      "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + kFontFamily +
      "\" font-size=\"" +
      std::to_string(kFontSize) + "\">\n<rect width=\"" + w + "\" height=\"" + h +
      "\" fill=\"white\"/>\n";
  const double middle = kPlotWidth / 2.0;
  svg += fitted_at(middle, kTitleBaseline, "middle", kPlotWidth - 2 * kTitleMargin, options.title,
                   "", kTitleFontSize);
  svg += fitted_at(middle, kFitLineBaseline, "middle", kPlotWidth - 2 * kTitleMargin,
                   "Ogden fit, N = " + std::to_string(result.term_count) + ", " +
                       sum_text(result, options) + ", " + measure_name(options.measure));
  const std::string status = fit_status(problem, result, chart);
  if (!status.empty()) {
    const PlotFrame& f = panels.front();  // over the stress panel, clear of the other's heading
    svg += text_at((f.left + f.right) / 2, kStatusBaseline, "middle", kFontSize, status,
                   std::string(" fill=\"") + kStatusColour + "\"");
  }
  svg += "<defs>";
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const PlotFrame& p = panels[k];
    svg += "<clipPath id=\"panel" + std::to_string(k) + "\"><rect x=\"" + pixel(p.left) +
           "\" y=\"" + pixel(p.top) + "\" width=\"" + pixel(p.right - p.left) + "\" height=\"" +
           pixel(p.bottom - p.top) + "\"/></clipPath>";
  }
  return svg + "</defs>\n";
}

// A tick's value for its label: 0 for a value lost in rounding near 0.
double tick_value(double v, double step) { return std::fabs(v) < step * kZeroShare ? 0.0 : v; }

// The width of a tick label `text` at font size `size`, from the advances
// of the characters of numbers in DejaVu Sans (the chart's font; others are
// as wide or narrower); any other character as the widest.
double label_width(const std::string& text, double size = kFontSize) {
  double ems = 0;
  for (char c : text) {
    ems += c >= '0' && c <= '9' ? 0.636 : c == '.' ? 0.318 : c == '-' ? 0.361 : c == 'e' ? 0.615
                                                                                         : 0.838;
  }
  return ems * size;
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

// A panel's stress labels, and the pixels of their ticks.
struct StressLabels {
  std::vector<std::string> texts;
  std::vector<double> places;
  double widest(double size) const {
    double width = 0;
    for (const std::string& text : texts) width = std::max(width, label_width(text, size));
    return width;
  }
};

StressLabels stress_labels(const PlotFrame& f) {
  StressLabels labels;
  for (int k = 0; k <= tick_count(f.y_min, f.y_max, f.y_step); ++k) {
    const double v = f.y_min + k * f.y_step, py = f.y_pixel(v);
    if (!drawable(py)) continue;
    labels.texts.push_back(number(tick_value(v, f.y_step)));
    labels.places.push_back(py);
  }
  return labels;
}

// The font size of a panel's stress labels: kFontSize, or less (down to
// kLeastFontSize) where the widest would reach left of `leftmost`, the
// pixel where the text or panel to its left ends.
int label_size(const PlotFrame& f, const StressLabels& labels, double leftmost) {
  const double width = f.left - kYLabelGap - leftmost, ems = labels.widest(1.0);
  const double size = ems > 0 ? std::floor(width / ems) : kFontSize;
  return static_cast<int>(std::clamp(size, static_cast<double>(kLeastFontSize),
                                     static_cast<double>(kFontSize)));
}

// A panel's horizontal grid lines and its stress labels at font size `size`.
std::string svg_y_ticks(const PlotFrame& f, const StressLabels& labels, int size) {
  std::string svg;
  for (std::size_t k = 0; k < labels.texts.size(); ++k) {
    const double py = labels.places[k];
    svg += "<line x1=\"" + pixel(f.left) + "\" y1=\"" + pixel(py) + "\" x2=\"" + pixel(f.right) +
           "\" y2=\"" + pixel(py) + "\" stroke=\"" + kGridColour + "\"/>\n";
    svg += text_at(f.left - kYLabelGap, py + kLabelRaise * size / kFontSize, "end", size,
                   labels.texts[k]);
  }
  return svg;
}

// The baseline of the y axis title of `f` beside stress labels `widest`
// pixels wide: kYTitleLeft, or left of them by kYTitleClearance, but no
// further than kYTitleLeast.
double y_title_baseline(const PlotFrame& f, double widest) {
  const double clear = f.left - kYLabelGap - widest - kYTitleClearance;
  return std::max(kYTitleLeast, std::min(kYTitleLeft, clear));
}

// One panel's grid lines, ticks and border, the strain labels when
// `x_labels`, and its y axis title (not yet escaped) when there is one,
// fitted to the panel's height; the stress labels stay right of `leftmost`
// (of the axis title at its leftmost, or of the panel beside).
std::string svg_axes(const PlotFrame& f, bool x_labels, const std::string& y_title,
                     double leftmost = kYTitleRight) {
  std::string svg;
  const double x_step = f.x_step;
  const int stride = x_labels ? x_label_stride(f) : 1;
  // An exact axis's ticks are the whole steps within it.
  const double x_first = f.exact_x ? std::ceil(f.x_min / x_step - kZeroShare) * x_step : f.x_min;
  const double x_last = f.x_max + x_step * kZeroShare;
  for (int k = 0; k <= tick_count(x_first, f.x_max, x_step); ++k) {
    const double v = x_first + k * x_step, px = f.x_pixel(v);
    if (!drawable(px) || v > x_last) continue;  // a tick beyond a double's range, or the axis
    svg += "<line x1=\"" + pixel(px) + "\" y1=\"" + pixel(f.top) + "\" x2=\"" + pixel(px) +
           "\" y2=\"" + pixel(f.bottom) + "\" stroke=\"" + kGridColour + "\"/>\n";
    if (x_labels && k % stride == 0) {
      svg += text_at(px, f.bottom + kXLabelGap, "middle", kFontSize, number(tick_value(v, x_step)));
    }
  }
  const StressLabels labels = stress_labels(f);
  const int size = label_size(f, labels, leftmost);
  svg += svg_y_ticks(f, labels, size);
  svg += "<rect x=\"" + pixel(f.left) + "\" y=\"" + pixel(f.top) + "\" width=\"" +
         pixel(f.right - f.left) + "\" height=\"" + pixel(f.bottom - f.top) +
         "\" fill=\"none\" stroke=\"black\"/>\n";
  if (y_title.empty()) return svg;
  const double left = y_title_baseline(f, labels.widest(size));
  const std::string x = number(left), y = pixel((f.top + f.bottom) / 2);
  return svg + fitted_at(left, (f.top + f.bottom) / 2, "middle", f.bottom - f.top, y_title,
                         " transform=\"rotate(-90 " + x + " " + y + ")\"");
}

// A curve point's y pixel: far-off values clamped so that the clipped line
// keeps its direction.
double clamped_y(const PlotFrame& f, double stress) {
  return std::clamp(f.y_pixel(stress), -kCurveClamp * kPlotHeight,
                    (kCurveClamp + 1) * kPlotHeight);
}

// Whether a sample can be placed in frame `f` at the stress `stress`.
bool placeable(const PlotFrame& f, double strain, double stress) {
  return std::isfinite(stress) && std::isfinite(f.y_pixel(stress)) && drawable(f.x_pixel(strain));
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
    if (!placeable(f, sample.strain, sample.stress)) {
      flush();
      continue;
    }
    const std::string point = pixel(f.x_pixel(sample.strain)) + "," +
                              pixel(clamped_y(f, sample.stress));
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

// The band of ±kBandErrors standard errors about a fitted curve: a polygon
// for each run of samples whose stress and error can be placed.
std::string svg_band(const PlotFrame& f, const Curve& curve, TestMode mode) {
  std::string svg;
  std::vector<std::string> upper, lower;
  auto flush = [&] {
    if (upper.size() > 1) {
      std::string points;
      for (const std::string& p : upper) points += p + " ";
      for (auto p = lower.rbegin(); p != lower.rend(); ++p) points += *p + " ";
      points.pop_back();
      svg += "<polygon fill=\"" + std::string(mode_colour(mode)) + "\" points=\"" + points +
             "\"/>\n";
    }
    upper.clear();
    lower.clear();
  };
  for (const CurveSample& sample : curve.samples) {
    const double spread = kBandErrors * sample.error;
    const double high = sample.stress + spread, low = sample.stress - spread;
    if (!std::isfinite(spread) || !placeable(f, sample.strain, high) ||
        !placeable(f, sample.strain, low)) {
      flush();
      continue;
    }
    const std::string x = pixel(f.x_pixel(sample.strain));
    upper.push_back(x + "," + pixel(clamped_y(f, high)));
    lower.push_back(x + "," + pixel(clamped_y(f, low)));
  }
  flush();
  return svg;
}

// The bars where each mode's tested range ends on its curve, within `f`'s
// strains.
std::string svg_tested_ends(const PlotFrame& f, const ChartData& chart) {
  std::string svg;
  for (TestMode mode : kModes) {
    for (const CurvePoint& end : chart.tested_ends[static_cast<int>(mode)]) {
      if (!(end.strain >= f.x_min && end.strain <= f.x_max) ||
          !placeable(f, end.strain, end.stress)) {
        continue;
      }
      const double x = f.x_pixel(end.strain), y = clamped_y(f, end.stress);
      svg += "<line x1=\"" + pixel(x) + "\" y1=\"" + pixel(y - kEndBar) + "\" x2=\"" + pixel(x) +
             "\" y2=\"" + pixel(y + kEndBar) + "\" stroke=\"" + mode_colour(mode) +
             "\" stroke-width=\"" + pixel(kEndBarWidth) + "\"/>\n";
    }
  }
  return svg;
}

// The dotted lines of the Drucker limits within `f`'s strains, each with
// its mode's marker under the panel's top (each next one below the last);
// whether one is drawn into `any`.
std::string svg_limits(const PlotFrame& f, const ChartData& chart, bool& any) {
  std::string svg;
  int drawn = 0;  // markers stack down, as limits of two modes may meet
  for (const DruckerLimit& limit : chart.limits) {
    if (!(limit.strain >= f.x_min && limit.strain <= f.x_max)) continue;
    const double x = f.x_pixel(limit.strain);
    if (!drawable(x)) continue;
    any = true;
    const double y = f.top + kLimitMarkerDrop * (1 + 2 * drawn++);
    svg += "<line x1=\"" + pixel(x) + "\" y1=\"" + pixel(f.top) + "\" x2=\"" + pixel(x) +
           "\" y2=\"" + pixel(f.bottom) + "\" stroke=\"" + mode_colour(limit.mode) +
           "\" stroke-width=\"" + pixel(kLimitWidth) + "\" stroke-dasharray=\"" + kLimitDashes +
           "\"/>\n" + marker(limit.mode, x, y, kResidualMarkerSize);
  }
  return svg;
}

// What the legend shows besides the modes with points.
struct LegendExtras {
  bool predicted[3] = {false, false, false};  // per mode: a predicted curve is drawn
  bool unstable = false;                      // a dashed run is drawn
  bool thinned = false;                       // a mode has more points than markers
  bool band = false;                          // a band is drawn
  bool fitted = false;                        // a fitted curve is drawn
  bool ends = false;                          // a tested range's end is marked
  bool limits = false;                        // a Drucker limit is drawn
  int left_out = -1;  // the mode of the first marker drawn of a point left out of the fit;
                      // -1: none is drawn
};

// The curves of one stress panel (`index` its clip path), their bands,
// the ends of the tested ranges and the Drucker limits, noting in `extras`
// what the legend must show.
std::string svg_panel_curves(const PlotFrame& f, int index, const std::array<Curve, 3>& fitted,
                             const std::array<Curve, 3>& predicted, const ChartData& chart,
                             LegendExtras& extras) {
  const std::string clip = "<g clip-path=\"url(#panel" + std::to_string(index) + ")\"";
  std::string svg = clip + " stroke=\"none\" fill-opacity=\"" +
                    format_general(kBandOpacity, 3) + "\">\n";
  for (TestMode mode : kModes) {
    const std::string band = svg_band(f, fitted[static_cast<int>(mode)], mode);
    extras.band = extras.band || !band.empty();
    svg += band;
  }
  svg += "</g>\n" + clip + " fill=\"none\" stroke-width=\"" + pixel(kFittedWidth) + "\">\n";
  for (TestMode mode : kModes) {
    extras.fitted = extras.fitted || !fitted[static_cast<int>(mode)].empty;
    svg += svg_curve(f, fitted[static_cast<int>(mode)], mode, extras.unstable);
  }
  svg += "</g>\n" + clip + " fill=\"none\" stroke-width=\"" + pixel(kPredictedWidth) + "\">\n";
  for (TestMode mode : kModes) {
    const Curve& curve = predicted[static_cast<int>(mode)];
    extras.predicted[static_cast<int>(mode)] |= !curve.empty;
    svg += svg_curve(f, curve, mode, extras.unstable);
  }
  return svg + svg_limits(f, chart, extras.limits) + "</g>\n";
}

// One legend entry at (lx, ly): a line in `colour` (dashed, or thin, when
// asked), a symbol over it, and its text.
std::string legend_entry(double lx, double ly, const std::string& colour, const char* dashes,
                         bool predicted, const std::string& symbol, const std::string& text) {
  return "<line x1=\"" + pixel(lx - kLegendLine) + "\" y1=\"" + pixel(ly) + "\" x2=\"" +
         pixel(lx + kLegendLine) + "\" y2=\"" + pixel(ly) + "\" stroke=\"" + colour +
         "\" stroke-width=\"" + pixel(predicted ? kPredictedWidth : kFittedWidth) + "\"" +
         (dashes != nullptr ? std::string(" stroke-dasharray=\"") + dashes + "\"" : std::string()) +
         "/>\n" + symbol + text_at(lx + kLegendTextGap, ly + kLabelRaise, "start", kFontSize, text);
}

// Why a chart has no band of standard errors.
const char* no_band_reason(Estimate estimate) {
  switch (estimate) {
    case Estimate::Known: return "";
    case Estimate::TooFewPoints: return "no band: too few points for standard errors";
    case Estimate::Singular: return "no band: the data do not determine the constants";
    case Estimate::NoTerms: return "no band: no standard errors";
  }
  return "";
}

// The legend's entries after those of the modes, from (lx, ly) down.
std::string legend_extras(double lx, double ly, const ChartData& chart,
                          const LegendExtras& extras) {
  std::string svg;
  auto entry = [&](const char* dashes, const std::string& symbol, const std::string& text) {
    svg += legend_entry(lx, ly, "black", dashes, false, symbol, text);
    ly += kLegendSpacing;
  };
  if (extras.band) {
    const std::string swatch = "<rect x=\"" + pixel(lx - kLegendLine) + "\" y=\"" +
                               pixel(ly - kSwatchHalf) + "\" width=\"" + pixel(2 * kLegendLine) +
                               "\" height=\"" + pixel(2 * kSwatchHalf) + "\" fill=\"" +
                               mode_colour(TestMode::Uniaxial) + "\" fill-opacity=\"" +
                               format_general(kBandOpacity, 3) + "\"/>\n";
    entry(nullptr, swatch, "±" + number(kBandErrors) + " standard errors: up to " +
                               format_percent(chart.band_share) + " % of the stress");
  } else if (extras.fitted) {
    svg += text_at(lx - kLegendLine, ly + kLabelRaise, "start", kFontSize,
                   no_band_reason(chart.band));
    ly += kLegendSpacing;
  }
  if (extras.ends) {
    svg += "<line x1=\"" + pixel(lx) + "\" y1=\"" + pixel(ly - kSwatchHalf) + "\" x2=\"" +
           pixel(lx) + "\" y2=\"" + pixel(ly + kSwatchHalf) + "\" stroke=\"black\" stroke-width=\"" +
           pixel(kEndBarWidth) + "\"/>\n" +
           text_at(lx + kLegendTextGap, ly + kLabelRaise, "start", kFontSize,
                   "end of the tested range");
    ly += kLegendSpacing;
  }
  if (extras.limits) entry(kLimitDashes, "", "Drucker stability limit");
  if (extras.unstable) entry(kDashes, "", "unstable");
  if (extras.thinned) {
    svg += text_at(lx - kLegendLine, ly + kLabelRaise, "start", kFontSize,
                   std::to_string(kMarkersPerMode) + " markers a mode and panel, evenly spread");
  }
  return svg;
}

// The legend's text for a mode with points of which the fit took none: its
// curve, when drawn, is a prediction.
std::string unfitted_mode_text(TestMode mode, ModeFit fit, bool curves) {
  return std::string(mode_name(mode)) + (curves ? ", predicted" : "") +
         (fit == ModeFit::WeightZero ? " (weight 0)" : " (no point fitted)");
}

// The legend: the modes with points (fitted ones in their markers, those
// the fit took no point of as predictions in the marker of points left
// out), the predicted curves of the others, the marker of points left out
// of the fit when one is drawn, then the extras.
std::string svg_legend(double top, const FitProblem& problem, const ChartData& chart,
                       const LegendExtras& extras) {
  std::string svg;
  double ly = top + kLegendTop;
  const double lx = PlotFrame{}.right + kLegendLeft;
  for (TestMode mode : kModes) {
    if (mode_range(problem, mode).empty()) continue;
    const ModeFit fit = chart.mode_fit[static_cast<int>(mode)];
    svg += fit == ModeFit::Fitted
               ? legend_entry(lx, ly, mode_colour(mode), nullptr, false, marker(mode, lx, ly),
                              mode_name(mode))
               : legend_entry(lx, ly, mode_colour(mode), nullptr, true,
                              left_out_marker(mode, lx, ly),
                              unfitted_mode_text(mode, fit, chart.curves));
    ly += kLegendSpacing;
  }
  for (TestMode mode : kModes) {
    if (!extras.predicted[static_cast<int>(mode)] || !mode_range(problem, mode).empty()) continue;
    svg += legend_entry(lx, ly, mode_colour(mode), nullptr, true, "",
                        std::string(mode_name(mode)) + ", predicted");
    ly += kLegendSpacing;
  }
  if (extras.left_out >= 0) {
    svg += left_out_marker(kModes[extras.left_out], lx, ly) +
           text_at(lx + kLegendTextGap, ly + kLabelRaise, "start", kFontSize,
                   "left out of the fit");
    ly += kLegendSpacing;
  }
  return svg + legend_extras(lx, ly, chart, extras);
}

// The indices of the points of `range` whose strain lies in [lo, hi] that
// get a marker: all of them, or kMarkersPerMode evenly spread among them.
std::vector<std::int64_t> shown_within(const FitProblem& problem, const ModeRange& range,
                                       double lo, double hi) {
  std::vector<std::int64_t> inside;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    const double strain = problem.stretch[i] - 1.0;
    if (strain >= lo && strain <= hi) inside.push_back(i);
  }
  const auto count = static_cast<std::int64_t>(inside.size());
  if (count <= kMarkersPerMode) return inside;
  std::vector<std::int64_t> shown;
  for (std::int64_t k = 0; k < kMarkersPerMode; ++k) {
    shown.push_back(inside[k * (count - 1) / (kMarkersPerMode - 1)]);
  }
  return shown;
}

// The markers of one panel: the points left out of the fit, of every mode,
// under each mode's group of the points fitted.
struct PanelMarks {
  std::string left_out;  // the shapes of the points left out
  std::string fitted;    // the groups of the modes done
  std::string mode;      // the shapes of the fitted points of the mode at hand
  void add(bool out, const std::string& shape) { (out ? left_out : mode) += shape; }
  void end_mode(TestMode done) {
    fitted += styled(done, mode);
    mode.clear();
  }
  std::string svg() const { return styled_left_out(left_out) + fitted; }
};

// Whether the fit left out point `index` of the chart's data.
bool left_out_of_fit(const ChartData& chart, std::int64_t index) {
  const auto i = static_cast<std::size_t>(index);
  return i < chart.left_out.size() && chart.left_out[i] != 0;
}

// The markers of the points shown in the stress panel `f` and the residual
// panels `r` (their residuals `residuals`), and those of the small-strain
// panel `s` (those of the view's strains in `chart`), the points left out
// of the fit open and grey; counts into `left_out` the points whose place
// in `f` cannot be written, notes in `extras` whether a mode was thinned
// and the first mode of a point left out that is drawn.
std::string svg_markers(const PlotFrame& f, const PlotFrame& s, const std::vector<PlotFrame>& r,
                        const std::vector<const std::vector<double>*>& residuals,
                        const FitProblem& problem, const ChartData& chart, LegendExtras& extras,
                        std::int64_t& left_out) {
  PanelMarks main, small;
  std::vector<PanelMarks> in_residuals(r.size());
  auto note = [&](bool out, TestMode mode) {
    if (out && extras.left_out < 0) extras.left_out = static_cast<int>(mode);
  };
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
      const bool out = left_out_of_fit(chart, i);
      note(out, mode);
      main.add(out, shape(mode, x, y));
      for (std::size_t k = 0; k < r.size(); ++k) {
        const double ry = r[k].y_pixel((*residuals[k])[i]);  // not drawable for a not-a-number
        if (drawable(ry)) in_residuals[k].add(out, shape(mode, x, ry, kResidualMarkerSize));
      }
    }
    for (std::int64_t i : shown_within(problem, range, chart.small_lowest, chart.small_highest)) {
      const double x = s.x_pixel(problem.stretch[i] - 1.0), y = s.y_pixel(problem.stress[i]);
      if (!drawable(x) || !drawable(y)) continue;
      const bool out = left_out_of_fit(chart, i);
      note(out, mode);
      small.add(out, shape(mode, x, y));
    }
    main.end_mode(mode);
    small.end_mode(mode);
    for (PanelMarks& marks : in_residuals) marks.end_mode(mode);
  }
  std::string svg = main.svg() + "<g clip-path=\"url(#panel1)\">\n" + small.svg() + "</g>\n";
  for (std::size_t k = 0; k < r.size(); ++k) {
    svg += "<g clip-path=\"url(#panel" + std::to_string(k + 2) + ")\">\n" +
           in_residuals[k].svg() + "</g>\n";
  }
  return svg;
}

// The left column of the box of constants: μ and α of each term.
std::string box_terms(double top, const PlotOptions& options, const std::string& unit) {
  double y = top + kBoxPad + kBoxLine - kLabelRaise;
  if (options.constants.terms.empty()) {
    return text_at(PlotFrame{}.left + kBoxPad, y, "start", kFontSize, "no terms");
  }
  std::string svg = text_at(kBoxTermColumn, y, "middle", kFontSize, "term") +
                    fitted_at(kBoxMuColumn, y, "end", kBoxMuColumn - kBoxMuHeaderLeft, "μ" + unit) +
                    text_at(kBoxAlphaColumn, y, "end", kFontSize, "α");
  int k = 0;
  for (const TermConstants& term : options.constants.terms) {
    y += kBoxLine;
    svg += text_at(kBoxTermColumn, y, "middle", kFontSize, std::to_string(++k)) +
           text_at(kBoxMuColumn, y, "end", kFontSize, format_g(term.mu)) +
           text_at(kBoxAlphaColumn, y, "end", kFontSize, format_g(term.alpha));
  }
  return svg;
}

// The box of constants under the panels: each term's μ and α, μ0, the card's K and
// D1 when it states them, S, the measure and weights, N and the points.
std::string svg_box(const FitProblem& problem, const FitResult& result,
                    const PlotOptions& options) {
  const double top = box_top(options);
  const std::string& units = options.units;
  const std::string unit = units.empty() ? "" : " (" + units + ")";
  const PlotConstants& c = options.constants;
  std::vector<std::string> lines;
  lines.push_back("μ0 = " + format_g(c.mu0) + (units.empty() ? "" : " " + units));
  std::string card;
  if (c.card_bulk) card = "K = " + format_g(c.bulk) + (units.empty() ? "" : " " + units);
  if (c.card_d1) {
    card += (card.empty() ? "" : ", ") + std::string("D1 = ") + format_g(c.d1) +
            (units.empty() ? "" : " 1/" + unit_factor(options.units));
  }
  if (!card.empty()) lines.push_back(card + " (the card's)");
  ErrorMeasure kind;  // the measure's name without its weights and range
  kind.kind = options.measure.kind;
  lines.push_back(sum_text(result, options) + ", " + measure_name(kind));
  const auto& w = options.measure.weights;
  lines.push_back("weights " + format_g(w[0]) + ", " + format_g(w[1]) + ", " + format_g(w[2]) +
                  " (uniaxial, planar, equibiaxial)");
  if (options.measure.range.given) {
    ErrorMeasure range = kind;
    range.range = options.measure.range;
    lines.push_back(measure_name(range).substr(measure_name(kind).size() + 2) + " fitted");
  }
  lines.push_back("N = " + std::to_string(result.term_count) + " terms, " +
                  std::to_string(problem.point_count) + " points");
  std::string svg = "<rect x=\"" + pixel(PlotFrame{}.left) + "\" y=\"" + pixel(top) +
                    "\" width=\"" + pixel(kSmallRight - PlotFrame{}.left) + "\" height=\"" +
                    pixel(box_height(options)) + "\" fill=\"none\" stroke=\"black\"/>\n" +
                    box_terms(top, options, unit);
  double y = top + kBoxPad + kBoxLine - kLabelRaise;
  for (const std::string& line : lines) {
    svg += fitted_at(kBoxFitColumn, y, "start", kSmallRight - kBoxPad - kBoxFitColumn, line);
    y += kBoxLine;
  }
  return svg;
}

// The residual panels' axes and zero lines, or the note that there are no
// residuals; `r` the panels, `relative` whether each shows relative ones,
// `units` the stress unit (empty: none given).
std::string svg_residual_panels(const std::vector<PlotFrame>& r, const std::vector<bool>& relative,
                                const FitResult& result, const ChartData& chart,
                                const std::string& units) {
  std::string svg;
  for (std::size_t k = 0; k < r.size(); ++k) {
    // Without a unit the stress axis says "units of the data", which would
    // run beyond a residual panel's height.
    const std::string absolute = units.empty() ? "Residual" : "Residual (" + units + ")";
    svg += svg_axes(r[k], k + 1 == r.size(), relative[k] ? "Relative residual" : absolute);
    if (chart.curves) {
      const double zero = r[k].y_pixel(0.0);
      svg += "<line x1=\"" + pixel(r[k].left) + "\" y1=\"" + pixel(zero) + "\" x2=\"" +
             pixel(r[k].right) + "\" y2=\"" + pixel(zero) + "\" stroke=\"black\"/>\n";
    } else {
      svg += text_at((r[k].left + r[k].right) / 2, (r[k].top + r[k].bottom) / 2, "middle",
                     kFontSize,
                     std::string("no residuals: ") +
                         (result.term_count == 0 ? "the fit has no terms"
                                                 : "the constants are not all finite"));
    }
  }
  const PlotFrame& last = r.back();
  return svg + text_at((last.left + last.right) / 2, last.bottom + kXTitleGap, "middle",
                       kFontSize, "Nominal strain");
}

// The small-strain panel's heading.
std::string small_heading(const PlotFrame& s, const ChartData& chart) {
  return text_at((s.left + s.right) / 2, s.top - kHeadingRaise, "middle", kFontSize,
                 "Small strains, to " + number(chart.small_highest));
}

// The note on points whose place cannot be written, at the image's bottom.
std::string left_out_note(std::int64_t left_out, const PlotOptions& options) {
  if (left_out == 0) return "";
  return text_at(PlotFrame{}.left, plot_height(options) - kNoteRaise, "start", kFontSize,
                 std::to_string(left_out) +
                     (left_out == 1 ? " point lies beyond what these axes can show and is left out"
                                    : " points lie beyond what these axes can show and are left out"));
}

}  // namespace

std::string plot_svg(const FitProblem& problem, const FitResult& result, const ChartData& chart,
                     const PlotOptions& options) {
  const PlotFrame f = plot_frame_of(problem, chart), s = small_frame_of(problem, chart);
  std::vector<PlotFrame> panels = {f, s};
  std::vector<bool> relative;
  std::vector<const std::vector<double>*> residuals;
  for (int k = 0; k < residual_panels(options); ++k) {
    bool shown = false;
    relative.push_back(panel_is_relative(options, k, shown));
    residuals.push_back(&panel_residuals(chart, relative.back()));
    panels.push_back(residual_frame_of(f, *residuals.back(), k));
  }
  const std::vector<PlotFrame> r(panels.begin() + 2, panels.end());
  const std::string units = options.units.empty() ? "units of the data" : options.units;
  std::string svg = svg_head(panels, problem, result, chart, options) +
                    svg_axes(f, true, "Nominal stress (" + units + ")") + svg_axes(s, true, "", f.right + kLabelClearance) +
                    small_heading(s, chart) +
                    svg_residual_panels(r, relative, result, chart, options.units);
  LegendExtras extras;
  if (chart.curves) {
    svg += svg_panel_curves(f, 0, chart.fitted, chart.predicted, chart, extras);
    svg += svg_panel_curves(s, 1, chart.small_fitted, chart.small_predicted, chart, extras);
  }
  std::int64_t left_out = 0;
  svg += svg_markers(f, s, r, residuals, problem, chart, extras, left_out);
  for (int k = 0; k < 2 && chart.curves; ++k) {  // over the markers, which would hide them
    const std::string ends = svg_tested_ends(panels[k], chart);
    extras.ends = extras.ends || !ends.empty();
    svg += "<g clip-path=\"url(#panel" + std::to_string(k) + ")\">\n" + ends + "</g>\n";
  }
  return svg + svg_legend(r.front().top, problem, chart, extras) +
         svg_box(problem, result, options) + left_out_note(left_out, options) + "</svg>\n";
}

}  // namespace ogden

// The chart of a fit, for a test report: an SVG image. Its title names the
// material (the user's text, else the input files' base names), and a line
// below it gives N, S (with its unit) and the error measure, and a red line
// says when the fit did not converge or has no usable constants (then the
// chart shows the data alone). The stress panel holds the test points of
// each mode as markers, the fitted curve of each mode with points over its
// strains (a little beyond) inside a band of ±kBandErrors standard errors of
// the stress, the predicted curve of each mode without points over the
// tested range (thinner; so too, over its points, the curve of a mode with
// points of which the fit took none), Drucker-unstable stretches dashed,
// bars where each mode's tested range ends and dotted lines at the Drucker
// limits. Beside it a small-strain panel shows the same up to the view's
// strain; below them one or two residual panels (absolute, relative, or
// both) with a zero line. Points the fit left out (chart_data.h) are open
// grey markers in every panel. A legend names the modes, the predicted
// curves, the points left out, the band (or why there is none), the bars,
// the limits, the dashes and how many markers are shown; a box under the
// panels gives the constants and the fit.
//
// Promises: self-contained (no scripts, fonts or files it refers to), the
// same bytes for the same input, no non-finite coordinate, every text the
// user gave escaped for XML and drawn as a plain <text> with x, y,
// font-size and text-anchor outside every panel, and a bounded size: at most
// kMarkersPerMode markers of a mode in each panel. Mode colours have a
// contrast of at least kLeastContrast against white.
#ifndef OGDEN_FIT_PLOT_H
#define OGDEN_FIT_PLOT_H

#include <string>
#include <vector>

#include "chart_data.h"
#include "term_constants.h"
#include "error_measure.h"
#include "ogden_fit.h"

namespace ogden {

inline constexpr int kPlotWidth = 960;   // pixels of the whole image's width
inline constexpr int kPlotHeight = 640;  // the height beneath which curves are clamped (the
                                         // image grows below it for the box of constants)
inline constexpr double kLeastContrast = 3.0;  // WCAG contrast of every mode colour on white
inline constexpr std::int64_t kMarkersPerMode = 200;  // markers of a mode in a panel at most:
                                                      // more are thinned evenly

// Where the data go in one panel: its area in pixels, the value ranges of
// its axes and their ticks.
struct PlotFrame {
  double left = 80, right = 560, top = 84, bottom = 404;  // plot area, pixels
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1;      // axis ranges, data units
  double x_step = 0, y_step = 0;  // tick spacings, data units; 0: no ticks
  bool exact_x = false;  // the strain axis ends where x_min and x_max say, not on a tick
  double x_pixel(double strain) const;
  double y_pixel(double stress) const;
};

// Which residuals the chart shows.
enum class ResidualView {
  Measure,   // those of the measure the fit minimised
  Absolute,  // σ − f
  Relative,  // (σ − f)/d
  Both,      // a panel of each, the absolute above
};

// The constants of the fit as the report states them.
struct PlotConstants {
  std::vector<TermConstants> terms;
  double mu0 = 0.0;
  bool card_bulk = false;  // a card states K
  double bulk = 0.0;       // K, when stated
  bool card_d1 = false;    // a card states D1
  double d1 = 0.0;         // D1, when stated
};

// What the chart says beside the fit itself.
struct PlotOptions {
  ErrorMeasure measure;  // the measure the fit minimised: the title, the residuals
  std::string units;     // the stress unit for the axis labels; empty: "units of the data"
  std::string title;     // the material, specimen or source; printable (utf8_text.h)
  ResidualView residuals = ResidualView::Measure;
  PlotConstants constants;  // the box's constants; no terms: the box states none
};

// The stress panel's frame of this chart.
PlotFrame plot_frame(const FitProblem& problem, const ChartData& chart);

// The small-strain panel's frame of this chart: beside the stress panel.
PlotFrame small_frame(const FitProblem& problem, const ChartData& chart);

// The frame of residual panel `panel` (0: the upper) of this chart: below
// the stress panel, the same strain axis; residuals as `options` shows them.
PlotFrame residual_frame(const FitProblem& problem, const ChartData& chart,
                         const PlotOptions& options = {}, int panel = 0);

// The height of the image of a chart with `options`, pixels: the panels
// and, below them, the box of constants.
int plot_height(const PlotOptions& options = {});

// The stroke and fill colour of a mode ("#rrggbb").
const char* mode_colour(TestMode mode);

// The whole SVG document of `result` fitted to `problem`, drawn from
// `chart` (chart_data.h).
std::string plot_svg(const FitProblem& problem, const FitResult& result, const ChartData& chart,
                     const PlotOptions& options = {});

}  // namespace ogden

#endif  // OGDEN_FIT_PLOT_H

// The chart of a fit, for a test report: an SVG image with two panels that
// share the strain axis. The stress panel holds the test points of each mode
// as markers, the fitted curve of each mode with points over its strains (a
// little beyond), the predicted curve of each mode without points over the
// tested range (thinner, lighter), Drucker-unstable stretches dashed. The
// residual panel below holds each point's residual (relative when the fit
// minimised the relative error) with a zero line. A legend names the modes,
// the predicted curves, the dashes (only when an unstable part is drawn) and
// how many markers are shown; the title gives N, S and the error measure, and
// says when the fit did not converge or has no usable constants (then the
// chart shows the data alone).
//
// Promises: self-contained (no scripts, fonts or files it refers to), the
// same bytes for the same input, no non-finite coordinate, every text the
// user gave escaped for XML, and a bounded size: at most kMarkersPerMode
// markers of a mode in each panel.
#ifndef OGDEN_FIT_PLOT_H
#define OGDEN_FIT_PLOT_H

#include <string>
#include <vector>

#include "chart_data.h"
#include "error_measure.h"
#include "ogden_fit.h"

namespace ogden {

inline constexpr int kPlotWidth = 760;   // pixels of the whole image
inline constexpr int kPlotHeight = 640;
inline constexpr std::int64_t kMarkersPerMode = 200;  // markers of a mode in a panel at most:
                                                      // more are thinned evenly

// Where the data go in one panel: its area in pixels, the value ranges of
// its axes and their ticks.
struct PlotFrame {
  double left = 80, right = 560, top = 64, bottom = 404;  // plot area, pixels
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1;      // axis ranges, data units
  double x_step = 0, y_step = 0;  // tick spacings, data units; 0: no ticks
  double x_pixel(double strain) const;
  double y_pixel(double stress) const;
};

// What the chart says beside the fit itself.
struct PlotOptions {
  ErrorMeasure measure;  // the measure the fit minimised: the title, the residuals
  std::string units;     // the stress unit for the axis labels; empty: "units of the data"
};

// The stress panel's frame of this chart.
PlotFrame plot_frame(const FitProblem& problem, const ChartData& chart);

// The residual panel's frame of this chart: below the stress panel, the
// same strain axis.
PlotFrame residual_frame(const FitProblem& problem, const ChartData& chart);

// The stroke and fill colour of a mode ("#rrggbb").
const char* mode_colour(TestMode mode);

// The whole SVG document of `result` fitted to `problem`, drawn from
// `chart` (chart_data.h).
std::string plot_svg(const FitProblem& problem, const FitResult& result, const ChartData& chart,
                     const PlotOptions& options = {});

}  // namespace ogden

#endif  // OGDEN_FIT_PLOT_H

// The chart of a fit: an SVG image of nominal stress against nominal strain
// with the test points of each mode as markers, the fitted curve of each mode
// over its tested range (a little beyond on either side; Drucker-unstable
// stretches dashed), axes with round-number ticks, a legend and a title with
// N and S. Self-contained: no scripts, fonts or files it refers to.
#ifndef OGDEN_FIT_PLOT_H
#define OGDEN_FIT_PLOT_H

#include <string>

#include "ogden_fit.h"

namespace ogden {

inline constexpr int kPlotWidth = 760;   // pixels of the whole image
inline constexpr int kPlotHeight = 500;

// Where the data go in the image: the plot area in pixels and the value
// ranges of its axes.
struct PlotFrame {
  double left = 80, right = 580, top = 50, bottom = 440;  // plot area, pixels
  double x_min = 0, x_max = 1, y_min = 0, y_max = 1;      // axis ranges, data units
  double x_pixel(double strain) const;
  double y_pixel(double stress) const;
};

// The frame the chart of this fit uses.
PlotFrame plot_frame(const FitProblem& problem, const FitResult& result);

// The stroke and fill colour of a mode ("#rrggbb").
const char* mode_colour(TestMode mode);

// The whole SVG document; `measure` (empty for the default) names in the
// title the error measure the fit minimised.
std::string plot_svg(const FitProblem& problem, const FitResult& result,
                     const std::string& measure = "");

}  // namespace ogden

#endif  // OGDEN_FIT_PLOT_H

// chart_render.h for a build without librsvg and cairo: SVG only.
#include "chart_render.h"

namespace ogden {

bool raster_charts_available() { return false; }

bool chart_in_form(const std::string& svg, ChartForm form, std::string& bytes,
                   std::string& error) {
  if (form != ChartForm::Svg) {
    error = "this build writes SVG charts only (PNG and PDF need librsvg and cairo)";
    return false;
  }
  bytes = svg;
  return true;
}

}  // namespace ogden

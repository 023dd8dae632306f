// The chart in the form its file's name asks for (file_system.h): the SVG
// document as it is, or that document rendered by librsvg onto a cairo
// surface, a PNG image or a one-page PDF. The libraries are loaded on the
// first PNG or PDF, and their absence then is a refusal like any other. A
// build without their headers (the Windows cross-build) writes SVG only,
// and says so.
//
// Promises: the same bytes for the same document with the same fonts (the
// PDF's dates are fixed, kChartDate); a PNG of kPngScale pixels for each of
// the SVG's, opaque; a PDF page of the SVG's size at 96 pixels an inch;
// nothing returned for a document that cannot be rendered.
#ifndef OGDEN_FIT_CHART_RENDER_H
#define OGDEN_FIT_CHART_RENDER_H

#include <string>

#include "file_system.h"

namespace ogden {

inline constexpr int kPngScale = 2;  // PNG pixels for each SVG pixel: 192 an inch, sharp in print
inline constexpr const char* kChartDate = "2000-01-01T00:00:00Z";  // the PDF's creation date:
                                                                    // fixed, for stable bytes

// Whether this build writes the chart as PNG and PDF too.
bool raster_charts_available();

// The chart `svg` in `form` into `bytes`; false with `error` (one line, no
// program name) when the document cannot be rendered or the form cannot be
// written in this build.
[[nodiscard]] bool chart_in_form(const std::string& svg, ChartForm form, std::string& bytes,
                                 std::string& error);

}  // namespace ogden

#endif  // OGDEN_FIT_CHART_RENDER_H

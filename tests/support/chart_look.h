// What a person sees of a chart, for the tests: every text element's ink
// on the page as librsvg lays it out, its font size, and the panels (the
// chart's clip paths); and the checks a person makes of that: no text off
// the page, no two texts over each other, none too small to read. They
// hold for any SVG chart of <text>, <path>, <line>, <rect>, <polyline>,
// <polygon>, <circle> and <g> elements whose font sizes are given as
// font-size attributes (or style font-size) in pixels.
#ifndef OGDEN_FIT_CHART_LOOK_H
#define OGDEN_FIT_CHART_LOOK_H

#include <cstdint>
#include <string>
#include <vector>

namespace ogden::testing_look {

inline constexpr double kLeastFontSize = 10;  // pixels: 7.5 pt printed at the SVG's size,
                                              // the least a label may take and be read
inline constexpr int kColourNear = 40;  // summed channel difference of a colour taken
                                        // for another (anti-aliased edges, PDF rasters)
inline constexpr double kOverlapAllowed = 0.5;  // pixels two inks may share along both axes
                                                // before they are taken to overlap (anti-aliasing)

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, x0 <= x1, y0 <= y1
};

struct TextLook {
  std::string text;        // the element's characters, as written
  double font_size = 0;    // pixels, inherited
  Box ink;                 // as rendered, in the page's pixels
  bool inked = false;      // whether it draws anything
};

struct PanelLook {
  std::string id;  // the clip path's id
  Box area;        // its rectangle, pixels
};

struct ChartLook {
  double width = 0, height = 0;  // the page, pixels
  std::vector<TextLook> texts;
  std::vector<PanelLook> panels;
};

// Whether this build can look at charts (librsvg's development files).
bool can_look();

// The look of the SVG document `svg`; false with `error` when librsvg
// cannot read it or this build cannot look.
[[nodiscard]] bool look_at(const std::string& svg, ChartLook& look, std::string& error);

// A picture: a PNG file as read by cairo, or a part of it.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // rows top to bottom, 0xRRGGBB (alpha dropped)
};

// The PNG file at `path`; false when cairo cannot read it.
[[nodiscard]] bool read_png(const std::string& path, Picture& picture);

// The pixels within `box` (in the page's pixels, scaled to the picture's
// size for a page `look` of another) whose colour is within kColourNear of
// "#rrggbb".
int pixels_of_colour(const Picture& picture, const ChartLook& look, const Box& box,
                     const std::string& colour);

// What a person would object to in `look`, one line each: a text off the
// page, two texts over each other, a text below kLeastFontSize; none: fine.
std::vector<std::string> objections(const ChartLook& look);

}  // namespace ogden::testing_look

#endif  // OGDEN_FIT_CHART_LOOK_H

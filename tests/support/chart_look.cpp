/*
 * Measures a finished chart and lists what would make it hard to read. look_at scans the SVG text
 * for panels, texts and font sizes, gives each text an id, and asks librsvg for the ink box of
 * each id; objections then judges those boxes and sizes. pixels_of_colour works on a picture from
 * read_png and needs the same chart's ChartLook to scale its box. Built without librsvg and cairo,
 * look_at and read_png only return false, which can_look tells beforehand.
 */
#include "chart_look.h"

#ifndef OGDEN_HAVE_CHART_LOOK
#define OGDEN_HAVE_CHART_LOOK 0
#endif
#if OGDEN_HAVE_CHART_LOOK
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace ogden::testing_look {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;  // a font size in pt, in the SVG's pixels
constexpr const char* kIdLead = "ogden-look-";   // the ids given to texts that have none

// One element's start tag in the document.
struct StartTag {
  std::string name, attributes;
  std::size_t end = 0;  // just past its '>'
  bool empty = false;   // "<.../>": no content, no end tag
};

// The value of the attribute `name` in `attributes`; "" when it has none.
std::string attribute(const std::string& attributes, const std::string& name) {
  // The name must follow white space or the start, so that "x" does not match inside "rx". The
  // name goes into the pattern as it is, so it must hold no regex characters, and values must be
  // in double quotes.
  const std::regex pattern("(?:^|\\s)" + name + "=\"([^\"]*)\"");
  std::smatch match;
  return std::regex_search(attributes, match, pattern) ? match[1].str() : "";
}

// The font size a start tag gives, in pixels; `inherited` when it gives none.
double font_size_of(const std::string& attributes, double inherited) {
  std::string value = attribute(attributes, "font-size");
  std::smatch match;
  const std::string style = attribute(attributes, "style");
  static const std::regex in_style("font-size\\s*:\\s*([^;]+)");
  // A size in the style wins over the font-size attribute, as CSS has it.
  if (std::regex_search(style, match, in_style)) value = match[1].str();
  if (value.empty()) return inherited;
  char* end = nullptr;
  const double size = std::strtod(value.c_str(), &end);
  // strtod stops at the unit, and only "pt" is converted: "12pt" gives 16, while "12px" and "12"
  // both give 12.
  return std::string(end) == "pt" ? size * kPixelsPerPoint : size;
}

// The characters of `xml` with its tags left out.
std::string characters(const std::string& xml) {
  // Text inside nested elements is kept, so "a<tspan>b</tspan>" gives "ab"; references such as
  // &amp; stay as written.
  std::string text;
  bool in_tag = false;
  for (char c : xml) {
    if (c == '<' || c == '>') in_tag = c == '<';
    else if (!in_tag) text += c;
  }
  return text;
}

// The rectangle of the clip path whose start tag `tag` is, within `svg`.
PanelLook panel_of(const std::string& svg, const StartTag& tag) {
  PanelLook panel;
  panel.id = attribute(tag.attributes, "id");
  const std::size_t rect = svg.find("<rect", tag.end);
  const std::size_t close = svg.find("</clipPath>", tag.end);
  // A rectangle past the closing tag belongs to something else, so the panel then keeps its
  // default area.
  if (rect == std::string::npos || rect > close) return panel;
  const std::string attributes = svg.substr(rect, svg.find('>', rect) - rect);
  const double x = std::atof(attribute(attributes, "x").c_str());
  const double y = std::atof(attribute(attributes, "y").c_str());
  // A Box holds two corners, not a size: x = 40 and width = 200 make x1 = 240.
  panel.area = {x, y, x + std::atof(attribute(attributes, "width").c_str()),
                y + std::atof(attribute(attributes, "height").c_str())};
  return panel;
}

// The start tag at `at` (a '<' that opens an element).
StartTag start_tag(const std::string& svg, std::size_t at) {
  StartTag tag;
  // The first '>' is taken as the tag's end, so attribute values must not contain a bare one.
  const std::size_t close = svg.find('>', at);
  const std::size_t name_end = svg.find_first_of(" \t\r\n/>", at + 1);
  tag.name = svg.substr(at + 1, name_end - at - 1);
  tag.attributes = svg.substr(name_end, close - name_end);
  tag.empty = close > 0 && svg[close - 1] == '/';
  tag.end = close + 1;
  return tag;
}

// `svg` with an id on every text element, and each text's characters,
// font size and id into `look` and `ids`; the clip paths into the panels.
[[maybe_unused]] std::string with_text_ids(const std::string& svg, ChartLook& look,
                                           std::vector<std::string>& ids) {
  std::string marked;
  // A stack with the font size of each open element, its top being what a child inherits.
  std::vector<double> sizes{16.0};  // the initial font size of SVG: medium, 16 px
  std::size_t copied = 0;
  for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const char next = at + 1 < svg.size() ? svg[at + 1] : '\0';
    // Declarations and comments have no end tag to match, so they leave the stack alone.
    if (next == '?' || next == '!') continue;
    if (next == '/') {
      // The initial size at the bottom is never popped.
      if (sizes.size() > 1) sizes.pop_back();
      continue;
    }
    const StartTag tag = start_tag(svg, at);
    const double size = font_size_of(tag.attributes, sizes.back());
    // An empty element has no end tag to pop its size, so pushing one would shift the sizes of
    // everything after it.
    if (!tag.empty) sizes.push_back(size);
    if (tag.name == "clipPath") look.panels.push_back(panel_of(svg, tag));
    if (tag.name != "text") continue;
    std::string id = attribute(tag.attributes, "id");
    // Copies up to just past "<text", which is 5 characters, so that a new id lands as the first
    // attribute.
    marked += svg.substr(copied, at + 5 - copied);
    copied = at + 5;
    if (id.empty()) {
      id = kIdLead + std::to_string(ids.size());
      marked += " id=\"" + id + "\"";
    }
    // One id is added for each entry of look.texts, in the same order; look_at relies on ids[k]
    // naming texts[k].
    ids.push_back(id);
    TextLook text;
    text.font_size = size;
    const std::size_t end = svg.find("</text>", tag.end);
    text.text = tag.empty ? "" : characters(svg.substr(tag.end, end - tag.end));
    look.texts.push_back(text);
  }
  // What follows the last text, or the whole document when it has none, is copied unchanged.
  return marked + svg.substr(copied);
}

}  // namespace

#if OGDEN_HAVE_CHART_LOOK

bool can_look() { return true; }

bool look_at(const std::string& svg, ChartLook& look, std::string& error) {
  look = ChartLook{};
  std::vector<std::string> ids;
  // The marked copy is what gets rendered, since librsvg finds an element only by its id.
  const std::string marked = with_text_ids(svg, look, ids);
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(marked.data()), marked.size(), &failure);
  if (handle == nullptr) {
    error = failure != nullptr ? failure->message : "librsvg cannot read it";
    if (failure != nullptr) g_error_free(failure);
    return false;
  }
  rsvg_handle_get_intrinsic_size_in_pixels(handle, &look.width, &look.height);
  // The viewport is the chart's own size, so the boxes come back in the same pixels as look.width
  // and look.height, without scaling.
  const RsvgRectangle viewport{0.0, 0.0, look.width, look.height};
  bool read = true;
  for (std::size_t k = 0; k < ids.size() && read; ++k) {
    RsvgRectangle ink{}, logical{};
    const std::string id = "#" + ids[k];
    read = rsvg_handle_get_geometry_for_layer(handle, id.c_str(), &viewport, &ink, &logical,
                                              &failure);
    if (!read) {
      // The first text that cannot be measured ends the loop through `read`, so `failure` is not
      // used again once freed.
      error = "no geometry for " + ids[k];
      if (failure != nullptr) error += ": " + std::string(failure->message);
      if (failure != nullptr) g_error_free(failure);
    }
    look.texts[k].ink = {ink.x, ink.y, ink.x + ink.width, ink.y + ink.height};
    // A text of blanks only has no ink; objections then judges its font size alone.
    look.texts[k].inked = ink.width > 0 && ink.height > 0;
  }
  g_object_unref(handle);
  return read;
}

bool read_png(const std::string& path, Picture& picture) {
  // cairo returns a surface even when reading fails, with the error in its status, so it is
  // destroyed on both paths.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  const bool read = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (read) {
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
      // Rows are found by the stride, which may be larger than four bytes times the width.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < picture.width; ++x) {
        // Drops the top byte, leaving red, green and blue as 0xrrggbb, the layout pixels_of_colour
        // compares with.
        picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = row[x] & 0xffffff;
      }
    }
  }
  cairo_surface_destroy(surface);
  return read;
}

#else

bool read_png(const std::string&, Picture&) { return false; }

bool can_look() { return false; }

bool look_at(const std::string&, ChartLook&, std::string& error) {
  error = "this build cannot look at charts: it needs librsvg's development files";
  return false;
}

#endif

int pixels_of_colour(const Picture& picture, const ChartLook& look, const Box& box,
                     const std::string& colour) {
  const long wanted = std::strtol(colour.c_str() + 1, nullptr, 16);
  // The box is in the SVG's pixels while the picture may be larger: at 1600 pixels for a width of
  // 800, a box from 10 to 20 covers columns 20 to 40, both included. `look` must come from a
  // successful look_at.
  const double sx = picture.width / look.width, sy = picture.height / look.height;
  const int x0 = std::max(0, static_cast<int>(box.x0 * sx));
  const int y0 = std::max(0, static_cast<int>(box.y0 * sy));
  // Clamping keeps the indices inside the picture; for a box wholly outside it the ends cross, the
  // loops do not run and the count is 0.
  const int x1 = std::min(picture.width - 1, static_cast<int>(box.x1 * sx));
  const int y1 = std::min(picture.height - 1, static_cast<int>(box.y1 * sy));
  int count = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      int distance = 0;
      // Adds up the differences in red, green and blue, so one channel far off weighs as much as
      // three slightly off.
      for (int shift : {16, 8, 0}) {
        distance += std::abs(static_cast<int>((p >> shift) & 0xff) -
                             static_cast<int>((wanted >> shift) & 0xff));
      }
      count += distance < kColourNear;
    }
  }
  return count;
}

std::vector<std::string> objections(const ChartLook& look) {
  std::vector<std::string> found;
  auto named = [](const TextLook& t) { return "'" + t.text + "'"; };
  for (std::size_t i = 0; i < look.texts.size(); ++i) {
    const TextLook& a = look.texts[i];
    if (!(a.font_size >= kLeastFontSize)) {  // a not-a-number size is no size
      found.push_back(named(a) + " is " + std::to_string(a.font_size) + " px, too small to read");
    }
    if (!a.inked) continue;
    // Written as a negated test so that a not-a-number corner also counts as off the page.
    if (!(a.ink.x0 >= 0 && a.ink.y0 >= 0 && a.ink.x1 <= look.width && a.ink.y1 <= look.height)) {
      found.push_back(named(a) + " lies off the page");
    }
    // Starting past i looks at each pair once and never at a text with itself.
    for (std::size_t j = i + 1; j < look.texts.size(); ++j) {
      const TextLook& b = look.texts[j];
      // The shared length along an axis, negative when the boxes are apart: 10 to 50 and 45 to 80
      // share 5, while 10 to 50 and 60 to 80 give -10. Both axes must exceed the allowance, so
      // texts side by side on one line are no overlap.
      const double across = std::min(a.ink.x1, b.ink.x1) - std::max(a.ink.x0, b.ink.x0);
      const double down = std::min(a.ink.y1, b.ink.y1) - std::max(a.ink.y0, b.ink.y0);
      if (b.inked && across > kOverlapAllowed && down > kOverlapAllowed) {
        found.push_back(named(a) + " and " + named(b) + " overlap");
      }
    }
  }
  return found;
}

}  // namespace ogden::testing_look

#include "plot.h"

#include <gtest/gtest.h>

#ifndef OGDEN_HAVE_ZLIB
#define OGDEN_HAVE_ZLIB 0
#endif
#if OGDEN_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis.h"
#include "number_format.h"
#include "chart_look.h"
#include "chart_render.h"
#include "example_data.h"
#include "ogden_fit.h"
#include "reader.h"

namespace ogden {
namespace {

// Every chart these tests write is looked at as a person would
// (chart_look.h): no text off the page, over another or too small.
void expect_readable(const std::string& svg) {
  if (!testing_look::can_look()) return;  // PlotLook.TheseChecksCanRun says why
  testing_look::ChartLook look;
  std::string error;
  ASSERT_TRUE(testing_look::look_at(svg, look, error)) << error;
  for (const std::string& objection : testing_look::objections(look)) ADD_FAILURE() << objection;
}

// The chart of `result` on `problem` as a run draws it, looked at.
std::string chart_of(const FitProblem& problem, const FitResult& result,
                     const PlotOptions& options = {}, const ChartRequest& request = {}) {
  std::string svg = plot_svg(problem, result, chart_data(problem, result, request), options);
  expect_readable(svg);
  return svg;
}

// An 8-bit RGB or RGBA PNG image, decoded.
struct Image {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, `channels` bytes a pixel
  const std::uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  }
};

std::uint32_t big_endian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Decodes a non-interlaced 8-bit RGB or RGBA PNG; false for anything else.
bool decode_png(const std::string& file, Image& image) {
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::vector<std::uint8_t> compressed;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = big_endian(bytes + at);
    const std::string type = file.substr(at + 4, 4);
    const std::uint8_t* data = bytes + at + 8;
    if (type == "IHDR") {
      image.width = static_cast<int>(big_endian(data));
      image.height = static_cast<int>(big_endian(data + 4));
      if (data[8] != 8 || data[12] != 0 || (data[9] != 2 && data[9] != 6)) return false;
      image.channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * image.channels;
  std::vector<std::uint8_t> raw((stride + 1) * image.height);
#if OGDEN_HAVE_ZLIB
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, compressed.data(), compressed.size()) != Z_OK) return false;
#else
  return false;
#endif
  image.pixels.assign(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &image.pixels[y * stride];
    const std::uint8_t* up = y > 0 ? &image.pixels[(y - 1) * stride] : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= static_cast<std::size_t>(image.channels) ? out[x - image.channels] : 0;
      const int b = up ? up[x] : 0;
      const int c = (up && x >= static_cast<std::size_t>(image.channels)) ? up[x - image.channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default: return false;
      }
      out[x] = static_cast<std::uint8_t>(in[x] + predictor);
    }
  }
  return true;
}

// Whether a pixel within `radius` of (x, y) has about the colour "#rrggbb".
bool colour_near(const Image& image, double x, double y, const char* colour, int radius) {
  const int r = std::stoi(std::string(colour + 1, 2), nullptr, 16);
  const int g = std::stoi(std::string(colour + 3, 2), nullptr, 16);
  const int b = std::stoi(std::string(colour + 5, 2), nullptr, 16);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int px = static_cast<int>(std::lround(x)) + dx, py = static_cast<int>(std::lround(y)) + dy;
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      const std::uint8_t* p = image.at(px, py);
      if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 60) return true;
    }
  }
  return false;
}

// The number of pixels in the rectangle [x0, x1] × [y0, y1] within a
// distance of about the colour "#rrggbb" drawn at `opacity` over white.
int colour_pixels(const Image& image, double x0, double y0, double x1, double y1,
                  const char* colour, double opacity = 1.0) {
  auto channel = [&](int k) {
    const int c = std::stoi(std::string(colour + 1 + 2 * k, 2), nullptr, 16);
    return static_cast<int>(std::lround(opacity * c + (1.0 - opacity) * 255));
  };
  const int r = channel(0), g = channel(1), b = channel(2);
  int count = 0;
  for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(image.height - 1, static_cast<int>(y1)); ++y) {
    for (int x = std::max(0, static_cast<int>(x0)); x <= std::min(image.width - 1, static_cast<int>(x1)); ++x) {
      const std::uint8_t* p = image.at(x, y);
      count += std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 40;
    }
  }
  return count;
}

// Whether the tests that render may run: a renderer and a PNG decoder.
bool can_render() {
  return std::system("command -v rsvg-convert > /dev/null 2>&1") == 0 && OGDEN_HAVE_ZLIB;
}

// How a test sees a chart: the SVG through rsvg-convert; the program's PNG,
// its kPngScale pixels averaged back to the SVG's one; the program's PDF
// through pdftoppm at 96 pixels an inch, the SVG's pixels.
enum class Sight { Svg, Png, Pdf };

// Whether the tests may see charts as PNG and PDF: the build writes them
// and pdftoppm reads the PDF.
bool can_see_raster() {
  return can_render() && raster_charts_available() &&
         std::system("command -v pdftoppm > /dev/null 2>&1") == 0;
}

// `image` with each square of `scale` by `scale` pixels averaged into one.
Image shrunk(const Image& image, int scale) {
  Image small;
  small.width = image.width / scale;
  small.height = image.height / scale;
  small.channels = image.channels;
  small.pixels.assign(static_cast<std::size_t>(small.width) * small.height * small.channels, 0);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      for (int k = 0; k < image.channels; ++k) {
        int sum = 0;
        for (int d = 0; d < scale * scale; ++d) {
          sum += image.at(x * scale + d % scale, y * scale + d / scale)[k];
        }
        small.pixels[(static_cast<std::size_t>(y) * small.width + x) * small.channels + k] =
            static_cast<std::uint8_t>((sum + scale * scale / 2) / (scale * scale));
      }
    }
  }
  return small;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The SVG document seen as `sight` says, decoded; false when a renderer
// refuses it.
bool render(const std::string& document, Image& image, Sight sight = Sight::Svg) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ogden_plot_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path svg = dir / "fit.svg", png = dir / "fit.png", pdf = dir / "fit.pdf";
  std::string bytes, error;
  bool rendered = false;
  if (sight == Sight::Svg) {
    std::ofstream(svg, std::ios::binary) << document;
    const std::string command =
        "rsvg-convert -o '" + png.string() + "' '" + svg.string() + "' 2> /dev/null";
    rendered = std::system(command.c_str()) == 0;
  } else if (sight == Sight::Png) {
    rendered = chart_in_form(document, ChartForm::Png, bytes, error);
    std::ofstream(png, std::ios::binary) << bytes;
  } else {
    rendered = chart_in_form(document, ChartForm::Pdf, bytes, error);
    std::ofstream(pdf, std::ios::binary) << bytes;
    const std::string command = "pdftoppm -r 96 -png -singlefile '" + pdf.string() + "' '" +
                                (dir / "fit").string() + "' 2> /dev/null";
    rendered = rendered && std::system(command.c_str()) == 0;
  }
  const std::string file = slurp(png);
  std::filesystem::remove_all(dir);
  if (!rendered || !decode_png(file, image)) return false;
  if (sight == Sight::Png) image = shrunk(image, kPngScale);
  return true;
}

using testing_sets::example_problem;

// Renders the chart of the bundled example with a real SVG renderer and
// finds the markers at the data and each curve through its mode's data.
TEST(PlotSvg, RendersWithMarkersAndCurvesWhereTheDataAre) {
  if (!can_render()) {
    if (std::getenv("CI") != nullptr) FAIL() << "CI needs rsvg-convert and zlib for this test";
    GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and zlib (zlib1g-dev)";
  }
  const FitProblem problem = example_problem();
  const FitResult result = run_fit(problem, start_vector(problem.term_count));
  Image image;
  ASSERT_TRUE(render(chart_of(problem, result), image));
  ASSERT_EQ(image.width, kPlotWidth);
  ASSERT_EQ(image.height, plot_height());
  std::size_t inked = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) inked += image.at(x, y)[0] < 200;
  }
  EXPECT_GT(inked, static_cast<std::size_t>(image.width * image.height / 50)) << "blank picture";

  // Near the origin the modes' markers overlap: a few may hide others.
  const PlotFrame frame = plot_frame(problem, chart_data(problem, result));
  int markers = 0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    markers += colour_near(image, frame.x_pixel(problem.stretch[i] - 1.0),
                           frame.y_pixel(problem.stress[i]), mode_colour(mode_of(problem, i)), 4);
  }
  EXPECT_GE(markers * 10, problem.point_count * 9) << markers << " markers found";
  // Far from every point and curve, the plot area holds no mode's colour.
  const double empty_x = frame.x_min + 0.9 * (frame.x_max - frame.x_min);
  const double empty_y = frame.y_min + 0.1 * (frame.y_max - frame.y_min);
  for (TestMode mode : kModes) {
    EXPECT_FALSE(colour_near(image, frame.x_pixel(empty_x), frame.y_pixel(empty_y),
                             mode_colour(mode), 20));
  }

  // Half-way between two test points the curve passes near both; markers of
  // another mode may hide a few of these places.
  int places = 0, seen = 0;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    for (std::int64_t i = range.begin; i + 1 < range.end; ++i) {
      const double strain = (problem.stretch[i] + problem.stretch[i + 1]) / 2 - 1.0;
      const double stress = model_stress(result.parameters, problem.term_count, mode, strain);
      ++places;
      seen += colour_near(image, frame.x_pixel(strain), frame.y_pixel(stress), mode_colour(mode), 2);
    }
  }
  EXPECT_GE(seen * 10, places * 8) << seen << " of " << places << " curve places drawn";
}

// Data of the set p (n terms) at `count` points of each mode in `modes`.
FitProblem model_data(const ParameterVector& p, int n, std::vector<TestMode> modes, int count,
                      double top) {
  std::int32_t counts[3] = {0, 0, 0};
  for (TestMode mode : modes) counts[static_cast<int>(mode)] = count;
  FitProblem problem = make_problem(n, counts[0], counts[1], counts[2]);
  for (TestMode mode : kModes) {
    for (int k = 1; k <= counts[static_cast<int>(mode)]; ++k) {
      const double strain = top * k / count;
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(model_stress(p, n, mode, strain) * (1.0 + 0.02 * ((k % 3) - 1)));
    }
  }
  return problem;
}

FitResult fit_of(const ParameterVector& p, int n, bool converged = true) {
  FitResult result;
  result.term_count = n;
  result.parameters = p;
  result.converged = converged;
  return result;
}

ParameterVector two_terms() {  // b = 1, α = 2 and b = 0.1, α = −2: unstable in planar tension
  ParameterVector p{};
  p[0] = 1.0;
  p[1] = 2.0;
  p[2] = 0.1;
  p[3] = -2.0;
  return p;
}

// Every kind of chart, seen as `sight` says, renders, is not blank, and
// shows each mode with points in its colour in both panels; predicted
// curves show in the full colour.
void expect_every_kind_of_fit_shown(Sight sight) {
  const FitProblem example = example_problem();
  const FitProblem uniaxial = model_data(two_terms(), 2, {TestMode::Uniaxial}, 20, 1.5);
  const FitProblem planar = model_data(two_terms(), 2, {TestMode::Planar}, 12, 3.0);
  struct Case {
    const char* name;
    FitProblem problem;
    FitResult result;
    bool residuals;           // whether the residual panel has markers
    bool predicted;           // whether the modes without points get predicted curves
  };
  const Case cases[] = {
      {"three modes", example, run_fit(example, start_vector(3)), true, false},
      {"one mode only", uniaxial, fit_of(two_terms(), 2), true, true},
      {"a fit at the cap", uniaxial, fit_of(two_terms(), 2, false), true, true},
      {"an unstable fit", planar, fit_of(two_terms(), 2), true, true},
      {"no points", make_problem(3, 0, 0, 0), fit_of(start_vector(3), 3), false, false},
      {"no terms", example, fit_of(ParameterVector{}, 0), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_TRUE(render(chart_of(c.problem, c.result), image, sight));
    ASSERT_EQ(image.width, kPlotWidth);
    ASSERT_EQ(image.height, plot_height());
    int inked = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) inked += image.at(x, y)[0] < 200;
    }
    EXPECT_GT(inked, image.width * image.height / 100) << "blank picture";
    const PlotFrame stress = plot_frame(c.problem, chart_data(c.problem, c.result));
    const PlotFrame residual = residual_frame(c.problem, chart_data(c.problem, c.result));
    for (TestMode mode : kModes) {
      SCOPED_TRACE(mode_name(mode));
      const bool has_points = !mode_range(c.problem, mode).empty();
      const int in_stress = colour_pixels(image, stress.left, stress.top, stress.right,
                                          stress.bottom, mode_colour(mode));
      const int in_residuals = colour_pixels(image, residual.left, residual.top, residual.right,
                                             residual.bottom, mode_colour(mode));
      EXPECT_EQ(in_stress > 20, has_points || c.predicted) << in_stress;
      EXPECT_EQ(in_residuals > 20, has_points && c.residuals);
    }
  }
}

TEST(PlotSvg, EveryKindOfFitRendersWithBothPanels) {
  if (!can_render()) {
    if (std::getenv("CI") != nullptr) FAIL() << "CI needs rsvg-convert and zlib for this test";
    GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and zlib (zlib1g-dev)";
  }
  expect_every_kind_of_fit_shown(Sight::Svg);
}

// The program's own PNG and PDF show what the SVG shows.
TEST(PlotSvg, EveryKindOfFitShowsBothPanelsAsPngAndPdf) {
  if (!can_see_raster()) {
    if (std::getenv("CI") != nullptr) {
      FAIL() << "CI needs librsvg2-dev, libcairo2-dev and poppler-utils for this test";
    }
    GTEST_SKIP() << "needs a build with librsvg and cairo (librsvg2-dev, libcairo2-dev), "
                    "pdftoppm (poppler-utils), rsvg-convert and zlib";
  }
  for (Sight sight : {Sight::Png, Sight::Pdf}) {
    SCOPED_TRACE(sight == Sight::Png ? "PNG" : "PDF");
    expect_every_kind_of_fit_shown(sight);
  }
}

// The legend and the title say only what is so.
TEST(PlotSvg, LegendAndTitleSayWhatIsDrawn) {
  const FitProblem example = example_problem();
  const FitResult fitted = run_fit(example, start_vector(3));
  const std::string plain = chart_of(example, fitted);
  EXPECT_NE(plain.find(">Ogden fit, N = 3, S = 0.00218985, absolute error</text>"),
            std::string::npos);
  EXPECT_EQ(plain.find("unstable"), std::string::npos);  // nothing unstable is drawn
  EXPECT_EQ(plain.find("predicted"), std::string::npos);
  EXPECT_NE(plain.find(">Nominal stress (units of the data)<"), std::string::npos);

  const FitProblem planar = model_data(two_terms(), 2, {TestMode::Planar}, 12, 3.0);
  PlotOptions options;
  options.measure.kind = ErrorKind::Relative;
  options.units = "N/mm² <&>";
  const std::string unstable = chart_of(planar, fit_of(two_terms(), 2, false), options);
  EXPECT_NE(unstable.find(">unstable</text>"), std::string::npos);
  EXPECT_NE(unstable.find(">uniaxial, predicted</text>"), std::string::npos);
  EXPECT_NE(unstable.find(">equibiaxial, predicted</text>"), std::string::npos);
  EXPECT_NE(unstable.find("relative error</text>"), std::string::npos);
  EXPECT_NE(unstable.find(">did not converge (iteration cap): do not use these constants<"),
            std::string::npos);
  EXPECT_NE(unstable.find(">Nominal stress (N/mm² &lt;&amp;&gt;)<"), std::string::npos);
  EXPECT_NE(unstable.find(">Relative residual<"), std::string::npos);

  ParameterVector overflowing{};
  overflowing[0] = NAN;
  overflowing[1] = 2.0;
  const std::string data_only = chart_of(planar, fit_of(overflowing, 1));
  EXPECT_NE(data_only.find(">non-finite constants: the data alone<"), std::string::npos);
  EXPECT_NE(data_only.find(">no residuals: the constants are not all finite<"), std::string::npos);
  EXPECT_EQ(data_only.find("<polyline"), std::string::npos);
}

// The WCAG 2 relative luminance of the colour "#rrggbb".
double luminance(const char* colour) {
  double channels[3];
  for (int k = 0; k < 3; ++k) {
    const double c = std::stoi(std::string(colour + 1 + 2 * k, 2), nullptr, 16) / 255.0;
    channels[k] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2];
}

// Every mode colour keeps a contrast of kLeastContrast on white (WCAG:
// (1.05)/(L + 0.05)), the three stay apart in grey, and no curve is faded:
// predicted curves are thinner, in the full colour.
TEST(PlotSvg, ModeColoursKeepInPrint) {
  double last = -1.0;
  for (TestMode mode : kModes) {
    SCOPED_TRACE(mode_name(mode));
    const double l = luminance(mode_colour(mode));
    EXPECT_GE(1.05 / (l + 0.05), kLeastContrast);
    EXPECT_GT(l, last + 0.05);  // darkest to lightest, apart in grey
    last = l;
  }
  const FitProblem uniaxial = model_data(two_terms(), 2, {TestMode::Uniaxial}, 20, 1.5);
  const std::string svg = chart_of(uniaxial, fit_of(two_terms(), 2));
  EXPECT_EQ(svg.find("stroke-opacity"), std::string::npos);
  EXPECT_NE(svg.find("<g clip-path=\"url(#panel0)\" fill=\"none\" stroke-width=\"1.2\">\n"
                     "<polyline stroke=\"#c1272d\""),
            std::string::npos);
}

// The panels with a rotated axis title: the stress panel and each residual panel.
std::size_t panels_of(const PlotOptions& options) {
  return options.residuals == ResidualView::Both ? 3 : 2;
}

// A text element's box, estimated: kCharacterWidth em a character, the
// baseline 0.8 em below its top and 0.25 em above its bottom.
struct TextBox {
  double left, top, right, bottom;
  std::string text;
};

std::vector<TextBox> text_boxes(const std::string& svg) {
  constexpr double kWidth = 0.6;  // em any other character, in the renderer's sans-serif
  const std::regex element("<text x=\"([^\"]+)\" y=\"([^\"]+)\" font-size=\"([0-9]+)\" "
                           "text-anchor=\"(start|middle|end)\"([^>]*)>([^<]*)</text>");
  std::vector<TextBox> boxes;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), element); m != std::sregex_iterator();
       ++m) {
    const bool rotated = (*m)[5].str().find("rotate(-90") != std::string::npos;
    const std::string text = std::regex_replace((*m)[6].str(), std::regex("&[a-z]+;"), "&");
    double ems = 0;  // the characters of numbers at their advances in DejaVu Sans
    for (unsigned char c : text) {
      if ((c & 0xC0) == 0x80) continue;
      ems += std::isdigit(c) ? 0.64 : c == '.' ? 0.32 : c == '-' ? 0.37 : c == 'e' ? 0.62 : kWidth;
    }
    const double x = std::stod((*m)[1]), y = std::stod((*m)[2]), size = std::stod((*m)[3]);
    const double width = size * ems;
    if (rotated) {  // about (x, y), a quarter turn back: it runs up, its top to the left
      const double bottom = (*m)[4] == "start" ? y : (*m)[4] == "middle" ? y + width / 2 : y + width;
      boxes.push_back({x - 0.8 * size, bottom - width, x + 0.25 * size, bottom, text});
      continue;
    }
    const double left = (*m)[4] == "start" ? x : (*m)[4] == "middle" ? x - width / 2 : x - width;
    boxes.push_back({left, y - 0.8 * size, left + width, y + 0.25 * size, text});
  }
  return boxes;
}

bool overlap(double l1, double t1, double r1, double b1, double l2, double t2, double r2,
             double b2) {
  return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

// The frame of the box of constants: the last framed rectangle, under the panels.
TextBox box_frame(const std::string& svg) {
  const std::regex framed("<rect x=\"([^\"]+)\" y=\"([^\"]+)\" width=\"([^\"]+)\" "
                          "height=\"([^\"]+)\" fill=\"none\" stroke=\"black\"/>");
  std::smatch rect;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), framed); m != std::sregex_iterator();
       ++m) {
    rect = *m;
  }
  if (rect.empty()) return {0, 0, 0, 0, "no box"};
  const double left = std::stod(rect[1]), top = std::stod(rect[2]);
  return {left, top, left + std::stod(rect[3]), top + std::stod(rect[4]), "the box"};
}

// Every text of the chart of `result` on `problem` is a plain element, and
// none overlaps a panel or another text, nor leaves the image or the box.
void expect_texts_clear(const FitProblem& problem, const FitResult& result,
                        const PlotOptions& options, const ChartRequest& request = {}) {
  const std::string svg = chart_of(problem, result, options, request);
  std::size_t texts = 0, rotated = 0;
  for (std::size_t at = 0; (at = svg.find("<text ", at)) != std::string::npos; ++at) ++texts;
  for (std::size_t at = 0; (at = svg.find("rotate(-90", at)) != std::string::npos; ++at) {
    ++rotated;
  }
  const std::vector<TextBox> boxes = text_boxes(svg);
  EXPECT_EQ(boxes.size(), texts);
  EXPECT_EQ(rotated, panels_of(options));  // the axis titles, turned about (x, y)
  const ChartData chart = chart_data(problem, result, request);
  std::vector<PlotFrame> panels = {plot_frame(problem, chart), small_frame(problem, chart)};
  for (int k = 0; k < (options.residuals == ResidualView::Both ? 2 : 1); ++k) {
    panels.push_back(residual_frame(problem, chart, options, k));
  }
  const TextBox box = box_frame(svg);
  EXPECT_EQ(box.text, "the box");
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const TextBox& a = boxes[i];
    EXPECT_TRUE(a.left >= 0 && a.right <= kPlotWidth && a.top >= 0 &&
                a.bottom <= plot_height(options)) << a.text;
    if (a.top >= box.top && a.bottom <= box.bottom) {  // a text of the box stays inside it
      EXPECT_TRUE(a.left > box.left && a.right < box.right) << a.text;
    }
    EXPECT_FALSE(a.top < box.top && a.bottom > box.top) << a.text << " crosses the box's top";
    // An empty panel says why in its middle.
    const bool inside = a.text.rfind("no residuals:", 0) == 0;
    for (const PlotFrame& f : panels) {
      if (inside) break;
      EXPECT_FALSE(overlap(a.left, a.top, a.right, a.bottom, f.left, f.top, f.right, f.bottom))
          << a.text;
    }
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const TextBox& b = boxes[j];
      EXPECT_FALSE(overlap(a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom))
          << a.text << " / " << b.text;
    }
  }
}

// Every text is a plain element with x, y, font-size and text-anchor, and
// none overlaps a panel (where the curves are) or another text, nor leaves
// the image, on charts with every kind of text: a card's K and D1, a long
// title, a long unit, both residual panels, a failed fit's status line,
// the wide stress labels of micro- and mega-scale stresses.
TEST(PlotSvg, TextsArePlainAndClearOfThePanels) {
  const FitProblem example = example_problem();
  const FitResult fitted = run_fit(example, start_vector(3));
  PlotOptions card;
  card.units = "MPa";
  card.title = "EPDM 70 ShA, 23 °C, lot 4711 <A&B>";
  card.constants = {term_constants(fitted), 0.619296, true, 2000.0, true, 0.001};
  PlotOptions both = card;
  both.residuals = ResidualView::Both;
  both.title = std::string(300, 'W');
  const FitProblem planar = model_data(two_terms(), 2, {TestMode::Planar}, 12, 3.0);
  struct Case {
    const char* name;
    const FitProblem& problem;
    FitResult result;
    PlotOptions options;
  };
  PlotOptions plain;
  plain.residuals = ResidualView::Both;
  // Stresses of a micro- and of a negative mega-scale: tick labels of
  // seven and eight characters ("1.8e-06", "-2.5e+06") beside the axis titles.
  auto scaled = [&](double factor) {
    FitProblem problem = example;
    for (double& stress : problem.stress) stress *= factor;
    FitResult result = fitted;
    for (int j = 0; j < result.term_count; ++j) result.parameters[2 * j] *= factor;
    return std::pair{problem, result};
  };
  const auto [micro, micro_fit] = scaled(1e-6);
  const auto [mega, mega_fit] = scaled(-1.5e6);
  // A long unit and a measure of weights and six bounds: the fit's line,
  // the box's lines and the axis titles are set smaller or cut.
  PlotOptions wide = card;
  wide.units = "kgf/cm² at 23 °C after 24 h of conditioning at 50 % humidity";
  wide.residuals = ResidualView::Both;
  wide.measure.weights = {1.0, 0.25, 1.5};
  wide.measure.range = {true, {0.05, 0.05, 0.05}, {5.5, 2.5, 2.0}};
  const Case cases[] = {{"a card's constants", example, fitted, card},
                        {"a long unit, weights and a fit range", example, fitted, wide},
                        {"both residual panels, a long title", example, fitted, both},
                        {"a fit at the cap", planar, fit_of(two_terms(), 2, false), both},
                        {"no unit, no terms", example, fit_of(ParameterVector{}, 0), plain},
                        {"micro-scale stresses", micro, micro_fit, plain},
                        {"negative mega-scale stresses", mega, mega_fit, plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_texts_clear(c.problem, c.result, c.options);
  }
}

// The band of two standard errors about each fitted curve where the
// covariance is Known, said in the legend; else no band, and the legend
// says why.
TEST(PlotSvg, BandAndItsAbsenceAreSaid) {
  const FitProblem example = example_problem();
  const FitResult fitted = run_fit(example, start_vector(3));
  const Uncertainty known = estimate_uncertainty(example, fitted.parameters, 3);
  ASSERT_EQ(known.estimate, Estimate::Known);
  Uncertainty singular = known;
  singular.estimate = Estimate::Singular;
  Uncertainty few = known;
  few.estimate = Estimate::TooFewPoints;
  struct Case {
    const Uncertainty* u;
    const char* legend;
  };
  const Case cases[] = {
      {&known, ">±2 standard errors: up to 1.9 % of the stress</text>"},
      {&singular, ">no band: the data do not determine the constants</text>"},
      {&few, ">no band: too few points for standard errors</text>"},
      {nullptr, ">no band: no standard errors</text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    const std::string svg = plot_svg(example, fitted, chart_data(example, fitted, {c.u}));
    EXPECT_NE(svg.find(c.legend), std::string::npos);
    // A polygon of each mode's colour in each stress panel, for a Known band.
    std::size_t bands = 0;
    for (std::size_t at = 0; (at = svg.find("<polygon fill=\"#", at)) != std::string::npos; ++at) {
      ++bands;
    }
    EXPECT_EQ(bands, c.u == &known ? 6u : 0u);
  }
}

// How often `part` occurs in `svg`.
std::size_t occurrences(const std::string& svg, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = svg.find(part, at)) != std::string::npos; at += part.size()) {
    ++count;
  }
  return count;
}

// The number of shapes in each group of open grey markers, the points left
// out of the fit, in the document's order: the stress panel's, the
// small-strain panel's, the residual panels' and the legend's.
std::vector<std::size_t> left_out_groups(const std::string& svg) {
  const std::string open = "<g fill=\"none\" stroke=\"#767676\" stroke-width=\"1.5\">\n";
  std::vector<std::size_t> counts;
  for (std::size_t at = 0; (at = svg.find(open, at)) != std::string::npos;) {
    at += open.size();
    const std::size_t end = svg.find("</g>", at);
    counts.push_back(static_cast<std::size_t>(std::count(svg.begin() + at, svg.begin() + end, '\n')));
    at = end;
  }
  return counts;
}

// Points the fit left out (a mode of weight 0, outside the fit range, of
// point weight 0) are drawn open and grey in every panel, and the legend
// says so only when there are any; a mode of which the fit took no point
// gets its curve as a prediction (thin, no band), and the legend says why.
TEST(PlotSvg, PointsLeftOutOfTheFitAreMarkedAndPredictionsSaySo) {
  EXPECT_GE(1.05 / (luminance("#767676") + 0.05), kLeastContrast);
  ParameterVector p{};
  p[0] = 1.0;
  p[1] = 2.0;
  const FitResult result = fit_of(p, 1);
  const std::vector<TestMode> modes(std::begin(kModes), std::end(kModes));
  const FitProblem problem = model_data(p, 1, modes, 6, 1.5);  // strains 0.25 to 1.5
  const Uncertainty u = estimate_uncertainty(problem, p, 1);
  ASSERT_EQ(u.estimate, Estimate::Known);
  struct Case {
    const char* name;
    ErrorMeasure measure;
    std::vector<std::size_t> groups;  // left_out_groups: none without points left out; in the
                                      // legend, a predicted mode's and the points left out
    const char* planar;               // the planar legend text
    const char* legend_shape;         // the legend's marker of points left out
  };
  ErrorMeasure weight_zero, range, point_weights;
  weight_zero.weights = {1.0, 0.0, 1.0};
  range.range = {true, {0.0, 0.0, 0.0}, {0.8, 0.8, 0.8}};  // 3 of each mode outside it
  point_weights.point_weights.assign(18, 1.0);
  for (int i = 6; i < 12; ++i) point_weights.point_weights[i] = 0.0;  // every planar one
  point_weights.point_weights[5] = 0.0;                               // the last uniaxial
  // The small-strain view reaches 0.3: the first point of each mode.
  const Case cases[] = {
      {"every point fitted", ErrorMeasure{}, {}, ">planar</text>", ""},
      {"a planar weight of 0", weight_zero, {6, 1, 6, 1, 1},
       ">planar, predicted (weight 0)</text>", "<rect"},
      {"a fit range", range, {9, 9, 1}, ">planar</text>", "<circle"},
      {"point weights of 0", point_weights, {7, 1, 7, 1, 1},
       ">planar, predicted (no point fitted)</text>", "<circle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotOptions options;
    options.measure = c.measure;
    const std::string svg = chart_of(problem, result, options, {&u, nullptr, 0.0, &c.measure});
    const std::vector<std::size_t> groups = left_out_groups(svg);
    EXPECT_EQ(groups, c.groups);
    EXPECT_NE(svg.find(c.planar), std::string::npos);
    const bool any = !c.groups.empty();
    EXPECT_EQ(svg.find(">left out of the fit</text>") != std::string::npos, any);
    if (any) {  // the legend's marker: the shape of the first mode of a point left out
      const std::size_t legend = svg.rfind("<g fill=\"none\" stroke=\"#767676\"");
      EXPECT_EQ(svg.compare(svg.find('\n', legend) + 1, std::strlen(c.legend_shape),
                            c.legend_shape), 0);
    }
    // A planar band in both stress panels where planar points are fitted;
    // else the planar curve among the thin ones of predictions.
    const bool predicted = std::string(c.planar).find("predicted") != std::string::npos;
    EXPECT_EQ(occurrences(svg, "<polygon fill=\"#c1272d\""), predicted ? 0u : 2u);
    EXPECT_EQ(svg.find("<g clip-path=\"url(#panel0)\" fill=\"none\" stroke-width=\"1.2\">\n"
                       "<polyline stroke=\"#c1272d\"") != std::string::npos,
              predicted);
  }
}

// A legend of every kind of entry at once, nine with the points left out,
// stays above the box, its texts clear of each other and of the panels.
TEST(PlotSvg, AFullLegendKeepsAboveTheBox) {
  const FitProblem problem = model_data(two_terms(), 2, {TestMode::Uniaxial, TestMode::Planar,
                                                          TestMode::Equibiaxial},
                                        1000, 3.0);  // thinned markers, unstable in planar
  const FitResult result = fit_of(two_terms(), 2);
  const Uncertainty u = estimate_uncertainty(problem, result.parameters, 2);
  ASSERT_EQ(u.estimate, Estimate::Known);
  const std::vector<ModeStability> stability = stability_limits(problem, result.parameters);
  PlotOptions options;
  options.measure.range = {true, {0.0, 0.0, 0.0}, {2.0, 2.0, 2.0}};
  const ChartRequest request = {&u, &stability, 0.0, &options.measure};
  const std::string svg = chart_of(problem, result, options, request);
  for (const char* entry : {">left out of the fit<", ">±2 standard errors", ">end of the tested",
                            ">Drucker stability limit<", ">unstable<", " markers a mode and"}) {
    EXPECT_NE(svg.find(entry), std::string::npos) << entry;
  }
  expect_texts_clear(problem, result, options, request);
}

// One residual panel of the measure's residuals, or those asked for, or
// both (absolute above relative, the image taller for the second).
TEST(PlotSvg, ResidualPanelsAsAsked) {
  const FitProblem example = example_problem();
  const FitResult fitted = run_fit(example, start_vector(3));
  const ChartData chart = chart_data(example, fitted);
  struct Case {
    ErrorKind measure;
    ResidualView view;
    bool absolute, relative;
  };
  const Case cases[] = {
      {ErrorKind::Absolute, ResidualView::Measure, true, false},
      {ErrorKind::Relative, ResidualView::Measure, false, true},
      {ErrorKind::Relative, ResidualView::Absolute, true, false},
      {ErrorKind::Absolute, ResidualView::Relative, false, true},
      {ErrorKind::Absolute, ResidualView::Both, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.view));
    PlotOptions options;
    options.measure.kind = c.measure;
    options.residuals = c.view;
    const std::string svg = plot_svg(example, fitted, chart, options);
    EXPECT_EQ(svg.find(">Residual<") != std::string::npos, c.absolute);
    EXPECT_EQ(svg.find(">Relative residual<") != std::string::npos, c.relative);
    EXPECT_EQ(plot_height(options) > plot_height(), c.absolute && c.relative);
    const PlotFrame upper = residual_frame(example, chart, options, 0);
    const double r = c.absolute ? chart.absolute_residuals[0] : chart.relative_residuals[0];
    EXPECT_NE(svg.find(" cy=\"" + format_fixed(upper.y_pixel(r), 1) + "\" r=\"3.0\""),
              std::string::npos) << "the first point's residual marker";
  }
}

// The box states each term's μ and α, μ0, the card's K and D1 when it
// states them, S with the unit squared for the absolute error (none for
// the relative, none without a unit), the measure, the weights and N.
TEST(PlotSvg, BoxStatesTheConstantsAndTheFit) {
  const FitProblem example = example_problem();
  const FitResult fitted = run_fit(example, start_vector(3));
  struct Case {
    ErrorKind measure;
    const char* units;
    bool card;
    std::vector<std::string> lines;
    const char* absent;
  };
  const Case cases[] = {
      {ErrorKind::Absolute, "MPa", true,
       {">μ (MPa)<", ">0.627491<", ">-2.07183<", ">μ0 = 0.619296 MPa<",
        ">K = 2000 MPa, D1 = 0.001 1/MPa (the card&apos;s)<", ">S = 0.00218985 MPa², absolute error<",
        ">weights 1, 1, 1 (uniaxial, planar, equibiaxial)<", ">N = 3 terms, 38 points<"},
       nullptr},
      {ErrorKind::Relative, "MPa", false, {">S = 0.00218985, relative error<"}, "K ="},
      {ErrorKind::Absolute, "", false, {">μ<", ">S = 0.00218985, absolute error<", ">μ0 = 0.619296<"},
       "²"},
      // A unit of several parts is squared and inverted whole.
      {ErrorKind::Absolute, "N/mm²", true,
       {">K = 2000 N/mm², D1 = 0.001 1/(N/mm²) (the card&apos;s)<",
        ">S = 0.00218985 (N/mm²)², absolute error<"},
       "mm²²"},
      {ErrorKind::Absolute, "kgf cm⁻²", true,
       {"D1 = 0.001 1/(kgf cm⁻²) (the card&apos;s)<", ">S = 0.00218985 (kgf cm⁻²)², absolute error<"},
       nullptr},
      {ErrorKind::Absolute, "µPa", true,
       {"D1 = 0.001 1/µPa (the card&apos;s)<", ">S = 0.00218985 µPa², absolute error<"}, "µPa)²"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    PlotOptions options;
    options.measure.kind = c.measure;
    options.units = c.units;
    options.constants = {term_constants(fitted), 0.619296, c.card, 2000.0, c.card, 0.001};
    const std::string svg = chart_of(example, fitted, options);
    for (const std::string& line : c.lines) EXPECT_NE(svg.find(line), std::string::npos) << line;
    if (c.absent != nullptr) {
      EXPECT_EQ(svg.find(c.absent), std::string::npos) << c.absent;
    }
  }
}

// The small-strain panel spans the view's strains and says so; bars mark
// the tested ranges' ends and dotted lines the Drucker limits, each named
// in the legend only when drawn.
TEST(PlotSvg, SmallStrainPanelAndWhereTheFitHolds) {
  const FitProblem planar = model_data(two_terms(), 2, {TestMode::Planar}, 12, 3.0);
  const FitResult result = fit_of(two_terms(), 2);
  const std::vector<ModeStability> stability = stability_limits(planar, result.parameters);
  const ChartData chart = chart_data(planar, result, {nullptr, &stability, 0.5});
  const PlotFrame small = small_frame(planar, chart);
  EXPECT_EQ(small.x_min, 0.0);
  EXPECT_EQ(small.x_max, 0.5);
  // A reach between ticks ends the axis there, the ticks within it.
  const ChartData between = chart_data(planar, result, {nullptr, &stability, 0.37});
  const PlotFrame odd = small_frame(planar, between);
  EXPECT_TRUE(odd.exact_x);
  EXPECT_EQ(odd.x_max, 0.37);
  const std::string odd_svg = plot_svg(planar, result, between);
  EXPECT_EQ(odd_svg.find("<line x1=\"" + format_fixed(odd.x_pixel(0.4), 1)), std::string::npos);
  EXPECT_NE(odd_svg.find("<line x1=\"" + format_fixed(odd.x_pixel(0.3), 1)), std::string::npos);
  const std::string svg = plot_svg(planar, result, chart);
  EXPECT_NE(svg.find(">Small strains, to 0.5<"), std::string::npos);
  EXPECT_NE(svg.find(">end of the tested range<"), std::string::npos);
  EXPECT_NE(svg.find("\" stroke=\"#c1272d\" stroke-width=\"2.5\"/>"), std::string::npos);
  EXPECT_NE(svg.find(">Drucker stability limit<"), std::string::npos);
  EXPECT_NE(svg.find("\" stroke=\"#c1272d\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"/>"),
            std::string::npos);
  const std::string without = chart_of(planar, result);
  EXPECT_EQ(without.find("Drucker"), std::string::npos);
  EXPECT_EQ(without.find("stroke-dasharray=\"2 3\""), std::string::npos);
}

// A million points make a chart of bounded size, the same bytes every time,
// with the markers thinned and the legend saying so.
TEST(PlotSvg, LargeDataSetsAreThinnedAndDeterministic) {
  const FitProblem big = model_data(two_terms(), 2, {TestMode::Uniaxial, TestMode::Planar,
                                                     TestMode::Equibiaxial}, 333334, 1.0);
  const FitResult result = fit_of(two_terms(), 2);
  const std::string svg = chart_of(big, result);
  EXPECT_LT(svg.size(), 200u * 1024u);
  PlotOptions both;  // the most markers: a fourth panel of them
  both.residuals = ResidualView::Both;
  EXPECT_LT(chart_of(big, result, both).size(), 200u * 1024u);
  EXPECT_EQ(svg, chart_of(big, result));
  EXPECT_NE(svg.find(">200 markers a mode and panel, evenly spread</text>"), std::string::npos);
  std::size_t circles = 0;
  for (std::size_t at = 0; (at = svg.find("<circle", at)) != std::string::npos; ++at) ++circles;
  // The stress, small-strain and residual panels, and the legend's.
  EXPECT_EQ(circles, 3u * kMarkersPerMode + 1u);
  const FitProblem small = model_data(two_terms(), 2, {TestMode::Uniaxial}, 20, 1.0);
  EXPECT_EQ(chart_of(small, result).find("markers a mode"), std::string::npos);
}

TEST(PlotSvg, UnstableStretchesAreDashed) {
  // b = 1, α = 2 with b = 0.1, α = −2 turns unstable in planar tension.
  const FitProblem problem = make_problem(2, 0, 2, 0, {2.0, 4.0}, {1.0, 2.0});
  FitResult result;
  result.term_count = 2;
  result.parameters = {1.0, 2.0, 0.1, -2.0};
  const std::string svg = chart_of(problem, result);
  EXPECT_NE(svg.find("stroke=\"#c1272d\" points="), std::string::npos);             // solid part
  EXPECT_NE(svg.find("stroke=\"#c1272d\" stroke-dasharray"), std::string::npos);  // dashed part
}

// Data at the ends of a double's range never put a non-finite number into
// the chart; what cannot be placed is left out, and the chart says so.
// Every grid line lies within its panel, on fits whose axes widen to a
// coarser tick spacing than their data span would take (the capped fit of
// 16 uniaxial points: residuals from -0.09 to 0.07).
TEST(PlotSvg, GridLinesStayWithinTheirPanels) {
  std::ifstream file(OGDEN_GOLDEN_DIR "/two_terms_uniaxial.in", std::ios::binary);
  FitProblem capped;
  ReadError error;
  ASSERT_TRUE(read_test_data(file, capped, error));
  const FitProblem problems[] = {capped, example_problem(),
                                 model_data(two_terms(), 2, {TestMode::Planar}, 12, 3.0)};
  const std::regex grid_line(
      "<line x1=\"([^\"]+)\" y1=\"([^\"]+)\" x2=\"([^\"]+)\" y2=\"([^\"]+)\" stroke=\"#dddddd\"/>");
  for (const FitProblem& problem : problems) {
    const FitResult result = run_fit(problem, start_vector(problem.term_count));
    const std::string svg = chart_of(problem, result);
    const ChartData chart = chart_data(problem, result);
    const PlotFrame panels[] = {plot_frame(problem, chart), small_frame(problem, chart),
                                residual_frame(problem, chart)};
    int lines = 0;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), grid_line); m != std::sregex_iterator();
         ++m, ++lines) {
      const double x1 = std::stod((*m)[1]), y1 = std::stod((*m)[2]);
      const double x2 = std::stod((*m)[3]), y2 = std::stod((*m)[4]);
      bool within = false;
      for (const PlotFrame& f : panels) {
        within = within || (f.left <= std::min(x1, x2) && std::max(x1, x2) <= f.right &&
                            f.top <= std::min(y1, y2) && std::max(y1, y2) <= f.bottom);
      }
      EXPECT_TRUE(within) << m->str();
    }
    EXPECT_GT(lines, 8);
  }
}

// Every coordinate written in `svg` (attribute values and point lists of
// numbers) is finite and near the image: within kBound pixels of its origin.
void expect_coordinates_near_the_image(const std::string& svg) {
  constexpr double kBound = 12.0 * kPlotHeight;  // the curves' clamp, and a margin
  const std::regex coordinate(" (?:x|y|x1|y1|x2|y2|cx|cy|width|height)=\"([^\"]*)\"");
  const std::regex point_list(" points=\"([^\"]*)\"");
  const std::regex number("[^ ,]+");
  int coordinates = 0;
  auto check = [&](const std::string& text) {
    ++coordinates;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(*end == '\0' && std::isfinite(v) && std::fabs(v) <= kBound) << text;
  };
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), coordinate);
       m != std::sregex_iterator(); ++m) {
    check((*m)[1]);
  }
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), point_list);
       m != std::sregex_iterator(); ++m) {
    const std::string list = (*m)[1];
    for (auto n = std::sregex_iterator(list.begin(), list.end(), number);
         n != std::sregex_iterator(); ++n) {
      check(n->str());
    }
  }
  EXPECT_GT(coordinates, 10);
}

TEST(PlotSvg, ExtremeValuesNeverGiveNonFiniteCoordinates) {
  struct Case {
    const char* name;
    FitProblem problem;
    bool left_out;
  };
  const Case cases[] = {
      {"stresses of both signs at the largest magnitudes",
       make_problem(1, 2, 0, 0, {1.5, 2.0}, {1e308, -1e308}), true},
      {"subnormal stresses", make_problem(1, 3, 0, 0, {1.5, 2.0, 3.0}, {1e-310, 2e-310, 3e-310}),
       false},
      {"the smallest subnormals of both signs",
       make_problem(1, 2, 0, 0, {1.5, 2.0}, {4e-324, -4e-324}), false},
      {"strains a hair apart", make_problem(2, 2, 0, 0, {1.0 + 1e-300, 1.0 + 2e-300}, {1.0, -1.0}),
       false},
      {"one term, a strain near the largest double",
       make_problem(1, 3, 0, 0, {1.7e308, 6.0, 11.0}, {1.0, 0.1, 0.2}), false},
      {"two terms, a strain near the largest double",
       make_problem(2, 3, 0, 0, {1.7e308, 6.0, 11.0}, {1.0, 0.1, 0.2}), false},
      {"a strain whose curve's extension passes the largest double",
       make_problem(1, 3, 0, 0, {1.79e308, 6.0, 11.0}, {1.0, 0.1, 0.2}), false},
      {"a strain and a stress near the largest double",
       make_problem(1, 3, 0, 0, {1.7e308, 6.0, 11.0}, {1.7e308, 0.1, 0.2}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitResult result = run_fit(c.problem, start_vector(c.problem.term_count));
    const std::string svg = chart_of(c.problem, result);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("left out") != std::string::npos, c.left_out);
    expect_coordinates_near_the_image(svg);
  }
}

}  // namespace
}  // namespace ogden

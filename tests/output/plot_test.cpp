#include "plot.h"

#include <gtest/gtest.h>

#ifndef OGDEN_HAVE_ZLIB
#define OGDEN_HAVE_ZLIB 0
#endif
#if OGDEN_HAVE_ZLIB
#include <zlib.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis.h"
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
                     const PlotOptions& options = {}) {
  std::string svg =
      plot_svg(problem, result, chart_data(problem, result, options.measure), options);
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
  ASSERT_EQ(image.height, kPlotHeight);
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
// curves show in their light colour.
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
    ASSERT_EQ(image.height, kPlotHeight);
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
      EXPECT_EQ(in_stress > 20, has_points);
      EXPECT_EQ(in_residuals > 20, has_points && c.residuals);
      if (!has_points) {
        const int light = colour_pixels(image, stress.left, stress.top, stress.right,
                                        stress.bottom, mode_colour(mode), 0.55);
        EXPECT_EQ(light > 20, c.predicted) << light;
      }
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

// A million points make a chart of bounded size, the same bytes every time,
// with the markers thinned and the legend saying so.
TEST(PlotSvg, LargeDataSetsAreThinnedAndDeterministic) {
  const FitProblem big = model_data(two_terms(), 2, {TestMode::Uniaxial, TestMode::Planar,
                                                     TestMode::Equibiaxial}, 333334, 1.0);
  const FitResult result = fit_of(two_terms(), 2);
  const std::string svg = chart_of(big, result);
  EXPECT_LT(svg.size(), 200u * 1024u);
  EXPECT_EQ(svg, chart_of(big, result));
  EXPECT_NE(svg.find(">200 markers a mode,</text>"), std::string::npos);
  std::size_t circles = 0;
  for (std::size_t at = 0; (at = svg.find("<circle", at)) != std::string::npos; ++at) ++circles;
  EXPECT_EQ(circles, 2u * kMarkersPerMode + 1u);  // both panels, and the legend's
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
    const PlotFrame panels[] = {plot_frame(problem, chart_data(problem, result)), residual_frame(problem, chart_data(problem, result))};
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

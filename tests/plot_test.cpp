/*
 * Checks the chart that plot_svg draws, once as a picture and otherwise as SVG text. The rendering
 * test fits the bundled example, has rsvg-convert turn the SVG into a PNG, decodes that with
 * decode_png and probes its pixels with colour_near at the places plot_frame computes, so drawing
 * and frame must agree. The other tests search the SVG text for dashes, non-finite numbers and the
 * note on values left out, and need neither the renderer nor zlib.
 */
#include "plot.h"

#include <gtest/gtest.h>

#ifndef OGDEN_HAVE_ZLIB
// Without zlib the file still compiles: decode_png then returns false and the rendering test stops
// before calling it.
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
#include <sstream>
#include <string>
#include <vector>

#include "analysis.h"
#include "ogden_fit.h"
#include "reader.h"

namespace ogden {
namespace {

// An 8-bit RGB or RGBA PNG image, decoded.
struct Image {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, `channels` bytes a pixel
  // Does no range check: x and y must lie inside the picture, which colour_near makes sure of
  // before it calls.
  const std::uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
  }
};

// Each byte is widened before its shift, since a byte of 128 or more shifted by 24 as an int would
// run into the sign bit. The bytes 0, 0, 3, 32 give 3 * 256 + 32 = 800.
std::uint32_t big_endian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Decodes a non-interlaced 8-bit RGB or RGBA PNG; false for anything else.
bool decode_png(const std::string& file, Image& image) {
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::vector<std::uint8_t> compressed;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum: 12 bytes besides
  // the data. The checksum is stepped over, not compared.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = big_endian(bytes + at);
    const std::string type = file.substr(at + 4, 4);
    const std::uint8_t* data = bytes + at + 8;
    if (type == "IHDR") {
      image.width = static_cast<int>(big_endian(data));
      image.height = static_cast<int>(big_endian(data + 4));
      // In the header, byte 8 is the bit depth, byte 9 the colour type (2 for RGB, 6 for RGBA) and
      // byte 12 the interlace method.
      if (data[8] != 8 || data[12] != 0 || (data[9] != 2 && data[9] != 6)) return false;
      image.channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The pixel data are one zlib stream that may be split over several IDAT chunks, so the
      // pieces are joined in file order before they are inflated.
      compressed.insert(compressed.end(), data, data + length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * image.channels;
  // Every row starts with one byte naming its filter, hence stride + 1: a row of 100 RGB pixels
  // takes 301 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * image.height);
#if OGDEN_HAVE_ZLIB
  // Goes in as the room in `raw` and comes back as the number of bytes written.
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
    // The first row has none above it, and its missing neighbours count as 0.
    const std::uint8_t* up = y > 0 ? &image.pixels[(y - 1) * stride] : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      // The left neighbour is the same channel one whole pixel back, not the byte before. It is
      // read from `out`, already restored, so a row must be undone from left to right and the rows
      // from top to bottom.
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
          // The Paeth predictor takes the neighbour nearest to a + b - c, ties going to a, then b.
          // With a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is
          // taken.
          predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default: return false;
      }
      // The sum wraps modulo 256, as PNG filters require: 250 + 10 is stored as 4.
      out[x] = static_cast<std::uint8_t>(in[x] + predictor);
    }
  }
  return true;
}

// Whether a pixel within `radius` of (x, y) has about the colour "#rrggbb".
bool colour_near(const Image& image, double x, double y, const char* colour, int radius) {
  // Skips the '#' and reads two hexadecimal digits a channel: "#c1272d" gives 193, 39, 45.
  const int r = std::stoi(std::string(colour + 1, 2), nullptr, 16);
  const int g = std::stoi(std::string(colour + 3, 2), nullptr, 16);
  const int b = std::stoi(std::string(colour + 5, 2), nullptr, 16);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int px = static_cast<int>(std::lround(x)) + dx, py = static_cast<int>(std::lround(y)) + dy;
      // Places off the picture are passed over, so a square wholly outside it finds nothing.
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      const std::uint8_t* p = image.at(px, py);
      // The differences of the three channels are added up, which lets blended edge pixels count:
      // 20, 20 and 19 off still matches, 20 in each does not.
      if (std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 60) return true;
    }
  }
  return false;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// read the test goes on with whatever `problem` holds.
FitProblem example_problem() {
  std::ifstream file(OGDEN_EXAMPLES_DIR "/filled_rubber.csv", std::ios::binary);
  FitProblem problem;
  ReadError error;
  EXPECT_TRUE(read_test_data(file, problem, error));
  return problem;
}

// Renders the chart of the bundled example with a real SVG renderer and
// finds the markers at the data and each curve through its mode's data.
TEST(PlotSvg, RendersWithMarkersAndCurvesWhereTheDataAre) {
  const bool renderer = std::system("command -v rsvg-convert > /dev/null 2>&1") == 0;
  if (!renderer || !OGDEN_HAVE_ZLIB) {
    // A missing tool skips the test on a developer's machine but fails it in CI, where a skip
    // could go unnoticed.
    if (std::getenv("CI") != nullptr) FAIL() << "CI needs rsvg-convert and zlib for this test";
    GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and zlib (zlib1g-dev)";
  }
  const FitProblem problem = example_problem();
  const FitResult result = run_fit(problem, start_vector(problem.term_count));
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ogden_plot_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path svg = dir / "fit.svg", png = dir / "fit.png";
  // The temporary stream is closed at the end of this statement, so the SVG is complete on disk
  // before the renderer opens it.
  std::ofstream(svg, std::ios::binary) << plot_svg(problem, result);
  const std::string command = "rsvg-convert -o '" + png.string() + "' '" + svg.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(png, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The PNG is in memory by now, so the folder can go before an assertion below ends the test.
  std::filesystem::remove_all(dir);

  Image image;
  ASSERT_TRUE(decode_png(file, image));
  ASSERT_EQ(image.width, kPlotWidth);
  ASSERT_EQ(image.height, kPlotHeight);
  // A pixel counts as ink when its red channel is below 200; more than one in fifty must be.
  std::size_t inked = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) inked += image.at(x, y)[0] < 200;
  }
  EXPECT_GT(inked, static_cast<std::size_t>(image.width * image.height / 50)) << "blank picture";

  // Near the origin the modes' markers overlap: a few may hide others.
  const PlotFrame frame = plot_frame(problem, result);
  int markers = 0;
  // The chart's horizontal axis is strain, so 1 is taken off each stretch. Nine markers in ten
  // must be found: of 50 points, at least 45.
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    markers += colour_near(image, frame.x_pixel(problem.stretch[i] - 1.0),
                           frame.y_pixel(problem.stress[i]), mode_colour(mode_of(problem, i)), 4);
  }
  EXPECT_GE(markers * 10, problem.point_count * 9) << markers << " markers found";
  // Far from every point and curve, the plot area holds no mode's colour.
  const double empty_x = frame.x_min + 0.9 * (frame.x_max - frame.x_min);
  // With empty_x this is the place 90% along the strain range and 10% up the stress range.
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
    // Pairs stay within one mode's range, so no midpoint is taken between points of two modes; a
    // mode with fewer than two points adds no places.
    for (std::int64_t i = range.begin; i + 1 < range.end; ++i) {
      const double strain = (problem.stretch[i] + problem.stretch[i + 1]) / 2 - 1.0;
      const double stress = model_stress(result.parameters, problem.term_count, mode, strain);
      ++places;
      seen += colour_near(image, frame.x_pixel(strain), frame.y_pixel(stress), mode_colour(mode), 2);
    }
  }
  EXPECT_GE(seen * 10, places * 8) << seen << " of " << places << " curve places drawn";
}

TEST(PlotSvg, UnstableStretchesAreDashed) {
  // b = 1, α = 2 with b = 0.1, α = −2 turns unstable in planar tension.
  const FitProblem problem = make_problem(2, 0, 2, 0, {2.0, 4.0}, {1.0, 2.0});
  // The parameters are set by hand as b, α pairs, so the unstable part does not depend on where a
  // fit ends up.
  FitResult result;
  result.term_count = 2;
  result.parameters = {1.0, 2.0, 0.1, -2.0};
  const std::string svg = plot_svg(problem, result);
  // The two searches differ in what follows the colour, so they rely on the order in which
  // plot_svg writes the attributes.
  EXPECT_NE(svg.find("stroke=\"#c1272d\" points="), std::string::npos);             // solid part
  EXPECT_NE(svg.find("stroke=\"#c1272d\" stroke-dasharray"), std::string::npos);  // dashed part
}

// Data at the ends of a double's range never put a non-finite number into
// the chart; what cannot be placed is left out, and the chart says so.
TEST(PlotSvg, ExtremeValuesNeverGiveNonFiniteCoordinates) {
  struct Case {
    const char* name;
    FitProblem problem;
    bool left_out;
  };
  // Each case strains the axis ranges. 1e308 - (-1e308) overflows a double; the subnormal stresses
  // span almost nothing; and 1.0 + 1e-300 rounds to exactly 1.0, so the last case has two equal
  // stretches and a strain range of zero.
  const Case cases[] = {
      {"stresses of both signs at the largest magnitudes",
       make_problem(1, 2, 0, 0, {1.5, 2.0}, {1e308, -1e308}), true},
      {"subnormal stresses", make_problem(1, 3, 0, 0, {1.5, 2.0, 3.0}, {1e-310, 2e-310, 3e-310}),
       false},
      {"the smallest subnormals of both signs",
       make_problem(1, 2, 0, 0, {1.5, 2.0}, {4e-324, -4e-324}), false},
      {"strains a hair apart", make_problem(2, 2, 0, 0, {1.0 + 1e-300, 1.0 + 2e-300}, {1.0, -1.0}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitResult result = run_fit(c.problem, start_vector(c.problem.term_count));
    const std::string svg = plot_svg(c.problem, result);
    // The whole text is searched, so a label containing these letters would fail the test too.
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // Checked both ways: the note must also be absent when everything could be placed.
    EXPECT_EQ(svg.find("left out") != std::string::npos, c.left_out);
  }
}

}  // namespace
}  // namespace ogden

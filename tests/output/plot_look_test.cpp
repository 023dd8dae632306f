// The checks of what a person sees of a chart (chart_look.h) find what
// they should; and the documents' charts, made by real runs, pass them and
// show every mode in both panels in each of their forms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chart_look.h"
#include "plot.h"

namespace ogden {
namespace {

using namespace testing_look;

constexpr int kLeastModePixels = 20;  // pixels of a mode's colour that show it in a panel

// Whether the looks may be taken here; a test that needs them says why not.
bool looks_taken() {
  if (can_look()) return true;
  if (std::getenv("CI") != nullptr) ADD_FAILURE() << "CI needs librsvg2-dev for the chart checks";
  return false;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A page of 200 by 100 pixels holding `body`, 13-pixel text by default.
std::string page(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
         "font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\">" + body + "</svg>";
}

TEST(PlotLook, FindsTextOffThePageOverAnotherOrTooSmall) {
  if (!looks_taken()) GTEST_SKIP() << "needs librsvg's development files (librsvg2-dev)";
  const struct {
    const char* name;
    std::string body;
    const char* objection;  // a part of the one objection; "" for none
  } cases[] = {
      {"two labels apart", "<text x=\"10\" y=\"20\">a</text><text x=\"10\" y=\"60\">b</text>", ""},
      {"a label beyond the left edge", "<text x=\"-30\" y=\"20\">far left</text>",
       "'far left' lies off the page"},
      {"a label ending past the right edge",
       "<text x=\"190\" y=\"20\" text-anchor=\"start\">long</text>", "off the page"},
      {"a label below the page", "<text x=\"10\" y=\"112\">low</text>", "off the page"},
      {"two labels at one place",
       "<text x=\"10\" y=\"20\">first</text><text x=\"14\" y=\"24\">second</text>",
       "'first' and 'second' overlap"},
      {"an axis title turned over a label",
       "<text transform=\"translate(20 50) rotate(-90)\" text-anchor=\"middle\">Stress</text>"
       "<text x=\"60\" y=\"55\" text-anchor=\"end\">-0.0125</text>",
       "overlap"},
      {"a label in a group of small type",
       "<g font-size=\"8\"><text x=\"10\" y=\"20\">tiny</text></g>", "'tiny' is 8.0"},
      {"a size in points, in a style", "<text x=\"10\" y=\"20\" style=\"font-size: 6pt\">pt</text>",
       "too small to read"},
      {"a size in points large enough",
       "<text x=\"10\" y=\"20\" font-size=\"10pt\">ten</text>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartLook look;
    std::string error;
    ASSERT_TRUE(look_at(page(c.body), look, error)) << error;
    const std::vector<std::string> found = objections(look);
    if (std::string(c.objection).empty()) {
      EXPECT_TRUE(found.empty()) << found.front();
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << found.front() << " / " << found.back();
    EXPECT_NE(found[0].find(c.objection), std::string::npos) << found[0];
  }
}

// The picture of the chart `name` in docs/images as `form` shows it: the
// SVG through rsvg-convert, the PNG as it is, the PDF through pdftoppm.
bool picture_of(const std::string& name, const std::string& form, Picture& picture) {
  const std::filesystem::path file = std::filesystem::path(OGDEN_DOCS_DIR) / "images" / name;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ogden_plot_look_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "seen.png").string();
  std::string command;
  if (form == "svg") command = "rsvg-convert -o '" + png + "' '" + file.string() + ".svg'";
  if (form == "png") command = "cp '" + file.string() + ".png' '" + png + "'";
  if (form == "pdf") {
    command = "pdftoppm -r 96 -png -singlefile '" + file.string() + ".pdf' '" +
              (dir / "seen").string() + "'";
  }
  const bool seen = std::system((command + " 2> /dev/null").c_str()) == 0 && read_png(png, picture);
  std::filesystem::remove_all(dir);
  return seen;
}

// The documents' charts read as a person would read them, and each form of
// the bundled example's shows all three modes in both panels; the
// uniaxial-only chart, its mode in both; the chart of planar weight 0, the
// fitted modes and the grey of the points left out in every panel.
TEST(PlotLook, TheDocumentsChartsShowEveryModeInBothPanelsInEveryForm) {
  if (!looks_taken()) GTEST_SKIP() << "needs librsvg's development files (librsvg2-dev)";
  const bool tools = std::system("command -v rsvg-convert pdftoppm > /dev/null 2>&1") == 0;
  if (!tools && std::getenv("CI") != nullptr) FAIL() << "CI needs librsvg2-bin and poppler-utils";
  if (!tools) GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pdftoppm (poppler-utils)";
  const struct {
    const char* name;
    std::vector<TestMode> modes;
    std::vector<std::string> forms;
    std::vector<std::string> colours;  // besides the modes'
  } charts[] = {
      {"filled_rubber_fit", {TestMode::Uniaxial, TestMode::Planar, TestMode::Equibiaxial},
       {"svg", "png", "pdf"}, {}},
      {"uniaxial_only_fit", {TestMode::Uniaxial}, {"svg"}, {}},
      {"planar_weight_zero_fit", {TestMode::Uniaxial, TestMode::Equibiaxial}, {"svg"},
       {"#767676"}},
  };
  for (const auto& chart : charts) {
    SCOPED_TRACE(chart.name);
    const std::string svg = slurp(std::filesystem::path(OGDEN_DOCS_DIR) / "images" /
                                  (std::string(chart.name) + ".svg"));
    ChartLook look;
    std::string error;
    ASSERT_TRUE(look_at(svg, look, error)) << error;
    for (const std::string& objection : objections(look)) ADD_FAILURE() << objection;
    ASSERT_GE(look.panels.size(), 2u) << "the stress and residual panels' clip paths";
    for (const std::string& form : chart.forms) {
      SCOPED_TRACE(form);
      Picture picture;
      ASSERT_TRUE(picture_of(chart.name, form, picture));
      for (const PanelLook& panel : look.panels) {
        for (TestMode mode : chart.modes) {
          EXPECT_GT(pixels_of_colour(picture, look, panel.area, mode_colour(mode)),
                    kLeastModePixels)
              << mode_name(mode) << " in the panel " << panel.id;
        }
        for (const std::string& colour : chart.colours) {
          EXPECT_GT(pixels_of_colour(picture, look, panel.area, colour), kLeastModePixels)
              << colour << " in the panel " << panel.id;
        }
      }
    }
  }
}

}  // namespace
}  // namespace ogden

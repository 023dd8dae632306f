// The chart as PNG and PDF: the forms' bytes, their stability and the
// refusal of a document that cannot be rendered.
#include "chart_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ogden {
namespace {

// A chart of 100 by 50 pixels: a square, a line and a label.
constexpr const char* kSmallChart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" "
    "viewBox=\"0 0 100 50\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\">\n"
    "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" fill=\"#c1272d\"/>\n"
    "<line x1=\"40\" y1=\"25\" x2=\"90\" y2=\"25\" stroke=\"#1f3b8c\"/>\n"
    "<text x=\"40\" y=\"45\">σ (MPa)</text>\n</svg>\n";

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  auto byte = [&](std::size_t k) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at + k])};
  };
  return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

TEST(ChartRender, SvgIsTheDocumentItself) {
  std::string bytes, error;
  ASSERT_TRUE(chart_in_form(kSmallChart, ChartForm::Svg, bytes, error));
  EXPECT_EQ(bytes, kSmallChart);
}

// PNG: kPngScale pixels for each of the SVG's, RGB (opaque); PDF: one page
// of the SVG's size in points, the fixed date; both the same bytes twice.
TEST(ChartRender, PngAndPdfHaveTheChartsSizeAndStableBytes) {
  if (!raster_charts_available()) GTEST_SKIP() << "this build writes SVG charts only";
  std::string png, again, error;
  ASSERT_TRUE(chart_in_form(kSmallChart, ChartForm::Png, png, error)) << error;
  ASSERT_TRUE(chart_in_form(kSmallChart, ChartForm::Png, again, error)) << error;
  EXPECT_EQ(png, again);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(big_endian(png, 16), 100u * kPngScale);
  EXPECT_EQ(big_endian(png, 20), 50u * kPngScale);
  EXPECT_EQ(png[25], 2) << "colour type: RGB, no alpha";

  std::string pdf;
  ASSERT_TRUE(chart_in_form(kSmallChart, ChartForm::Pdf, pdf, error)) << error;
  ASSERT_TRUE(chart_in_form(kSmallChart, ChartForm::Pdf, again, error)) << error;
  EXPECT_EQ(pdf, again);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 75 37.5 ]"), std::string::npos);
  EXPECT_NE(pdf.find("/CreationDate (20000101000000Z)"), std::string::npos);
  EXPECT_NE(pdf.find("/Creator (ogden-fit)"), std::string::npos);
}

// What librsvg cannot read is refused, and the bytes are left as they were.
TEST(ChartRender, ADocumentThatCannotBeRenderedIsRefused) {
  const char* documents[] = {
      "", "not a chart", "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>",
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"/>"};
  for (ChartForm form : {ChartForm::Png, ChartForm::Pdf}) {
    for (const char* document : documents) {
      SCOPED_TRACE(document);
      std::string bytes = "before", error;
      EXPECT_FALSE(chart_in_form(document, form, bytes, error));
      EXPECT_EQ(bytes, "before");
      EXPECT_EQ(error.rfind(raster_charts_available() ? "cannot render the chart: "
                                                      : "this build writes SVG charts only",
                            0),
                0u)
          << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ogden

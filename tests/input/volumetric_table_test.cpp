/*
 * Feeds short in-memory tables of volume ratio or volumetric strain against pressure to
 * read_volumetric, and checks the stored points or the exact message of a refusal. The first test
 * reads the same points in several notations. The second goes through the refusal helper, where an
 * empty string means the table was read. No file is opened: "v.csv" is just the name the messages
 * begin with.
 */
#include "volumetric_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ogden {
namespace {

// The refusal of `text` read in `form` for `constants` constants; empty
// when it is read.
std::string refusal(const std::string& text, VolumeForm form = VolumeForm::Ratio,
                    int constants = 1) {
  std::istringstream in(text);
  VolumetricData data;
  std::string error;
  return read_volumetric(in, "v.csv", form, constants, data, error) ? "" : error;
}

// All the tables hold J = 1, 0.99 and 0.98 at pressures 0, 10 and 20.5, so one set of expected
// values serves comma, semicolon and tab separators, and ratios as well as strains.
TEST(VolumetricTable, ReadsRatiosAndStrainsInTheTableForms) {
  const struct {
    const char* text;
    VolumeForm form;
  } cases[] = {
      {"J,p\n1,0\n0.99,10\n0.98,20.5\n", VolumeForm::Ratio},
      {"# test 7\nJ;p\n1;0\n0,99;10\n0,98;20,5\n", VolumeForm::Ratio},  // a decimal comma
      {"0\t0\n-0.01\t10\n-0.02\t20.5\n", VolumeForm::Strain},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    VolumetricData data;
    std::string error;
    // Two constants need two points of different |J - 1|, which 0.01 and 0.02 just meet. A failed
    // read ends the test, since the checks below index the points.
    ASSERT_TRUE(read_volumetric(in, "v.csv", c.form, 2, data, error)) << error;
    ASSERT_EQ(data.volume_ratio.size(), 3u);
    // The comparison is exact: a strain of -0.02 must give the same double as the literal 0.98,
    // not one merely close to it.
    EXPECT_EQ(data.volume_ratio[2], 0.98);
    EXPECT_EQ(data.pressure[2], 20.5);
    // The first point lies at J = 1 and does not count.
    EXPECT_EQ(data.off_unity, 2);
    EXPECT_EQ(data.lines.back(), c.form == VolumeForm::Strain ? 3 : data.lines[1] + 1);
  }
}

TEST(VolumetricTable, RefusesWithTheFileTheLineAndWhatToDo) {
  const struct {
    const char* name;
    std::string text;
    VolumeForm form;
    // Matters in the last case: its three points all have |J - 1| = 0.01, one distinct value where
    // two constants need two.
    int constants;
    std::string error;
  } cases[] = {
      {"a volume ratio of 0", "0.99,10\n0,5\n", VolumeForm::Ratio, 1,
       "v.csv:2: expected a volume ratio above 0, found '0'; for a column of volumetric strains "
       "J - 1 give --volume strain"},
      {"volume ratios read as strains", "1,0\n0.99,10\n", VolumeForm::Strain, 1,
       "v.csv:1: expected volumetric strains J - 1 near 0, found J - 1 = 1 and none below 0.99: "
       "the column holds volume ratios; leave out --volume strain"},
      {"strains of compression given positive, read as ratios",
       "dV/V0,p\n0.004,2\n0.008,4\n0.012,6\n", VolumeForm::Ratio, 1,
       "v.csv:2: expected volume ratios J near 1, found J = 0.004 and none above 0.012: the "
       "column holds volumetric strains; give --volume strain, with J - 1 below 0 in "
       "compression"},
      {"a volumetric strain of -1", "-0.01,10\n-1,5\n", VolumeForm::Strain, 1,
       "v.csv:2: expected a volumetric strain above -1 (a volume ratio above 0), found '-1'"},
      {"a pressure that is no number", "0.99,10\n0.98,x\n", VolumeForm::Ratio, 1,
       "v.csv:2: expected a number (the pressure), found 'x'"},
      {"three columns, which --columns does not pick", "0.99,10,1\n", VolumeForm::Ratio, 1,
       "v.csv:1: expected 2 columns (volume ratio, pressure), found 3 columns"},
      {"no data line", "J,p\n", VolumeForm::Ratio, 1,
       "v.csv:2: expected a data line (volume ratio and pressure), found end of input; line 1 "
       "was taken as a header line, as it does not begin with a number"},
      {"tension at most points", "1,0\n0.99,-10\n1.01,10\n0.98,20\n", VolumeForm::Ratio, 1,
       "v.csv:2: expected a pressure with compression positive (above 0 below J = 1), found -10 "
       "at J = 0.99, tension at 2 of the 3 points off J = 1; pressure is read with compression "
       "positive: negate the column"},
      {"volumetric strains of compression given positive", "0,0\n0.01,10\n0.02,20\n",
       VolumeForm::Strain, 1,
       "v.csv:2: expected a pressure with compression positive (above 0 below J = 1), found 10 "
       "at J = 1.01, tension at 2 of the 2 points off J = 1; pressure is read with compression "
       "positive: negate the pressure column, or the strain column if it holds compression "
       "positive (J - 1 is below 0 in compression)"},
      {"no pressure off J = 1", "1,0.1\n0.99,0\n0.98,0\n", VolumeForm::Ratio, 1,
       "v.csv:3: expected a pressure other than 0 off J = 1, found 0 at all 2 points off J = 1; "
       "check the pressure column and its units"},
      {"every point at J = 1", "1,0\n1,0.2\n", VolumeForm::Ratio, 1,
       "v.csv:2: expected points off the volume ratio J = 1, found all 2 at J = 1, which hold no "
       "volumetric stiffness; give the points of the test"},
      {"J and 2 - J tell two constants nothing more", "0.99,10\n1.01,-10\n0.99,10.1\n",
       VolumeForm::Ratio, 2,
       "v.csv:3: expected at least 2 points off J = 1 of different |J - 1| for 2 volumetric "
       "constants, found 1; give more points or fewer --volumetric-terms"},
  };
  // The whole message is compared, so rewording one in the reader means changing it here too. A
  // mismatch prints the case's name and the loop goes on.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.text, c.form, c.constants), c.error) << c.name;
  // Tension at half the points off J = 1 is noise about a pressure near 0, not a negated column.
  EXPECT_EQ(refusal("0.99,10\n0.999,-0.01\n"), "");
}

}  // namespace
}  // namespace ogden

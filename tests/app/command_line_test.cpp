#include "command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace ogden {
namespace {

TEST(ParseOptions, CardOptionsAndTheirRefusals) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {{"--abaqus"}, ""},
      {{"--card", "ansys", "--poisson", "-0.3"}, ""},
      {{"--card=lsdyna", "--bulk=2000", "--density", "1.1e-9"}, ""},
      {{"--card", "nastran"}, "option '--card' takes abaqus, ansys or lsdyna, found 'nastran'"},
      {{"--card"}, "option '--card' needs a card form (abaqus, ansys or lsdyna)"},
      {{"--abaqus", "--card", "ansys"}, "options '--abaqus' and '--card' both choose the card: give one"},
      {{"--card", "ansys", "--abaqus"}, "options '--abaqus' and '--card' both choose the card: give one"},
      {{"--abaqus", "--abaqus"}, "option '--abaqus' given twice"},
      {{"--card", "ansys", "--card", "abaqus"}, "option '--card' given twice"},
      {{"--bulk", "2000"}, "option '--bulk' is for a material card: add --card FORM or --abaqus"},
      {{"--poisson", "0.3"}, "option '--poisson' is for a material card: add --card FORM or --abaqus"},
      {{"--abaqus", "--bulk", "2000", "--poisson", "0.3"},
       "options '--bulk' and '--poisson' both give the compressibility: give one"},
      {{"--abaqus", "--bulk", "0"}, "option '--bulk' needs a bulk modulus above 0, found '0'"},
      {{"--abaqus", "--bulk", "inf"}, "option '--bulk' needs a bulk modulus above 0, found 'inf'"},
      {{"--abaqus", "--bulk", "2e3x"}, "option '--bulk' needs a bulk modulus above 0, found '2e3x'"},
      {{"--abaqus", "--poisson", "0.5"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found '0.5'"},
      {{"--abaqus", "--poisson", "-1"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found '-1'"},
      {{"--abaqus", "--poisson", "nan"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found 'nan'"},
      {{"--abaqus", "--density", "1e-9"}, "option '--density' is for the LS-DYNA card: add --card lsdyna"},
      {{"--card", "lsdyna", "--density", "-1"}, "option '--density' needs a density above 0, found '-1'"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error) << c.args[0];
    EXPECT_EQ(accepted, std::string(c.error).empty());
    EXPECT_EQ(options.card.has_value(), accepted);
  }
  Options options;
  std::string error;
  ASSERT_TRUE(parse_options({"--card", "ansys", "--poisson", "-0.3"}, options, error));
  EXPECT_EQ(options.card->form, CardForm::Ansys);
  EXPECT_EQ(options.card->poisson, -0.3);
  EXPECT_FALSE(options.card->bulk_modulus.has_value());
}

TEST(ParseOptions, ErrorMeasureAndItsRefusals) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
    ErrorKind kind = ErrorKind::Absolute;
    std::array<double, 3> weights = {1, 1, 1};
  };
  const Case cases[] = {
      {{"--error", "relative"}, "", ErrorKind::Relative, {1, 1, 1}},
      {{"--error=absolute", "--weights=2,0,0.5"}, "", ErrorKind::Absolute, {2, 0, 0.5}},
      {{"--weights", "1e1,1,1"}, "", ErrorKind::Absolute, {10, 1, 1}},
      {{"--error", "squared"}, "option '--error' takes absolute or relative, found 'squared'"},
      {{"--error"}, "option '--error' needs an error measure (absolute or relative)"},
      {{"--error", "relative", "--error", "absolute"}, "option '--error' given twice"},
      {{"--weights", "1,2"},
       "option '--weights' needs three weights WU,WP,WE (uniaxial, planar, equibiaxial), found '1,2'"},
      {{"--weights", "1,2,3,4"},
       "option '--weights' needs three weights WU,WP,WE (uniaxial, planar, equibiaxial), found "
       "'1,2,3,4'"},
      {{"--weights", "1,-1,1"}, "option '--weights' needs weights of 0 or more, found '-1' in '1,-1,1'"},
      {{"--weights", "1,inf,1"},
       "option '--weights' needs weights of 0 or more, found 'inf' in '1,inf,1'"},
      {{"--weights", "1,nan,1"},
       "option '--weights' needs weights of 0 or more, found 'nan' in '1,nan,1'"},
      {{"--weights", "1,,1"}, "option '--weights' needs weights of 0 or more, found '' in '1,,1'"},
      {{"--weights", "1,x,1"}, "option '--weights' needs weights of 0 or more, found 'x' in '1,x,1'"},
      {{"--weights"}, "option '--weights' needs three weights WU,WP,WE"},
      {{"--units", "MPa"}, "option '--units' is for the chart: add --plot F.svg"},
      {{"--plot", "f.svg", "--units", "bad\tunit"},
       "option '--units' takes printable text (UTF-8, no control characters), found 'bad\\tunit'"},
      {{"--plot", "f.svg", "--units", "\xff"},
       "option '--units' takes printable text (UTF-8, no control characters), found '\\xff'"},
      {{"--plot", "f.svg", "--units", "N/mm\xc2\xb2"}, ""},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error) << c.args[0];
    EXPECT_EQ(accepted, std::string(c.error).empty());
    if (!accepted) continue;
    EXPECT_EQ(options.measure.kind, c.kind);
    EXPECT_EQ(options.measure.weights, c.weights);
  }
}

}  // namespace
}  // namespace ogden

/*
 * Checks how parse_options turns a list of arguments into an Options or refuses it with one line
 * of text, and that the text of usage_text fits a terminal. Nearly all tests are tables of cases:
 * a case is parsed into a fresh Options and error string, and its error must match the expected
 * text exactly, an empty text meaning that the line is accepted. The returned flag is checked
 * against that same text, so flag and message cannot drift apart. Several tables fix which refusal
 * wins when more than one applies, so reordering the checks in the parser breaks them even if all
 * the messages stay the same.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <limits>

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace ogden {
namespace {

// Card options are tested for their two spellings of a value (next argument or after '='), for
// clashes, for a missing card and for the limits of their numbers. The clash between --abaqus and
// --card has one text whichever comes first, while the same option repeated is refused as given
// twice.
TEST(ParseOptions, CardOptionsAndTheirRefusals) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  // The Poisson's ratio range is open at both ends: -1 and 0.5 are refused, -0.3 is taken although
  // it starts with a dash. Numbers a double cannot hold differ by option. For --bulk, 1e400
  // overflows and 1e-400 underflows, and both get the message about the range of a double. For
  // --poisson, -1e400 and -1e-400 get the ordinary message with the limits -1 and 0.5. The density
  // 2e308 is just over the largest double, about 1.8e308.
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
      {{"--abaqus", "--bulk", "1e400"},
       "option '--bulk' needs a bulk modulus within the range of a double, found '1e400'"},
      {{"--abaqus", "--bulk", "1e-400"},
       "option '--bulk' needs a bulk modulus within the range of a double, found '1e-400'"},
      {{"--abaqus", "--poisson", "-1e-400"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found '-1e-400'"},
      {{"--abaqus", "--poisson", "-1e400"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found '-1e400'"},
      {{"--card", "lsdyna", "--density", "2e308"},
       "option '--density' needs a density within the range of a double, found '2e308'"},
      {{"--abaqus", "--poisson", "0.5"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found '0.5'"},
      {{"--abaqus", "--poisson", "-1"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found '-1'"},
      {{"--abaqus", "--poisson", "nan"},
       "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found 'nan'"},
      {{"--abaqus", "--density", "1e-9"},
       "option '--density' is for the LS-DYNA card: give --card lsdyna in place of '--abaqus'"},
      {{"--card", "lsdyna", "--density", "-1"}, "option '--density' needs a density above 0, found '-1'"},
  };
  // The Options and the error are made anew for each case, since a value left from the case before
  // could pass for one that this case set.
  for (const Case& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    // The error is a std::string, so this compares the text and not the pointer. For an accepted
    // case it also shows that the parser leaves the error empty.
    EXPECT_EQ(error, c.error) << c.args[0];
    EXPECT_EQ(accepted, std::string(c.error).empty());
    // The accepted cases of this table all ask for a card, so a card must be there exactly when
    // the line is accepted, and a refused line such as --abaqus --bulk 0 must leave none behind.
    // An accepted case without a card would fail here and belongs in another test.
    EXPECT_EQ(options.card.has_value(), accepted);
  }
  Options options;
  std::string error;
  // ASSERT rather than EXPECT, because the lines below dereference the optional card, which is
  // undefined behaviour when it is empty.
  ASSERT_TRUE(parse_options({"--card", "ansys", "--poisson", "-0.3"}, options, error));
  EXPECT_EQ(options.card->form, CardForm::Ansys);
  // Exact equality is meant: the text -0.3 and the literal -0.3 must give the same nearest double.
  EXPECT_EQ(options.card->poisson, -0.3);
  // The parser does not work out a bulk modulus from the Poisson's ratio; it keeps just what was
  // given, so later code can tell the two sources apart.
  EXPECT_FALSE(options.card->bulk_modulus.has_value());
}

// Covers --error and --weights with their effect on the measure, and the text rules of --units,
// which also needs --plot.
TEST(ParseOptions, ErrorMeasureAndItsRefusals) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
    // The defaults serve the refused cases, where they are not compared, and the accepted --units
    // case at the end of the table, where they are: a line with neither --error nor --weights must
    // yield the absolute measure with weights of 1.
    ErrorKind kind = ErrorKind::Absolute;
    std::array<double, 3> weights = {1, 1, 1};
  };
  // A bad weight is quoted first alone and then in its list, as in '-1' in '1,-1,1', and the gap
  // in 1,,1 counts as an empty weight rather than a short list. The range of a double is judged
  // before the sign, so -1e400 gets the range message. Among the units, e0 80 bc is an overlong
  // UTF-8 form of '<' and c2 85 is the control character U+0085; both are refused although their
  // bytes look like ordinary multibyte text, while c2 b2, a superscript two, is taken.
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
      {{"--weights", "1e400,1,1"},
       "option '--weights' needs weights within the range of a double, found '1e400' in "
       "'1e400,1,1'"},
      {{"--weights", "1,1,-1e400"},
       "option '--weights' needs weights within the range of a double, found '-1e400' in "
       "'1,1,-1e400'"},
      {{"--weights", "1,1e-400,1"},
       "option '--weights' needs weights within the range of a double, found '1e-400' in "
       "'1,1e-400,1'"},
      {{"--weights", "1,,1"}, "option '--weights' needs weights of 0 or more, found '' in '1,,1'"},
      {{"--weights", "1,x,1"}, "option '--weights' needs weights of 0 or more, found 'x' in '1,x,1'"},
      {{"--weights"}, "option '--weights' needs three weights WU,WP,WE"},
      {{"--units", "MPa"}, "option '--units' is for the chart: add --plot F.svg"},
      {{"--plot", "f.svg", "--units", "bad\tunit"},
       "option '--units' takes printable text (UTF-8, no control characters), found 'bad\\tunit'"},
      {{"--plot", "f.svg", "--units", "\xff"},
       "option '--units' takes printable text (UTF-8, no control characters), found '\\xff'"},
      {{"--plot", "f.svg", "--units", "\xe0\x80\xbc"},
       "option '--units' takes printable text (UTF-8, no control characters), found "
       "'\\xe0\\x80\\xbc'"},
      {{"--plot", "f.svg", "--units", "\xc2\x85"},
       "option '--units' takes printable text (UTF-8, no control characters), found '\\xc2\\x85'"},
      {{"--plot", "f.svg", "--units", "N/mm\xc2\xb2"}, ""},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error) << c.args[0];
    EXPECT_EQ(accepted, std::string(c.error).empty());
    // Nothing is promised here about the measure that a refused line leaves, so the values are
    // compared after acceptance alone.
    if (!accepted) continue;
    EXPECT_EQ(options.measure.kind, c.kind);
    // The weights are compared exactly, in the order uniaxial, planar, equibiaxial:
    // --weights=2,0,0.5 must give {2, 0, 0.5}. A weight of 0 is valid.
    EXPECT_EQ(options.measure.weights, c.weights);
  }
}

// The chart's title, small-strain view and residual panels: each needs
// --plot, and each value is read or refused with what was expected.
TEST(ParseOptions, ChartOptionsAndTheirRefusals) {
  // The defaults of strain and residuals are also what an accepted line without those options must
  // leave, as the case with a title alone shows. Since --plot-strain refuses 0, a stored 0.0
  // cannot be mistaken for a strain the user gave.
  struct Case {
    std::vector<std::string> args;
    const char* error;
    double strain = 0.0;
    ResidualView residuals = ResidualView::Measure;
  };
  // The degree sign's literal is split before the C because a hexadecimal escape would otherwise
  // take that C as one more digit. The bytes ed a0 80 encode a surrogate, U+D800, which UTF-8
  // forbids. A refused newline is shown as \x0a, so the message stays on one line. Keywords are
  // matched by case: both is taken, Both is not.
  const Case cases[] = {
      {{"--title", "EPDM"}, "option '--title' is for the chart: add --plot F.svg"},
      {{"--plot-strain", "0.5"}, "option '--plot-strain' is for the chart: add --plot F.svg"},
      {{"--residuals", "both"}, "option '--residuals' is for the chart: add --plot F.svg"},
      {{"--plot", "f.svg", "--title", "EPDM 70, 23 \xc2\xb0" "C <lab & co>"}, ""},
      {{"--plot", "f.svg", "--title", "line\nbreak"},
       "option '--title' takes printable text (UTF-8, no control characters), found "
       "'line\\x0abreak'"},
      {{"--plot", "f.svg", "--title", "\xed\xa0\x80"},
       "option '--title' takes printable text (UTF-8, no control characters), found "
       "'\\xed\\xa0\\x80'"},
      {{"--plot", "f.svg", "--plot-strain", "0.5"}, "", 0.5},
      {{"--plot", "f.svg", "--plot-strain=1e-3"}, "", 1e-3},
      {{"--plot", "f.svg", "--plot-strain", "0"},
       "option '--plot-strain' needs a nominal strain above 0 (the small-strain view's largest), "
       "found '0'"},
      {{"--plot", "f.svg", "--plot-strain", "-0.5"},
       "option '--plot-strain' needs a nominal strain above 0 (the small-strain view's largest), "
       "found '-0.5'"},
      {{"--plot", "f.svg", "--plot-strain", "nan"},
       "option '--plot-strain' needs a nominal strain above 0 (the small-strain view's largest), "
       "found 'nan'"},
      {{"--plot", "f.svg", "--plot-strain", "inf"},
       "option '--plot-strain' needs a nominal strain above 0 (the small-strain view's largest), "
       "found 'inf'"},
      {{"--plot", "f.svg", "--plot-strain", "0.5x"},
       "option '--plot-strain' needs a nominal strain above 0 (the small-strain view's largest), "
       "found '0.5x'"},
      {{"--plot", "f.svg", "--plot-strain", "1e400"},
       "option '--plot-strain' needs a nominal strain within the range of a double, found "
       "'1e400'"},
      {{"--plot", "f.svg", "--residuals", "absolute"}, "", 0.0, ResidualView::Absolute},
      {{"--plot", "f.svg", "--residuals", "relative"}, "", 0.0, ResidualView::Relative},
      {{"--plot", "f.svg", "--residuals", "both"}, "", 0.0, ResidualView::Both},
      {{"--plot", "f.svg", "--residuals", "Both"},
       "option '--residuals' takes absolute, relative or both, found 'Both'"},
      {{"--plot", "f.svg", "--residuals"}, "option '--residuals' needs absolute, relative or both"},
  };
  for (const Case& c : cases) {
    // The last argument names the case, since most of these lines begin with --plot and the first
    // would not tell them apart.
    SCOPED_TRACE(c.args.back());
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(accepted, std::string(c.error).empty());
    if (!accepted) continue;
    // Exact again: 0.5 has an exact binary form, and 1e-3 must be read to the same double as the
    // literal.
    EXPECT_EQ(options.plot_strain, c.strain);
    EXPECT_EQ(options.residuals, c.residuals);
  }
}

// The fit range: one pair for every mode or a pair per mode, and the
// refusals of a malformed range and of a LO above its HI.
TEST(ParseOptions, FitRangeAndItsRefusals) {
  // Low and high hold one bound per mode, in the order uniaxial, planar, equibiaxial. Their zeros
  // are fillers for the refused cases, which are not compared.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // empty: accepted
    std::array<double, 3> low = {0, 0, 0};
    std::array<double, 3> high = {0, 0, 0};
  };
  // The part shared by the refusals of a wrong number of bounds; the case adds the quoted value
  // after "found ".
  const std::string pairs = "option '--fit-range' needs two nominal strains LO,HI or six "
                            "LOU,HIU,LOP,HIP,LOE,HIE (a pair per mode), found ";
  // One pair is copied to all modes: 0,0.5 gives lows of 0 and highs of 0.5. Six numbers alternate
  // low and high by mode: -0.2,1,0,2,0.1,0.1 gives lows {-0.2, 0, 0.1} and highs {1, 2, 0.1}, and
  // the last pair shows that LO may equal HI. The text 0, has two bounds, the second empty, so it
  // fails as a number and not by count. In 0,1,0,1,2,1 the first two pairs are in order and the
  // third is refused, so the check must reach past the first pair.
  const Case cases[] = {
      {"one pair for every mode", {"--fit-range", "0,0.5"}, "", {0, 0, 0}, {0.5, 0.5, 0.5}},
      {"a pair per mode", {"--fit-range=-0.2,1,0,2,0.1,0.1"}, "", {-0.2, 0, 0.1}, {1, 2, 0.1}},
      {"three bounds", {"--fit-range", "0,1,2"}, pairs + "'0,1,2'"},
      {"one bound", {"--fit-range", "0.5"}, pairs + "'0.5'"},
      {"an empty bound", {"--fit-range", "0,"},
       "option '--fit-range' needs finite nominal strains, found '' in '0,'"},
      {"not a number", {"--fit-range", "0,x"},
       "option '--fit-range' needs finite nominal strains, found 'x' in '0,x'"},
      {"not finite", {"--fit-range", "-inf,1"},
       "option '--fit-range' needs finite nominal strains, found '-inf' in '-inf,1'"},
      {"beyond a double", {"--fit-range", "0,1e400"},
       "option '--fit-range' needs strains within the range of a double, found '1e400' in "
       "'0,1e400'"},
      {"LO above HI", {"--fit-range", "0.5,0.2"},
       "option '--fit-range' needs each LO at most its HI, found '0.5' above '0.2' in '0.5,0.2'"},
      {"a mode's LO above its HI", {"--fit-range", "0,1,0,1,2,1"},
       "option '--fit-range' needs each LO at most its HI, found '2' above '1' in "
       "'0,1,0,1,2,1'"},
      {"no value", {"--fit-range"}, "option '--fit-range' needs a strain range LO,HI"},
      {"twice", {"--fit-range", "0,1", "--fit-range", "0,2"}, "option '--fit-range' given twice"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(accepted, c.error.empty()) << c.name;
    if (!accepted) continue;
    // The flag is checked apart from the bounds because the bounds cannot show whether a range was
    // given: zeros are possible values of a strain.
    EXPECT_TRUE(options.measure.range.given) << c.name;
    EXPECT_EQ(options.measure.range.low, c.low) << c.name;
    EXPECT_EQ(options.measure.range.high, c.high) << c.name;
  }
}

// A command line naming a table column, and the refusal it draws (empty:
// accepted, with the column).
struct ColumnCase {
  const char* name;
  std::vector<std::string> args;
  std::string error;
  // Columns are counted from 1, so the 0 of a refused case is no real column; it is not compared.
  int column = 0;
};

// Each case parses to its refusal, or to its column in `column` of the
// table form.
void expect_column_cases(const std::vector<ColumnCase>& cases, int TableForm::*column) {
  for (const ColumnCase& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(accepted, c.error.empty()) << c.name;
    // The member pointer lets one loop serve both column options. The dot binds more tightly than
    // .* does, so this reads the chosen member of table_form. It is read after acceptance alone.
    if (accepted) {
      EXPECT_EQ(options.table_form.*column, c.column) << c.name;
    }
  }
}

// The weight column: a column of tables other than the strain's and the
// stress's, as --columns picks them or by default.
TEST(ParseOptions, WeightColumnAndItsRefusals) {
  // The limit is taken from numeric_limits, so the expected text follows the width of int on the
  // platform.
  const std::string column = "option '--weight-column' needs a column W counted from 1 (of at most " +
                             std::to_string(std::numeric_limits<int>::max()) + "), found ";
  // The column is checked against the strain's and stress's final columns, not those known when
  // the option is met. Thus --weight-column=1 followed by --columns 2,3 is accepted although 1 is
  // the strain's default, and --weight-column 4 followed by --columns 4,5 is refused. A parser
  // that checked at once would get both wrong. The refusal names the columns in force, 1 and 2 by
  // default.
  const std::vector<ColumnCase> cases = {
      {"a third column", {"--uniaxial", "u.csv", "--terms", "1", "--weight-column", "3"}, "", 3},
      {"before picked columns, given first",
       {"--weight-column=1", "--uniaxial", "u.csv", "--terms", "1", "--columns", "2,3"}, "", 1},
      {"the default stress column", {"--uniaxial", "u.csv", "--terms", "1", "--weight-column", "2"},
       "option '--weight-column' needs a column other than the strain's and the stress's (1 and "
       "2), found '2'"},
      {"a picked strain column, given first",
       {"--weight-column", "4", "--uniaxial", "u.csv", "--terms", "1", "--columns", "4,5"},
       "option '--weight-column' needs a column other than the strain's and the stress's (4 and "
       "5), found '4'"},
      {"column 0", {"--uniaxial", "u.csv", "--terms", "1", "--weight-column", "0"}, column + "'0'"},
      {"not a column", {"--uniaxial", "u.csv", "--terms", "1", "--weight-column", "3x"},
       column + "'3x'"},
      {"beyond an int", {"--uniaxial", "u.csv", "--terms", "1", "--weight-column", "99999999999"},
       column + "'99999999999'"},
      {"without tables", {"--weight-column", "3"},
       "option '--weight-column' is for tables: give them with --uniaxial, --planar or "
       "--equibiaxial"},
  };
  expect_column_cases(cases, &TableForm::weight_column);
}

// The lateral-strain column: the uniaxial table's, another than its strain,
// stress and weight columns, and the card's one source of compressibility.
TEST(ParseOptions, LateralColumnAndItsRefusals) {
  // A uniaxial table with its term count, which a line needs before the lateral column can be
  // judged; without them another refusal would come first.
  const std::vector<std::string> u = {"--uniaxial", "u.csv", "--terms", "1"};
  // Puts the shared arguments before the case's own, so that with({"--lateral-column", "0"})
  // stands for --uniaxial u.csv --terms 1 --lateral-column 0. The list is taken by value because
  // it is changed and returned. The lambda holds u by reference, so u must outlive it.
  const auto with = [&u](std::vector<std::string> more) {
    more.insert(more.begin(), u.begin(), u.end());
    return more;
  };
  // The refusal of a shared column lists the weight's column just when one was given: (1, 2 and 3)
  // with --weight-column 3, but (2 and 4) after --columns 2,4 alone. A lateral column is accepted
  // without a card, but beside a card it counts as the source of the compressibility and so
  // clashes with --bulk and --poisson, whichever is written first.
  const std::vector<ColumnCase> cases = {
      {"a third column, with a card", with({"--lateral-column", "3", "--abaqus"}), "", 3},
      {"beside a weight column, given first",
       {"--lateral-column=4", "--weight-column", "3", "--uniaxial", "u.csv", "--terms", "1"}, "",
       4},
      {"the weight's column", with({"--weight-column", "3", "--lateral-column", "3"}),
       "option '--lateral-column' needs a column other than the strain's, the stress's and the "
       "weight's (1, 2 and 3), found '3'"},
      {"a picked stress column", with({"--columns", "2,4", "--lateral-column", "4"}),
       "option '--lateral-column' needs a column other than the strain's and the stress's (2 and "
       "4), found '4'"},
      {"column 0", with({"--lateral-column", "0"}),
       "option '--lateral-column' needs a column L counted from 1 (of at most " +
           std::to_string(std::numeric_limits<int>::max()) + "), found '0'"},
      {"a planar table only", {"--planar", "p.csv", "--terms", "1", "--lateral-column", "3"},
       "option '--lateral-column' is for the uniaxial table: give it with --uniaxial F"},
      {"without tables", {"--lateral-column", "3"},
       "option '--lateral-column' is for tables: give them with --uniaxial, --planar or "
       "--equibiaxial"},
      {"beside --bulk", with({"--abaqus", "--bulk", "2000", "--lateral-column", "3"}),
       "options '--lateral-column' and '--bulk' both give the compressibility: give one"},
      {"beside --poisson", with({"--lateral-column", "3", "--abaqus", "--poisson", "0.49"}),
       "options '--lateral-column' and '--poisson' both give the compressibility: give one"},
  };
  expect_column_cases(cases, &TableForm::lateral_column);
}

// A command line, named for what it shows, and the refusal it meets.
struct NamedCase {
  // The name states the rule that the case shows and is printed on failure, as the arguments alone
  // often do not tell what is being tested.
  const char* name;
  std::vector<std::string> args;
  std::string error;  // empty: accepted
};

// Compares the error and the accepted flag, not the values stored. A case whose values matter
// needs its own checks, as in ValuesGoToTheirPlaces.
void expect_parses(const std::vector<NamedCase>& cases) {
  for (const NamedCase& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(accepted, c.error.empty()) << c.name;
  }
}

// Fixes how single arguments are read, apart from what the options mean: where a value comes from,
// when one counts as missing, what may be repeated, and what "--" and "-" stand for.
TEST(ParseOptions, FormsOfTheArguments) {
  // For one option the refusals come in a fixed order. A value on a flag is refused first, so
  // --global --global=1 is not called a repeat. Then come repeats and clashes, and last a missing
  // value, so --plot a.svg --plot is a repeat. An option that needs a value takes the next
  // argument whatever it looks like, which is why --card --abaqus finds the form '--abaqus'. Of
  // columns beyond an int, a positive one is too large, while a negative one is below 1 and gets
  // that message. The limit 2147483647 is written out here, so this case supposes a 32-bit int.
  expect_parses({
      {"a value may look like an option", {"--plot", "--details"}, ""},
      {"an empty value after '=' is missing", {"--plot="}, "option '--plot' needs a file name"},
      {"an empty next argument is missing", {"--plot", ""}, "option '--plot' needs a file name"},
      {"given twice comes before missing", {"--plot", "a.svg", "--plot"},
       "option '--plot' given twice"},
      {"each table once", {"--uniaxial", "a.csv", "--uniaxial=b.csv"},
       "option '--uniaxial' given twice"},
      {"each flag once", {"--details", "--global", "--compare", "--strict", "-h", "--version"},
       ""},
      {"--details once", {"--details", "--global", "--details"}, "option '--details' given twice"},
      {"--global once", {"--global", "--global"}, "option '--global' given twice"},
      {"--strict once", {"--strict", "--strict"}, "option '--strict' given twice"},
      {"--compare once", {"--compare", "a.csv", "--compare"}, "option '--compare' given twice"},
      {"--help once", {"--help", "--help"}, "option '--help' given twice"},
      {"-h once", {"-h", "-h"}, "option '-h' given twice"},
      {"-h and --help say the same", {"-h", "--help"},
       "options '-h' and '--help' both show the help: give one"},
      {"--help and -h say the same", {"--help", "-h"},
       "options '-h' and '--help' both show the help: give one"},
      {"--version once", {"--version", "--version"}, "option '--version' given twice"},
      {"a repeated flag takes no value first", {"--global", "--global=1"},
       "option '--global' takes no value"},
      {"a flag takes no value, before any clash", {"--card", "ansys", "--abaqus=yes"},
       "option '--abaqus' takes no value"},
      {"the card clash comes before the missing form", {"--abaqus", "--card"},
       "options '--abaqus' and '--card' both choose the card: give one"},
      {"--card takes the next argument as its form", {"--card", "--abaqus"},
       "option '--card' takes abaqus, ansys or lsdyna, found '--abaqus'"},
      {"an unknown option is shown whole", {"--frobnicate=1"},
       "unknown option '--frobnicate=1' (see 'ogden-fit --help')"},
      {"'--' with a value is unknown", {"--=x"}, "unknown option '--=x' (see 'ogden-fit --help')"},
      {"after '--' every argument is a file", {"--", "--details"}, ""},
      {"after '--' a second file is refused", {"--", "a.csv", "-x"},
       "more than one input file: 'a.csv' and '-x'"},
      {"'-' is a file", {"-", "a.csv"}, "more than one input file: '-' and 'a.csv'"},
      {"the terms are counted without a sign", {"--terms", "+2"},
       "option '--terms' needs a term count from 0 to 6, found '+2'"},
      {"a term count beyond an int is out of 0 to 6", {"--terms", "99999999999"},
       "option '--terms' needs a term count from 0 to 6, found '99999999999'"},
      {"a column beyond an int", {"--columns", "1,99999999999"},
       "option '--columns' needs columns S,T of at most 2147483647, found '1,99999999999'"},
      {"a negative column beyond an int is below 1", {"--columns", "-99999999999,1"},
       "option '--columns' needs two different columns S,T (the strain's and the stress's, "
       "counted from 1), found '-99999999999,1'"},
      {"one table may read standard input",
       {"--uniaxial", "-", "--planar", "p.csv", "--terms", "1"}, ""},
      {"two tables may not both read standard input",
       {"--planar=-", "--terms", "1", "--equibiaxial", "-"},
       "options '--planar' and '--equibiaxial' both name '-': only one table may read standard "
       "input; give the other a file"},
      {"tables take their options",
       {"--uniaxial", "u.csv", "--equibiaxial=e.csv", "--terms", "2", "--columns=2,3", "--strain",
        "stretch", "--stress=true"},
       ""},
  });
}

// Which refusal wins when several apply.
TEST(ParseOptions, OrderOfTheRefusals) {
  // The common end of the refusals for a table option given without a table; the case puts the
  // option's name before it.
  const std::string for_tables =
      " is for tables: give them with --uniaxial, --planar or --equibiaxial";
  // Taken together, the cases give this order. A bad term count is refused where it stands. Then
  // come a FILE beside tables, tables without a term count, and the needs of the options for
  // tables, for the chart and for the card. After these come the card's form, the clash of --bulk
  // with --poisson, the bulk modulus, the need of --density for the LS-DYNA card, and last the
  // density's own value. Most lines hold two faults and expect the earlier one, so moving a check
  // in the parser shows up here.
  expect_parses({
      {"tables beside FILE come before the term count", {"--uniaxial", "u.csv", "a.csv"},
       "the tables of --uniaxial, --planar and --equibiaxial are the input: give no FILE beside "
       "them (found 'a.csv')"},
      {"tables need the term count before any option's need",
       {"--planar", "p.csv", "--units", "MPa"},
       "tables need the term count: add --terms N (0 to 6); a native file, whose first "
       "line N,U,P,E gives it, is given as FILE, not as a table"},
      {"the term count is read where it stands", {"--units", "MPa", "--terms", "7"},
       "option '--terms' needs a term count from 0 to 6, found '7'"},
      {"the tables' need comes before the chart's", {"--units", "MPa", "--stress", "true"},
       "option '--stress'" + for_tables},
      {"the tables' options go in the order of --help", {"--stress", "true", "--columns", "1,2"},
       "option '--columns'" + for_tables},
      {"the chart's need comes before the card's", {"--bulk", "1", "--units", "MPa"},
       "option '--units' is for the chart: add --plot F.svg"},
      {"the card's options go in the order of --help", {"--density", "1", "--poisson", "0.3"},
       "option '--poisson' is for a material card: add --card lsdyna, the card '--density' is "
       "for"},
      {"a card's number is read after every need", {"--abaqus", "--bulk", "x", "--units", "MPa"},
       "option '--units' is for the chart: add --plot F.svg"},
      {"the card's form is read after every need", {"--card", "x", "--units", "MPa"},
       "option '--units' is for the chart: add --plot F.svg"},
      {"the card's form comes before its numbers", {"--card", "x", "--bulk", "0"},
       "option '--card' takes abaqus, ansys or lsdyna, found 'x'"},
      {"the compressibility clash comes before the numbers",
       {"--abaqus", "--poisson", "2", "--bulk", "0"},
       "options '--bulk' and '--poisson' both give the compressibility: give one"},
      {"the LS-DYNA need comes after the bulk modulus",
       {"--card", "ansys", "--density", "1", "--bulk", "0"},
       "option '--bulk' needs a bulk modulus above 0, found '0'"},
      {"the LS-DYNA need comes before the density", {"--abaqus", "--density", "-1"},
       "option '--density' is for the LS-DYNA card: give --card lsdyna in place of '--abaqus'"},
  });
}

// A card option without its card names the form that takes every card
// option given, the first time.
TEST(ParseOptions, CardHintsNameTheForm) {
  // A hint must not lead to a second refusal. For --bulk 3 alone any form will do, so FORM is left
  // open; with --density 1 beside it the hint must name lsdyna, because a user who chose ansys
  // would be refused again. The last case follows that hint and is accepted.
  expect_parses({
      {"any form takes the bulk modulus", {"--bulk", "3"},
       "option '--bulk' is for a material card: add --card FORM or --abaqus"},
      {"the density is LS-DYNA's alone", {"--density", "1"},
       "option '--density' is for the LS-DYNA card: add --card lsdyna"},
      {"the density decides the form for the bulk modulus", {"--bulk", "3", "--density", "1"},
       "option '--bulk' is for a material card: add --card lsdyna, the card '--density' is for"},
      {"the hint names the form given", {"--density", "1", "--card=ansys"},
       "option '--density' is for the LS-DYNA card: give --card lsdyna in place of '--card "
       "ansys'"},
      {"the hint it gives is then taken", {"--bulk", "3", "--density", "1", "--card", "lsdyna"},
       ""},
  });
}

// Where the values of an accepted command line go.
TEST(ParseOptions, ValuesGoToTheirPlaces) {
  // One long line is parsed and its values are read back, mixing both ways of giving a value with
  // values that are easy to misread.
  Options options;
  std::string error;
  // The value after '=' runs from the first '=' on, so --planar=p=1.csv names the file p=1.csv.
  // The --units that follows --plot is its file name, and --units=MPa after it is the real option,
  // so it is not a repeat.
  ASSERT_TRUE(parse_options({"--planar=p=1.csv", "--equibiaxial", "-", "--terms=0", "--columns",
                             "3,1", "--strain=percent", "--plot", "--units", "--units=MPa",
                             "--compare", "-h"},
                            options, error))
      << error;
  // The tables are indexed uniaxial, planar, equibiaxial, and one that was not given is an empty
  // string.
  EXPECT_EQ(options.tables[0], "");
  EXPECT_EQ(options.tables[1], "p=1.csv");
  EXPECT_EQ(options.tables[2], "-");
  // A term count of 0 is a valid value, not a sign that none was given.
  EXPECT_EQ(options.terms, 0);
  // The columns are given as 3,1 so that a swap of strain and stress, or a default left in place,
  // would show.
  EXPECT_EQ(options.table_form.strain_column, 3);
  EXPECT_EQ(options.table_form.stress_column, 1);
  EXPECT_EQ(options.table_form.strain, StrainForm::Percent);
  // --stress was not given, so this checks its default, while the strain form above comes from the
  // line.
  EXPECT_EQ(options.table_form.stress, StressForm::Nominal);
  EXPECT_EQ(options.plot_path, "--units");
  EXPECT_EQ(options.units, "MPa");
  EXPECT_TRUE(options.compare && options.help);
  EXPECT_FALSE(options.details || options.global || options.version || options.card);
  // False although the equibiaxial table is "-"; below, a FILE of "-" makes the same call true.
  // Callers must not take this call as a test of whether some table is named "-".
  EXPECT_FALSE(options.reads_standard_input());

  // A new Options, since the first one already holds tables, a chart and other values that would
  // mix with this line's.
  Options dash;
  ASSERT_TRUE(parse_options({"--", "-"}, dash, error)) << error;
  EXPECT_TRUE(dash.reads_standard_input());
  Options after_dashes;
  // The same word stands on both sides of "--": before it, it is the flag that picks the card;
  // after it, it is a file name. It must therefore not be refused as given twice.
  ASSERT_TRUE(parse_options({"--abaqus", "--", "--abaqus"}, after_dashes, error)) << error;
  EXPECT_EQ(after_dashes.input_path, "--abaqus");
  EXPECT_EQ(after_dashes.card->form, CardForm::Abaqus);
}

// The volumetric options: what they need, the limits of the term count, and their clashes with the
// card's other sources of compressibility.
TEST(ParseOptions, VolumetricFitAndItsRefusals) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const char* kCard = "3";  // the Ogden terms of the cases that give --terms
  // Without a card, 1 to 6 volumetric terms are taken. With --terms 3 and an Abaqus card the limit
  // is 3, so 3 passes and 4 is refused. If --terms is absent, 6 passes, as there is no term count
  // yet to hold it against. The LS-DYNA card allows 1: it is accepted with the count left out and
  // refused with 2. Unlike the other tables, the volumetric table may not be "-".
  const Case cases[] = {
      {{"--volumetric", "v.csv"}, ""},
      {{"--volumetric", "v.csv", "--volume", "strain", "--volumetric-terms", "6"}, ""},
      {{"--volumetric", "v.csv", "--card", "lsdyna"}, ""},
      {{"--volumetric", "v.csv", "--abaqus", "--volumetric-terms", "6"}, ""},  // N after the fit
      {{"--volumetric", "v.csv", "--abaqus", "--terms", kCard, "--volumetric-terms", "3"}, ""},
      {{"--volume", "strain"}, "option '--volume' is for the volumetric fit: add --volumetric F"},
      {{"--volumetric-terms", "2"},
       "option '--volumetric-terms' is for the volumetric fit: add --volumetric F"},
      {{"--volumetric", "v.csv", "--volume", "percent"},
       "option '--volume' takes ratio or strain, found 'percent'"},
      {{"--volumetric", "v.csv", "--volumetric-terms", "0"},
       "option '--volumetric-terms' needs a count from 1 to 6, found '0'"},
      {{"--volumetric", "v.csv", "--volumetric-terms", "7"},
       "option '--volumetric-terms' needs a count from 1 to 6, found '7'"},
      {{"--volumetric", "v.csv", "--volumetric-terms", "2x"},
       "option '--volumetric-terms' needs a count from 1 to 6, found '2x'"},
      {{"--volumetric", "-", "--abaqus"},
       "option '--volumetric' reads its table from a file, found '-': standard input is for the "
       "test data; give the volumetric table as a file"},
      {{"--volumetric", "v.csv", "--abaqus", "--bulk", "2000"},
       "options '--bulk' and '--volumetric' both give the compressibility: give one"},
      {{"--volumetric", "v.csv", "--card", "ansys", "--poisson", "0.49"},
       "options '--poisson' and '--volumetric' both give the compressibility: give one"},
      {{"--volumetric", "v.csv", "--card", "lsdyna", "--volumetric-terms", "2"},
       "option '--volumetric-terms' needs 1 for the LS-DYNA card, whose volumetric law holds "
       "one bulk modulus K, found '2'"},
      {{"--volumetric", "v.csv", "--abaqus", "--terms", kCard, "--volumetric-terms", "4"},
       "option '--volumetric-terms' needs at most --terms 3, as the card holds one D per Ogden "
       "term, found '4'; give fewer or fit more terms"},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    const bool accepted = parse_options(c.args, options, error);
    // First and last arguments are both printed, because most cases start with --volumetric and
    // the first alone would not identify them.
    EXPECT_EQ(error, c.error) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(accepted, std::string(c.error).empty());
  }
  Options options;
  std::string error;
  // The table above checks acceptance and messages alone; this line checks that the three values
  // are stored. All differ from what an untouched path would hold or are named outright, and no
  // card or term count is needed for them.
  ASSERT_TRUE(parse_options({"--volumetric=v.csv", "--volume=strain", "--volumetric-terms=2"},
                            options, error));
  EXPECT_EQ(options.volumetric_path, "v.csv");
  EXPECT_EQ(options.volume_form, VolumeForm::Strain);
  EXPECT_EQ(options.volumetric_terms, 2);
}

// The help fits a terminal of 80 columns, each option's text wrapped.
TEST(UsageText, FitsEightyColumns) {
  // A line of exactly 80 characters is allowed.
  constexpr std::size_t kTerminalColumns = 80;
  std::istringstream help(usage_text());
  // getline drops the newline, so it does not count towards the width. The size is in bytes, which
  // equals columns for ASCII text; a multibyte character would count for more than the column it
  // fills and could fail a line that fits.
  for (std::string line; std::getline(help, line);) {
    EXPECT_LE(line.size(), kTerminalColumns) << line;
  }
}

}  // namespace
}  // namespace ogden

#include "table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "message_text.h"
#include "program.h"

namespace ogden {
namespace {

struct Points {
  std::vector<double> stretch, stress;
};

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// The table `text` read in `form`, its notes into `notes` where given;
// fails the test on a refusal.
Points table(const std::string& text, const TableForm& form = {}, TableNotes* notes = nullptr) {
  std::istringstream in(text);
  Points points;
  ReadError error;
  EXPECT_TRUE(read_table(in, form, points.stretch, points.stress, error, notes))
      << describe_table(error, "t.csv");
  return points;
}

// Expects `got` to hold the bits of `expected`, stretches and stresses.
void expect_same_bits(const Points& got, const Points& expected) {
  EXPECT_TRUE(same_bits(got.stretch, expected.stretch));
  EXPECT_TRUE(same_bits(got.stress, expected.stress));
}

// The points of a native data set of one uniaxial mode holding `pairs`.
Points native(const std::string& pairs, int count) {
  std::istringstream in("1," + std::to_string(count) + ",0,0\n" + pairs);
  FitProblem problem;
  ReadError error;
  EXPECT_TRUE(read_test_data(in, problem, error)) << describe(error);
  return {problem.stretch, problem.stress};
}

TableForm form_of(StrainForm strain, StressForm stress = StressForm::Nominal, int s = 0, int t = 0) {
  TableForm form;
  form.strain = strain;
  form.stress = stress;
  form.strain_column = s;
  form.stress_column = t;
  return form;
}

// Every delimiter, the decimal comma, percent strains, headers, comments,
// blank lines and line ends give the bits of the native form holding the
// same decimals.
TEST(ReadTable, TablesAsTheyComeReadAsTheNativeForm) {
  const std::string same = "0.1,0.1666\n0.25,0.3044\n2.7e-1,1e-3\n-0.05,-0.125\n";
  struct Case {
    const char* name;
    std::string text;
    TableForm form;
  };
  const Case cases[] = {
      {"commas", "0.1,0.1666\n0.25,0.3044\n2.7e-1,1e-3\n-0.05,-0.125\n", {}},
      {"commas and blanks", "0.1, 0.1666\n0.25 , 0.3044\n2.7e-1,1e-3\n-0.05,\t-0.125\n", {}},
      {"semicolons, decimal comma", "0,1;0,1666\r\n0,25;0,3044\r\n2,7e-1;1e-3\r\n-0,05;-0,125\r\n", {}},
      {"tabs", "0.1\t0.1666\n0.25\t0.3044\n2.7e-1\t1e-3\n-0.05\t-0.125", {}},
      {"blanks, decimal comma", "  0,1   0,1666\n0,25 0,3044\n2,7e-1\t 1e-3\n-0,05  -0,125\n", {}},
      {"headers, comments and blank lines",
       "\xEF\xBB\xBFStrain;Stress\n[-];[MPa]\n# first pull\n\n0,1;0,1666\n   \n0,25;0,3044\n"
       "# again\n2,7e-1;1e-3\n-0,05;-0,125\n",
       {}},
      {"percent", "10;0,1666\n25;0,3044\n27;1e-3\n-5;-0,125\n", form_of(StrainForm::Percent)},
      {"columns picked", "1;x;0,1666;0,1\n2;y;0,3044;0,25\n3;z;1e-3;2,7e-1\n4;;-0,125;-0,05\n",
       form_of(StrainForm::Nominal, StressForm::Nominal, 4, 3)},
  };
  const Points expected = native(same, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Points got = table(c.text, c.form);
    expect_same_bits(got, expected);
  }
  // A first row of whole numbers, as a pull often begins, leaves the decimal
  // point to the rows after it.
  const Points zero_first = table("0;0\n0,1;0,1666\n0,25;0,3044\n2,7e-1;1e-3\n-0,05;-0,125\n");
  const Points zero_native = native("0,0\n" + same, 5);
  expect_same_bits(zero_first, zero_native);
  // A percentage moves the decimal exponent before the one rounding.
  EXPECT_EQ(table("2.7,1\n", form_of(StrainForm::Percent)).stretch[0], 0.027 + 1.0);
  EXPECT_EQ(table("0.1,1\n", form_of(StrainForm::Percent)).stretch[0], 0.001 + 1.0);
}

// A stretch and a true stress give the bits of a native file holding the
// converted doubles in round-trip form: ε = λ − 1 and P = σ/λ.
TEST(ReadTable, StretchAndTrueStressAsTheConvertedDoubles) {
  const double lambdas[] = {1.1, 1.7, 3.3, 0.6};
  const double sigmas[] = {0.2, 1.9, 7.7, -0.4};
  std::string text, pairs;
  for (int k = 0; k < 4; ++k) {
    char line[128];
    std::snprintf(line, sizeof line, "%.17g;%.17g\n", lambdas[k], sigmas[k]);
    text += line;
    const double strain = lambdas[k] - 1.0;
    std::snprintf(line, sizeof line, "%.17g,%.17g\n", strain, sigmas[k] / (strain + 1.0));
    pairs += line;
  }
  const Points got = table(text, form_of(StrainForm::Stretch, StressForm::True));
  const Points expected = native(pairs, 4);
  expect_same_bits(got, expected);
}

// `count` header lines "h".
std::string header_lines(std::int64_t count) {
  std::string text;
  for (std::int64_t k = 0; k < count; ++k) text += "h\n";
  return text;
}

// A table that is refused, with the message it is refused with.
struct RefusedTable {
  const char* name;
  std::string text;
  TableForm form;
  const char* message;
};

// Expects each of `cases` refused with its message.
void expect_refused(const std::vector<RefusedTable>& cases) {
  for (const RefusedTable& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    std::vector<double> stretch, stress;
    ReadError error;
    EXPECT_FALSE(read_table(in, c.form, stretch, stress, error));
    EXPECT_EQ(describe_table(error, "t.csv"), c.message);
  }
}

TEST(ReadTable, RefusesWhatItCannotReadInFull) {
  expect_refused({
      {"a third column", "0.1;1;5\n", {},
       "t.csv:1: expected 2 columns (strain, stress), found 3 columns; pick the strain and stress "
       "columns with --columns S,T"},
      {"one column", "0.1\n", {}, "t.csv:1: expected 2 columns (strain, stress), found 1 column; "
                                  "pick the strain and stress columns with --columns S,T"},
      {"a stress that is no number", "0,1;0,3\n0,2;1,3,4\n", {},
       "t.csv:2: expected a number (the stress), found '1,3,4'"},
      {"a missing column", "0.1\t1\n0.2\n", {}, "t.csv:2: expected 2 columns, as on line 1, found 1"},
      {"a header after the data", "0.1,1\nStrain,Stress\n", {},
       "t.csv:2: expected a number (the strain), found 'Strain,Stress'"},
      {"no data lines", "Strain;Stress\n# nothing\n", {},
       "t.csv:3: expected a data line (strain and stress), found end of input; line 1 was taken "
       "as a header line, as it does not begin with a number"},
      {"nothing at all", "", {}, "t.csv:1: expected a data line (strain and stress), found end of input"},
      {"a decimal comma with commas between", "0,1,0,2,3\n", {},
       "t.csv:1: expected 2 columns (strain, stress), found 5 columns; pick the strain and stress "
       "columns with --columns S,T"},
      {"a strain of -1", "-1,2\n", {}, "t.csv:1: expected a strain above -1 (a stretch above 0), found '-1'"},
      {"a percent strain of -100", "-100,2\n", form_of(StrainForm::Percent),
       "t.csv:1: expected a strain above -100 % (a stretch above 0), found '-100'"},
      {"a stretch of 0", "0,2\n", form_of(StrainForm::Stretch), "t.csv:1: expected a stretch above 0, found '0'"},
      {"a negative stretch", "-0.5,2\n", form_of(StrainForm::Stretch),
       "t.csv:1: expected a stretch above 0, found '-0.5'"},
      {"a strain beyond a double", "1e999,2\n", {},
       "t.csv:1: expected a strain within the range of a double, found '1e999'"},
      {"columns beyond the table", "0.1;1;5\n", form_of(StrainForm::Nominal, StressForm::Nominal, 1, 4),
       "t.csv:1: expected at least 4 columns for --columns 1,4, found 3"},
      {"a NUL byte in a header line", std::string("Strain\0\0\n0.1,1\n", 15), {},
       "t.csv:1: expected text, found a NUL byte (is the file binary?)"},
      {"a NUL byte in a comment", std::string("0.1,1\n# \0\n", 10), {},
       "t.csv:2: expected text, found a NUL byte (is the file binary?)"},
      {"a NUL byte where a line begins", std::string("0.1,1\n\0", 7), {},
       "t.csv:2: expected text, found a NUL byte (is the file binary?)"},
      {"a NUL byte in the stress", std::string("0.1,1\n0.2,\0\n", 12), {},
       "t.csv:2: expected text, found a NUL byte (is the file binary?)"},
      {"a NUL byte in a column skipped", std::string("0.1,1,x\n0.2,2,\0\n", 17),
       form_of(StrainForm::Nominal, StressForm::Nominal, 1, 2),
       "t.csv:2: expected text, found a NUL byte (is the file binary?)"},
      {"header lines beyond the bound", header_lines(kMaxHeaderLines + 1) + "0.1,1\n", {},
       "t.csv:1001: expected a data line within the first 1000 header lines (lines that do not "
       "begin with a number), found header line 1001"},
  });
}

// A number with the other decimal point, or a line with another delimiter,
// is refused with the table's and the line that settled it.
TEST(ReadTable, RefusalsNameThePointAndTheDelimiterOfTheTable) {
  expect_refused({
      {"a point in a decimal-comma table", "Strain;Stress\n0;0\n0,1;0,2\n0.2;0,35\n", {},
       "t.csv:4: expected a number (the strain) with a decimal comma, as the table uses (decided "
       "on line 3), found '0.2', with a decimal point"},
      {"a comma in a decimal-point table", "0.1\t0.2\n0,2\t0,35\n", {},
       "t.csv:2: expected a number (the strain) with a decimal point, as the table uses (decided "
       "on line 1), found '0,2', with a decimal comma"},
      {"a stress that begins with a point", "0,1 0,2\n0,2 .5\n", {},
       "t.csv:2: expected a number (the stress) with a decimal comma, as the table uses (decided "
       "on line 1), found '.5', with a decimal point"},
      {"both points on the line that decides", "0;0\n0.2;0,35\n", {},
       "t.csv:2: expected a number (the strain) with a decimal comma, as the table uses (decided "
       "on line 2), found '0.2', with a decimal point"},
      {"another delimiter", "0.1;1\n0.2,2\n", {},
       "t.csv:2: expected ';' between columns, as on line 1, found ',' in '0.2,2'"},
      {"a ';' line in a ',' table", "0.1,0.2\n0.2;0.35\n", {},
       "t.csv:2: expected ',' between columns, as on line 1, found ';' in '0.2;0.35'"},
      {"a tab line in a ';' table", "Strain;Stress\n0,1;0,2\n0,2\t0,35\n", {},
       "t.csv:3: expected ';' between columns, as on line 2, found a tab before '0,35'"},
      {"a ';' line in a table of blanks", "# pull\n0.1 0.2\n0.2;0.35\n", {},
       "t.csv:3: expected blanks between columns, as on line 2, found ';' in '0.2;0.35'"},
      {"commas of a decimal comma stay numbers", "0,1;0,3\n0,2;1,3,4\n", {},
       "t.csv:2: expected a number (the stress), found '1,3,4'"},
  });
}

// The columns that --columns picks decide the decimal point and, before the
// first data line, which lines are data lines: the others may hold text and
// points.
TEST(ReadTable, PickedColumnsDecideThePointAndTheDataLines) {
  struct Case {
    const char* name;
    std::string text;
    TableForm form;
    std::string pairs;  // the same points in the native form
    std::int64_t header_count;
  };
  const TableForm second_third = form_of(StrainForm::Nominal, StressForm::Nominal, 2, 3);
  const Case cases[] = {
      {"a point in a column not picked", "0.5\t0\t0\n1.5\t0,1\t0,2\n", second_third,
       "0,0\n0.1,0.2\n", 0},
      {"a comma in a column not picked", "1,5 0.1 0.2\n2,5 0.3 0.4\n", second_third,
       "0.1,0.2\n0.3,0.4\n", 0},
      {"data lines that begin with text",
       "Specimen;Strain [%];Stress [MPa]\nS1;0;0,0000\nS1;10;0,1666\n",
       form_of(StrainForm::Percent, StressForm::Nominal, 2, 3), "0,0\n0.1,0.1666\n", 1},
      {"a header line that begins with a number", "1;Strain;Stress\n2;[-];[MPa]\n3;0,1;0,2\n",
       second_third, "0.1,0.2\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableNotes notes;
    const Points got = table(c.text, c.form, &notes);
    expect_same_bits(got, native(c.pairs, static_cast<int>(got.stretch.size())));
    EXPECT_EQ(notes.header_count, c.header_count);
  }
}

// A table with a column beside its points (weights, lateral strains), the
// same points in the native form, and the column's values as the notes
// hold them.
struct BesideCase {
  const char* name;
  std::string text;
  TableForm form;
  std::string pairs;
  std::vector<double> values;
};

// Each case reads as its points, with the notes' `column` holding its values.
void expect_beside_column(const std::vector<BesideCase>& cases,
                          std::vector<double> TableNotes::*column) {
  for (const BesideCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableNotes notes;
    const Points got = table(c.text, c.form, &notes);
    expect_same_bits(got, native(c.pairs, static_cast<int>(got.stretch.size())));
    EXPECT_EQ(notes.*column, c.values);
  }
}

// The form `form` with the weight column `w`.
TableForm with_weights(TableForm form, int w) {
  form.weight_column = w;
  return form;
}

// A weight column travels with the points, one weight a point in order,
// beside picked columns or without them, and leaves the points as they
// read without it; without one the notes hold no weights.
TEST(ReadTable, WeightColumnGivesEachPointItsWeight) {
  const TableForm plain;
  expect_beside_column({
      {"a third column", "strain,stress,weight\n0.1,0.2,1\n0.3,0.4,2.5\n0.5,0.6,0\n",
       with_weights(plain, 3), "0.1,0.2\n0.3,0.4\n0.5,0.6\n", {1.0, 2.5, 0.0}},
      {"before the picked columns, with a decimal comma", "2;0,1;0,2\n1e-3;0,3;0,4\n",
       with_weights(form_of(StrainForm::Nominal, StressForm::Nominal, 2, 3), 1),
       "0.1,0.2\n0.3,0.4\n", {2.0, 1e-3}},
      {"more columns than the weight's", "0.1 0.2 4 x\n0.3 0.4 5 y\n", with_weights(plain, 3),
       "0.1,0.2\n0.3,0.4\n", {4.0, 5.0}},
      {"no weight column", "0.1,0.2\n", plain, "0.1,0.2\n", {}},
  }, &TableNotes::point_weights);
}

TEST(ReadTable, RefusesAWeightThatIsNoneOfZeroOrMore) {
  const TableForm third = with_weights(TableForm{}, 3);
  expect_refused({
      {"a negative weight", "0.1,0.2,1\n0.3,0.4,-1\n", third,
       "t.csv:2: expected a weight of 0 or more, found '-1'"},
      {"no number", "0.1,0.2,1\n0.3,0.4,heavy\n", third,
       "t.csv:2: expected a number (the weight), found 'heavy'"},
      {"not finite", "0.1,0.2,inf\n", third, "t.csv:1: expected a number (the weight), found 'inf'"},
      {"beyond a double", "0.1,0.2,1e999\n", third,
       "t.csv:1: expected a weight within the range of a double, found '1e999'"},
      {"too few columns", "0.1,0.2\n", third,
       "t.csv:1: expected at least 3 columns for --weight-column 3, found 2"},
      {"a weight column missing from a later line", "0.1,0.2,1\n0.3,0.4\n", third,
       "t.csv:2: expected 3 columns, as on line 1, found 2"},
  });
}

// The form `form` with the lateral-strain column `l`.
TableForm with_lateral(TableForm form, int l) {
  form.lateral_column = l;
  return form;
}

// A lateral-strain column travels with the points in the strain's form (a
// percentage moved by its exponent, a stretch less 1), beside a weight
// column and picked columns, and leaves the points as they read without it.
TEST(ReadTable, LateralColumnGivesEachPointItsLateralStrain) {
  expect_beside_column({
      {"nominal, a third column", "strain,stress,lateral\n0.1,0.2,-0.05\n0.3,0.4,-0.125\n",
       with_lateral({}, 3), "0.1,0.2\n0.3,0.4\n", {-0.05, -0.125}},
      {"percent", "10;0,2;-5\n30;0,4;-12,5\n", with_lateral(form_of(StrainForm::Percent), 3),
       "0.1,0.2\n0.3,0.4\n", {-0.05, -0.125}},
      {"a stretch, before the picked columns and beside a weight",
       "0.95 1.1 0.2 2\n0.875 1.3 0.4 1\n",
       with_weights(with_lateral(form_of(StrainForm::Stretch, StressForm::Nominal, 2, 3), 1), 4),
       "0.1,0.2\n0.3,0.4\n", {0.95 - 1.0, 0.875 - 1.0}},
  }, &TableNotes::point_laterals);
}

TEST(ReadTable, RefusesALateralStrainThatIsNoneAboveMinusOne) {
  const TableForm third = with_lateral({}, 3);
  expect_refused({
      {"-1", "0.1,0.2,-0.05\n0.3,0.4,-1\n", third,
       "t.csv:2: expected a lateral strain above -1, found '-1'"},
      {"-100 %", "10;0,2;-100\n", with_lateral(form_of(StrainForm::Percent), 3),
       "t.csv:1: expected a lateral strain above -100 %, found '-100'"},
      {"a stretch of 0", "1.1 0.2 0\n", with_lateral(form_of(StrainForm::Stretch), 3),
       "t.csv:1: expected a lateral stretch above 0, found '0'"},
      {"no number", "0.1,0.2,nan\n", third,
       "t.csv:1: expected a number (the lateral strain), found 'nan'"},
      {"too few columns", "0.1,0.2\n", third,
       "t.csv:1: expected at least 3 columns for --lateral-column 3, found 2"},
  });
}

// A table without a data line names its header lines and why they are
// such.
TEST(ReadTable, RefusalsNameTheHeaderLines) {
  const TableForm second_third = form_of(StrainForm::Nominal, StressForm::Nominal, 2, 3);
  expect_refused({
      {"data lines that begin with text, without --columns",
       "Specimen;Strain;Stress\nS1;0;0,0\n\nS2;0,1;0,2\n", {},
       "t.csv:5: expected a data line (strain and stress), found end of input; lines 1 to 4 were "
       "taken as header lines, as they do not begin with a number (data lines that begin with "
       "text need --columns S,T)"},
      {"no picked columns of numbers", "Specimen;Strain;Stress\nS1;x;y\n", second_third,
       "t.csv:3: expected a data line (strain and stress), found end of input; lines 1 to 2 were "
       "taken as header lines, as their columns 2 and 3, picked by --columns, do not both hold "
       "numbers"},
      {"one header line that begins with a number", "1;Strain;Stress\n", second_third,
       "t.csv:2: expected a data line (strain and stress), found end of input; line 1 was taken "
       "as a header line, as its columns 2 and 3, picked by --columns, do not both hold numbers"},
      {"text in a picked column after the first data line", "S1;0;0\nS2;x;0\n", second_third,
       "t.csv:2: expected a number (the strain), found 'x;0'"},
      {"header lines beyond the bound with --columns", header_lines(kMaxHeaderLines + 1),
       second_third,
       "t.csv:1001: expected a data line within the first 1000 header lines (lines whose columns "
       "2 and 3, picked by --columns, do not both hold numbers), found header line 1001"},
  });
}

// A file of the native form given as a table is told to be given as FILE;
// a table of four columns that is no native header is not.
TEST(ReadTable, RefusalsNameTheNativeForm) {
  expect_refused({
      {"the native form", "3,16,11,11\n0.1,0.1666\n", {},
       "t.csv:1: expected 2 columns (strain, stress), found 4 columns; this is the native form (a "
       "first line of four counts): give it as FILE, as in 'ogden-fit FILE'"},
      {"the native form with --columns", "1,1,0,0\r\n0.1,0.1666\r\n",
       form_of(StrainForm::Nominal, StressForm::Nominal, 1, 2),
       "t.csv:2: expected 4 columns, as on line 1, found 2; this is the native form (a first line "
       "of four counts): give it as FILE, as in 'ogden-fit FILE'"},
      {"four columns that are no native header", "0.1,0.2,0.3,0.4\n", {},
       "t.csv:1: expected 2 columns (strain, stress), found 4 columns; pick the strain and stress "
       "columns with --columns S,T"},
  });
}

// The delimiter and the decimal point come from the whole first data line,
// however far into it they first show; a line too long to hold is refused.
TEST(ReadTable, LongLinesSettleTheLayoutWhole) {
  const std::string digits(100000, '1');
  struct Case {
    const char* name;
    std::string text;
    char delimiter;
    bool decimal_comma;
  };
  const Case cases[] = {
      {"a ';' beyond a chunk", "0." + digits + ";2\n0.2;3\n", ';', false},
      {"a decimal comma beyond a chunk", "0 0\n" + std::string(100000, '0') + " 0,5\n0,2 3\n",
       ' ', true},
      {"a tab beyond a chunk", "0." + digits + "\t2\n", '\t', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    std::vector<double> stretch, stress;
    ReadError error;
    TableNotes notes;
    ASSERT_TRUE(read_table(in, {}, stretch, stress, error, &notes))
        << describe_table(error, "t.csv");
    EXPECT_EQ(notes.delimiter, c.delimiter);
    EXPECT_EQ(notes.decimal_comma, c.decimal_comma);
  }
  const struct {
    const char* name;
    std::string text;
    const char* message;
  } refused[] = {
      {"a first data line beyond the bound", std::string(kLayoutLineBytes, '1') + ";2\n",
       "t.csv:1: expected a first data line of at most 16777216 bytes, from which the delimiter "
       "and the decimal point are found, found a longer line"},
      {"a line beyond the bound before the point shows",
       "0;0\n" + std::string(kLayoutLineBytes, '1') + ";2\n",
       "t.csv:2: expected a data line of at most 16777216 bytes, from which the decimal point is "
       "found, found a longer line"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    std::vector<double> stretch, stress;
    ReadError error;
    EXPECT_FALSE(read_table(in, {}, stretch, stress, error));
    EXPECT_EQ(describe_table(error, "t.csv"), c.message);
  }
}

TEST(ReadTable, NotesWhatItFound) {
  std::istringstream in("Strain [%];Stress [MPa]\nunits\n1;2\n");
  std::vector<double> stretch, stress;
  ReadError error;
  TableNotes notes;
  ASSERT_TRUE(read_table(in, {}, stretch, stress, error, &notes));
  EXPECT_EQ(notes.point_lines, std::vector<std::int64_t>{3});
  EXPECT_EQ(notes.header_count, 2);
  EXPECT_EQ(notes.first_header_line, 1);
  EXPECT_EQ(notes.first_header, "Strain [%];Stress [MPa]");
  EXPECT_EQ(notes.delimiter, ';');
  EXPECT_FALSE(notes.decimal_comma);
  EXPECT_EQ(notes.columns, 2);
  std::istringstream bound(header_lines(kMaxHeaderLines) + "1;2\n");
  ASSERT_TRUE(read_table(bound, {}, stretch, stress, error, &notes));
  EXPECT_EQ(notes.header_count, kMaxHeaderLines);
  EXPECT_EQ(notes.first_header_line, 1);
  EXPECT_EQ(notes.first_header, "h");
  std::istringstream spaced("0;0\r\n\n# note\n0.1;0.2\r0.2;0.3");
  ASSERT_TRUE(read_table(spaced, {}, stretch, stress, error, &notes));
  EXPECT_EQ(notes.point_lines, (std::vector<std::int64_t>{1, 4, 5}));
}

// A source that gives its text in one short read and, if it is asked
// again, more, as a terminal gives what is typed after an end of input.
class TypedSource : public std::streambuf {
 public:
  explicit TypedSource(std::string first) : first_(std::move(first)) {}
  int reads = 0;

 protected:
  std::streamsize xsgetn(char* at, std::streamsize size) override {
    const std::string& text = reads++ == 0 ? first_ : after_;
    const std::streamsize n = std::min(size, static_cast<std::streamsize>(text.size()));
    std::copy(text.begin(), text.begin() + n, at);
    return n;
  }

 private:
  std::string first_;
  std::string after_ = "typed after the end\n";
};

// A short read is the end of the input: a table typed at a terminal ends
// at its first end of input.
TEST(ReadTable, EndsAtTheFirstShortRead) {
  TypedSource source("0;0\n0,1;0,2\n");
  std::istream in(&source);
  std::vector<double> stretch, stress;
  ReadError error;
  ASSERT_TRUE(read_table(in, {}, stretch, stress, error));
  EXPECT_EQ(stretch.size(), 2u);
  EXPECT_EQ(source.reads, 1);
}

// Whole runs on per-mode tables beside the native file holding the same
// points, in a folder of their own.
class TableRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("ogden_table_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    native_file = write("native.csv", "2,3,2,2\n0.1,0.17\n0.5,0.6\n1.5,1.2\n"
                                      "0.2,0.3\n1,1.1\n0.3,0.5\n0.8,1.05\n");
    u = write("u.csv", "Strain;Stress\n0,1;0,17\n0,5;0,6\n1,5;1,2\n");
    p = write("p.tsv", "strain\tstress\n0.2\t0.3\n1\t1.1\n");
    e = write("e.txt", "0,3 0,5\n0,8 1,05\n");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string write(const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }

  // The exit status of a run with `args`, its report in `out` and its
  // messages in `err`.
  static int run(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::istringstream in;
    std::ostringstream o, e;
    const int status = run_program(args, in, o, e);
    out = o.str();
    err = e.str();
    return status;
  }

  std::filesystem::path dir;
  std::string native_file, u, p, e;  // the native file; the uniaxial, planar, equibiaxial tables
};

// Per-mode tables give the native file's report and messages byte for byte.
TEST_F(TableRuns, GiveTheNativeReport) {
  std::string native_out, native_err, table_out, table_err;
  const int native_status = run({native_file}, native_out, native_err);
  EXPECT_EQ(run({"--uniaxial", u, "--planar", p, "--equibiaxial", e, "--terms", "2"},
                table_out, table_err), native_status);
  EXPECT_EQ(table_out, native_out);
  EXPECT_EQ(table_err, native_err);
}

TEST_F(TableRuns, TermsOverrideANativeHeader) {
  std::string native_out, one_out, err;
  run({native_file}, native_out, err);
  run({native_file, "--terms", "1"}, one_out, err);
  EXPECT_EQ(one_out.substr(0, one_out.find('\n')).find("ANSER"), 0u);
  EXPECT_NE(one_out, native_out);
}

// The options that go with tables are refused where they do not fit.
TEST_F(TableRuns, RefuseOptionsThatDoNotFit) {
  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  const Refusal refusals[] = {
      {{"--uniaxial", u},
       "ogden-fit: tables need the term count: add --terms N (0 to 6); a native file, whose "
       "first line N,U,P,E gives it, is given as FILE, not as a table\n"},
      {{"--uniaxial", u, "--terms", "2", native_file},
       "ogden-fit: the tables of --uniaxial, --planar and --equibiaxial are the input: give no "
       "FILE beside them (found " + quote(native_file) + ")\n"},
      {{"--uniaxial", u, "--terms", "7"},
       "ogden-fit: option '--terms' needs a term count from 0 to 6, found '7'\n"},
      {{native_file, "--strain", "percent"},
       "ogden-fit: option '--strain' is for tables: give them with --uniaxial, --planar or "
       "--equibiaxial\n"},
      {{"--uniaxial", u, "--terms", "2", "--columns", "2,2"},
       "ogden-fit: option '--columns' needs two different columns S,T (the strain's and the "
       "stress's, counted from 1), found '2,2'\n"},
      {{"--uniaxial", u, "--terms", "2", "--stress", "cauchy"},
       "ogden-fit: option '--stress' takes nominal or true, found 'cauchy'\n"},
      {{"--planar", (dir / "missing.csv").string(), "--terms", "2"},
       "ogden-fit: cannot open " + quote((dir / "missing.csv").string()) +
           ": No such file or directory\n"},
      {{"--uniaxial", u, "--terms", "2", "--plot", u},
       "ogden-fit: cannot write the plot " + quote(u) + ": it is the input file " + quote(u) + "\n"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.args[0]);
    std::string out, err;
    EXPECT_EQ(run(r.args, out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, r.message);
  }
}

}  // namespace
}  // namespace ogden

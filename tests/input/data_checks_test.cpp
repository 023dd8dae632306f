/*
 * Runs hand-built data sets through data_warnings and compares what it returns: whole texts for
 * the native form, texts for points read from tables, then codes with their mode, file and line. A
 * data set comes from make_problem, which takes the term count, the uniaxial, planar and
 * equibiaxial point counts, and one list each of stretches and stresses with the modes in that
 * order. The lists hold stretches while the texts speak of strains, so 1.5 shows up as 0.5. The
 * last test reads files from two folders and compares only the number of warnings.
 */
#include "data_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "reader.h"

namespace ogden {
namespace {

// An empty `warnings` states that the data are plausible; otherwise it holds the full texts in the
// order data_warnings returns them.
struct Case {
  const char* name;
  FitProblem problem;
  std::vector<std::string> warnings;
};

TEST(DataWarnings, OneLinePerConditionAndMode) {
  // Points are counted from 1 over the whole problem, not within their mode: the planar point
  // after one uniaxial point is point 2. At strain 0 a stress of 1 beside a largest of 5 draws a
  // warning, 0.1 beside 2 does not. In the falling case the strains are -0.5, 2, 0.5 and 1, and
  // the stress 0.05 at strain 2 is held against the 0.4 at 0.5, the smallest strain in tension,
  // not against the compressed point.
  const Case cases[] = {
      {"plausible data", make_problem(1, 2, 1, 0, {1.5, 2.0, 1.2}, {0.4, 0.9, 0.3}), {}},
      {"no points", make_problem(3, 0, 0, 0), {}},
      {"strain in percent",
       make_problem(1, 3, 0, 0, {1.5, 51.0, 101.0}, {0.4, 5.0, 9.0}),
       {"uniaxial: 2 points from point 2 have a nominal strain above 10: is the strain in "
        "percent? It is read as nominal strain (0.5 for 50 %)"}},
      {"one point in percent, a mode later",
       make_problem(1, 1, 1, 0, {1.5, 21.0}, {0.4, 5.0}),
       {"planar: point 2 has a nominal strain above 10: is the strain in percent? It is read as "
        "nominal strain (0.5 for 50 %)"}},
      {"flipped signs",
       make_problem(1, 0, 0, 3, {1.5, 2.0, 0.5}, {-0.4, -0.9, 0.3}),
       {"equibiaxial: 3 points from point 1 have a stress of the sign opposite to the strain: is "
        "the sign flipped?"}},
      {"a stress at strain 0", make_problem(1, 3, 0, 0, {1.0, 1.5, 2.0}, {1.0, 3.0, 5.0}),
       {"uniaxial: point 1 has a strain of 0 but a stress of 1 (the mode's largest |stress| is "
        "5), which unstrained rubber does not carry: check the order of the columns; as read, "
        "the fit should not be trusted"}},
      {"a preload at strain 0 is plausible",
       make_problem(1, 3, 0, 0, {1.0, 2.0, 3.0}, {0.1, 1.0, 2.0}),
       {}},
      {"a stress that falls as the strain rises",
       make_problem(1, 4, 0, 0, {0.5, 3.0, 1.5, 2.0}, {-0.6, 0.05, 0.4, 0.9}),
       {"uniaxial: point 2 has the largest strain, 2, at a stress of 0.05, less than the 0.4 of "
        "the smallest, 0.5 at point 3: rubber's stress rises with its strain; check the columns "
        "and leave out points after a break; as read, the fit should not be trusted"}},
      {"a stress that rises in tension, whatever the compression",
       make_problem(1, 3, 0, 0, {0.5, 1.5, 2.0}, {-0.6, 0.4, 0.9}), {}},
      {"compression with a negative stress is plausible",
       make_problem(1, 2, 0, 0, {0.5, 0.8}, {-0.6, -0.2}), {}},
      {"a mode whose strains are all 0",
       make_problem(1, 2, 2, 0, {1.5, 2.0, 1.0, 1.0}, {0.4, 0.9, 0.1, 0.2}),
       {"planar: the strains of all 2 points from point 3 are 0: the mode tells the fit nothing"}},
      {"its only point at 0", make_problem(1, 2, 0, 1, {1.5, 2.0, 1.0}, {0.4, 0.9, 0.0}),
       {"equibiaxial: the strain of its only point, point 3, is 0: the mode tells the fit "
        "nothing"}},
      {"fewer points than constants", make_problem(3, 2, 0, 0, {1.5, 2.0}, {0.4, 0.9}),
       {"2 points with a non-zero strain for 6 constants (2 a term): the fit cannot determine "
        "them all"}},
      {"points at 0 do not count", make_problem(1, 2, 0, 0, {1.0, 2.0}, {0.0, 0.9}),
       {"1 point with a non-zero strain for 2 constants (2 a term): the fit cannot determine "
        "them all"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(warning_texts(data_warnings(c.problem)), c.warnings) << c.name;
  }
}

// A table of one mode: its name, its mode and the line of each point.
TableSource table(const char* source, TestMode mode, std::vector<std::int64_t> lines) {
  TableSource t;
  t.mode = mode;
  t.source = source;
  // The count has to be taken before the next line moves `lines` away, after which its size can no
  // longer be relied on.
  t.points = lines.size();
  t.notes.point_lines = std::move(lines);
  return t;
}

// `problem` holds stretches whatever `strain` says: the form changes none of its numbers, only how
// the warnings explain them and which checks apply.
struct OriginCase {
  const char* name;
  FitProblem problem;
  StrainForm strain;  // how the tables hold the strain; no tables for the native form
  bool tables;
  std::vector<std::string> warnings;
};

// The warnings of `c`'s data read from `tables`, or from the native form.
void expect_warnings(const OriginCase& c, const std::vector<TableSource>& tables) {
  // The origin takes a pointer to `tables`, so the vector must outlive the call; a null pointer
  // stands for the native form, whose warnings name points instead of lines.
  const DataOrigin origin{c.tables ? &tables : nullptr, c.strain};
  EXPECT_EQ(warning_texts(data_warnings(c.problem, origin)), c.warnings) << c.name;
}

// A smallest strain of 1 without load reads as a stretch taken for strain;
// points read from tables are named by their file and line, and the hint of
// a large strain says how the table's strain was read.
TEST(DataWarnings, TablesNameTheirLinesAndTheFormOfTheirStrain) {
  const std::vector<TableSource> tables = {table("u.csv", TestMode::Uniaxial, {3, 4, 6}),
                                           table("p;1.csv", TestMode::Planar, {2, 5})};
  // The column held 1.5, 1.0 and 2.0; read as nominal strain, each gained 1 to become the stretch
  // stored here. Its smallest value, 1 at zero stress, is what a stretch column shows for an
  // unloaded specimen.
  const FitProblem stretch = make_problem(1, 3, 0, 0, {2.5, 2.0, 3.0}, {0.9, 0.0, 1.4});
  const FitProblem large = make_problem(1, 3, 2, 0, {1.5, 2.0, 16.0, 1.5, 21.0},
                                        {0.4, 0.9, 5.0, 0.3, 5.0});
  const std::string stretch_warning =
      "has the smallest strain, 1, at a stress of 0: the strain column looks like a stretch, "
      "but ";
  const std::string trusted = "; as read, the fit should not be trusted";
  // In percent the suspicious smallest strain is 0.01, since a column value of 1 is read as 1 %.
  // There a stress of 0.01 beside 1.4 draws no warning, while in the nominal case the same
  // stresses at a smallest strain of 1.01 do. A column already read as a stretch cannot be one
  // taken for strain, so `stretch` passes there without a warning.
  const OriginCase cases[] = {
      {"a stretch in the native file", stretch, StrainForm::Nominal, false,
       {"uniaxial: point 2 " + stretch_warning +
        "the native file holds nominal strain (the stretch - 1)" + trusted}},
      {"a stretch in a table", stretch, StrainForm::Nominal, true,
       {"u.csv:4: uniaxial: line 4 " + stretch_warning +
        "it is read as nominal strain; if it is one, give --strain stretch" + trusted}},
      {"near 1 and nearly unloaded", make_problem(1, 2, 0, 0, {2.01, 3.0}, {0.01, 1.4}),
       StrainForm::Nominal, false,
       {"uniaxial: point 1 has the smallest strain, 1.01, at a stress of 0.01: the strain "
        "column looks like a stretch, but the native file holds nominal strain (the stretch - "
        "1)" + trusted}},
      {"read as a stretch already", stretch, StrainForm::Stretch, true, {}},
      {"a stretch read in percent",
       make_problem(1, 3, 0, 0, {1.02, 1.01, 1.03}, {0.9, 0.0, 1.4}), StrainForm::Percent, true,
       {"u.csv:4: uniaxial: line 4 has the smallest strain, 1 %, at a stress of 0: the strain "
        "column looks like a stretch, but it is read as a percentage; if it is one, give "
        "--strain stretch" + trusted}},
      {"a loaded 1 % in percent", make_problem(1, 2, 0, 0, {1.01, 1.03}, {0.01, 1.4}),
       StrainForm::Percent, true, {}},
      {"loaded at strain 1", make_problem(1, 2, 0, 0, {2.0, 3.0}, {0.6, 1.4}),
       StrainForm::Nominal, false, {}},
      {"a smaller strain below it", make_problem(1, 3, 0, 0, {1.5, 2.0, 3.0}, {0.4, 0.0, 1.4}),
       StrainForm::Nominal, false, {}},
      {"percent hint in a nominal table", large, StrainForm::Nominal, true,
       {"u.csv:6: uniaxial: line 6 has a nominal strain above 10: is the strain in percent? It "
        "is read as nominal strain (0.5 for 50 %); if it is, give --strain percent",
        "p;1.csv:5: planar: line 5 has a nominal strain above 10: is the strain in percent? It "
        "is read as nominal strain (0.5 for 50 %); if it is, give --strain percent"}},
      {"a table read in percent", large, StrainForm::Percent, true,
       {"u.csv:6: uniaxial: line 6 has a strain above 1000 %: it is read as a percentage "
        "(1500 % is a nominal strain of 15), more than rubber reaches; check the strain column",
        "p;1.csv:5: planar: line 5 has a strain above 1000 %: it is read as a percentage "
        "(2000 % is a nominal strain of 20), more than rubber reaches; check the strain column"}},
      {"a table read as stretch", make_problem(1, 2, 0, 0, {1.5, 16.0}, {0.4, 5.0}),
       StrainForm::Stretch, true,
       {"u.csv:4: uniaxial: line 4 has a stretch above 11: it is read as a stretch (16 is a "
        "nominal strain of 15), more than rubber reaches; check the strain column"}},
      {"the other checks name lines", make_problem(1, 3, 2, 0, {1.5, 0.5, 2.0, 1.0, 1.0},
                                                   {0.4, 0.3, -0.9, 0.1, 0.2}),
       StrainForm::Nominal, true,
       {"u.csv:4: uniaxial: 2 points from line 4 have a stress of the sign opposite to the "
        "strain: is the sign flipped?",
        "p;1.csv:2: planar: the strains of all 2 points from line 2 are 0: the mode tells the "
        "fit nothing"}},
  };
  for (const OriginCase& c : cases) expect_warnings(c, tables);
}

// Each warning carries its kind's code and the mode, file and line of the
// point its text names first; the native form names no file or line.
TEST(DataWarnings, CarryTheirCodeAndPlace) {
  const std::vector<TableSource> tables = {table("u.csv", TestMode::Uniaxial, {3, 4, 6}),
                                           table("p;1.csv", TestMode::Planar, {2, 5})};
  const FitProblem problem = make_problem(3, 3, 2, 0, {3.0, 1.5, 2.0, 1.0, 1.0},
                                          {0.3, 0.4, -0.1, 0.1, 0.2});
  struct Expected {
    const char* code;
    const char* mode;
    const char* file;
    std::int64_t line;
  };
  // The last warning concerns the whole problem, so its mode and file are empty and its line is 0
  // even for tables.
  const Expected from_tables[] = {{"stress-falls", "uniaxial", "u.csv", 3},
                                  {"stress-sign-flipped", "uniaxial", "u.csv", 6},
                                  {"strains-all-zero", "planar", "p;1.csv", 2},
                                  {"too-few-points", "", "", 0}};
  const DataOrigin origin{&tables, StrainForm::Nominal};
  for (bool native : {false, true}) {
    // A default DataOrigin is the native form. Codes and modes must not depend on the origin; only
    // file and line fall away.
    const std::vector<Warning> warnings = data_warnings(problem, native ? DataOrigin{} : origin);
    ASSERT_EQ(warnings.size(), std::size(from_tables));
    for (std::size_t k = 0; k < warnings.size(); ++k) {
      const Expected& e = from_tables[k];
      EXPECT_EQ(warnings[k].code, e.code);
      EXPECT_EQ(warnings[k].kind, WarningKind::Distrust) << e.code;
      EXPECT_EQ(warnings[k].mode, e.mode) << e.code;
      EXPECT_EQ(warnings[k].file, native ? "" : e.file) << e.code;
      EXPECT_EQ(warnings[k].line, native ? 0 : e.line) << e.code;
    }
  }
}

// The bundled examples and the golden inputs are plausible data; only the
// golden inputs built with a flipped sign say so.
TEST(DataWarnings, NoneForTheExamplesAndGoldenInputs) {
  // A name listed here expects exactly one warning, as set::count gives 1 for a member and 0 for
  // any other file; an input that drew two would fail.
  const std::set<std::string> flipped = {"huge_stresses.in", "huge_stresses_card.in",
                                         "json_not_finite.in"};
  int read = 0;
  for (const char* folder : {OGDEN_EXAMPLES_DIR, OGDEN_GOLDEN_DIR}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".in" && entry.path().extension() != ".csv") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      FitProblem problem;
      ReadError error;
      if (!read_test_data(in, problem, error)) continue;  // a refusal: nothing to check
      ++read;
      EXPECT_EQ(data_warnings(problem).size(), flipped.count(name)) << name;
    }
  }
  // Guards against passing with nothing checked: with empty folders, or a reader that refuses
  // every file, the loop above would make no comparison at all.
  EXPECT_GT(read, 10);
}

}  // namespace
}  // namespace ogden

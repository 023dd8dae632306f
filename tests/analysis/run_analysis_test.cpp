#include "run_analysis.h"

#include <gtest/gtest.h>

#include <sstream>

#include "example_data.h"
#include "reader.h"

namespace ogden {
namespace {

// The native data set `text`; a read that fails is a test failure.
FitProblem native(const std::string& text) {
  std::istringstream in(text);
  FitProblem problem;
  ReadError error;
  EXPECT_TRUE(read_test_data(in, problem, error)) << text;
  return problem;
}

// The warnings of a run, each as its kind, the start of its text and, where
// given, its code.
struct Expected {
  WarningKind kind;
  std::string lead;
  std::string code = {};
};

void expect_warnings(const std::vector<Warning>& warnings, const std::vector<Expected>& expected,
                     const std::string& name) {
  ASSERT_EQ(warnings.size(), expected.size()) << name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(warnings[i].text.rfind(expected[i].lead, 0), 0u) << name << ": " << warnings[i].text;
    EXPECT_EQ(warnings[i].kind, expected[i].kind) << name << ": " << warnings[i].text;
    if (!expected[i].code.empty()) {
      EXPECT_EQ(warnings[i].code, expected[i].code) << name;
    }
  }
}

// Each warning of a run comes with its kind, in the order of the run: the
// readers' lines and what the run leaves out are notes; a data set of no
// points, misread data and a fit that cannot be used are distrust warnings.
TEST(AnalyseRun, GivesEachWarningItsKind) {
  constexpr WarningKind kNote = WarningKind::Note;
  constexpr WarningKind kDistrust = WarningKind::Distrust;
  const std::string trailing = "line 3: input goes on after the 0 announced points";
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  ErrorMeasure small_strains;
  small_strains.range = {true, {0.0, 0.0, 0.0}, {0.2, 0.2, 0.2}};
  ErrorMeasure percentages;  // a range meant in percent, read as nominal strains
  percentages.range = {true, {0.0, 0.0, 0.0}, {50.0, 50.0, 50.0}};
  struct Case {
    std::string name;
    FitProblem data;
    ErrorMeasure measure;
    bool compare_and_card;  // a comparison and an Abaqus card asked for
    std::vector<std::string> reading;
    std::vector<Expected> warnings;
  };
  const std::vector<Case> cases = {
      {"the bundled example", testing_sets::example_problem(), {}, false, {}, {}},
      {"no points, with a comparison and a card asked for", native("3,0,0,0\n"), {}, true,
       {trailing},
       {{kNote, trailing},
        {kDistrust, "the data set has no points: these are the start constants, not a fit"},
        {kNote, "no comparison of terms: the data set has no points"},
        {kNote, "no material card: the data set has no points"}}},
      {"no points and no terms", native("0,0,0,0\n"), {}, false, {},
       {{kDistrust, "the data set has no points: there is no fit"}}},
      {"a stress of 0 under the relative measure",
       native("1,5,0,0\n0,0\n0.1,0\n0.5,1.2\n1,2\n2,3.1\n"), relative, false,
       {}, {{kNote, "--error relative: uniaxial: point 2 has a stress of 0"}}},
      {"no terms, with a card asked for", native("0,2,0,0\n0.5,0.6\n1,0.9\n"), {}, true, {},
       {{kNote, "no material card: the fit has no terms"}}},
      {"strain in percent", native("1,4,0,0\n10,0.5\n50,1\n100,1.6\n200,2.9\n"), {}, false, {},
       {{kDistrust, "uniaxial: 3 points from point 2 have a nominal strain above 10"}}},
      {"a fit range that leaves one point for two constants",
       native("1,4,0,0\n0.1,0.2\n0.5,0.8\n1,1.4\n2,2.5\n"), small_strains, false, {},
       {{kDistrust, "the fit takes 1 point with a non-zero strain (of 4 read;",
         "too-few-fitted-points"}}},
      {"a fit range that keeps every point", native("1,3,0,0\n0.1,0.2\n0.5,0.8\n1,1.4\n"),
       percentages, false, {},
       {{kNote, "option '--fit-range' keeps every point", "fit-range-keeps-every-point"}}},
  };
  for (const Case& c : cases) {
    RunData run;
    std::string refusal;
    ASSERT_TRUE(make_run_data(c.data, c.measure, run, refusal)) << refusal;
    AnalysisRequest request;
    request.compare = c.compare_and_card;
    if (c.compare_and_card) request.card = CardOptions{};
    request.reading = c.reading;
    const FitOutcome outcome = fit_run(run, {false, c.compare_and_card});
    expect_warnings(analyse_run(run, outcome, request).warnings, c.warnings, c.name);
  }
}

// The line of a fit that cannot be used comes last and says not to trust it.
TEST(AnalyseRun, AFitAtTheCapEndsOnADistrustWarning) {
  RunData run;
  std::string refusal;
  ASSERT_TRUE(make_run_data(testing_sets::example_problem(), {}, run, refusal)) << refusal;
  FitOutcome outcome = fit_run(run, {});
  outcome.result.converged = false;
  const RunAnalysis analysis = analyse_run(run, outcome, {});
  ASSERT_FALSE(analysis.warnings.empty());
  EXPECT_EQ(analysis.warnings.back().text.rfind("the fit reached the cap", 0), 0u);
  EXPECT_EQ(analysis.warnings.back().kind, WarningKind::Distrust);
}

// A search at the cap says what it saw: the lowest S, and the terms whose
// exponents run towards 0 or beyond the grid.
TEST(NextStep, ASearchAtTheCapNamesTheLowestSumAndTheRunawayExponents) {
  GlobalResult global;
  global.fit.term_count = 3;
  global.lowest_sum = 0.25;
  set_term(global.fit.parameters, 0, {1.0, 1.5});
  set_term(global.fit.parameters, 1, {-21100.0, 1e-4});
  set_term(global.fit.parameters, 2, {1e-30, 75.0});
  FitOutcome outcome;
  outcome.result = global.fit;
  outcome.global = global;
  EXPECT_EQ(next_step(outcome),
            "; the lowest S seen in the search is 0.25"
            "; the exponent of term 2 (alpha = 0.0001, b = -21100) runs towards 0"
            "; the exponent of term 3 (alpha = 75, b = 1e-030) runs beyond the grid"
            "; fewer terms may fit as well");
}

// A fixed-start fit at the cap points to the search; a fit that converged,
// or one without terms, has no next step.
TEST(NextStep, AFixedStartAtTheCapPointsToTheSearch) {
  FitOutcome outcome;
  outcome.result.term_count = 2;
  EXPECT_EQ(next_step(outcome),
            "; try --global, which searches every exponent set, on both sides of 0");
  outcome.result.converged = true;
  EXPECT_EQ(next_step(outcome), "");
  outcome.result = FitResult{};
  EXPECT_EQ(next_step(outcome), "");
}

}  // namespace
}  // namespace ogden

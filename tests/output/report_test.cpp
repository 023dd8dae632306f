/*
 * Pins the exact wording of the fit reports: the result summary, the details, the comparison head,
 * the minimum check and the card response table. The tests fill the result structs by hand, so no
 * fit runs and the expected numbers follow from the values set here. Where the text needs a term's
 * constants, term_constants derives them from the parameters first and the formatter receives
 * both. Short outputs are compared whole, while single lines of a longer report are searched for
 * in it, so a change of wording, spacing or number format shows up here.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace ogden {
namespace {

TEST(FormatReport, WritesStatusTermsAndAbaqusLine) {
  FitResult result;
  result.term_count = 2;
  result.count = 12;
  result.sum = 0.5;
  // The expected text has three exponent digits, 1e-006, where many C libraries print 1e-06, so
  // the exponent's width is part of what is pinned.
  result.step_length = 1e-6;
  result.parameters = start_vector(2);
  result.parameters[2] = 2.0;  // b = 2, α = −2: μ = −2
  // The numbered lines carry b and α, the Abaqus line μ and α with μ = b·α/2: 1·1/2 = 0.5 for the
  // first term and 2·(−2)/2 = −2 for the second.
  EXPECT_EQ(format_report(result, term_constants(result)),
            "ANSER count = 12, S = 0.5, e=1e-006\n"
            " 1 1\n"
            " 2 -2\n"
            "Abaqus format\n"
            "0.5,1,-2,-2,\n");
  // With no terms the heading lines remain and the Abaqus line is empty but still ends in a
  // newline.
  EXPECT_EQ(format_report(FitResult{}, {}), "ANSER count = 0, S = 0, e=0\nAbaqus format\n\n");
}

// The details' and the comparison's counts of points read "1 point" and
// "N points".
TEST(FormatReport, CountsPointsInTheSingularAndThePlural) {
  struct Case {
    std::int64_t points;
    const char* standard_errors;
    const char* comparison_head;
  };
  const Case cases[] = {
      {1, "Standard errors: - (1 point, not more than the 2 constants)\n",
       "Terms compared: the global search for each N, on the only point (S of the constants, "
       "absolute error)\n"},
      {2, "Standard errors: - (2 points, not more than the 2 constants)\n",
       "Terms compared: the global search for each N, on all 2 points (S of the constants, "
       "absolute error)\n"},
  };
  FitResult result;
  // One term has two constants, so 2 points is the largest count that is still not more than the
  // constants.
  result.term_count = 1;
  result.parameters = start_vector(1);
  for (const Case& c : cases) {
    FitAnalysis analysis;
    analysis.uncertainty.estimate = Estimate::TooFewPoints;
    analysis.uncertainty.points = c.points;
    EXPECT_NE(format_details(term_constants(result), analysis, {}).find(c.standard_errors),
              std::string::npos)
        << c.points;
    TermsComparison table;
    table.points = c.points;
    // rfind from position 0 can match at the start alone, so the head has to open the text; the
    // details above may hold their line anywhere.
    EXPECT_EQ(format_comparison(table, {}).rfind(c.comparison_head, 0), 0u) << c.points;
  }
}

// The small-strain lines say why a mode has no modulus, and compare one
// with μ0 only when the check compared them.
TEST(FormatReport, SmallStrainLinesSayWhatEachModeGives) {
  SmallStrainCheck check;
  // After the mode come the points, the outcome, the modulus, the ratio of mu0 to it and the flag
  // for lying too far apart. Here 0.25 is below 1/1.5, about 0.67, so the flag is true.
  check.modes[0] = {TestMode::Uniaxial, 3, SmallStrainEstimate::Estimated, 0.4, 0.25, true};
  check.modes[1] = {TestMode::Planar, 2, SmallStrainEstimate::NotPositive, 0.0, 0.0, false};
  check.modes[2] = {TestMode::Equibiaxial, 1, SmallStrainEstimate::TooFewPoints, 0.0, 0.0, false};
  const std::string compared_line =
      "uniaxial     0.4 from 3 points, mu0 is 0.25 times it: more than a factor 1.5 apart\n";
  const std::string others = "planar       -: the slope of the 2 points is not positive\n"
                             "equibiaxial  -: 1 point, 2 needed\n";
  FitResult result;
  result.term_count = 1;
  result.parameters = start_vector(1);
  const FitAnalysis analysis;
  check.compared = true;
  // Joining the lines into one search string also checks that they follow each other directly, in
  // the order of the modes.
  EXPECT_NE(format_details(term_constants(result), analysis, check).find(compared_line + others),
            std::string::npos);
  // The first mode keeps its ratio and its flag, so the switch alone has to drop the comparison.
  check.compared = false;
  EXPECT_NE(format_details(term_constants(result), analysis, check)
                .find("uniaxial     0.4 from 3 points\n" + others),
            std::string::npos);
}

// The check's line says which set it screened, where its coefficients were
// solved, and what it found of the fit.
TEST(FormatMinimumCheck, NamesTheSetItsSumAndTheVerdict) {
  FitResult result;
  result.term_count = 2;
  MinimumCheck check;
  check.sets_screened = 378;
  EXPECT_EQ(format_minimum_check(check, result),
            "Minimum check: none of the 378 grid exponent sets screened has a basis of full "
            "rank\n");
  check.found = true;
  // The second number of a term is its exponent, as the -2 and 1.5 in the expected head show.
  set_term(check.screened, 0, {0.5, -2.0});
  set_term(check.screened, 1, {0.25, 1.5});
  check.screened_sum = 0.125;
  const std::string head =
      "Minimum check: the best of 378 grid exponent sets screened (exponents -2, 1.5; "
      "coefficients solved on ";
  struct Case {
    bool on_all, stable;
    MinimumVerdict verdict;
    const char* tail;
  };
  const Case cases[] = {
      {true, true, MinimumVerdict::Sound,
       "all points) gives S = 0.125, stable over the tested range; the S of the fit's "
       "constants is not above 2 times that\n"},
      {false, false, MinimumVerdict::SetUnstable,
       "the screen's subsample) gives S = 0.125, unstable over the tested range; the S of the "
       "fit's constants is above 2 times that, but the fit is stable there\n"},
      {true, false, MinimumVerdict::Poor,
       "all points) gives S = 0.125, unstable over the tested range; the S of the fit's "
       "constants is above 2 times that: a poor minimum\n"},
  };
  // The result's own sum stays 0 throughout, yet two tails say it is above 2 times 0.125: the
  // wording follows the stored verdict, and the formatter does not compare the sums again.
  for (const Case& c : cases) {
    check.solved_on_all = c.on_all;
    check.screened_stable = c.stable;
    check.verdict = c.verdict;
    EXPECT_EQ(format_minimum_check(check, result), head + c.tail);
  }
}

// The table of a compressible card's response gives each row's mode,
// strain, the two stresses and their difference in percent, "not solved"
// and "-" where there is no number; no rows, no table.
TEST(FormatCardResponse, OneLinePerStrain) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The last field is a fraction that the table prints in percent: (−0.49 + 0.5)/(−0.5) = −0.02
  // becomes -2.00 %. NaN marks a stress that was not found, and the difference is then NaN too.
  const std::vector<ResponseRow> rows = {{TestMode::Uniaxial, -0.25, -0.5, -0.49, -0.02},
                                         {TestMode::Planar, 1.5, 1.25, 1.2, -0.04},
                                         {TestMode::Equibiaxial, 2.0, 3.0, nan, nan}};
  EXPECT_EQ(format_card_response(rows),
            "\nCompressible response of the card: the nominal stress its solver computes, "
            "against the incompressible fit's\n"
            "Mode         Strain    Fit           Card          Difference\n"
            "uniaxial     -0.25     -0.5          -0.49         -2.00 %\n"
            "planar       1.5       1.25          1.2           -4.00 %\n"
            "equibiaxial  2         3             not solved    -\n");
  EXPECT_EQ(format_card_response({}), "");
}

}  // namespace
}  // namespace ogden

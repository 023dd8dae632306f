/*
 * Compares the full text of format_report and format_abaqus_card with expected strings, so a
 * change in spacing, number form or line breaks fails. The results are filled in by hand, and no
 * fit is run.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ogden {
namespace {

TEST(FormatReport, WritesStatusTermsAndAbaqusLine) {
  FitResult result;
  result.term_count = 2;
  result.count = 12;
  result.sum = 0.5;
  result.step_length = 1e-6;
  result.parameters = start_vector(2);
  result.parameters[2] = 2.0;  // b = 2, α = −2: μ = −2
  EXPECT_EQ(format_report(result),
            "ANSER count = 12, S = 0.5, e=1e-006\n"
            " 1 1\n"
            " 2 -2\n"
            "Abaqus format\n"
            "0.5,1,-2,-2,\n");
  // A result with no terms still gets its heading and an empty line.
  EXPECT_EQ(format_report(FitResult{}), "ANSER count = 0, S = 0, e=0\nAbaqus format\n\n");
}

TEST(FormatAbaqusCard, EightValuesALineInShortestForm) {
  struct Card {
    int terms;
    const char* expected;
  };
  FitResult result;
  for (int j = 0; j < kMaxTerms; ++j) {
    set_term(result.parameters, j, {0.1 * (j + 1), j % 2 ? -2.0 : 3.0});  // μ_j = b_j·α_j/2
  }
  // A card holds two values a term and then one zero a term, 3N in all, broken after every eighth:
  // N = 3 gives 8 + 1, N = 6 gives 8 + 8 + 2.
  const Card cards[] = {
      {1, "*HYPERELASTIC, OGDEN, N=1\n0.15000000000000002, 3, 0\n"},
      {3, "*HYPERELASTIC, OGDEN, N=3\n"
          "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, 0, 0\n"
          "0\n"},
      {4, "*HYPERELASTIC, OGDEN, N=4\n"
          "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, -0.4, -2\n"
          "0, 0, 0, 0\n"},
      {6, "*HYPERELASTIC, OGDEN, N=6\n"
          "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, -0.4, -2\n"
          "0.75, 3, -0.6000000000000001, -2, 0, 0, 0, 0\n"
          "0, 0\n"},
  };
  for (const Card& card : cards) {
    result.term_count = card.terms;
    EXPECT_EQ(format_abaqus_card(result), card.expected);
  }
}

}  // namespace
}  // namespace ogden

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
  EXPECT_EQ(format_report(FitResult{}), "ANSER count = 0, S = 0, e=0\nAbaqus format\n\n");
}

// A search at the cap says what it saw: the lowest S, and the terms whose
// exponents run towards 0 or beyond the grid.
TEST(FormatSearchAtCap, NamesTheLowestSumAndTheRunawayExponents) {
  GlobalResult global;
  global.fit.term_count = 3;
  global.lowest_sum = 0.25;
  set_term(global.fit.parameters, 0, {1.0, 1.5});
  set_term(global.fit.parameters, 1, {-21100.0, 1e-4});
  set_term(global.fit.parameters, 2, {1e-30, 75.0});
  EXPECT_EQ(format_search_at_cap(global),
            "; the lowest S seen in the search is 0.25"
            "; the exponent of term 2 (alpha = 0.0001, b = -21100) runs towards 0"
            "; the exponent of term 3 (alpha = 75, b = 1e-030) runs beyond the grid"
            "; fewer terms may fit as well");
}

}  // namespace
}  // namespace ogden

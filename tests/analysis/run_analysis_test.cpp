#include "run_analysis.h"

#include <gtest/gtest.h>

namespace ogden {
namespace {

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

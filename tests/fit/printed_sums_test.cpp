#include "printed_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fitted_sets.h"
#include "ogden_model.h"

namespace ogden {
namespace {

using testing_sets::fit_of;
using testing_sets::points_of;
using testing_sets::kCancelling;
using testing_sets::kRubber;

// The search's test: a plain fit reproduces; a cancelling cluster does not,
// on its own points or beside others; what the check cannot judge (no
// terms, no points, constants not finite) is left to reproduce.
TEST(SixDigitLines, SetAsideOnlyWhatCannotBePrinted) {
  FitResult infinite = fit_of(kRubber);
  set_term(infinite.parameters, 0, {std::numeric_limits<double>::infinity(), 1.3});
  const FitResult rubber = fit_of(kRubber), cluster = fit_of(kCancelling);
  struct Case {
    const char* name;
    FitProblem problem;
    FitResult result;
    bool reproduces;
  };
  const Case cases[] = {
      {"plain fit", points_of(rubber, 0.0), rubber, true},
      {"plain fit, S above 0", points_of(rubber, 0.01), rubber, true},
      {"cancelling cluster", points_of(cluster, 0.0), cluster, false},
      {"cluster, S above 0", points_of(cluster, 0.01), cluster, false},
      {"no terms", points_of(rubber, 0.0), FitResult{}, true},
      {"no points", make_problem(3, 0, 0, 0), rubber, true},
      {"constants not finite", points_of(rubber, 0.0), infinite, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(six_digit_lines_reproduce(c.problem, c.result), c.reproduces) << c.name;
  }
}

// The allowance is a share of S, or a share of S without terms when that
// is larger; a not-a-number departs; a not-a-number C does not cancel.
TEST(PrintedSums, AllowanceAndBounds) {
  const FitProblem problem = points_of(fit_of(kRubber), 0.0);
  const double floor = printed_allowance(problem, 0.0);
  EXPECT_GT(floor, 0.0);
  EXPECT_EQ(printed_allowance(problem, 1e6 * floor), kPrintedSumTolerance * 1e6 * floor);
  EXPECT_TRUE(printed_sum_holds(1.05, 1.0, 0.1));
  EXPECT_FALSE(printed_sum_holds(1.2, 1.0, 0.1));
  EXPECT_FALSE(printed_sum_holds(std::nan(""), 1.0, 0.1));
  EXPECT_TRUE(terms_cancel(2 * kCancellationBound));
  EXPECT_FALSE(terms_cancel(kCancellationBound));
  EXPECT_FALSE(terms_cancel(std::nan("")));
}

// A pass spread over threads, several blocks to each, gives the bits of one
// thread: S of each set, and C.
TEST(PrintedSums, ThreadsChangeNoBit) {
  const FitResult cluster = fit_of(kCancelling);
  FitProblem problem = make_problem(cluster.term_count, 30000, 20000, 10000);
  const std::int64_t counts[] = {30000, 20000, 10000};
  for (TestMode mode : kModes) {
    const std::int64_t count = counts[static_cast<int>(mode)];
    for (std::int64_t k = 1; k <= count; ++k) {
      const double strain = 2.0 * static_cast<double>(k) / static_cast<double>(count);
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(model_stress(cluster.parameters, 4, mode, strain) + 1e-3 * strain);
    }
  }
  SumPass pass{cluster.term_count, {}, {}};
  add_set(pass, cluster.parameters);
  add_set(pass, six_digit_constants(cluster));
  FitOptions four;
  four.threads = 4;
  four.min_points_per_thread = 1;
  const PassSums one = take_pass(problem, pass), spread = take_pass(problem, pass, four);
  ASSERT_EQ(one.sums.size(), 2u);
  for (std::size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(std::memcmp(&one.sums[s], &spread.sums[s], sizeof(double)), 0);
  }
  EXPECT_EQ(std::memcmp(&one.cancellation, &spread.cancellation, sizeof(double)), 0);
  EXPECT_GT(one.cancellation, kCancellationBound);
}

}  // namespace
}  // namespace ogden

#include "fit_run.h"

#include <gtest/gtest.h>

#include <cstring>

#include "example_data.h"

namespace ogden {
namespace {

using testing_sets::example_problem;

bool same_bits(const FitResult& a, const FitResult& b) {
  return a.count == b.count && a.converged == b.converged &&
         std::memcmp(&a.sum, &b.sum, sizeof a.sum) == 0 &&
         std::memcmp(a.parameters.data(), b.parameters.data(), sizeof a.parameters) == 0;
}

// The fit of a run minimises its measure on the data as read or as weighed,
// and a refused weighing leaves nothing to fit.
TEST(MakeRunData, FitsTheDataAsReadOrAsWeighed) {
  RunData plain;
  std::string refusal;
  ASSERT_TRUE(make_run_data(example_problem(), {}, plain, refusal));
  EXPECT_EQ(&plain.fitted_on(), &plain.data);
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  RunData weighed;
  ASSERT_TRUE(make_run_data(example_problem(), relative, weighed, refusal));
  EXPECT_EQ(&weighed.fitted_on(), &weighed.weighed);
  EXPECT_EQ(weighed.weighed.weight.size(), static_cast<std::size_t>(weighed.data.point_count));
  RunData refused;
  EXPECT_FALSE(make_run_data(make_problem(1, 2, 0, 0, {1.5, 2.0}, {0.0, 0.0}), relative, refused,
                             refusal));
  EXPECT_NE(refusal.find("--error relative: uniaxial"), std::string::npos) << refusal;
}

// The fixed start's fit is the plain run_fit; with a comparison, the global
// choice for the data's N terms is the comparison's own.
TEST(FitRun, TheSearchTakesTheComparisonsChoice) {
  RunData run;
  std::string refusal;
  ASSERT_TRUE(make_run_data(example_problem(), {}, run, refusal));
  const FitOutcome fixed = fit_run(run, {});
  EXPECT_TRUE(same_bits(fixed.result, run_fit(run.data, start_vector(run.data.term_count))));
  EXPECT_FALSE(fixed.global.has_value());
  EXPECT_TRUE(fixed.levels.empty());

  const FitOutcome both = fit_run(run, {true, true});
  ASSERT_EQ(both.levels.size(), static_cast<std::size_t>(kMaxTerms));
  ASSERT_TRUE(both.global.has_value());
  EXPECT_TRUE(same_bits(both.result, both.levels[run.data.term_count - 1].fit));
  EXPECT_TRUE(same_bits(both.result, both.global->fit));
}

}  // namespace
}  // namespace ogden

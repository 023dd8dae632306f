#include "fit_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The progress hook is told every step, the comparison's levels before the
// search's or the fixed start's fit, and changes no bit of the outcome.
TEST(FitRun, TheProgressHookSeesEveryStep) {
  RunData run;
  std::string refusal;
  ASSERT_TRUE(make_run_data(example_problem(), {}, run, refusal));
  const int n = run.data.term_count;
  struct Case {
    FitRequest request;
    int steps;
  };
  const Case cases[] = {{{false, false}, 1}, {{true, false}, n}, {{true, true}, kMaxTerms},
                        {{false, true}, kMaxTerms + 1}};
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> told;
    const FitOutcome seen = fit_run(run, c.request, [&](int done, int total) {
      told.emplace_back(done, total);
      return true;
    });
    const FitOutcome plain = fit_run(run, c.request);
    ASSERT_EQ(told.size(), static_cast<std::size_t>(c.steps + 1)) << c.steps;
    for (int k = 0; k <= c.steps; ++k) EXPECT_EQ(told[k], std::make_pair(k, c.steps));
    EXPECT_FALSE(seen.stopped);
    EXPECT_TRUE(same_bits(seen.result, plain.result));
    EXPECT_EQ(seen.levels.size(), plain.levels.size());
  }
}

// A false from the hook with steps left stops the work before the next step
// and leaves nothing of it; after the last step it changes nothing.
TEST(FitRun, AFalseFromTheHookStopsTheWork) {
  RunData run;
  std::string refusal;
  ASSERT_TRUE(make_run_data(example_problem(), {}, run, refusal));
  const int n = run.data.term_count;
  for (int stop_at : {0, 1, n - 1}) {
    int last = -1;
    const FitOutcome stopped = fit_run(run, {true, false}, [&](int done, int) {
      last = done;
      return done < stop_at;
    });
    EXPECT_TRUE(stopped.stopped) << stop_at;
    EXPECT_EQ(last, stop_at);
    EXPECT_FALSE(stopped.global.has_value());
    EXPECT_EQ(stopped.result.term_count, 0);
  }
  const FitOutcome compared = fit_run(run, {false, true}, [](int done, int) { return done < 3; });
  EXPECT_TRUE(compared.stopped);
  EXPECT_TRUE(compared.levels.empty());
  const FitOutcome done = fit_run(run, {false, false}, [](int done, int) { return done < 1; });
  EXPECT_FALSE(done.stopped);
  EXPECT_TRUE(same_bits(done.result, fit_run(run, {}).result));
}

// A fit range or weights of 0 that leave the fit fewer points of non-zero
// strain than constants warn, naming both counts; the data as read with too
// few (data_warnings says that) or a fit that takes enough do not.
TEST(FittedPointsWarning, CountsThePointsTheFitTakes) {
  // Two terms, four uniaxial points of non-zero strain and one of 0, two planar.
  const FitProblem data = make_problem(2, 5, 2, 0, {1.0, 1.1, 1.5, 2.0, 3.0, 1.2, 1.8},
                                       {0.0, 0.2, 0.8, 1.4, 2.5, 0.3, 1.2});
  ErrorMeasure narrow;
  narrow.range = {true, {0.0, 0.0, 0.0}, {0.6, 0.6, 0.6}};  // 1.1, 1.5 and planar 1.2
  ErrorMeasure wide;
  wide.range = {true, {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}};  // and 2.0: four
  ErrorMeasure unweighed;
  unweighed.point_weights = {1.0, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0};  // 2.0, planar 1.2 and 1.8
  ErrorMeasure no_planar;
  no_planar.weights = {1.0, 0.0, 1.0};  // the four uniaxial: enough
  struct Case {
    const char* name;
    FitProblem data;
    ErrorMeasure measure;
    const char* warning;  // a part of the warning, or empty for none
  };
  const Case cases[] = {
      {"all points", data, {}, ""},
      {"range of three", data, narrow, "takes 3 points with a non-zero strain (of 6 read;"},
      {"range of four", data, wide, ""},
      {"weights of 0", data, unweighed, "takes 3 points"},
      {"mode of weight 0", data, no_planar, ""},
      {"too few as read", make_problem(2, 3, 0, 0, {1.1, 1.5, 2.0}, {0.2, 0.8, 1.4}), narrow, ""},
  };
  for (const Case& c : cases) {
    RunData run;
    std::string refusal;
    ASSERT_TRUE(make_run_data(c.data, c.measure, run, refusal)) << c.name << ": " << refusal;
    const std::string warning = fitted_points_warning(run);
    if (std::strlen(c.warning) == 0) {
      EXPECT_EQ(warning, "") << c.name;
    } else {
      EXPECT_NE(warning.find(c.warning), std::string::npos) << c.name << ": " << warning;
      EXPECT_NE(warning.find("for 4 constants (2 a term): the fit cannot determine them all"),
                std::string::npos)
          << c.name << ": " << warning;
    }
  }
}

}  // namespace
}  // namespace ogden

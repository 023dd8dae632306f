#include "ogden_fit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "failing_starter.h"
#include "reader.h"

namespace ogden {
namespace {

TEST(RunFit, NoTermsStopsAtOnceWithTheSquaredStresses) {
  FitProblem problem = make_problem(0, 2, 1, 1, {1.5, 2, 1.5, 1.5}, {0.6, 0.9, 0.7, 0.8});
  const FitResult result = run_fit(problem, start_vector(0));
  EXPECT_EQ(result.count, 0);
  EXPECT_TRUE(result.converged);
  EXPECT_EQ(result.step_length, 0.0);
  EXPECT_DOUBLE_EQ(result.sum, 2.3);
}

TEST(RunFit, NoPointsKeepsTheStart) {
  FitProblem problem = make_problem(3, 0, 0, 0, {}, {});
  const FitResult result = run_fit(problem, start_vector(3));
  EXPECT_EQ(result.count, 0);
  EXPECT_EQ(result.sum, 0.0);
  EXPECT_EQ(result.parameters, start_vector(3));
}

TEST(RunFit, DataTheStartReproducesStopsAtOnce) {
  // b = 1, α = 1 predicts λ⁰ − λ^(−1.5) uniaxial.
  std::vector<double> stretch = {1.2, 1.5, 2.0, 3.0}, stress;
  for (double l : stretch) stress.push_back(1.0 - std::pow(l, -1.5));
  FitProblem problem = make_problem(1, 4, 0, 0, stretch, stress);
  const FitResult result = run_fit(problem, start_vector(1));
  EXPECT_EQ(result.count, 0);
  EXPECT_LT(result.step_length, 1e-20);
  EXPECT_TRUE(result.converged);
}

// Uniaxial data of a one-term material with b = 2, α = 1.5.
FitProblem one_term_data() {
  std::vector<double> stretch, stress;
  for (int i = 1; i <= 20; ++i) {
    const double l = 1.0 + 0.15 * i;
    stretch.push_back(l);
    stress.push_back(2.0 * (std::pow(l, 0.5) - std::pow(l, -1.75)));
  }
  return make_problem(1, 20, 0, 0, stretch, stress);
}

TEST(FitIteration, AcceptanceDividesTheDampingInPlace) {
  FitProblem problem = one_term_data();
  ParameterVector start = start_vector(1);
  start[0] = 1.5;  // near enough to the data for four acceptances in a row
  start[1] = 1.2;
  FitState state = begin_fit(problem, start);
  for (int i = 0; i < 4; ++i) {
    ASSERT_FALSE(fit_iteration(problem, state));
    ASSERT_TRUE(state.accepted) << i;
    ASSERT_EQ(state.current, state.trial);
  }
  // Rounding accumulates: one unit in the last place above 1e-6.
  EXPECT_EQ(state.damping, std::nextafter(1e-6, 1.0));
  EXPECT_EQ(state.iteration, 4);
}

TEST(FitIteration, RejectionMultipliesTheDampingAndKeepsCurrent) {
  // From the fixed start the first step on these data overshoots.
  FitProblem problem = one_term_data();
  const ParameterVector start = start_vector(1);
  FitState state = begin_fit(problem, start);
  ASSERT_FALSE(fit_iteration(problem, state));
  ASSERT_FALSE(state.accepted);
  EXPECT_GT(state.trial_sum, state.sum);
  EXPECT_EQ(state.damping, 0.01 * 10.0);
  EXPECT_EQ(state.current, start);
}

TEST(FitIteration, NotANumberTrialNeverDisplacesANumber) {
  // Stretch 1 makes J zero; with no damping the inverse, the step and the
  // trial become not-a-number.
  FitProblem problem = make_problem(1, 1, 0, 0, {1.0}, {1.0});
  const ParameterVector start = start_vector(1);
  FitState state = begin_fit(problem, start);
  state.damping = 0.0;
  EXPECT_FALSE(fit_iteration(problem, state));
  EXPECT_TRUE(std::isnan(state.trial_sum));
  EXPECT_FALSE(state.accepted);
  EXPECT_EQ(state.current, start);
  // A current sum that is itself not-a-number takes the trial.
  ParameterVector broken = start;
  broken[0] = std::numeric_limits<double>::quiet_NaN();
  FitState from_broken = begin_fit(problem, broken);
  EXPECT_FALSE(fit_iteration(problem, from_broken));
  EXPECT_TRUE(std::isnan(from_broken.sum));
  EXPECT_TRUE(from_broken.accepted);
}

TEST(RunFit, StopsOnTheToleranceAfterTheDecisionOrAtTheCap) {
  FitProblem problem = one_term_data();
  const FitResult fit = run_fit(problem, start_vector(1));
  EXPECT_TRUE(fit.converged);
  EXPECT_LT(fit.count, kMaxIterations);
  EXPECT_LT(fit.step_length, kStepTolerance);
  EXPECT_NEAR(fit.parameters[0], 2.0, 1e-4);
  EXPECT_NEAR(fit.parameters[1], 1.5, 1e-4);

  // The same iterations by hand: the result's sum is the one before the
  // last step, and the last accepted trial is already the result.
  FitState state = begin_fit(problem, start_vector(1));
  while (!fit_iteration(problem, state)) {}
  EXPECT_EQ(state.iteration, fit.count);
  EXPECT_EQ(state.sum, fit.sum);
  EXPECT_EQ(state.current, fit.parameters);

  // A not-a-number step never meets the tolerance: the fit runs to the cap.
  FitProblem broken = make_problem(1, 1, 0, 0, {1.0}, {1.0});
  ParameterVector start = start_vector(1);
  start[0] = std::numeric_limits<double>::quiet_NaN();
  const FitResult capped = run_fit(broken, start);
  EXPECT_EQ(capped.count, kMaxIterations);
  EXPECT_FALSE(capped.converged);
}

// A fit is given up only at its iteration and only when its S is then above
// the bound; up to there it is the fit itself, bit for bit.
TEST(RunFit, GivesUpOnlyWhereItsSumIsAboveTheBound) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const FitProblem problem = one_term_data();
  const FitResult whole = run_fit(problem, start_vector(1));
  ASSERT_GT(whole.count, 3);
  struct Case {
    const char* name;
    GiveUp give_up;
    bool ended_there;
  };
  const Case cases[] = {
      {"S above the bound", {3, -kInf}, true},
      {"S below the bound", {3, kInf}, false},
      {"the default never gives up", {}, false},
      {"an iteration the fit never reaches", {whole.count + 1, -kInf}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitResult fit = run_fit(problem, start_vector(1), {}, c.give_up);
    EXPECT_EQ(given_up(fit), c.ended_there);
    if (!c.ended_there) {
      EXPECT_EQ(fit.count, whole.count);
      EXPECT_EQ(fit.parameters, whole.parameters);
      EXPECT_EQ(std::memcmp(&fit.sum, &whole.sum, sizeof fit.sum), 0);
      continue;
    }
    FitState state = begin_fit(problem, start_vector(1));
    while (state.iteration < c.give_up.iteration) ASSERT_FALSE(fit_iteration(problem, state));
    EXPECT_EQ(fit.count, c.give_up.iteration);
    EXPECT_FALSE(fit.converged);
    EXPECT_EQ(fit.parameters, state.current);
    EXPECT_EQ(std::memcmp(&fit.sum, &state.sum, sizeof fit.sum), 0);
  }

  // A not-a-number S is not above any bound: that fit goes on to the cap.
  FitProblem broken = make_problem(1, 1, 0, 0, {1.0}, {1.0});
  ParameterVector start = start_vector(1);
  start[0] = std::numeric_limits<double>::quiet_NaN();
  const FitResult capped = run_fit(broken, start, {}, GiveUp{3, -kInf});
  EXPECT_EQ(capped.count, kMaxIterations);
  EXPECT_FALSE(given_up(capped));
}

// A copy would share the work, and with it the normal equations of another
// vector: a fit's state can only be moved.
static_assert(!std::is_copy_constructible_v<FitState>);
static_assert(!std::is_copy_assignable_v<FitState>);
static_assert(std::is_nothrow_move_constructible_v<FitState>);
static_assert(std::is_nothrow_move_assignable_v<FitState>);

bool same_bits(double x, double y) {
  return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

bool same_bits(const ParameterVector& x, const ParameterVector& y) {
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (!same_bits(x[k], y[k])) return false;
  }
  return true;
}

// Expects two states to hold the same bits in every member but the work.
void expect_same_state(const FitState& x, const FitState& y) {
  EXPECT_TRUE(same_bits(x.current, y.current));
  EXPECT_TRUE(same_bits(x.trial, y.trial));
  EXPECT_TRUE(same_bits(x.damping, y.damping));
  EXPECT_EQ(x.iteration, y.iteration);
  EXPECT_TRUE(same_bits(x.sum, y.sum));
  EXPECT_TRUE(same_bits(x.step_length, y.step_length));
  EXPECT_TRUE(same_bits(x.trial_sum, y.trial_sum));
  EXPECT_EQ(x.accepted, y.accepted);
}

// A state moved from, by construction and then by assignment over a state
// of a fit of its own, goes on with the same bits as the one never moved, its
// threads with it.
TEST(FitState, AMovedStateGoesOnAsTheOriginalWould) {
  std::ifstream file(OGDEN_EXAMPLES_DIR "/filled_rubber.csv", std::ios::binary);
  FitProblem problem;
  ReadError error;
  ASSERT_TRUE(read_test_data(file, problem, error));
  const ParameterVector start = start_vector(problem.term_count);
  FitOptions options;
  options.threads = 2;
  options.min_points_per_thread = 1;
  FitState original = begin_fit(problem, start, options);
  FitState moved = begin_fit(problem, start, options);
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(fit_iteration(problem, original));
    ASSERT_FALSE(fit_iteration(problem, moved));
  }
  FitState constructed(std::move(moved));
  expect_same_state(constructed, original);
  ASSERT_FALSE(fit_iteration(problem, original));
  ASSERT_FALSE(fit_iteration(problem, constructed));
  FitState assigned = begin_fit(problem, start_vector(1), options);
  ASSERT_FALSE(fit_iteration(problem, assigned));
  assigned = std::move(constructed);
  EXPECT_EQ(fit_threads(assigned), fit_threads(original));
  bool stopped = false;
  while (!stopped && original.iteration < kMaxIterations) {
    stopped = fit_iteration(problem, original);
    ASSERT_EQ(fit_iteration(problem, assigned), stopped) << original.iteration;
    expect_same_state(assigned, original);
  }
  EXPECT_TRUE(stopped);
}

// Threads the system cannot start leave their work to those that started,
// with the same bits.
TEST(RunFit, ThreadsThatCannotStartChangeNoBit) {
  FitProblem problem = one_term_data();
  for (int k = 0; k < 5; ++k) {  // more points: several blocks for every member
    for (std::size_t i = 0; i < 20 * 400; ++i) {
      problem.stretch.push_back(problem.stretch[i % 20] + 1e-4 * static_cast<double>(i));
      problem.stress.push_back(problem.stress[i % 20]);
    }
  }
  problem.uniaxial_count = problem.point_count = static_cast<std::int32_t>(problem.stretch.size());
  FitOptions one;
  one.threads = 1;
  const FitResult single = run_fit(problem, start_vector(1), one);
  for (int allowed : {0, 1, 2}) {
    SCOPED_TRACE(allowed);
    FitOptions options;
    options.threads = 4;
    options.min_points_per_thread = 1;
    options.start = failing_starter(allowed);
    EXPECT_EQ(fit_threads(begin_fit(problem, start_vector(1), options)), 1 + allowed);
    const FitResult fit = run_fit(problem, start_vector(1), options);
    EXPECT_EQ(fit.count, single.count);
    EXPECT_EQ(fit.sum, single.sum);
    EXPECT_EQ(fit.step_length, single.step_length);
    EXPECT_EQ(fit.parameters, single.parameters);
  }
}

}  // namespace
}  // namespace ogden

#include "minimum_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "example_data.h"
#include "small_sets.h"
#include "run_analysis.h"

namespace ogden {
namespace {

using testing_sets::terms;

// The bundled example with every stress times `factor`.
FitProblem scaled_example(double factor) {
  FitProblem problem = testing_sets::example_problem();
  for (double& stress : problem.stress) stress *= factor;
  return problem;
}

// Data of our own from a two-term material (0.5% noise; uniaxial to strain
// 2.83, planar to 1.79) fitted with four terms: the fixed start ends with two
// terms at α ≈ 0.17 and S some 300 times the search's, and says no more than
// that two terms are poorly determined.
FitProblem four_terms_on_two() {
  const double strain[] = {0.471207, 0.942415, 1.41362,  1.88483,  2.35604,  2.82724, 0.137701,
                           0.275402, 0.413104, 0.550805, 0.688506, 0.826207, 0.963908, 1.10161,
                           1.23931,  1.37701,  1.51471,  1.65241,  1.79012};
  const double stress[] = {0.811543, 1.43632,  2.06731,  2.71664, 3.38604, 4.16424, 0.354091,
                           0.618712, 0.846216, 1.04527,  1.25813, 1.45405, 1.64936, 1.86188,
                           2.1016,   2.35104,  2.59509,  2.8872,  3.14132};
  FitProblem problem = make_problem(4, 6, 13, 0);
  for (std::size_t i = 0; i < std::size(strain); ++i) {
    problem.stretch.push_back(1.0 + strain[i]);
    problem.stress.push_back(stress[i]);
  }
  return problem;
}

// Where the fixed start stops far above the best fit, the screened set fits
// clearly better, and the global search at least as well as that set.
TEST(CheckMinimum, FindsAPoorMinimumWhereTheSearchDoesFarBetter) {
  struct Case {
    const char* name;
    FitProblem problem;
  };
  const Case cases[] = {
      {"the bundled example, stresses times 1e-4", scaled_example(1e-4)},
      {"four terms on data of two", four_terms_on_two()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitResult fit = run_fit(c.problem, start_vector(c.problem.term_count));
    ASSERT_TRUE(fit.converged);
    const std::optional<MinimumCheck> check = check_minimum(c.problem, c.problem, fit);
    ASSERT_TRUE(check && check->found);
    EXPECT_TRUE(check->poor());
    EXPECT_TRUE(check->solved_on_all);
    EXPECT_LT(kPoorMinimumFactor * check->screened_sum, fit.sum);
    EXPECT_LE(global_fit(c.problem).fit.sum, check->screened_sum);
  }
}

// Fits at the best minimum are sound; a clearly lower S of a set that is
// unstable where the fit is stable is no poor minimum (the search would set
// that set aside), nor is a fit whose report's S, the sum before its last
// step, alone is the higher, nor one whose S is not a number.
TEST(CheckMinimum, GoodFitsAndUnstableSetsAreNoPoorMinimum) {
  const FitProblem example = testing_sets::example_problem();
  const FitResult fit = run_fit(example, start_vector(example.term_count));
  const std::optional<MinimumCheck> sound = check_minimum(example, example, fit);
  ASSERT_TRUE(sound && sound->found);
  EXPECT_EQ(sound->verdict, MinimumVerdict::Sound);
  EXPECT_GT(kPoorMinimumFactor * sound->screened_sum, fit.sum);

  // Seven uniaxial points fitted with four terms.
  FitProblem few = make_problem(4, 7, 0, 0);
  const double stress[] = {0.00969712, 0.0191915, 0.0317264, 0.0478256,
                           0.0595455,  0.0810658, 0.0996224};
  for (int k = 1; k <= 7; ++k) {
    few.stretch.push_back(1.0 + 0.570211 * k);
    few.stress.push_back(stress[k - 1]);
  }
  const FitResult stable = run_fit(few, start_vector(4));
  const std::optional<MinimumCheck> unstable_set = check_minimum(few, few, stable);
  ASSERT_TRUE(unstable_set && unstable_set->found);
  EXPECT_FALSE(unstable_set->screened_stable);
  EXPECT_LT(kPoorMinimumFactor * unstable_set->screened_sum, stable.sum);
  EXPECT_EQ(unstable_set->verdict, MinimumVerdict::SetUnstable);

  // One term, b = 0.5 and α = 2, its stresses to six digits and exact: the
  // report's S, the sum before the last step, is far above the screened
  // set's; the S of the constants is not, or is within round-off.
  const double strains[] = {0.02,    0.472727, 0.925455, 1.37818, 1.83091, 2.28364,
                            2.73636, 3.18909,  3.64182,  4.09455, 4.54727, 5};
  const double printed[] = {0.0294156, 0.505835, 0.827861, 1.10069, 1.35306, 1.59545,
                            1.83237,   2.06605,  2.2977,   2.52801, 2.75739, 2.98611};
  FitProblem rounded = make_problem(1, 12, 0, 0), exact = make_problem(1, 12, 0, 0);
  for (std::size_t k = 0; k < std::size(strains); ++k) {
    for (FitProblem* p : {&rounded, &exact}) p->stretch.push_back(1.0 + strains[k]);
    rounded.stress.push_back(printed[k]);
    exact.stress.push_back(model_stress(terms({0.5, 2.0}), 1, TestMode::Uniaxial, strains[k]));
  }
  for (const FitProblem* p : {&rounded, &exact}) {
    const FitResult last_step = run_fit(*p, start_vector(1));
    const std::optional<MinimumCheck> last = check_minimum(*p, *p, last_step);
    ASSERT_TRUE(last && last->found);
    EXPECT_LT(kPoorMinimumFactor * last->screened_sum, last_step.sum);
    EXPECT_EQ(last->verdict, MinimumVerdict::Sound);
    EXPECT_EQ(last->exact, p == &exact);
  }

  FitResult not_a_number = fit;
  not_a_number.sum = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(check_minimum(example, example, not_a_number)->verdict, MinimumVerdict::Sound);
}

// Nothing to check without terms or points; a basis of full rank nowhere
// (more terms than points) is said, not judged.
TEST(CheckMinimum, NoTermsNoPointsAndNoSetOfFullRank) {
  const FitProblem example = testing_sets::example_problem();
  FitProblem no_terms = example;
  no_terms.term_count = 0;
  EXPECT_FALSE(check_minimum(no_terms, no_terms, run_fit(no_terms, start_vector(0))));
  const FitProblem no_points = make_problem(2, 0, 0, 0);
  EXPECT_FALSE(check_minimum(no_points, no_points, run_fit(no_points, start_vector(2))));
  const FitProblem one_point = make_problem(2, 1, 0, 0, {1.5}, {0.4});
  const std::optional<MinimumCheck> none =
      check_minimum(one_point, one_point, run_fit(one_point, start_vector(2)));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->found);
  EXPECT_EQ(none->verdict, MinimumVerdict::Sound);
}

// Beyond kCheckAllPoints the coefficients come from the screen's subsample:
// S on all points is then no lower than the optimum there, and close to it.
TEST(CheckMinimum, LargeDataSetsSolveOnTheSubsampleAndSumOnAllPoints) {
  const FitProblem example = scaled_example(1.0);
  const std::int32_t copies = kCheckAllPoints / example.point_count + 1;
  FitProblem large = make_problem(3, example.uniaxial_count * copies,
                                  example.planar_count * copies,
                                  example.equibiaxial_count * copies);
  for (TestMode mode : kModes) {  // each mode's points `copies` times, a little apart
    const ModeRange range = mode_range(example, mode);
    for (std::int32_t k = 0; k < copies; ++k) {
      for (std::int64_t i = range.begin; i < range.end; ++i) {
        large.stretch.push_back(example.stretch[i] * (1.0 + 1e-4 * k / copies));
        large.stress.push_back(example.stress[i]);
      }
    }
  }
  ASSERT_GT(large.point_count, kCheckAllPoints);
  const FitResult fit = run_fit(example, start_vector(3));
  const std::optional<MinimumCheck> check = check_minimum(large, large, fit);
  ASSERT_TRUE(check && check->found);
  EXPECT_FALSE(check->solved_on_all);
  double alphas[kMaxTerms], b[kMaxTerms];
  for (int j = 0; j < 3; ++j) alphas[j] = term(check->screened, j).alpha;
  const double optimum = optimal_coefficients(large, alphas, 3, b);
  EXPECT_GE(check->screened_sum, optimum * (1.0 - 1e-9));
  EXPECT_LE(check->screened_sum, optimum * 1.01);
  // The sums over all points are the same bits on one thread and on a team.
  FitOptions one, team;
  one.threads = 1;
  team.threads = 3;
  team.min_points_per_thread = 1000;
  const std::optional<MinimumCheck> alone = check_minimum(large, large, fit, one);
  const std::optional<MinimumCheck> shared = check_minimum(large, large, fit, team);
  ASSERT_TRUE(alone && shared);
  EXPECT_EQ(std::memcmp(&alone->screened_sum, &shared->screened_sum, sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(&alone->fit_sum, &shared->fit_sum, sizeof(double)), 0);
}

// A run warns of a poor minimum only after a usable fit from the fixed
// start, with the set's S and what to try; a global search is not checked.
TEST(AnalyseRun, WarnsOfAPoorMinimumOfAUsableFixedStartFit) {
  RunData run;
  std::string refusal;
  ASSERT_TRUE(make_run_data(scaled_example(1e-4), ErrorMeasure{}, run, refusal));
  FitOutcome outcome = fit_run(run, FitRequest{});
  const RunAnalysis analysis = analyse_run(run, outcome, AnalysisRequest{});
  ASSERT_TRUE(analysis.minimum && analysis.minimum->poor());
  ASSERT_FALSE(analysis.warnings.empty());
  const std::string& warning = analysis.warnings.back().text;
  EXPECT_EQ(warning.rfind("the fit may be a poor minimum and should not be trusted", 0), 0u);
  EXPECT_NE(warning.find("S = 1.72393e-010"), std::string::npos) << warning;
  EXPECT_NE(warning.find("try --global"), std::string::npos) << warning;

  outcome.result.converged = false;  // at the cap: its own warning says what to try
  const RunAnalysis capped = analyse_run(run, outcome, AnalysisRequest{});
  ASSERT_TRUE(capped.minimum && capped.minimum->poor());
  for (const Warning& w : capped.warnings) {
    EXPECT_EQ(w.text.find("poor minimum"), std::string::npos);
  }

  FitRequest global;
  global.global = true;
  const RunAnalysis searched = analyse_run(run, fit_run(run, global), AnalysisRequest{});
  EXPECT_FALSE(searched.minimum);
}

}  // namespace
}  // namespace ogden

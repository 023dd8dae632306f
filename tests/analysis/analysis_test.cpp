#include "analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fitted_sets.h"
#include "reader.h"
#include "small_sets.h"

namespace ogden {
namespace {

using testing_sets::planar_points;
using testing_sets::terms;

using testing_sets::fitted;

std::vector<std::string> warnings(const FitProblem& problem, const ParameterVector& p) {
  return warning_texts(analyse(problem, fitted(p, problem.term_count), false).stability_warnings);
}

// Warnings cover every mode over the tested range, and name the modes
// without test data.
TEST(StabilityWarnings, EveryModeInsideTheTestedRange) {
  const ParameterVector p = terms({1.0, 2.0, 0.1, -2.0});  // planar onset at strain 2.0465
  EXPECT_TRUE(warnings(planar_points(2, {0.5, 1.5}), p).empty());
  const std::vector<std::string> expected = {
      "unstable in uniaxial tension above nominal strain 2.16 (no uniaxial test data)",
      "unstable in planar tension above nominal strain 2.05 and in compression below nominal "
      "strain -0.672",
      "unstable in equibiaxial compression below nominal strain -0.438 (no equibiaxial test "
      "data)"};
  EXPECT_EQ(warnings(planar_points(2, {0.5, 2.5}), p), expected);
  EXPECT_EQ(warnings(planar_points(2, {-0.8, 0.5}), p), expected);
  // A test point past the grid's end is checked too.
  const ModeStability far = stability_limits(planar_points(1, {12.0}), terms({1.0, 2.0}))[1];
  EXPECT_FALSE(far.tension.unstable);
  EXPECT_TRUE(warnings(make_problem(2, 0, 0, 0), p).empty());  // no points: nothing tested
}

// Whether the constants can be used is decided by one rule: b, α and μ of
// every term finite. A set whose b and α are finite but whose μ overflows is
// not checked for stability.
TEST(Analyse, OneRuleForConstantsThatCannotBeUsed) {
  struct Case {
    const char* name;
    int n;
    ParameterVector p;
    StabilityCheck check;
  };
  const Case cases[] = {
      {"usable", 1, terms({1.0, 2.0}), StabilityCheck::Checked},
      {"no terms", 0, terms({}), StabilityCheck::NoTerms},
      {"coefficient not a number", 1, terms({NAN, 2.0}), StabilityCheck::NotFinite},
      {"mu overflows", 1, terms({1e300, 1e300}), StabilityCheck::NotFinite},
      {"slots beyond the terms are not looked at", 1, terms({1.0, 2.0, NAN, NAN}),
       StabilityCheck::Checked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitProblem problem = planar_points(c.n, {0.5, 12.0});
    const FitAnalysis analysis = analyse(problem, fitted(c.p, c.n), false);
    EXPECT_EQ(analysis.stability_check, c.check);
    EXPECT_EQ(analysis.stability.empty(), c.check != StabilityCheck::Checked);
    EXPECT_TRUE(analysis.stability_warnings.empty());
  }
}

TEST(Analyse, ComputesQualityOnlyWhenAsked) {
  const FitProblem problem = planar_points(1, {0.5, 1.0});
  const FitResult result = fitted(terms({1.0, 2.0}), 1);
  EXPECT_TRUE(analyse(problem, result, false).quality.empty());
  const FitAnalysis analysis = analyse(problem, result, true);
  ASSERT_EQ(analysis.quality.size(), 1u);
  EXPECT_EQ(analysis.quality[0].mode, TestMode::Planar);
  EXPECT_EQ(analysis.initial_shear_modulus, 1.0);  // μ = b·α/2
}

TEST(ModeQuality, FiguresPerModeWithPoints) {
  FitProblem problem = make_problem(1, 2, 0, 1, {1.5, 2.0, 1.2});
  const ParameterVector p = terms({1.0, 2.0});
  // Uniaxial stresses off the model by +0.1 and −0.3; the equibiaxial one exact.
  problem.stress = {1.5 - std::pow(1.5, -2.0) + 0.1, 2.0 - std::pow(2.0, -2.0) - 0.3,
                    1.2 - std::pow(1.2, -5.0)};
  const std::vector<ModeQuality> modes = mode_quality(problem, p);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0].mode, TestMode::Uniaxial);
  EXPECT_EQ(modes[0].points, 2);
  EXPECT_DOUBLE_EQ(modes[0].min_strain, 0.5);
  EXPECT_DOUBLE_EQ(modes[0].max_strain, 1.0);
  EXPECT_NEAR(modes[0].rms, std::sqrt((0.01 + 0.09) / 2), 1e-12);
  EXPECT_NEAR(modes[0].max_residual, 0.3, 1e-12);
  const double spread = std::pow(problem.stress[0] - problem.stress[1], 2) / 2;
  EXPECT_NEAR(modes[0].r_squared, 1.0 - 0.1 / spread, 1e-12);
  EXPECT_EQ(modes[1].mode, TestMode::Equibiaxial);
  EXPECT_NEAR(modes[1].rms, 0.0, 1e-15);
  EXPECT_FALSE(modes[1].has_r_squared);  // one point: no spread
}

// The residuals are evaluated on a team for large data sets: the figures
// are the same bits on one thread and on several, a not-a-number included.
TEST(ModeQuality, TheSameFiguresOnAnyNumberOfThreads) {
  const std::int32_t per_mode = 3 * static_cast<std::int32_t>(kMinQualityPointsPerThread);
  FitProblem problem = make_problem(2, per_mode, per_mode, per_mode);
  for (std::int32_t i = 0; i < problem.point_count; ++i) {
    problem.stretch.push_back(1.0 + 1.5 * (i % per_mode) / per_mode);
    problem.stress.push_back(0.3 * (i % per_mode) / per_mode + 0.001 * (i % 7));
  }
  problem.stress[2 * per_mode + 5] = std::nan("");  // an equibiaxial residual that is no number
  const ParameterVector p = terms({1.0, 2.0, -0.1, -1.5});
  const std::vector<ModeQuality> one = mode_quality(problem, p, 1);
  for (int threads : {2, 5}) {
    const std::vector<ModeQuality> many = mode_quality(problem, p, threads);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t m = 0; m < one.size(); ++m) {
      SCOPED_TRACE(testing::Message() << threads << " threads, mode " << m);
      const double figures[][2] = {{one[m].rms, many[m].rms},
                                   {one[m].relative_rms, many[m].relative_rms},
                                   {one[m].max_residual, many[m].max_residual},
                                   {one[m].r_squared, many[m].r_squared}};
      for (const auto& f : figures) EXPECT_EQ(std::memcmp(&f[0], &f[1], sizeof f[0]), 0);
    }
  }
}

TEST(Judge, UsableOnlyWhenConvergedAndFinite) {
  FitResult good;
  good.term_count = 1;
  good.converged = true;
  good.parameters = start_vector(1);
  EXPECT_TRUE(judge(good).usable);

  FitResult capped = good;
  capped.converged = false;
  capped.count = kMaxIterations;
  EXPECT_FALSE(judge(capped).usable);
  EXPECT_NE(judge(capped).reason.find("cap of 1000 iterations"), std::string::npos);

  FitResult overflowing = good;  // b and α finite, μ = b·α·0.5 overflows
  overflowing.parameters[0] = 1e300;
  overflowing.parameters[1] = 1e300;
  EXPECT_EQ(judge(overflowing).reason, "the report holds values that are not finite");
  // Slots beyond the terms are not printed and not judged.
  FitResult unused = good;
  unused.parameters[2] = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(judge(unused).usable);
}

// A converged choice of the n-term set p, stable or not.
GlobalResult level(const ParameterVector& p, int n, bool converged, bool stable) {
  GlobalResult global;
  global.fit = fitted(p, n);
  global.fit.converged = converged;
  global.stable = stable;
  return global;
}

// Ten uniaxial points of the one-term set (1, 2), with ±`scatter` in turn.
FitProblem one_term_points(double scatter) {
  FitProblem problem = make_problem(1, 10, 0, 0);
  for (int k = 1; k <= 10; ++k) {
    const double strain = 0.3 * k;
    problem.stretch.push_back(1.0 + strain);
    problem.stress.push_back(model_stress(terms({1.0, 2.0}), 1, TestMode::Uniaxial, strain) *
                             (1.0 + (k % 2 ? scatter : -scatter)));
  }
  return problem;
}

// The comparison takes the smallest N that converged, is stable, is
// reproduced and whose curve the data fix; a term of b = 0 leaves its row
// without a standard error, and a row that did not converge, is unstable or
// whose predicted stress the scattered points do not fix within
// kStressErrorBound is never taken.
TEST(CompareTerms, TakesTheSmallestQualifyingN) {
  const FitProblem problem = one_term_points(0.01);
  const ParameterVector one = terms({1.0, 2.0});
  const ParameterVector padded = terms({1.0, 2.0, 0.0, 5.0});
  const TermsComparison usable = compare_terms(problem, {level(one, 1, true, true),
                                                        level(padded, 2, true, true)});
  ASSERT_EQ(usable.rows.size(), 2u);
  EXPECT_TRUE(usable.rows[0].determined);
  EXPECT_FALSE(usable.rows[1].determined);
  EXPECT_TRUE(usable.rows[0].has_aicc);
  EXPECT_TRUE(usable.rows[0].has_stress_error && usable.rows[0].reproduced);
  EXPECT_FALSE(usable.rows[1].has_stress_error);
  EXPECT_EQ(usable.recommended, 1);
  EXPECT_EQ(compare_terms(problem, {level(one, 1, false, true)}).recommended, 0);
  EXPECT_EQ(compare_terms(problem, {level(one, 1, true, false)}).recommended, 0);
  const TermsComparison scattered =
      compare_terms(one_term_points(0.4), {level(one, 1, true, true)});
  EXPECT_TRUE(scattered.rows[0].has_stress_error && scattered.rows[0].reproduced);
  EXPECT_GT(scattered.rows[0].stress_error, kStressErrorBound);
  EXPECT_EQ(scattered.recommended, 0);
}

// The test data of a golden run and the global choices for 1 to 6 terms on
// them, as --compare makes them.
std::vector<GlobalResult> golden_levels(const std::string& name, FitProblem& problem) {
  std::ifstream file(std::string(OGDEN_GOLDEN_DIR "/") + name + ".in", std::ios::binary);
  ReadError error;
  EXPECT_TRUE(read_test_data(file, problem, error)) << name;
  FitProblem all_terms = problem;
  all_terms.term_count = kMaxTerms;
  return global_fits(std::move(all_terms));
}

// One constant that the data do not fix alone does not refuse the N whose
// curve they fix: three modes of a three-term material, whose three-term b1
// has a relative standard error just above 1 (b1 and α1 correlate), take
// N = 3; uniaxial points whose upturn one term misses take N = 2, whose b2
// is not fixed alone. The rule that refused every undetermined term took
// N = 1 for both.
TEST(CompareTerms, TakesTheNWhoseCurveTheDataFix) {
  struct Case {
    const char* name;
    int taken;
  };
  for (const Case& c : {Case{"compare_correlated_constants", 3},
                        Case{"compare_uniaxial_upturn", 2}}) {
    SCOPED_TRACE(c.name);
    FitProblem problem;
    const TermsComparison table = compare_terms(problem, golden_levels(c.name, problem));
    ASSERT_EQ(table.rows.size(), 6u);
    const TermsRow& taken = table.rows[c.taken - 1];
    EXPECT_FALSE(taken.determined);
    EXPECT_GT(taken.largest_relative, 1.0);
    EXPECT_TRUE(taken.has_stress_error && taken.reproduced);
    EXPECT_LT(taken.stress_error, kStressErrorBound / 2);
    EXPECT_LT(taken.aicc, table.rows[0].aicc - 10 * kAiccSupport);
    EXPECT_EQ(table.recommended, c.taken);
  }
}

// A larger N replaces the taken one, in the order of N, only with an AICc
// lower than the taken one's by more than kAiccSupport: of three modes
// whose AICc falls to N = 4 (by 11.8 from N = 3) and rises after, N = 5
// (6.9 below N = 3, 4.9 above N = 4) is taken only without N = 4.
TEST(CompareTerms, ALargerNNeedsALowerAiccThanTheTakenOne) {
  FitProblem problem;
  const std::vector<GlobalResult> levels = golden_levels("compare_three_modes", problem);
  ASSERT_EQ(levels.size(), 6u);
  auto taken = [&](std::vector<int> ns) {
    std::vector<GlobalResult> some;
    for (int n : ns) some.push_back(levels[n - 1]);
    return compare_terms(problem, some).recommended;
  };
  EXPECT_EQ(taken({1, 2, 3, 4, 5, 6}), 4);
  EXPECT_EQ(taken({1, 2, 3, 5, 6}), 5);
  EXPECT_EQ(taken({1, 2, 3}), 3);
  EXPECT_EQ(taken({1}), 1);
}

// Uniaxial and planar points of the classic rubber, the planar stresses
// times `planar_factor`.
FitProblem rubber_points(double planar_factor) {
  const ParameterVector p = testing_sets::fit_of(testing_sets::kRubber).parameters;
  FitProblem problem = make_problem(3, 3, 3, 0);
  for (TestMode mode : {TestMode::Uniaxial, TestMode::Planar}) {
    for (double strain : {0.5, 1.0, 2.0}) {
      const double factor = mode == TestMode::Planar ? planar_factor : 1.0;
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(factor * model_stress(p, 3, mode, strain));
    }
  }
  return problem;
}

// A usable fit that misses a mode it was fitted on by a relative RMS above
// the bound, or has an exponent outside the grid, should not be trusted; a
// preload at strain 0, a mode or a point left out of the fit, a fit that is not usable
// and one without terms draw no such line.
TEST(Analyse, TrustWarningsForFitsThatMissTheirData) {
  using testing_sets::fit_of;
  const std::string remedy =
      ": check the columns, the strain form and the units; the fit should not be trusted";
  const FitProblem missed = rubber_points(4.0);  // relative RMS 0.75 in planar
  const FitProblem close = rubber_points(1.3);   // relative RMS 0.23 in planar
  FitProblem uniaxial_only = make_problem(3, 3, 0, 0);
  uniaxial_only.stretch.assign(missed.stretch.begin(), missed.stretch.begin() + 3);
  uniaxial_only.stress.assign(missed.stress.begin(), missed.stress.begin() + 3);
  const FitProblem no_points = make_problem(3, 0, 0, 0);
  // The exact points with a preload at strain 0 in each mode: a residual no
  // fit takes up, whose relative residual is 1.
  const FitProblem exact = rubber_points(1.0);
  FitProblem preloaded = make_problem(3, 4, 4, 0);
  for (std::size_t i = 0; i < exact.stretch.size(); ++i) {
    if (i % 3 == 0) {  // the first point of a mode
      preloaded.stretch.push_back(1.0);
      preloaded.stress.push_back(0.005);
    }
    preloaded.stretch.push_back(exact.stretch[i]);
    preloaded.stress.push_back(exact.stress[i]);
  }
  // A planar outlier (a slipped grip) that a point weight of 0 leaves out.
  FitProblem outlier = rubber_points(1.0);
  outlier.stress.back() *= 8.0;
  FitProblem without_outlier = make_problem(3, 3, 2, 0);
  without_outlier.stretch.assign(outlier.stretch.begin(), outlier.stretch.end() - 1);
  without_outlier.stress.assign(outlier.stress.begin(), outlier.stress.end() - 1);
  const FitResult rubber = fit_of(testing_sets::kRubber);
  EXPECT_EQ(analyse(outlier, outlier, rubber, false).trust_warnings.size(), 1u);
  struct Case {
    const char* name;
    const FitProblem& data;
    const FitProblem& fitted_on;
    FitResult result;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"planar missed", missed, missed, rubber,
       {"planar: the fit misses the test data by a relative RMS residual of 0.75 over its "
        "points of non-zero strain (more than 0.25)" + remedy}},
      {"within the bound", close, close, rubber, {}},
      {"a preload at strain 0", preloaded, preloaded, rubber, {}},
      {"planar left out", missed, uniaxial_only, rubber, {}},
      {"a planar outlier of weight 0", outlier, without_outlier, rubber, {}},
      {"not usable", missed, missed, fit_of(testing_sets::kRubber, false), {}},
      {"no terms", missed, missed, fit_of({}), {}},
      {"exponents outside the grid", no_points, no_points,
       fit_of({{0.9, 44.2}, {0.01, -12.0}, {1.0, 30.0}, {1.0, -13.0}}),
       {"term 1 has the exponent alpha = 44.2, outside -12 to 30 (the global search's grid), "
        "which rubber data do not need" + remedy,
        "term 4 has the exponent alpha = -13, outside -12 to 30 (the global search's grid), "
        "which rubber data do not need" + remedy}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(warning_texts(analyse(c.data, c.fitted_on, c.result, false).trust_warnings),
              c.warnings)
        << c.name;
  }
}

}  // namespace
}  // namespace ogden

#include "chart_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis.h"
#include "example_data.h"
#include "fit_run.h"
#include "fitted_sets.h"
#include "stress_error.h"
#include "small_sets.h"

namespace ogden {
namespace {

using testing_sets::fitted;
using testing_sets::fit_of;
using testing_sets::points_of;
using testing_sets::terms;


// Planar points only: the planar curve is fitted over the data, a little
// beyond, and the two other modes get predicted curves from 0; a set that
// turns unstable in planar tension marks its samples there.
TEST(ChartData, CurvesWhereTheDataAreAndPredictionsElsewhere) {
  const FitProblem problem = make_problem(2, 0, 2, 0, {2.0, 4.0}, {1.0, 2.0});
  const ChartData chart = chart_data(problem, fitted(terms({1.0, 2.0, 0.1, -2.0}), 2));
  ASSERT_TRUE(chart.curves);
  const Curve& planar = chart.fitted[static_cast<int>(TestMode::Planar)];
  ASSERT_FALSE(planar.empty);
  EXPECT_EQ(planar.samples.size(), static_cast<std::size_t>(kCurveSamples + 1));
  EXPECT_DOUBLE_EQ(planar.lowest, 1.0 - kCurveExtension * 2.0);  // strains 1 to 3, extended
  EXPECT_DOUBLE_EQ(planar.highest, 3.0 + kCurveExtension * 2.0);
  EXPECT_TRUE(planar.samples.front().stable);
  EXPECT_FALSE(planar.samples.back().stable);
  EXPECT_TRUE(chart.predicted[static_cast<int>(TestMode::Planar)].empty);
  for (TestMode mode : {TestMode::Uniaxial, TestMode::Equibiaxial}) {
    EXPECT_TRUE(chart.fitted[static_cast<int>(mode)].empty);
    EXPECT_FALSE(chart.predicted[static_cast<int>(mode)].empty);
  }
  ASSERT_EQ(chart.absolute_residuals.size(), 2u);
  EXPECT_TRUE(std::isfinite(chart.absolute_residuals[0]));
}

// A fitted curve runs beyond its data by a share of their span, however
// small the strains; a single strain is extended by a share of itself, and
// only a point at strain 0 by kLeastCurveExtension.
TEST(ChartData, CurveExtensionScalesWithTheData) {
  struct Case {
    const char* name;
    std::vector<double> strains;
    double lowest, highest;
  };
  const Case cases[] = {
      {"strains 1e-5 to 3e-5", {1e-5, 2e-5, 3e-5}, 1e-5 - kCurveExtension * 2e-5,
       3e-5 + kCurveExtension * 2e-5},
      {"one strain, 2", {2.0}, 2.0 - kCurveExtension * 2.0, 2.0 + kCurveExtension * 2.0},
      {"one strain, 0", {0.0}, 0.0, kLeastCurveExtension},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> stretches, stresses;
    for (double strain : c.strains) {
      stretches.push_back(1.0 + strain);
      stresses.push_back(strain);
    }
    const auto count = static_cast<std::int32_t>(c.strains.size());
    const FitProblem problem = make_problem(1, count, 0, 0, stretches, stresses);
    const ChartData chart = chart_data(problem, fitted(terms({1.0, 2.0}), 1));
    const Curve& uniaxial = chart.fitted[static_cast<int>(TestMode::Uniaxial)];
    ASSERT_FALSE(uniaxial.empty);
    // The strains come back from stretches near 1: a few 1e-16 of round-off.
    constexpr double kStretchRoundOff = 1e-15;
    EXPECT_NEAR(uniaxial.lowest, c.lowest, kStretchRoundOff);
    EXPECT_NEAR(uniaxial.highest, c.highest, kStretchRoundOff);
  }
}

// The relative residual divides by the stress; without usable constants
// there are no curves and every residual is not-a-number.
TEST(ChartData, ResidualsAbsoluteAndRelative) {
  const FitProblem problem = make_problem(1, 2, 0, 0, {1.5, 2.0}, {2.0, 4.0});
  const FitResult result = fitted(terms({1.0, 2.0}), 1);
  const ChartData chart = chart_data(problem, result);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(chart.relative_residuals[i], chart.absolute_residuals[i] / problem.stress[i]);
  }
  ParameterVector not_finite = terms({NAN, 2.0});
  const ChartData data_only = chart_data(problem, fitted(not_finite, 1));
  EXPECT_FALSE(data_only.curves);
  EXPECT_FALSE(data_only.constants_finite);
  for (double r : data_only.absolute_residuals) EXPECT_TRUE(std::isnan(r));
  for (double r : data_only.relative_residuals) EXPECT_TRUE(std::isnan(r));
  for (const Curve& curve : data_only.fitted) EXPECT_TRUE(curve.empty);
}


// Each sample carries the standard error of its stress, the same number
// stress_error gives, where the constants' covariance is Known; otherwise
// not-a-number, and the band's estimate says why.
TEST(ChartData, SamplesCarryTheStressErrorWhereItIsKnown) {
  const FitProblem example = testing_sets::example_problem();
  const FitResult result = run_fit(example, start_vector(example.term_count));
  const FitProblem two = make_problem(2, 2, 0, 0, {1.5, 2.0}, {1.0, 2.0});
  const FitResult two_result = fitted(terms({1.0, 2.0, 0.1, -2.0}), 2);
  struct Case {
    const char* name;
    const FitProblem& problem;
    const FitResult& result;
    bool with_uncertainty;
    Estimate band;
  };
  const Case cases[] = {
      {"known", example, result, true, Estimate::Known},
      {"no covariance given", example, result, false, Estimate::NoTerms},
      {"as many constants as points", two, two_result, true, Estimate::TooFewPoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = c.result.term_count;
    const Uncertainty u = estimate_uncertainty(c.problem, c.result.parameters, n);
    const ChartData chart = chart_data(c.problem, c.result, {c.with_uncertainty ? &u : nullptr});
    EXPECT_EQ(chart.band, c.band);
    const Curve& curve = chart.fitted[static_cast<int>(TestMode::Uniaxial)];
    ASSERT_FALSE(curve.empty);
    for (const CurveSample& sample : curve.samples) {
      if (c.band != Estimate::Known) {
        EXPECT_TRUE(std::isnan(sample.error));
        continue;
      }
      EXPECT_EQ(sample.error,
                stress_error(u, c.result.parameters, n, TestMode::Uniaxial, 1.0 + sample.strain));
      EXPECT_TRUE(sample.strain == 0.0 || sample.error > 0.0) << sample.strain;
      // The band's share bounds every sample's away from a stress near 0.
      if (std::fabs(sample.stress) >= 0.1) {
        EXPECT_LE(kBandErrors * sample.error / std::fabs(sample.stress), chart.band_share);
      }
    }
    EXPECT_EQ(chart.band_share > 0.0, c.band == Estimate::Known);
  }
}

// The small-strain view reaches the strain asked for, or a fifth of the
// largest tested strain, rounded; its curves are the chart's curves over
// their part of it, and compression data take the view below 0.
TEST(ChartData, SmallStrainViewReachesTheStrainAsked) {
  const FitProblem tension = make_problem(1, 3, 0, 0, {1.5, 3.0, 7.0000000001}, {1.0, 2.0, 4.0});
  const FitProblem both = make_problem(1, 3, 0, 0, {0.6, 1.5, 3.0}, {-1.0, 1.0, 2.0});
  const FitResult result = fitted(terms({1.0, 2.0}), 1);
  struct Case {
    const char* name;
    const FitProblem& problem;
    double asked, lowest, highest;
  };
  const Case cases[] = {
      {"a fifth of the largest strain", tension, 0.0, 0.0, 1.2},
      {"the strain asked", tension, 0.5, 0.0, 0.5},
      {"beyond the curves", tension, 100.0, 0.0, 100.0},
      {"a fifth of the largest strain magnitude, both ways", both, 0.0, -0.4, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartData chart = chart_data(c.problem, result, {nullptr, nullptr, c.asked});
    EXPECT_DOUBLE_EQ(chart.small_lowest, c.lowest);
    EXPECT_DOUBLE_EQ(chart.small_highest, c.highest);
    const Curve& whole = chart.fitted[0];
    const Curve& small = chart.small_fitted[0];
    ASSERT_FALSE(small.empty);
    EXPECT_EQ(small.lowest, std::max(whole.lowest, c.lowest));
    EXPECT_EQ(small.highest, std::min(whole.highest, c.highest));
    EXPECT_EQ(small.samples.size(), static_cast<std::size_t>(kCurveSamples + 1));
    EXPECT_TRUE(chart.small_predicted[1].empty == chart.predicted[1].empty);
  }
}

// The ends of each mode's tested strains lie on its curve, away from 0, at
// the model's stress; the Drucker limits are those of the stability check
// within the drawn strains, and none without it.
TEST(ChartData, TestedEndsAndDruckerLimits) {
  const FitProblem problem = make_problem(2, 0, 2, 0, {2.0, 4.0}, {1.0, 2.0});
  const FitResult result = fitted(terms({1.0, 2.0, 0.1, -2.0}), 2);  // unstable in planar tension
  const std::vector<ModeStability> stability = stability_limits(problem, result.parameters);
  const ChartData chart = chart_data(problem, result, {nullptr, &stability});
  const TestedStrains tested = tested_strains(problem);
  for (TestMode mode : kModes) {
    SCOPED_TRACE(mode_name(mode));
    const int m = static_cast<int>(mode);
    const Curve& curve = chart.fitted[m].empty ? chart.predicted[m] : chart.fitted[m];
    ASSERT_FALSE(chart.tested_ends[m].empty());
    for (const CurvePoint& end : chart.tested_ends[m]) {
      EXPECT_TRUE(end.strain == tested[m].lowest || end.strain == tested[m].highest);
      EXPECT_NE(end.strain, 0.0);
      EXPECT_GE(end.strain, curve.lowest);
      EXPECT_LE(end.strain, curve.highest);
      EXPECT_EQ(end.stress, model_stress(result.parameters, 2, mode, end.strain));
    }
  }
  // The predicted curves end where their tested strains do.
  EXPECT_EQ(chart.tested_ends[0].back().strain, chart.predicted[0].highest);
  bool planar = false;
  for (const DruckerLimit& limit : chart.limits) {
    planar = planar || limit.mode == TestMode::Planar;
    const double beyond = limit.strain + (limit.strain > 0.0 ? 1e-6 : -1e-6);  // away from 0
    EXPECT_FALSE(drucker_stable(result.parameters, 2, limit.mode, beyond));
  }
  EXPECT_TRUE(planar);
  EXPECT_TRUE(chart_data(problem, result).limits.empty());
  // A set unstable at strain 0 on both sides has one limit there, not two.
  std::vector<ModeStability> at_zero(1);
  at_zero[0].mode = TestMode::Planar;
  at_zero[0].tension = {true, 0.0};
  at_zero[0].compression = {true, 0.0};
  EXPECT_EQ(chart_data(problem, result, {nullptr, &at_zero}).limits.size(), 1u);
}

// `problem` with its planar strains tripled, at the stresses of `result`.
FitProblem planar_stretched(FitProblem problem, const FitResult& result) {
  const ModeRange planar = mode_range(problem, TestMode::Planar);
  for (std::int64_t i = planar.begin; i < planar.end; ++i) {
    problem.stretch[i] = 3.0 * problem.stretch[i] - 2.0;
    problem.stress[i] = model_stress(result.parameters, result.term_count, TestMode::Planar,
                                     problem.stretch[i] - 1.0);
  }
  return problem;
}

// `problem` without its planar points.
FitProblem without_planar(const FitProblem& problem) {
  FitProblem rest =
      make_problem(problem.term_count, problem.uniaxial_count, 0, problem.equibiaxial_count);
  for (std::int32_t i = 0; i < problem.point_count; ++i) {
    if (mode_of(problem, i) == TestMode::Planar) continue;
    rest.stretch.push_back(problem.stretch[i]);
    rest.stress.push_back(problem.stress[i]);
  }
  return rest;
}

// The points `chart` marks left out are those the fit's own data set on
// `measure` leaves out: as many, and each of a mode of weight 0 or not taken.
void expect_left_out_as_fitted(const FitProblem& problem, const ErrorMeasure& measure,
                               const ChartData& chart) {
  RunData run;
  std::string refusal;
  ASSERT_TRUE(make_run_data(problem, measure, run, refusal)) << refusal;
  EXPECT_EQ(chart.left_out_count, problem.point_count - run.fitted_on().point_count);
  for (std::int32_t i = 0; i < problem.point_count; ++i) {
    const int m = static_cast<int>(mode_of(problem, i));
    const bool out = measure.weights[m] == 0.0 || !takes_point(problem, measure, i);
    EXPECT_EQ(chart.left_out[i] != 0, out) << i;
  }
}

// The chart marks the points the fit left out as the fit's own data set
// does: a mode of weight 0, points outside the fit range, points of weight
// 0. A mode of which the fit took no point gets its curve over its points
// as a prediction, outside the band's figure; without a measure every
// point is fitted.
TEST(ChartData, PointsLeftOutOfTheFitAndModesOnlyPredicted) {
  const FitResult result = fit_of(testing_sets::kRubber);
  const FitProblem to_two = points_of(result, 0.01);  // strains 0.1 to 2, 20 a mode
  // The covariance of those points, and the planar points taken to strain
  // 6, far beyond them: the widest band is the planar curve's.
  const Uncertainty u = estimate_uncertainty(to_two, result.parameters, result.term_count);
  ASSERT_EQ(u.estimate, Estimate::Known);
  const FitProblem problem = planar_stretched(to_two, result);
  const std::int32_t per_mode = problem.uniaxial_count;
  ErrorMeasure weight_zero;
  weight_zero.weights = {1.0, 0.0, 1.0};
  ErrorMeasure range;  // strains to 1.5 in uniaxial, 3 in planar, 1 in equibiaxial: 5 + 10 + 10
  range.range = {true, {0.0, 0.0, 0.0}, {1.5, 3.0, 1.0}};  // left out
  ErrorMeasure point_weights;  // every planar point 0, and the first uniaxial one
  point_weights.point_weights.assign(problem.point_count, 1.0);
  for (std::int32_t i = 0; i < per_mode; ++i) point_weights.point_weights[per_mode + i] = 0.0;
  point_weights.point_weights[0] = 0.0;
  struct Case {
    const char* name;
    const ErrorMeasure* measure;
    std::int64_t left_out;
    ModeFit planar;  // what the fit made of the planar points
  };
  const Case cases[] = {
      {"no measure", nullptr, 0, ModeFit::Fitted},
      {"a planar weight of 0", &weight_zero, per_mode, ModeFit::WeightZero},
      {"a fit range", &range, 25, ModeFit::Fitted},
      {"point weights of 0", &point_weights, per_mode + 1, ModeFit::NoneTaken},
  };
  const ChartData all = chart_data(problem, result, {&u});
  // The band's figure of the other curves.
  const double others_share = chart_data(without_planar(problem), result, {&u}).band_share;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartData chart = chart_data(problem, result, {&u, nullptr, 0.0, c.measure});
    ASSERT_EQ(chart.left_out.size(), static_cast<std::size_t>(problem.point_count));
    EXPECT_EQ(chart.left_out_count, c.left_out);
    if (c.measure != nullptr) expect_left_out_as_fitted(problem, *c.measure, chart);
    EXPECT_EQ(chart.mode_fit[0], ModeFit::Fitted);
    EXPECT_EQ(chart.mode_fit[1], c.planar);
    EXPECT_EQ(chart.mode_fit[2], ModeFit::Fitted);
    // A planar curve either way, over the planar points' strains.
    const bool predicted = c.planar != ModeFit::Fitted;
    EXPECT_EQ(chart.fitted[1].empty, predicted);
    const Curve& planar = predicted ? chart.predicted[1] : chart.fitted[1];
    ASSERT_FALSE(planar.empty);
    EXPECT_EQ(planar.lowest, all.fitted[1].lowest);
    EXPECT_EQ(planar.highest, all.fitted[1].highest);
    EXPECT_EQ(planar.samples.size(), all.fitted[1].samples.size());
    EXPECT_EQ(chart.small_fitted[1].empty, predicted);
    EXPECT_EQ(chart.small_predicted[1].empty, !predicted);
    EXPECT_EQ(chart.band_share, predicted ? others_share : all.band_share);
  }
  EXPECT_NE(others_share, all.band_share);  // the planar curve counts where it is fitted
}

// The residuals are evaluated on a team for large data sets: the same bits
// on one thread and on several, a not-a-number included.
TEST(ChartData, TheSameResidualsOnAnyNumberOfThreads) {
  const auto per_mode = static_cast<std::int32_t>(3 * kMinQualityPointsPerThread);
  FitProblem problem = make_problem(2, per_mode, per_mode, per_mode);
  for (std::int32_t i = 0; i < problem.point_count; ++i) {
    problem.stretch.push_back(1.0 + 1.5 * (i % per_mode) / per_mode);
    problem.stress.push_back(0.3 * (i % per_mode) / per_mode + 0.001 * (i % 7));
  }
  problem.stress[per_mode + 5] = std::nan("");  // a planar residual that is no number
  const FitResult result = fitted(terms({1.0, 2.0, -0.1, -1.5}), 2);
  const ChartData one = chart_data(problem, result, {nullptr, nullptr, 0.0, nullptr, 1});
  ASSERT_TRUE(std::isnan(one.absolute_residuals[per_mode + 5]));
  const std::size_t bytes = one.absolute_residuals.size() * sizeof(double);
  for (int threads : {2, 5, 0}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const ChartData many = chart_data(problem, result, {nullptr, nullptr, 0.0, nullptr, threads});
    ASSERT_EQ(many.absolute_residuals.size(), one.absolute_residuals.size());
    ASSERT_EQ(many.relative_residuals.size(), one.relative_residuals.size());
    EXPECT_EQ(std::memcmp(many.absolute_residuals.data(), one.absolute_residuals.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(many.relative_residuals.data(), one.relative_residuals.data(), bytes), 0);
  }
}
}  // namespace
}  // namespace ogden

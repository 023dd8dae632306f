#include "chart_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fitted_sets.h"
#include "small_sets.h"

namespace ogden {
namespace {

using testing_sets::fitted;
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

}  // namespace
}  // namespace ogden

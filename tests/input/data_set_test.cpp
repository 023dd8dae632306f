/*
 * Checks how a flat list of points is divided into uniaxial, planar and equibiaxial groups, laid
 * one after another by their counts, both as the mode of a given index and as the index and strain
 * range of one mode.
 */
#include "data_set.h"

#include <gtest/gtest.h>

namespace ogden {
namespace {

TEST(ModeOf, GroupsFollowTheCounts) {
  const FitProblem problem = make_problem(0, 2, 3, 1);
  const TestMode expected[] = {TestMode::Uniaxial, TestMode::Uniaxial, TestMode::Planar,
                               TestMode::Planar,   TestMode::Planar,   TestMode::Equibiaxial};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mode_of(problem, i), expected[i]) << i;
}

TEST(ModeRange, IndicesAndStrainsPerMode) {
  const FitProblem problem =
      make_problem(0, 2, 0, 3, {1.5, 1.1, 1.2, 2.0, 0.5}, {0, 0, 0, 0, 0});
  EXPECT_EQ(problem.point_count, 5);
  const ModeRange uniaxial = mode_range(problem, TestMode::Uniaxial);
  EXPECT_EQ(uniaxial.begin, 0);
  EXPECT_EQ(uniaxial.size(), 2);
  // Exact, because the strain is expected from this same subtraction: 1.1 - 1.0 is not the double
  // 0.1.
  EXPECT_EQ(uniaxial.min_strain, 1.1 - 1.0);
  EXPECT_DOUBLE_EQ(uniaxial.max_strain, 0.5);
  const ModeRange planar = mode_range(problem, TestMode::Planar);
  EXPECT_TRUE(planar.empty());
  EXPECT_EQ(planar.size(), 0);
  EXPECT_EQ(planar.max_strain, 0.0);
  const ModeRange equibiaxial = mode_range(problem, TestMode::Equibiaxial);
  EXPECT_EQ(equibiaxial.begin, 2);
  EXPECT_EQ(equibiaxial.end, 5);
  EXPECT_DOUBLE_EQ(equibiaxial.min_strain, -0.5);
  EXPECT_DOUBLE_EQ(equibiaxial.max_strain, 1.0);
}

}  // namespace
}  // namespace ogden

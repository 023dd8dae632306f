#include "error_measure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ogden_fit.h"

namespace ogden {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A natural rubber of three terms whose large-strain upturn one or two terms
// cannot follow, at `per_mode` points of each mode in `modes` (1% noise).
FitProblem rubber(int n, std::vector<TestMode> modes, int per_mode) {
  ParameterVector p{};
  set_term(p, 0, {2 * 0.63 / 1.3, 1.3});
  set_term(p, 1, {2 * 0.0012 / 5.0, 5.0});
  set_term(p, 2, {2 * 0.01 / -2.0, -2.0});
  std::int32_t counts[3] = {0, 0, 0};
  for (TestMode mode : modes) counts[static_cast<int>(mode)] = per_mode;
  FitProblem problem = make_problem(n, counts[0], counts[1], counts[2]);
  const double tops[] = {6.0, 3.0, 3.0};
  std::mt19937_64 random(3);
  std::normal_distribution<double> noise(0.0, 0.01);
  for (TestMode mode : kModes) {
    const int m = static_cast<int>(mode);
    for (int k = 1; k <= counts[m]; ++k) {
      const double strain = tops[m] * k * k / (counts[m] * counts[m]);  // dense at small strains
      problem.stretch.push_back(1.0 + strain);
      problem.stress.push_back(model_stress(p, 3, mode, strain) * (1.0 + noise(random)));
    }
  }
  return problem;
}

FitResult fit_with(const FitProblem& data, const ErrorMeasure& measure) {
  FitProblem fitted;
  std::vector<std::string> warnings;
  std::string refusal;
  EXPECT_TRUE(weigh_data(data, measure, fitted, warnings, refusal)) << refusal;
  return run_fit(fitted, start_vector(fitted.term_count));
}

// The relative error raises the small-strain modulus towards the data's
// initial slope (the material's μ0 = 0.6312), where the absolute one gives
// up the small strains for the last points of the longest curve.
TEST(ErrorMeasure, RelativeErrorFollowsTheSmallStrains) {
  struct Case {
    const char* name;
    FitProblem data;
  };
  const Case cases[] = {
      {"uniaxial only, one term", rubber(1, {TestMode::Uniaxial}, 20)},
      {"three modes, one term", rubber(1, {TestMode::Uniaxial, TestMode::Planar,
                                           TestMode::Equibiaxial}, 15)},
      {"planar only, one term", rubber(1, {TestMode::Planar}, 15)},
  };
  const double material = 0.63 + 0.0012 + 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMeasure relative;
    relative.kind = ErrorKind::Relative;
    const FitResult a = fit_with(c.data, ErrorMeasure{});
    const FitResult r = fit_with(c.data, relative);
    ASSERT_TRUE(a.converged && r.converged);
    const double mu_a = initial_shear_modulus(a.parameters, a.term_count);
    const double mu_r = initial_shear_modulus(r.parameters, r.term_count);
    EXPECT_LT(std::fabs(mu_r - material), std::fabs(mu_a - material))
        << "absolute " << mu_a << ", relative " << mu_r;
  }
}

// A fit range fits, to the last bit, what a data set of only its points
// does, with the same measure: alone, beside weights and beside the
// relative error, whose divisors are those of the points in range.
TEST(ErrorMeasure, FitRangeIsTheFitOfItsPointsAlone) {
  const FitProblem all = rubber(3, {TestMode::Uniaxial, TestMode::Planar, TestMode::Equibiaxial}, 12);
  FitRange range;
  range.given = true;
  range.low = {0.1, 0.0, 0.05};
  range.high = {2.0, 1.5, 3.0};
  const FitProblem inside = range_points(all, range, true);
  const FitProblem outside = range_points(all, range, false);
  ASSERT_EQ(inside.point_count + outside.point_count, all.point_count);
  ASSERT_TRUE(inside.uniaxial_count > 0 && outside.uniaxial_count > 0 && outside.planar_count > 0);
  struct Case {
    const char* name;
    ErrorKind kind;
    std::array<double, 3> weights;
  };
  const Case cases[] = {
      {"absolute", ErrorKind::Absolute, {1, 1, 1}},
      {"weights", ErrorKind::Absolute, {2, 0, 0.5}},
      {"relative", ErrorKind::Relative, {1, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMeasure plain;
    plain.kind = c.kind;
    plain.weights = c.weights;
    ErrorMeasure ranged = plain;
    ranged.range = range;
    const FitResult on_range = fit_with(all, ranged);
    const FitResult alone = fit_with(inside, plain);
    EXPECT_EQ(on_range.count, alone.count);
    EXPECT_TRUE(same_bits(on_range.sum, alone.sum));
    EXPECT_EQ(on_range.parameters, alone.parameters);
  }
}

// A bound equal to a point's strain as read takes the point; a range that
// keeps no point of a mode with points is refused, one of a mode of
// weight 0 is not.
TEST(ErrorMeasure, FitRangeBoundsAndRefusals) {
  const double strain = 0.1;  // 1 + 0.1 - 1 is not 0.1: the bounds are held against 1 + strain
  const FitProblem data = make_problem(1, 3, 1, 0, {1.0 + 0.05, 1.0 + strain, 1.0 + 0.3, 1.5},
                                       {0.1, 0.2, 0.5, 0.6});
  FitRange range;
  range.given = true;
  range.low = {strain, 0.0, 0.0};
  range.high = {strain, 0.4, 0.0};
  EXPECT_FALSE(in_fit_range(data, range, 0));
  EXPECT_TRUE(in_fit_range(data, range, 1));
  EXPECT_FALSE(in_fit_range(data, range, 2));
  EXPECT_FALSE(in_fit_range(data, range, 3));
  ErrorMeasure measure;
  measure.range = range;
  FitProblem fitted;
  std::vector<std::string> warnings;
  std::string refusal;
  EXPECT_FALSE(weigh_data(data, measure, fitted, warnings, refusal));
  EXPECT_EQ(refusal, "option '--fit-range' needs a range that keeps planar points, found 0 to 0.4 "
                     "and its points' strains 0.5 to 0.5; give the mode a weight of 0 "
                     "(--weights) to leave it out");
  measure.weights = {1.0, 0.0, 1.0};
  refusal.clear();
  ASSERT_TRUE(weigh_data(data, measure, fitted, warnings, refusal)) << refusal;
  EXPECT_EQ(fitted.point_count, 1);
  EXPECT_EQ(fitted.stretch, std::vector<double>{1.0 + strain});
  EXPECT_EQ(fitted.weight, std::vector<double>{1.0});
  measure.weights = {1.0, 1.0, 1.0};  // a range alone: the points fitted as read, no factors
  measure.range.high[1] = 0.5;
  ASSERT_TRUE(weigh_data(data, measure, fitted, warnings, refusal)) << refusal;
  EXPECT_EQ(fitted.stretch, (std::vector<double>{1.0 + strain, 1.5}));
  EXPECT_TRUE(fitted.weight.empty());
  EXPECT_TRUE(warnings.empty());
}

// A range that keeps every point changes nothing: a note says so and that
// its bounds are nominal strains, since percentages (0,50 for a table read
// in percent) keep every point; a range that leaves out one point says
// nothing.
TEST(ErrorMeasure, FitRangeThatKeepsEveryPointIsNoted) {
  const FitProblem data =
      make_problem(1, 3, 2, 0, {1.05, 1.1, 1.3, 1.2, 1.5}, {0.1, 0.2, 0.5, 0.3, 0.6});
  struct Case {
    const char* name;
    std::array<double, 3> high;
    bool noted;
  };
  for (const Case& c : {Case{"percentages", {50.0, 50.0, 50.0}, true},
                        Case{"bounds at the points", {0.3, 0.5, 0.0}, true},
                        Case{"a uniaxial point left out", {0.2, 0.6, 0.0}, false},
                        Case{"a planar point left out", {0.3, 0.4999, 0.0}, false}}) {
    ErrorMeasure measure;
    measure.range = {true, {0.0, 0.0, 0.0}, c.high};
    FitProblem fitted;
    std::vector<std::string> warnings;
    std::string refusal;
    ASSERT_TRUE(weigh_data(data, measure, fitted, warnings, refusal)) << c.name << ": " << refusal;
    EXPECT_TRUE(warnings.empty()) << c.name;  // the note is the analysis's, not the weighing's
    EXPECT_EQ(range_keeps_all(data, measure.range),
              c.noted ? "option '--fit-range' keeps every point, and the fit is that of all of "
                        "them: its bounds are nominal strains (0.5 for 50 %), whatever --strain "
                        "the tables are read with"
                      : "")
        << c.name;
  }
}

// Point weights multiply their mode's: weights of 1 fit as none, equal
// ones as none too (only the ratios count), a point of weight 0 is left out
// to the last bit, and a weight of 2 fits as the point given twice.
TEST(ErrorMeasure, PointWeightsMultiplyTheModeWeights) {
  const FitProblem all = rubber(2, {TestMode::Uniaxial, TestMode::Planar}, 10);
  const std::size_t m = static_cast<std::size_t>(all.point_count);
  ErrorMeasure none;
  none.weights = {1.0, 3.0, 1.0};
  const FitResult plain = fit_with(all, none);
  struct Case {
    const char* name;
    std::vector<double> weights;
  };
  for (const Case& c : {Case{"ones", std::vector<double>(m, 1.0)},
                        Case{"all the same", std::vector<double>(m, 0.25)}}) {
    SCOPED_TRACE(c.name);
    ErrorMeasure measure = none;
    measure.point_weights = c.weights;
    const FitResult weighed = fit_with(all, measure);
    EXPECT_TRUE(same_bits(weighed.sum, plain.sum));
    EXPECT_EQ(weighed.parameters, plain.parameters);
  }
  ErrorMeasure left_out = none;  // the first planar point of weight 0
  left_out.point_weights.assign(m, 1.0);
  left_out.point_weights[10] = 0.0;
  FitProblem without = make_problem(2, 10, 9, 0);
  for (std::size_t i = 0; i < m; ++i) {
    if (i == 10) continue;
    without.stretch.push_back(all.stretch[i]);
    without.stress.push_back(all.stress[i]);
  }
  const FitResult a = fit_with(all, left_out);
  const FitResult b = fit_with(without, none);
  EXPECT_TRUE(same_bits(a.sum, b.sum));
  EXPECT_EQ(a.parameters, b.parameters);
  ErrorMeasure doubled = none;  // the last uniaxial point counted twice
  doubled.point_weights.assign(m, 1.0);
  doubled.point_weights[9] = 2.0;
  FitProblem twice = make_problem(2, 11, 10, 0);
  for (std::size_t i = 0; i < m; ++i) {
    twice.stretch.push_back(all.stretch[i]);
    twice.stress.push_back(all.stress[i]);
    if (i == 9) {
      twice.stretch.push_back(all.stretch[i]);
      twice.stress.push_back(all.stress[i]);
    }
  }
  // The factor sqrt(2) squares to 2 only to a rounding, so the two fits
  // agree to the step tolerance's scale, not to the bit.
  constexpr double kSameFit = 1e-9;
  const FitResult d = fit_with(all, doubled);
  const FitResult t = fit_with(twice, none);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(d.parameters[k], t.parameters[k], kSameFit) << k;
}

// Point weights that leave out every point, or whose products or ratios
// leave the range of a double, are refused.
TEST(ErrorMeasure, PointWeightRefusals) {
  const FitProblem data = make_problem(1, 2, 1, 0, {1.1, 1.2, 1.3}, {0.1, 0.2, 0.3});
  struct Case {
    const char* name;
    std::array<double, 3> modes;
    std::vector<double> points;
    std::string refusal;
  };
  const Case cases[] = {
      {"every point of weight 0", {1, 1, 1}, {0, 0, 0},
       "options '--weights' and '--weight-column' give every point a weight of 0 in its mode or "
       "its table (uniaxial, planar): no point is left to fit"},
      {"the points of weight 0 and the mode", {1, 0, 1}, {0, 0, 5},
       "options '--weights' and '--weight-column' give every point a weight of 0 in its mode or "
       "its table (uniaxial, planar): no point is left to fit"},
      {"a product beyond a double", {1e300, 1, 1}, {1e300, 1, 1},
       "options '--weights' and '--weight-column' need weights whose products are within the "
       "range of a double, found 1e+300 times 1e+300"},
      {"a product that rounds to 0", {1e-300, 1, 1}, {1e-300, 1, 1},
       "options '--weights' and '--weight-column' need weights whose products are within the "
       "range of a double, found 1e-300 times 1e-300"},
      {"a ratio beyond a double", {1, 1, 1}, {1e-300, 1e300, 1},
       "options '--weights' and '--weight-column' need weights whose ratios are within the range "
       "of a double, found 1e+300 and 1e-300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMeasure measure;
    measure.weights = c.modes;
    measure.point_weights = c.points;
    FitProblem fitted;
    std::vector<std::string> warnings;
    std::string refusal;
    EXPECT_FALSE(weigh_data(data, measure, fitted, warnings, refusal));
    EXPECT_EQ(refusal, c.refusal);
  }
}

// A mode of weight 0 is left out: the fit is the fit without its points, to
// the last bit; weights of 1 give the data set itself.
TEST(ErrorMeasure, ModeOfWeightZeroIsTheFitWithoutItsPoints) {
  const FitProblem all = rubber(3, {TestMode::Uniaxial, TestMode::Planar, TestMode::Equibiaxial}, 12);
  FitProblem without_planar = make_problem(3, 12, 0, 12);
  for (int i = 0; i < all.point_count; ++i) {
    if (mode_of(all, i) == TestMode::Planar) continue;
    without_planar.stretch.push_back(all.stretch[i]);
    without_planar.stress.push_back(all.stress[i]);
  }
  ErrorMeasure measure;
  measure.weights = {1.0, 0.0, 1.0};
  const FitResult weighed = fit_with(all, measure);
  const FitResult plain = run_fit(without_planar, start_vector(3));
  EXPECT_EQ(weighed.count, plain.count);
  EXPECT_TRUE(same_bits(weighed.sum, plain.sum));
  EXPECT_EQ(weighed.parameters, plain.parameters);
  const FitResult ones = fit_with(all, ErrorMeasure{});
  const FitResult as_is = run_fit(all, start_vector(3));
  EXPECT_TRUE(same_bits(ones.sum, as_is.sum));
  EXPECT_EQ(ones.parameters, as_is.parameters);
}

// The weights count by their ratios alone: equal weights of any size fit to
// the last bit as no weights, and weights times a factor as the weights, for
// the absolute and the relative measure. A weight on a mode without points
// does not set the scale.
TEST(ErrorMeasure, WeightsCountByTheirRatios) {
  const FitProblem all = rubber(2, {TestMode::Uniaxial, TestMode::Planar}, 12);
  struct Case {
    const char* name;
    ErrorKind kind;
    std::array<double, 3> weights;
    std::array<double, 3> same_as;
  };
  const Case cases[] = {
      {"tiny equal weights", ErrorKind::Absolute, {1e-12, 1e-12, 1e-12}, {1, 1, 1}},
      {"huge equal weights", ErrorKind::Absolute, {1e12, 1e12, 7}, {1, 1, 1}},
      {"relative, equal", ErrorKind::Relative, {1e-12, 1e-12, 1e-12}, {1, 1, 1}},
      {"scaled ratios", ErrorKind::Absolute, {2e-9, 8e-9, 0}, {1, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMeasure measure, reference;
    measure.kind = reference.kind = c.kind;
    measure.weights = c.weights;
    reference.weights = c.same_as;
    const FitResult weighed = fit_with(all, measure);
    const FitResult expected = fit_with(all, reference);
    EXPECT_GT(weighed.count, 2);
    EXPECT_EQ(weighed.count, expected.count);
    EXPECT_TRUE(same_bits(weighed.sum, expected.sum));
    EXPECT_EQ(weighed.parameters, expected.parameters);
  }
}

// A stress of 0 takes the smallest non-zero |stress| of its mode, with a
// warning; a mode whose stresses are all 0 is refused, unless its weight is
// 0; weights that leave out every mode with points are refused.
TEST(ErrorMeasure, ZeroStressesAndRefusals) {
  const FitProblem data = make_problem(1, 3, 2, 0, {1.1, 1.2, 1.3, 1.5, 2.0},
                                       {0.0, -0.4, 0.2, 0.0, 0.0});
  EXPECT_EQ(relative_divisors(data), (std::vector<double>{0.2, 0.4, 0.2, 0.0, 0.0}));
  struct Case {
    const char* name;
    ErrorKind kind;
    std::array<double, 3> weights;
    const char* refusal;  // empty: accepted
    std::vector<std::string> warnings;
  };
  const std::string zero_warning =
      "--error relative: uniaxial: point 1 has a stress of 0: its residual is divided by 0.2, "
      "the smallest non-zero |stress| of the mode";
  const Case cases[] = {
      {"planar stresses all 0", ErrorKind::Relative, {1, 1, 1},
       "--error relative: planar: the stresses of all 2 points are 0, so no residual of the mode "
       "can be divided by its stress; give the mode a weight of 0 (--weights) or use --error "
       "absolute",
       {zero_warning}},
      {"planar left out", ErrorKind::Relative, {1, 0, 1}, "", {zero_warning}},
      {"absolute takes zeros", ErrorKind::Absolute, {1, 2, 1}, "", {}},
      {"nothing left", ErrorKind::Absolute, {0, 0, 5},
       "option '--weights' gives every mode with points a weight of 0 (uniaxial, planar): no "
       "point is left to fit",
       {}},
      {"ratio beyond a double", ErrorKind::Absolute, {1e-300, 1e300, 1},
       "option '--weights' needs weights whose ratios are within the range of a double, found "
       "1e+300 and 1e-300",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorMeasure measure;
    measure.kind = c.kind;
    measure.weights = c.weights;
    FitProblem fitted;
    std::vector<std::string> warnings;
    std::string refusal;
    EXPECT_EQ(weigh_data(data, measure, fitted, warnings, refusal), std::string(c.refusal).empty());
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(warnings, c.warnings);
  }
  ErrorMeasure left_out;
  left_out.kind = ErrorKind::Relative;
  left_out.weights = {4, 0, 1};
  FitProblem fitted;
  std::vector<std::string> warnings;
  std::string refusal;
  ASSERT_TRUE(weigh_data(data, left_out, fitted, warnings, refusal));
  EXPECT_EQ(fitted.point_count, 3);
  // The uniaxial weight 4, the only one kept, divides itself to 1.
  EXPECT_EQ(fitted.weight, (std::vector<double>{1 / 0.2, 1 / 0.4, 1 / 0.2}));
}

// At strain 0 the model's stress is 0 too: a point of strain 0 and stress 0
// has no residual to divide, so only a point of stress 0 at a non-zero
// strain is warned of, the first such named.
TEST(ErrorMeasure, ThePointsOfStrainZeroAndStressZeroDrawNoWarning) {
  struct Case {
    const char* name;
    FitProblem data;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"origin only", make_problem(1, 3, 0, 0, {1.0, 1.5, 2.0}, {0.0, 1.2, 2.0}), {}},
      {"origin and a strained zero",
       make_problem(1, 4, 0, 0, {1.0, 1.2, 1.5, 2.0}, {0.0, 0.0, 1.2, 2.0}),
       {"--error relative: uniaxial: point 2 has a stress of 0: its residual is divided by 1.2, "
        "the smallest non-zero |stress| of the mode"}},
      {"an origin in each mode", make_problem(1, 2, 2, 0, {1.0, 1.5, 1.0, 1.3}, {0, 1.2, 0, 0.5}),
       {}},
  };
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  for (const Case& c : cases) {
    FitProblem fitted;
    std::vector<std::string> warnings;
    std::string refusal;
    EXPECT_TRUE(weigh_data(c.data, relative, fitted, warnings, refusal)) << c.name;
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

// Points read from tables are named by their table's file and line.
TEST(ErrorMeasure, TablePointsAreNamedByTheirLine) {
  std::vector<TableSource> tables(2);
  tables[0].mode = TestMode::Uniaxial;
  tables[0].source = "u.csv";
  tables[0].notes.point_lines = {3, 4, 7};
  tables[1].mode = TestMode::Planar;
  tables[1].source = "p.csv";
  tables[1].notes.point_lines = {2};
  const DataOrigin origin{&tables, StrainForm::Nominal};
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  FitProblem fitted;
  std::vector<std::string> warnings;
  std::string refusal;
  const FitProblem data = make_problem(1, 3, 1, 0, {1.0, 1.2, 1.5, 1.3}, {0.0, 0.0, 1.2, 0.5});
  EXPECT_TRUE(weigh_data(data, relative, fitted, warnings, refusal, origin));
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "--error relative: u.csv:4: uniaxial: line 4 has a stress of 0: its "
                          "residual is divided by 1.2, the smallest non-zero |stress| of the "
                          "mode"});
  const FitProblem zero_planar =
      make_problem(1, 3, 1, 0, {1.1, 1.2, 1.5, 1.3}, {0.3, 0.6, 1.2, 0.0});
  EXPECT_FALSE(weigh_data(zero_planar, relative, fitted, warnings, refusal, origin));
  EXPECT_EQ(refusal,
            "--error relative: p.csv:2: planar: the stress of its only point, line 2, is 0, so "
            "no residual of the mode can be divided by its stress; give the mode a weight of 0 "
            "(--weights) or use --error absolute");
}

// A mode of one point names it, not "all 1 points".
TEST(ErrorMeasure, AOnePointModeOfStressZeroIsNamed) {
  const FitProblem data = make_problem(1, 1, 1, 0, {1.2, 1.5}, {0.3, 0.0});
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  FitProblem fitted;
  std::vector<std::string> warnings;
  std::string refusal;
  EXPECT_FALSE(weigh_data(data, relative, fitted, warnings, refusal));
  EXPECT_EQ(refusal,
            "--error relative: planar: the stress of its only point, point 2, is 0, so no "
            "residual of the mode can be divided by its stress; give the mode a weight of 0 "
            "(--weights) or use --error absolute");
}

}  // namespace
}  // namespace ogden

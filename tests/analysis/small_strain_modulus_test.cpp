#include "small_strain_modulus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "example_data.h"
#include "fit_run.h"
#include "ogden_model.h"
#include "run_analysis.h"

namespace ogden {
namespace {

ParameterVector set_of(std::vector<Term> terms) {
  ParameterVector p{};
  for (std::size_t j = 0; j < terms.size(); ++j) set_term(p, static_cast<int>(j), terms[j]);
  return p;
}

// The slopes per unit μ0 are the model's own: its stress over strain at 0,
// by central differences, for a set of three unlike terms, and 2·(1 − a).
TEST(SmallStrainModulus, SlopesAreTheModelsAtStrainZero) {
  const ParameterVector p = set_of({{0.8, 1.3}, {0.004, 5.0}, {0.01, -2.0}});
  const double mu0 = initial_shear_modulus(p, 3);
  constexpr double kStep = 1e-6;  // the central difference's half-width, in strain
  for (TestMode mode : kModes) {
    SCOPED_TRACE(mode_name(mode));
    const double slope =
        (model_stress(p, 3, mode, kStep) - model_stress(p, 3, mode, -kStep)) / (2 * kStep);
    EXPECT_NEAR(slope / mu0, small_strain_slope(mode), 1e-7);
    EXPECT_EQ(small_strain_slope(mode), 2 * (1 - lateral_factor(mode)));
  }
}

// A data set of uniaxial, planar and equibiaxial points (strain, stress).
FitProblem data_of(const std::vector<std::vector<std::pair<double, double>>>& modes) {
  FitProblem problem = make_problem(1, static_cast<std::int32_t>(modes[0].size()),
                                    static_cast<std::int32_t>(modes[1].size()),
                                    static_cast<std::int32_t>(modes[2].size()));
  for (const auto& points : modes) {
    for (const auto& [strain, stress] : points) {
      problem.stretch.push_back(strain + 1.0);  // as the readers store it
      problem.stress.push_back(stress);
    }
  }
  return problem;
}

// Which points count and what they give: tension and compression within
// ±0.1, 0.1 itself as read, strain 0 and points beyond left out; too few, no
// points and a slope not above 0 say so.
TEST(SmallStrainModulus, EstimatesEachModeFromItsSmallStrains) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;  // uniaxial, of slope 3 where it matters
    SmallStrainEstimate estimate;
    std::int64_t counted;
    double modulus;
  };
  const Case cases[] = {
      {"tension and compression", {{-0.05, -0.15}, {0.02, 0.06}, {0.08, 0.24}},
       SmallStrainEstimate::Estimated, 3, 1.0},
      {"0.1 counts, 0 and beyond do not", {{0.0, 0.0}, {0.05, 0.15}, {0.1, 0.3}, {0.2, 9.0}},
       SmallStrainEstimate::Estimated, 2, 1.0},
      {"through the origin", {{0.05, 0.1}, {0.1, 0.3}}, SmallStrainEstimate::Estimated, 2,
       (0.05 * 0.1 + 0.1 * 0.3) / (0.05 * 0.05 + 0.1 * 0.1) / 3},
      {"one point", {{0.05, 0.15}, {0.5, 1.0}}, SmallStrainEstimate::TooFewPoints, 1, 0.0},
      {"no points", {}, SmallStrainEstimate::NoPoints, 0, 0.0},
      {"a slope below 0", {{0.05, -0.1}, {0.1, -0.2}}, SmallStrainEstimate::NotPositive, 2, 0.0},
      {"a slope of 0", {{0.05, 0.0}, {0.1, 0.0}}, SmallStrainEstimate::NotPositive, 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmallStrainCheck check = check_small_strain(data_of({c.points, {}, {}}), 1.0, 1);
    const ModeSmallStrain& m = check.modes[0];
    EXPECT_EQ(m.estimate, c.estimate);
    EXPECT_EQ(m.points, c.counted);
    EXPECT_NEAR(m.modulus, c.modulus, 1e-12);
    EXPECT_FALSE(check.modes[1].disagrees || check.modes[2].disagrees);
  }
}

// Each mode's slope is divided by its own multiple: points of slopes 3, 4
// and 6 all show a modulus of 1.
TEST(SmallStrainModulus, EachModeHasItsOwnMultiple) {
  const SmallStrainCheck check = check_small_strain(
      data_of({{{0.05, 0.15}, {0.1, 0.3}}, {{0.05, 0.2}, {0.1, 0.4}}, {{0.05, 0.3}, {0.1, 0.6}}}),
      1.0, 1);
  for (const ModeSmallStrain& m : check.modes) {
    EXPECT_EQ(m.estimate, SmallStrainEstimate::Estimated) << mode_name(m.mode);
    EXPECT_NEAR(m.modulus, 1.0, 1e-12) << mode_name(m.mode);
  }
}

// μ0 disagrees beyond kModulusAgreement either way, and when it is not above
// 0; without terms or with a μ0 that is not finite nothing is compared.
TEST(SmallStrainModulus, ComparesMu0WithinTheAgreementFactor) {
  struct Case {
    double mu0;
    int terms;
    bool compared;
    bool disagrees;
  };
  const Case cases[] = {
      {1.0, 1, true, false},
      {0.999 * kModulusAgreement, 1, true, false},
      {1.001 / kModulusAgreement, 1, true, false},
      {1.001 * kModulusAgreement, 1, true, true},
      {0.999 / kModulusAgreement, 1, true, true},
      {0.0, 1, true, true},
      {-1.0, 1, true, true},
      {1e-300, 1, true, true},
      {0.01, 0, false, false},
      {NAN, 1, false, false},
      {INFINITY, 1, false, false},
  };
  const FitProblem data = data_of({{{0.05, 0.15}, {0.1, 0.3}}, {}, {}});  // modulus 1, rounded
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mu0);
    const SmallStrainCheck check = check_small_strain(data, c.mu0, c.terms);
    EXPECT_EQ(check.compared, c.compared);
    EXPECT_EQ(check.modes[0].disagrees, c.disagrees);
  }
}

// The warning gives both figures and the points, and what is left to try;
// a mode left out of the fit draws none.
TEST(SmallStrainModulus, WarnsWithWhatIsLeftToTry) {
  const FitProblem data = data_of({{{0.05, 0.15}, {0.1, 0.3}}, {}, {}});
  const SmallStrainCheck check = check_small_strain(data, 0.25, 1);
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  const std::string head =
      "the initial shear modulus mu0 = 0.25 is 0.25 times the small-strain shear modulus 1 of "
      "the 2 uniaxial points between nominal strains -0.1 and 0.1 (more than a factor 1.5 "
      "apart): the fit misses the small strains and should not be trusted there";
  const std::string either = "; try --error relative, which weighs the small stresses as the "
                             "large, or more terms";
  EXPECT_EQ(warning_texts(small_strain_warnings(check, {}, 1)),
            std::vector<std::string>{head + either});
  EXPECT_EQ(warning_texts(small_strain_warnings(check, relative, 1)),
            std::vector<std::string>{head + "; try more terms"});
  EXPECT_EQ(warning_texts(small_strain_warnings(check, relative, kMaxTerms)),
            std::vector<std::string>{head});
  EXPECT_TRUE(small_strain_warnings(check_small_strain(data, 1.0, 1), {}, 1).empty());
  ErrorMeasure unfitted;  // the uniaxial mode left out of the fit
  unfitted.weights = {0.0, 1.0, 1.0};
  EXPECT_TRUE(small_strain_warnings(check, unfitted, 1).empty());
}

// Uniaxial points of a stiffening material, 0.4 at α = 1.3 with a small
// term at α = 5 for the upturn, at the stretches of a classic test to 7.6,
// three of them within 0.1.
FitProblem stiffening_data(int terms) {
  const ParameterVector p = set_of({{2 * 0.4 / 1.3, 1.3}, {2 * 0.002 / 5.0, 5.0}});
  const double stretches[] = {1.02, 1.05, 1.08, 1.12, 1.24, 1.39, 1.61, 1.89, 2.17,
                              2.42, 3.01, 3.58, 4.03, 4.76, 5.36, 5.76, 6.16, 6.40,
                              6.62, 6.87, 7.05, 7.16, 7.27, 7.43, 7.50, 7.61};
  FitProblem problem = make_problem(terms, static_cast<std::int32_t>(std::size(stretches)), 0, 0);
  for (double lambda : stretches) {
    problem.stretch.push_back(lambda);
    problem.stress.push_back(model_stress(p, 2, TestMode::Uniaxial, lambda - 1.0));
  }
  return problem;
}

// The small-strain warnings of a run on `data` with `measure`.
std::vector<std::string> run_warnings(FitProblem data, const ErrorMeasure& measure) {
  RunData run;
  std::string refusal;
  EXPECT_TRUE(make_run_data(std::move(data), measure, run, refusal)) << refusal;
  const RunAnalysis analysis = analyse_run(run, fit_run(run, {}), {});
  std::vector<std::string> lines;
  for (const Warning& w : analysis.warnings) {
    if (w.text.rfind("the initial shear modulus", 0) == 0) lines.push_back(w.text);
  }
  return lines;
}

// One absolute term misses the small strains of a stiffening material by a
// factor of about 3 and is warned of; three terms, the relative error and
// the bundled example's fit are not.
TEST(SmallStrainModulus, WarnsOfAFitThatMissesTheSmallStrains) {
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  const std::vector<std::string> one = run_warnings(stiffening_data(1), {});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NE(one[0].find("is 0.321 times the small-strain shear modulus 0.372"),
            std::string::npos) << one[0];
  EXPECT_TRUE(run_warnings(stiffening_data(3), {}).empty());
  EXPECT_TRUE(run_warnings(stiffening_data(1), relative).empty());
  EXPECT_TRUE(run_warnings(testing_sets::example_problem(), {}).empty());
}

}  // namespace
}  // namespace ogden

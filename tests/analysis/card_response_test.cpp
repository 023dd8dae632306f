#include "card_response.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "compressible_response.h"
#include "fitted_sets.h"

namespace ogden {
namespace {

using testing_sets::fit_of;

// A one-term rubber, μ = 0.5, α = 2: μ0 = 0.5.
const FitResult kOneTerm = fit_of({{0.5, 2.0}});
constexpr double kMu0 = 0.5;

// The card `options` ask of the one-term rubber.
MaterialCard card_of(CardOptions options) {
  const CardPlan plan = plan_card(kOneTerm, 10, options);
  EXPECT_EQ(plan.obstacle, "");
  return plan.card;
}

// Tested strains as the stability check finds them for points of stretches
// 0.5 to 2.5 in every mode (uniaxial tension to 1.5, its compression down
// to the same principal stretches, and so on).
TestedStrains three_modes() {
  TestedStrains tested;
  tested[0] = {-0.5, 1.5, false};
  tested[1] = {-0.5, 1.5, false};
  tested[2] = {-0.2, 1.0, false};
  return tested;
}

// Abaqus and Ansys read their D_i as the polynomial law, a D_i of 0 as a
// term left out and no D_i other than 0 as incompressible; LS-DYNA reads
// its PR through μ0 as the logarithmic law, its default 0.495 included.
TEST(CardResponse, EachSolverReadsItsLaw) {
  MaterialCard card = card_of({});
  EXPECT_FALSE(card_volumetric_law(card, kMu0));
  card.d = {0.0, 0.0};
  EXPECT_FALSE(card_volumetric_law(card, kMu0));
  card.d = {0.002, 0.0, 0.01};
  const std::optional<VolumetricLaw> polynomial = card_volumetric_law(card, kMu0);
  ASSERT_TRUE(polynomial);
  EXPECT_EQ(polynomial->form, VolumetricForm::Polynomial);
  EXPECT_EQ(polynomial->coefficients, (std::vector<double>{500.0, 0.0, 100.0}));

  CardOptions lsdyna;
  lsdyna.form = CardForm::LsDyna;
  const std::optional<VolumetricLaw> log = card_volumetric_law(card_of(lsdyna), kMu0);
  ASSERT_TRUE(log);
  EXPECT_EQ(log->form, VolumetricForm::Logarithmic);
  EXPECT_EQ(log->coefficients, (std::vector<double>{bulk_from_poisson(kMu0, 0.495)}));
  lsdyna.bulk_modulus = 40.0;  // the solver takes K back from the PR it reads
  const MaterialCard from_bulk = card_of(lsdyna);
  EXPECT_NEAR(card_volumetric_law(from_bulk, kMu0)->coefficients[0], 40.0, 1e-12);
}

// Each tested mode's departure is the largest over the even set of its
// tested strains, with its sign and where it lies, below the fit in both
// directions; an untested mode has none, and the table has four rows a
// side at the quarters of each side's extent.
TEST(CardResponse, LargestDepartureOverTheTestedStrains) {
  constexpr double kPowSlack = 1e-12;
  CardOptions options;
  options.poisson = 0.49;
  const MaterialCard card = card_of(options);
  TestedStrains tested = three_modes();
  tested[1].empty = true;
  const std::optional<CardResponse> response = card_response(card, kOneTerm, tested);
  ASSERT_TRUE(response);
  ASSERT_EQ(response->departures.size(), 2u);
  const VolumetricLaw law = *card_volumetric_law(card, kMu0);
  for (const ModeDeparture& d : response->departures) {
    const StrainSpan& span = tested[static_cast<std::size_t>(d.mode)];
    EXPECT_LT(d.departure, 0.0);
    for (int k = 0; k <= kResponseIntervals; ++k) {
      const double strain =
          span.lowest + (span.highest - span.lowest) * (static_cast<double>(k) / kResponseIntervals);
      if (std::fabs(strain) < 1e-9) continue;
      const double fit = model_stress(kOneTerm.parameters, 1, d.mode, strain);
      const double ratio =
          compressible_response(kOneTerm.parameters, 1, law, d.mode, 1.0 + strain).stress / fit;
      // The largest, up to the last bits that another C library's pow may
      // give the same departure.
      EXPECT_GE(std::fabs(d.departure) * (1.0 + kPowSlack), std::fabs(ratio - 1.0)) << strain;
    }
  }
  EXPECT_EQ(response->departures[1].mode, TestMode::Equibiaxial);
  const std::vector<ResponseRow>& table = response->table;
  ASSERT_EQ(table.size(), 16u);
  const double uniaxial[] = {-0.5, -0.375, -0.25, -0.125, 0.375, 0.75, 1.125, 1.5};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(table[k].mode, TestMode::Uniaxial);
    EXPECT_DOUBLE_EQ(table[k].strain, uniaxial[k]);
    EXPECT_NEAR(table[k].departure, table[k].card_stress / table[k].fit_stress - 1.0, 1e-15);
  }
  EXPECT_EQ(table[8].mode, TestMode::Equibiaxial);
}

// ν = 0.49 softens a rubber by some percent in tension, most at the largest
// stretch and most in equibiaxial tension, whose mean stress is the largest
// (α = 2 to stretch 2.5: 2.6, 3.0 and 4.7 %).
TEST(CardResponse, NearlyIncompressibleCardsDepartBySomePercent) {
  CardOptions options;
  options.poisson = 0.49;
  TestedStrains tension;
  for (StrainSpan& s : tension) s = {0.0, 1.5, false};
  const std::optional<CardResponse> response = card_response(card_of(options), kOneTerm, tension);
  ASSERT_TRUE(response);
  for (const ModeDeparture& d : response->departures) {
    EXPECT_LT(d.departure, -0.02) << mode_name(d.mode);
    EXPECT_GT(d.departure, -0.15) << mode_name(d.mode);
    EXPECT_EQ(d.strain, 1.5) << mode_name(d.mode);
  }
  EXPECT_LT(response->departures[2].departure, response->departures[0].departure);
}

// The warning names the mode of the largest departure beyond the bound,
// its side and strain; a departure at the bound or below says nothing, and
// one that cannot be solved says so.
TEST(CardResponse, WarnsOfTheLargestDepartureBeyondTheBound) {
  MaterialCard card = card_of({});
  card.form = CardForm::Abaqus;
  card.bulk_modulus = 30.0;
  card.response = {{TestMode::Uniaxial, -0.06, 1.5},
                   {TestMode::Planar, -0.02, 1.5},
                   {TestMode::Equibiaxial, -0.08, -0.3}};
  const std::string warning = card_response_warning(card);
  EXPECT_EQ(warning.rfind("the card's stresses are below the incompressible fit by 8.0 % in "
                          "equibiaxial compression at nominal strain -0.3, more than 5 %", 0),
            0u) << warning;
  EXPECT_NE(warning.find("(K = 30)"), std::string::npos) << warning;
  EXPECT_NE(warning.find("the card should not be trusted"), std::string::npos);

  card.response = {{TestMode::Uniaxial, -kCardResponseBound, 1.5},
                   {TestMode::Planar, 0.049, 1.0}};
  EXPECT_EQ(card_response_warning(card), "");
  card.response = {{TestMode::Planar, 0.07, 1.0}};
  EXPECT_NE(card_response_warning(card).find("above the incompressible fit by 7.0 % in planar "
                                             "tension"),
            std::string::npos);
  card.response = {{TestMode::Uniaxial, -0.01, 1.0},
                   {TestMode::Planar, std::numeric_limits<double>::quiet_NaN(), 2.0}};
  EXPECT_EQ(card_response_warning(card).rfind("the card's compressible response cannot be solved "
                                              "in planar tension at nominal strain 2:", 0),
            0u);
}

// The advice of the warning follows where the compressibility came from:
// beside --volumetric and --lateral-column, --bulk and --poisson are refused.
TEST(CardResponse, TheWarningsAdviceFollowsTheCompressibilitysSource) {
  const struct {
    CompressibilitySource source;
    std::string advice;
  } cases[] = {
      {CompressibilitySource::Bulk,
       "; give a larger K (--bulk), a Poisson's ratio closer to 0.5 (--poisson) or volumetric "
       "test data (--volumetric); "},
      {CompressibilitySource::Volumetric,
       "; check the volumetric test 'v.csv' and that its pressures are in the unit of the "
       "stresses; "},
      {CompressibilitySource::Lateral,
       "; check the lateral strains of u.csv, or measure K in a volumetric test and give it as "
       "--volumetric F in place of --lateral-column; "},
  };
  for (const auto& c : cases) {
    MaterialCard card = card_of({});
    card.source = c.source;
    card.volumetric_source = "v.csv";
    card.lateral_table = "u.csv";
    card.response = {{TestMode::Uniaxial, -0.06, 1.5}};
    EXPECT_NE(card_response_warning(card).find(c.advice), std::string::npos)
        << card_response_warning(card);
  }
}

// A card whose law is not a number cannot be solved: its departure is not
// a number where the first strain fails, and its rows say so.
TEST(CardResponse, UnsolvedResponseIsNotANumber) {
  MaterialCard card = card_of({});
  card.d = {std::numeric_limits<double>::quiet_NaN()};
  const std::optional<CardResponse> response = card_response(card, kOneTerm, three_modes());
  ASSERT_TRUE(response);
  for (const ModeDeparture& d : response->departures) EXPECT_TRUE(std::isnan(d.departure));
  EXPECT_EQ(response->departures[0].strain, -0.5);
  for (const ResponseRow& row : response->table) EXPECT_TRUE(std::isnan(row.card_stress));
}

}  // namespace
}  // namespace ogden

namespace ogden {
namespace {

// A mode's response strains reach the tested range's largest strain, but
// its compression only as far as its own test points went.
TEST(CardResponse, ResponseStrainsKeepOnlyTestedCompression) {
  // Uniaxial from −0.2 to 1.5; no planar or equibiaxial points.
  const FitProblem data = make_problem(1, 3, 0, 0, {0.8, 1.5, 2.5}, {-0.5, 0.4, 1.0});
  const TestedStrains tested = tested_strains(data, tested_range(data));
  const TestedStrains spans = response_strains(data, tested);
  const StrainSpan& uniaxial = spans[static_cast<std::size_t>(TestMode::Uniaxial)];
  EXPECT_DOUBLE_EQ(uniaxial.lowest, -0.2);
  EXPECT_EQ(uniaxial.highest, tested[static_cast<std::size_t>(TestMode::Uniaxial)].highest);
  for (TestMode mode : {TestMode::Planar, TestMode::Equibiaxial}) {
    const StrainSpan& tested_span = tested[static_cast<std::size_t>(mode)];
    const StrainSpan& span = spans[static_cast<std::size_t>(mode)];
    ASSERT_LT(tested_span.lowest, 0.0) << mode_name(mode);  // reached through equivalence
    EXPECT_EQ(span.lowest, 0.0) << mode_name(mode);
    EXPECT_EQ(span.highest, tested_span.highest) << mode_name(mode);
    EXPECT_FALSE(span.empty) << mode_name(mode);
  }
}

}  // namespace
}  // namespace ogden

/*
 * Checks how plan_card turns a fit, a point count and the user's options into a CardPlan, and how
 * format_card and compressibility_warning put the planned card into words. A plan holds a card and
 * an obstacle text, and an empty obstacle is what marks the card as usable. The cases follow one
 * compressibility value, given as K, as ν or as a ν with a lateral table, through to the numbers
 * of the card. The refusals, from fits without terms to values at the limits of double, are
 * compared by their message, so a change of wording fails here too.
 */
#include "card_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fitted_sets.h"
#include "material_card.h"

namespace ogden {
namespace {

using testing_sets::fit_of;
using testing_sets::kRubber;

TEST(CardPlan, CompressibilityAsTheUserGaveIt) {
  const FitResult result = fit_of(kRubber);
  const double mu0 = initial_shear_modulus(result.parameters, 3);
  CardOptions bulk;
  bulk.bulk_modulus = 2000.0;
  const CardPlan from_bulk = plan_card(result, 10, bulk);
  EXPECT_TRUE(from_bulk.card.compressible());
  // Exact on purpose: the number the user gave must reach the card as it is, not by way of the
  // other constant.
  EXPECT_EQ(from_bulk.card.bulk_modulus, 2000.0);
  // ν = (3K − 2μ0)/(6K + 2μ0), which at K = 2000 has the 6000 and 12000 written here.
  EXPECT_DOUBLE_EQ(from_bulk.card.poisson, (6000.0 - 2 * mu0) / (12000.0 + 2 * mu0));
  EXPECT_NE(format_card(from_bulk.card).find(", 0.001, 0\n0\n"), std::string::npos);  // D1 = 2/K

  CardOptions poisson;
  poisson.poisson = 0.49;
  const CardPlan from_poisson = plan_card(result, 10, poisson);
  // K = 2μ0(1 + ν)/(3(1 − 2ν)): at ν = 0.49 the factors are 1.49 and 1 − 0.98.
  EXPECT_DOUBLE_EQ(from_poisson.card.bulk_modulus, 2 * mu0 * 1.49 / (3 * (1 - 0.98)));
  EXPECT_EQ(from_poisson.card.poisson, 0.49);

  // Without either: incompressible, and LS-DYNA's near-incompressible ratio.
  CardOptions lsdyna;
  lsdyna.form = CardForm::LsDyna;
  const CardPlan plain = plan_card(result, 10, lsdyna);
  EXPECT_FALSE(plain.card.compressible());
  // The card holds a ratio even though compressible() is false, so a set poisson alone does not
  // tell that the user asked for compressibility.
  EXPECT_EQ(plain.card.poisson, kLsDynaDefaultPoisson);
  const std::string text = format_card(plain.card);
  EXPECT_NE(text.find("$ RO: LS-DYNA needs the density"), std::string::npos);
}

// A compressibility that no rubber has is said, with the option that gave
// it; a rubber's, and an incompressible card, are not.
TEST(CardPlan, WarnsOfACompressibilityNoRubberHas) {
  const FitResult result = fit_of(kRubber);
  const std::string tail =
      ": no rubber is that compressible (its ratio lies between 0.49 and 0.5), and the card's "
      "stresses depart from the incompressible fit; check ";
  struct Case {
    const char* name;
    std::optional<double> bulk, poisson;
    std::string warning;
  };
  // K = 1.5 is of the order of μ0, about 0.619 here, so ν = (4.5 − 1.239)/(9 + 1.239) = 0.3185,
  // far below the floor. The advice names the option the user typed, and for K adds the formula
  // that links it to the ratio in the message. A ratio exactly at the floor gives no warning: the
  // comparison is strict.
  const Case cases[] = {
      {"nu given", std::nullopt, 0.3,
       "the card's Poisson's ratio is 0.3, below 0.45" + tail +
           "--poisson; the card should not be trusted"},
      {"K given", 1.5, std::nullopt,
       "the card's Poisson's ratio is 0.318541, below 0.45" + tail +
           "--bulk (K = 2*mu0*(1 + nu)/(3*(1 - 2*nu))); the card should not be trusted"},
      {"nu at the floor", std::nullopt, kRubberPoissonFloor, ""},
      {"a rubber's nu", std::nullopt, 0.499, ""},
      {"incompressible", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    CardOptions options;
    options.bulk_modulus = c.bulk;
    options.poisson = c.poisson;
    const CardPlan plan = plan_card(result, 10, options);
    // A failure here ends the whole test, not just this case, so the warning of a refused plan's
    // card is never compared.
    ASSERT_TRUE(plan.obstacle.empty()) << c.name;
    EXPECT_EQ(compressibility_warning(plan.card), c.warning) << c.name;
  }
}

// A ratio estimated from a table's lateral strain gives K as a given ratio
// does, and the card's comments and warning name the table it came from.
TEST(CardPlan, CompressibilityFromTheLateralStrainNamesItsTable) {
  const FitResult result = fit_of(kRubber);
  const double mu0 = initial_shear_modulus(result.parameters, 3);
  CardOptions options;
  options.poisson = 0.47;
  options.lateral_table = "u.csv";
  const CardPlan abaqus = plan_card(result, 10, options);
  ASSERT_TRUE(abaqus.obstacle.empty());
  EXPECT_EQ(abaqus.card.source, CompressibilitySource::Lateral);
  // A lateral ratio still counts as a ratio: the source tells where it came from, while
  // from_poisson tells that K was derived from it.
  EXPECT_TRUE(abaqus.card.from_poisson());
  EXPECT_EQ(abaqus.card.bulk_modulus, bulk_from_poisson(mu0, 0.47));
  EXPECT_NE(format_card(abaqus.card).find("(from Poisson's ratio 0.47 of the "
                                          "lateral strain in u.csv)\n"),
            std::string::npos);
  // The options are changed in place from here on, so the last warning below is that of an LS-DYNA
  // card with the table still set.
  options.form = CardForm::LsDyna;
  EXPECT_NE(format_card(plan_card(result, 10, options).card)
                .find("$ PR: Poisson's ratio from the lateral strain in u.csv\n"),
            std::string::npos);
  options.poisson = 0.3;
  const std::string warning = compressibility_warning(plan_card(result, 10, options).card);
  EXPECT_NE(warning.find("; check the lateral strains of u.csv; the card should not be trusted"),
            std::string::npos)
      << warning;
}

TEST(CardPlan, NoCardForAFitThatCannotBeUsed) {
  struct Case {
    const char* name;
    FitResult result;
    std::int64_t points;
    CardOptions options;
    const char* obstacle;
  };
  CardOptions poisson;
  poisson.poisson = 0.3;
  CardOptions lsdyna_bulk;
  lsdyna_bulk.form = CardForm::LsDyna;
  lsdyna_bulk.bulk_modulus = 100.0;
  // With μ0 = μα/2 the term {-1, 2} gives μ0 = -1, which blocks both directions of the conversion.
  // Each number of the 1e300 term is finite, but their product is beyond the largest double, about
  // 1.8e308.
  const Case cases[] = {
      {"no terms", fit_of({}), 10, {}, "the fit has no terms"},
      {"no points", fit_of(kRubber), 0, {}, "the data set has no points"},
      {"not finite", fit_of({{1e300, 1e300}}), 10, {}, "the fitted constants are not all finite"},
      {"no positive K from a ratio", fit_of({{-1.0, 2.0}}), 10, poisson,
       "the initial shear modulus mu0 = -1 is not positive: no Poisson's ratio gives a positive "
       "bulk modulus"},
      {"no ratio from K", fit_of({{-1.0, 2.0}}), 10, lsdyna_bulk,
       "the initial shear modulus mu0 = -1 is not positive: no bulk modulus gives a Poisson's "
       "ratio below 0.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_card(c.result, c.points, c.options).obstacle, c.obstacle) << c.name;
  }
  // A fit at the iteration cap gets its card, with a warning in it.
  for (CardForm form : {CardForm::Abaqus, CardForm::Ansys, CardForm::LsDyna}) {
    CardOptions options;
    options.form = form;
    const CardPlan plan = plan_card(fit_of(kRubber, false), 10, options);
    EXPECT_EQ(plan.obstacle, "");
    EXPECT_NE(format_card(plan.card).find("the fit did not converge"), std::string::npos);
  }
}

// A K or ν at the ends of the doubles: no card where the number its form
// states (K and D1 = 2/K for Abaqus and Ansys, PR for LS-DYNA) would not be
// finite or would leave (−1, 0.5); a card, with finite numbers, where it is.
TEST(CardPlan, CompressibilityAtTheEndsOfTheDoubles) {
  struct Case {
    const char* name;
    // Each term is {μ, α} and adds μα/2 to μ0. In the last case 0.85e308 + 0.88e308 = 1.73e308 is
    // still finite but its double is not, while K = 2μ0 · 0.1/(3 · 2.8), about 4.1e306, is.
    std::vector<Term> terms;
    CardForm form;
    std::optional<double> bulk;
    std::optional<double> poisson;
    const char* obstacle;  // the start of it; empty: a card
  };
  // 2/1e-309 would be 2e309, past the largest double, while 2/1.2e-308 is about 1.67e308 and fits.
  // For PR, at K = 1e300 the 2μ0 is lost in rounding and the quotient is exactly 0.5; at 1e-300
  // the K terms are lost and it is -1. At K = 1e12 the ratio lies about μ0/(2K), some 3e-13, below
  // 0.5, which a double still resolves.
  const Case cases[] = {
      {"abaqus: D1 of a subnormal K overflows", kRubber, CardForm::Abaqus, 1e-309, {},
       "the bulk modulus K = 1e-309 is too small for D1 = 2/K to be finite"},
      {"ansys: d1 of a subnormal K overflows", kRubber, CardForm::Ansys, 1e-309, {},
       "the bulk modulus K = 1e-309 is too small for d1 = 2/K to be finite"},
      {"abaqus: the smallest K whose D1 is finite", kRubber, CardForm::Abaqus, 1.2e-308, {}, ""},
      {"lsdyna: 6K overflows", kRubber, CardForm::LsDyna, 1e308, {},
       "the bulk modulus K = 1e+308 is too large for LS-DYNA's PR"},
      {"lsdyna: the largest K", kRubber, CardForm::LsDyna, 1.7976931348623157e308, {},
       "the bulk modulus K = 1.79769e+308 is too large for LS-DYNA's PR"},
      {"lsdyna: a huge K gives PR 0.5", kRubber, CardForm::LsDyna, 1e300, {},
       "the bulk modulus K = 1e+300 is too large for LS-DYNA's PR"},
      {"lsdyna: a tiny K gives PR -1", kRubber, CardForm::LsDyna, 1e-300, {},
       "the bulk modulus K = 1e-300 is too small for LS-DYNA's PR"},
      {"lsdyna: a large K whose PR is below 0.5", kRubber, CardForm::LsDyna, 1e12, {}, ""},
      {"abaqus: K from ν beyond the largest double", {{1e308, 1.7}}, CardForm::Abaqus, {}, 0.49,
       "Poisson's ratio 0.49 with the initial shear modulus mu0 = 8.5e+307 gives a bulk modulus "
       "beyond the largest double"},
      {"ansys: K from ν too small for d1", {{1e-300, 2.0}}, CardForm::Ansys, {},
       -0.9999999999999999,
       "Poisson's ratio -1 with the initial shear modulus mu0 = 1e-300 gives the bulk modulus K = "},
      {"abaqus: 2μ0(1 + ν) overflows, K does not", {{1e308, 1.7}, {1.1e308, 1.6}}, CardForm::Abaqus, {}, -0.9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardOptions options;
    options.form = c.form;
    options.bulk_modulus = c.bulk;
    options.poisson = c.poisson;
    const CardPlan plan = plan_card(fit_of(c.terms), 10, options);
    // Only the start is compared, so an empty expectation matches any obstacle; the check after
    // the continue is what demands that there is none.
    EXPECT_EQ(plan.obstacle.substr(0, std::string(c.obstacle).size()), c.obstacle)
        << plan.obstacle;
    if (*c.obstacle != '\0') continue;
    EXPECT_EQ(plan.obstacle, "");
    const MaterialCard& card = plan.card;
    EXPECT_TRUE(std::isfinite(card.bulk_modulus) && card.bulk_modulus > 0.0) << card.bulk_modulus;
    EXPECT_TRUE(std::isfinite(card.d[0])) << card.d[0];
    if (c.form == CardForm::LsDyna) {
      EXPECT_TRUE(card.poisson > -1.0 && card.poisson < 0.5) << card.poisson;
    }
    const std::string text = format_card(card);
    // The search covers the whole text, comments included, so a word with "inf" or "nan" in it,
    // such as "information", would fail this too.
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace ogden

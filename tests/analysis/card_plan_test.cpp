#include "card_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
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
  EXPECT_TRUE(from_bulk.card.compressible);
  EXPECT_EQ(from_bulk.card.bulk_modulus, 2000.0);
  EXPECT_DOUBLE_EQ(from_bulk.card.poisson, (6000.0 - 2 * mu0) / (12000.0 + 2 * mu0));
  EXPECT_NE(format_card(from_bulk.card).find(", 0.001, 0\n0\n"), std::string::npos);  // D1 = 2/K

  CardOptions poisson;
  poisson.poisson = 0.49;
  const CardPlan from_poisson = plan_card(result, 10, poisson);
  EXPECT_DOUBLE_EQ(from_poisson.card.bulk_modulus, 2 * mu0 * 1.49 / (3 * (1 - 0.98)));
  EXPECT_EQ(from_poisson.card.poisson, 0.49);

  // Without either: incompressible, and LS-DYNA's near-incompressible ratio.
  CardOptions lsdyna;
  lsdyna.form = CardForm::LsDyna;
  const CardPlan plain = plan_card(result, 10, lsdyna);
  EXPECT_FALSE(plain.card.compressible);
  EXPECT_EQ(plain.card.poisson, kLsDynaDefaultPoisson);
  const std::string text = format_card(plain.card);
  EXPECT_NE(text.find("$ RO: LS-DYNA needs the density"), std::string::npos);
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

}  // namespace
}  // namespace ogden

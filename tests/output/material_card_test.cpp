#include "material_card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "number_format.h"

namespace ogden {
namespace {

// A converged fit of the given (b, α) terms.
FitResult fit_of(const std::vector<Term>& terms, bool converged = true) {
  FitResult result;
  result.term_count = static_cast<int>(terms.size());
  for (std::size_t j = 0; j < terms.size(); ++j) set_term(result.parameters, static_cast<int>(j), terms[j]);
  result.converged = converged;
  return result;
}

// A classic natural rubber's three terms, one with a negative α.
const std::vector<Term> kRubber = {{0.9459113069369858, 1.326743639391386},
                                   {0.008586948417088994, -2.071825743529358},
                                   {2.645692755028e-4, 5.291925765364011}};

std::string card_text(const FitResult& result, const CardOptions& options) {
  const CardPlan plan = plan_card(result, 10, options);
  EXPECT_EQ(plan.obstacle, "");
  return format_card(plan.card);
}

// The numbers of a card's data lines (not comments, not keywords), in order,
// with the text of each field.
std::vector<std::string> data_fields(const std::string& card, const std::string& comment,
                                     const std::string& keyword_lead) {
  std::vector<std::string> fields;
  std::istringstream lines(card);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(comment, 0) == 0 || line.rfind(keyword_lead, 0) == 0) continue;
    std::size_t start = 0;
    if (line.rfind("TBDATA,", 0) == 0) start = line.find(',', 7) + 1;  // after the location
    std::string field;
    std::istringstream parts(line.substr(start));
    while (std::getline(parts, field, ',')) {
      const std::size_t first = field.find_first_not_of(' ');
      fields.push_back(first == std::string::npos ? "" : field.substr(first));
    }
  }
  return fields;
}

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The nominal stress in `mode` at stretch λ of an incompressible material
// with energy W(λ1, λ2, λ3), by central differences along the mode's path
// (equibiaxial: half the derivative, the two stretched directions sharing it).
template <class Energy>
double energy_stress(const Energy& w, TestMode mode, double lambda) {
  auto along = [&](double l) {
    const std::array<double, 3> s = principal_stretches(mode, l);
    return w(s[0], s[1], s[2]);
  };
  const double h = 1e-6 * lambda;
  const double derivative = (along(lambda + h) - along(lambda - h)) / (2 * h);
  return mode == TestMode::Equibiaxial ? derivative / 2 : derivative;
}

// Each card's constants, read back from its text and put into the
// strain-energy form its solver documents, give the program's model stress
// in every mode: the constants are those of the form the card names.
TEST(MaterialCard, ConstantsFollowTheEnergyFormOfEachSolver) {
  const FitResult result = fit_of(kRubber);
  const int n = result.term_count;
  struct Form {
    CardForm form;
    const char* comment;
    const char* keyword;
    // W from the card's numbers: per term a "mu" and an α.
    double (*term_energy)(double mu, double alpha, double l1, double l2, double l3);
  };
  const Form forms[] = {
      {CardForm::Abaqus, "**", "*",
       [](double mu, double a, double l1, double l2, double l3) {
         return 2 * mu / (a * a) * (std::pow(l1, a) + std::pow(l2, a) + std::pow(l3, a) - 3);
       }},
      {CardForm::Ansys, "!", "TB,",
       [](double mu, double a, double l1, double l2, double l3) {
         return mu / a * (std::pow(l1, a) + std::pow(l2, a) + std::pow(l3, a) - 3);
       }},
      {CardForm::LsDyna, "$", "*",
       [](double mu, double a, double l1, double l2, double l3) {
         return mu / a * (std::pow(l1, a) - 1) + mu / a * (std::pow(l2, a) - 1) +
                mu / a * (std::pow(l3, a) - 1);
       }},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(card_form_name(f.form));
    CardOptions options;
    options.form = f.form;
    const std::vector<std::string> fields = data_fields(card_text(result, options), f.comment, f.keyword);
    std::vector<double> mu, alpha;
    if (f.form == CardForm::LsDyna) {  // MID RO PR N; then the μ's; then the α's
      ASSERT_EQ(fields.size(), 4u + 2 * n);
      for (int j = 0; j < n; ++j) {
        mu.push_back(number(fields[4 + j]));
        alpha.push_back(number(fields[4 + n + j]));
      }
    } else {  // μ1, α1, …, then the D's
      ASSERT_EQ(fields.size(), 3u * n);
      for (int j = 0; j < n; ++j) {
        mu.push_back(number(fields[2 * j]));
        alpha.push_back(number(fields[2 * j + 1]));
      }
    }
    auto w = [&](double l1, double l2, double l3) {
      double total = 0.0;
      for (int j = 0; j < n; ++j) total += f.term_energy(mu[j], alpha[j], l1, l2, l3);
      return total;
    };
    for (TestMode mode : kModes) {
      for (double lambda : {1.2, 1.5, 2.0, 3.0}) {
        const double model = model_stress(result.parameters, n, mode, lambda - 1.0);
        // LS-DYNA's fields keep 8 digits or fewer.
        const double tolerance = f.form == CardForm::LsDyna ? 1e-5 : 1e-7;
        EXPECT_NEAR(energy_stress(w, mode, lambda), model, tolerance * std::fabs(model))
            << mode_name(mode) << " at stretch " << lambda;
      }
    }
  }
}

TEST(MaterialCard, EveryFieldFitsItsSolver) {
  // Values that need every character: 17 digits, exponents, negatives.
  const FitResult result = fit_of({{-1.2345678901234567e-300, 1.2345678901234567},
                                   {-0.0012345678901234567, -2.000000000000001},
                                   {123456789.12345678, 5.5e-5}});
  for (CardForm form : {CardForm::Abaqus, CardForm::Ansys, CardForm::LsDyna}) {
    SCOPED_TRACE(card_form_name(form));
    CardOptions options;
    options.form = form;
    options.bulk_modulus = 1234.5678901234567;
    const char* comment = form == CardForm::Abaqus ? "**" : form == CardForm::Ansys ? "!" : "$";
    const char* keyword = form == CardForm::Ansys ? "TB," : "*";
    const std::size_t width = form == CardForm::LsDyna ? kNarrowField : kWideField;
    for (const std::string& field : data_fields(card_text(result, options), comment, keyword)) {
      EXPECT_LE(field.size(), width) << field;
    }
  }
}

TEST(MaterialCard, CompressibilityAsTheUserGaveIt) {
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

TEST(MaterialCard, NoCardForAFitThatCannotBeUsed) {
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

TEST(MaterialCard, AbaqusCardEightValuesALine) {
  std::vector<Term> terms;
  for (int j = 0; j < kMaxTerms; ++j) terms.push_back({0.1 * (j + 1), j % 2 ? -2.0 : 3.0});
  const std::string card = card_text(fit_of(terms), {});
  EXPECT_NE(card.find("*HYPERELASTIC, OGDEN, N=6\n"
                      "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, -0.4, -2\n"
                      "0.75, 3, -0.6000000000000001, -2, 0, 0, 0, 0\n"
                      "0, 0\n"),
            std::string::npos)
      << card;
  EXPECT_NE(card.find("** CalculiX reads the Ogden form with N = 1 to 3 only\n"), std::string::npos);
}

}  // namespace
}  // namespace ogden

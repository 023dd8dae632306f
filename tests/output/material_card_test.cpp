#include "material_card.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "number_format.h"
#include "fitted_sets.h"

namespace ogden {
namespace {

using testing_sets::fit_of;
using testing_sets::kRubber;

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

// A term fitted to 0 (as the global search keeps one) stays in its place,
// named in a comment of each card; no field is a negative zero, which a
// solver may not read as 0.
TEST(MaterialCard, TermsOfZeroStayNamedAndUnsigned) {
  const struct {
    std::vector<Term> terms;
    const char* note;  // the comment's text after its lead
  } sets[] = {
      {{{0.12289056167913331, 5.065134996273969}, {-0.0, -2.0}},
       "term 2 has mu = 0 (the fit left it out): it adds no stress and keeps its place, so "
       "that N is the report's\n"},
      {{{0.0, -0.0}, {0.5, 2.0}, {-0.0, 3.0}},
       "terms 1, 3 have mu = 0 (the fit left them out): they add no stress and keep their "
       "places, so that N is the report's\n"},
  };
  for (const auto& set : sets) {
    for (CardForm form : {CardForm::Abaqus, CardForm::Ansys, CardForm::LsDyna}) {
      SCOPED_TRACE(card_form_name(form));
      CardOptions options;
      options.form = form;
      options.poisson = -0.0;
      const std::string comment = form == CardForm::Abaqus  ? "** "
                                  : form == CardForm::Ansys ? "! "
                                                            : "$ ";
      const std::string card = card_text(fit_of(set.terms), options);
      EXPECT_NE(card.find("\n" + comment + set.note), std::string::npos) << card;
      EXPECT_EQ(card.find("-0,"), std::string::npos) << card;
      EXPECT_EQ(card.find("-0\n"), std::string::npos) << card;
      EXPECT_EQ(card.find("ratio -0)"), std::string::npos) << card;
      const char* keyword = form == CardForm::Ansys ? "TB," : "*";
      for (const std::string& field : data_fields(card, comment, keyword)) {
        EXPECT_NE(field, "-0");
      }
    }
  }
  const std::string whole = card_text(fit_of(kRubber), {});
  EXPECT_EQ(whole.find("mu = 0"), std::string::npos) << whole;
}

// A Poisson's ratio strictly inside (−1, 0.5), given or from K, is stated
// inside it on every form: LS-DYNA's 10-character PR never reads 0.5 or −1,
// and the comments of Abaqus and Ansys give the ratio as given.
TEST(MaterialCard, PoissonsRatioStaysInsideItsRange) {
  struct Case {
    const char* name;
    CardForm form;
    std::optional<double> bulk;
    std::optional<double> poisson;
    const char* shown;  // LS-DYNA: the PR field; else a line of the comment
  };
  const Case cases[] = {
      {"lsdyna: a ratio just below 0.5", CardForm::LsDyna, {}, 0.4999999999, "0.49999999"},
      {"lsdyna: a ratio just above -1", CardForm::LsDyna, {}, -0.9999999999, "-0.9999999"},
      {"lsdyna: a K whose ratio rounds to 0.5 in 8 digits", CardForm::LsDyna, 1e12, {},
       "0.49999999"},
      {"lsdyna: an ordinary ratio kept", CardForm::LsDyna, {}, 0.3, "0.3"},
      {"abaqus: the ratio as given", CardForm::Abaqus, {}, 0.4999999999,
       "(from Poisson's ratio 0.4999999999)\n"},
      {"ansys: the ratio as given", CardForm::Ansys, {}, -0.9999999999,
       "(from Poisson's ratio -0.9999999999)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardOptions options;
    options.form = c.form;
    options.bulk_modulus = c.bulk;
    options.poisson = c.poisson;
    const std::string text = card_text(fit_of(kRubber), options);
    if (c.form == CardForm::LsDyna) {
      const std::vector<std::string> fields = data_fields(text, "$", "*");
      ASSERT_GE(fields.size(), 3u);
      EXPECT_EQ(fields[2], c.shown);  // MID RO PR
      EXPECT_LE(fields[2].size(), kNarrowField);
    } else {
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
  }
}

// The card states its compressible response after its compressibility, in
// each solver's comment syntax: the sizes of falls below the fit, signed
// departures when one rises, the first mode that cannot be solved; a card
// without a response says nothing of it.
TEST(MaterialCard, StatesItsCompressibleResponse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    CardForm form;
    std::vector<ModeDeparture> response;
    const char* line;  // after the compressibility's line; "" for none
  };
  const Case cases[] = {
      {"abaqus, all below", CardForm::Abaqus,
       {{TestMode::Uniaxial, -0.016, 2.0}, {TestMode::Planar, -0.2, 2.0},
        {TestMode::Equibiaxial, -0.0021, -0.4}},
       "** compressible response: stresses below the incompressible fit by up to 1.6 % "
       "(uniaxial), 20.0 % (planar), 0.21 % (equibiaxial) over the tested strains\n"},
      {"ansys, one above", CardForm::Ansys,
       {{TestMode::Uniaxial, -0.016, 2.0}, {TestMode::Planar, 0.003, 2.0}},
       "! compressible response: stresses depart from the incompressible fit by up to -1.6 % "
       "(uniaxial), +0.3 % (planar) over the tested strains\n"},
      {"lsdyna, not solved", CardForm::LsDyna,
       {{TestMode::Uniaxial, -0.016, 2.0}, {TestMode::Planar, nan, 2.5}},
       "$ compressible response: not solved in planar at nominal strain 2.5\n"},
      {"abaqus, none", CardForm::Abaqus, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardOptions options;
    options.form = c.form;
    options.bulk_modulus = 1000.0;
    CardPlan plan = plan_card(fit_of(kRubber), 10, options);
    ASSERT_EQ(plan.obstacle, "");
    plan.card.response = c.response;
    const std::string text = format_card(plan.card);
    const std::string lead = c.form == CardForm::LsDyna ? "$ PR = " : "1 = 2/K";
    const std::size_t after = text.find('\n', text.find(lead)) + 1;
    if (*c.line == '\0') {
      EXPECT_EQ(text.find("compressible response"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.compare(after, std::string(c.line).size(), c.line), 0) << text;
    }
  }
}

}  // namespace
}  // namespace ogden

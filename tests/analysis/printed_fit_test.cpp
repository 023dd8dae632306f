#include "printed_fit.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "example_data.h"
#include "fit_run.h"
#include "fitted_sets.h"
#include "material_card.h"
#include "number_format.h"
#include "report.h"
#include "uncertainty.h"

namespace ogden {
namespace {

using testing_sets::fit_of;
using testing_sets::points_of;
using testing_sets::kCancelling;
using testing_sets::kRubber;

// The card of `result` in `form`, as the run plans it.
std::optional<MaterialCard> card_of(const FitResult& result, CardForm form) {
  CardOptions options;
  options.form = form;
  return plan_card(result, 1, options).card;
}

// The numbers of `line` between `separator`s, from its `skip`th on.
std::vector<double> numbers(const std::string& line, char separator, std::size_t skip = 0) {
  std::vector<double> values;
  std::istringstream fields(line);
  std::string field;
  for (std::size_t k = 0; std::getline(fields, field, separator); ++k) {
    const std::size_t start = field.find_first_not_of(' ');
    if (k < skip || start == std::string::npos) continue;
    double value = 0.0;
    std::from_chars(field.data() + start, field.data() + field.size(), value);
    values.push_back(value);
  }
  return values;
}

// The lines of `text`.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The index of the first of `lines` that begins with `prefix`.
std::size_t line_with(const std::vector<std::string>& lines, const std::string& prefix) {
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind(prefix, 0) != 0) ++k;
  return k;
}

// The constants of the n terms that a card's text writes, the first of
// each term (μ or b) then its α, as the solver reads them in order.
std::vector<double> card_values(const std::string& text, CardForm form, std::size_t n) {
  const std::vector<std::string> lines = lines_of(text);
  std::vector<double> values;
  if (form == CardForm::LsDyna) {
    const std::vector<double> mus = numbers(lines[line_with(lines, "$      MU1") + 1], ',');
    const std::vector<double> alphas = numbers(lines[line_with(lines, "$   ALPHA1") + 1], ',');
    for (std::size_t j = 0; j < n; ++j) values.insert(values.end(), {mus[j], alphas[j]});
    return values;
  }
  const bool abaqus = form == CardForm::Abaqus;
  for (std::size_t k = line_with(lines, abaqus ? "*HYPERELASTIC" : "TBDATA") + abaqus;
       k < lines.size(); ++k) {
    const std::vector<double> more = numbers(lines[k], ',', abaqus ? 0 : 2);
    values.insert(values.end(), more.begin(), more.end());
  }
  values.resize(2 * n);
  return values;
}

// Whether the n terms read back by the check are `written` (b_j and α_j in
// turn or, `by_mu`, μ_j and α_j, with b_j = 2μ_j/α_j).
void expect_read_as_written(const ParameterVector& read, const std::vector<double>& written,
                            bool by_mu, const std::string& output) {
  ASSERT_EQ(written.size() % 2, 0u) << output;
  for (std::size_t j = 0; j < written.size() / 2; ++j) {
    const Term t = term(read, static_cast<int>(j));
    const double alpha = written[2 * j + 1];
    EXPECT_EQ(t.alpha, alpha) << output << ", term " << j + 1;
    EXPECT_EQ(t.b, by_mu ? 2.0 * written[2 * j] / alpha : written[2 * j])
        << output << ", term " << j + 1;
  }
}

// The check reads the constants from the very text each output writes: the
// report's lines, its Abaqus format line and each form of card.
TEST(PrintedFit, ReadsTheConstantsAsEachOutputWritesThem) {
  const FitResult result = fit_of(kCancelling);
  const std::size_t n = kCancelling.size();
  const std::vector<std::string> report = lines_of(format_report(result, term_constants(result)));
  std::vector<double> lines;
  for (std::size_t j = 1; j <= n; ++j) {
    const std::vector<double> pair = numbers(report[j], ' ');
    lines.insert(lines.end(), pair.begin(), pair.end());
  }
  expect_read_as_written(printed_constants(result, PrintedOutput::ReportLines), lines, false,
                         "report lines");
  expect_read_as_written(printed_constants(result, PrintedOutput::AbaqusLine),
                         numbers(report[n + 2], ','), true, "Abaqus format line");
  for (CardForm form : {CardForm::Abaqus, CardForm::Ansys, CardForm::LsDyna}) {
    expect_read_as_written(printed_constants(result, PrintedOutput::Card, form),
                           card_values(format_card(*card_of(result, form)), form, n),
                           form == CardForm::Abaqus, card_form_name(form));
  }
}

// Terms that cancel to their third difference lose the fit in every
// output of six digits or ten characters, and only there; the warnings say
// so, each once, after the one on the cancelling, and point to a card that
// holds the constants.
TEST(PrintedFit, CancellingTermsLoseTheFitInTheNarrowOutputs) {
  const std::string to_wide = "use the constants of an Abaqus or Ansys card (--card abaqus or "
                              "--card ansys), or fewer terms";
  const std::string to_card = "use the card's constants, or fewer terms";
  struct Case {
    const char* name;
    std::optional<CardForm> form;
    bool card_departs;
    std::string remedy;  // of the report's two outputs
  };
  const FitResult result = fit_of(kCancelling);
  const FitProblem data = points_of(result);
  for (const Case& c : {Case{"no card", std::nullopt, false, to_wide},
                        Case{"abaqus", CardForm::Abaqus, false, to_card},
                        Case{"ansys", CardForm::Ansys, false, to_card},
                        Case{"lsdyna", CardForm::LsDyna, true, to_wide}}) {
    SCOPED_TRACE(c.name);
    const PrintedFit check = check_printed_fit(
        data, result, c.form ? card_of(result, *c.form) : std::nullopt);
    ASSERT_TRUE(check.checked);
    EXPECT_EQ(check.sum, 0.0);
    EXPECT_GT(check.allowance, 0.0);  // the floor: S itself is 0
    ASSERT_EQ(check.outputs.size(), c.form ? 3u : 2u);
    EXPECT_TRUE(check.outputs[0].departs);
    EXPECT_TRUE(check.outputs[1].departs);
    if (c.form) {
      EXPECT_EQ(check.outputs[2].departs, c.card_departs);
      EXPECT_EQ(check.outputs[2].sum == 0.0, !c.card_departs);  // 17 digits hold the set exactly
    }
    EXPECT_GT(check.cancellation, 1e6);
    EXPECT_TRUE(check.cancels);
    ASSERT_EQ(check.warnings.size(), c.card_departs ? 4u : 3u);
    EXPECT_EQ(check.warnings[0].text.rfind("the terms cancel: their stresses are together 1.2e+07 "
                                      "times the stress they give over the points fitted", 0),
              0u);
    EXPECT_EQ(check.warnings[1].text, "the six-digit b and alpha lines of the report give S = " +
                                     format_g(check.outputs[0].sum) +
                                     " against 0 of the fitted constants: " + c.remedy);
    EXPECT_EQ(check.warnings[2].text,
              "the six-digit constants of the report's Abaqus format line give S = " +
                  format_g(check.outputs[1].sum) + " against 0 of the fitted constants: " +
                  c.remedy);
    if (c.card_departs) {
      EXPECT_EQ(check.warnings[3].text, "the 10-character fields of the LS-DYNA card give S = " +
                                       format_g(check.outputs[2].sum) +
                                       " against 0 of the fitted constants: use fewer terms, or "
                                       "a card with 20-character fields (--card abaqus or "
                                       "--card ansys)");
    }
  }
}

// A good fit gives the fit in every output, its terms pulling nearly the
// same way; S is the one of the constants in the details, to the bit, on
// the data as read and as weighed for another measure.
TEST(PrintedFit, AGoodFitGivesTheFitInEveryOutput) {
  const FitResult result = fit_of(kRubber);
  ErrorMeasure relative;
  relative.kind = ErrorKind::Relative;
  relative.weights = {1.0, 2.0, 0.0};
  RunData weighed;
  std::string refusal;
  ASSERT_TRUE(make_run_data(testing_sets::example_problem(), relative, weighed, refusal));
  ASSERT_LT(weighed.fitted_on().point_count, weighed.data.point_count);  // no equibiaxial
  for (const FitProblem& problem : {weighed.data, weighed.fitted_on()}) {
    for (CardForm form : {CardForm::Abaqus, CardForm::Ansys, CardForm::LsDyna}) {
      const PrintedFit check = check_printed_fit(problem, result, card_of(result, form));
      ASSERT_TRUE(check.checked);
      EXPECT_EQ(check.sum, estimate_uncertainty(problem, result.parameters, 3).sum);
      EXPECT_EQ(check.allowance, kPrintedSumTolerance * check.sum);
      for (const PrintedSum& printed : check.outputs) EXPECT_FALSE(printed.departs);
      EXPECT_GT(check.cancellation, 1.0);  // one term of the three pulls the other way
      EXPECT_LT(check.cancellation, 1.1);
      EXPECT_TRUE(check.warnings.empty());
    }
  }
}

// On points the set meets exactly, S = 0 and six digits give a small S
// above it: the floor keeps that from warning.
TEST(PrintedFit, RoundingAFitOfSZeroDoesNotWarn) {
  const FitResult result = fit_of(kRubber);
  const FitProblem data = points_of(result);
  const PrintedFit check = check_printed_fit(data, result, std::nullopt);
  ASSERT_TRUE(check.checked);
  EXPECT_EQ(check.sum, 0.0);
  ASSERT_EQ(check.outputs.size(), 2u);
  EXPECT_GT(check.outputs[0].sum, 0.0);
  EXPECT_FALSE(check.outputs[0].departs);
  EXPECT_TRUE(check.warnings.empty());
}

// Without terms, points or finite constants there is nothing to check,
// and nothing to warn of.
TEST(PrintedFit, NothingToCheck) {
  const FitResult rubber = fit_of(kRubber);
  const FitProblem data = points_of(rubber);
  FitProblem no_points = make_problem(3, 0, 0, 0);
  const FitResult not_finite = fit_of({{1.0, 2.0}, {std::nan(""), 3.0}});
  struct Case {
    const char* name;
    const FitProblem& data;
    FitResult result;
  } cases[] = {{"no terms", data, FitResult{}},
               {"no points", no_points, rubber},
               {"not finite", data, not_finite}};
  for (const Case& c : cases) {
    const PrintedFit check = check_printed_fit(c.data, c.result, std::nullopt);
    EXPECT_FALSE(check.checked) << c.name;
    EXPECT_TRUE(check.outputs.empty()) << c.name;
    EXPECT_TRUE(check.warnings.empty()) << c.name;
    EXPECT_EQ(format_printed_fit(check), "") << c.name;
  }
}

}  // namespace
}  // namespace ogden

#include "printed_fit.h"

#include <charconv>
#include <cmath>

#include "number_format.h"

namespace ogden {

namespace {

// The double that `text`, a number an output wrote, reads back as.
double read_back(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The coefficient b of a term stated by its Ogden constant μ and exponent α:
// b = 2μ/α, the inverse of Term::mu, as a solver reads a μ-form card.
double coefficient_of_mu(double mu, double alpha) { return 2.0 * mu / alpha; }

// How an output writes one constant.
using Writer = std::string (*)(double);
std::string six_digits(double value) { return format_g(value); }
std::string six_digits_upper(double value) { return format_g(value, true); }
std::string wide_field(double value) { return format_field(value, kWideField); }
std::string narrow_field(double value) { return format_field(value, kNarrowField); }

// S of the n-term set p on `problem`, each residual times its point's
// factor, summed as S = r·r + S in index order (the sum of
// evaluate_residuals).
double sum_of_squares(const FitProblem& problem, const ParameterVector& p, int n) {
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double r = measured_residual(problem, p, n, i) * residual_weight(problem, i);
    sum = r * r + sum;
  }
  return sum;
}

// C = Σ_i Σ_j |b_j·g_j(λ_i)| / Σ_i |f_i| of the n-term set p over the
// points of `problem`; 1 when no term gives a stress at any point.
double cancellation_of(const FitProblem& problem, const ParameterVector& p, int n) {
  double magnitudes = 0.0, total = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double lambda = problem.stretch[static_cast<std::size_t>(i)];
    const double a = lateral_factor(mode_of(problem, i));
    for (int j = 0; j < n; ++j) {
      const Term t = term(p, j);
      magnitudes = std::fabs(term_powers(lambda, a, t.alpha).basis() * t.b) + magnitudes;
    }
    total = std::fabs(point_model(lambda, 0.0, a, p, n, nullptr)) + total;
  }
  return magnitudes == 0.0 ? 1.0 : magnitudes / total;
}

// What the warning calls the constants of `printed`.
std::string output_phrase(const PrintedSum& printed) {
  switch (printed.output) {
    case PrintedOutput::ReportLines: return "the six-digit b and alpha lines of the report";
    case PrintedOutput::AbaqusLine:
      return "the six-digit constants of the report's Abaqus format line";
    case PrintedOutput::Card: break;
  }
  if (printed.form == CardForm::LsDyna) return "the 10-character fields of the LS-DYNA card";
  return std::string("the constants of the ") +
         (printed.form == CardForm::Ansys ? "Ansys" : "Abaqus") + " card";
}

// What to do when `printed` departs; `card_holds`: whether the card asked
// for gives the fit; `wide_holds`: whether the constants in the
// 20-character fields of an Abaqus or Ansys card do.
std::string remedy(const PrintedSum& printed, bool card_holds, bool wide_holds) {
  const std::string wide = "--card abaqus or --card ansys";
  if (printed.output != PrintedOutput::Card && card_holds) {
    return "use the card's constants, or fewer terms";
  }
  if (wide_holds && printed.output != PrintedOutput::Card) {
    return "use the constants of an Abaqus or Ansys card (" + wide + "), or fewer terms";
  }
  if (wide_holds && printed.form == CardForm::LsDyna) {
    return "use fewer terms, or a card with 20-character fields (" + wide + ")";
  }
  return "use fewer terms, since no output holds enough of their digits";
}

}  // namespace

ParameterVector printed_constants(const FitResult& result, PrintedOutput output, CardForm form) {
  const bool card = output == PrintedOutput::Card;
  const Writer write = output == PrintedOutput::ReportLines ? six_digits
                       : !card                              ? six_digits_upper
                       : form == CardForm::LsDyna           ? narrow_field
                                                            : wide_field;
  const bool by_mu = output == PrintedOutput::AbaqusLine || (card && form == CardForm::Abaqus);
  ParameterVector p{};
  for (int j = 0; j < result.term_count; ++j) {
    const Term t = result.term(j);
    const double alpha = read_back(write(t.alpha));
    const double b = by_mu ? coefficient_of_mu(read_back(write(t.mu())), alpha)
                           : read_back(write(t.b));
    set_term(p, j, {b, alpha});
  }
  return p;
}

PrintedFit check_printed_fit(const FitProblem& data, const FitProblem& fitted_on,
                             const FitResult& result, const std::optional<MaterialCard>& card) {
  PrintedFit check;
  const int n = result.term_count;
  if (n == 0 || fitted_on.point_count == 0 || !result.constants_finite()) return check;
  check.sum = sum_of_squares(fitted_on, result.parameters, n);
  if (!std::isfinite(check.sum)) return check;
  check.checked = true;
  check.allowance = std::fmax(kPrintedSumTolerance * check.sum,
                              kPrintedSumFloor * sum_of_squares(fitted_on, {}, 0));
  auto printed_sum = [&](PrintedOutput output, CardForm form) {
    return sum_of_squares(fitted_on, printed_constants(result, output, form), n);
  };
  auto holds = [&](double sum) { return std::fabs(sum - check.sum) <= check.allowance; };
  check.outputs.push_back({PrintedOutput::ReportLines});
  check.outputs.push_back({PrintedOutput::AbaqusLine});
  if (card) check.outputs.push_back({PrintedOutput::Card, card->form});
  bool any_departs = false;
  for (PrintedSum& printed : check.outputs) {
    printed.sum = printed_sum(printed.output, printed.form);
    printed.departs = !holds(printed.sum);  // a not-a-number departs
    any_departs = any_departs || printed.departs;
  }
  check.cancellation = cancellation_of(data, result.parameters, n);
  check.cancels = check.cancellation > kCancellationBound;
  if (check.cancels) {
    check.warnings.push_back(
        "the terms cancel: their stresses are together " + format_general(check.cancellation, 2) +
        " times the stress they give over the test points, so the constants have no meaning "
        "apart and digits are lost; fewer terms may fit as well");
  }
  if (!any_departs) return check;
  const bool wide_holds = holds(printed_sum(PrintedOutput::Card, CardForm::Ansys));
  const bool card_holds = card && !check.outputs.back().departs;
  for (const PrintedSum& printed : check.outputs) {
    if (!printed.departs) continue;
    check.warnings.push_back(output_phrase(printed) + " give S = " + format_g(printed.sum) +
                             " against " + format_g(check.sum) + " of the fitted constants: " +
                             remedy(printed, card_holds, wide_holds));
  }
  return check;
}

}  // namespace ogden

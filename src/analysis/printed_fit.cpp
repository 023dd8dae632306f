#include "printed_fit.h"

#include <array>
#include <charconv>
#include <cmath>

#include "number_format.h"
#include "ogden_model.h"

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

// S = Σ (stress_i·w_i)² of `problem`, w_i the points' factors: the S of a
// set without terms.
double sum_without_terms(const FitProblem& problem) {
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double r = problem.stress[static_cast<std::size_t>(i)] * residual_weight(problem, i);
    sum = r * r + sum;
  }
  return sum;
}

// Sets of n terms whose S one pass over the points takes, the fitted set
// first; a set whose exponents are those of an earlier one shares the
// powers of each point with it.
struct PassSets {
  int n = 0;
  std::vector<ParameterVector> sets;
  std::vector<std::size_t> powers_of;  // per set: the first set with its exponents
};

// Adds `p` to the pass; returns its index.
std::size_t add_set(PassSets& pass, const ParameterVector& p) {
  std::size_t shared = 0;
  auto same_exponents = [&](const ParameterVector& q) {
    for (int j = 0; j < pass.n; ++j) {
      if (term(q, j).alpha != term(p, j).alpha) return false;
    }
    return true;
  };
  while (shared < pass.sets.size() && !same_exponents(pass.sets[shared])) ++shared;
  pass.sets.push_back(p);
  pass.powers_of.push_back(shared);
  return pass.sets.size() - 1;
}

// S of each set of the pass on `problem`, each residual r_i = stress_i − f_i
// times its point's factor and summed as S = r·r + S in index order, f_i
// summed over the terms as point_model sums it, so that the fitted set's S
// is that of evaluate_residuals to the bit; and C of the fitted set.
struct PassSums {
  std::vector<double> sums;
  double cancellation = 1.0;
};
PassSums take_pass(const FitProblem& problem, const PassSets& pass) {
  const std::size_t count = pass.sets.size();
  PassSums out;
  out.sums.assign(count, 0.0);
  std::vector<std::array<double, kMaxTerms>> basis(count);  // g_j(λ_i) of each set's exponents
  double magnitudes = 0.0, total = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double a = lateral_factor(mode_of(problem, i));
    for (std::size_t s = 0; s < count; ++s) {
      if (pass.powers_of[s] != s) continue;
      for (int j = 0; j < pass.n; ++j) {
        basis[s][j] = term_powers(problem.stretch[k], a, term(pass.sets[s], j).alpha).basis();
      }
    }
    for (std::size_t s = 0; s < count; ++s) {
      const std::array<double, kMaxTerms>& g = basis[pass.powers_of[s]];
      double f = 0.0;
      for (int j = 0; j < pass.n; ++j) {
        const double term_stress = g[j] * term(pass.sets[s], j).b;
        f = term_stress + f;
        if (s == 0) magnitudes = std::fabs(term_stress) + magnitudes;
      }
      if (s == 0) total = std::fabs(f) + total;
      const double r = (problem.stress[k] - f) * residual_weight(problem, i);
      out.sums[s] = r * r + out.sums[s];
    }
  }
  out.cancellation = magnitudes == 0.0 ? 1.0 : magnitudes / total;
  return out;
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

PrintedFit check_printed_fit(const FitProblem& fitted_on, const FitResult& result,
                             const std::optional<MaterialCard>& card) {
  PrintedFit check;
  const int n = result.term_count;
  if (n == 0 || fitted_on.point_count == 0 || !result.constants_finite()) return check;
  PassSets pass{n, {}, {}};
  add_set(pass, result.parameters);
  check.outputs.push_back({PrintedOutput::ReportLines});
  check.outputs.push_back({PrintedOutput::AbaqusLine});
  if (card) check.outputs.push_back({PrintedOutput::Card, card->form});
  for (const PrintedSum& printed : check.outputs) {
    add_set(pass, printed_constants(result, printed.output, printed.form));
  }
  const std::size_t wide = add_set(pass, printed_constants(result, PrintedOutput::Card,
                                                           CardForm::Ansys));
  const PassSums sums = take_pass(fitted_on, pass);
  if (!std::isfinite(sums.sums[0])) return PrintedFit{};
  check.checked = true;
  check.sum = sums.sums[0];
  check.allowance = std::fmax(kPrintedSumTolerance * check.sum,
                              kPrintedSumFloor * sum_without_terms(fitted_on));
  auto holds = [&](double sum) { return std::fabs(sum - check.sum) <= check.allowance; };
  bool any_departs = false;
  for (std::size_t k = 0; k < check.outputs.size(); ++k) {
    PrintedSum& printed = check.outputs[k];
    printed.sum = sums.sums[k + 1];
    printed.departs = !holds(printed.sum);  // a not-a-number departs
    any_departs = any_departs || printed.departs;
  }
  check.cancellation = sums.cancellation;
  check.cancels = check.cancellation > kCancellationBound;
  if (check.cancels) {
    check.warnings.push_back(
        "the terms cancel: their stresses are together " + format_general(check.cancellation, 2) +
        " times the stress they give over the points fitted, so the constants have no meaning "
        "apart and digits are lost; fewer terms may fit as well");
  }
  if (!any_departs) return check;
  const bool wide_holds = holds(sums.sums[wide]);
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

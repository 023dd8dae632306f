/*
 * Measures how much of the fit survives when its constants are rounded as each output writes them,
 * and warns where the sum of squares S departs. check_printed_fit gathers the fitted constants and
 * each rounded set into a single pass over the points, then compares the sums. The sums are found
 * again by position, so the order in which sets are added must match the order in which they are
 * read.
 */
#include "printed_fit.h"

#include <cmath>

#include "number_format.h"

namespace ogden {

namespace {

// How an output other than the report's b and α lines writes one constant.
std::string six_digits_upper(double value) { return format_g(value, true); }
// The two field wrappers fix the width, so that each can serve as a one-argument ConstantWriter.
std::string wide_field(double value) { return format_field(value, kWideField); }
std::string narrow_field(double value) { return format_field(value, kNarrowField); }

// What the warning calls the constants of `printed`.
std::string output_phrase(const PrintedSum& printed) {
  switch (printed.output) {
    case PrintedOutput::ReportLines: return "the six-digit b and alpha lines of the report";
    case PrintedOutput::AbaqusLine:
      return "the six-digit constants of the report's Abaqus format line";
    // A card's name depends on its form as well, so it is chosen below the switch.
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
  // card_holds is false when the card itself departs, so no output is ever told to use a card that
  // loses the fit.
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
  if (output == PrintedOutput::ReportLines) return six_digit_constants(result);
  const bool card = output == PrintedOutput::Card;
  const ConstantWriter write = !card                    ? six_digits_upper
                               : form == CardForm::LsDyna ? narrow_field
                                                          : wide_field;
  // The Abaqus line and the Abaqus card share this setting; the Ansys and LS-DYNA cards take the
  // other and differ from each other in field width. `form` matters for a card alone.
  const bool by_mu = !card || form == CardForm::Abaqus;
  return written_constants(result, write, by_mu);
}

PrintedFit check_printed_fit(const FitProblem& fitted_on, const FitResult& result,
                             const std::optional<MaterialCard>& card, int threads) {
  PrintedFit check;
  const int n = result.term_count;
  if (n == 0 || fitted_on.point_count == 0 || !result.constants_finite()) return check;
  SumPass pass{n, {}, {}};
  // The fitted constants go in first, so sums[0] is the S that the others are held against and
  // output k has its sum at k + 1.
  add_set(pass, result.parameters);
  check.outputs.push_back({PrintedOutput::ReportLines});
  check.outputs.push_back({PrintedOutput::AbaqusLine});
  // The card has to stay last in the list: card_holds reads it with back().
  if (card) check.outputs.push_back({PrintedOutput::Card, card->form});
  for (const PrintedSum& printed : check.outputs) {
    add_set(pass, printed_constants(result, printed.output, printed.form));
  }
  // The 20-character set is tried whether or not such a card was asked for, since remedy may
  // suggest one. It is not among the outputs, so its index is kept. With a card the sums are 0
  // fitted, 1 and 2 report, 3 card, 4 wide.
  const std::size_t wide = add_set(pass, printed_constants(result, PrintedOutput::Card,
                                                           CardForm::Ansys));
  FitOptions options;
  options.threads = threads;
  const PassSums sums = take_pass(fitted_on, pass, options);
  // With no finite S to compare against, a fresh result is returned, which drops the outputs
  // already listed and leaves `checked` unset.
  if (!std::isfinite(sums.sums[0])) return PrintedFit{};
  check.checked = true;
  check.sum = sums.sums[0];
  check.allowance = printed_allowance(fitted_on, check.sum);
  auto holds = [&](double sum) { return printed_sum_holds(sum, check.sum, check.allowance); };
  // Each output is judged before a warning is written, because the advice for the report's lines
  // depends on whether the card, judged last, holds.
  bool any_departs = false;
  for (std::size_t k = 0; k < check.outputs.size(); ++k) {
    PrintedSum& printed = check.outputs[k];
    printed.sum = sums.sums[k + 1];
    printed.departs = !holds(printed.sum);  // a not-a-number departs
    any_departs = any_departs || printed.departs;
  }
  // Cancellation is a matter of the fitted terms, not of rounding, so it is reported before the
  // return for outputs that all hold.
  check.cancellation = sums.cancellation;
  check.cancels = terms_cancel(check.cancellation);
  if (check.cancels) {
    check.warnings.push_back(
        {"the terms cancel: their stresses are together " +
             format_general(check.cancellation, 2) +
             " times the stress they give over the points fitted, so the constants have no "
             "meaning apart and digits are lost; fewer terms may fit as well",
         WarningKind::Distrust, "terms-cancel"});
  }
  if (!any_departs) return check;
  const bool wide_holds = holds(sums.sums[wide]);
  // Without a card the last output is the Abaqus line, so `card` has to be tested first.
  const bool card_holds = card && !check.outputs.back().departs;
  for (const PrintedSum& printed : check.outputs) {
    if (!printed.departs) continue;
    check.warnings.push_back({output_phrase(printed) + " give S = " + format_g(printed.sum) +
                                  " against " + format_g(check.sum) +
                                  " of the fitted constants: " +
                                  remedy(printed, card_holds, wide_holds),
                              WarningKind::Distrust, "printed-constants-lose-fit", "", "", 0,
                              printed.output == PrintedOutput::Card});
  }
  return check;
}

}  // namespace ogden

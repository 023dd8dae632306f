// Whether the constants as each output prints them still give the fit, and
// whether the fitted terms cancel one another.
//
// Each output rounds the constants to its own digits: the report's b and α
// lines and its "Abaqus format" line (μ and α) to six significant digits,
// a material card to the fields of its solver (Abaqus μ and α, Ansys and
// LS-DYNA b and α; card_plan.h). The check rounds them with the very
// formatting function of the output (number_format.h), reads the text back
// and takes S of what it reads on the data set the fit minimised its measure
// on, beside S of the full-precision constants (the S that --details shows
// for them). An output departs when the two differ by more than the
// allowance: kPrintedSumTolerance of S, or kPrintedSumFloor of the S of a
// set without terms when that is larger, so that fits of S near 0 do not
// trip it on rounding alone.
//
// The terms cancel when their stresses, of opposite signs, are far larger
// than the stress they give together: the measure is
//   C = Σ_i Σ_j |b_j·g_j(λ_i)| / Σ_i |Σ_j b_j·g_j(λ_i)|
// over the points fitted (the test points but those of a mode of weight 0),
// g_j the term's stress per unit b (ogden_model.h);
// C is 1 when every term pulls the same way. Above kCancellationBound the
// constants have no meaning apart and about log10(C) of their digits go
// into the cancelling.
//
// The allowance, the measure C, kCancellationBound and the pass that takes
// S and C are the fit folder's (printed_sums.h), which the global search's
// choice shares.
//
// Promises: one pass over the points takes every S and C, the powers of a
// point computed once for each set of exponents (the report's two forms
// share theirs, a 20-character card shares the fit's); the S of the fitted
// constants is that of evaluate_residuals to the bit.
#ifndef OGDEN_FIT_PRINTED_FIT_H
#define OGDEN_FIT_PRINTED_FIT_H

#include <optional>
#include <string>
#include <vector>

#include "warning.h"
#include "card_plan.h"
#include "data_set.h"
#include "ogden_fit.h"
#include "printed_sums.h"

namespace ogden {

// The outputs that print constants.
enum class PrintedOutput {
  ReportLines,  // the report's b and α lines, six digits
  AbaqusLine,   // the report's "Abaqus format" line: μ and α, six digits
  Card,         // the material card asked for, in its solver's fields
};

// S of one output's constants as it prints them.
struct PrintedSum {
  PrintedOutput output = PrintedOutput::ReportLines;
  CardForm form = CardForm::Abaqus;  // the card's form, for a Card
  double sum = 0.0;                  // S of the constants read back from the text
  bool departs = false;              // |sum − S| above the allowance (not-a-number departs)
};

struct PrintedFit {
  bool checked = false;       // the fit has terms, finite constants and a finite S on
                              // points to fit
  double sum = 0.0;           // S of the full-precision constants
  double allowance = 0.0;     // the departure from S that the printed constants may have
  std::vector<PrintedSum> outputs;  // the report's two forms, then the card when there is one
  double cancellation = 1.0;  // C over the points fitted; 1 when no term gives a stress there
  bool cancels = false;       // C above kCancellationBound (a not-a-number C, of stresses
                              // that are not finite, does not count as cancelling)
  // One line each, without the program's name: the terms that cancel, then
  // each output that departs, with what to use instead.
  // Codes "terms-cancel" and "printed-constants-lose-fit".
  std::vector<Warning> warnings;
};

// The n-term set of `result` as `output` writes it, read back from its text
// (`form`: the card's form, for a Card); a μ-form output's b_j = 2μ_j/α_j of
// the μ_j and α_j it writes.
ParameterVector printed_constants(const FitResult& result, PrintedOutput output,
                                  CardForm form = CardForm::Abaqus);

// The check of `result`, fitted on `fitted_on` (the test data, weighed as
// the fit weighs them), for the report and for `card` when one is written;
// its pass over the points on up to `threads` threads (0: one per available
// processor), the same bits for any count.
[[nodiscard]] PrintedFit check_printed_fit(const FitProblem& fitted_on, const FitResult& result,
                                           const std::optional<MaterialCard>& card,
                                           int threads = 1);

}  // namespace ogden

#endif  // OGDEN_FIT_PRINTED_FIT_H

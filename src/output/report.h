// Result report: the text blocks that hand a fit to the user, formatted from
// a FitResult and its FitAnalysis; nothing here computes a figure of the fit.
//
// The report, each line ended by '\n':
//   ANSER count = <count>, S = <sum>, e=<step_length>
//    <b_j> <α_j>                      one line per term, each led by a blank
//   Abaqus format
//   <μ_1>,<α_1>,<μ_2>,<α_2>,...       μ_j = (b_j·α_j)·0.5, every value followed by ','
// Numbers in format_g's %g form (%G on the last line).
#ifndef OGDEN_FIT_REPORT_H
#define OGDEN_FIT_REPORT_H

#include <string>
#include <vector>

#include "analysis.h"
#include "card_response.h"
#include "global_search.h"
#include "small_strain_modulus.h"
#include "printed_fit.h"
#include "minimum_check.h"
#include "table_reader.h"
#include "term_constants.h"

namespace ogden {

// The whole report block of a fit whose terms have the constants
// `constants`.
std::string format_report(const FitResult& result, const std::vector<TermConstants>& constants);

// The --details section: `note` (lines, or empty) first, then the error
// measure minimised, the initial shear modulus with its standard error, the
// small-strain shear modulus of each mode's data beside it, the constants
// with their standard errors and the largest correlation, a table of points,
// strain range, RMS and largest residual and R² per mode that has points,
// and the Drucker stability limits of each mode and side, or why they were
// not checked.
std::string format_details(const std::vector<TermConstants>& constants, const FitAnalysis& analysis,
                           const SmallStrainCheck& small_strain, const ErrorMeasure& measure = {},
                           const std::string& note = "");

// The lines of --details on a compressible card's response: for each row,
// its mode and nominal strain, the fit's nominal stress, the card's and
// their difference in percent of the fit's; empty without rows.
std::string format_card_response(const std::vector<ResponseRow>& rows);

// The lines of --details on the constants as each output prints them: S of
// each output's constants against S of the fitted ones, with the allowance,
// and the measure of the terms' cancelling with its bound; empty when the
// check was not made.
std::string format_printed_fit(const PrintedFit& printed);

// The line that names the error measure: "Minimised: the relative error, ...",
// with the mode weights when they are not all 1.
std::string format_measure(const ErrorMeasure& measure);

// The line on one mode's table for the head of --details, ended by '\n':
// its file, points, delimiter, decimal comma and skipped header lines.
std::string format_table_note(TestMode mode, const std::string& source, std::size_t points,
                              const TableNotes& notes);

// The lines on how a global search went, for the head of --details: what
// it screened and refined, where the chosen run began, and a lower S that the
// choice set aside, with why.
std::string format_search_note(const GlobalResult& global);

// The line on the check of a fixed-start fit's minimum, for the head of
// --details: the best screened grid set, its S beside the fit's and whether
// the fit is a poor minimum; or that no screened set had a basis of full rank.
std::string format_minimum_check(const MinimumCheck& check, const FitResult& result);

// The --compare table: one row per N with S (of `measure`), RMS residual, the largest
// relative standard error of a constant, the predicted stress's standard
// error as a share of the stress, whether the six-digit lines reproduce the
// fit, stability, convergence and AICc, and the N to take with the rule that
// chose it.
std::string format_comparison(const TermsComparison& table, const ErrorMeasure& measure = {});

}  // namespace ogden

#endif  // OGDEN_FIT_REPORT_H

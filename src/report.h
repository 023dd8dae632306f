// Result report: the text block that hands a fit to the user, and the
// judgement of whether it is a usable fit.
//
// The block, each line ended by '\n':
//   ANSER count = <count>, S = <sum>, e=<step_length>
//    <b_j> <α_j>                      one line per term, each led by a blank
//   Abaqus format
//   <μ_1>,<α_1>,<μ_2>,<α_2>,...       μ_j = (b_j·α_j)·0.5, every value followed by ','
// Numbers are written in the C %g form (%G on the last line) at six
// significant digits, with the exponent written with its sign and at least
// three digits (1e-005, 1E+006), -0 for a negative zero, and the forms
// 1.#INF, -1.#INF, -1.#IND, 1.#QNAN, -1.#QNAN, 1.#SNAN, -1.#SNAN for the
// non-finite values.
#ifndef OGDEN_FIT_REPORT_H
#define OGDEN_FIT_REPORT_H

#include <string>

#include "ogden_fit.h"

namespace ogden {

// `value` in the %g form described above (uppercase E for %G). Digits come
// from the correctly rounded conversion of the exact binary value (ties to
// even), independent of the locale.
std::string format_g(double value, bool uppercase = false);

// The whole report block for a fit with `term_count` terms.
std::string format_report(const FitResult& result, int term_count);

// The --details section: the initial shear modulus μ0 = Σ μ_j, a table of
// points, strain range, RMS and largest residual and R² per mode that has
// points, and the Drucker stability limits of each mode and side; `note`
// (a line, or empty) leads the section.
std::string format_details(const FitProblem& problem, const FitResult& result,
                           const std::string& note = "");

// The Abaqus material card "*HYPERELASTIC, OGDEN, N=n" with data lines of at
// most eight values, μ1, α1, …, μn, αn, D1, …, Dn (D = 0: incompressible),
// each value in the fewest digits that read back to the same double. Empty
// for no terms or when a constant is not finite.
std::string format_abaqus_card(const FitResult& result, int term_count);

// Whether a fit is usable: it stopped on the step tolerance and every value
// the report prints is finite. `problem` is empty for a usable fit, otherwise
// it says which condition failed, for a one-line warning.
struct Verdict {
  bool usable = true;
  std::string problem;
};
Verdict judge(const FitResult& result, int term_count);

}  // namespace ogden

#endif  // OGDEN_FIT_REPORT_H

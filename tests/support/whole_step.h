// The fit's parts applied to all points at once, for tests and benchmarks:
// the Jacobian of every point, and one damped step from given residuals. The
// fit itself evaluates and sums its rows a block at a time and never calls
// these; they give the same bits.
#ifndef OGDEN_FIT_WHOLE_STEP_H
#define OGDEN_FIT_WHOLE_STEP_H

#include "ogden_model.h"

namespace ogden {

// Writes the analytic Jacobian of the residuals at p into `jacobian`, by rows
// of length kMaxParameters (row i = point, column k = slot, first 2N used), as
// point_model gives each row. `jacobian` has M·kMaxParameters entries.
void evaluate_jacobian(const FitProblem& problem, const ParameterVector& p, double* jacobian);

// One damped Gauss–Newton step from p, whose residuals are r: with the
// analytic Jacobian J, writes the first P = 2N slots of
//   trial = p − (JᵀJ + damping·I)⁻¹ Jᵀ r
// and returns the squared step length e = Σ δ_k², as solve_step does with
// the sums of all the points' rows.
double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial);

}  // namespace ogden

#endif  // OGDEN_FIT_WHOLE_STEP_H

// The plain evaluation of the fit, kept as the yardstick of the fast one: per
// iteration the current vector's residuals, its Jacobian (powers computed
// again, logarithms taken per point), an explicit transpose, the normal
// matrix formed in full, and the trial's residuals. Its results define what
// the program's fit must reproduce bit for bit.
#ifndef OGDEN_FIT_REFERENCE_FIT_H
#define OGDEN_FIT_REFERENCE_FIT_H

#include "ogden_fit.h"

namespace ogden::reference {

// S and the residuals of `parameters`, in the fit's order of operations.
double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals);

// One damped step from p with residuals r: trial = p − (JᵀJ + damping·I)⁻¹ Jᵀ r;
// returns the squared step length.
double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial);

// The whole fit with the three evaluations per iteration, stopped after
// `max_iterations` (the program's cap unless a benchmark sets fewer).
FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                  int max_iterations = kMaxIterations);

}  // namespace ogden::reference

#endif  // OGDEN_FIT_REFERENCE_FIT_H

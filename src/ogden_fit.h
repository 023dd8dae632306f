// Ogden fit: the incompressible Ogden model in nominal-stress form for the
// three homogeneous test modes, and its least-squares fit to a FitProblem by a
// Levenberg–Marquardt iteration (damping added equally to every diagonal entry
// of the normal matrix, adapted by a factor of 10).
//
// Model, for point i with stretch λ_i and lateral factor a_i of its mode:
//   f_i = Σ_j b_j · (λ_i^(α_j − 1) − λ_i^(a_i·α_j − 1)),   r_i = stress_i − f_i,
//   S = Σ_i r_i².
// In Ogden constants b_j = 2·μ_j / α_j.
//
// Promises: every result is a fixed sequence of IEEE double operations, each
// rounded on its own, every sum accumulated from 0 in index order, the powers
// and logarithms taken from the C library's pow and log. The same problem and
// start give the same bits on every run. Non-finite values are never trapped:
// they flow into the results, and the fit says how it stopped.
#ifndef OGDEN_FIT_OGDEN_FIT_H
#define OGDEN_FIT_OGDEN_FIT_H

#include <array>
#include <cstdint>
#include <memory>

#include "test_data.h"

namespace ogden {

inline constexpr int kMaxParameters = 2 * kMaxTerms;  // slots of a ParameterVector
inline constexpr int kMaxIterations = 1000;           // iteration cap of the fit
inline constexpr double kInitialDamping = 0.01;       // damping of the first step
inline constexpr double kDampingFactor = 10.0;        // damping × on rejection, ÷ on acceptance
inline constexpr double kStepTolerance = 1e-5;        // stop once the squared step is below this

// Term j holds its coefficient b_j in slot 2j and its exponent α_j in slot
// 2j + 1; only the first 2N slots are meaningful.
using ParameterVector = std::array<double, kMaxParameters>;

// The fit's outcome.
struct FitResult {
  std::int32_t count = 0;         // index of the iteration that stopped; kMaxIterations at the cap
  double sum = 0.0;               // S at the start of the last iteration (before its step)
  double step_length = 0.0;       // squared length of the last step
  ParameterVector parameters{};   // accepted vector at the end (first 2N slots)
  bool converged = false;         // stopped on the step tolerance, not at the cap
};

// Starting vector for n terms: every b_j = 1, exponents 1, −2, 10, 4, 5, 6 for
// terms 0 to 5 (as many as n asks for); the other slots 0.
ParameterVector start_vector(int n);

// Lateral exponent factor a of a mode: −0.5 uniaxial, −1 planar, −2 equibiaxial.
double lateral_factor(TestMode mode);

// Nominal stress f the n-term set p predicts in `mode` at nominal strain
// `strain` (stretch 1 + strain), in the order of operations of the fit.
double model_stress(const ParameterVector& p, int n, TestMode mode, double strain);

// Writes r_i = stress_i − f_i for i = 0 … M − 1 into `residuals` (at least M
// entries) and returns S = Σ r_i², with
//   total = 0; total = (u − w)·b_j + total for j = 0 … N − 1,
//   u = pow(λ_i, α_j − 1), w = pow(λ_i, a_i·α_j − 1),
//   S = r_i·r_i + S for i = 0 … M − 1.
double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals);

// Overwrites the n × n matrix B with the inverse of A by Gauss–Jordan
// elimination without pivot search or row exchange, destroying A. Both are
// stored by rows with row length kMaxParameters. A zero pivot yields
// non-finite entries; nothing is tested.
void invert_gauss_jordan(double* a, double* b, int n);

// Writes the analytic Jacobian of the residuals at p into `jacobian`, by rows
// of length kMaxParameters (row i = point, column k = slot, first 2N used):
//   J[i][2j] = −(u − w),   J[i][2j+1] = ((−b_j)·(u − w·a_i))·ln λ_i,
// with u and w as for evaluate_residuals. `jacobian` has M·kMaxParameters
// entries.
void evaluate_jacobian(const FitProblem& problem, const ParameterVector& p, double* jacobian);

// One damped Gauss–Newton step from p, whose residuals are r: with the
// analytic Jacobian J of evaluate_jacobian, writes the first P = 2N slots of
//   trial = p − (JᵀJ + damping·I)⁻¹ Jᵀ r
// and returns the squared step length e = Σ δ_k². Each entry of JᵀJ and Jᵀr
// is a sum over the points in index order from 0; (JᵀJ + damping·I) is
// inverted by invert_gauss_jordan; δ_k = Σ_l B[k][l]·(Jᵀr)_l in order of l.
double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial);

// How the fit spreads its per-point work. Results are the same bits for any
// choice.
struct FitOptions {
  int threads = 0;  // threads to use at most; 0: one per processor the process may run on
  std::int64_t min_points_per_thread = 8192;  // fewer points per thread do not pay for it
};

// Processors this process may run on: its affinity mask where the system has
// one (so that a process pinned to one core uses one thread), else the
// machine's hardware threads; at least 1.
int available_processors();

struct FitWork;  // the fit's buffers and threads, private to the fit

// State of one fit between iterations.
struct FitState {
  ParameterVector current{};         // accepted vector
  ParameterVector trial{};           // last trial of the step
  double damping = kInitialDamping;  // added to the normal matrix's diagonal
  std::int32_t iteration = 0;        // iterations completed
  double sum = 0.0;                  // S of `current` at the start of the last iteration
  double step_length = 0.0;          // e of the last step
  double trial_sum = 0.0;            // S of the last trial
  bool accepted = false;             // whether the last trial was taken
  std::shared_ptr<FitWork> work;     // the normal equations of `current` and `trial`, threads
};

// State before the first iteration: current = start, damping kInitialDamping,
// the start's residuals, Jacobian and sum already evaluated. All storage the
// iterations need is taken here.
FitState begin_fit(const FitProblem& problem, const ParameterVector& start,
                   const FitOptions& options = {});

// One iteration of the Levenberg–Marquardt fit, the same bits as: sum =
// S(current), one damped_step, trial_sum = S(trial); the trial is rejected
// (damping × 10) when trial_sum > sum, or when trial_sum is not-a-number while
// sum is a number, and otherwise accepted (damping ÷ 10, current = trial).
// Returns true when the squared step length is below kStepTolerance (a
// not-a-number is not), whatever the decision; otherwise counts the iteration
// and returns false. The sum of `current` is never evaluated twice: the same
// vector gives the same bits.
bool fit_iteration(const FitProblem& problem, FitState& state);

// The whole fit from `start`: iterations until fit_iteration stops or
// kMaxIterations have been counted.
FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                  const FitOptions& options = {});

}  // namespace ogden

#endif  // OGDEN_FIT_OGDEN_FIT_H

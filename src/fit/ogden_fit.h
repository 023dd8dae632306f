// Ogden fit: the least-squares fit of the model (ogden_model.h) to a
// FitProblem by a Levenberg–Marquardt iteration: damping added equally to
// every diagonal entry of the normal matrix, multiplied by 10 when a step
// makes S worse and divided by 10 otherwise, the analytic Jacobian, and a
// stop once the squared step length falls below kStepTolerance or after
// kMaxIterations.
//
// Promises: the same problem and start give the same bits on every run and
// for any number of threads: those of the plain evaluation of the
// definition (per iteration the current vector's residuals, one damped step,
// the trial's residuals). Non-finite values are never trapped: they flow into
// the results, and the result says how the fit stopped.
#ifndef OGDEN_FIT_OGDEN_FIT_H
#define OGDEN_FIT_OGDEN_FIT_H

#include <cstdint>
#include <limits>
#include <memory>

#include "normal_equations.h"
#include "ogden_model.h"
#include "parallel.h"

namespace ogden {

inline constexpr int kMaxIterations = 1000;           // iteration cap of the fit
inline constexpr double kInitialDamping = 0.01;       // damping of the first step
inline constexpr double kDampingFactor = 10.0;        // damping × on rejection, ÷ on acceptance
inline constexpr double kStepTolerance = 1e-5;        // stop once the squared step is below this

// A fitted set and how its fit stopped: what the report, the analysis, the
// material card and the chart are given.
struct FitResult {
  int term_count = 0;             // N, the terms of `parameters`
  std::int32_t count = 0;         // index of the iteration that stopped; kMaxIterations at the cap
  double sum = 0.0;               // S at the start of the last iteration (before its step)
  double step_length = 0.0;       // e, the squared length of the last step
  ParameterVector parameters{};   // accepted vector at the end (first 2N slots)
  bool converged = false;         // stopped on the step tolerance, not at the cap

  Term term(int j) const { return ogden::term(parameters, j); }
  // Whether b, α and μ of every term are finite (constants_finite).
  bool constants_finite() const { return ogden::constants_finite(parameters, term_count); }
  // Whether every value the report prints is finite: S, e and the constants.
  bool printed_finite() const {
    return std::isfinite(sum) && std::isfinite(step_length) && constants_finite();
  }
};

// The normal equations of a fit's final vector on the points it was fitted
// to, as the fit summed them: the triangle of JᵀJ and Jᵀr and S = Σ r_i²,
// each sum from 0 over the points in index order (rows and residuals times
// the points' factors, when the data set has them).
struct FitEquations {
  TriangleSums sums = {};
  double sum = 0.0;
};

// How the fit spreads its per-point work. Results are the same bits for any
// choice.
struct FitOptions {
  int threads = 0;  // threads to use at most; 0: one per processor the process may run on
  std::int64_t min_points_per_thread = 8192;  // fewer points per thread do not pay for it
  ThreadStarter start = start_thread;         // how the fit's threads are started
};

struct FitWork;  // the fit's buffers and threads, private to the fit

// State of one fit between iterations. Move-only: its work holds the normal
// equations of `current`, so a copy would iterate on the sums of another
// fit's vector. A moved-from state may only be assigned to or destroyed.
struct FitState {
  FitState();
  FitState(FitState&& other) noexcept;
  FitState& operator=(FitState&& other) noexcept;
  FitState(const FitState&) = delete;
  FitState& operator=(const FitState&) = delete;
  ~FitState();

  ParameterVector current{};         // accepted vector
  ParameterVector trial{};           // last trial of the step
  double damping = kInitialDamping;  // added to the normal matrix's diagonal
  std::int32_t iteration = 0;        // iterations completed
  double sum = 0.0;                  // S of `current` at the start of the last iteration
  double step_length = 0.0;          // e of the last step
  double trial_sum = 0.0;            // S of the last trial
  bool accepted = false;             // whether the last trial was taken
  std::unique_ptr<FitWork> work;     // the normal equations of `current` and `trial`, threads
};

// State before the first iteration: current = start, damping kInitialDamping,
// the start's residuals, normal equations and sum already evaluated. All
// storage the iterations need is taken here.
[[nodiscard]] FitState begin_fit(const FitProblem& problem, const ParameterVector& start,
                                 const FitOptions& options = {});

// The threads the fit of `problem` runs on (as FitOptions ask; fewer when
// threads cannot be started).
int fit_threads(const FitState& state);

// One iteration of the Levenberg–Marquardt fit, the same bits as: sum =
// S(current), one damped step, trial_sum = S(trial); the trial is rejected
// (damping × 10) when trial_sum > sum, or when trial_sum is not-a-number while
// sum is a number, and otherwise accepted (damping ÷ 10, current = trial).
// Returns true when the squared step length is below kStepTolerance (a
// not-a-number is not), whatever the decision; otherwise counts the iteration
// and returns false. The sum of `current` is never evaluated twice: the same
// vector gives the same bits. A stop is not counted: a loop bounded by
// `iteration` alone would never end once the step meets the tolerance, so the
// flag must be checked.
[[nodiscard]] bool fit_iteration(const FitProblem& problem, FitState& state);

// The whole fit from `start`: iterations until fit_iteration stops or
// kMaxIterations have been counted. With `equations`, also the normal
// equations of the result's parameters into it, at no further cost.
[[nodiscard]] FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                                const FitOptions& options = {},
                                FitEquations* equations = nullptr);

// Where a fit that is going nowhere may be given up: once `iteration`
// iterations are counted, when S (FitState::sum) is then above `sum`. A
// not-a-number S is not above it. The default never gives up.
struct GiveUp {
  std::int32_t iteration = kMaxIterations;
  double sum = std::numeric_limits<double>::infinity();
};

// run_fit from `start`, the same bits, but ended, unconverged, where
// `give_up` says: then the result's count is give_up.iteration, below
// kMaxIterations (given_up tells).
[[nodiscard]] FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                                const FitOptions& options, const GiveUp& give_up);

// Whether `fit` was given up: unconverged before the cap.
inline bool given_up(const FitResult& fit) {
  return !fit.converged && fit.count < kMaxIterations;
}

}  // namespace ogden

#endif  // OGDEN_FIT_OGDEN_FIT_H

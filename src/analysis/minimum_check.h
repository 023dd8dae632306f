// Minimum check: whether a fit from the fixed start stopped in a minimum
// clearly worse than one the global search would reach, found cheaply. The
// global search's screen (best_screened_set, global_search.h) ranks the grid
// exponent sets with optimal coefficients on an evenly spaced subsample; the
// best set's coefficients are then solved on all points (on the screen's
// subsample beyond kCheckAllPoints points, so that memory stays that of the
// fit), and S of that set on all points, the measure the fit minimises, is
// set beside the S of the fit's constants (not the report's S, the sum
// before the last step). A fit whose S is more than kPoorMinimumFactor times
// that S is a poor minimum when the set is as sound as the fit by the global
// search's rule: stable over the tested range, or the fit is not, and the fit
// is not exact to the data's round-off (kExactFitShare). The
// screened set, as it stands, then fits clearly better, and the search,
// which refines it, would not set it aside for the fit.
//
// Promises: the cost is bounded but for passes over the points: at most
// kMaxGridSets sets screened on at most kScreenPointsPerMode points of each
// mode and one solve on at most kCheckAllPoints points; then S summed over
// all points in index order, and the stability of the set (and, when the
// fit's S is the higher by the factor, of the fit) at the test points as
// the analysis checks it. Memory beyond the data's is bounded likewise. The
// same data give the same figures, whatever the number of threads. Nothing
// is checked for a run of the global search (its screen is its own), nor
// for no terms or no points.
#ifndef OGDEN_FIT_MINIMUM_CHECK_H
#define OGDEN_FIT_MINIMUM_CHECK_H

#include <cstdint>
#include <optional>
#include <string>

#include "fit_run.h"
#include "ogden_model.h"

namespace ogden {

inline constexpr double kPoorMinimumFactor = 2.0;  // a fit's S above this many times the
                                                   // screened set's is a poor minimum
inline constexpr double kExactFitShare = 1e-12;  // a fit's S below this share of the S of
                                                 // no terms is exact to the data's round-off
inline constexpr std::int64_t kCheckAllPoints = 20000;  // data sets up to this size solve the
                                                        // set's coefficients on all points

// What the check found of the fit.
enum class MinimumVerdict {
  Sound,         // its S is not above kPoorMinimumFactor times the set's (or either is
                 // not a number), or it is exact to the data's round-off
  SetUnstable,   // it is, but the set is unstable over the tested range and the fit is not
  Poor,          // it is, and the set is as sound as the fit: a poor minimum
};

// The figures of the check.
struct MinimumCheck {
  std::int64_t sets_screened = 0;  // the grid sets the screen ranked
  bool found = false;              // a set's basis had full rank (else nothing below is set)
  ParameterVector screened{};      // the best set with its coefficients, term_count terms
  double screened_sum = 0.0;       // S of `screened` on all points, when found
  double fit_sum = 0.0;            // S of the fit's constants on all points, when the
                                   // report's S is above kPoorMinimumFactor times that
  bool exact = false;              // fit_sum is within kExactFitShare of S of no terms
  bool solved_on_all = false;      // its coefficients were solved on all points
  bool screened_stable = false;    // `screened` is stable over the tested range
  MinimumVerdict verdict = MinimumVerdict::Sound;
  bool poor() const { return verdict == MinimumVerdict::Poor; }
};

// The check of `result`, fitted on `fitted_on` from the fixed start to the
// test data `data` (the same set unless the error measure weighs or leaves
// out points), stability judged over the tested range of `data`, the
// screen's work spread as `options` say; none for no terms or no points.
[[nodiscard]] std::optional<MinimumCheck> check_minimum(const FitProblem& fitted_on,
                                                        const FitProblem& data,
                                                        const FitResult& result,
                                                        const FitOptions& options = {});

// The check a run takes: none after a global search, else check_minimum on
// what the run fitted, on at most `threads` threads (0: one per processor).
[[nodiscard]] std::optional<MinimumCheck> check_run_minimum(const RunData& run,
                                                            const FitOutcome& outcome,
                                                            int threads = 0);

// The warning of a poor minimum, one line without the program's name: the
// screened set's exponents and S beside the S of the fit's constants, that
// the fit should not be trusted as it stands, and to try --global.
std::string poor_minimum_warning(const MinimumCheck& check, const FitResult& result);

}  // namespace ogden

#endif  // OGDEN_FIT_MINIMUM_CHECK_H

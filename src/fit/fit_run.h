// A run's data and the fit a run asks for: the test data as read, the
// measure the fit minimises and the data set it minimises it on, travelling
// as one value; then the fixed-start fit or the global search, and the
// global choices for 1 to kMaxTerms terms that the comparison of terms
// takes.
#ifndef OGDEN_FIT_FIT_RUN_H
#define OGDEN_FIT_FIT_RUN_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "error_measure.h"
#include "global_search.h"
#include "ogden_fit.h"

namespace ogden {

// The data of one run.
struct RunData {
  FitProblem data;        // the test data as read
  ErrorMeasure measure;   // what the fit minimises
  FitProblem weighed;     // the data set weighed for a measure other than the default
  std::vector<std::string> measure_warnings;  // from weighing, one line each
  FitProblem inside;      // with a fit range, the points of `data` inside it, as read
  FitProblem outside;     // with a fit range, the points of `data` outside it, as read
  // What the fit minimises its measure on: the data as read, or weighed.
  const FitProblem& fitted_on() const { return measure.is_default() ? data : weighed; }
  // The points whose fit quality is judged: those inside the fit range, or all.
  const FitProblem& judged() const { return measure.range.given ? inside : data; }
};

// The data of a run on `data` (read as `origin` says) with `measure`,
// weighed (weigh_data) when the measure is not the default, and split by its
// fit range when it has one. On a refusal returns false with
// `refusal` set to one line, without the program's name.
[[nodiscard]] bool make_run_data(FitProblem data, const ErrorMeasure& measure, RunData& run,
                                 std::string& refusal, const DataOrigin& origin = {});

// Told how far the fit of a run is, `done` of `total` steps (a step is one
// level of a global search, or the fixed start's fit), first with 0 done and
// then after each step; returns whether to go on. A false with steps left
// stops the work before the next step; after the last one it changes nothing.
using FitProgress = std::function<bool(int done, int total)>;

// What a run asks of the fit.
struct FitRequest {
  bool global = false;   // the global search's choice instead of the fixed start's fit
  bool compare = false;  // the global choices for 1 to kMaxTerms terms besides
  int threads = 0;       // the threads the fit may use at most (FitOptions); the same bits
                         // for any count
};

// What the fit of a run gave.
struct FitOutcome {
  // The progress hook stopped the work before it ended: the rest holds
  // nothing (no levels, no global choice, the result of no fit).
  bool stopped = false;
  FitResult result;                   // the fit the report gives
  std::optional<GlobalResult> global; // the search's choice, when the search chose it
  std::vector<GlobalResult> levels;   // the choices for 1 to kMaxTerms terms, when compared
                                      // on a data set with points
  // The normal equations of result.parameters on run.fitted_on(), when the
  // fit left them (the fixed start's fit does; the global search's choice
  // need not have been fitted on those very points).
  std::optional<FitEquations> equations;
};

// The fit `request` asks for on run.fitted_on(), the global search judging
// stability over the tested range of run.data. With both a comparison and
// the search, the search's choice for N terms is the comparison's own. The
// steps are the comparison's kMaxTerms levels (with points), then the
// search's levels (max(1, N), none when the comparison gave them) or the
// fixed start's fit; `progress` (if given) is told them in that order.
[[nodiscard]] FitOutcome fit_run(const RunData& run, const FitRequest& request,
                                 const FitProgress& progress = {});

// Points of non-zero strain in `problem` (strain exactly 0 tells the fit
// nothing).
std::int64_t strained_points(const FitProblem& problem);

// The warning, one line without the program's name, that the points the fit
// takes (a fit range, mode weights or point weights of 0 leave the others
// out) hold fewer of non-zero strain than the fit has constants, while the
// data as read hold enough (data_warnings says it of those); empty when the
// fit takes enough, or all.
std::string fitted_points_warning(const RunData& run);

}  // namespace ogden

#endif  // OGDEN_FIT_FIT_RUN_H

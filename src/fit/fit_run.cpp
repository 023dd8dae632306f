/*
 * Prepares the data of a run and fits it, telling a progress hook of each step. make_run_data
 * keeps the data as read beside the weighed set and the points inside and outside the range;
 * fit_run then fits what fitted_on() gives, by global searches, a single fit from a start vector,
 * or both. FitSteps carries the stop request between these stages, and a stopped run returns an
 * outcome with only its flag set.
 */
#include "fit_run.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ogden {

namespace {

// The steps of one run's fit as its progress hook is told them, and whether
// the hook stopped the work.
class FitSteps {
 public:
  FitSteps(const FitProgress& progress, int total) : progress_(progress), total_(total) {}

  // Tells the hook that `done` steps are done; false once it has stopped
  // the work with steps left.
  [[nodiscard]] bool reach(int done) {
    // Once stopped, the hook is not called again. A false at the last step is ignored, because the
    // work is already complete: with a total of 7, it stops at 6 but not at 7.
    if (!stopped_ && progress_ && !progress_(done, total_) && done < total_) stopped_ = true;
    return !stopped_;
  }
  bool stopped() const { return stopped_; }

  // The global searches for 1 to problem.term_count terms, the hook told
  // after each level as steps after the `before` done.
  std::vector<GlobalResult> search(FitProblem problem, const FitOptions& options,
                                   const FitProblem& tested_on, int before) {
    const LevelProgress after_level = [this, before](int levels) { return reach(before + levels); };
    std::vector<GlobalResult> levels =
        global_fits(std::move(problem), options, &tested_on,
                    progress_ ? after_level : LevelProgress{});
    // A stop inside global_fits skips this line and may leave levels in the result, so callers
    // must test stopped() before using them.
    if (!stopped_ && !reach(before + static_cast<int>(levels.size()))) levels.clear();
    return levels;
  }

 private:
  // Held by reference: the hook must outlive this object.
  const FitProgress& progress_;
  int total_ = 0;
  bool stopped_ = false;
};

// The outcome of a run whose hook stopped its fit.
FitOutcome stopped_outcome() {
  FitOutcome outcome;
  outcome.stopped = true;
  return outcome;
}

}  // namespace

bool make_run_data(FitProblem data, const ErrorMeasure& measure, RunData& run,
                   std::string& refusal, const DataOrigin& origin) {
  run.measure = measure;
  // A default measure skips the weighing, so no second copy of the data is made.
  if (!measure.is_default() &&
      !weigh_data(data, measure, run.weighed, run.measure_warnings, refusal, origin)) {
    return false;
  }
  if (measure.range.given) {
    run.inside = range_points(data, measure.range, true);
    run.outside = range_points(data, measure.range, false);
  }
  // Moved last, since the weighing and both range splits read data.
  run.data = std::move(data);
  return true;
}

FitOutcome fit_run(const RunData& run, const FitRequest& request, const FitProgress& progress) {
  const FitProblem& problem = run.fitted_on();
  FitOptions options;
  options.threads = request.threads;
  const int n = problem.term_count;
  const bool compare = request.compare && problem.point_count > 0;
  const int compared = compare ? kMaxTerms : 0;
  // A comparison already searches the level of n terms, so a global fit then adds no steps.
  // Without it, n = 3 counts 3 steps, and n = 0 still counts one.
  const int searched = compare && n > 0 ? 0 : std::max(1, n);
  FitSteps steps(progress, compared + (request.global ? searched : 1));
  // Lets the hook cancel before any fitting starts.
  if (!steps.reach(0)) return stopped_outcome();
  FitOutcome outcome;
  if (compare) {
    FitProblem all_terms = problem;
    all_terms.term_count = kMaxTerms;
    outcome.levels = steps.search(std::move(all_terms), options, run.data, 0);
    if (steps.stopped()) return stopped_outcome();
  }
  if (request.global) {
    if (searched == 0) {
      // Levels start at one term, so n terms are at index n - 1. Copied, not moved, because
      // outcome.levels keeps its entry.
      outcome.global = outcome.levels[n - 1];
    } else {
      std::vector<GlobalResult> levels = steps.search(problem, options, run.data, compared);
      if (steps.stopped()) return stopped_outcome();
      outcome.global = std::move(levels.back());
    }
    outcome.result = outcome.global->fit;
  } else {
    // Must exist before run_fit, which is given a pointer to it; a global fit leaves it unset.
    outcome.equations.emplace();
    outcome.result =
        run_fit(problem, start_vector(problem.term_count), options, &*outcome.equations);
    // This step equals the total here, so the hook hears of the end but can no longer discard the
    // fit.
    if (!steps.reach(compared + 1)) return stopped_outcome();
  }
  return outcome;
}

std::int64_t strained_points(const FitProblem& problem) {
  std::int64_t strained = 0;
  // A point at stretch exactly 1 has a model stress of 0 whatever the constants, so it does not
  // help to determine them.
  for (double stretch : problem.stretch) strained += stretch != 1.0 ? 1 : 0;
  return strained;
}

std::string fitted_points_warning(const RunData& run) {
  const std::int64_t constants = 2 * static_cast<std::int64_t>(run.data.term_count);
  const std::int64_t read = strained_points(run.data);
  const std::int64_t taken = strained_points(run.fitted_on());
  // Speaks only when the range or weights cause the shortage. For 3 terms, so 6 constants, 10
  // points read and 4 taken give the warning; 5 read and 4 taken give none.
  if (read < constants || !(taken < constants)) return "";
  return "the fit takes " + std::to_string(taken) + (taken == 1 ? " point" : " points") +
         " with a non-zero strain (of " + std::to_string(read) +
         " read; the fit range and the weights leave out the others) for " +
         std::to_string(constants) +
         " constants (2 a term): the fit cannot determine them all; widen the fit range, weigh "
         "more points or fit fewer terms";
}

}  // namespace ogden

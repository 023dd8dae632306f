#include "fit_run.h"

#include <string>
#include <utility>

namespace ogden {

bool make_run_data(FitProblem data, const ErrorMeasure& measure, RunData& run,
                   std::string& refusal, const DataOrigin& origin) {
  run.measure = measure;
  if (!measure.is_default() &&
      !weigh_data(data, measure, run.weighed, run.measure_warnings, refusal, origin)) {
    return false;
  }
  if (measure.range.given) {
    run.inside = range_points(data, measure.range, true);
    run.outside = range_points(data, measure.range, false);
  }
  run.data = std::move(data);
  return true;
}

FitOutcome fit_run(const RunData& run, const FitRequest& request) {
  const FitProblem& problem = run.fitted_on();
  FitOptions options;
  options.threads = request.threads;
  FitOutcome outcome;
  if (request.compare && problem.point_count > 0) {
    FitProblem all_terms = problem;
    all_terms.term_count = kMaxTerms;
    outcome.levels = global_fits(std::move(all_terms), options, &run.data);
  }
  if (request.global) {
    const int n = problem.term_count;
    outcome.global = !outcome.levels.empty() && n > 0 ? outcome.levels[n - 1]
                                                      : global_fit(problem, options, &run.data);
    outcome.result = outcome.global->fit;
  } else {
    outcome.result = run_fit(problem, start_vector(problem.term_count), options);
  }
  return outcome;
}

std::int64_t strained_points(const FitProblem& problem) {
  std::int64_t strained = 0;
  for (double stretch : problem.stretch) strained += stretch != 1.0 ? 1 : 0;
  return strained;
}

std::string fitted_points_warning(const RunData& run) {
  const std::int64_t constants = 2 * static_cast<std::int64_t>(run.data.term_count);
  const std::int64_t read = strained_points(run.data);
  const std::int64_t taken = strained_points(run.fitted_on());
  if (read < constants || !(taken < constants)) return "";
  return "the fit takes " + std::to_string(taken) + (taken == 1 ? " point" : " points") +
         " with a non-zero strain (of " + std::to_string(read) +
         " read; the fit range and the weights leave out the others) for " +
         std::to_string(constants) +
         " constants (2 a term): the fit cannot determine them all; widen the fit range, weigh "
         "more points or fit fewer terms";
}

}  // namespace ogden

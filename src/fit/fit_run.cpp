#include "fit_run.h"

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
  FitOutcome outcome;
  if (request.compare && problem.point_count > 0) {
    FitProblem all_terms = problem;
    all_terms.term_count = kMaxTerms;
    outcome.levels = global_fits(std::move(all_terms), {}, &run.data);
  }
  if (request.global) {
    const int n = problem.term_count;
    outcome.global = !outcome.levels.empty() && n > 0 ? outcome.levels[n - 1]
                                                      : global_fit(problem, {}, &run.data);
    outcome.result = outcome.global->fit;
  } else {
    outcome.result = run_fit(problem, start_vector(problem.term_count));
  }
  return outcome;
}

}  // namespace ogden

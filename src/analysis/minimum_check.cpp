#include "minimum_check.h"

#include <algorithm>
#include <cmath>

#include "global_search.h"
#include "number_format.h"
#include "stability.h"

namespace ogden {

namespace {

// S of the n-term set p on all points of `problem`, with their factors,
// summed as S = r_i·r_i + S in index order, without a buffer of residuals.
double sum_on_all(const FitProblem& problem, const ParameterVector& p, int n) {
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double r = measured_residual(problem, p, n, i) * residual_weight(problem, i);
    sum = r * r + sum;
  }
  return sum;
}

}  // namespace

std::optional<MinimumCheck> check_minimum(const FitProblem& fitted_on, const FitProblem& data,
                                          const FitResult& result, const FitOptions& options) {
  const int n = result.term_count;
  if (n <= 0 || n != fitted_on.term_count || fitted_on.point_count <= 0) return std::nullopt;
  const ScreenedSet best = best_screened_set(fitted_on, options);
  MinimumCheck check;
  check.sets_screened = best.sets_screened;
  check.found = best.found;
  if (!check.found) return check;
  double b[kMaxTerms];
  std::copy_n(best.coefficients, n, b);
  if (fitted_on.point_count <= kCheckAllPoints) {
    double on_all[kMaxTerms];
    check.solved_on_all =
        std::isfinite(optimal_coefficients(fitted_on, best.exponents, n, on_all));
    if (check.solved_on_all) std::copy_n(on_all, n, b);
  }
  for (int j = 0; j < n; ++j) set_term(check.screened, j, {b[j], best.exponents[j]});
  check.screened_sum = sum_on_all(fitted_on, check.screened, n);
  const TestedStrains tested = tested_strains(data);
  check.screened_stable = stable_when_tested(fitted_on, check.screened, tested);
  // The report's S is the sum before the last step, which no step raises:
  // only above the bound is the S of the constants themselves needed. Not a
  // number on either side is no evidence: the comparisons are false.
  // A fit within round-off of its data is no poor minimum, whatever the set.
  if (result.sum > kPoorMinimumFactor * check.screened_sum) {
    check.fit_sum = sum_on_all(fitted_on, result.parameters, n);
    check.exact = !(check.fit_sum > kExactFitShare * sum_on_all(fitted_on, {}, 0));
  }
  if (!check.exact && check.fit_sum > kPoorMinimumFactor * check.screened_sum) {
    const bool as_sound =
        check.screened_stable || !stable_when_tested(fitted_on, result.parameters, tested);
    check.verdict = as_sound ? MinimumVerdict::Poor : MinimumVerdict::SetUnstable;
  }
  return check;
}

std::optional<MinimumCheck> check_run_minimum(const RunData& run, const FitOutcome& outcome,
                                              int threads) {
  if (outcome.global) return std::nullopt;
  FitOptions options;
  options.threads = threads;
  return check_minimum(run.fitted_on(), run.data, outcome.result, options);
}

std::string poor_minimum_warning(const MinimumCheck& check, const FitResult& result) {
  std::string exponents;
  for (int j = 0; j < result.term_count; ++j) {
    exponents += (j ? ", " : "") + format_g(term(check.screened, j).alpha);
  }
  return "the fit may be a poor minimum and should not be trusted as it stands: the grid "
         "exponents " + exponents + " with their best coefficients give S = " +
         format_g(check.screened_sum) + ", less than 1/" + format_g(kPoorMinimumFactor) +
         " of the S = " + format_g(check.fit_sum) + " of the fit's constants" +
         "; try --global, which searches every exponent set";
}

}  // namespace ogden

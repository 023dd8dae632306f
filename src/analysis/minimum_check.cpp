#include "minimum_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "global_search.h"
#include "number_format.h"
#include "stability.h"

namespace ogden {

namespace {

// S of the n-term set p on all points of `problem`, with their factors,
// summed as S = r_i·r_i + S in index order: the squares evaluated a block at
// a time on the threads `options` allow, added in order, so the same bits
// for any count.
double sum_on_all(const FitProblem& problem, const ParameterVector& p, int n,
                  const FitOptions& options) {
  constexpr std::size_t kBlockPoints = 4096;   // points a thread evaluates at a time
  constexpr std::size_t kSlotsPerMember = 4;   // blocks evaluated ahead per thread
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  const std::size_t count = (m + kBlockPoints - 1) / kBlockPoints;
  Team team(thread_count(problem.point_count, options.min_points_per_thread, options.threads),
            options.start);
  const std::size_t members = static_cast<std::size_t>(team.size());
  const std::size_t slots = std::max<std::size_t>(1, std::min(count, kSlotsPerMember * members));
  std::vector<std::vector<double>> squares(slots, std::vector<double>(kBlockPoints));
  double sum = 0.0;
  auto evaluate = [&](std::size_t slot, std::size_t b) {
    const std::size_t end = std::min(m, (b + 1) * kBlockPoints);
    for (std::size_t i = b * kBlockPoints; i < end; ++i) {
      const std::int64_t point = static_cast<std::int64_t>(i);
      const double r = measured_residual(problem, p, n, point) * residual_weight(problem, point);
      squares[slot][i - b * kBlockPoints] = r * r;
    }
  };
  auto add = [&](std::size_t slot, std::size_t b) {
    const std::size_t size = std::min(m, (b + 1) * kBlockPoints) - b * kBlockPoints;
    for (std::size_t k = 0; k < size; ++k) sum = squares[slot][k] + sum;
  };
  run_blocks_in_order(team, count, slots, evaluate, add);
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
  check.screened_sum = sum_on_all(fitted_on, check.screened, n, options);
  const TestedStrains tested = tested_strains(data);
  check.screened_stable = stable_when_tested(fitted_on, check.screened, tested);
  // The report's S is the sum before the last step, which no step raises:
  // only above the bound is the S of the constants themselves needed. Not a
  // number on either side is no evidence: the comparisons are false.
  // A fit within round-off of its data is no poor minimum, whatever the set.
  if (result.sum > kPoorMinimumFactor * check.screened_sum) {
    check.fit_sum = sum_on_all(fitted_on, result.parameters, n, options);
    check.exact = !(check.fit_sum > kExactFitShare * sum_on_all(fitted_on, {}, 0, options));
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

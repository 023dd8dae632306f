#include "ogden_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "normal_equations.h"

namespace ogden {

namespace {

constexpr std::size_t kBlockPoints = 256;  // points summed per pass over one row of the
                                           // triangle: their rows stay in the nearest cache
constexpr std::size_t kTeamBlockPoints = 1024;  // points a member of a team evaluates at a
                                               // time, into its own stack: long enough that
                                               // taking and handing on a block costs little
constexpr std::size_t kSlotsPerMember = 16;  // blocks of rows a team keeps per member: members
                                            // evaluate on while the block next in line to be
                                            // summed is late, for about 1.6 ms (a preempted
                                            // member's time slice is a few); at 200,000
                                            // points, two loaded cores took 0.76 of one loaded
                                            // core's time with 4, 0.60 with 16, 0.59 with 64
constexpr std::size_t kCacheLine = 64;  // bytes a processor moves between caches at a time

bool is_nan(double x) { return x != x; }

// The rows of points [first, first + size) of `problem` for the n terms of
// p, with ln λ from `log_stretch`, into `rows` (row length 2n + 1): the
// residual's Jacobian row and the residual, each multiplied by the point's
// factor when the data set has factors. Reads nothing but the arguments, so
// that members of a team share no line that another writes.
void evaluate_rows(const FitProblem& problem, const double* log_stretch, ParameterVector p,
                   std::size_t first, std::size_t size, double* rows) {
  const int n = problem.term_count;
  const std::size_t np = 2 * static_cast<std::size_t>(n);
  const double* stretch = problem.stretch.data();
  const double* stress = problem.stress.data();
  for (std::size_t k = 0; k < size; ++k) {
    const std::size_t i = first + k;
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    double* row = rows + k * (np + 1);
    row[np] = stress[i] - point_model(stretch[i], log_stretch[i], a, p, n, row);
  }
  if (!problem.weight.empty()) {
    const double* weight = problem.weight.data() + first;
    for (std::size_t k = 0; k < size; ++k) {
      weigh_row(rows + k * (np + 1), static_cast<int>(np), weight[k]);
    }
  }
}

}  // namespace

// The fit's storage, taken once per fit: ln λ per point, a few blocks of
// augmented rows per member of the team, and the normal equations of the
// current vector and of the trial. No Jacobian of all the points is kept: a
// block's rows are summed as soon as the blocks before it have been.
struct FitWork {
  std::size_t m = 0;
  int np = 0;
  std::size_t stride = 1;
  std::vector<double> log_stretch;
  Team team;
  std::size_t block_points = kBlockPoints;  // points evaluated, then summed, at a time
  std::vector<std::vector<double>> blocks;  // augmented rows of one block, per slot
  // Written by the member that adds, so apart from what the members read.
  alignas(kCacheLine) double current_sum = 0.0;  // S of the current vector
  TriangleSums sums = {};                        // normal equations of the current vector
  TriangleSums trial_sums = {};

  FitWork(const FitProblem& problem, int threads, const ThreadStarter& start)
      : m(static_cast<std::size_t>(problem.point_count)),
        np(2 * problem.term_count),
        stride(static_cast<std::size_t>(np) + 1),
        log_stretch(m),
        team(threads, start),
        block_points(team.size() > 1 ? kTeamBlockPoints : kBlockPoints),
        blocks(team.size() == 1 ? 1
                                : std::min(kSlotsPerMember * static_cast<std::size_t>(team.size()),
                                           (m + block_points - 1) / block_points),
               std::vector<double>(block_points * stride)) {
    for (std::size_t i = 0; i < m; ++i) log_stretch[i] = std::log(problem.stretch[i]);
  }

  // The normal equations of p into `out` and, returned, S = Σ r_i², every sum
  // from 0 over the points in index order: each block's rows are evaluated
  // by one member and added to the sums in block order.
  double evaluate(const FitProblem& problem, const ParameterVector& p, TriangleSums& out) {
    clear_sums(out, np);
    double sum = 0.0;
    const std::size_t count = (m + block_points - 1) / block_points;
    auto size_of = [&](std::size_t b) { return std::min(m, (b + 1) * block_points) - b * block_points; };
    auto add = [&](const double* rows, std::size_t size) { add_span(rows, size, sum, out); };
    auto evaluate_block = [&](std::size_t slot, std::size_t b, auto& claim) {
      evaluate_block_rows(problem, p, b * block_points, size_of(b), blocks[slot].data(), claim,
                          add);
    };
    auto add_block = [&](std::size_t slot, std::size_t b) { add(blocks[slot].data(), size_of(b)); };
    run_blocks_in_order(team, count, blocks.size(), evaluate_block, add_block);
    return sum;
  }

  // Adds rows [0, size) of `rows` to `out` and their squared residuals to
  // `sum`, in order, kBlockPoints rows at a time.
  void add_span(const double* rows, std::size_t size, double& sum, TriangleSums& out) const {
    double s = sum;  // kept here, not in a line the other members read
    for (std::size_t k = 0; k < size; ++k) {
      const double r = rows[k * stride + static_cast<std::size_t>(np)];
      s = r * r + s;
    }
    sum = s;
    for (std::size_t begin = 0; begin < size; begin += kBlockPoints) {
      add_rows(rows, begin, std::min(size, begin + kBlockPoints), np, out);
    }
  }

  // The rows of points [first, first + size) into the slot `rows` or, when
  // claim() grants this member the adding of the block, handed to add(rows,
  // size) instead. On a team they are evaluated into the member's own stack
  // first: the slot's lines were last read by another member, and a store
  // into them between the powers stalls the evaluation far longer than the
  // copy takes; the block is then most often next in line, and is added
  // from the stack without the copy.
  template <class Claim, class Add>
  void evaluate_block_rows(const FitProblem& problem, const ParameterVector& p, std::size_t first,
                           std::size_t size, double* rows, Claim& claim, Add& add) const {
    if (team.size() == 1) {
      evaluate_rows(problem, log_stretch.data(), p, first, size, rows);
      return;
    }
    evaluate_on_own_stack(problem, p, first, size, rows, claim, add);
  }

  // The team's part of evaluate_block_rows. Its buffer of a whole block is
  // taken only here, so that a fit on one thread never reserves it (nor a
  // build that runs on one thread only, as the browser's does).
  template <class Claim, class Add>
  [[gnu::noinline]] void evaluate_on_own_stack(const FitProblem& problem, const ParameterVector& p,
                                               std::size_t first, std::size_t size, double* rows,
                                               Claim& claim, Add& add) const {
    double scratch[kTeamBlockPoints * (kMaxParameters + 1)];  // 106 KB for 12 parameters
    evaluate_rows(problem, log_stretch.data(), p, first, size, scratch);
    if (claim()) {
      add(scratch, size);
    } else {
      std::copy(scratch, scratch + size * stride, rows);
    }
  }
};

// Defined here, where FitWork is complete.
FitState::FitState() = default;
FitState::FitState(FitState&& other) noexcept = default;
FitState& FitState::operator=(FitState&& other) noexcept = default;
FitState::~FitState() = default;

FitState begin_fit(const FitProblem& problem, const ParameterVector& start,
                   const FitOptions& options) {
  const int threads =
      thread_count(problem.point_count, options.min_points_per_thread, options.threads);
  FitState state;
  state.current = start;
  state.trial = start;
  state.work = std::make_unique<FitWork>(problem, threads, options.start);
  FitWork& work = *state.work;
  work.current_sum = work.evaluate(problem, start, work.sums);
  return state;
}

int fit_threads(const FitState& state) { return state.work->team.size(); }

bool fit_iteration(const FitProblem& problem, FitState& state) {
  FitWork& work = *state.work;
  state.sum = work.current_sum;
  state.step_length = solve_step(work.sums, work.np, state.damping, state.current, state.trial);
  state.trial_sum = work.evaluate(problem, state.trial, work.trial_sums);
  state.accepted = !(state.trial_sum > state.sum || (is_nan(state.trial_sum) && !is_nan(state.sum)));
  if (state.accepted) {
    state.damping = state.damping / kDampingFactor;
    for (int k = 0; k < work.np; ++k) state.current[k] = state.trial[k];
    std::swap(work.sums, work.trial_sums);
    work.current_sum = state.trial_sum;
  } else {
    state.damping = state.damping * kDampingFactor;
  }
  if (state.step_length < kStepTolerance) return true;
  ++state.iteration;
  return false;
}

namespace {

// The iterations of `state` until fit_iteration stops, kMaxIterations are
// counted or `give_up` ends them, and how they ended.
FitResult iterate(const FitProblem& problem, FitState& state, const GiveUp& give_up) {
  FitResult result;
  result.term_count = problem.term_count;
  while (state.iteration < kMaxIterations) {
    if (fit_iteration(problem, state)) {
      result.converged = true;
      break;
    }
    if (state.iteration == give_up.iteration && state.sum > give_up.sum) break;
  }
  result.count = state.iteration;
  result.sum = state.sum;
  result.step_length = state.step_length;
  result.parameters = state.current;
  return result;
}

}  // namespace

FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                  const FitOptions& options, const GiveUp& give_up) {
  FitState state = begin_fit(problem, start, options);
  return iterate(problem, state, give_up);
}

FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                  const FitOptions& options, FitEquations* equations) {
  FitState state = begin_fit(problem, start, options);
  const FitResult result = iterate(problem, state, GiveUp{});
  if (equations != nullptr) {
    const FitWork& work = *state.work;
    for (int k = 0; k < work.np; ++k) {
      for (int c = 0; c <= work.np - k; ++c) equations->sums[k][c] = work.sums[k][c];
    }
    equations->sum = work.current_sum;
  }
  return result;
}

}  // namespace ogden

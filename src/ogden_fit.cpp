#include "ogden_fit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ogden {

namespace {

// The start's exponents of the first three terms; later terms start at j + 1.
constexpr double kStartExponents[] = {1.0, -2.0, 10.0};

bool is_nan(double x) { return x != x; }

// Predicted stress f = Σ_j (u − w)·b_j of one point with stretch λ, ln λ and
// lateral factor a, for the n terms of p; when `row` is given, also its
// Jacobian row (2n entries). The one definition of the per-point arithmetic.
inline double point_model(double lambda, double log_lambda, double a, const double* p, int n,
                          double* row) {
  double total = 0.0;
  for (int j = 0; j < n; ++j) {
    const double b = p[2 * j];
    const double alpha = p[2 * j + 1];
    const double u = std::pow(lambda, alpha - 1.0);
    const double w = std::pow(lambda, a * alpha - 1.0);
    total = (u - w) * b + total;
    if (row != nullptr) {
      row[2 * j] = -(u - w);
      row[2 * j + 1] = (-b) * (u - w * a) * log_lambda;
    }
  }
  return total;
}

// Residual r = stress − f of one point, as point_model.
inline double point_residual(double lambda, double log_lambda, double a, double stress,
                             const double* p, int n, double* row) {
  return stress - point_model(lambda, log_lambda, a, p, n, row);
}

constexpr std::size_t kBlockPoints = 256;  // points summed per pass over one row of the
                                           // triangle: their rows stay in the nearest cache
constexpr std::size_t kTeamBlockPoints = 2048;  // points a member of a team evaluates and then
                                               // sums at a time: long enough that waiting for
                                               // its turn to sum costs little

// The sums of JᵀJ and Jᵀr over augmented rows [J_i0 … J_i(np−1), r_i] (row
// length np + 1): row k of the augmented triangle holds the np − k + 1 sums
// Σ_i J_ik·J_il for l = k … np − 1 and then Σ_i J_ik·r_i.
using TriangleSums = double[kMaxParameters][kMaxParameters + 1];

// Adds the products of points [begin, end), in order, to row K of the
// augmented triangle; NP fixed at compile time keeps the row's sums in
// registers.
template <int NP, int K>
void sum_row_block(const double* rows, std::size_t begin, std::size_t end, double* sums) {
  constexpr int kCount = NP - K + 1;
  double s[kCount];
  for (int c = 0; c < kCount; ++c) s[c] = sums[c];
  for (std::size_t i = begin; i < end; ++i) {
    const double* row = rows + i * (NP + 1);
    const double jk = row[K];
    for (int c = 0; c < kCount; ++c) s[c] = s[c] + jk * row[K + c];
  }
  for (int c = 0; c < kCount; ++c) sums[c] = s[c];
}

using RowKernel = void (*)(const double*, std::size_t, std::size_t, double*);

template <int NP, std::size_t... K>
constexpr std::array<RowKernel, NP> row_kernels(std::index_sequence<K...>) {
  return {&sum_row_block<NP, static_cast<int>(K)>...};
}

template <int NP>
RowKernel row_kernel_of(int k) {
  static constexpr std::array<RowKernel, NP> kKernels = row_kernels<NP>(std::make_index_sequence<NP>{});
  return kKernels[static_cast<std::size_t>(k)];
}

RowKernel row_kernel(int np, int k) {
  switch (np) {
    case 2: return row_kernel_of<2>(k);
    case 4: return row_kernel_of<4>(k);
    case 6: return row_kernel_of<6>(k);
    case 8: return row_kernel_of<8>(k);
    case 10: return row_kernel_of<10>(k);
    default: return row_kernel_of<12>(k);
  }
}

// Adds the products of `count` augmented rows, in order, to every row of the
// augmented triangle.
void add_block(const double* rows, std::size_t count, int np, TriangleSums& sums) {
  for (int k = 0; k < np; ++k) row_kernel(np, k)(rows, 0, count, sums[k]);
}

// Completes a step from the augmented triangle: mirrors JᵀJ, adds the
// damping to the diagonal, inverts, writes trial = p − δ (first np slots) and
// returns e = Σ δ_k².
double finish_step(const TriangleSums& sums, int np, double damping, const ParameterVector& p,
                   ParameterVector& trial) {
  double normal[kMaxParameters * kMaxParameters] = {};
  double inverse[kMaxParameters * kMaxParameters] = {};
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) {
      normal[k * kMaxParameters + l] = l >= k ? sums[k][l - k] : sums[l][k - l];
    }
  }
  for (int k = 0; k < np; ++k) {
    normal[k * kMaxParameters + k] = normal[k * kMaxParameters + k] + damping;
  }
  invert_gauss_jordan(normal, inverse, np);
  double length = 0.0;
  for (int k = 0; k < np; ++k) {
    double delta = 0.0;
    for (int l = 0; l < np; ++l) {
      delta = delta + inverse[k * kMaxParameters + l] * sums[l][np - l];
    }
    trial[k] = p[k] - delta;
    length = length + delta * delta;
  }
  return length;
}

constexpr int kSpinRounds = 2000;  // yields a waiting thread makes before it sleeps: the
                                   // fit's jobs follow each other within microseconds

// A fixed team of threads that run one job together: member 0 is the
// calling thread, members 1 … size − 1 wait for work between jobs, first
// yielding, then asleep.
class Team {
 public:
  explicit Team(int size) : size_(size) {
    for (int t = 1; t < size_; ++t) workers_.emplace_back([this, t] { serve(t); });
  }
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;
  ~Team() {
    stopping_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    { std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  int size() const { return size_; }

  // Runs job(t) for every member t and returns once all have finished.
  template <class Job>
  void run(Job& job) {
    if (size_ == 1) {
      job(0);
      return;
    }
    call_ = [](void* context, int t) { (*static_cast<Job*>(context))(t); };
    context_ = &job;
    pending_.store(size_ - 1, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    { std::lock_guard<std::mutex> lock(mutex_); }  // a member about to sleep sees the job
    wake_.notify_all();
    job(0);
    for (int spin = 0; pending_.load(std::memory_order_acquire) != 0; ++spin) {
      if (spin < kSpinRounds) {
        std::this_thread::yield();
        continue;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [this] { return pending_.load(std::memory_order_acquire) == 0; });
    }
  }

 private:
  void serve(int t) {
    std::uint64_t seen = 0;
    for (;;) {
      std::uint64_t now = 0;
      for (int spin = 0; (now = generation_.load(std::memory_order_acquire)) == seen; ++spin) {
        if (spin < kSpinRounds) {
          std::this_thread::yield();
          continue;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
      }
      seen = now;
      if (stopping_.load(std::memory_order_relaxed)) return;
      call_(context_, t);
      if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        { std::lock_guard<std::mutex> lock(mutex_); }  // the caller about to sleep sees it
        done_.notify_one();
      }
    }
  }

  const int size_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::atomic<std::uint64_t> generation_{0};  // counts the jobs started
  std::atomic<int> pending_{0};               // members still running the job
  std::atomic<bool> stopping_{false};
  void (*call_)(void*, int) = nullptr;        // the job, published by generation_
  void* context_ = nullptr;
};

}  // namespace

// The fit's storage, taken once per fit: ln λ per point, one block of
// augmented rows per member of the team, and the normal equations of the
// current vector and of the trial. No Jacobian of all the points is kept: a
// block's rows are summed by the member that evaluated them, while they are
// in its cache.
struct FitWork {
  std::size_t m = 0;
  int n = 0;
  int np = 0;
  std::size_t stride = 1;
  std::size_t block_points = kBlockPoints;  // points evaluated, then summed, at a time
  std::vector<double> log_stretch;
  double current_sum = 0.0;   // S of the current vector
  TriangleSums sums = {};     // normal equations of the current vector
  TriangleSums trial_sums = {};
  Team team;
  std::vector<std::vector<double>> blocks;  // augmented rows of one block, per member

  FitWork(const FitProblem& problem, int threads)
      : m(static_cast<std::size_t>(problem.point_count)),
        n(problem.term_count),
        np(2 * problem.term_count),
        stride(static_cast<std::size_t>(np) + 1),
        block_points(threads > 1 ? kTeamBlockPoints : kBlockPoints),
        log_stretch(m),
        team(threads),
        blocks(static_cast<std::size_t>(threads), std::vector<double>(block_points * stride)) {
    for (std::size_t i = 0; i < m; ++i) log_stretch[i] = std::log(problem.stretch[i]);
  }

  // The normal equations of p into `out` and, returned, S = Σ r_i², every sum
  // from 0 over the points in index order. Members take blocks of points in
  // increasing order as they come free, evaluate a block's rows, wait until
  // every earlier block has been added, and add theirs: the sums take the
  // blocks strictly in order, the same bits for any number of members.
  double evaluate(const FitProblem& problem, const ParameterVector& p, TriangleSums& out) {
    for (int k = 0; k < np; ++k) {
      for (int c = 0; c <= np - k; ++c) out[k][c] = 0.0;
    }
    double sum = 0.0;
    const std::size_t count = (m + block_points - 1) / block_points;
    std::atomic<std::size_t> next{0};  // the next block to be taken
    std::atomic<std::size_t> turn{0};  // the next block to be added
    auto job = [&](int t) {
      double* rows = blocks[static_cast<std::size_t>(t)].data();
      for (std::size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
        const std::size_t first = b * block_points;
        const std::size_t size = std::min(m, first + block_points) - first;
        for (std::size_t k = 0; k < size; ++k) {
          const std::size_t i = first + k;
          const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
          double* row = rows + k * stride;
          row[np] = point_residual(problem.stretch[i], log_stretch[i], a, problem.stress[i],
                                   p.data(), n, row);
        }
        // The block before is held by a member already at work on it.
        while (turn.load(std::memory_order_acquire) != b) std::this_thread::yield();
        for (std::size_t k = 0; k < size; ++k) {
          const double r = rows[k * stride + static_cast<std::size_t>(np)];
          sum = r * r + sum;
        }
        for (std::size_t begin = 0; begin < size; begin += kBlockPoints) {
          const std::size_t end = std::min(size, begin + kBlockPoints);
          for (int k = 0; k < np; ++k) row_kernel(np, k)(rows, begin, end, out[k]);
        }
        turn.store(b + 1, std::memory_order_release);
      }
    };
    team.run(job);
    return sum;
  }
};

int available_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

ParameterVector start_vector(int n) {
  ParameterVector p{};
  for (int j = 0; j < n; ++j) {
    p[2 * j] = 1.0;
    p[2 * j + 1] = static_cast<double>(j + 1);
  }
  for (int j = 0; j < 3; ++j) p[2 * j + 1] = kStartExponents[j];
  return p;
}

double lateral_factor(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return -0.5;
    case TestMode::Planar: return -1.0;
    case TestMode::Equibiaxial: return -2.0;
  }
  return -0.5;
}

void invert_gauss_jordan(double* a, double* b, int n) {
  constexpr int kRow = kMaxParameters;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) b[r * kRow + c] = (r == c) ? 1.0 : 0.0;
  }
  for (int i = 0; i < n; ++i) {
    const double q = 1.0 / a[i * kRow + i];
    for (int c = 0; c < n; ++c) {
      a[i * kRow + c] = a[i * kRow + c] * q;
      b[i * kRow + c] = b[i * kRow + c] * q;
    }
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const double f = a[j * kRow + i];
      for (int c = 0; c < n; ++c) {
        a[j * kRow + c] = a[j * kRow + c] - a[i * kRow + c] * f;
        b[j * kRow + c] = b[j * kRow + c] - b[i * kRow + c] * f;
      }
    }
  }
}

double model_stress(const ParameterVector& p, int n, TestMode mode, double strain) {
  return point_model(1.0 + strain, 0.0, lateral_factor(mode), p.data(), n, nullptr);
}

double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals) {
  const int n = problem.term_count;
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    const double r = point_residual(problem.stretch[i], 0.0, a, problem.stress[i],
                                    parameters.data(), n, nullptr);
    residuals[i] = r;
    sum = r * r + sum;
  }
  return sum;
}

void evaluate_jacobian(const FitProblem& problem, const ParameterVector& p, double* jacobian) {
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    point_residual(problem.stretch[i], std::log(problem.stretch[i]), a, problem.stress[i],
                   p.data(), problem.term_count,
                   jacobian + static_cast<std::size_t>(i) * kMaxParameters);
  }
}

double damped_step(const FitProblem& problem, const ParameterVector& p, const double* residuals,
                   double damping, ParameterVector& trial) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  const int np = 2 * problem.term_count;
  const std::size_t stride = static_cast<std::size_t>(np) + 1;
  std::vector<double> rows(m * stride);
  for (std::size_t i = 0; i < m; ++i) {
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    point_residual(problem.stretch[i], std::log(problem.stretch[i]), a, problem.stress[i],
                   p.data(), problem.term_count, rows.data() + i * stride);
    rows[i * stride + static_cast<std::size_t>(np)] = residuals[i];
  }
  TriangleSums sums = {};
  add_block(rows.data(), m, np, sums);
  return finish_step(sums, np, damping, p, trial);
}

FitState begin_fit(const FitProblem& problem, const ParameterVector& start,
                   const FitOptions& options) {
  int threads = options.threads > 0 ? options.threads : available_processors();
  const std::int64_t per_thread = std::max<std::int64_t>(1, options.min_points_per_thread);
  threads = static_cast<int>(
      std::clamp<std::int64_t>(problem.point_count / per_thread, 1, threads));
  FitState state;
  state.current = start;
  state.trial = start;
  state.work = std::make_shared<FitWork>(problem, threads);
  FitWork& work = *state.work;
  work.current_sum = work.evaluate(problem, start, work.sums);
  return state;
}

bool fit_iteration(const FitProblem& problem, FitState& state) {
  FitWork& work = *state.work;
  state.sum = work.current_sum;
  state.step_length = finish_step(work.sums, work.np, state.damping, state.current, state.trial);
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

FitResult run_fit(const FitProblem& problem, const ParameterVector& start,
                  const FitOptions& options) {
  FitState state = begin_fit(problem, start, options);
  FitResult result;
  while (state.iteration < kMaxIterations) {
    if (fit_iteration(problem, state)) {
      result.converged = true;
      break;
    }
  }
  result.count = state.iteration;
  result.sum = state.sum;
  result.step_length = state.step_length;
  result.parameters = state.current;
  return result;
}

}  // namespace ogden

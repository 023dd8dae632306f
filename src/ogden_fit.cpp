#include "ogden_fit.h"

#include <algorithm>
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

// Processors this process may run on: its affinity mask where the system has
// one (so that a process pinned to one core uses one thread), else the
// machine's hardware threads; at least 1.
int available_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Residual r = stress − f of one point with stretch λ, ln λ and lateral
// factor a, for the n terms of p; when `row` is given, also its Jacobian row
// (2n entries). The one definition of the per-point arithmetic.
inline double point_residual(double lambda, double log_lambda, double a, double stress,
                             const double* p, int n, double* row) {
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
  return stress - total;
}

// Adds, for the points 0 … m − 1 in order, the products of Jacobian rows
// (row length np) to rows [k_begin, k_end) of the upper triangle of JᵀJ
// (row length kMaxParameters) and the matching entries of Jᵀr. Each entry is
// its own sum over the points in index order, started from the value it has.
// NP = np fixed at compile time lets the sums stay in registers.
template <int NP>
void accumulate_rows_fixed(const double* jacobian, const double* residuals, std::size_t m,
                           int k_begin, int k_end, double* normal, double* gradient) {
  double sums[NP][NP + 1];  // row k: the products with column l ≥ k, then the gradient entry
  for (int k = 0; k < NP; ++k) {
    for (int l = k; l < NP; ++l) sums[k][l] = normal[k * kMaxParameters + l];
    sums[k][NP] = gradient[k];
  }
  for (std::size_t i = 0; i < m; ++i) {
    const double* row = jacobian + i * NP;
    const double r = residuals[i];
    for (int k = 0; k < NP; ++k) {
      if (k < k_begin || k >= k_end) continue;
      const double jk = row[k];
      for (int l = k; l < NP; ++l) sums[k][l] = sums[k][l] + jk * row[l];
      sums[k][NP] = sums[k][NP] + jk * r;
    }
  }
  for (int k = k_begin; k < k_end; ++k) {
    for (int l = k; l < NP; ++l) normal[k * kMaxParameters + l] = sums[k][l];
    gradient[k] = sums[k][NP];
  }
}

void accumulate_normal_rows(const double* jacobian, const double* residuals, std::size_t m,
                            int np, int k_begin, int k_end, double* normal, double* gradient) {
  switch (np) {
    case 2: return accumulate_rows_fixed<2>(jacobian, residuals, m, k_begin, k_end, normal, gradient);
    case 4: return accumulate_rows_fixed<4>(jacobian, residuals, m, k_begin, k_end, normal, gradient);
    case 6: return accumulate_rows_fixed<6>(jacobian, residuals, m, k_begin, k_end, normal, gradient);
    case 8: return accumulate_rows_fixed<8>(jacobian, residuals, m, k_begin, k_end, normal, gradient);
    case 10: return accumulate_rows_fixed<10>(jacobian, residuals, m, k_begin, k_end, normal, gradient);
    case 12: return accumulate_rows_fixed<12>(jacobian, residuals, m, k_begin, k_end, normal, gradient);
    default: return;  // no terms: nothing to sum
  }
}

// Completes a step from the upper triangle of JᵀJ and from Jᵀr: mirrors the
// triangle, adds the damping to the diagonal, inverts, writes trial = p − δ
// (first np slots) and returns e = Σ δ_k².
double finish_step(const double* upper, const double* gradient, int np, double damping,
                   const ParameterVector& p, ParameterVector& trial) {
  double normal[kMaxParameters * kMaxParameters] = {};
  double inverse[kMaxParameters * kMaxParameters] = {};
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) {
      normal[k * kMaxParameters + l] =
          l >= k ? upper[k * kMaxParameters + l] : upper[l * kMaxParameters + k];
    }
  }
  for (int k = 0; k < np; ++k) {
    normal[k * kMaxParameters + k] = normal[k * kMaxParameters + k] + damping;
  }
  invert_gauss_jordan(normal, inverse, np);
  double length = 0.0;
  for (int k = 0; k < np; ++k) {
    double delta = 0.0;
    for (int l = 0; l < np; ++l) delta = delta + inverse[k * kMaxParameters + l] * gradient[l];
    trial[k] = p[k] - delta;
    length = length + delta * delta;
  }
  return length;
}

// A fixed team of threads that run one job together: member 0 is the
// calling thread, members 1 … size − 1 wait for work between jobs.
class Team {
 public:
  explicit Team(int size) : size_(size) {
    for (int t = 1; t < size_; ++t) workers_.emplace_back([this, t] { serve(t); });
  }
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;
  ~Team() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      ++generation_;
    }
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
    {
      std::lock_guard<std::mutex> lock(mutex_);
      call_ = [](void* context, int t) { (*static_cast<Job*>(context))(t); };
      context_ = &job;
      pending_ = size_ - 1;
      ++generation_;
    }
    wake_.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void serve(int t) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (stopping_) return;
      void (*call)(void*, int) = call_;
      void* context = context_;
      lock.unlock();
      call(context, t);
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  const int size_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  int pending_ = 0;
  void (*call_)(void*, int) = nullptr;
  void* context_ = nullptr;
};

}  // namespace

// The fit's storage, taken once per fit: ln λ per point, and the residuals and
// Jacobian rows (row length np) of the current vector and of the trial.
struct FitWork {
  std::size_t m = 0;
  int n = 0;
  int np = 0;
  std::vector<double> log_stretch;
  std::vector<double> residuals;
  std::vector<double> jacobian;
  std::vector<double> trial_residuals;
  std::vector<double> trial_jacobian;
  double current_sum = 0.0;  // S of the current vector
  Team team;
  // Rows [row_split[t], row_split[t + 1]) of JᵀJ are summed by member t.
  std::vector<int> row_split;

  FitWork(const FitProblem& problem, int threads)
      : m(static_cast<std::size_t>(problem.point_count)),
        n(problem.term_count),
        np(2 * problem.term_count),
        log_stretch(m),
        residuals(m),
        jacobian(m * static_cast<std::size_t>(np)),
        trial_residuals(m),
        trial_jacobian(m * static_cast<std::size_t>(np)),
        team(threads),
        row_split(static_cast<std::size_t>(threads) + 1, 0) {
    for (std::size_t i = 0; i < m; ++i) log_stretch[i] = std::log(problem.stretch[i]);
    // Row k of the triangle holds np − k products and one gradient entry:
    // each row goes to the member in whose share of all the sums its middle
    // lies, so that the members sum about the same number of entries.
    const int total = np * (np + 1) / 2 + np;
    int before = 0;
    for (int k = 0; k < np; ++k) {
      const int weight = np - k + 1;
      const int member = std::min(threads - 1, (2 * before + weight) * threads / (2 * total));
      for (int t = member + 1; t <= threads; ++t) row_split[static_cast<std::size_t>(t)] = k + 1;
      before += weight;
    }
  }

  // Residuals and Jacobian rows of p, spread over the team by ranges of
  // points; returns S = Σ r_i², summed in index order.
  double evaluate(const FitProblem& problem, const ParameterVector& p, double* out_residuals,
                  double* out_jacobian) {
    const int members = team.size();
    auto job = [&](int t) {
      const std::size_t begin = m * static_cast<std::size_t>(t) / static_cast<std::size_t>(members);
      const std::size_t end =
          m * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(members);
      for (std::size_t i = begin; i < end; ++i) {
        const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
        out_residuals[i] = point_residual(problem.stretch[i], log_stretch[i], a, problem.stress[i],
                                          p.data(), n, out_jacobian + i * static_cast<std::size_t>(np));
      }
    };
    team.run(job);
    double sum = 0.0;
    for (std::size_t i = 0; i < m; ++i) sum = out_residuals[i] * out_residuals[i] + sum;
    return sum;
  }

  // JᵀJ (upper triangle) and Jᵀr of the current vector, rows spread over the team.
  void normal_equations(double* upper, double* gradient) {
    auto job = [&](int t) {
      accumulate_normal_rows(jacobian.data(), residuals.data(), m, np,
                             row_split[static_cast<std::size_t>(t)],
                             row_split[static_cast<std::size_t>(t) + 1], upper, gradient);
    };
    team.run(job);
  }
};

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
  std::vector<double> jacobian(m * static_cast<std::size_t>(np));
  for (std::size_t i = 0; i < m; ++i) {
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    point_residual(problem.stretch[i], std::log(problem.stretch[i]), a, problem.stress[i],
                   p.data(), problem.term_count, jacobian.data() + i * static_cast<std::size_t>(np));
  }
  double upper[kMaxParameters * kMaxParameters] = {};
  double gradient[kMaxParameters] = {};
  accumulate_normal_rows(jacobian.data(), residuals, m, np, 0, np, upper, gradient);
  return finish_step(upper, gradient, np, damping, p, trial);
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
  work.current_sum = work.evaluate(problem, start, work.residuals.data(), work.jacobian.data());
  return state;
}

bool fit_iteration(const FitProblem& problem, FitState& state) {
  FitWork& work = *state.work;
  state.sum = work.current_sum;
  double upper[kMaxParameters * kMaxParameters] = {};
  double gradient[kMaxParameters] = {};
  work.normal_equations(upper, gradient);
  state.step_length = finish_step(upper, gradient, work.np, state.damping, state.current, state.trial);
  state.trial_sum =
      work.evaluate(problem, state.trial, work.trial_residuals.data(), work.trial_jacobian.data());
  state.accepted = !(state.trial_sum > state.sum || (is_nan(state.trial_sum) && !is_nan(state.sum)));
  if (state.accepted) {
    state.damping = state.damping / kDampingFactor;
    for (int k = 0; k < work.np; ++k) state.current[k] = state.trial[k];
    std::swap(work.residuals, work.trial_residuals);
    std::swap(work.jacobian, work.trial_jacobian);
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

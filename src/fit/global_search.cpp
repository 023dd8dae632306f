#include "global_search.h"

#include "printed_sums.h"
#include "stability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace ogden {

namespace {

constexpr int kGridSize = static_cast<int>(std::size(kGridExponents));

// Basis value φ(λ) = λ^(α − 1) − λ^(a·α − 1) of one term.
double basis(double lambda, double a, double alpha) {
  return term_powers(lambda, a, alpha).basis();
}

// Least squares min ‖y − A·b‖² by Householder QR. `columns` holds the n
// columns of A, m entries each, and is overwritten; `y` (m entries) too.
// Returns the sum of squares, or not-a-number for a degenerate basis.
double solve_least_squares(std::vector<double>& columns, std::vector<double>& y, std::size_t m,
                           int n, double* b) {
  if (static_cast<std::size_t>(n) > m) return std::nan("");
  double largest = 0.0;
  for (int j = 0; j < n; ++j) {
    double norm = 0.0;
    for (std::size_t i = 0; i < m; ++i) norm += columns[j * m + i] * columns[j * m + i];
    largest = std::max(largest, std::sqrt(norm));
  }
  // A non-finite or zero basis fails here: the test is false for not-a-number.
  if (!(largest > 0.0 && std::isfinite(largest))) return std::nan("");
  double diagonal[kMaxTerms];
  for (int j = 0; j < n; ++j) {
    double* col = &columns[j * m];
    double norm = 0.0;
    for (std::size_t i = j; i < m; ++i) norm += col[i] * col[i];
    norm = std::sqrt(norm);
    if (!(norm > kRankTolerance * largest)) return std::nan("");
    const double alpha = col[j] > 0.0 ? -norm : norm;
    col[j] -= alpha;  // col[j … m) is now the reflector v
    double v_norm = 0.0;
    for (std::size_t i = j; i < m; ++i) v_norm += col[i] * col[i];
    auto reflect = [&](double* target) {
      double dot = 0.0;
      for (std::size_t i = j; i < m; ++i) dot += col[i] * target[i];
      const double scale = 2.0 * dot / v_norm;
      for (std::size_t i = j; i < m; ++i) target[i] -= scale * col[i];
    };
    for (int c = j + 1; c < n; ++c) reflect(&columns[c * m]);
    reflect(y.data());
    diagonal[j] = alpha;
  }
  for (int j = n - 1; j >= 0; --j) {
    double value = y[j];
    for (int c = j + 1; c < n; ++c) value -= columns[c * m + j] * b[c];
    b[j] = value / diagonal[j];
  }
  double sum = 0.0;
  for (std::size_t i = n; i < m; ++i) sum += y[i] * y[i];
  return std::isfinite(sum) ? sum : std::nan("");
}

std::uint64_t binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  std::uint64_t value = 1;
  for (int i = 1; i <= k; ++i) value = value * static_cast<std::uint64_t>(n - k + i) / i;
  return value;
}

// The `rank`-th n-subset of the grid's indices in lexicographic order.
void unrank(std::uint64_t rank, int n, int* indices) {
  int next = 0;
  for (int p = 0; p < n; ++p) {
    for (int v = next;; ++v) {
      const std::uint64_t after = binomial(kGridSize - v - 1, n - p - 1);
      if (rank < after) {
        indices[p] = v;
        next = v + 1;
        break;
      }
      rank -= after;
    }
  }
}

// Up to `per_mode` evenly spaced points of each mode.
FitProblem subsample(const FitProblem& problem, std::int64_t per_mode) {
  std::int32_t taken[3];
  for (TestMode mode : kModes) {
    const std::int64_t count = mode_range(problem, mode).size();
    taken[static_cast<int>(mode)] = static_cast<std::int32_t>(std::min(count, per_mode));
  }
  FitProblem screen = make_problem(problem.term_count, taken[0], taken[1], taken[2]);
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    const std::int64_t count = range.size();
    const std::int64_t points = taken[static_cast<int>(mode)];
    for (std::int64_t k = 0; k < points; ++k) {
      const std::int64_t i = range.begin + k * count / points;
      screen.stretch.push_back(problem.stretch[i]);
      screen.stress.push_back(problem.stress[i]);
      if (!problem.weight.empty()) screen.weight.push_back(problem.weight[i]);
    }
  }
  return screen;
}

struct Screened {
  double sum;
  std::uint64_t rank;
};

bool better(const Screened& x, const Screened& y) {
  return x.sum < y.sum || (x.sum == y.sum && x.rank < y.rank);
}

// The sum of squares of the exponents `alphas` with optimal coefficients, +∞
// for a degenerate basis (so that a search steps away from it).
double projected_sum(const FitProblem& problem, const double* alphas, int n) {
  double b[kMaxTerms];
  const double sum = optimal_coefficients(problem, alphas, n, b);
  return std::isfinite(sum) ? sum : std::numeric_limits<double>::infinity();
}

// Nelder–Mead search over the n exponents from `alphas` (overwritten with the
// best found), minimising projected_sum on `problem`.
void polish_exponents(const FitProblem& problem, double* alphas, int n) {
  struct Vertex {
    double alpha[kMaxTerms];
    double sum;
  };
  std::vector<Vertex> simplex(static_cast<std::size_t>(n) + 1);
  for (int v = 0; v <= n; ++v) {
    for (int j = 0; j < n; ++j) simplex[v].alpha[j] = alphas[j] + (v == j + 1 ? kPolishStep : 0.0);
    simplex[v].sum = projected_sum(problem, simplex[v].alpha, n);
  }
  auto by_sum = [](const Vertex& x, const Vertex& y) { return x.sum < y.sum; };
  auto point = [&](const double* centre, const Vertex& worst, double t) {
    Vertex trial;
    for (int j = 0; j < n; ++j) trial.alpha[j] = centre[j] + t * (worst.alpha[j] - centre[j]);
    trial.sum = projected_sum(problem, trial.alpha, n);
    return trial;
  };
  for (int evaluations = n + 1; evaluations < kPolishEvaluationsPerTerm * n;) {
    std::stable_sort(simplex.begin(), simplex.end(), by_sum);
    Vertex& best = simplex.front();
    Vertex& worst = simplex.back();
    if (!(worst.sum - best.sum > kPolishTolerance * best.sum)) break;  // also ends on +∞ − +∞
    double centre[kMaxTerms] = {};
    for (int v = 0; v < n; ++v) {
      for (int j = 0; j < n; ++j) centre[j] += simplex[v].alpha[j] / n;
    }
    const Vertex reflected = point(centre, worst, -1.0);
    ++evaluations;
    if (reflected.sum < best.sum) {
      const Vertex expanded = point(centre, worst, -2.0);
      ++evaluations;
      worst = expanded.sum < reflected.sum ? expanded : reflected;
    } else if (reflected.sum < simplex[n - 1].sum) {
      worst = reflected;
    } else {
      const Vertex contracted = point(centre, worst, 0.5);
      ++evaluations;
      if (contracted.sum < worst.sum) {
        worst = contracted;
      } else {
        for (int v = 1; v <= n; ++v) {
          for (int j = 0; j < n; ++j) {
            simplex[v].alpha[j] = best.alpha[j] + 0.5 * (simplex[v].alpha[j] - best.alpha[j]);
          }
          simplex[v].sum = projected_sum(problem, simplex[v].alpha, n);
        }
        evaluations += n;
      }
    }
  }
  std::stable_sort(simplex.begin(), simplex.end(), by_sum);
  if (std::isfinite(simplex.front().sum)) std::copy_n(simplex.front().alpha, n, alphas);
}

// The grid exponents of the set of rank `rank`.
void grid_set(std::uint64_t rank, int n, double* alphas) {
  int indices[kMaxTerms];
  unrank(rank, n, indices);
  for (int j = 0; j < n; ++j) alphas[j] = kGridExponents[indices[j]];
}

}  // namespace

double optimal_coefficients(const FitProblem& problem, const double* alphas, int n, double* b) {
  const std::size_t m = static_cast<std::size_t>(problem.point_count);
  std::vector<double> columns(m * static_cast<std::size_t>(n));
  std::vector<double> y(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double a = lateral_factor(mode_of(problem, static_cast<std::int64_t>(i)));
    const double w = residual_weight(problem, static_cast<std::int64_t>(i));
    for (int j = 0; j < n; ++j) columns[j * m + i] = basis(problem.stretch[i], a, alphas[j]) * w;
    y[i] = problem.stress[i] * w;
  }
  return solve_least_squares(columns, y, m, n, b);
}

namespace {

// The basis of every grid exponent at every point of `screen`: entry
// g·M + i for grid exponent g and point i.
std::vector<double> basis_table(const FitProblem& screen) {
  const std::size_t ms = static_cast<std::size_t>(screen.point_count);
  std::vector<double> table(static_cast<std::size_t>(kGridSize) * ms);
  for (std::size_t i = 0; i < ms; ++i) {
    const double a = lateral_factor(mode_of(screen, static_cast<std::int64_t>(i)));
    const double w = residual_weight(screen, static_cast<std::int64_t>(i));
    for (int g = 0; g < kGridSize; ++g) {
      table[g * ms + i] = basis(screen.stretch[i], a, kGridExponents[g]) * w;
    }
  }
  return table;
}

// The best kRefinedSets of `sets` evenly sampled grid sets of n exponents,
// by their sum with optimal coefficients on `screen`, best first; ties go to
// the lower rank. The same sets for any number of threads.
std::vector<Screened> screen_grid(const FitProblem& screen, int n, std::uint64_t sets,
                                  const FitOptions& options) {
  const std::size_t ms = static_cast<std::size_t>(screen.point_count);
  const std::vector<double> table = basis_table(screen);
  std::vector<double> target(ms);  // the stresses, times their factors as the table's rows are
  for (std::size_t i = 0; i < ms; ++i) {
    target[i] = screen.stress[i] * residual_weight(screen, static_cast<std::int64_t>(i));
  }
  const std::uint64_t total = binomial(kGridSize, n);
  const int threads = thread_count(static_cast<std::int64_t>(sets), 1, options.threads);
  std::vector<std::vector<Screened>> best(static_cast<std::size_t>(threads));
  for_each_parallel(threads, best.size(), [&](std::size_t t) {
    std::vector<double> columns(ms * static_cast<std::size_t>(n)), y(ms);
    std::vector<Screened>& mine = best[t];
    for (std::uint64_t k = sets * t / threads; k < sets * (t + 1) / threads; ++k) {
      const std::uint64_t rank = k * total / sets;  // an even sample when the grid is larger
      int indices[kMaxTerms];
      unrank(rank, n, indices);
      for (int j = 0; j < n; ++j) std::copy_n(&table[indices[j] * ms], ms, &columns[j * ms]);
      std::copy(target.begin(), target.end(), y.begin());  // the solve overwrites y
      double b[kMaxTerms];
      const double sum = solve_least_squares(columns, y, ms, n, b);
      if (!std::isfinite(sum)) continue;
      mine.push_back({sum, rank});
      if (mine.size() > 4 * kRefinedSets) {
        std::sort(mine.begin(), mine.end(), better);
        mine.resize(kRefinedSets);
      }
    }
  }, options.start);
  std::vector<Screened> all;
  for (const auto& mine : best) all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end(), better);
  all.resize(std::min<std::size_t>(all.size(), kRefinedSets));
  return all;
}

// The grid sets of n exponents the screen takes: all, or kMaxGridSets of them.
std::uint64_t screened_sets(int n) {
  return std::min<std::uint64_t>(binomial(kGridSize, n), kMaxGridSets);
}

// A start of the refinement: the vector, where it came from, and the grid
// set it was polished from.
struct Start {
  ParameterVector vector{};
  StartKind kind = StartKind::GridSet;
  double grid_exponents[kMaxTerms] = {};
  double added_exponent = 0.0;  // of the term of b = 0 added (Nested, Merged, Fewer)
};

// Each screened set polished on `screen`, its coefficients then made optimal
// for all points of `problem`; sets whose basis is degenerate there are left
// out. In the order of `chosen`.
std::vector<Start> polish_sets(const FitProblem& problem, const FitProblem& screen, int n,
                               const std::vector<Screened>& chosen, const FitOptions& options) {
  std::vector<Start> polished(chosen.size());
  std::vector<char> usable(chosen.size(), 0);
  const int threads = thread_count(static_cast<std::int64_t>(chosen.size()), 1, options.threads);
  for_each_parallel(threads, chosen.size(), [&](std::size_t c) {
    double alphas[kMaxTerms], b[kMaxTerms];
    grid_set(chosen[c].rank, n, polished[c].grid_exponents);
    std::copy_n(polished[c].grid_exponents, n, alphas);
    polish_exponents(screen, alphas, n);
    if (!std::isfinite(optimal_coefficients(problem, alphas, n, b))) return;
    for (int j = 0; j < n; ++j) set_term(polished[c].vector, j, {b[j], alphas[j]});
    usable[c] = 1;
  }, options.start);
  std::vector<Start> starts;
  for (std::size_t c = 0; c < chosen.size(); ++c) {
    if (usable[c]) starts.push_back(polished[c]);
  }
  return starts;
}

// The fit from every start, each given up as `give_up` says. Small data
// sets refine their starts side by side, one thread each; large ones side
// by side too, as many at once as the threads allow for each to have the
// threads its size pays for.
std::vector<FitResult> refine_starts(const FitProblem& problem, const std::vector<Start>& starts,
                                     const FitOptions& options, const GiveUp& give_up) {
  std::vector<FitResult> fits(starts.size());
  const int threads = options.threads > 0 ? options.threads : available_processors();
  const int per_fit = std::max(1, thread_count(problem.point_count, options.min_points_per_thread,
                                               threads));
  FitOptions each = options;
  each.threads = per_fit;
  const int side_by_side =
      thread_count(static_cast<std::int64_t>(starts.size()), 1, std::max(1, threads / per_fit));
  for_each_parallel(side_by_side, starts.size(), [&](std::size_t c) {
    fits[c] = run_fit(problem, starts[c].vector, each, give_up);
  }, options.start);
  return fits;
}

// Whether two of the n exponents of p agree within kSameExponent of the
// larger; the first such pair into `first` < `second`. A not-a-number agrees
// with nothing.
bool same_exponents(const ParameterVector& p, int n, int* first = nullptr,
                    int* second = nullptr) {
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double x = term(p, i).alpha, y = term(p, j).alpha;
      if (std::fabs(x - y) <= kSameExponent * std::max(std::fabs(x), std::fabs(y))) {
        if (first != nullptr) *first = i;
        if (second != nullptr) *second = j;
        return true;
      }
    }
  }
  return false;
}

// Whether `alpha` agrees with one of the n exponents of p, as same_exponents.
bool agrees_with_one(const ParameterVector& p, int n, double alpha) {
  for (int j = 0; j < n; ++j) {
    const double x = term(p, j).alpha;
    if (std::fabs(x - alpha) <= kSameExponent * std::max(std::fabs(x), std::fabs(alpha))) {
      return true;
    }
  }
  return false;
}

// The classes of the choice, best first.
enum class Standing {
  Stable,         // stopped on the tolerance, stable over the tested range
  Converged,      // stopped on the tolerance, unstable there
  Rest,           // reached the cap, or given up
  Unprintable,    // on all points, its terms cancel or its six-digit lines lose its S
  SameExponents,  // two exponents agree: one term in disguise
  NotFinite,      // S or a constant not finite
};

// The class of `fit`, its stability judged at the points of `checked` and over
// the strains `tested`.
Standing standing_of(const FitProblem& checked, const FitResult& fit, const TestedStrains& tested) {
  if (!std::isfinite(fit.sum) || !fit.constants_finite()) return Standing::NotFinite;
  if (same_exponents(fit.parameters, fit.term_count)) return Standing::SameExponents;
  if (!fit.converged) return Standing::Rest;
  return stable_when_tested(checked, fit.parameters, tested) ? Standing::Stable
                                                             : Standing::Converged;
}

// A run that may be chosen: the fit, where it began, its class as
// standing_of gives it, and whether mark_unprintable found it so.
struct Candidate {
  FitResult fit;
  Start start;
  Standing standing = Standing::NotFinite;
  bool unprintable = false;
};

// The class that ranks `c`: Unprintable for a run so marked whose class
// would rank above it, else its own.
Standing rank_of(const Candidate& c) {
  return c.unprintable && c.standing < Standing::Unprintable ? Standing::Unprintable : c.standing;
}

// The fits of `starts` on `problem` as candidates, each given up as
// `give_up` says.
std::vector<Candidate> candidates_of(const FitProblem& problem, const std::vector<Start>& starts,
                                     const TestedStrains& tested, const FitOptions& options,
                                     const GiveUp& give_up = {}) {
  const std::vector<FitResult> fits = refine_starts(problem, starts, options, give_up);
  std::vector<Candidate> candidates(fits.size());
  for (std::size_t c = 0; c < fits.size(); ++c) {
    candidates[c] = {fits[c], starts[c], standing_of(problem, fits[c], tested)};
  }
  return candidates;
}

// The indices of `candidates`, best first: by class, then by S; ties keep
// the order of the candidates.
std::vector<std::size_t> ranked(const std::vector<Candidate>& candidates) {
  std::vector<std::size_t> order(candidates.size());
  for (std::size_t c = 0; c < order.size(); ++c) order[c] = c;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const Standing sx = rank_of(candidates[x]), sy = rank_of(candidates[y]);
    if (sx != sy) return sx < sy;
    return sx != Standing::NotFinite && candidates[x].fit.sum < candidates[y].fit.sum;
  });
  return order;
}

// An exponent for a term of b = 0 added to the n − 1 terms of p: the fixed
// start's for that term, else the first grid exponent that agrees with none
// of p's.
double free_exponent(const ParameterVector& p, int n) {
  const double fixed = term(start_vector(n), n - 1).alpha;
  if (!agrees_with_one(p, n - 1, fixed)) return fixed;
  for (double alpha : kGridExponents) {
    if (!agrees_with_one(p, n - 1, alpha)) return alpha;
  }
  return fixed;
}

// The (n − 1)-term choice `lower` with one more term at each grid exponent
// that agrees with none of its own, of b = 0.
std::vector<Start> nested_starts(const FitResult& lower, int n) {
  std::vector<Start> starts;
  if (!lower.constants_finite()) return starts;
  for (double alpha : kGridExponents) {
    if (agrees_with_one(lower.parameters, n - 1, alpha)) continue;
    Start start;
    start.kind = StartKind::Nested;
    start.vector = lower.parameters;
    start.added_exponent = alpha;
    set_term(start.vector, n - 1, {0.0, alpha});
    starts.push_back(start);
  }
  return starts;
}

// The run `fit` with its agreeing pair of exponents merged into one term
// (coefficients added, at the first exponent) and the freed term at b = 0.
Start merged_start(const FitResult& fit) {
  const int n = fit.term_count;
  int first = 0, second = 0;
  same_exponents(fit.parameters, n, &first, &second);
  ParameterVector merged{};
  int k = 0;
  for (int j = 0; j < n; ++j) {
    if (j == second) continue;
    Term t = fit.term(j);
    if (j == first) t.b = t.b + fit.term(second).b;
    set_term(merged, k++, t);
  }
  Start start;
  start.added_exponent = free_exponent(merged, n);
  set_term(merged, n - 1, {0.0, start.added_exponent});
  start.kind = StartKind::Merged;
  start.vector = merged;
  return start;
}

// The starts of the search for the n = term_count terms of `problem`, the
// fixed start first: then, when there are terms and points, the grid sets
// screened on a subsample of `problem` and polished, their coefficients
// optimal on `refined_on`, and the nested starts from `lower` (null: none).
// The sets screened and the nested starts into `global`.
std::vector<Start> level_starts(const FitProblem& problem, const FitProblem& refined_on,
                                const GlobalResult* lower, const FitOptions& options,
                                GlobalResult& global) {
  const int n = problem.term_count;
  std::vector<Start> starts(1);
  starts[0].vector = start_vector(n);
  starts[0].kind = StartKind::FixedStart;
  if (n > 0 && problem.point_count > 0) {
    const FitProblem screen = subsample(problem, kScreenPointsPerMode);
    const std::uint64_t sets = screened_sets(n);
    global.sets_screened = static_cast<std::int64_t>(sets);
    const std::vector<Start> polished =
        polish_sets(refined_on, screen, n, screen_grid(screen, n, sets, options), options);
    starts.insert(starts.end(), polished.begin(), polished.end());
    if (lower != nullptr) {
      const std::vector<Start> nested = nested_starts(lower->fit, n);
      starts.insert(starts.end(), nested.begin(), nested.end());
      global.nested_starts = static_cast<int>(nested.size());
    }
  }
  return starts;
}

// The exponents of `ended` with their optimal coefficients on `problem`, or
// `ended` as it is when their basis is degenerate there.
ParameterVector with_optimal_coefficients(const FitProblem& problem, const FitResult& ended) {
  const int n = ended.term_count;
  double alphas[kMaxTerms], b[kMaxTerms];
  for (int j = 0; j < n; ++j) alphas[j] = ended.term(j).alpha;
  if (!std::isfinite(optimal_coefficients(problem, alphas, n, b))) return ended.parameters;
  ParameterVector p{};
  for (int j = 0; j < n; ++j) set_term(p, j, {b[j], alphas[j]});
  return p;
}

// The starts refined again on all of `problem` after a subsample: the fixed
// start (starts[0]), then the kFinalists best other runs of `candidates` (the
// runs of `starts`) whose constants are finite, each ending point once, at
// the exponents where they ended with their optimal coefficients on all
// points.
std::vector<Start> finalists_of(const FitProblem& problem, const std::vector<Start>& starts,
                                const std::vector<Candidate>& candidates) {
  std::vector<Start> finalists(1, starts[0]);
  std::vector<ParameterVector> ended;
  for (std::size_t c : ranked(candidates)) {
    if (finalists.size() > static_cast<std::size_t>(kFinalists)) break;
    if (c == 0 || !candidates[c].fit.constants_finite()) continue;
    if (std::find(ended.begin(), ended.end(), candidates[c].fit.parameters) != ended.end()) {
      continue;  // the same run twice
    }
    ended.push_back(candidates[c].fit.parameters);
    Start finalist = candidates[c].start;
    finalist.vector = with_optimal_coefficients(problem, candidates[c].fit);
    finalists.push_back(finalist);
  }
  return finalists;
}

// The best run of `candidates` whose exponents agree, merged into one term
// less and refined on `problem`, added to `candidates`; none added when no
// run's exponents agree.
void add_merged_run(const FitProblem& problem, std::vector<Candidate>& candidates,
                    const TestedStrains& tested, const FitOptions& options) {
  for (std::size_t c : ranked(candidates)) {
    if (candidates[c].standing != Standing::SameExponents) continue;
    const std::vector<Candidate> merged =
        candidates_of(problem, {merged_start(candidates[c].fit)}, tested, options);
    candidates.push_back(merged.front());
    break;
  }
}

// The runs of `candidates` (on all of `problem`) tested in the order of the
// rule, best first, until one prints or none is left above the class
// Unprintable: each whose terms cancel or whose six-digit lines do not give
// its S (printed_sums.h) is marked unprintable, and the rule ranks it again.
// Runs below the first that prints are not tested; each test spreads its
// points over the threads of `options`.
void mark_unprintable(const FitProblem& problem, std::vector<Candidate>& candidates,
                      const FitOptions& options) {
  for (std::size_t tested = 0; tested < candidates.size(); ++tested) {
    Candidate& best = candidates[ranked(candidates).front()];
    if (rank_of(best) >= Standing::Unprintable) return;
    best.unprintable = !six_digit_lines_reproduce(problem, best.fit, options);
    if (!best.unprintable) return;
  }
}

// The candidates of a level's `starts` on `problem`, in their order (the
// nested starts last): the fixed start's and the grid sets' runs, then the
// nested starts', each given up as kGiveUpIteration and kGiveUpRatio say
// against the rule's choice among the former, and only when that choice is
// stable and prints. The given-up runs are counted into `global`.
std::vector<Candidate> level_candidates(const FitProblem& problem, const std::vector<Start>& starts,
                                        const TestedStrains& tested, const FitOptions& options,
                                        GlobalResult& global) {
  const auto nested = std::find_if(starts.begin(), starts.end(), [](const Start& s) {
    return s.kind == StartKind::Nested;
  });
  std::vector<Candidate> candidates =
      candidates_of(problem, std::vector<Start>(starts.begin(), nested), tested, options);
  if (nested == starts.end()) return candidates;
  std::vector<Candidate> others = candidates;
  mark_unprintable(problem, others, options);
  const Candidate& best = others[ranked(others).front()];
  GiveUp give_up;
  if (rank_of(best) == Standing::Stable) {
    give_up.iteration = kGiveUpIteration;
    give_up.sum = kGiveUpRatio * best.fit.sum;
  }
  const std::vector<Candidate> from_nested = candidates_of(
      problem, std::vector<Start>(nested, starts.end()), tested, options, give_up);
  for (const Candidate& c : from_nested) global.nested_given_up += given_up(c.fit) ? 1 : 0;
  candidates.insert(candidates.end(), from_nested.begin(), from_nested.end());
  return candidates;
}

// The reason of the Set aside line for a run of class `standing` (above
// NotFinite).
SetAside reason_of(Standing standing) {
  switch (standing) {
    case Standing::Stable: break;
    case Standing::Converged: return SetAside::Unstable;
    case Standing::Rest: return SetAside::Capped;
    case Standing::Unprintable: return SetAside::Unprintable;
    case Standing::SameExponents: return SetAside::SameExponents;
    case Standing::NotFinite: break;
  }
  return SetAside::None;
}

// The (n − 1)-term choice `lower` (its constants finite) as an n-term
// candidate on `problem`, unrefined: one more term of b = 0 at a free
// exponent.
Candidate fewer_candidate(const FitProblem& problem, const FitResult& lower, int n,
                          const TestedStrains& tested) {
  Candidate fewer;
  fewer.fit = lower;
  fewer.fit.term_count = n;
  fewer.start.added_exponent = free_exponent(lower.parameters, n);
  set_term(fewer.fit.parameters, n - 1, {0.0, fewer.start.added_exponent});
  fewer.start.kind = StartKind::Fewer;
  fewer.start.vector = fewer.fit.parameters;
  fewer.standing = standing_of(problem, fewer.fit, tested);
  return fewer;
}

// The choice among `candidates` (at least one) by the ordered rule, into
// `global`: the run, where it began, whether it is stable, and the run of the
// lowest S when the rule set it aside.
void record_choice(const std::vector<Candidate>& candidates, GlobalResult& global) {
  const std::vector<std::size_t> order = ranked(candidates);
  const Candidate& chosen = candidates[order.front()];
  global.fit = chosen.fit;
  global.start_kind = chosen.start.kind;
  global.fixed_start_won = chosen.start.kind == StartKind::FixedStart;
  global.stable = chosen.standing == Standing::Stable;
  global.start = chosen.start.vector;
  global.added_exponent = chosen.start.added_exponent;
  std::copy_n(chosen.start.grid_exponents, kMaxTerms, global.grid_exponents);
  const Candidate* lowest = nullptr;
  const Candidate* unprintable = nullptr;  // the unprintable run of the lowest S
  for (const Candidate& c : candidates) {
    if (c.standing == Standing::NotFinite) continue;
    if (lowest == nullptr || c.fit.sum < lowest->fit.sum) lowest = &c;
    if (rank_of(c) != Standing::Unprintable) continue;
    if (unprintable == nullptr || c.fit.sum < unprintable->fit.sum) unprintable = &c;
  }
  if (unprintable != nullptr && unprintable != lowest && unprintable->fit.sum < chosen.fit.sum) {
    global.unprintable_aside = true;
    global.unprintable_aside_sum = unprintable->fit.sum;
  }
  global.lowest_sum = lowest != nullptr ? lowest->fit.sum : chosen.fit.sum;
  if (lowest != nullptr && lowest->fit.sum < chosen.fit.sum) {
    global.set_aside_sum = lowest->fit.sum;
    global.set_aside = reason_of(rank_of(*lowest));
  }
}

// The search for the term_count terms of `problem`, from `lower`, the choice
// for one term less (null for one term or none); stability over `tested`.
GlobalResult level_fit(const FitProblem& problem, const GlobalResult* lower,
                       const TestedStrains& tested, const FitOptions& options) {
  const int n = problem.term_count;
  GlobalResult global;
  // A large data set refines its starts on a subsample, and only the best
  // of them, with the fixed start, on all points.
  const bool sampled = problem.point_count > kRefineAllPoints;
  const FitProblem sample = sampled ? subsample(problem, kRefinePointsPerMode) : FitProblem{};
  const FitProblem& refined_on = sampled ? sample : problem;
  const std::vector<Start> starts = level_starts(problem, refined_on, lower, options, global);
  std::vector<Candidate> candidates = level_candidates(refined_on, starts, tested, options, global);
  global.starts_refined = static_cast<int>(starts.size());
  if (sampled) {
    const std::vector<Start> finalists = finalists_of(problem, starts, candidates);
    candidates = candidates_of(problem, finalists, tested, options);
    global.sampled_points = sample.point_count;
    global.finalists = static_cast<int>(finalists.size());
  }
  add_merged_run(problem, candidates, tested, options);
  if (lower != nullptr && lower->fit.constants_finite()) {
    candidates.push_back(fewer_candidate(problem, lower->fit, n, tested));
  }
  mark_unprintable(problem, candidates, options);
  record_choice(candidates, global);
  return global;
}

}  // namespace

ScreenedSet best_screened_set(const FitProblem& problem, const FitOptions& options) {
  ScreenedSet best;
  const int n = problem.term_count;
  if (n <= 0 || problem.point_count <= 0) return best;
  const FitProblem screen = subsample(problem, kScreenPointsPerMode);
  const std::uint64_t sets = screened_sets(n);
  best.sets_screened = static_cast<std::int64_t>(sets);
  const std::vector<Screened> ranked_sets = screen_grid(screen, n, sets, options);
  if (ranked_sets.empty()) return best;
  grid_set(ranked_sets.front().rank, n, best.exponents);
  best.found = std::isfinite(optimal_coefficients(screen, best.exponents, n, best.coefficients));
  return best;
}

std::vector<GlobalResult> global_fits(FitProblem problem, const FitOptions& options,
                                      const FitProblem* tested_on,
                                      const LevelProgress& after_level) {
  const TestedStrains tested = tested_strains(tested_on != nullptr ? *tested_on : problem);
  const int terms = problem.term_count;
  std::vector<GlobalResult> levels;
  for (int n = std::min(1, terms); n <= terms; ++n) {
    problem.term_count = n;
    levels.push_back(level_fit(problem, levels.empty() ? nullptr : &levels.back(), tested, options));
    if (n < terms && after_level && !after_level(static_cast<int>(levels.size()))) break;
  }
  return levels;
}

GlobalResult global_fit(const FitProblem& problem, const FitOptions& options,
                        const FitProblem* tested_on) {
  return global_fits(problem, options, tested_on).back();
}

}  // namespace ogden

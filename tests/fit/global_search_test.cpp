#include "global_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "reader.h"
#include "failing_starter.h"
#include "printed_sums.h"

namespace ogden {
namespace {

struct MaterialTerm {
  double mu, alpha;
};

// Test data of a material with the given Ogden terms: 14 uniaxial points to
// strain 3, 10 planar to 2, 10 equibiaxial to 1.5 (or only uniaxial ones),
// with 1% relative noise from a fixed seed, fitted with n terms; `scale`
// times as many points.
FitProblem material_data(const std::vector<MaterialTerm>& terms, int n, bool uniaxial_only = false,
                         std::int32_t scale = 1) {
  FitProblem problem = uniaxial_only ? make_problem(n, 20 * scale, 0, 0)
                                     : make_problem(n, 14 * scale, 10 * scale, 10 * scale);
  std::mt19937_64 random(5);
  std::normal_distribution<double> noise(0.0, 0.01);
  const int counts[] = {problem.uniaxial_count, problem.planar_count, problem.equibiaxial_count};
  const double tops[] = {uniaxial_only ? 4.0 : 3.0, 2.0, 1.5};
  const double factors[] = {-0.5, -1.0, -2.0};
  for (int mode = 0; mode < 3; ++mode) {
    for (int k = 1; k <= counts[mode]; ++k) {
      const double lambda = 1.0 + tops[mode] * k / counts[mode];
      double stress = 0.0;
      for (const MaterialTerm& t : terms) {
        stress += 2 * t.mu / t.alpha *
                  (std::pow(lambda, t.alpha - 1) - std::pow(lambda, factors[mode] * t.alpha - 1));
      }
      problem.stretch.push_back(lambda);
      problem.stress.push_back(stress * (1.0 + noise(random)));
    }
  }
  return problem;
}

// S for exponents α with the best coefficients, by the normal equations and
// Gaussian elimination with partial pivoting: a solver of its own, as a check
// on the search's.
double brute_sum(const FitProblem& problem, const double* alphas, int n) {
  double a[kMaxTerms][kMaxTerms + 1] = {};
  std::vector<double> phi(static_cast<std::size_t>(n));
  for (int i = 0; i < problem.point_count; ++i) {
    const double f = lateral_factor(mode_of(problem, i));
    for (int j = 0; j < n; ++j) {
      phi[j] = std::pow(problem.stretch[i], alphas[j] - 1) -
               std::pow(problem.stretch[i], f * alphas[j] - 1);
    }
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) a[r][c] += phi[r] * phi[c];
      a[r][n] += phi[r] * problem.stress[i];
    }
  }
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r) pivot = std::fabs(a[r][c]) > std::fabs(a[pivot][c]) ? r : pivot;
    std::swap(a[c], a[pivot]);
    if (!(std::fabs(a[c][c]) > 1e-300)) return std::numeric_limits<double>::infinity();
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double m = a[r][c] / a[c][c];
      for (int k = c; k <= n; ++k) a[r][k] -= m * a[c][k];
    }
  }
  double sum = 0.0;
  for (int i = 0; i < problem.point_count; ++i) {
    const double f = lateral_factor(mode_of(problem, i));
    double model = 0.0;
    for (int j = 0; j < n; ++j) {
      model += a[j][n] / a[j][j] *
               (std::pow(problem.stretch[i], alphas[j] - 1) -
                std::pow(problem.stretch[i], f * alphas[j] - 1));
    }
    sum += (problem.stress[i] - model) * (problem.stress[i] - model);
  }
  return std::isfinite(sum) ? sum : std::numeric_limits<double>::infinity();
}

// The least S a dense grid of exponents finds, over [lo, hi] with `step`,
// then zoomed in three times around the best.
double brute_force(const FitProblem& problem, double lo, double hi, double step) {
  const int n = problem.term_count;
  double best_alpha[kMaxTerms] = {};
  double best = std::numeric_limits<double>::infinity();
  std::vector<double> low(n, lo), high(n, hi);
  for (int zoom = 0; zoom < 4; ++zoom) {
    std::vector<int> count(n);
    for (int j = 0; j < n; ++j) count[j] = static_cast<int>(std::round((high[j] - low[j]) / step));
    std::vector<int> at(n, 0);
    double alphas[kMaxTerms];
    for (bool more = true; more;) {
      bool valid = true;
      for (int j = 0; j < n; ++j) {
        alphas[j] = low[j] + at[j] * step;
        valid = valid && std::fabs(alphas[j]) > 1e-9 && (j == 0 || alphas[j] > alphas[j - 1] + 1e-9);
      }
      if (valid) {
        const double sum = brute_sum(problem, alphas, n);
        if (sum < best) {
          best = sum;
          std::copy_n(alphas, n, best_alpha);
        }
      }
      more = false;
      for (int j = n - 1; j >= 0; --j) {
        if (++at[j] <= count[j]) {
          more = true;
          break;
        }
        at[j] = 0;
      }
    }
    for (int j = 0; j < n; ++j) {
      low[j] = best_alpha[j] - 2 * step;
      high[j] = best_alpha[j] + 2 * step;
    }
    step /= 10;
  }
  return best;
}

struct Case {
  const char* name;
  FitProblem problem;
  double lo, hi, step;  // the brute-force grid
};

// Data the fixed start cannot fit: it ends at the cap, the search finds a
// converged fit within 0.1% of the best a brute-force search finds.
TEST(GlobalFit, ReachesTheBestFitWhereTheFixedStartCannot) {
  const std::vector<Case> cases = {
      {"one term, alpha -4", material_data({{0.5, -4.0}}, 1), -12, 30, 0.01},
      {"one term, alpha -2.2", material_data({{0.5, -2.2}}, 1), -12, 30, 0.01},
      {"one term, alpha -0.8", material_data({{0.5, -0.8}}, 1), -12, 30, 0.01},
      {"two terms, uniaxial", material_data({{0.5, -3.0}, {0.01, 5.0}}, 2, true), -8, 10, 0.05},
      {"two terms, alpha -4 dominant", material_data({{0.5, -4.0}, {0.1, 1.5}}, 2), -8, 10, 0.05},
      {"three terms", material_data({{0.6, -3.0}, {0.1, 2.0}, {0.005, 6.0}}, 3), -6, 8, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FitResult fixed = run_fit(c.problem, start_vector(c.problem.term_count));
    EXPECT_FALSE(judge(fixed).usable);
    const GlobalResult global = global_fit(c.problem);
    EXPECT_TRUE(judge(global.fit).usable) << global.fit.count;
    EXPECT_FALSE(global.fixed_start_won);
    const double best = brute_force(c.problem, c.lo, c.hi, c.step);
    EXPECT_LE(global.fit.sum, best * 1.001) << "search " << global.fit.sum << ", brute force " << best;
  }
}

TEST(GlobalFit, NeverWorseThanAGoodFixedStartFit) {
  std::ifstream file(OGDEN_EXAMPLES_DIR "/filled_rubber.csv", std::ios::binary);
  FitProblem problem;
  ReadError error;
  ASSERT_TRUE(read_test_data(file, problem, error));
  const FitResult fixed = run_fit(problem, start_vector(problem.term_count));
  ASSERT_TRUE(fixed.converged);
  const GlobalResult global = global_fit(problem);
  EXPECT_TRUE(global.fit.converged);
  EXPECT_LE(global.fit.sum, fixed.sum);
  EXPECT_EQ(global.sets_screened, 3276);  // 28 choose 3: the whole grid
}

TEST(GlobalFit, LargeGridsAreSampledAndThreadsChangeNoBit) {
  for (int n = 4; n <= kMaxTerms; ++n) {
    SCOPED_TRACE(n);
    FitProblem problem = material_data({{0.4, -2.0}, {0.3, 1.0}, {0.02, 4.0}}, n);
    FitOptions one, two;
    one.threads = 1;
    two.threads = 2;
    two.min_points_per_thread = 1;
    const GlobalResult a = global_fit(problem, one);
    const GlobalResult b = global_fit(problem, two);
    FitOptions starved = two;  // no thread can be started: all the work on the caller's
    starved.start = failing_starter(0);
    const GlobalResult c = global_fit(problem, starved);
    EXPECT_EQ(a.sets_screened, kMaxGridSets);
    EXPECT_EQ(a.fit.count, c.fit.count);
    EXPECT_EQ(std::memcmp(&a.fit.sum, &c.fit.sum, sizeof a.fit.sum), 0);
    EXPECT_EQ(a.fit.parameters, c.fit.parameters);
    EXPECT_EQ(a.fit.count, b.fit.count);
    EXPECT_EQ(std::memcmp(&a.fit.sum, &b.fit.sum, sizeof a.fit.sum), 0);
    EXPECT_EQ(a.fit.parameters, b.fit.parameters);
    EXPECT_EQ(a.nested_given_up, b.nested_given_up);
    EXPECT_EQ(a.nested_given_up, c.nested_given_up);
  }
}

TEST(GlobalFit, LargeDataSetsRefineOnASubsampleAndThenOnAllPoints) {
  struct Case {
    const char* name;
    FitProblem problem;
    bool fixed_converges;
  };
  const Case cases[] = {
      {"fixed start converges", material_data({{0.5, 2.0}}, 1, false, 130), true},
      {"fixed start cannot", material_data({{0.5, -4.0}, {0.1, 1.5}}, 2, false, 130), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.problem.point_count, kRefineAllPoints);
    const FitResult fixed = run_fit(c.problem, start_vector(c.problem.term_count));
    FitOptions one, two;
    one.threads = 1;
    two.threads = 2;
    two.min_points_per_thread = 1;
    const GlobalResult a = global_fit(c.problem, one);
    EXPECT_EQ(a.sampled_points, 3 * kRefinePointsPerMode);
    EXPECT_EQ(a.finalists, 1 + kFinalists);
    EXPECT_TRUE(judge(a.fit).usable) << a.fit.count;
    ASSERT_EQ(fixed.converged, c.fixed_converges);
    if (fixed.converged) {
      EXPECT_LE(a.fit.sum, fixed.sum);
    } else {
      EXPECT_FALSE(a.fixed_start_won);
    }
    const GlobalResult b = global_fit(c.problem, two);
    EXPECT_EQ(a.fit.count, b.fit.count);
    EXPECT_EQ(std::memcmp(&a.fit.sum, &b.fit.sum, sizeof a.fit.sum), 0);
    EXPECT_EQ(a.fit.parameters, b.fit.parameters);
  }
}

TEST(GlobalFit, DataSetsUpToTheLimitRefineEveryStartOnAllPoints) {
  const FitProblem problem = material_data({{0.5, -4.0}, {0.1, 1.5}}, 2, false, 7);
  ASSERT_LE(problem.point_count, kRefineAllPoints);
  const GlobalResult global = global_fit(problem);
  EXPECT_EQ(global.sampled_points, 0);
  EXPECT_EQ(global.finalists, 0);
  EXPECT_TRUE(judge(global.fit).usable) << global.fit.count;
}

// Data of one mode only: `count` points to nominal strain `top`, 2% noise.
FitProblem one_mode_data(const std::vector<MaterialTerm>& terms, TestMode mode, int n,
                         std::int32_t count, double top, unsigned seed) {
  FitProblem problem = make_problem(n, mode == TestMode::Uniaxial ? count : 0,
                                    mode == TestMode::Planar ? count : 0,
                                    mode == TestMode::Equibiaxial ? count : 0);
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, 0.02);
  for (int k = 1; k <= count; ++k) {
    const double strain = top * k / count;
    double stress = 0.0;
    for (const MaterialTerm& t : terms) {
      ParameterVector p{};
      set_term(p, 0, {2 * t.mu / t.alpha, t.alpha});
      stress += model_stress(p, 1, mode, strain);
    }
    problem.stretch.push_back(1.0 + strain);
    problem.stress.push_back(stress * (1.0 + noise(random)));
  }
  return problem;
}

// A natural rubber that is stable everywhere (every μ_j·α_j > 0).
const std::vector<MaterialTerm> kNaturalRubber = {{0.63, 1.3}, {0.0012, 5.0}, {0.01, -2.0}};

// The class of the choice: 0 stable and converged, 1 converged, 2 the rest,
// 3 its constants cannot be printed (on the points of `problem`).
int standing(const FitProblem& problem, const GlobalResult& global) {
  if (!six_digit_lines_reproduce(problem, global.fit)) return 3;
  return global.fit.converged ? (global.stable ? 0 : 1) : 2;
}

bool exponents_agree(const FitResult& fit) {
  for (int i = 0; i < fit.term_count; ++i) {
    for (int j = i + 1; j < fit.term_count; ++j) {
      const double x = fit.term(i).alpha, y = fit.term(j).alpha;
      if (std::fabs(x - y) <= kSameExponent * std::max(std::fabs(x), std::fabs(y))) return true;
    }
  }
  return false;
}

// Each choice for N terms is in no worse a class than the one for N − 1
// (one that cannot be printed the worst), and in the same class has no
// higher S; none has two agreeing exponents.
TEST(GlobalFits, MoreTermsAreNeverWorse) {
  struct Case {
    const char* name;
    FitProblem problem;
  };
  const Case cases[] = {
      {"three modes", material_data({{0.63, 1.3}, {0.0012, 5.0}, {-0.01, -2.0}}, 6)},
      {"uniaxial only", one_mode_data(kNaturalRubber, TestMode::Uniaxial, 6, 20, 6.0, 2)},
      {"equibiaxial only", one_mode_data(kNaturalRubber, TestMode::Equibiaxial, 6, 16, 3.4, 11)},
      {"negative exponent", material_data({{0.5, -4.0}, {0.1, 1.5}}, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GlobalResult> levels = global_fits(c.problem);
    ASSERT_EQ(levels.size(), 6u);
    for (std::size_t k = 0; k < levels.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "N = " << k + 1);
      EXPECT_EQ(levels[k].fit.term_count, static_cast<int>(k) + 1);
      EXPECT_FALSE(exponents_agree(levels[k].fit));
      if (k == 0) continue;
      const int now = standing(c.problem, levels[k]), before = standing(c.problem, levels[k - 1]);
      EXPECT_LE(now, before);
      if (now == before) {
        EXPECT_LE(levels[k].fit.sum, levels[k - 1].fit.sum);
      }
    }
    // The last level is global_fit's choice.
    const GlobalResult last = global_fit(c.problem);
    EXPECT_EQ(last.fit.parameters, levels.back().fit.parameters);
  }
}

// On equibiaxial data alone the best 3-term sums belong to sets that turn
// unstable in modes without data; the choice is stable, says what it set
// aside, and is stable in the analysis too.
TEST(GlobalFit, PrefersAStableSetAndSaysWhatItSetAside) {
  const FitProblem problem =
      one_mode_data(kNaturalRubber, TestMode::Equibiaxial, 3, 16, 3.4, 10);
  const GlobalResult global = global_fit(problem);
  EXPECT_TRUE(global.stable);
  EXPECT_TRUE(global.fit.converged);
  EXPECT_TRUE(analyse(problem, global.fit, false).stability_warnings.empty());
  EXPECT_EQ(global.set_aside, SetAside::Unstable);
  EXPECT_LT(global.set_aside_sum, global.fit.sum);
  // The fixed start's own fit is unstable over the tested range.
  const FitResult fixed = run_fit(problem, start_vector(3));
  EXPECT_FALSE(analyse(problem, fixed, false).stability_warnings.empty());
}

// Exact data that no few terms fit but a cluster of cancelling ones: the
// stress b·g + c₁·∂g/∂α + c₂·∂²g/∂α² of one term (b = 0.5, α = 2; g the
// stress per unit b), which terms at exponents close to α reach by their
// differences; at the points of material_data, fitted with n terms.
FitProblem cancelling_data(int n) {
  FitProblem problem = make_problem(n, 14, 10, 10);
  const int counts[] = {problem.uniaxial_count, problem.planar_count, problem.equibiaxial_count};
  const double tops[] = {3.0, 2.0, 1.5};
  const double factors[] = {-0.5, -1.0, -2.0};
  const double alpha = 2.0, b = 0.5, c1 = 0.3, c2 = 0.1;
  for (int mode = 0; mode < 3; ++mode) {
    for (int k = 1; k <= counts[mode]; ++k) {
      const double lambda = 1.0 + tops[mode] * k / counts[mode];
      const double log = std::log(lambda), a = factors[mode];
      const double upper = std::pow(lambda, alpha - 1), lower = std::pow(lambda, a * alpha - 1);
      const double g = upper - lower, dg = log * (upper - a * lower);
      const double d2g = log * log * (upper - a * a * lower);
      problem.stretch.push_back(lambda);
      problem.stress.push_back(b * g + c1 * dg + c2 * d2g);
    }
  }
  return problem;
}

// Where the lowest S belongs to terms that cancel, every N-choice is one
// whose six-digit lines give its S, the run of the lower S is named as set
// aside, and the choices are the same bits for any number of threads.
TEST(GlobalFits, SetAsideRunsWhoseConstantsCannotBePrinted) {
  const FitProblem problem = cancelling_data(3);
  FitOptions one, four;
  one.threads = 1;
  four.threads = 4;
  four.min_points_per_thread = 1;
  const std::vector<GlobalResult> levels = global_fits(problem, one);
  const std::vector<GlobalResult> again = global_fits(problem, four);
  ASSERT_EQ(levels.size(), 3u);
  ASSERT_EQ(again.size(), 3u);
  FitProblem level = problem;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "N = " << k + 1);
    level.term_count = static_cast<int>(k) + 1;
    EXPECT_TRUE(six_digit_lines_reproduce(level, levels[k].fit));
    EXPECT_EQ(levels[k].fit.parameters, again[k].fit.parameters);
    EXPECT_EQ(std::memcmp(&levels[k].fit.sum, &again[k].fit.sum, sizeof(double)), 0);
    EXPECT_EQ(levels[k].set_aside, again[k].set_aside);
  }
  const GlobalResult& three = levels.back();
  const bool named = three.set_aside == SetAside::Unprintable || three.unprintable_aside;
  ASSERT_TRUE(named);
  const double aside = three.set_aside == SetAside::Unprintable ? three.set_aside_sum
                                                                 : three.unprintable_aside_sum;
  EXPECT_LT(aside, three.fit.sum);
  // The run set aside is the cancelling cluster: far below the choice.
  EXPECT_LT(aside, 1e-3 * three.fit.sum);
}

// Where nested starts are given up, every level's choice, its counts and
// what it set aside are the same bits for one thread, for four, and when
// threads cannot be started (none, or a few and then none); and a level
// that gave any up chose a stable run that stopped on the tolerance, never
// one of them.
TEST(GlobalFits, GivingUpNestedStartsChangesNoBitForAnyThreads) {
  const FitProblem problem = material_data({{0.5, -4.0}, {0.1, 1.5}}, 6);
  FitOptions one, four;
  one.threads = 1;
  four.threads = 4;
  four.min_points_per_thread = 1;
  FitOptions none = four, few = four;
  none.start = failing_starter(0);
  few.start = failing_starter(3);
  const std::vector<GlobalResult> levels = global_fits(problem, one);
  const std::vector<GlobalResult> others[] = {global_fits(problem, four),
                                              global_fits(problem, none),
                                              global_fits(problem, few)};
  int given_up = 0;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "N = " << k + 1);
    const GlobalResult& a = levels[k];
    given_up += a.nested_given_up;
    if (a.nested_given_up > 0) {
      EXPECT_TRUE(a.stable);
      EXPECT_TRUE(a.fit.converged);
    }
    for (const std::vector<GlobalResult>& other : others) {
      ASSERT_EQ(other.size(), levels.size());
      const GlobalResult& b = other[k];
      EXPECT_EQ(a.nested_given_up, b.nested_given_up);
      EXPECT_EQ(a.fit.count, b.fit.count);
      EXPECT_EQ(std::memcmp(&a.fit.sum, &b.fit.sum, sizeof a.fit.sum), 0);
      EXPECT_EQ(a.fit.parameters, b.fit.parameters);
      EXPECT_EQ(a.start_kind, b.start_kind);
      EXPECT_EQ(a.set_aside, b.set_aside);
      EXPECT_EQ(std::memcmp(&a.set_aside_sum, &b.set_aside_sum, sizeof a.set_aside_sum), 0);
      EXPECT_EQ(std::memcmp(&a.lowest_sum, &b.lowest_sum, sizeof a.lowest_sum), 0);
    }
  }
  EXPECT_GT(given_up, 0) << "no nested start was given up: the data no longer test it";
}

// The screen alone finds the material's own grid exponents, with the same
// bits for any threads, on a data set of any size; no terms or no points
// screen nothing.
TEST(BestScreenedSet, FindsTheMaterialsExponentsWithTheSameBitsForAnyThreads) {
  struct Case {
    const char* name;
    FitProblem problem;
    std::vector<double> exponents;  // ascending, as the grid's sets are
  };
  const Case cases[] = {
      {"one term", material_data({{0.5, 2.0}}, 1), {2.0}},
      {"two terms", material_data({{0.4, -2.0}, {0.3, 1.0}}, 2), {-2.0, 1.0}},
      {"two terms, larger than the screen",
       material_data({{0.4, -2.0}, {0.3, 1.0}}, 2, false, 60), {-2.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitOptions one, two, starved;
    one.threads = 1;
    two.threads = 2;
    starved.threads = 2;
    starved.start = failing_starter(0);
    const ScreenedSet a = best_screened_set(c.problem, one);
    ASSERT_TRUE(a.found);
    const int n = c.problem.term_count;
    EXPECT_EQ(a.sets_screened, static_cast<std::int64_t>(n == 1 ? std::size(kGridExponents)
                                                                : 378));  // 28 choose 2
    for (int j = 0; j < n; ++j) EXPECT_EQ(a.exponents[j], c.exponents[j]) << j;
    for (const FitOptions& options : {two, starved}) {
      const ScreenedSet b = best_screened_set(c.problem, options);
      EXPECT_EQ(std::memcmp(a.exponents, b.exponents, sizeof a.exponents), 0);
      EXPECT_EQ(std::memcmp(a.coefficients, b.coefficients, sizeof a.coefficients), 0);
    }
  }
  FitProblem no_terms = material_data({{0.5, 2.0}}, 0);
  FitProblem no_points = make_problem(2, 0, 0, 0);
  for (const FitProblem* problem : {&no_terms, &no_points}) {
    const ScreenedSet none = best_screened_set(*problem);
    EXPECT_EQ(none.sets_screened, 0);
    EXPECT_FALSE(none.found);
  }
}

TEST(OptimalCoefficients, RecoversExactCoefficientsAndRefusesDegenerateBases) {
  FitProblem problem = material_data({{0.4, -2.0}, {0.02, 4.0}}, 2);
  // Replace the noisy stresses by the model's own.
  const double b_true[] = {2 * 0.4 / -2.0, 2 * 0.02 / 4.0};
  const double alphas[] = {-2.0, 4.0};
  for (int i = 0; i < problem.point_count; ++i) {
    const double f = lateral_factor(mode_of(problem, i));
    problem.stress[i] = 0.0;
    for (int j = 0; j < 2; ++j) {
      problem.stress[i] += b_true[j] * (std::pow(problem.stretch[i], alphas[j] - 1) -
                                        std::pow(problem.stretch[i], f * alphas[j] - 1));
    }
  }
  double b[2];
  EXPECT_NEAR(optimal_coefficients(problem, alphas, 2, b), 0.0, 1e-20);
  EXPECT_NEAR(b[0], b_true[0], 1e-12);
  EXPECT_NEAR(b[1], b_true[1], 1e-12);
  const double equal[] = {4.0, 4.0};
  EXPECT_TRUE(std::isnan(optimal_coefficients(problem, equal, 2, b)));
  const double zero[] = {0.0};
  EXPECT_TRUE(std::isnan(optimal_coefficients(problem, zero, 1, b)));
}

}  // namespace
}  // namespace ogden

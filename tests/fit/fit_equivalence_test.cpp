// The fit reuses powers, sums one triangle of the normal matrix and spreads
// per-point work over threads; none of it may change a bit of what the
// plain evaluation (three evaluations per iteration) produces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ogden_fit.h"
#include "reference_fit.h"
#include "whole_step.h"

namespace ogden {
namespace {

// The comparison is of bytes, not of values: a not-a-number equals one with the same bits, which
// == would deny, and 0.0 differs from -0.0, which == would miss. The sets that overflow can
// therefore be compared like the others.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct DataSet {
  std::string name;
  FitProblem problem;
  ParameterVector start;
};

// A data set of a random rubber: n terms fitted to points of a material with
// `true_terms` random terms, relative noise `noise`, stresses scaled by `scale`.
DataSet random_data_set(std::mt19937_64& random, const std::string& name, int n, int true_terms,
                        int per_mode, double noise, double scale) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  DataSet data;
  data.name = name;
  // With `per_mode` 40 this gives 40 to 79 uniaxial points and 0 to 39 of each other mode, so a
  // mode may be empty; with 0 there are no points at all.
  const int uniaxial = per_mode + static_cast<int>(unit(random) * per_mode);
  const int planar = static_cast<int>(unit(random) * per_mode);
  const int equibiaxial = static_cast<int>(unit(random) * per_mode);
  data.problem = make_problem(n, uniaxial, planar, equibiaxial);
  FitProblem& problem = data.problem;
  double mu[kMaxTerms], alpha[kMaxTerms];
  // Exponents lie between -4 and 8. The first term carries the stiffness; the later ones get small
  // coefficients of either sign, from -0.006 to 0.014 before `scale`.
  for (int j = 0; j < true_terms; ++j) {
    alpha[j] = -4.0 + 12.0 * unit(random);
    mu[j] = (j == 0 ? 0.5 : 0.02 * (unit(random) - 0.3)) * scale;
  }
  // The mode of point i follows from the counts given to make_problem, so the stretches and
  // stresses must be pushed in index order.
  for (int i = 0; i < problem.point_count; ++i) {
    const double a = lateral_factor(mode_of(problem, i));
    // Stretches run from 0.6 to 4.6, so about a tenth of the points are in compression.
    const double lambda = 1.0 + (unit(random) - 0.1) * 4.0;
    double stress = 0.0;
    for (int j = 0; j < true_terms; ++j) {
      stress += 2.0 * mu[j] / alpha[j] * (std::pow(lambda, alpha[j] - 1) - std::pow(lambda, a * alpha[j] - 1));
    }
    problem.stretch.push_back(lambda);
    // The noise is centred: 0.3 multiplies a stress by 0.85 to 1.15.
    problem.stress.push_back(stress * (1.0 + noise * (unit(random) - 0.5)));
  }
  data.start = start_vector(n);
  return data;
}

// The fixed seed gives both tests the same sets. One generator runs through them all, so a set
// added or moved changes the numbers of those drawn after it.
std::vector<DataSet> data_sets() {
  std::mt19937_64 random(20261230);
  std::vector<DataSet> sets;
  for (int n = 0; n <= kMaxTerms; ++n) {
    sets.push_back(random_data_set(random, "rubber, " + std::to_string(n) + " terms", n, 3, 40,
                                   0.02, 1.0));
  }
  for (int k = 0; k < 6; ++k) {
    sets.push_back(random_data_set(random, "noisy two-term fit " + std::to_string(k), 2, 1, 25,
                                   0.3, 1.0));
  }
  // At these scales the square of a typical stress leaves the range of a double, upwards for 1e300
  // and downwards for 1e-300.
  sets.push_back(random_data_set(random, "huge stresses", 3, 2, 20, 0.01, 1e300));
  sets.push_back(random_data_set(random, "tiny stresses", 2, 2, 20, 0.01, 1e-300));
  sets.push_back(random_data_set(random, "no points", 3, 1, 0, 0.0, 1.0));
  DataSet wild = random_data_set(random, "wild start", 4, 3, 30, 0.05, 1.0);
  wild.start[1] = 400.0;  // λ^399 overflows: infinities and not-a-numbers in the first trials
  wild.start[2] = -1e200;
  sets.push_back(wild);
  DataSet many = random_data_set(random, "many points", 3, 3, 6000, 0.01, 1.0);
  sets.push_back(many);
  // Residual factors as a relative, mode-weighted measure gives them.
  for (DataSet weighed : {random_data_set(random, "weighted", 3, 3, 40, 0.02, 1.0), many}) {
    // The loop variable is a copy, so the unweighted "many points" set already stored keeps its
    // name and stays without factors.
    weighed.name += ", weighted";
    for (int i = 0; i < weighed.problem.point_count; ++i) {
      const double mode_weight = 1.0 + static_cast<int>(mode_of(weighed.problem, i));
      // The factor applies to the residual before squaring, hence the root: mode weight 3 and
      // stress 0.5 give 3.46, whose square is 12 = 3 / 0.5².
      weighed.problem.weight.push_back(std::sqrt(mode_weight) / std::fabs(weighed.problem.stress[i]));
    }
    sets.push_back(weighed);
  }
  return sets;
}

TEST(FitEquivalence, FastFitReproducesThePlainEvaluationBitForBit) {
  int capped = 0, non_finite = 0;
  for (const DataSet& data : data_sets()) {
    SCOPED_TRACE(data.name);
    // The reference fit does not depend on the thread count, so one run per set serves all three.
    const FitResult plain = reference::run_fit(data.problem, data.start);
    capped += plain.count == kMaxIterations;
    non_finite += !std::isfinite(plain.sum) || !std::isfinite(plain.parameters[0]);
    for (int threads : {1, 2, 7}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      FitOptions options;
      options.threads = threads;
      // A minimum of one point lets even the small sets be split among threads.
      options.min_points_per_thread = 1;
      const FitResult fast = run_fit(data.problem, data.start, options);
      EXPECT_EQ(fast.count, plain.count);
      EXPECT_EQ(fast.converged, plain.converged);
      EXPECT_TRUE(same_bits(fast.sum, plain.sum)) << fast.sum << " vs " << plain.sum;
      EXPECT_TRUE(same_bits(fast.step_length, plain.step_length))
          << fast.step_length << " vs " << plain.step_length;
      for (int k = 0; k < 2 * data.problem.term_count; ++k) {
        EXPECT_TRUE(same_bits(fast.parameters[k], plain.parameters[k]))
            << "slot " << k << ": " << fast.parameters[k] << " vs " << plain.parameters[k];
      }
    }
  }
  // The table reaches both the cap and non-finite values.
  EXPECT_GT(capped, 0);
  // These two checks guard the table itself: if changed data no longer reached the cap or a
  // non-finite result, the bit comparisons could still pass without covering those paths.
  EXPECT_GT(non_finite, 0);
}

TEST(FitEquivalence, DampedStepMatchesThePlainStep) {
  std::mt19937_64 random(7);
  for (const DataSet& data : data_sets()) {
    SCOPED_TRACE(data.name);
    std::vector<double> r(static_cast<std::size_t>(data.problem.point_count));
    // Both steps start from the same reference residuals, so a difference between them comes from
    // the step alone.
    reference::evaluate_residuals(data.problem, data.start, r.data());
    ParameterVector plain_trial{}, fast_trial{};
    const double plain = reference::damped_step(data.problem, data.start, r.data(), 0.01, plain_trial);
    const double fast = damped_step(data.problem, data.start, r.data(), 0.01, fast_trial);
    EXPECT_TRUE(same_bits(plain, fast));
    for (int k = 0; k < 2 * data.problem.term_count; ++k) {
      EXPECT_TRUE(same_bits(plain_trial[k], fast_trial[k])) << k;
    }
    std::vector<double> fast_r(r.size());
    const double plain_sum = reference::evaluate_residuals(data.problem, data.start, r.data());
    EXPECT_TRUE(same_bits(plain_sum, evaluate_residuals(data.problem, data.start, fast_r.data())));
  }
}

}  // namespace
}  // namespace ogden

#include "printed_sums.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "double_chars.h"
#include "number_format.h"
#include "ogden_model.h"

namespace ogden {

namespace {

// The double that `text`, a number an output wrote, reads back as.
double read_back(const std::string& text) {
  double value = 0.0;
  // Always reads: the text is an output's number.
  static_cast<void>(read_double(text.data(), text.data() + text.size(), value));
  return value;
}

// The coefficient b of a term stated by its Ogden constant μ and exponent α:
// b = 2μ/α, the inverse of Term::mu, as a solver reads a μ-form card.
double coefficient_of_mu(double mu, double alpha) { return 2.0 * mu / alpha; }

std::string six_digits(double value) { return format_g(value); }

// S = Σ (stress_i·w_i)² of `problem`, w_i the points' factors: the S of a
// set without terms.
double sum_without_terms(const FitProblem& problem) {
  double sum = 0.0;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double r = problem.stress[static_cast<std::size_t>(i)] * residual_weight(problem, i);
    sum = r * r + sum;
  }
  return sum;
}

}  // namespace

ParameterVector written_constants(const FitResult& result, ConstantWriter write, bool by_mu) {
  ParameterVector p{};
  for (int j = 0; j < result.term_count; ++j) {
    const Term t = result.term(j);
    const double alpha = read_back(write(t.alpha));
    const double b = by_mu ? coefficient_of_mu(read_back(write(t.mu())), alpha)
                           : read_back(write(t.b));
    set_term(p, j, {b, alpha});
  }
  return p;
}

ParameterVector six_digit_constants(const FitResult& result) {
  return written_constants(result, six_digits, false);
}

std::size_t add_set(SumPass& pass, const ParameterVector& p) {
  std::size_t shared = 0;
  auto same_exponents = [&](const ParameterVector& q) {
    for (int j = 0; j < pass.n; ++j) {
      if (term(q, j).alpha != term(p, j).alpha) return false;
    }
    return true;
  };
  while (shared < pass.sets.size() && !same_exponents(pass.sets[shared])) ++shared;
  pass.sets.push_back(p);
  pass.powers_of.push_back(shared);
  return pass.sets.size() - 1;
}

namespace {

// What point i of `problem` gives the pass, into `out`: each set's squared
// residual, then the magnitudes of the first set's n term stresses and of
// their sum; f summed over the terms as point_model sums it.
void point_terms(const FitProblem& problem, const SumPass& pass, std::int64_t i, double* out) {
  const auto k = static_cast<std::size_t>(i);
  const double a = lateral_factor(mode_of(problem, i));
  const std::size_t count = pass.sets.size();
  std::array<std::array<double, kMaxTerms>, kMaxSumSets> basis;  // g_j(λ_i) of each set
  for (std::size_t s = 0; s < count; ++s) {
    if (pass.powers_of[s] != s) continue;
    for (int j = 0; j < pass.n; ++j) {
      basis[s][j] = term_powers(problem.stretch[k], a, term(pass.sets[s], j).alpha).basis();
    }
  }
  for (std::size_t s = 0; s < count; ++s) {
    const std::array<double, kMaxTerms>& g = basis[pass.powers_of[s]];
    double f = 0.0;
    for (int j = 0; j < pass.n; ++j) {
      const double term_stress = g[j] * term(pass.sets[s], j).b;
      f = term_stress + f;
      if (s == 0) out[count + static_cast<std::size_t>(j)] = std::fabs(term_stress);
    }
    if (s == 0) out[count + static_cast<std::size_t>(pass.n)] = std::fabs(f);
    const double r = (problem.stress[k] - f) * residual_weight(problem, i);
    out[s] = r * r;
  }
}

}  // namespace

PassSums take_pass(const FitProblem& problem, const SumPass& pass, const FitOptions& options) {
  const std::size_t count = pass.sets.size();
  PassSums out;
  out.sums.assign(count, 0.0);
  double magnitudes = 0.0, total = 0.0;
  const std::size_t stride = count + static_cast<std::size_t>(pass.n) + 1;
  const int threads =
      thread_count(problem.point_count, options.min_points_per_thread, options.threads);
  const std::int64_t chunk =
      std::min<std::int64_t>(problem.point_count, threads * kSumBlockPoints);
  std::vector<double> values(static_cast<std::size_t>(chunk) * stride);
  for (std::int64_t begin = 0; begin < problem.point_count; begin += chunk) {
    const std::int64_t size = std::min(chunk, problem.point_count - begin);
    const int parts = static_cast<int>(std::min<std::int64_t>(threads, size));
    for_each_parallel(parts, static_cast<std::size_t>(parts), [&](std::size_t part) {
      const auto t = static_cast<std::int64_t>(part);
      for (std::int64_t i = size * t / parts; i < size * (t + 1) / parts; ++i) {
        point_terms(problem, pass, begin + i, &values[static_cast<std::size_t>(i) * stride]);
      }
    }, options.start);
    // The sums in index order, as one thread would take them.
    for (std::int64_t i = 0; i < size; ++i) {
      const double* v = &values[static_cast<std::size_t>(i) * stride];
      for (int j = 0; j < pass.n; ++j) {
        magnitudes = v[count + static_cast<std::size_t>(j)] + magnitudes;
      }
      total = v[count + static_cast<std::size_t>(pass.n)] + total;
      for (std::size_t s = 0; s < count; ++s) out.sums[s] = v[s] + out.sums[s];
    }
  }
  out.cancellation = magnitudes == 0.0 ? 1.0 : magnitudes / total;
  return out;
}

double printed_allowance(const FitProblem& problem, double sum) {
  return std::fmax(kPrintedSumTolerance * sum, kPrintedSumFloor * sum_without_terms(problem));
}

bool printed_sum_holds(double printed, double sum, double allowance) {
  return std::fabs(printed - sum) <= allowance;
}

bool terms_cancel(double cancellation) { return cancellation > kCancellationBound; }

bool six_digit_lines_reproduce(const FitProblem& problem, const FitResult& result,
                               const FitOptions& options) {
  const int n = result.term_count;
  if (n == 0 || problem.point_count == 0 || !result.constants_finite()) return true;
  SumPass pass{n, {}, {}};
  add_set(pass, result.parameters);
  add_set(pass, six_digit_constants(result));
  const PassSums sums = take_pass(problem, pass, options);
  if (!std::isfinite(sums.sums[0])) return true;
  if (terms_cancel(sums.cancellation)) return false;
  return printed_sum_holds(sums.sums[1], sums.sums[0], printed_allowance(problem, sums.sums[0]));
}

}  // namespace ogden

// The incompressible Ogden model in nominal-stress form for the three
// homogeneous test modes: the parameter vector and its terms, the facts of
// each mode, the per-point stress with its Jacobian row, and the residuals of
// a data set. The fit, the global search, the analysis and the chart all take
// the model from here.
//
// For point i with stretch λ_i and lateral factor a_i of its mode:
//   f_i = Σ_j b_j · (λ_i^(α_j − 1) − λ_i^(a_i·α_j − 1)),   r_i = stress_i − f_i,
//   S = Σ_i r_i²,
// with the Ogden constants μ_j = b_j·α_j/2.
//
// Promises: every value is a fixed sequence of IEEE double operations, each
// rounded on its own, every sum accumulated from 0 in index order, the powers
// taken from the C library's pow. Non-finite values are never trapped: they
// flow into the results.
#ifndef OGDEN_FIT_OGDEN_MODEL_H
#define OGDEN_FIT_OGDEN_MODEL_H

#include <array>
#include <cmath>

#include "data_set.h"

namespace ogden {

inline constexpr int kMaxParameters = 2 * kMaxTerms;  // slots of a ParameterVector

// Term j holds its coefficient b_j in slot 2j and its exponent α_j in slot
// 2j + 1; only the first 2N slots are meaningful.
using ParameterVector = std::array<double, kMaxParameters>;

constexpr int coefficient_slot(int j) { return 2 * j; }  // slot of b_j
constexpr int exponent_slot(int j) { return 2 * j + 1; }  // slot of α_j

// One term of a set: coefficient b, exponent α.
struct Term {
  double b = 0.0;
  double alpha = 0.0;
  double two_mu() const { return b * alpha; }         // 2·μ = b·α
  double mu() const { return two_mu() * 0.5; }        // the Ogden constant μ
};

inline Term term(const ParameterVector& p, int j) {
  return {p[coefficient_slot(j)], p[exponent_slot(j)]};
}
inline void set_term(ParameterVector& p, int j, Term t) {
  p[coefficient_slot(j)] = t.b;
  p[exponent_slot(j)] = t.alpha;
}

// Whether b, α and μ of each of the first n terms are finite: the one rule
// for a set whose constants can be printed, checked and used.
bool constants_finite(const ParameterVector& p, int n);

// The initial shear modulus μ0 = Σ μ_j of the first n terms.
double initial_shear_modulus(const ParameterVector& p, int n);

// Starting vector for n terms: every b_j = 1, exponents 1, −2, 10 for terms 0
// to 2 and j + 1 for later terms j. The exponent slots of terms 0 to 2 hold
// 1, −2 and 10 whatever n is; every other slot beyond the n terms holds 0.
ParameterVector start_vector(int n);

// Lateral exponent factor a of a mode: −0.5 uniaxial, −1 planar, −2 equibiaxial.
inline double lateral_factor(TestMode mode) {
  switch (mode) {
    case TestMode::Uniaxial: return -0.5;
    case TestMode::Planar: return -1.0;
    case TestMode::Equibiaxial: return -2.0;
  }
  return -0.5;
}

// The principal stretches of a mode at stretch λ: uniaxial (λ, λ^−1/2,
// λ^−1/2), planar (λ, 1, 1/λ), equibiaxial (λ, λ, λ^−2).
std::array<double, 3> principal_stretches(TestMode mode, double lambda);

// The two powers of one term at one point: u = λ^(α − 1), w = λ^(a·α − 1).
struct TermPowers {
  double u = 0.0;
  double w = 0.0;
  double basis() const { return u - w; }  // the term's stress per unit b
};
inline TermPowers term_powers(double lambda, double a, double alpha) {
  return {std::pow(lambda, alpha - 1.0), std::pow(lambda, a * alpha - 1.0)};
}

// Predicted stress f = Σ_j (u − w)·b_j of one point with stretch λ, ln λ and
// lateral factor a, for the n terms of p, summed from 0 in term order; when
// `row` is given, also its Jacobian row of the residual r = stress − f
// (slots as in the vector):
//   row[2j] = −(u − w),   row[2j + 1] = ((−b_j)·(u − w·a))·ln λ.
inline double point_model(double lambda, double log_lambda, double a, const ParameterVector& p,
                          int n, double* row) {
  double total = 0.0;
  for (int j = 0; j < n; ++j) {
    const Term t = term(p, j);
    const TermPowers powers = term_powers(lambda, a, t.alpha);
    total = powers.basis() * t.b + total;
    if (row != nullptr) {
      row[coefficient_slot(j)] = -powers.basis();
      row[exponent_slot(j)] = (-t.b) * (powers.u - powers.w * a) * log_lambda;
    }
  }
  return total;
}

// The factor of point i's residual in the sum: 1 when the data set has none.
inline double residual_weight(const FitProblem& problem, std::int64_t i) {
  return problem.weight.empty() ? 1.0 : problem.weight[static_cast<std::size_t>(i)];
}

// Multiplies the np entries of a Jacobian row and its residual (row[np]) by
// the point's factor w.
inline void weigh_row(double* row, int np, double w) {
  for (int k = 0; k <= np; ++k) row[k] = row[k] * w;
}

// Nominal stress f the n-term set p predicts in `mode` at nominal strain
// `strain` (stretch 1 + strain), in the order of operations of the fit.
double model_stress(const ParameterVector& p, int n, TestMode mode, double strain);

// The residual r_i = stress_i − f_i of point i for the n-term set p, as
// measured: without the data set's factor.
inline double measured_residual(const FitProblem& problem, const ParameterVector& p, int n,
                                std::int64_t i) {
  const auto k = static_cast<std::size_t>(i);
  return problem.stress[k] -
         point_model(problem.stretch[k], 0.0, lateral_factor(mode_of(problem, i)), p, n, nullptr);
}

// Writes r_i = stress_i − f_i for i = 0 … M − 1 into `residuals` (at least M
// entries), each multiplied by its factor when the data set has factors, and
// returns S = Σ r_i², summed as S = r_i·r_i + S in index order.
double evaluate_residuals(const FitProblem& problem, const ParameterVector& parameters,
                          double* residuals);

}  // namespace ogden

#endif  // OGDEN_FIT_OGDEN_MODEL_H

#include "uncertainty.h"

#include <algorithm>
#include <cmath>

namespace ogden {

namespace {

using Matrix = std::array<std::array<double, kMaxParameters>, kMaxParameters>;

// Eigenvalues (into `values`) and eigenvectors (the columns of `vectors`) of
// the symmetric np × np matrix a, destroyed, by cyclic Jacobi rotations.
void symmetric_eigen(Matrix& a, int np, std::array<double, kMaxParameters>& values,
                     Matrix& vectors) {
  constexpr int kSweeps = 100;  // sweeps at most; a 12 × 12 matrix needs about ten
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) vectors[k][l] = k == l ? 1.0 : 0.0;
  }
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    double off = 0.0;
    for (int k = 0; k < np; ++k) {
      for (int l = k + 1; l < np; ++l) off += a[k][l] * a[k][l];
    }
    if (!(off > 0.0)) break;  // also ends on a not-a-number
    for (int k = 0; k < np; ++k) {
      for (int l = k + 1; l < np; ++l) {
        if (a[k][l] == 0.0) continue;
        const double theta = (a[l][l] - a[k][k]) / (2.0 * a[k][l]);
        const double t = (theta >= 0.0 ? 1.0 : -1.0) /
                         (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int m = 0; m < np; ++m) {  // columns k and l
          const double x = a[m][k], y = a[m][l];
          a[m][k] = c * x - s * y;
          a[m][l] = s * x + c * y;
        }
        for (int m = 0; m < np; ++m) {  // rows k and l
          const double x = a[k][m], y = a[l][m];
          a[k][m] = c * x - s * y;
          a[l][m] = s * x + c * y;
        }
        for (int m = 0; m < np; ++m) {
          const double x = vectors[m][k], y = vectors[m][l];
          vectors[m][k] = c * x - s * y;
          vectors[m][l] = s * x + c * y;
        }
      }
    }
  }
  for (int k = 0; k < np; ++k) values[k] = a[k][k];
}

}  // namespace

Uncertainty estimate_uncertainty(const FitProblem& problem, const ParameterVector& p, int n) {
  Uncertainty u;
  u.points = problem.point_count;
  if (n == 0 || !constants_finite(p, n)) return u;
  const int np = 2 * n;
  Matrix normal{};
  double row[kMaxParameters + 1];
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double lambda = problem.stretch[i];
    const double f =
        point_model(lambda, std::log(lambda), lateral_factor(mode_of(problem, i)), p, n, row);
    row[np] = problem.stress[i] - f;
    if (!problem.weight.empty()) weigh_row(row, np, problem.weight[static_cast<std::size_t>(i)]);
    const double r = row[np];
    u.sum = r * r + u.sum;
    for (int k = 0; k < np; ++k) {
      for (int l = k; l < np; ++l) normal[k][l] += row[k] * row[l];
    }
  }
  if (problem.point_count <= np) {
    u.estimate = Estimate::TooFewPoints;
    return u;
  }
  // Scaled to a unit diagonal; a zero or non-finite column is undetermined.
  std::array<double, kMaxParameters> scale{};
  bool columns_usable = true;
  for (int k = 0; k < np; ++k) {
    scale[k] = std::sqrt(normal[k][k]);
    columns_usable = columns_usable && scale[k] > 0.0 && std::isfinite(scale[k]);
  }
  Matrix scaled{};
  for (int k = 0; k < np; ++k) {
    for (int l = k; l < np; ++l) {
      scaled[k][l] = scaled[l][k] =
          columns_usable ? normal[k][l] / (scale[k] * scale[l]) : (k == l ? 1.0 : 0.0);
    }
  }
  std::array<double, kMaxParameters> values{};
  Matrix vectors{};
  symmetric_eigen(scaled, np, values, vectors);
  const double largest = *std::max_element(values.begin(), values.begin() + np);
  bool singular = !columns_usable;
  std::array<bool, kMaxParameters> undetermined{};
  for (int k = 0; k < np; ++k) {
    undetermined[k] = !(scale[k] > 0.0 && std::isfinite(scale[k]));
  }
  for (int e = 0; e < np; ++e) {
    if (values[e] > kSingularShare * largest) continue;  // a not-a-number counts as singular
    singular = true;
    for (int k = 0; k < np; ++k) undetermined[k] = undetermined[k] || std::fabs(vectors[k][e]) >= kNullShare;
  }
  if (singular) {
    u.estimate = Estimate::Singular;
    for (int j = 0; j < n; ++j) {
      u.poorly_determined[j] =
          undetermined[coefficient_slot(j)] || undetermined[exponent_slot(j)];
    }
    return u;
  }
  u.estimate = Estimate::Known;
  u.variance = u.sum / static_cast<double>(problem.point_count - np);
  Matrix covariance{};
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) {
      double c = 0.0;
      for (int e = 0; e < np; ++e) c += vectors[k][e] * vectors[l][e] / values[e];
      covariance[k][l] = u.variance * c / (scale[k] * scale[l]);
    }
  }
  for (int k = 0; k < np; ++k) {
    for (int l = k + 1; l < np; ++l) {
      const double r = covariance[k][l] / std::sqrt(covariance[k][k] * covariance[l][l]);
      if (std::fabs(r) > std::fabs(u.correlation)) {
        u.correlation = r;
        u.correlated[0] = k;
        u.correlated[1] = l;
      }
    }
  }
  for (int j = 0; j < n; ++j) {
    const int b = coefficient_slot(j), a = exponent_slot(j);
    const Term t = term(p, j);
    u.b[j] = std::sqrt(covariance[b][b]);
    u.alpha[j] = std::sqrt(covariance[a][a]);
    const double var_mu = (t.alpha / 2) * (t.alpha / 2) * covariance[b][b] +
                          (t.b / 2) * (t.b / 2) * covariance[a][a] +
                          2 * (t.alpha / 2) * (t.b / 2) * covariance[b][a];
    u.mu[j] = std::sqrt(std::max(0.0, var_mu));
    const double rb = u.b[j] / std::fabs(t.b), ra = u.alpha[j] / std::fabs(t.alpha);
    u.relative_is_alpha[j] = ra > rb;
    u.relative[j] = std::max(ra, rb);
    // Written so that a not-a-number ratio counts as poorly determined.
    u.poorly_determined[j] = !(rb <= 1.0 && ra <= 1.0);
  }
  return u;
}

}  // namespace ogden

#include "uncertainty.h"

#include <algorithm>
#include <cmath>

namespace ogden {

namespace {

using Matrix = CovarianceMatrix;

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

// The normal matrix JᵀJ of the n-term set p on `problem` into the upper
// triangle of `normal` (zero on entry), each entry summed over the points in
// index order; returns S = Σ r_i², summed likewise. Rows and residuals are
// times the points' factors when the data set has them.
double normal_matrix(const FitProblem& problem, const ParameterVector& p, int n, Matrix& normal) {
  const int np = 2 * n;
  double sum = 0.0;
  double row[kMaxParameters + 1];
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double lambda = problem.stretch[i];
    const double f =
        point_model(lambda, std::log(lambda), lateral_factor(mode_of(problem, i)), p, n, row);
    row[np] = problem.stress[i] - f;
    if (!problem.weight.empty()) weigh_row(row, np, problem.weight[static_cast<std::size_t>(i)]);
    const double r = row[np];
    sum = r * r + sum;
    for (int k = 0; k < np; ++k) {
      for (int l = k; l < np; ++l) normal[k][l] += row[k] * row[l];
    }
  }
  return sum;
}

// The normal matrix of the fit's own sums into the upper triangle of
// `normal`; returns their S.
double fitted_normal_matrix(const FitEquations& equations, int np, Matrix& normal) {
  for (int k = 0; k < np; ++k) {
    for (int l = k; l < np; ++l) normal[k][l] = equations.sums[k][l - k];
  }
  return equations.sum;
}

// The normal matrix scaled to a unit diagonal, by its eigenvalues and
// eigenvectors, with the scale of each column.
struct ScaledNormal {
  std::array<double, kMaxParameters> scale{};   // sqrt of the diagonal entry of each column
  bool columns_usable = true;                   // every scale above 0 and finite
  std::array<double, kMaxParameters> values{};  // eigenvalues of the scaled matrix
  Matrix vectors{};                             // its eigenvectors, as columns
};

// The eigen decomposition of the np × np normal matrix (upper triangle of
// `normal`) scaled to a unit diagonal; when a column is 0 or not finite, of
// the identity instead.
ScaledNormal scaled_eigen(const Matrix& normal, int np) {
  ScaledNormal scaled;
  for (int k = 0; k < np; ++k) {
    scaled.scale[k] = std::sqrt(normal[k][k]);
    scaled.columns_usable =
        scaled.columns_usable && scaled.scale[k] > 0.0 && std::isfinite(scaled.scale[k]);
  }
  Matrix unit{};
  for (int k = 0; k < np; ++k) {
    for (int l = k; l < np; ++l) {
      unit[k][l] = unit[l][k] = scaled.columns_usable
                                    ? normal[k][l] / (scaled.scale[k] * scaled.scale[l])
                                    : (k == l ? 1.0 : 0.0);
    }
  }
  symmetric_eigen(unit, np, scaled.values, scaled.vectors);
  return scaled;
}

// Whether the scaled normal matrix is singular (a column unusable, or an
// eigenvalue not above kSingularShare of the largest, a not-a-number
// included); into `undetermined`, per parameter slot, whether its column is
// unusable or it has a share of at least kNullShare in such a direction.
bool singular_slots(const ScaledNormal& scaled, int np,
                    std::array<bool, kMaxParameters>& undetermined) {
  const double largest = *std::max_element(scaled.values.begin(), scaled.values.begin() + np);
  bool singular = !scaled.columns_usable;
  for (int k = 0; k < np; ++k) {
    undetermined[k] = !(scaled.scale[k] > 0.0 && std::isfinite(scaled.scale[k]));
  }
  for (int e = 0; e < np; ++e) {
    if (scaled.values[e] > kSingularShare * largest) continue;  // a not-a-number counts as singular
    singular = true;
    for (int k = 0; k < np; ++k) {
      undetermined[k] = undetermined[k] || std::fabs(scaled.vectors[k][e]) >= kNullShare;
    }
  }
  return singular;
}

// The covariance s²·(JᵀJ)⁻¹ of the np parameters from the decomposition of
// the scaled, non-singular normal matrix and s² = `variance`.
Matrix covariance_of(const ScaledNormal& scaled, int np, double variance) {
  Matrix covariance{};
  for (int k = 0; k < np; ++k) {
    for (int l = 0; l < np; ++l) {
      double c = 0.0;
      for (int e = 0; e < np; ++e) {
        c += scaled.vectors[k][e] * scaled.vectors[l][e] / scaled.values[e];
      }
      covariance[k][l] = variance * c / (scaled.scale[k] * scaled.scale[l]);
    }
  }
  return covariance;
}

// The correlation of the largest magnitude between two of the np parameters
// into `u`, with its slots; the first such pair in row order on a tie, none
// (0) when every correlation is 0 or not-a-number.
void record_correlation(const Matrix& covariance, int np, Uncertainty& u) {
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
}

// The standard errors of b, α and μ of each of the n terms of p into `u`,
// with the larger relative error and whether the term is poorly determined
// (a not-a-number ratio counts as poorly determined).
void record_errors(const Matrix& covariance, const ParameterVector& p, int n, Uncertainty& u) {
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
    u.poorly_determined[j] = !(rb <= 1.0 && ra <= 1.0);
  }
}

// The standard error of μ0 = Σ_j b_j·α_j/2 of the n terms of p, from its
// gradient (∂μ0/∂b_j = α_j/2, ∂μ0/∂α_j = b_j/2) and the covariance; 0 when
// rounding leaves the variance below 0.
double mu0_error(const Matrix& covariance, const ParameterVector& p, int n) {
  ParameterVector gradient{};
  for (int j = 0; j < n; ++j) {
    const Term t = term(p, j);
    gradient[coefficient_slot(j)] = t.alpha / 2;
    gradient[exponent_slot(j)] = t.b / 2;
  }
  double variance = 0.0;
  for (int k = 0; k < 2 * n; ++k) {
    for (int l = 0; l < 2 * n; ++l) variance += gradient[k] * covariance[k][l] * gradient[l];
  }
  return std::sqrt(variance < 0.0 ? 0.0 : variance);  // a not-a-number stays one
}

}  // namespace

Uncertainty estimate_uncertainty(const FitProblem& problem, const ParameterVector& p, int n,
                                 const FitEquations* equations) {
  Uncertainty u;
  u.points = problem.point_count;
  if (n == 0 || !constants_finite(p, n)) return u;
  const int np = 2 * n;
  Matrix normal{};
  u.sum = equations != nullptr ? fitted_normal_matrix(*equations, np, normal)
                               : normal_matrix(problem, p, n, normal);
  if (problem.point_count <= np) {
    u.estimate = Estimate::TooFewPoints;
    return u;
  }
  const ScaledNormal scaled = scaled_eigen(normal, np);
  std::array<bool, kMaxParameters> undetermined{};
  if (singular_slots(scaled, np, undetermined)) {
    u.estimate = Estimate::Singular;
    for (int j = 0; j < n; ++j) {
      u.poorly_determined[j] =
          undetermined[coefficient_slot(j)] || undetermined[exponent_slot(j)];
    }
    return u;
  }
  u.estimate = Estimate::Known;
  u.variance = u.sum / static_cast<double>(problem.point_count - np);
  u.covariance = covariance_of(scaled, np, u.variance);
  record_correlation(u.covariance, np, u);
  record_errors(u.covariance, p, n, u);
  u.mu0 = mu0_error(u.covariance, p, n);
  return u;
}

}  // namespace ogden

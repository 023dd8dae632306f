#include "volumetric_fit.h"

#include <cmath>

namespace ogden {

namespace {

// A column-major n×K matrix of unit-norm columns, factored in place.
struct Factor {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> a;      // column j at a[j*rows ...]
  std::vector<double> scale;  // each column's norm before scaling
  double& at(std::size_t r, std::size_t c) { return a[c * rows + r]; }
};

// The design −g_i(J_k), each column scaled to unit norm.
Factor design(VolumetricForm form, int terms, const std::vector<double>& volume_ratio) {
  Factor f;
  f.rows = volume_ratio.size();
  f.cols = static_cast<std::size_t>(terms);
  f.a.assign(f.rows * f.cols, 0.0);
  for (std::size_t c = 0; c < f.cols; ++c) {
    double sum = 0.0;
    for (std::size_t r = 0; r < f.rows; ++r) {
      f.at(r, c) = -volumetric_basis(form, static_cast<int>(c) + 1, volume_ratio[r]);
      sum += f.at(r, c) * f.at(r, c);
    }
    const double norm = std::sqrt(sum);
    f.scale.push_back(norm);
    for (std::size_t r = 0; r < f.rows; ++r) f.at(r, c) = norm > 0.0 ? f.at(r, c) / norm : 0.0;
  }
  return f;
}

// Householder QR of `f` in place (R in its upper triangle), applying each
// reflection to `b`. Returns the 0-based index of the first column that is
// dependent within kDependentColumn on those before it, or f.cols when none is.
[[nodiscard]] std::size_t householder(Factor& f, std::vector<double>& b) {
  for (std::size_t j = 0; j < f.cols; ++j) {
    double sum = 0.0;
    for (std::size_t r = j; r < f.rows; ++r) sum += f.at(r, j) * f.at(r, j);
    const double norm = std::sqrt(sum);
    if (!(norm >= kDependentColumn)) return j;  // not-a-number is dependent
    const double alpha = f.at(j, j) > 0.0 ? -norm : norm;
    std::vector<double> v(f.rows - j);
    for (std::size_t r = j; r < f.rows; ++r) v[r - j] = f.at(r, j);
    v[0] -= alpha;
    double vv = 0.0;
    for (double x : v) vv += x * x;
    for (std::size_t c = j; c < f.cols; ++c) {
      double dot = 0.0;
      for (std::size_t r = j; r < f.rows; ++r) dot += v[r - j] * f.at(r, c);
      const double factor = 2.0 * dot / vv;
      for (std::size_t r = j; r < f.rows; ++r) f.at(r, c) -= factor * v[r - j];
    }
    double dot = 0.0;
    for (std::size_t r = j; r < f.rows; ++r) dot += v[r - j] * b[r];
    const double factor = 2.0 * dot / vv;
    for (std::size_t r = j; r < f.rows; ++r) b[r] -= factor * v[r - j];
  }
  return f.cols;
}

// R⁻¹ of the factored `f`, row-major K×K, by back-substitution.
std::vector<double> r_inverse(Factor& f) {
  const std::size_t k = f.cols;
  std::vector<double> inv(k * k, 0.0);
  for (std::size_t col = 0; col < k; ++col) {
    for (std::size_t i = k; i-- > 0;) {
      double sum = i == col ? 1.0 : 0.0;
      for (std::size_t m = i + 1; m < k; ++m) sum -= f.at(i, m) * inv[m * k + col];
      inv[i * k + col] = sum / f.at(i, i);
    }
  }
  return inv;
}

// The residual figures of `fit` on the points.
void residuals(VolumetricFit& fit, const std::vector<double>& volume_ratio,
               const std::vector<double>& pressure) {
  double ssr = 0.0;
  double total = 0.0;
  for (std::size_t r = 0; r < volume_ratio.size(); ++r) {
    const double e = pressure[r] - volumetric_pressure(fit.law, volume_ratio[r]);
    ssr += e * e;
    total += pressure[r] * pressure[r];
    if (std::fabs(e) > std::fabs(fit.largest_residual)) {
      fit.largest_residual = e;
      fit.largest_at = r;
    }
  }
  fit.residual_rms = std::sqrt(ssr / static_cast<double>(volume_ratio.size()));
  fit.r_squared = 1.0 - ssr / total;
  if (!fit.has_errors) {
    for (double& e : fit.coefficient_errors) e = 0.0;
    return;
  }
  const double s2 = ssr / static_cast<double>(volume_ratio.size() - fit.law.coefficients.size());
  for (double& e : fit.coefficient_errors) e = std::sqrt(s2) * e;
}

}  // namespace

VolumetricFit fit_volumetric(VolumetricForm form, int terms,
                             const std::vector<double>& volume_ratio,
                             const std::vector<double>& pressure) {
  VolumetricFit fit;
  fit.law.form = form;
  fit.terms = terms;
  fit.points = volume_ratio.size();
  Factor f = design(form, terms, volume_ratio);
  std::vector<double> b = pressure;
  const std::size_t dependent = householder(f, b);
  if (dependent < f.cols) {
    fit.independent = false;
    fit.dependent = static_cast<int>(dependent) + 1;
    return fit;
  }
  const std::vector<double> inv = r_inverse(f);
  const std::size_t k = f.cols;
  fit.has_errors = fit.points > k;
  for (std::size_t i = 0; i < k; ++i) {
    double y = 0.0;
    double spread = 0.0;  // Σ_j (R⁻¹)_ij², the variance of y_i over s²
    for (std::size_t j = i; j < k; ++j) {
      y += inv[i * k + j] * b[j];
      spread += inv[i * k + j] * inv[i * k + j];
    }
    fit.law.coefficients.push_back(y / f.scale[i]);
    fit.coefficient_errors.push_back(std::sqrt(spread) / f.scale[i]);
  }
  residuals(fit, volume_ratio, pressure);
  fit.bulk_modulus = initial_bulk_modulus(fit.law);
  const double dk = form == VolumetricForm::Logarithmic ? 1.0 : 2.0;  // dK/dc_1
  fit.bulk_error = fit.has_errors ? dk * fit.coefficient_errors[0] : 0.0;
  return fit;
}

double volumetric_d(const VolumetricFit& fit, std::size_t i) {
  return 1.0 / fit.law.coefficients[i];
}

double volumetric_d_error(const VolumetricFit& fit, std::size_t i) {
  const double c = fit.law.coefficients[i];
  return fit.coefficient_errors[i] / (c * c);
}

}  // namespace ogden

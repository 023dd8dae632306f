#include "normal_equations.h"

#include <array>
#include <utility>

namespace ogden {

namespace {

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
void add_rows_of(const double* rows, std::size_t begin, std::size_t end, TriangleSums& sums) {
  static constexpr std::array<RowKernel, NP> kKernels =
      row_kernels<NP>(std::make_index_sequence<NP>{});
  for (int k = 0; k < NP; ++k) kKernels[static_cast<std::size_t>(k)](rows, begin, end, sums[k]);
}

}  // namespace

void clear_sums(TriangleSums& sums, int np) {
  for (int k = 0; k < np; ++k) {
    for (int c = 0; c <= np - k; ++c) sums[k][c] = 0.0;
  }
}

void add_rows(const double* rows, std::size_t begin, std::size_t end, int np,
              TriangleSums& sums) {
  switch (np) {
    case 2: return add_rows_of<2>(rows, begin, end, sums);
    case 4: return add_rows_of<4>(rows, begin, end, sums);
    case 6: return add_rows_of<6>(rows, begin, end, sums);
    case 8: return add_rows_of<8>(rows, begin, end, sums);
    case 10: return add_rows_of<10>(rows, begin, end, sums);
    case 12: return add_rows_of<12>(rows, begin, end, sums);
    default: return;  // no parameters: nothing to sum
  }
}

double solve_step(const TriangleSums& sums, int np, double damping, const ParameterVector& p,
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

}  // namespace ogden

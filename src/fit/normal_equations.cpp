#include "normal_equations.h"

#include <cstddef>
#include <utility>

namespace ogden {

namespace {

constexpr int kPassSums = 44;  // sums one pass over a block's points keeps at most: beyond
                               // about this many they spill from the registers; on 1024 rows
                               // one pass was 1.5, 1.1 and 1.0 times as fast as a pass a row
                               // for 4, 8 and 12 parameters (2 passes for 12), limits of 14
                               // to 36 no faster

// The first row of the augmented triangle of NP parameters after `first`
// that one pass no longer takes: as many whole rows as hold at most
// kPassSums sums, and at least one.
constexpr int pass_end(int np, int first) {
  int end = first + 1;
  for (int sums = np - first + 1; end < np && sums + np - end + 1 <= kPassSums; ++end) {
    sums += np - end + 1;
  }
  return end;
}

// Sums in rows K0 … k − 1 of the augmented triangle of NP parameters: NP −
// j + 1 in row j.
constexpr int sums_before(int np, int k0, int k) { return (k - k0) * (2 * np + 3 - k0 - k) / 2; }

// Adds the products of one point's augmented row with its entry K to the
// sums of row K of the triangle, s[At …].
template <int K, int At, std::size_t... C>
inline void add_row_products(const double* row, double* s, std::index_sequence<C...>) {
  const double jk = row[K];
  ((s[At + C] = s[At + C] + jk * row[K + C]), ...);
}

// Adds the products of one point's augmented row to the sums of rows K0 …
// K0 + sizeof(K) − 1 of the triangle.
template <int NP, int K0, std::size_t... K>
inline void add_point(const double* row, double* s, std::index_sequence<K...>) {
  (add_row_products<K0 + static_cast<int>(K), sums_before(NP, K0, K0 + static_cast<int>(K))>(
       row, s, std::make_index_sequence<NP - K0 - K + 1>{}),
   ...);
}

// Adds the products of points [begin, end), in order, to rows K0 … K1 − 1
// of the augmented triangle in one pass over the points, each point's row
// loaded once; NP, K0 and K1 fixed at compile time keep the sums in
// registers. Each sum still takes the points one at a time, in order: the
// products of a point go to different sums, never to each other.
template <int NP, int K0, int K1>
void add_pass(const double* rows, std::size_t begin, std::size_t end, TriangleSums& sums) {
  double s[sums_before(NP, K0, K1)];
  for (int k = K0; k < K1; ++k) {
    for (int c = 0; c <= NP - k; ++c) s[sums_before(NP, K0, k) + c] = sums[k][c];
  }
  for (std::size_t i = begin; i < end; ++i) {
    add_point<NP, K0>(rows + i * (NP + 1), s, std::make_index_sequence<K1 - K0>{});
  }
  for (int k = K0; k < K1; ++k) {
    for (int c = 0; c <= NP - k; ++c) sums[k][c] = s[sums_before(NP, K0, k) + c];
  }
}

// Adds the products of points [begin, end) to rows K0 … NP − 1 of the
// augmented triangle, a pass over the points for each group of rows.
template <int NP, int K0 = 0>
void add_rows_of(const double* rows, std::size_t begin, std::size_t end, TriangleSums& sums) {
  constexpr int kEnd = pass_end(NP, K0);
  add_pass<NP, K0, kEnd>(rows, begin, end, sums);
  if constexpr (kEnd < NP) add_rows_of<NP, kEnd>(rows, begin, end, sums);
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

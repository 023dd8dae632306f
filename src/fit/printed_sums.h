// S of a fit's constants as an output writes them, and the measure of terms
// that cancel one another: the computation the analysis's check of printed
// constants (printed_fit.h) and the global search's choice share.
//
// An output rounds the constants to its digits with a formatting function
// of number_format.h; written_constants reads its text back. One pass over
// the points takes S of several sets of constants, the powers of a point
// computed once for each set of exponents, and the measure
//   C = Σ_i Σ_j |b_j·g_j(λ_i)| / Σ_i |Σ_j b_j·g_j(λ_i)|
// of the first set, g_j the term's stress per unit b (ogden_model.h); C is 1
// when every term pulls the same way. Printed constants give the fit when
// their S is within the allowance of the fit's: kPrintedSumTolerance of S,
// or kPrintedSumFloor of the S of a set without terms when that is larger.
//
// Promises: each residual r_i = stress_i − f_i is taken times its point's
// factor and summed as S = r·r + S in index order, f_i summed over the terms
// as point_model sums it, so that the S of a fit's own constants is that of
// evaluate_residuals to the bit.
#ifndef OGDEN_FIT_PRINTED_SUMS_H
#define OGDEN_FIT_PRINTED_SUMS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ogden_fit.h"

namespace ogden {

// Share of S by which printed constants may move it: a tenth, about 5% on
// the RMS residual (the examples and golden runs move it by 0.3% at most).
inline constexpr double kPrintedSumTolerance = 0.1;
// Share of the S of a set without terms (Σ of the squared, weighed
// stresses) by which printed constants may move any S: an RMS departure of
// 0.1% of the stresses' RMS, which matters to no simulation.
inline constexpr double kPrintedSumFloor = 1e-6;
// C above this: the terms cancel, two of six printed digits going into the
// cancelling. The examples and golden runs reach 16; of 150 global fits of
// 2 to 6 terms to noisy data of two terms, those of 2 to 4 terms reach 3.5,
// and the six-digit lines lose the fit of every one above 1000 and of some
// from 31 up.
inline constexpr double kCancellationBound = 100.0;

// How an output writes one constant.
using ConstantWriter = std::string (*)(double);

// The n-term set of `result` as an output writes it with `write`, read back
// from its text; `by_mu`: the output writes μ_j and α_j, and b_j = 2μ_j/α_j
// of what it writes.
[[nodiscard]] ParameterVector written_constants(const FitResult& result, ConstantWriter write,
                                                bool by_mu);

// The set of `result` as the report's b and α lines write it: six
// significant digits (format_g).
[[nodiscard]] ParameterVector six_digit_constants(const FitResult& result);

inline constexpr std::size_t kMaxSumSets = 8;  // sets one pass takes at most
inline constexpr std::int64_t kSumBlockPoints = 4096;  // points each thread of a pass takes
                                                       // before their sums are added up

// Sets of n terms whose S one pass over the points takes, the set whose C
// it takes first, at most kMaxSumSets of them; a set whose exponents are
// those of an earlier one shares the powers of each point with it.
struct SumPass {
  int n = 0;
  std::vector<ParameterVector> sets;
  std::vector<std::size_t> powers_of;  // per set: the first set with its exponents
};

// Adds `p` to `pass`; returns its index.
std::size_t add_set(SumPass& pass, const ParameterVector& p);

// S of each set of a pass, in its order, and C of its first set (1 when no
// term gives a stress at the points; not-a-number when a stress is not
// finite).
struct PassSums {
  std::vector<double> sums;
  double cancellation = 1.0;
};

// The pass on `problem`, as the module's promises say: the points spread
// over threads as `options` allow, kSumBlockPoints to a thread at a time,
// their sums then added in index order, so that the result is the same bits
// for any number of threads.
[[nodiscard]] PassSums take_pass(const FitProblem& problem, const SumPass& pass,
                                 const FitOptions& options = {1});

// The departure from `sum`, a fit's S on `problem`, that S of its printed
// constants may have.
[[nodiscard]] double printed_allowance(const FitProblem& problem, double sum);

// Whether `printed`, S of printed constants, gives the fit of S = `sum`:
// within `allowance` of it (a not-a-number departs).
[[nodiscard]] bool printed_sum_holds(double printed, double sum, double allowance);

// Whether C = `cancellation` says the terms cancel (a not-a-number C, of
// stresses that are not finite, does not).
[[nodiscard]] bool terms_cancel(double cancellation);

// Whether the report's six-digit b and α lines of `result`, fitted on
// `problem`, give its fit and its terms do not cancel: S of the lines within
// the allowance of S of its constants (a not-a-number departs), and C not
// above kCancellationBound. A fit without terms, points or finite constants
// is reproducible.
// Its pass is spread as `options` say.
[[nodiscard]] bool six_digit_lines_reproduce(const FitProblem& problem, const FitResult& result,
                                             const FitOptions& options = {1});

}  // namespace ogden

#endif  // OGDEN_FIT_PRINTED_SUMS_H

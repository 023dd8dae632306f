// Global search: the best fit the model admits, for data the fixed start
// cannot reach (a dominant negative exponent, over-parameterised sets).
//
// The model is linear in the coefficients: for fixed exponents α the best b
// solve a linear least-squares problem, solved here by Householder QR of the
// N-column basis φ_j(λ_i) = λ_i^(α_j − 1) − λ_i^(a_i·α_j − 1). A deterministic
// grid of exponent sets (kGridExponents, N distinct values, α = 0 excluded)
// is screened with those optimal coefficients on an evenly spaced subsample
// of each mode; the best few sets are polished there (a Nelder–Mead search
// over the exponents, with the coefficients optimal at every step), then
// refined, with their optimal coefficients on the full data, by the program's
// own fit, as is the fixed start. For N ≥ 2 the search for N − 1 terms runs
// first, and its choice with one more term of b = 0 at each grid exponent
// gives further starts, refined after the others. A nested start's run
// whose S after kGiveUpIteration iterations is still above kGiveUpRatio
// times the S of the run the rule below chooses among the fixed start and
// the grid sets is given up there, unconverged, when that run is stable and
// prints (else none is given up); it ranks with the runs at the cap. A data
// set of more than kRefineAllPoints points refines on an evenly spaced
// subsample of each mode instead, and refines on all points only the fixed
// start and the kFinalists best refined runs, at the exponents where they
// ended with their optimal coefficients on all points; so its memory stays
// that of one fit and its time a small multiple of one.
//
// The choice, by one ordered rule: runs that stopped on the step tolerance
// and are stable over the tested range (stability.h) first, then the other
// runs that stopped on the tolerance, then the rest; within a class the
// lowest S. A run on all points whose terms cancel (C above
// kCancellationBound) or whose constants, as the report's six-digit b and α
// lines print them, do not give its S (beyond printed_allowance;
// printed_sums.h) ranks below all three: its constants cannot be printed. A
// run with two exponents within kSameExponent of each other is one term in
// disguise and is never chosen while anything else is left; the best such
// run is merged into one term less and refined again. The (N − 1)-term
// choice with a term of b = 0 added is a candidate as it stands, and prints
// as that choice does, so the N-term choice is never in a worse class than
// the (N − 1)-term one and, in the same class, never has a higher S. The
// same data give the same result, whatever the number of threads.
#ifndef OGDEN_FIT_GLOBAL_SEARCH_H
#define OGDEN_FIT_GLOBAL_SEARCH_H

#include <cstdint>
#include <functional>
#include <vector>

#include "ogden_fit.h"

namespace ogden {

// The grid's exponents, from −12 to 30.
inline constexpr double kGridExponents[] = {-12, -10, -8, -6,  -5,  -4,  -3, -2.5, -2, -1.5,
                                            -1,  -0.5, 0.5, 1, 1.5, 2, 2.5, 3,  4,  5,
                                            6,   8,   10,  12, 15,  20, 25,  30};
inline constexpr int kMaxGridSets = 4000;           // exponent sets screened at most; larger
                                                    // grids (N ≥ 4) are sampled evenly
inline constexpr std::int64_t kScreenPointsPerMode = 400;  // points of a mode the screen uses
inline constexpr int kRefinedSets = 12;             // best screened sets refined
inline constexpr std::int64_t kRefineAllPoints = 4000;  // data sets up to this size refine
                                                        // every start on all points
inline constexpr std::int64_t kRefinePointsPerMode = 400;  // points of a mode that a larger
                                                            // set refines its starts on
inline constexpr int kFinalists = 2;  // refined starts of a larger set refined again on all
                                      // points, beside the fixed start
inline constexpr int kGiveUpIteration = 50;  // iterations after which a nested start's run
                                             // that is going nowhere is given up
inline constexpr double kGiveUpRatio = 1.1;  // going nowhere: S then above this times the S of
                                             // the run the rule chooses among the fixed start
                                             // and the grid sets, when that run is stable and
                                             // prints
inline constexpr int kPolishEvaluationsPerTerm = 150;  // sums a polish of the exponents may take
inline constexpr double kPolishStep = 0.25;         // first simplex step of a polish, in α
inline constexpr double kPolishTolerance = 1e-10;   // relative spread of sums that ends a polish
inline constexpr double kRankTolerance = 1e-12;     // a basis column whose QR pivot is below
                                                    // this share of the largest is degenerate
inline constexpr double kSameExponent = 1e-3;       // exponents this close, relative to the
                                                    // larger, make two terms one

// The coefficients b (n of them, into `b`) that minimise S on `problem` for the
// exponents `alphas`, in the model's residual form (each row times its
// point's factor, when the data set has factors). Returns that S, or
// not-a-number when the basis is degenerate (rank below n, or not finite).
[[nodiscard]] double optimal_coefficients(const FitProblem& problem, const double* alphas, int n,
                                          double* b);

// The best grid set of global_fit's screen, for a check of another fit.
struct ScreenedSet {
  std::int64_t sets_screened = 0;    // the grid sets screened (0: no terms or no points)
  bool found = false;                // a set's basis had full rank on the subsample
  double exponents[kMaxTerms] = {};  // that set's term_count exponents, when found
  double coefficients[kMaxTerms] = {};  // and their optimal coefficients on the subsample
};

// The exponent set that global_fit's screen ranks first for the term_count
// terms of `problem`: the same sets, subsample and order as the search's
// own screen, its work spread as `options` say; the same set for any number
// of threads. A data set of at most kScreenPointsPerMode points in each mode
// is its own subsample. Its cost is bounded: at most kMaxGridSets sets on at
// most kScreenPointsPerMode points of each mode, whatever the size of
// `problem`.
[[nodiscard]] ScreenedSet best_screened_set(const FitProblem& problem,
                                            const FitOptions& options = {});

// Where the chosen run began.
enum class StartKind {
  FixedStart,  // the program's fixed start
  GridSet,     // a polished grid set
  Nested,      // the (N − 1)-term choice with one more term at a grid exponent
  Merged,      // a run whose two exponents agreed, merged into one term less
  Fewer,       // not refined: the (N − 1)-term choice with a term of b = 0, as it stands
};

// Why a run with a lower S than the chosen one was set aside.
enum class SetAside {
  None,           // no run had a lower S
  Unstable,       // it turns unstable over the tested range
  Capped,         // it reached the iteration cap
  SameExponents,  // two of its exponents agree within kSameExponent
  Unprintable,    // its terms cancel, or its six-digit b and α lines do not give its S
};

struct GlobalResult {
  FitResult fit;                 // the chosen run
  std::int64_t sets_screened = 0;
  int starts_refined = 0;        // the screened sets refined, and the fixed start
  int nested_starts = 0;         // of those, the starts from the (N − 1)-term choice
  int nested_given_up = 0;       // of those, the runs given up (kGiveUpIteration)
  std::int64_t sampled_points = 0;  // the subsample they were refined on; 0: all points
  int finalists = 0;             // of those, refined again on all points (when sampled)
  StartKind start_kind = StartKind::FixedStart;
  bool fixed_start_won = false;  // the chosen run began at the fixed start
  bool stable = false;           // the chosen set is stable over the tested range
  ParameterVector start{};       // where the chosen run began
  double grid_exponents[kMaxTerms] = {};  // the grid set its start was polished from
  double added_exponent = 0.0;  // the exponent of the term of b = 0 its start added
  SetAside set_aside = SetAside::None;    // the run with the lowest S, when not chosen
  double set_aside_sum = 0.0;             // and its S
  bool unprintable_aside = false;  // a run of an S below the chosen's was set aside as
                                   // Unprintable, and it is not the one of set_aside
  double unprintable_aside_sum = 0.0;  // the lowest S of such runs
  double lowest_sum = 0.0;  // the lowest finite S of the runs on all points (the chosen's
                            // when none is finite)
};

// The global search on `problem` (term_count terms), its fits spread as
// `options` say; stability is judged over the tested range of `tested_on`
// (the data set as given, when the fit leaves points out), or of `problem`
// when it is null.
[[nodiscard]] GlobalResult global_fit(const FitProblem& problem, const FitOptions& options = {},
                                      const FitProblem* tested_on = nullptr);

// Told, after each level of global_fits but the last, how many levels are
// done; returns whether to search the next one.
using LevelProgress = std::function<bool(int levels_done)>;

// The global searches for 1 to term_count terms, each from the one before:
// element k − 1 is the choice for k terms, the last the same as global_fit's.
// `problem` is taken by value: the searches change its term count level by
// level, so a caller that has no more use for its copy moves it in. When
// `after_level` (if given) returns false, the searches end there and the
// levels done are returned: fewer than term_count, each the same as in a
// search that went on.
[[nodiscard]] std::vector<GlobalResult> global_fits(FitProblem problem,
                                                    const FitOptions& options = {},
                                                    const FitProblem* tested_on = nullptr,
                                                    const LevelProgress& after_level = {});

}  // namespace ogden

#endif  // OGDEN_FIT_GLOBAL_SEARCH_H

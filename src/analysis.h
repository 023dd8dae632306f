// Analysis of a fitted Ogden set: whether the fit can be used, how well it
// matches each test mode, and where it is Drucker-stable. Everything the
// outputs show of a fit beyond its constants is computed here, once, and
// handed to them as a FitAnalysis.
//
// Stability, with μ_j = b_j·α_j/2: at principal stretches (λ1, λ2, λ3) the
// tangent terms are d_i = Σ_j 2·μ_j·λ_i^α_j, and the set is stable when
// d1 + d3 > 0 and d1·d2 + d2·d3 + d3·d1 > 0 (a not-a-number in either test
// counts as unstable). Each mode is checked at its principal stretches
// (principal_stretches) on a grid of nominal strains and exactly at every
// test point of the mode.
#ifndef OGDEN_FIT_ANALYSIS_H
#define OGDEN_FIT_ANALYSIS_H

#include <cstdint>
#include <string>
#include <vector>

#include "ogden_fit.h"

namespace ogden {

inline constexpr double kStabilityMinStrain = -0.9;  // nominal strain the check goes down to
inline constexpr double kStabilityMaxStrain = 9.0;   // nominal strain the check goes up to
inline constexpr double kStabilityGridStep = 0.001;  // spacing of the check's strain grid
inline constexpr int kBisectionSteps = 60;           // halvings that refine an onset

// Whether a fit is usable: it stopped on the step tolerance and every value
// the report prints is finite. `reason` is empty for a usable fit, otherwise
// it says which condition failed, for a one-line warning.
struct Verdict {
  bool usable = true;
  std::string reason;
};
Verdict judge(const FitResult& result);

// How well the fit matches the points of one mode.
struct ModeQuality {
  TestMode mode = TestMode::Uniaxial;
  std::int64_t points = 0;
  double min_strain = 0.0;     // smallest and largest nominal strain tested
  double max_strain = 0.0;
  double rms = 0.0;            // sqrt(Σ r²/n)
  double max_residual = 0.0;   // max |r|
  double r_squared = 0.0;      // 1 − Σ r² / Σ (stress − mean)², when the stresses vary
  bool has_r_squared = false;  // false when all the mode's stresses are equal
};

// Quality of each mode that has points, in the order uniaxial, planar,
// equibiaxial.
std::vector<ModeQuality> mode_quality(const FitProblem& problem, const ParameterVector& p);

// Whether the n-term set p is Drucker-stable in `mode` at nominal strain
// `strain` (stretch 1 + strain).
bool drucker_stable(const ParameterVector& p, int n, TestMode mode, double strain);

// The first nominal strain, going away from 0 on one side, at which the set
// turns unstable; `unstable` false when it stays stable out to the end of the
// checked range. An onset between grid points or test points is refined by
// bisection.
struct Onset {
  bool unstable = false;
  double strain = 0.0;
};
struct ModeStability {
  TestMode mode = TestMode::Uniaxial;
  Onset tension;      // strains from 0 up to `highest`
  Onset compression;  // strains from 0 down to `lowest`
  double lowest = kStabilityMinStrain;   // the checked range: the grid, and the mode's
  double highest = kStabilityMaxStrain;  // test points beyond it
};

// Stability of each of the three modes; `problem`'s points of each mode are
// checked exactly besides the grid.
std::vector<ModeStability> stability_limits(const FitProblem& problem, const ParameterVector& p);

// Whether the stability of a fit was checked.
enum class StabilityCheck {
  Checked,    // the constants are finite and there are terms
  NoTerms,    // no material to judge
  NotFinite,  // a constant is not finite: no set to judge
};

// All that the report's details, the warnings and the exit status take from a
// fit, computed once.
struct FitAnalysis {
  Verdict verdict;
  double initial_shear_modulus = 0.0;     // μ0 = Σ μ_j
  std::vector<ModeQuality> quality;       // per mode with points, when asked for
  StabilityCheck stability_check = StabilityCheck::NoTerms;
  std::vector<ModeStability> stability;   // the three modes, when checked
  // One line per mode whose set turns unstable inside the strain range of
  // its own test data, without the program's name, for example
  // "unstable in equibiaxial tension above nominal strain 2.31".
  std::vector<std::string> stability_warnings;
};

// The analysis of `result` on `problem`; the per-mode quality (a pass over
// all the points) only when `with_quality`.
FitAnalysis analyse(const FitProblem& problem, const FitResult& result, bool with_quality);

}  // namespace ogden

#endif  // OGDEN_FIT_ANALYSIS_H

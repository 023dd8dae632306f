// Drucker stability of an Ogden set in the three test modes, and the range of
// deformations the test data reach.
//
// With μ_j = b_j·α_j/2, at principal stretches (λ1, λ2, λ3) the tangent terms
// are d_i = Σ_j 2·μ_j·λ_i^α_j, and the set is stable when d1 + d3 > 0 and
// d1·d2 + d2·d3 + d3·d1 > 0 (a not-a-number in either test counts as
// unstable). Each mode is checked at its principal stretches
// (principal_stretches) on a grid of nominal strains, refined by bisection,
// and exactly at every test point of the mode.
//
// The tested range: every test point is a deformation with three principal
// stretches; a deformation of any mode lies within the tested range when all
// its principal stretches lie between the smallest and the largest principal
// stretch of the test points. A mode's tested strains always take in its own
// test points.
#ifndef OGDEN_FIT_STABILITY_H
#define OGDEN_FIT_STABILITY_H

#include <array>
#include <vector>

#include "data_set.h"
#include "ogden_model.h"

namespace ogden {

inline constexpr double kStabilityMinStrain = -0.9;  // nominal strain the check goes down to
inline constexpr double kStabilityMaxStrain = 9.0;   // nominal strain the check goes up to
inline constexpr double kStabilityGridStep = 0.001;  // spacing of the check's strain grid
inline constexpr double kStabilityGridLimit = 99.0;  // nominal strain the grid never passes,
                                                     // however far the tested range reaches
inline constexpr int kBisectionSteps = 60;           // halvings that refine an onset

// Nominal strains from `lowest` to `highest`, or none at all.
struct StrainSpan {
  double lowest = 0.0;
  double highest = 0.0;
  bool empty = false;
};

// The smallest and largest principal stretch over all test points (finite,
// positive stretches only); `empty` when there are none.
struct TestedRange {
  bool empty = true;
  double lowest_stretch = 1.0;
  double highest_stretch = 1.0;
};
TestedRange tested_range(const FitProblem& problem);

// The nominal strains of `mode` within `range`, widened to the strains of the
// mode's own test points in `problem`; empty for an empty range.
StrainSpan tested_strains(const FitProblem& problem, const TestedRange& range, TestMode mode);

// The tested strains of the three modes, in the order of kModes.
using TestedStrains = std::array<StrainSpan, 3>;
TestedStrains tested_strains(const FitProblem& problem, const TestedRange& range);
TestedStrains tested_strains(const FitProblem& problem);

// The strains the grid of a mode covers: kStabilityMinStrain to
// kStabilityMaxStrain, widened to the mode's tested strains (up to
// kStabilityGridLimit, and never to −1 or below).
StrainSpan grid_span(const StrainSpan& tested);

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
  bool has_points = false;               // whether the mode has test points
  StrainSpan tested;                     // the mode's tested strains
  // Whether the set turns unstable within the tested strains, on either side.
  bool unstable_when_tested() const {
    return !tested.empty && ((tension.unstable && tension.strain <= tested.highest) ||
                             (compression.unstable && compression.strain >= tested.lowest));
  }
};

// Stability of each of the three modes over the grid and the tested strains
// `tested`; the points of `problem` of each mode are checked exactly besides.
std::vector<ModeStability> stability_limits(const FitProblem& problem, const ParameterVector& p,
                                            const TestedStrains& tested);
// The same with the tested strains of `problem` itself.
std::vector<ModeStability> stability_limits(const FitProblem& problem, const ParameterVector& p);

// Whether the n-term set p of `problem` is stable in every mode and on both
// sides over the tested strains `tested` (false for a set whose constants
// are not finite; true for a set without terms).
bool stable_when_tested(const FitProblem& problem, const ParameterVector& p,
                        const TestedStrains& tested);

}  // namespace ogden

#endif  // OGDEN_FIT_STABILITY_H

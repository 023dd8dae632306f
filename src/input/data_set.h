// The test data set: the points of one data set grouped by deformation mode,
// and the term count to fit to them. Every module that reads, fits, analyses or
// draws the data reads them through this record.
//
// Promises: the points come grouped, the uniaxial ones first, then the planar
// ones, then the equibiaxial ones; `point_count` is the three counts together
// and the size of both arrays (and of the residual factors, when given).
#ifndef OGDEN_FIT_DATA_SET_H
#define OGDEN_FIT_DATA_SET_H

#include <cstdint>
#include <climits>
#include <vector>

namespace ogden {

inline constexpr int kMaxTerms = 6;  // Ogden terms a fit may ask for
inline constexpr std::int64_t kMaxPoints = INT32_MAX;  // points a data set holds at most:
                                                       // the range of point_count

// Deformation mode of a test point.
enum class TestMode { Uniaxial, Planar, Equibiaxial };

// The three modes in the order their points come.
inline constexpr TestMode kModes[] = {TestMode::Uniaxial, TestMode::Planar,
                                      TestMode::Equibiaxial};

// "uniaxial", "planar" or "equibiaxial".
const char* mode_name(TestMode mode);

// The test data set.
struct FitProblem {
  std::int32_t term_count = 0;         // N, Ogden terms to fit, 0 to kMaxTerms
  std::int32_t uniaxial_count = 0;     // uniaxial points
  std::int32_t planar_count = 0;       // planar (pure shear) points
  std::int32_t equibiaxial_count = 0;  // equibiaxial points
  std::int32_t point_count = 0;        // M, the three counts together
  std::vector<double> stretch;         // λ = 1 + nominal strain, one per point
  std::vector<double> stress;          // nominal stress, one per point
  // The factor of each point's residual in the sum the fit minimises, one
  // per point; empty: every factor is 1 and no residual is multiplied.
  std::vector<double> weight;
};

// A data set of `terms` terms and the given points per mode: the counts and
// point_count set, and the points in reading order, either given here (M of
// each) or appended by the caller to the empty arrays. The three counts
// together must not exceed the range of point_count.
FitProblem make_problem(int terms, std::int32_t uniaxial, std::int32_t planar,
                        std::int32_t equibiaxial, std::vector<double> stretch = {},
                        std::vector<double> stress = {});

// Mode of point `index` (0-based, reading order): Uniaxial when index <
// uniaxial_count, else Planar when index < uniaxial_count + planar_count, else
// Equibiaxial.
inline TestMode mode_of(const FitProblem& problem, std::int64_t index) {
  if (index < problem.uniaxial_count) return TestMode::Uniaxial;
  if (index < static_cast<std::int64_t>(problem.uniaxial_count) + problem.planar_count) {
    return TestMode::Planar;
  }
  return TestMode::Equibiaxial;
}

// The points of one mode: indices [begin, end) of the data set, with their
// smallest and largest nominal strain (both 0 for a mode without points).
struct ModeRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  double min_strain = 0.0;
  double max_strain = 0.0;
  bool empty() const { return end <= begin; }
  std::int64_t size() const { return empty() ? 0 : end - begin; }
};
ModeRange mode_range(const FitProblem& problem, TestMode mode);

}  // namespace ogden

#endif  // OGDEN_FIT_DATA_SET_H

// The sum a fit minimises: the absolute residuals σ_i − f_i (the default) or
// the relative ones (σ_i − f_i)/σ_i, each mode's squares times its weight.
// From the data as read it makes the data set the fit works on: the points
// of modes of weight 0 left out, and every other point's residual factor
// sqrt(W_mode) (absolute) or sqrt(W_mode)/d_i (relative), W_mode being the
// mode's weight divided by the smallest weight above 0 of a mode with points:
// only the ratios of the weights count, so equal weights fit as none.
//
// The divisor d_i of a relative residual is |σ_i|; a point whose stress is 0
// takes the smallest non-zero |σ| of its mode, and a mode whose stresses are
// all 0 cannot take part in a relative fit.
//
// A fit range keeps, of each mode, only the points whose nominal strain lies
// inside the mode's [low, high]; the points outside are left out of the sum
// as a mode of weight 0 is, and of the smallest weight and the divisors.
// Point weights (of a table's weight column) multiply their mode's weight,
// W_i = W_mode · w_i divided by the smallest such product above 0 of the
// points taken; a point of weight 0 is left out as those outside the range.
#ifndef OGDEN_FIT_ERROR_MEASURE_H
#define OGDEN_FIT_ERROR_MEASURE_H

#include <array>
#include <string>
#include <vector>

#include "data_checks.h"
#include "data_set.h"

namespace ogden {

enum class ErrorKind { Absolute, Relative };

// The nominal strains whose points a fit takes, per mode in the order of
// kModes: [low[m], high[m]], low[m] <= high[m]. A point of stretch λ is
// inside when 1 + low <= λ <= 1 + high, so that a bound equal to a point's
// strain as read takes the point; a not-a-number stretch is outside.
struct FitRange {
  bool given = false;  // false: every point is fitted
  std::array<double, 3> low = {0.0, 0.0, 0.0};
  std::array<double, 3> high = {0.0, 0.0, 0.0};
};

struct ErrorMeasure {
  ErrorKind kind = ErrorKind::Absolute;
  std::array<double, 3> weights = {1.0, 1.0, 1.0};  // per mode, in the order of kModes
  FitRange range;                                   // the points fitted
  // The weight of each point of the data, 0 or more, multiplying its mode's
  // weight; empty: every point's is 1.
  std::vector<double> point_weights;
  // Whether the fit takes any point of `mode`: its weight above 0 (a
  // not-a-number takes none).
  bool takes_mode(TestMode mode) const { return weights[static_cast<int>(mode)] > 0.0; }
  // Whether a mode weight is not 1.
  bool weighted() const { return weights != std::array<double, 3>{1.0, 1.0, 1.0}; }
  // Absolute with every weight 1 over every point: the data set is fitted as it is.
  bool is_default() const {
    return kind == ErrorKind::Absolute && !weighted() && !range.given && point_weights.empty();
  }
};

// Whether the fit on `measure` takes point `index` of `data`: inside the
// range and of a point weight above 0 (its mode's weight aside).
bool takes_point(const FitProblem& data, const ErrorMeasure& measure, std::int64_t index);

// Whether point `index` of `data` lies inside `range` (always, for none given).
bool in_fit_range(const FitProblem& data, const FitRange& range, std::int64_t index);

// The points of `data` inside `range` (`inside`) or outside it, in their
// order, without residual factors, with the term count of `data`.
FitProblem range_points(const FitProblem& data, const FitRange& range, bool inside);

// "absolute" or "relative"; false for any other name.
[[nodiscard]] bool error_kind_of(const std::string& name, ErrorKind& kind);
const char* error_kind_name(ErrorKind kind);

// A short name of the measure: "relative error", with ", weights 1, 2, 1"
// when the mode weights are not all 1.
std::string measure_name(const ErrorMeasure& measure);

// The divisor of each point's relative residual (see above), the smallest
// non-zero |σ| of a mode taken over the points the fit on `measure` takes
// (takes_point); 0 for the points of a mode whose stresses there are all 0.
std::vector<double> relative_divisors(const FitProblem& data, const ErrorMeasure& measure = {});

// The note, or empty, that the given fit range of `range` keeps every
// point of every mode of `data` with points: it changes nothing, and its
// bounds may have been meant as percentages (the strains of tables read in
// percent).
std::string range_keeps_all(const FitProblem& data, const FitRange& range);

// The data set the fit minimises `measure` on, into `fitted`, with a warning
// line (without the program's name) for each mode whose points of stress 0
// and a non-zero strain take a divisor of their mode, naming the first as
// point_name does for `origin` (data_checks.h), and one for a fit range that
// keeps every point (its bounds may have been meant as percentages). Refuses, with `refusal` set to one line
// (without the program's name), a relative measure on a mode of weight
// above 0 whose stresses are all 0, a range that keeps no point of a mode
// with points and a weight above 0, weights that leave out every point,
// and weights whose products or ratios leave the range of a double. A default measure leaves `fitted` a copy of `data`.
[[nodiscard]] bool weigh_data(const FitProblem& data, const ErrorMeasure& measure,
                              FitProblem& fitted, std::vector<std::string>& warnings,
                              std::string& refusal, const DataOrigin& origin = {});

}  // namespace ogden

#endif  // OGDEN_FIT_ERROR_MEASURE_H

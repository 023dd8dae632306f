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
#ifndef OGDEN_FIT_ERROR_MEASURE_H
#define OGDEN_FIT_ERROR_MEASURE_H

#include <array>
#include <string>
#include <vector>

#include "data_checks.h"
#include "data_set.h"

namespace ogden {

enum class ErrorKind { Absolute, Relative };

struct ErrorMeasure {
  ErrorKind kind = ErrorKind::Absolute;
  std::array<double, 3> weights = {1.0, 1.0, 1.0};  // per mode, in the order of kModes
  // Whether a mode weight is not 1.
  bool weighted() const { return weights != std::array<double, 3>{1.0, 1.0, 1.0}; }
  // Absolute with every weight 1: the data set is fitted as it is.
  bool is_default() const { return kind == ErrorKind::Absolute && !weighted(); }
};

// "absolute" or "relative"; false for any other name.
[[nodiscard]] bool error_kind_of(const std::string& name, ErrorKind& kind);
const char* error_kind_name(ErrorKind kind);

// A short name of the measure: "relative error", with ", weights 1, 2, 1"
// when the mode weights are not all 1.
std::string measure_name(const ErrorMeasure& measure);

// The divisor of each point's relative residual (see above); 0 for the
// points of a mode whose stresses are all 0.
std::vector<double> relative_divisors(const FitProblem& data);

// The data set the fit minimises `measure` on, into `fitted`, with a warning
// line (without the program's name) for each mode whose points of stress 0
// and a non-zero strain take a divisor of their mode, naming the first as
// point_name does for `origin` (data_checks.h). Refuses, with `refusal` set to one line
// (without the program's name), a relative measure on a mode of weight
// above 0 whose stresses are all 0, weights that leave out every mode
// with points, and weights whose ratio leaves the range of a double. A default measure leaves `fitted` a copy of `data`.
[[nodiscard]] bool weigh_data(const FitProblem& data, const ErrorMeasure& measure,
                              FitProblem& fitted, std::vector<std::string>& warnings,
                              std::string& refusal, const DataOrigin& origin = {});

}  // namespace ogden

#endif  // OGDEN_FIT_ERROR_MEASURE_H

// What the chart of a fit shows beyond the test points, computed from the
// model: the fitted curve of each mode with points, over its strains (a
// little beyond), the predicted curve of each mode without points, from 0
// to its largest tested strain, each sampled evenly with the stress and the
// Drucker stability at every sample, and the residual of each point as the
// residual panel shows it.
//
// Curves exist only for a fit with terms and finite constants; without
// them the chart shows the data alone.
#ifndef OGDEN_FIT_CHART_DATA_H
#define OGDEN_FIT_CHART_DATA_H

#include <array>
#include <vector>

#include "error_measure.h"
#include "ogden_fit.h"

namespace ogden {

inline constexpr double kCurveExtension = 0.05;  // a fitted curve runs this share of its
                                                 // mode's strain span beyond the data
inline constexpr double kLowestCurveStrain = -0.95;  // curves never go below this strain
                                                     // (stretch 0.05)
inline constexpr double kLeastCurveExtension = 0.01;  // the extension's least strain
inline constexpr int kCurveSamples = 240;  // intervals of a curve: kCurveSamples + 1 samples

struct CurveSample {
  double strain = 0.0;
  double stress = 0.0;  // the model's nominal stress; may be non-finite
  bool stable = true;   // Drucker-stable at this strain
};

// A curve over the strains [lowest, highest]; empty: no curve.
struct Curve {
  bool empty = true;
  double lowest = 0.0;
  double highest = 0.0;
  std::vector<CurveSample> samples;  // from lowest to highest, evenly spaced
};

struct ChartData {
  bool curves = false;           // the fit has terms and finite constants to draw
  bool constants_finite = true;  // every constant is finite
  std::array<Curve, 3> fitted;     // per mode (kModes order): a mode with points
  std::array<Curve, 3> predicted;  // per mode: a mode without points, when tested in tension
  // Per point: σ − f, or (σ − f)/d with the relative divisor d when the fit
  // minimised the relative error; not-a-number where there is none (no
  // divisor, or no curves).
  std::vector<double> residuals;
};

// The chart's data of `result` fitted to `problem`, the residuals as the
// measure `measure` weighs them.
ChartData chart_data(const FitProblem& problem, const FitResult& result,
                     const ErrorMeasure& measure = {});

}  // namespace ogden

#endif  // OGDEN_FIT_CHART_DATA_H

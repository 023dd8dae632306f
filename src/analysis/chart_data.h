// What the chart of a fit shows beyond the test points, computed from the
// model: the fitted curve of each mode with points, over its strains (a
// little beyond), the predicted curve of each mode without points, from 0
// to its largest tested strain, each sampled evenly with the stress, the
// Drucker stability and the standard error of the stress (stress_error.h)
// at every sample; the same curves sampled again up to the small-strain
// view's strain; where each mode's tested range ends on its curve; the
// Drucker limits of each mode within the drawn strains; which points the
// fit left out (a mode of weight 0, points outside the fit range, points of
// weight 0); and each point's residual, absolute and relative, evaluated on
// a team of threads for large data sets, the same bits for any count.
//
// A mode with points of which the fit took none gets its curve over its
// points' strains as a prediction, not as a fitted curve: no band, and no
// share in the band's figure.
//
// Curves exist only for a fit with terms and finite constants; without
// them the chart shows the data alone.
#ifndef OGDEN_FIT_CHART_DATA_H
#define OGDEN_FIT_CHART_DATA_H

#include <array>
#include <cstdint>
#include <vector>

#include "error_measure.h"
#include "ogden_fit.h"
#include "stability.h"
#include "uncertainty.h"

namespace ogden {

inline constexpr double kCurveExtension = 0.05;  // a fitted curve runs this share of its
                                                 // mode's strain span beyond the data
inline constexpr double kLowestCurveStrain = -0.95;  // curves never go below this strain
                                                     // (stretch 0.05)
inline constexpr double kLeastCurveExtension = 0.01;  // the extension of a curve whose data
                                                      // are all at strain 0
inline constexpr int kCurveSamples = 240;  // intervals of a curve: kCurveSamples + 1 samples
inline constexpr double kSmallStrainShare = 0.2;  // the small-strain view's default reach:
                                                  // this share of the largest tested strain
inline constexpr double kBandErrors = 2.0;  // the band spans this many standard errors of
                                            // the stress on either side of a fitted curve

struct CurveSample {
  double strain = 0.0;
  double stress = 0.0;  // the model's nominal stress; may be non-finite
  bool stable = true;   // Drucker-stable at this strain
  double error = 0.0;   // the standard error of the stress; not-a-number when unknown
};

// A curve over the strains [lowest, highest]; empty: no curve.
struct Curve {
  bool empty = true;
  double lowest = 0.0;
  double highest = 0.0;
  std::vector<CurveSample> samples;  // from lowest to highest, evenly spaced
};

// A point on a curve: where a mode's tested range ends on it.
struct CurvePoint {
  double strain = 0.0;
  double stress = 0.0;  // the model's nominal stress there; may be non-finite
};

// A strain at which a mode's curve turns Drucker-unstable.
struct DruckerLimit {
  TestMode mode = TestMode::Uniaxial;
  double strain = 0.0;
};

// What the fit made of a mode with points.
enum class ModeFit {
  Fitted,       // the fit took some of its points (or the mode has none)
  WeightZero,   // its weight is 0 (--weights): the fit took none of its points
  NoneTaken,    // of a weight above 0, but the fit range or point weights of 0 left out
                // every one of its points
};

// What the chart takes from the analysis besides the fit.
struct ChartRequest {
  const Uncertainty* uncertainty = nullptr;  // the constants' covariance; nullptr: no band
  const std::vector<ModeStability>* stability = nullptr;  // the Drucker limits; nullptr: none
  double small_strain = 0.0;  // the small-strain view's largest strain; 0 (or not above 0):
                              // kSmallStrainShare of the largest tested strain
  const ErrorMeasure* measure = nullptr;  // what the fit took of the data (its mode weights,
                                          // fit range, point weights); nullptr: every point
  int threads = 1;  // the threads the pass over the points may use at most (0: one per
                    // available processor); the same bits for any count
};

struct ChartData {
  bool curves = false;           // the fit has terms and finite constants to draw
  bool constants_finite = true;  // every constant is finite
  std::array<Curve, 3> fitted;     // per mode (kModes order): a mode with points fitted
  std::array<Curve, 3> predicted;  // per mode: a mode without points, when tested in tension,
                                   // or a mode with points of which the fit took none
  std::array<ModeFit, 3> mode_fit = {ModeFit::Fitted, ModeFit::Fitted, ModeFit::Fitted};
  // Per point: 1 when the fit left it out (its mode's weight is 0, it lies
  // outside the fit range, or its point weight is 0), else 0; as many as the
  // points, with or without curves.
  std::vector<std::uint8_t> left_out;
  std::int64_t left_out_count = 0;  // the points left out
  // The estimate of the standard errors: Known when the samples hold them.
  Estimate band = Estimate::NoTerms;
  // When Known: the band's largest half width as a share of the stress,
  // kBandErrors·se/|P| over the fitted curves' samples whose |P| is at least
  // kStressFloorShare of the largest (stress_error.h); a not-a-number stays.
  double band_share = 0.0;
  // The small-strain view: the strains it spans (lowest < highest), and
  // the curves above sampled again over their part of it.
  double small_lowest = 0.0, small_highest = 1.0;
  std::array<Curve, 3> small_fitted, small_predicted;
  // Per mode with a curve: the ends of its tested strains (stability.h)
  // that lie on the curve and away from 0, in strain order.
  std::array<std::vector<CurvePoint>, 3> tested_ends;
  // The Drucker limits within the strains of the curves, by mode.
  std::vector<DruckerLimit> limits;
  // Per point: σ − f, and (σ − f)/d with the relative divisor d;
  // not-a-number where there is none (no divisor, or no curves).
  std::vector<double> absolute_residuals, relative_residuals;
};

// The chart's data of `result` fitted to `problem`.
ChartData chart_data(const FitProblem& problem, const FitResult& result,
                     const ChartRequest& request = {});

}  // namespace ogden

#endif  // OGDEN_FIT_CHART_DATA_H

// Plausibility checks of a data set: signs that the data were not given as
// the program reads them (strain in percent, a stretch read as strain, a
// flipped stress sign), or that they cannot determine the fit. Each check
// gives one warning; none refuses the data, since such data are valid input.
#ifndef OGDEN_FIT_DATA_CHECKS_H
#define OGDEN_FIT_DATA_CHECKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "data_set.h"
#include "table_reader.h"
#include "warning.h"

namespace ogden {

inline constexpr double kPercentStrainHint = 10.0;  // a nominal strain above this looks like
                                                    // percent: rubber seldom reaches stretch 11
inline constexpr double kStretchStartBand = 0.02;   // a smallest strain within this of 1 looks
                                                    // like the stretch 1 of the unloaded specimen
inline constexpr double kUnloadedStressShare = 0.01;  // a stress of at most this share of the
                                                      // mode's largest |stress| is no load
inline constexpr double kUnstrainedStressShare = 0.05;  // a stress above this share of the
                                                        // mode's largest |stress| at strain 0
                                                        // is more than a preload

// Where the points of a data set were read, for the warnings that name them.
struct DataOrigin {
  // The tables read, one per mode with points, in the order of kModes, each
  // holding its mode's points in their order; null for the native form.
  const std::vector<TableSource>* tables = nullptr;
  StrainForm strain = StrainForm::Nominal;  // how the tables hold the strain
};

// How a message names the data set's point i (0-based) of mode `mode`:
// `lead` "uniaxial: ", or "FILE:L: uniaxial: " for a point read from a table
// (the file's name escaped), and `point` "point K" (1-based over the data
// set) or "line L" of the table.
struct PointName {
  std::string lead;
  std::string point;
};
PointName point_name(const FitProblem& problem, const DataOrigin& origin, TestMode mode,
                     std::int64_t i);

// One line per condition and mode, without the program's name, naming the
// first point and how many points it concerns: in the native form as
// "uniaxial: point K" (1-based over the data set, reading order), from a
// table as "FILE:L: uniaxial: line L" (the file's name escaped):
// - a mode's points with a nominal strain above kPercentStrainHint: is the
//   strain in percent (for a table read in percent or as stretch, what the
//   value is read as);
// - a mode read as nominal strain whose smallest strain lies within
//   kStretchStartBand of 1 and carries no load (kUnloadedStressShare of the
//   mode's largest |stress| above 0, at most), or read in percent whose
//   smallest strain lies within kStretchStartBand of 1 % at a stress of 0:
//   the column looks like a stretch, and the fit should not be trusted;
// - in a mode with a non-zero strain, points of strain 0 whose |stress| is
//   above kUnstrainedStressShare of the mode's largest: are the columns in
//   the wrong order (the fit should not be trusted);
// - a mode whose |stress| at its largest strain is below that at its
//   smallest strain above 0: the stress falls as the strain rises (the fit
//   should not be trusted);
// - a mode's points whose stress has the sign opposite to their strain's;
// - a mode whose strains are all 0;
// - for a data set with at least one point, fewer points with a non-zero
//   strain than the fit has constants (2 per term).
// None for a data set of no points. Each is a Distrust warning with its
// code, its mode and, from a table, the file and line of its first point.
std::vector<Warning> data_warnings(const FitProblem& problem, const DataOrigin& origin = {});

}  // namespace ogden

#endif  // OGDEN_FIT_DATA_CHECKS_H

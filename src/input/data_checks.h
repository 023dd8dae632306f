// Plausibility checks of a data set: signs that the data were not given as
// the program reads them (strain in percent, a flipped stress sign), or
// that they cannot determine the fit. Each check gives one warning; none
// refuses the data, since such data are valid input.
#ifndef OGDEN_FIT_DATA_CHECKS_H
#define OGDEN_FIT_DATA_CHECKS_H

#include <string>
#include <vector>

#include "data_set.h"

namespace ogden {

inline constexpr double kPercentStrainHint = 10.0;  // a nominal strain above this looks like
                                                    // percent: rubber seldom reaches stretch 11

// One line per condition and mode, without the program's name, naming the
// first point (1-based, reading order) and how many points it concerns:
// - a mode's points with a nominal strain above kPercentStrainHint;
// - a mode's points whose stress has the sign opposite to their strain's;
// - a mode whose strains are all 0;
// - for a data set with at least one point, fewer points with a non-zero
//   strain than the fit has constants (2 per term).
// None for a data set of no points.
std::vector<std::string> data_warnings(const FitProblem& problem);

}  // namespace ogden

#endif  // OGDEN_FIT_DATA_CHECKS_H

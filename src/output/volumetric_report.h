// The volumetric fit's section of the details: the file and its points, the
// law, each constant with its standard error, the initial bulk modulus with
// the Poisson's ratio it gives with μ0, and the residuals.
#ifndef OGDEN_FIT_VOLUMETRIC_REPORT_H
#define OGDEN_FIT_VOLUMETRIC_REPORT_H

#include <string>

#include "volumetric_analysis.h"

namespace ogden {

// The section on `analysis`, headed by a blank line; "-" for a standard
// error that cannot be estimated.
std::string format_volumetric(const VolumetricAnalysis& analysis);

}  // namespace ogden

#endif  // OGDEN_FIT_VOLUMETRIC_REPORT_H

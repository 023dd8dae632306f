// The --details section on the lateral strain of a uniaxial table: the
// points its Poisson's ratio ν is estimated from, ν with its standard error
// and interval, the initial bulk modulus K it gives through μ0 with its
// interval ("unbounded" once ν's interval reaches 0.5), and the volume
// ratio the largest strain shows. Formatted only (poisson_estimate.h
// computes every figure).
#ifndef OGDEN_FIT_LATERAL_REPORT_H
#define OGDEN_FIT_LATERAL_REPORT_H

#include <string>

#include "poisson_estimate.h"

namespace ogden {

// The section's lines, each ended by '\n'.
std::string format_lateral(const LateralCheck& check);

}  // namespace ogden

#endif  // OGDEN_FIT_LATERAL_REPORT_H

// The constants of a fitted set as the outputs print them: per term the
// coefficient b, the exponent α and the Ogden constant μ = b·α/2.
#ifndef OGDEN_FIT_TERM_CONSTANTS_H
#define OGDEN_FIT_TERM_CONSTANTS_H

#include <vector>

#include "ogden_fit.h"

namespace ogden {

struct TermConstants {
  double b = 0.0;
  double alpha = 0.0;
  double mu = 0.0;
};

// The constants of the result's term_count terms, in term order.
std::vector<TermConstants> term_constants(const FitResult& result);

}  // namespace ogden

#endif  // OGDEN_FIT_TERM_CONSTANTS_H

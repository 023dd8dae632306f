// Deterministic test data for the benchmarks: a filled rubber of three Ogden
// terms (μ = 0.63, 0.0012, −0.01; α = 1.3, 5, −2), measured at evenly spread
// strains in the three modes (4 : 3 : 3 of the points; uniaxial strains to 6,
// planar to 3, equibiaxial to 2.4) with 1% relative noise from a fixed seed.
#ifndef OGDEN_FIT_BENCH_RUBBER_DATA_H
#define OGDEN_FIT_BENCH_RUBBER_DATA_H

#include <cstdint>
#include <string>

#include "data_set.h"

namespace ogden::bench {

// The data set of `points` points, fitted with `terms` terms, as read from
// rubber_csv.
FitProblem rubber_problem(int terms, std::int64_t points);

// The same data set as input text: the header and one "strain,stress" line
// per point, with nine significant digits.
std::string rubber_csv(int terms, std::int64_t points);

}  // namespace ogden::bench

#endif  // OGDEN_FIT_BENCH_RUBBER_DATA_H

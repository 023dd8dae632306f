// The damped Gauss–Newton step from its normal equations: the sums of JᵀJ
// and Jᵀr over rows of the Jacobian, one triangle only (each product is the
// same in either order), a block of rows at a time; and the step
// trial = p − (JᵀJ + damping·I)⁻¹ Jᵀr by the Gauss–Jordan inverse.
//
// Promises: each sum starts from 0 and takes the rows in the order they are
// added, every product and sum rounded on its own; adding the rows in blocks
// gives the same bits as adding them all at once.
#ifndef OGDEN_FIT_NORMAL_EQUATIONS_H
#define OGDEN_FIT_NORMAL_EQUATIONS_H

#include <cstddef>

#include "ogden_model.h"

namespace ogden {

// The sums of JᵀJ and Jᵀr over augmented rows [J_i0 … J_i(np−1), r_i] (row
// length np + 1): row k of the augmented triangle holds the np − k + 1 sums
// Σ_i J_ik·J_il for l = k … np − 1 and then Σ_i J_ik·r_i.
using TriangleSums = double[kMaxParameters][kMaxParameters + 1];

// Sets the sums of np parameters to 0.
void clear_sums(TriangleSums& sums, int np);

// Adds the products of augmented rows [begin, end) of `rows` (row length
// np + 1, np = 2, 4, …, kMaxParameters), in order, to every row of the
// augmented triangle.
void add_rows(const double* rows, std::size_t begin, std::size_t end, int np,
              TriangleSums& sums);

// Completes a step from the sums: mirrors JᵀJ, adds the damping to the
// diagonal, inverts with invert_gauss_jordan, writes trial = p − δ (first np
// slots) with δ_k = Σ_l B[k][l]·(Jᵀr)_l in order of l, and returns the
// squared step length e = Σ δ_k².
double solve_step(const TriangleSums& sums, int np, double damping, const ParameterVector& p,
                  ParameterVector& trial);

// Overwrites the n × n matrix B with the inverse of A by Gauss–Jordan
// elimination without pivot search or row exchange, destroying A. Both are
// stored by rows with row length kMaxParameters. A zero pivot yields
// non-finite entries; nothing is tested.
void invert_gauss_jordan(double* a, double* b, int n);

}  // namespace ogden

#endif  // OGDEN_FIT_NORMAL_EQUATIONS_H

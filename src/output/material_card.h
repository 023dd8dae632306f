// Material cards: the fitted constants as a finite-element solver reads
// them, for Abaqus (and CalculiX, which reads the same card), Ansys MAPDL
// and LS-DYNA, formatted from the card's plan (card_plan.h), which holds
// every number the card states.
//
// The strain-energy forms, with λ̄_i the deviatoric principal stretches and
// J the volume ratio:
//   Abaqus:  U = Σ 2μ_i/α_i² (λ̄1^α_i + λ̄2^α_i + λ̄3^α_i − 3) + Σ (1/D_i)(J − 1)^(2i)
//            constants μ_i, α_i, D_i; μ0 = Σ μ_i, K = 2/D1.
//   Ansys:   W = Σ μ_i/α_i (λ̄1^α_i + λ̄2^α_i + λ̄3^α_i − 3) + Σ (1/d_k)(J − 1)^(2k)
//            constants μ_i = 2μ_i/α_i of the Abaqus form (the report's b_i), α_i, d_k;
//            K = 2/d1.
//   LS-DYNA: W* = Σ_i Σ_j (μ_j/α_j)(λ_i*^α_j − 1) + K(J − 1 − ln J)
//            (*MAT_OGDEN_RUBBER) constants μ_j = b_j, α_j; K from Poisson's ratio PR.
// All three give the same nominal stress in the incompressible limit.
//
// Promises: every number on a card fits the field its solver reads (20
// characters for Abaqus and Ansys, 10 for LS-DYNA's fixed fields) and is the
// closest to the fitted value that the field allows; a Poisson's ratio, the
// closest that stays strictly inside (−1, 0.5). A zero is written 0, never
// -0; a term of coefficient 0 keeps its place, so that the card's N is the
// report's, and a comment names it.
#ifndef OGDEN_FIT_MATERIAL_CARD_H
#define OGDEN_FIT_MATERIAL_CARD_H

#include <string>

#include "card_plan.h"

namespace ogden {

// The card's text: comment lines in the solver's syntax that name the
// strain-energy form, what the compressibility and the fit's convergence
// mean for it and the terms of coefficient 0, then the keyword and data lines.
std::string format_card(const MaterialCard& card);

}  // namespace ogden

#endif  // OGDEN_FIT_MATERIAL_CARD_H

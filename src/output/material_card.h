// Material cards: the fitted constants as a finite-element solver reads
// them, for Abaqus (and CalculiX, which reads the same card), Ansys MAPDL
// and LS-DYNA. What a card states (constants, compressibility, whether it can
// be written at all) is planned from the fit first, then formatted.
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
// closest to the fitted value that the field allows.
#ifndef OGDEN_FIT_MATERIAL_CARD_H
#define OGDEN_FIT_MATERIAL_CARD_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ogden_fit.h"

namespace ogden {

inline constexpr std::size_t kWideField = 20;    // characters of a number on Abaqus and Ansys cards
inline constexpr std::size_t kNarrowField = 10;  // characters of a field on LS-DYNA's cards
inline constexpr double kLsDynaDefaultPoisson = 0.495;  // PR of an LS-DYNA card without K or ν:
                                                        // it has no incompressible form

enum class CardForm { Abaqus, Ansys, LsDyna };

// What the user asked of the card.
struct CardOptions {
  CardForm form = CardForm::Abaqus;
  std::optional<double> bulk_modulus;  // K > 0, finite
  std::optional<double> poisson;       // ν in (−1, 0.5)
  std::optional<double> density;       // LS-DYNA's RO
};

// "abaqus", "ansys", "lsdyna"; and back (false for any other name).
const char* card_form_name(CardForm form);
bool card_form_of(const std::string& name, CardForm& form);

// Everything a card states, computed from the fit.
struct MaterialCard {
  CardForm form = CardForm::Abaqus;
  std::vector<Term> terms;            // b, α of each term
  bool compressible = false;          // a K or ν was given
  bool from_poisson = false;          // ν was given (else K)
  double bulk_modulus = 0.0;          // K, when compressible
  double poisson = kLsDynaDefaultPoisson;  // ν (LS-DYNA's PR)
  std::optional<double> density;
  bool converged = true;              // false: the fit stopped at the iteration cap
};

// The card for `result`, fitted to `points` points, or why there is none:
// no points, no terms, constants that are not finite, or a compressibility
// that the initial shear modulus μ0 cannot turn into a valid K or ν (μ0 ≤ 0).
struct CardPlan {
  MaterialCard card;
  std::string obstacle;  // empty when the card can be written
};
CardPlan plan_card(const FitResult& result, std::int64_t points, const CardOptions& options);

// The card's text: comment lines in the solver's syntax that name the
// strain-energy form and what the compressibility and the fit's convergence
// mean for it, then the keyword and data lines.
std::string format_card(const MaterialCard& card);

}  // namespace ogden

#endif  // OGDEN_FIT_MATERIAL_CARD_H

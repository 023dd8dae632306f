// The plan of a material card: every number a card states, computed from
// the fit and what the user asked (card_options.h), or why no card can be
// written. The card's text is formatted from this plan alone
// (material_card.h).
//
// Compressibility through the initial shear modulus μ0 of the small-strain
// limit: K = 2μ0(1 + ν) / (3(1 − 2ν)) and ν = (3K − 2μ0) / (6K + 2μ0), in
// forms that do not overflow where the result is a double; the Abaqus and
// Ansys forms take D1 = 2/K.
#ifndef OGDEN_FIT_CARD_PLAN_H
#define OGDEN_FIT_CARD_PLAN_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "card_options.h"
#include "ogden_fit.h"
#include "term_constants.h"

namespace ogden {

inline constexpr std::size_t kWideField = 20;    // characters of a number on Abaqus and Ansys cards
inline constexpr std::size_t kNarrowField = 10;  // characters of a field on LS-DYNA's cards
inline constexpr double kLsDynaDefaultPoisson = 0.495;  // PR of an LS-DYNA card without K or ν:
                                                        // it has no incompressible form

// Everything a card states, computed from the fit.
struct MaterialCard {
  CardForm form = CardForm::Abaqus;
  std::vector<TermConstants> terms;
  bool compressible = false;          // a K or ν was given
  bool from_poisson = false;          // ν was given (else K)
  double bulk_modulus = 0.0;          // K, when compressible
  double d1 = 0.0;                    // 2/K when compressible, else 0
  double poisson = kLsDynaDefaultPoisson;  // ν (LS-DYNA's PR)
  std::optional<double> density;
  bool converged = true;              // false: the fit stopped at the iteration cap
};

// The card for `result`, fitted to `points` points, or why there is none:
// no points, no terms, constants that are not finite, a compressibility
// that the initial shear modulus μ0 cannot turn into a valid K or ν (μ0 ≤ 0),
// or one whose stated numbers leave their range in doubles: K or D1 = 2/K
// not finite (Abaqus, Ansys), PR not strictly inside (−1, 0.5) (LS-DYNA).
struct CardPlan {
  MaterialCard card;
  std::string obstacle;  // empty when the card can be written
};
[[nodiscard]] CardPlan plan_card(const FitResult& result, std::int64_t points, const CardOptions& options);

}  // namespace ogden

#endif  // OGDEN_FIT_CARD_PLAN_H

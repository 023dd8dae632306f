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

inline constexpr double kRubberPoissonFloor = 0.45;  // a Poisson's ratio below this is no
                                                     // rubber's (theirs: 0.49 to 0.5)

// Where a card's compressibility comes from.
enum class CompressibilitySource {
  None,     // incompressible (LS-DYNA: its default ratio)
  Bulk,     // K was given
  Poisson,  // ν was given
  Lateral,  // ν comes from the lateral strain of a uniaxial table (poisson_estimate.h)
  Volumetric,  // the D_i (or LS-DYNA's K) were fitted to a volumetric test
};

// How far a compressible card's nominal stress departs from the
// incompressible fit in one mode, over the mode's response strains
// (card_response.h).
struct ModeDeparture {
  TestMode mode = TestMode::Uniaxial;
  double departure = 0.0;  // the largest (P_card − P_fit)/P_fit by magnitude; not-a-number
                           // where the card's response cannot be solved
  double strain = 0.0;     // the nominal strain where it lies
};

// Everything a card states, computed from the fit.
struct MaterialCard {
  CardForm form = CardForm::Abaqus;
  std::vector<TermConstants> terms;
  CompressibilitySource source = CompressibilitySource::None;
  double bulk_modulus = 0.0;          // the initial bulk modulus K, when compressible
  std::vector<double> d;              // D_1 … of the polynomial volumetric form (Abaqus,
                                      // Ansys): D1 = 2/K; empty when incompressible
  double poisson = kLsDynaDefaultPoisson;  // ν (LS-DYNA's PR)
  std::string volumetric_source;      // the volumetric test's file, when fitted to it
  std::optional<double> density;
  std::string lateral_table;          // with a Lateral source, the table of the lateral strain
  bool converged = true;              // false: the fit stopped at the iteration cap
  std::vector<ModeDeparture> response;  // per mode with tested strains, for a card whose
                                        // solver reads it as compressible; else empty
  bool compressible() const { return source != CompressibilitySource::None; }
  // Whether ν is the card's given number and K follows from it through μ0.
  bool from_poisson() const {
    return source == CompressibilitySource::Poisson || source == CompressibilitySource::Lateral;
  }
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

// K from ν through μ0 > 0: K = 2μ0(1 + ν) / (3(1 − 2ν)), not finite only
// where K is beyond the largest double.
double bulk_from_poisson(double mu0, double nu);

// ν from K through μ0 > 0: (3K − 2μ0) / (6K + 2μ0), in a form that does not
// overflow.
double poisson_from_bulk(double mu0, double k);

// For a compressible card whose Poisson's ratio (given, or from the given K
// and μ0) is below kRubberPoissonFloor, one line without the program's name
// that says so and that the card should not be trusted; else empty.
std::string compressibility_warning(const MaterialCard& card);

}  // namespace ogden

#endif  // OGDEN_FIT_CARD_PLAN_H

// What a card's compressibility does to its stresses: the volumetric law a
// solver reads from the card, and, in each mode over its response strains,
// the card's nominal stress (compressible_response.h) beside the
// incompressible fit's. A mode's response strains run from 0 (or its own
// smallest test strain, when it was tested in compression) up to the
// largest strain of its tested range (stability.h: the strains the
// stability check covers, untested modes included). The compression side of
// a mode that was not tested in compression is left out: it is tested only
// through the incompressible equivalence of modes (equibiaxial tension is
// uniaxial compression), which a compressible card does not share.
//
// The laws: Abaqus and Ansys cards state D_i, read as the polynomial law
// with c_i = 1/D_i (a D_i of 0 is a term left out); a card without a D_i
// other than 0 is incompressible and has no response. LS-DYNA's card states PR, from which
// the solver takes K through μ0 (card_plan.h: bulk_from_poisson), read as
// the logarithmic law: it has a response always, 0.495 when nothing is
// given.
//
// A mode's departure is the largest (P_card − P_fit)/P_fit by magnitude
// over kResponseIntervals + 1 evenly spaced strains from the lowest to the
// highest tested, leaving out those whose |P_fit| is below
// kStressFloorShare of the mode's largest (stress_error.h): a stress
// crossing 0 has a ratio without meaning. An unsolved response
// (not-a-number) is the departure at once.
#ifndef OGDEN_FIT_CARD_RESPONSE_H
#define OGDEN_FIT_CARD_RESPONSE_H

#include <optional>
#include <string>
#include <vector>

#include "card_plan.h"
#include "stability.h"
#include "volumetric_law.h"

namespace ogden {

inline constexpr int kResponseIntervals = 100;  // intervals of the even set of strains over a
                                                // mode's tested range
inline constexpr int kResponseTableStrains = 4;  // rows of the details' table per side (tension,
                                                 // compression) of a mode's tested range
// A departure of a card's stress from the fit larger than this share: the
// card should not be trusted. The per-mode relative RMS residuals of the
// fits of the bundled examples and the golden runs that fit their data
// (below kMissedFitRelativeRms) lie between 1e-7 and 0.05, most near 0.01,
// with a few hard sets at 0.14 to 0.2: a card whose solver adds more than
// 5 % adds an error larger than that of the worst of the good fits.
inline constexpr double kCardResponseBound = 0.05;

// The response strains of each mode of `data`, from its tested strains.
[[nodiscard]] TestedStrains response_strains(const FitProblem& data, const TestedStrains& tested);

// The volumetric law the solver reads from `card`, whose set has the
// initial shear modulus `mu0`; none for an incompressible Abaqus or Ansys
// card.
[[nodiscard]] std::optional<VolumetricLaw> card_volumetric_law(const MaterialCard& card,
                                                               double mu0);

// One row of the details' table: the fit's and the card's nominal stress at
// a strain of a mode.
struct ResponseRow {
  TestMode mode = TestMode::Uniaxial;
  double strain = 0.0;
  double fit_stress = 0.0;
  double card_stress = 0.0;  // not-a-number where the response cannot be solved
  double departure = 0.0;    // (P_card − P_fit)/P_fit; not-a-number where P_fit is 0 too
};

// The response of a card: the departure of each mode with tested strains,
// in the order of kModes, and the rows of the details' table (for each such
// mode, kResponseTableStrains strains evenly spaced up to its highest
// tested strain, then as many down to its lowest, each side where it
// reaches beyond 0).
struct CardResponse {
  std::vector<ModeDeparture> departures;
  std::vector<ResponseRow> table;
};

// The response of `card`, planned from `result`, over the response strains
// `tested`; none when its solver reads it as incompressible.
[[nodiscard]] std::optional<CardResponse> card_response(const MaterialCard& card,
                                                        const FitResult& result,
                                                        const TestedStrains& tested);

// For a card whose departure in a mode exceeds kCardResponseBound or
// cannot be solved, one line without the program's name that says where,
// that the card should not be trusted and what to do; else empty.
std::string card_response_warning(const MaterialCard& card);

}  // namespace ogden

#endif  // OGDEN_FIT_CARD_RESPONSE_H

/*
 * Compares the nominal stress a solver would compute from a card with the stress of the
 * incompressible fit, and words a warning where they differ too much. response_strains first
 * narrows the tested spans; card_response takes such spans, derives the volumetric law and samples
 * both stresses mode by mode through response_row. Its result holds the departures but does not
 * store them in the card. card_response_warning reads card.response instead, so that list has to
 * be filled beforehand, and an empty one gives no warning.
 */
#include "card_response.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "compressible_response.h"
#include "message_text.h"
#include "number_format.h"
#include "stress_error.h"

namespace ogden {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The fit's and the card's nominal stress in `mode` at `strain`.
ResponseRow response_row(const FitResult& result, const VolumetricLaw& law, TestMode mode,
                         double strain) {
  ResponseRow row;
  row.mode = mode;
  row.strain = strain;
  row.fit_stress = model_stress(result.parameters, result.term_count, mode, strain);
  row.card_stress =
      compressible_response(result.parameters, result.term_count, law, mode, 1.0 + strain).stress;
  // A fit stress of exactly 0 would divide by zero; the not-a-number put in its place fails the
  // comparison in mode_departure, so such a row can never become the worst.
  row.departure =
      row.fit_stress == 0.0 ? kNaN : (row.card_stress - row.fit_stress) / row.fit_stress;
  return row;
}

// The departure of one mode over its response strains `span` (not empty).
ModeDeparture mode_departure(const FitResult& result, const VolumetricLaw& law, TestMode mode,
                             const StrainSpan& span) {
  // The rows are kept because the stress floor depends on the largest fit stress of the whole
  // span, known only after every strain has been sampled.
  std::vector<ResponseRow> rows;
  double largest = 0.0;
  for (int k = 0; k <= kResponseIntervals; ++k) {
    const double strain =
        span.lowest + (span.highest - span.lowest) * (static_cast<double>(k) / kResponseIntervals);
    rows.push_back(response_row(result, law, mode, strain));
    largest = std::fmax(largest, std::fabs(rows.back().fit_stress));
  }
  ModeDeparture worst;
  worst.mode = mode;
  for (const ResponseRow& row : rows) {
    // The first unsolved strain, counted from the lowest, ends the search and outranks any finite
    // departure. This test comes before the floor, so a small fit stress cannot hide it.
    if (std::isnan(row.card_stress)) return {mode, kNaN, row.strain};
    // Not-a-number fit stresses have no card (finite constants): the floor
    // leaves out only the small ones.
    if (std::fabs(row.fit_stress) < kStressFloorShare * largest) continue;
    // Strictly greater, so equal magnitudes keep the lower strain. The sign is stored with the
    // value; if no row qualifies, the result stays 0 at strain 0.
    if (std::fabs(row.departure) > std::fabs(worst.departure)) {
      worst.departure = row.departure;
      worst.strain = row.strain;
    }
  }
  return worst;
}

// The table's rows of one mode over its response strains `span` (not empty).
void add_table_rows(std::vector<ResponseRow>& table, const FitResult& result,
                    const VolumetricLaw& law, TestMode mode, const StrainSpan& span) {
  // Counting k down gives rising strains: a lowest strain of -0.4 with 4 rows gives -0.4, -0.3,
  // -0.2, -0.1. Strain 0 gets no row, since k stops at 1.
  for (int k = kResponseTableStrains; k >= 1 && span.lowest < 0.0; --k) {
    const double strain = span.lowest * (static_cast<double>(k) / kResponseTableStrains);
    table.push_back(response_row(result, law, mode, strain));
  }
  for (int k = 1; k <= kResponseTableStrains && span.highest > 0.0; ++k) {
    const double strain = span.highest * (static_cast<double>(k) / kResponseTableStrains);
    table.push_back(response_row(result, law, mode, strain));
  }
}

// "tension" or "compression" of a strain.
const char* side_name(double strain) { return strain < 0.0 ? "compression" : "tension"; }

// What to do about a card whose compressibility is too large, by where it
// came from: the options beside which --bulk and --poisson are refused get
// their own advice.
std::string response_remedy(const MaterialCard& card) {
  if (card.source == CompressibilitySource::Volumetric) {
    return "check the volumetric test " + quote(card.volumetric_source) +
           " and that its pressures are in the unit of the stresses";
  }
  if (card.source == CompressibilitySource::Lateral) {
    return "check the lateral strains of " + escape(card.lateral_table) +
           ", or measure K in a volumetric test and give it as --volumetric F in place of "
           "--lateral-column";
  }
  return "give a larger K (--bulk), a Poisson's ratio closer to 0.5 (--poisson) or volumetric "
         "test data (--volumetric)";
}

}  // namespace

std::optional<VolumetricLaw> card_volumetric_law(const MaterialCard& card, double mu0) {
  if (card.form == CardForm::LsDyna) {
    // K is derived from PR whatever the card's source, so the default ratio gives a law too: with
    // μ0 = 1 and ν = 0.495, K = 2.99 / 0.03, about 99.7.
    return VolumetricLaw{VolumetricForm::Logarithmic, {bulk_from_poisson(mu0, card.poisson)}};
  }
  VolumetricLaw law;
  bool any = false;  // a D_i other than 0: all 0 is the incompressible form
  for (double d : card.d) {
    // A zero keeps its place in the list so that later coefficients stay with their own term: D of
    // 0.02, 0, 0.001 becomes 50, 0, 1000.
    law.coefficients.push_back(d == 0.0 ? 0.0 : 1.0 / d);
    any = any || d != 0.0;
  }
  if (!any) return std::nullopt;
  return law;
}

TestedStrains response_strains(const FitProblem& data, const TestedStrains& tested) {
  TestedStrains spans = tested;
  for (TestMode mode : kModes) {
    StrainSpan& span = spans[static_cast<std::size_t>(mode)];
    const ModeRange own = mode_range(data, mode);
    // The lower end comes from the mode's own points, not from the tested span: a span of -0.3 to
    // 0.5 whose points start at 0.1 becomes 0 to 0.5.
    span.lowest = own.empty() ? 0.0 : std::min(0.0, own.min_strain);
    span.highest = std::max(0.0, span.highest);
    // A mode reached only in compression through another mode shrinks to 0 to 0 here and is marked
    // empty, which keeps it out of card_response.
    span.empty = span.empty || !(span.highest > span.lowest);
  }
  return spans;
}

std::optional<CardResponse> card_response(const MaterialCard& card, const FitResult& result,
                                          const TestedStrains& tested) {
  const double mu0 = initial_shear_modulus(result.parameters, result.term_count);
  const std::optional<VolumetricLaw> law = card_volumetric_law(card, mu0);
  if (!law) return std::nullopt;
  CardResponse response;
  for (TestMode mode : kModes) {
    const StrainSpan& span = tested[static_cast<std::size_t>(mode)];
    if (span.empty) continue;
    response.departures.push_back(mode_departure(result, *law, mode, span));
    add_table_rows(response.table, result, *law, mode, span);
  }
  return response;
}

std::string card_response_warning(const MaterialCard& card) {
  const ModeDeparture* worst = nullptr;
  for (const ModeDeparture& d : card.response) {
    // An unsolved mode is reported at once, even when an earlier mode already exceeded the bound.
    if (std::isnan(d.departure)) {
      return std::string("the card's compressible response cannot be solved in ") +
             mode_name(d.mode) + " " + side_name(d.strain) + " at nominal strain " +
             format_strain(d.strain) +
             ": no lateral stretch leaves the free direction without stress; the card should "
             "not be trusted";
    }
    const double size = std::fabs(d.departure);
    // The bound itself still passes. Magnitudes are compared, so of -0.08 and 0.06 the first is
    // reported, as "below"; on a tie the earlier mode stays.
    if (size > kCardResponseBound && (worst == nullptr || size > std::fabs(worst->departure))) {
      worst = &d;
    }
  }
  if (worst == nullptr) return "";
  return std::string("the card's stresses are ") + (worst->departure < 0.0 ? "below" : "above") +
         " the incompressible fit by " + format_percent(worst->departure) + " % in " +
         mode_name(worst->mode) + " " + side_name(worst->strain) + " at nominal strain " +
         format_strain(worst->strain) + ", more than " +
         format_general(100.0 * kCardResponseBound, 3) +
         " %: its compressibility is too large for these strains (" +
         (card.form == CardForm::LsDyna ? "PR = " + format_g(card.poisson)
                                        : "K = " + format_g(card.bulk_modulus)) +
         "); " + response_remedy(card) + "; the card should not be trusted";
}

}  // namespace ogden

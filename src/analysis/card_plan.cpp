#include "card_plan.h"

#include <cmath>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

// Why the card's compressibility cannot be stated, or empty: the Abaqus and
// Ansys forms state K and D1 = 2/K, which must be finite and positive; the
// LS-DYNA form states ν, which must lie in (−1, 0.5) (not-a-number fails).
std::string compressibility_obstacle(const MaterialCard& card, double mu0) {
  const std::string through = " with the initial shear modulus mu0 = " + format_g(mu0);
  if (card.form == CardForm::LsDyna) {
    if (card.poisson > -1.0 && card.poisson < 0.5) return "";
    const bool large = !(card.poisson <= -1.0);
    return std::string("the bulk modulus K = ") + format_g(card.bulk_modulus) + " is too " +
           (large ? "large" : "small") + " for LS-DYNA's PR = (3K - 2*mu0)/(6K + 2*mu0)" + through +
           ": it rounds to " + (large ? "0.5" : "-1") + "; give a " + (large ? "smaller" : "larger") +
           " K or --poisson NU";
  }
  const char* d1 = card.form == CardForm::Ansys ? "d1" : "D1";
  if (card.bulk_modulus > 0.0 && std::isfinite(card.bulk_modulus) && std::isfinite(card.d[0])) {
    return "";
  }
  if (!card.from_poisson()) {  // a given K is finite and positive: D1 overflows
    return "the bulk modulus K = " + format_g(card.bulk_modulus) + " is too small for " + d1 +
           " = 2/K to be finite; give a K of at least 1.2e-308";
  }
  const std::string source = "Poisson's ratio " + format_g(card.poisson) + through;
  if (!std::isfinite(card.bulk_modulus)) {
    return source + " gives a bulk modulus beyond the largest double";
  }
  return source + " gives the bulk modulus K = " + format_g(card.bulk_modulus) + ", too small for " +
         d1 + " = 2/K to be finite";
}

}  // namespace

// Where 2μ0(1 + ν) overflows, the same ratio with μ0 factored out.
double bulk_from_poisson(double mu0, double nu) {
  const double numerator = 2.0 * mu0 * (1.0 + nu);
  if (std::isfinite(numerator)) return numerator / (3.0 * (1.0 - 2.0 * nu));
  return mu0 * (2.0 * (1.0 + nu) / (3.0 * (1.0 - 2.0 * nu)));
}

// ν from K through μ0: where 6K + 2μ0 overflows, the same ratio as
// (3 − 2r) / (6 + 2r) with r = μ0/K, which cannot overflow (μ0 > 0, K > 0).
double poisson_from_bulk(double mu0, double k) {
  const double denominator = 6.0 * k + 2.0 * mu0;
  if (std::isfinite(denominator)) return (3.0 * k - 2.0 * mu0) / denominator;
  const double r = mu0 / k;
  return (3.0 - 2.0 * r) / (6.0 + 2.0 * r);
}

const char* card_form_name(CardForm form) {
  switch (form) {
    case CardForm::Abaqus: return "abaqus";
    case CardForm::Ansys: return "ansys";
    case CardForm::LsDyna: return "lsdyna";
  }
  return "abaqus";
}

bool card_form_of(const std::string& name, CardForm& form) {
  for (CardForm f : {CardForm::Abaqus, CardForm::Ansys, CardForm::LsDyna}) {
    if (name == card_form_name(f)) {
      form = f;
      return true;
    }
  }
  return false;
}

CardPlan plan_card(const FitResult& result, std::int64_t points, const CardOptions& options) {
  CardPlan plan;
  MaterialCard& card = plan.card;
  if (result.term_count == 0) {
    plan.obstacle = "the fit has no terms";
    return plan;
  }
  if (points == 0) {
    plan.obstacle = "the data set has no points";
    return plan;
  }
  if (!result.constants_finite()) {
    plan.obstacle = "the fitted constants are not all finite";
    return plan;
  }
  card.form = options.form;
  card.converged = result.converged;
  card.density = options.density;
  card.terms = term_constants(result);
  const double mu0 = initial_shear_modulus(result.parameters, result.term_count);
  card.lateral_table = options.lateral_table;
  card.source = !options.lateral_table.empty() && options.poisson ? CompressibilitySource::Lateral
                : options.poisson        ? CompressibilitySource::Poisson
                : options.bulk_modulus ? CompressibilitySource::Bulk
                                       : CompressibilitySource::None;
  if (!card.compressible()) return plan;
  // A conversion through μ0 needs μ0 > 0 (written so that not-a-number fails).
  const bool through_mu0 = options.form == CardForm::LsDyna ? !options.poisson.has_value()
                                                            : !options.bulk_modulus.has_value();
  if (through_mu0 && !(mu0 > 0.0 && std::isfinite(mu0))) {
    plan.obstacle = "the initial shear modulus mu0 = " + format_g(mu0) + " is not positive: " +
                    (options.poisson ? "no Poisson's ratio gives a positive bulk modulus"
                                     : "no bulk modulus gives a Poisson's ratio below 0.5");
    return plan;
  }
  card.bulk_modulus = options.bulk_modulus ? *options.bulk_modulus
                                           : bulk_from_poisson(mu0, *options.poisson);
  card.poisson = options.poisson ? *options.poisson : poisson_from_bulk(mu0, card.bulk_modulus);
  card.d = {2.0 / card.bulk_modulus};
  plan.obstacle = compressibility_obstacle(card, mu0);
  return plan;
}

std::string compressibility_warning(const MaterialCard& card) {
  // A ν that is not a number has no card (plan_card): it warns of nothing.
  if (!card.compressible() || !(card.poisson < kRubberPoissonFloor)) return "";
  return "the card's Poisson's ratio is " + format_g(card.poisson) + ", below " +
         format_g(kRubberPoissonFloor) +
         ": no rubber is that compressible (its ratio lies between 0.49 and 0.5), and the "
         "card's stresses depart from the incompressible fit; check " +
         (card.source == CompressibilitySource::Lateral
              ? "the lateral strains of " + escape(card.lateral_table)
          : card.source == CompressibilitySource::Volumetric
              ? "the volumetric test " + quote(card.volumetric_source)
          : card.from_poisson() ? std::string("--poisson")
                                : std::string("--bulk (K = 2*mu0*(1 + nu)/(3*(1 - 2*nu)))")) +
         "; the card should not be trusted";
}

}  // namespace ogden

#include "card_plan.h"

#include <cmath>

#include "number_format.h"

namespace ogden {

namespace {

// K from ν through μ0: K = 2μ0(1 + ν) / (3(1 − 2ν)).
double bulk_from_poisson(double mu0, double nu) {
  return 2.0 * mu0 * (1.0 + nu) / (3.0 * (1.0 - 2.0 * nu));
}

// ν from K through μ0: ν = (3K − 2μ0) / (6K + 2μ0).
double poisson_from_bulk(double mu0, double k) { return (3.0 * k - 2.0 * mu0) / (6.0 * k + 2.0 * mu0); }

}  // namespace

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
  card.compressible = options.bulk_modulus.has_value() || options.poisson.has_value();
  if (!card.compressible) return plan;
  // A conversion through μ0 needs μ0 > 0 (written so that not-a-number fails).
  const bool through_mu0 = options.form == CardForm::LsDyna ? !options.poisson.has_value()
                                                            : !options.bulk_modulus.has_value();
  if (through_mu0 && !(mu0 > 0.0 && std::isfinite(mu0))) {
    plan.obstacle = "the initial shear modulus mu0 = " + format_g(mu0) + " is not positive: " +
                    (options.poisson ? "no Poisson's ratio gives a positive bulk modulus"
                                     : "no bulk modulus gives a Poisson's ratio below 0.5");
    return plan;
  }
  card.from_poisson = options.poisson.has_value();
  card.bulk_modulus = options.bulk_modulus ? *options.bulk_modulus
                                           : bulk_from_poisson(mu0, *options.poisson);
  card.poisson = options.poisson ? *options.poisson : poisson_from_bulk(mu0, card.bulk_modulus);
  card.d1 = 2.0 / card.bulk_modulus;
  return plan;
}

}  // namespace ogden

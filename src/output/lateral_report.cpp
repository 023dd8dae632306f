/*
 * Builds the text section on a table's lateral strain by joining lines from figures already
 * computed in the LateralCheck; nothing is estimated here. The header always comes first, then
 * either the ratio and its bulk modulus or a line saying there is no ratio. The largest strain's
 * line closes both paths when there is one.
 */
#include "lateral_report.h"

#include <cmath>

#include "message_text.h"
#include "number_format.h"
#include "small_strain_modulus.h"

namespace ogden {

namespace {

// The line of the bulk modulus, or why there is none.
std::string bulk_line(const LateralCheck& check) {
  const std::string head = "  Bulk modulus K = 2*mu0*(1 + nu)/(3*(1 - 2*nu))";
  const BulkInterval& bulk = check.bulk;
  if (!bulk.known) {
    const double nu = check.estimate.nu;
    // mu0 is tested first, so nu is blamed only when mu0 is usable; the negated comparison also
    // catches a not-a-number mu0.
    return head + ": none, " +
           (!(check.mu0 > 0.0 && std::isfinite(check.mu0))
                ? "mu0 = " + format_g(check.mu0) + " is not positive"
                : std::string(nu > -1.0 ? "nu is not below 0.5" : "nu is not above -1")) +
           "\n";
  }
  // K climbs steeply near 0.5: with mu0 = 1, nu = 0.49 gives about 49.7 and nu = 0.499 about
  // 499.7. When unbounded, bulk.high is not printed.
  return head + " = " + format_g(bulk.k) + " with mu0 = " + format_g(check.mu0) + ", " +
         kPoissonConfidence + " interval " + format_g(bulk.low) + " to " +
         (bulk.unbounded ? "unbounded (nu's interval reaches 0.5)" : format_g(bulk.high)) + "\n";
}

// The line of the largest strain's volume ratio, or empty without a strain
// above 0.
std::string largest_line(const PoissonEstimate& estimate) {
  if (!estimate.has_largest) return "";
  // A ratio near 1 means volume is kept: stretch 2 with lateral -0.29 gives 2*0.71^2 = 1.0082.
  return "  At the largest strain " + format_g(estimate.largest_strain) +
         " the lateral strain is " + format_g(estimate.largest_lateral) +
         ": volume ratio stretch*(1 + lateral)^2 = " + format_g(estimate.volume_ratio) + "\n";
}

}  // namespace

std::string format_lateral(const LateralCheck& check) {
  const PoissonEstimate& e = check.estimate;
  std::string out = "Lateral strain of " + escape(e.source) +
                    " (Poisson's ratio nu: least-squares slope through 0 of -ln(1 + lateral) "
                    "over ln(stretch), " +
                    std::to_string(e.points) +
                    (e.points == 1 ? " uniaxial point" : " uniaxial points") +
                    " between nominal strains " +
                    format_strain(-kSmallStrain) + " and " + format_strain(kSmallStrain) +
                    ", 0 left out):\n";
  if (!e.estimated) {
    out += "  Poisson's ratio: none, " + std::to_string(kLateralPoints) + " points needed\n";
    return out + largest_line(e);
  }
  // The slope through 0 is the one fitted constant, so 5 points leave 4 degrees of freedom.
  out += "  Poisson's ratio nu = " + format_g(e.nu) + ", s.e. " + format_g(e.standard_error) +
         ", " + kPoissonConfidence + " interval " + format_g(e.low) + " to " + format_g(e.high) +
         " (t = " + format_general(e.t_factor, 4) + ", " + std::to_string(e.points - 1) +
         " degrees of freedom)\n";
  return out + bulk_line(check) + largest_line(e);
}

}  // namespace ogden

/*
 * Estimates Poisson's ratio from small-strain points, carries its interval over to the bulk
 * modulus and words the refusal when a card cannot use it. Control starts in estimate_poisson: one
 * loop gathers the two sums of the slope, a second goes over the same points for the residuals,
 * and the t factor then widens the standard error into an interval. bulk_interval and
 * lateral_card_refusal work from that result alone, so the `estimated` flag has to be read before
 * its ratio and interval.
 */
#include "poisson_estimate.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "card_plan.h"
#include "message_text.h"
#include "number_format.h"
#include "small_strain_modulus.h"

namespace ogden {

namespace {

// t_{0.975} of 1 to 30 degrees of freedom.
constexpr std::array<double, 30> kTQuantiles = {
    12.706205, 4.302653, 3.182446, 2.776445, 2.570582, 2.446912, 2.364624, 2.306004,
    2.262157,  2.228139, 2.200985, 2.178813, 2.160369, 2.144787, 2.131450, 2.119905,
    2.109816,  2.100922, 2.093024, 2.085963, 2.079614, 2.073873, 2.068658, 2.063899,
    2.059539,  2.055529, 2.051831, 2.048407, 2.045230, 2.042272};
constexpr double kNormalQuantile = 1.959963985;  // the normal's two-sided 95 % quantile

// "N uniaxial points between nominal strains -0.1 and 0.1".
std::string small_points(std::int64_t points) {
  return std::to_string(points) + (points == 1 ? " uniaxial point" : " uniaxial points") +
         " between nominal strains " + format_strain(-kSmallStrain) + " and " +
         format_strain(kSmallStrain);
}

// The logarithmic axial strain of stretch `lambda`, and the logarithmic
// lateral contraction −ln(1 + ε_t) of lateral nominal strain `lateral`.
double axial_log(double lambda) { return std::log(lambda); }
double lateral_log(double lateral) { return -std::log1p(lateral); }

// Whether stretch `lambda` is a small-strain point (as small_strain_modulus
// takes them: by stretch, 1 itself left out, not-a-number out).
bool small(double lambda) {
  // Leaving out stretch 1 means each point taken has a nonzero logarithmic strain, so the sum of
  // squares that later divides is above 0 once a point counts.
  return lambda >= 1.0 - kSmallStrain && lambda <= 1.0 + kSmallStrain && lambda != 1.0;
}

// The residual mean square of the slope `nu` over the small-strain points.
double residual_square(const std::vector<double>& stretch, const std::vector<double>& lateral,
                       double nu, std::int64_t points) {
  double sum = 0.0;
  for (std::size_t k = 0; k < stretch.size(); ++k) {
    // The filter has to match the one in estimate_poisson, which counted `points`; otherwise the
    // divisor below would not belong to this sum.
    if (!small(stretch[k])) continue;
    const double residual = lateral_log(lateral[k]) - nu * axial_log(stretch[k]);
    sum += residual * residual;
  }
  // The slope uses up one degree of freedom. `points` must be 2 or more, which the caller's
  // kLateralPoints test ensures.
  return sum / static_cast<double>(points - 1);
}

// Fills the point of the largest strain above 0 into `estimate`.
void find_largest(const std::vector<double>& stretch, const std::vector<double>& lateral,
                  PoissonEstimate& estimate) {
  // The size of the table stands for "none yet" and is tested before stretch[at] is read. The
  // strict comparison keeps the first of equal strains.
  std::size_t at = stretch.size();
  for (std::size_t k = 0; k < stretch.size(); ++k) {
    if (stretch[k] > 1.0 && (at == stretch.size() || stretch[k] > stretch[at])) at = k;
  }
  if (at == stretch.size()) return;
  estimate.has_largest = true;
  estimate.largest_strain = stretch[at] - 1.0;
  estimate.largest_lateral = lateral[at];
  const double width = 1.0 + lateral[at];
  // Stretch 1.1 with lateral strain -0.045 gives 1.1 · 0.955² = 1.0032, a volume almost unchanged.
  estimate.volume_ratio = stretch[at] * (width * width);
}

}  // namespace

double t_quantile_95(std::int64_t freedom) {
  if (freedom <= static_cast<std::int64_t>(kTQuantiles.size())) {
    // The table starts at 1 degree of freedom, so 4 degrees read index 3, 2.776; a `freedom` of 0
    // would index outside it.
    return kTQuantiles[static_cast<std::size_t>(freedom - 1)];
  }
  const double z = kNormalQuantile, v = static_cast<double>(freedom);
  const double z3 = z * z * z, z5 = z3 * z * z;
  // At 31 degrees the terms are 1.95996 + 0.07653 + 0.00294 = 2.0394, just under the table's last
  // entry; as v grows the result falls to z.
  return z + (z3 + z) / (4.0 * v) + (5.0 * z5 + 16.0 * z3 + 3.0 * z) / (96.0 * v * v);
}

PoissonEstimate estimate_poisson(const std::string& source, const std::vector<double>& stretch,
                                 const std::vector<double>& lateral) {
  PoissonEstimate estimate;
  estimate.source = source;
  double cross = 0.0, squares = 0.0;  // Σ e·e_t and Σ e² of the logarithmic strains
  for (std::size_t k = 0; k < stretch.size(); ++k) {
    if (!small(stretch[k])) continue;
    const double strain = axial_log(stretch[k]);
    cross += strain * lateral_log(lateral[k]);
    squares += strain * strain;
    ++estimate.points;
  }
  // Done before the early return, so the largest point is filled in even when too few small-strain
  // points leave no ratio.
  find_largest(stretch, lateral, estimate);
  if (estimate.points < kLateralPoints) return estimate;
  estimate.estimated = true;
  // A not-a-number lateral strain at a small-strain point carries into nu; the range tests in
  // bulk_interval and gives_card() are then false.
  estimate.nu = cross / squares;
  const double mean_square = residual_square(stretch, lateral, estimate.nu, estimate.points);
  estimate.standard_error = std::sqrt(mean_square / squares);
  estimate.t_factor = t_quantile_95(estimate.points - 1);
  estimate.low = estimate.nu - estimate.t_factor * estimate.standard_error;
  estimate.high = estimate.nu + estimate.t_factor * estimate.standard_error;
  return estimate;
}

BulkInterval bulk_interval(const PoissonEstimate& estimate, double mu0) {
  BulkInterval bulk;
  bulk.known = estimate.estimated && mu0 > 0.0 && std::isfinite(mu0) && estimate.nu > -1.0 &&
               estimate.nu < kPoissonLimit;
  if (!bulk.known) return bulk;
  bulk.k = bulk_from_poisson(mu0, estimate.nu);
  // K rises with ν between -1 and 0.5, so the lower end of ν gives the lower end of K. With μ0 =
  // 1, the ends 0.45 and 0.49 give K of 9.67 and 49.67.
  bulk.low = estimate.low > -1.0 ? bulk_from_poisson(mu0, estimate.low) : 0.0;
  // Written as a negation so that a not-a-number upper end counts as unbounded.
  bulk.unbounded = !(estimate.high < kPoissonLimit);
  if (!bulk.unbounded) bulk.high = bulk_from_poisson(mu0, estimate.high);
  return bulk;
}

LateralCheck check_lateral(const PoissonEstimate& estimate, double mu0) {
  return {estimate, mu0, bulk_interval(estimate, mu0)};
}

std::string lateral_card_refusal(const PoissonEstimate& estimate) {
  const std::string head = escape(estimate.source) + ": ";
  const std::string instead =
      "measure K in a volumetric test and give it as --volumetric F in place of "
      "--lateral-column, or give --bulk K";
  // Has to come first: without an estimate nu and its interval are still 0, and the tests below
  // would describe a ratio that was never found.
  if (!estimate.estimated) {
    return head + "the lateral strains give no Poisson's ratio for the card: " +
           small_points(estimate.points) + " (0 left out), " + std::to_string(kLateralPoints) +
           " needed; add small-strain points, or " + instead;
  }
  const std::string ratio = "the lateral strains give Poisson's ratio " + format_g(estimate.nu) +
                            " with the " + kPoissonConfidence + " interval " +
                            format_g(estimate.low) + " to " + format_g(estimate.high);
  if (!(estimate.nu > -1.0)) {
    return head + ratio + ", not above -1: check the lateral-strain column, or " + instead;
  }
  if (!(estimate.low < kPoissonLimit)) {  // the whole interval: no solid's ratio
    return head + ratio + ", above 0.5: no solid's volume shrinks under tension; check that "
           "the column holds each point's lateral strain in the strain column's form, or " +
           instead;
  }
  // What remains is an interval that straddles the limit, such as 0.45 to 0.51; one from 0.53 to
  // 0.55 was caught above.
  return head + ratio + ", which reaches 0.5: the bulk modulus they give is unbounded; " +
         instead;
}

}  // namespace ogden

/*
 * Runs the volumetric fit and judges whether its result can go into a material card. One record
 * carries the results through the code: analyse_volumetric fills it, volumetric_warnings and
 * volumetric_obstacle read it, and apply_volumetric copies it into the card. Columns that are not
 * independent end the analysis early, so the readers test that first and then whether the
 * stiffness is usable. A non-monotone pressure brings a warning but is no obstacle to the card.
 */
#include "volumetric_analysis.h"

#include <algorithm>
#include <cmath>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

// Whether the law's pressure falls strictly as J rises over [low, high],
// at kMonotoneSamples evenly between them and their ends; a single volume
// ratio (low = high) has no course to check.
bool falls_monotonically(const VolumetricLaw& law, double low, double high) {
  if (low == high) return true;
  double before = volumetric_pressure(law, low);
  // The last step, k = kMonotoneSamples + 1, lands on high itself, so 1000 samples make 1001
  // comparisons. Equal neighbouring pressures fail too, since the fall must be strict.
  for (int k = 1; k <= kMonotoneSamples + 1; ++k) {
    const double j = low + (high - low) * k / (kMonotoneSamples + 1);
    const double p = volumetric_pressure(law, j);
    if (!(p < before)) return false;  // not-a-number fails
    before = p;
  }
  return true;
}

// "D1" or "K" with its value, as the law names its first constant.
std::string first_constant(const VolumetricAnalysis& a) {
  if (a.fit.law.form == VolumetricForm::Logarithmic) return "K = " + format_g(a.fit.bulk_modulus);
  return "D1 = " + format_g(a.d[0]);
}

// What the volume ratios of a fit without independent columns fail to
// tell apart.
std::string dependence(const VolumetricFit& fit) {
  // The dependent column counts from 1: 2 reads "do not tell D2 from D1", 3 reads "D3 from
  // D1...D2".
  const int k = fit.dependent;
  if (k <= 1) return "its volume ratios hold no volumetric stiffness";
  return "its volume ratios do not tell D" + std::to_string(k) + " from " +
         (k == 2 ? std::string("D1") : "D1...D" + std::to_string(k - 1));
}

}  // namespace

VolumetricAnalysis analyse_volumetric(const VolumetricRequest& request, double mu0) {
  const VolumetricData& data = *request.data;
  VolumetricAnalysis a;
  a.source = data.source;
  a.mu0 = mu0;
  a.fit = fit_volumetric(request.form, request.terms, data.volume_ratio, data.pressure);
  for (std::size_t k = 0; k < data.pressure.size(); ++k) {
    a.largest_pressure = std::max(a.largest_pressure, std::fabs(data.pressure[k]));
  }
  // Both iterators are dereferenced, so the data must hold at least one point.
  const auto [low, high] = std::minmax_element(data.volume_ratio.begin(), data.volume_ratio.end());
  a.low = *low;
  a.high = *high;
  // Leaves usable false and d empty; the source and the tested range are already set for the
  // messages.
  if (!a.fit.independent) return a;
  a.largest_line = data.lines[a.fit.largest_at];
  // The form is part of the loop condition, so a logarithmic law runs no pass and leaves d empty.
  for (std::size_t i = 0; request.form == VolumetricForm::Polynomial && i < static_cast<std::size_t>(request.terms); ++i) {
    a.d.push_back(volumetric_d(a.fit, i));
    a.d_errors.push_back(volumetric_d_error(a.fit, i));
  }
  const double k = a.fit.bulk_modulus;
  // A not-a-number K fails k > 0. With d empty K decides alone; otherwise D1 must be finite as
  // well.
  a.usable = k > 0.0 && std::isfinite(k) && (a.d.empty() || std::isfinite(a.d[0]));
  a.poisson = mu0 > 0.0 && a.usable ? poisson_from_bulk(mu0, k) : std::nan("");
  a.monotone = falls_monotonically(a.fit.law, a.low, a.high);
  return a;
}

std::vector<Warning> volumetric_warnings(const VolumetricAnalysis& a) {
  const std::string of = "the volumetric fit of " + quote(a.source);
  // This warning stands alone, because the later ones quote constants that such a fit does not
  // have.
  if (!a.fit.independent) {
    return {{of + " has no solution: " + dependence(a.fit) +
                 "; give points at more different volume ratios or fit fewer "
                 "--volumetric-terms",
             WarningKind::Distrust, "volumetric-dependent-columns", "", a.source}};
  }
  std::vector<Warning> out;
  if (!a.usable) {
    out.push_back({of + " gives " + first_constant(a) +
                       ", not a positive stiffness at J = 1: check that the pressure rises as "
                       "the volume shrinks and the points near J = 1, or fit fewer "
                       "--volumetric-terms; its constants should not be trusted",
                   WarningKind::Distrust, "volumetric-not-stiff", "", a.source});
  }
  if (!a.fit.has_errors) {
    out.push_back({of + " has as many points as constants: it passes through them, and no "
                        "standard error can be estimated",
                   WarningKind::Note, "volumetric-passes-through-points", "", a.source});
  }
  // Without a usable stiffness the warning above already covers the fit, so the course of the
  // pressure is not reported as well.
  if (a.usable && !a.monotone) {
    out.push_back({of + " gives a pressure that does not fall monotonically from J = " +
                       format_g(a.low) + " to " + format_g(a.high) +
                       " (a D_i below 0 outweighs D1); fit fewer --volumetric-terms; the "
                       "card should not be trusted",
                   WarningKind::Distrust, "volumetric-not-monotone", "", a.source});
  }
  return out;
}

std::string volumetric_obstacle(const MaterialCard& card, const VolumetricAnalysis& a) {
  if (!a.fit.independent) return "the volumetric fit of " + quote(a.source) + " has no solution";
  if (!a.usable) return "the volumetric fit of " + quote(a.source) + " gives no positive " +
                        (card.form == CardForm::LsDyna ? "K" : "D1");
  // Only a surplus is refused: 3 volumetric constants on a card of 2 Ogden terms stop here, while
  // 1 constant on 2 terms passes.
  const auto terms = static_cast<std::size_t>(a.fit.terms);
  if (card.form != CardForm::LsDyna && terms > card.terms.size()) {
    const std::string n = std::to_string(card.terms.size());
    return "the card holds one D per Ogden term: its " + n + " terms take " + n + " of the " +
           std::to_string(terms) +
           " volumetric constants at most; fit more terms or fewer --volumetric-terms";
  }
  // The negated range also catches the not-a-number that analyse_volumetric stores when mu0 is not
  // above 0. Other card forms pass without this test.
  if (card.form == CardForm::LsDyna && !(a.poisson > -1.0 && a.poisson < 0.5)) {
    return "the initial shear modulus mu0 = " + format_g(a.mu0) +
           " gives no PR from the fitted K = " + format_g(a.fit.bulk_modulus);
  }
  return "";
}

// Checks nothing itself, so volumetric_obstacle must have returned empty for the same card and
// analysis. A logarithmic fit replaces the card's d with an empty list.
void apply_volumetric(MaterialCard& card, const VolumetricAnalysis& a) {
  card.source = CompressibilitySource::Volumetric;
  card.volumetric_source = a.source;
  card.bulk_modulus = a.fit.bulk_modulus;
  card.poisson = a.poisson;
  card.d = a.d;
}

}  // namespace ogden

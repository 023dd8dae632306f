/*
 * Turns a finished volumetric analysis into text: a heading with the data's range, the law, the
 * constants and a line on the residuals. format_volumetric joins the pieces in that order and
 * stops after the law when the constants could not be told apart.
 */
#include "volumetric_report.h"

#include <cmath>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

// The law's energy as the section names it.
std::string law_line(const VolumetricFit& fit) {
  const int n = fit.terms;
  if (fit.law.form == VolumetricForm::Logarithmic) {
    return "Law: U = K(J - 1 - ln J) (LS-DYNA's), 1 constant\n";
  }
  if (n == 1) return "Law: U = (1/D1)(J - 1)^2, 1 constant\n";
  return "Law: U = sum_i (1/D_i)(J - 1)^(2i), i = 1 to " + std::to_string(n) + ", " +
         std::to_string(n) + " constants\n";
}

// A value with its standard error, or "-" where none is estimated.
std::string with_error(double value, double error, bool known) {
  return format_g(value) + ", s.e. " + (known ? format_g(error) : "-");
}

// The lines of the fitted constants and of the initial bulk modulus.
std::string constant_lines(const VolumetricAnalysis& a) {
  const VolumetricFit& fit = a.fit;
  std::string out;
  // The logarithmic law has K as its one constant, printed below, so it gets no D lines. d_errors
  // is read with d's index and must be at least as long.
  if (fit.law.form == VolumetricForm::Polynomial) {
    for (std::size_t i = 0; i < a.d.size(); ++i) {
      out += "  D" + std::to_string(i + 1) + " = " +
             with_error(a.d[i], a.d_errors[i], fit.has_errors) + "\n";
    }
  }
  out += "Initial bulk modulus K = " + with_error(fit.bulk_modulus, fit.bulk_error, fit.has_errors);
  // A ratio that is NaN or infinite drops mu0 and nu from the line. With K = 1000 and mu0 = 1, nu
  // = 2998/6002, printed as about 0.4995.
  if (std::isfinite(a.poisson)) {
    out += "; with mu0 = " + format_g(a.mu0) + ", nu = (3K - 2*mu0)/(6K + 2*mu0) = " +
           format_general(a.poisson, 6);
  }
  return out + "\n";
}

}  // namespace

std::string format_volumetric(const VolumetricAnalysis& a) {
  const VolumetricFit& fit = a.fit;
  std::string out = "\nVolumetric fit of " + quote(a.source) + ": " + std::to_string(fit.points) +
                    (fit.points == 1 ? " point" : " points") + ", J from " + format_g(a.low) +
                    " to " + format_g(a.high) + ", pressure compression positive\n";
  out += law_line(fit);
  if (!fit.independent) return out + "No constants: the volume ratios do not tell them apart\n";
  out += constant_lines(a);
  // Guards the division when no pressure is above zero. An RMS of 0.5 against a largest pressure
  // of 200 gives 0.0025, printed as 0.25 %.
  const double relative = a.largest_pressure > 0.0 ? fit.residual_rms / a.largest_pressure : 0.0;
  out += "Residual RMS " + format_g(fit.residual_rms) + " (" + format_general(100.0 * relative, 3) +
         " % of the largest pressure " + format_g(a.largest_pressure) + "), largest residual " +
         format_g(fit.largest_residual) + " at line " + std::to_string(a.largest_line) +
         ", R^2 = " + format_general(fit.r_squared, 6) + "\n";
  return out;
}

}  // namespace ogden

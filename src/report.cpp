#include "report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "analysis.h"

namespace ogden {

namespace {

constexpr int kSignificantDigits = 6;   // precision of the %g form
constexpr int kMinExponent = -4;        // below this decimal exponent: exponent form
constexpr int kMinExponentDigits = 3;   // digits the exponent is padded to
constexpr std::uint64_t kSignBit = 0x8000000000000000ull;
constexpr std::uint64_t kQuietBit = 0x0008000000000000ull;
constexpr std::uint64_t kFractionBits = 0x000FFFFFFFFFFFFFull;
constexpr std::size_t kBufferBytes = 400;  // holds the longest fixed form of a double at this precision

// Removes trailing zeros of a fraction and a then trailing decimal point.
void strip_fraction(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

std::string non_finite(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits & kSignBit) != 0;
  const std::string sign = negative ? "-" : "";
  if (std::isinf(value)) return sign + "1.#INF";
  const std::uint64_t fraction = bits & kFractionBits;
  if ((fraction & kQuietBit) == 0) return sign + "1.#SNAN";
  if (negative && fraction == kQuietBit) return "-1.#IND";
  return sign + "1.#QNAN";
}

// Ogden constant μ_j of term j: (b_j·α_j)·0.5.
double ogden_mu(const ParameterVector& p, int j) { return (p[2 * j] * p[2 * j + 1]) * 0.5; }

}  // namespace

std::string format_g(double value, bool uppercase) {
  if (!std::isfinite(value)) return non_finite(value);
  char buffer[kBufferBytes];
  // The exponent after rounding to six significant digits decides the form.
  auto sci = std::to_chars(buffer, buffer + kBufferBytes, value, std::chars_format::scientific,
                           kSignificantDigits - 1);
  std::string scientific(buffer, sci.ptr);
  const std::size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  if (exponent < kMinExponent || exponent >= kSignificantDigits) {
    std::string mantissa = scientific.substr(0, e);
    strip_fraction(mantissa);
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    mantissa += uppercase ? 'E' : 'e';
    mantissa += exponent < 0 ? '-' : '+';
    for (int d = static_cast<int>(digits.size()); d < kMinExponentDigits; ++d) mantissa += '0';
    mantissa += digits;
    return mantissa;
  }
  auto fixed = std::to_chars(buffer, buffer + kBufferBytes, value, std::chars_format::fixed,
                             kSignificantDigits - 1 - exponent);
  std::string out(buffer, fixed.ptr);
  strip_fraction(out);
  return out;
}

std::string format_report(const FitResult& result, int term_count) {
  std::string out = "ANSER count = ";
  out += std::to_string(result.count);
  out += ", S = ";
  out += format_g(result.sum);
  out += ", e=";
  out += format_g(result.step_length);
  out += '\n';
  const ParameterVector& p = result.parameters;
  for (int j = 0; j < term_count; ++j) {
    out += ' ';
    out += format_g(p[2 * j]);
    out += ' ';
    out += format_g(p[2 * j + 1]);
    out += '\n';
  }
  out += "Abaqus format\n";
  for (int j = 0; j < term_count; ++j) {
    out += format_g(ogden_mu(p, j), true);
    out += ',';
    out += format_g(p[2 * j + 1], true);
    out += ',';
  }
  out += "\n";
  return out;
}

namespace {

constexpr int kCardValuesPerLine = 8;  // values on one data line of an input card

// `text` padded with blanks to `width` columns.
std::string column(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string stability_side(const Onset& onset, const char* side, double extent) {
  std::string out = std::string(side) + ": ";
  if (onset.unstable) {
    return out + "unstable " + (extent > 0 ? "above " : "below ") + format_strain(onset.strain);
  }
  return out + "stable to " + format_strain(extent);
}

}  // namespace

std::string format_details(const FitProblem& problem, const FitResult& result,
                           const std::string& note) {
  const int n = problem.term_count;
  const ParameterVector& p = result.parameters;
  double mu0 = 0.0;
  for (int j = 0; j < n; ++j) mu0 += ogden_mu(p, j);
  std::string out = note.empty() ? "" : note + "\n";
  out += "Initial shear modulus mu0 = " + format_g(mu0) + "\n";

  const std::vector<ModeQuality> modes = mode_quality(problem, p);
  if (!modes.empty()) {
    constexpr std::size_t kWidths[] = {13, 8, 22, 14, 16};
    out += "\n" + column("Mode", kWidths[0]) + column("Points", kWidths[1]) +
           column("Strain range", kWidths[2]) + column("RMS residual", kWidths[3]) +
           column("Max |residual|", kWidths[4]) + "R^2\n";
    for (const ModeQuality& q : modes) {
      out += column(mode_name(q.mode), kWidths[0]) + column(std::to_string(q.points), kWidths[1]) +
             column(format_g(q.min_strain) + " to " + format_g(q.max_strain), kWidths[2]) +
             column(format_g(q.rms), kWidths[3]) + column(format_g(q.max_residual), kWidths[4]) +
             (q.has_r_squared ? format_g(q.r_squared) : "-") + "\n";
    }
  }

  out += "\nDrucker stability (nominal strain " + format_strain(kStabilityMinStrain) + " to " +
         format_strain(kStabilityMaxStrain) + ", and at every test point):\n";
  if (n == 0) return out + "no terms: nothing to check\n";
  for (int k = 0; k < 2 * n; ++k) {
    if (!std::isfinite(p[k])) return out + "not checked: the constants are not all finite\n";
  }
  for (const ModeStability& s : stability_limits(problem, p)) {
    // The check reaches past the grid to the mode's farthest test points.
    const ModeRange range = mode_range(problem, s.mode);
    const double top = std::max(kStabilityMaxStrain, range.max_strain);
    const double bottom = std::min(kStabilityMinStrain, range.min_strain);
    out += column(mode_name(s.mode), 13);
    if (!s.tension.unstable && !s.compression.unstable) {
      out += "stable from " + format_strain(bottom) + " to " + format_strain(top) + "\n";
    } else {
      out += stability_side(s.tension, "tension", top) + "; " +
             stability_side(s.compression, "compression", bottom) + "\n";
    }
  }
  return out;
}

std::string format_abaqus_card(const FitResult& result, int term_count) {
  if (term_count == 0) return "";
  std::vector<double> values;
  const ParameterVector& p = result.parameters;
  for (int j = 0; j < term_count; ++j) {
    values.push_back(ogden_mu(p, j));
    values.push_back(p[2 * j + 1]);
  }
  for (int j = 0; j < term_count; ++j) values.push_back(0.0);  // D_j: incompressible
  std::string out = "*HYPERELASTIC, OGDEN, N=" + std::to_string(term_count) + "\n";
  char buffer[32];
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!std::isfinite(values[k])) return "";
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, values[k]);
    out.append(buffer, end.ptr);
    const bool line_ends = (k + 1) % kCardValuesPerLine == 0 || k + 1 == values.size();
    out += line_ends ? "\n" : ", ";
  }
  return out;
}

Verdict judge(const FitResult& result, int term_count) {
  bool finite = std::isfinite(result.sum) && std::isfinite(result.step_length);
  const ParameterVector& p = result.parameters;
  for (int j = 0; j < term_count; ++j) {
    finite = finite && std::isfinite(p[2 * j]) && std::isfinite(p[2 * j + 1]) &&
             std::isfinite(ogden_mu(p, j));
  }
  Verdict verdict;
  if (!result.converged && !finite) {
    verdict.problem = "the fit reached the cap of " + std::to_string(kMaxIterations) +
                      " iterations without meeting the step tolerance, and the report holds "
                      "values that are not finite";
  } else if (!result.converged) {
    verdict.problem = "the fit reached the cap of " + std::to_string(kMaxIterations) +
                      " iterations without meeting the step tolerance";
  } else if (!finite) {
    verdict.problem = "the report holds values that are not finite";
  }
  verdict.usable = verdict.problem.empty();
  return verdict;
}

}  // namespace ogden

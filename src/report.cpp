#include "report.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>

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

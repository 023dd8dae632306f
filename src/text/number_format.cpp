#include "number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "double_chars.h"

namespace ogden {

namespace {

constexpr int kSignificantDigits = 6;   // precision of the %g form
constexpr int kMinExponent = -4;        // below this decimal exponent: exponent form
constexpr int kMinExponentDigits = 3;   // digits the exponent is padded to
constexpr int kMaxSignificantDigits = 17;  // digits that tell every double apart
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

}  // namespace

std::string format_g(double value, bool uppercase) {
  if (!std::isfinite(value)) return non_finite(value);
  char buffer[kBufferBytes];
  // The exponent after rounding to six significant digits decides the form.
  auto sci = write_double(buffer, buffer + kBufferBytes, value, std::chars_format::scientific,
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
  auto fixed = write_double(buffer, buffer + kBufferBytes, value, std::chars_format::fixed,
                             kSignificantDigits - 1 - exponent);
  std::string out(buffer, fixed.ptr);
  strip_fraction(out);
  return out;
}

std::string format_shortest(double value) {
  char buffer[32];
  const auto end = write_double(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end.ptr);
}

namespace {

// Whether `text` reads as a number beyond the range of a double (out of
// range with a positive exponent: not one that underflows).
bool reads_beyond_a_double(const std::string& text) {
  double read = 0.0;
  const auto result = read_double(text.data(), text.data() + text.size(), read);
  return result.ec == std::errc::result_out_of_range &&
         text.find("e+") != std::string::npos;
}

// `text`, a number rounded away from 0, with its last digit one lower in
// magnitude: a field near the largest double that rounding took beyond it.
void last_digit_towards_zero(std::string& text) {
  std::size_t k = text.find_first_of("eE");
  if (k == std::string::npos) k = text.size();
  while (k-- > 0) {
    if (text[k] == '.') continue;
    if (text[k] != '0') {
      --text[k];
      return;
    }
    text[k] = '9';
  }
}

}  // namespace

std::string format_field(double value, std::size_t width) {
  std::string text = format_shortest(value);
  for (int digits = kMaxSignificantDigits; digits >= 1 && text.size() > width; --digits) {
    text = format_general(value, digits);
    if (text.size() > width || reads_beyond_a_double(text)) {
      char buffer[kBufferBytes];
      const auto end = write_double(buffer, buffer + sizeof buffer, value,
                                     std::chars_format::scientific, digits - 1);
      text.assign(buffer, end.ptr);
      if (reads_beyond_a_double(text)) last_digit_towards_zero(text);
    }
  }
  return text;
}

namespace {

// Whether `text` reads as a number in the open range (`low`, `high`).
bool reads_inside(const std::string& text, double low, double high) {
  double read = 0.0;
  const auto result = read_double(text.data(), text.data() + text.size(), read);
  return result.ec == std::errc() && read > low && read < high;
}

// `value` at `digits` significant digits, correctly rounded or, where that
// leaves (`low`, `high`), one unit of its last digit towards 0; in the %g form
// when it fits `width`, else in the exponent form.
std::string inside_at(double value, int digits, std::size_t width, double low, double high) {
  char buffer[kBufferBytes];
  const auto end = write_double(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::scientific, digits - 1);
  std::string text(buffer, end.ptr);
  if (!reads_inside(text, low, high)) last_digit_towards_zero(text);
  double read = 0.0;
  // Always reads: the text is write_double's own.
  static_cast<void>(read_double(text.data(), text.data() + text.size(), read));
  const std::string general = format_general(read, digits);
  return general.size() <= width && reads_inside(general, low, high) ? general : text;
}

}  // namespace

std::string format_field_inside(double value, std::size_t width, double low, double high) {
  std::string text = format_field(value, width);
  for (int digits = kMaxSignificantDigits;
       digits >= 1 && (text.size() > width || !reads_inside(text, low, high)); --digits) {
    text = inside_at(value, digits, width, low, high);
  }
  return text;
}

std::string format_strain(double strain) { return format_general(strain + 0.0, 3); }

std::string format_general(double value, int digits) {
  char buffer[32];
  const auto end =
      write_double(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, end.ptr);
}

std::string format_fixed(double value, int decimals) {
  char buffer[kBufferBytes];
  const auto end =
      write_double(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, end.ptr);
}

std::string format_percent(double share) {
  const double percent = std::fabs(100.0 * share);
  return percent >= 1.0 ? format_fixed(percent, 1) : format_general(percent, 2);
}

}  // namespace ogden

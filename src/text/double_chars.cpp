#include "double_chars.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace ogden {

namespace {

constexpr int kUniqueDigits = 15;     // digits at which every decimal reads back unchanged
constexpr int kDistinctDigits = 17;   // digits that tell every double apart

// `text` into [first, last), or value_too_large with `last` when it does not fit.
std::to_chars_result copy_out(const std::string& text, char* first, char* last) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// printf(`conversion`, precision, value) in full.
std::string print(const char* conversion, int precision, double value) {
  const int size = std::snprintf(nullptr, 0, conversion, precision, value);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), conversion, precision, value);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

// The shortest decimal of a finite `value`: its sign, significant digits
// without trailing zeros, and decimal exponent of the first digit.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Decimal split(const std::string& scientific) {
  Decimal d;
  std::size_t k = 0;
  if (scientific[k] == '-') {
    d.negative = true;
    ++k;
  }
  const std::size_t e = scientific.find('e');
  for (; k < e; ++k) {
    if (scientific[k] != '.') d.digits.push_back(scientific[k]);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = std::atoi(scientific.c_str() + e + 1);
  return d;
}

bool reads_back(const std::string& text, double value) {
  return std::strtod(text.c_str(), nullptr) == value;
}

// `scientific` (d.ddd…e±XX) with its last digit one unit up or down in
// magnitude, where that stays at the same number of digits and exponent.
std::string neighbour(std::string scientific, bool up) {
  std::size_t k = scientific.find('e');
  while (k-- > 0) {
    char& c = scientific[k];
    if (c == '.' || c == '-') continue;
    if (up ? c != '9' : c != '0') {
      c = static_cast<char>(up ? c + 1 : c - 1);
      const std::size_t lead = scientific[0] == '-' ? 1 : 0;
      return scientific[lead] == '0' ? "" : scientific;
    }
    c = up ? '0' : '9';
  }
  return "";  // every digit carried: a different number of digits
}

// The fewest digits that read back to `value`, the nearest such when
// several do: correctly rounded at 15 digits when those read back (no
// shorter decimal can, for a normal double; a subnormal tries each length
// from 1), else at 16 (or a neighbour at 16, where the double's
// interval is lopsided at a power of two), else at 17.
Decimal shortest(double value) {
  if (std::fabs(value) < DBL_MIN) {  // fewer bits than 15 digits tell apart: any length
    for (int digits = 1; digits < kUniqueDigits; ++digits) {
      const std::string text = print("%.*e", digits - 1, value);
      if (reads_back(text, value)) return split(text);
    }
  }
  const std::string fifteen = print("%.*e", kUniqueDigits - 1, value);
  if (reads_back(fifteen, value)) return split(fifteen);
  const std::string sixteen = print("%.*e", kUniqueDigits, value);
  if (reads_back(sixteen, value)) return split(sixteen);
  for (bool up : {false, true}) {
    const std::string next = neighbour(sixteen, up);
    if (!next.empty() && reads_back(next, value)) {
      return split(next);
    }
  }
  return split(print("%.*e", kDistinctDigits - 1, value));
}

std::string exponent_form(const Decimal& d) {
  std::string text = d.negative ? "-" : "";
  text += d.digits[0];
  if (d.digits.size() > 1) {
    text += '.';
    text.append(d.digits, 1);
  }
  const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
  text += d.exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

// The fixed form of the decimal; an integer's digits beyond the shortest
// ones are the exact value's (printf's %.0f), as the standard's are.
std::string fixed_form(const Decimal& d, double value) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= count - 1) return print("%.*f", 0, value);
  std::string text = d.negative ? "-" : "";
  if (d.exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    return text + d.digits;
  }
  const auto whole = static_cast<std::size_t>(d.exponent + 1);
  text.append(d.digits, 0, whole);
  text += '.';
  text.append(d.digits, whole);
  return text;
}

std::string non_finite(double value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  return sign + (std::isinf(value) ? "inf" : "nan");
}

}  // namespace

namespace c_library {

std::to_chars_result write_double(char* first, char* last, double value) {
  if (!std::isfinite(value)) return copy_out(non_finite(value), first, last);
  const Decimal d = shortest(value);
  const std::string exponent = exponent_form(d);
  const std::string fixed = fixed_form(d, value);
  return copy_out(fixed.size() <= exponent.size() ? fixed : exponent, first, last);
}

std::to_chars_result write_double(char* first, char* last, double value,
                                  std::chars_format format, int precision) {
  if (!std::isfinite(value)) return copy_out(non_finite(value), first, last);
  const char* conversion = format == std::chars_format::scientific ? "%.*e"
                     : format == std::chars_format::fixed    ? "%.*f"
                                                             : "%.*g";
  return copy_out(print(conversion, precision, value), first, last);
}

}  // namespace c_library

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_word(const char* first, const char* last, const char* word) {
  const std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(last - first) < n) return false;
  for (std::size_t k = 0; k < n; ++k) {
    if ((first[k] | 0x20) != word[k]) return false;
  }
  return true;
}

// The end of inf, infinity or nan(n-char-sequence) at `first`, or nullptr;
// `value` their value.
const char* read_word(const char* first, const char* last, bool negative, double& value) {
  const double sign = negative ? -1.0 : 1.0;
  if (starts_with_word(first, last, "infinity")) {
    value = sign * HUGE_VAL;
    return first + 8;
  }
  if (starts_with_word(first, last, "inf")) {
    value = sign * HUGE_VAL;
    return first + 3;
  }
  if (!starts_with_word(first, last, "nan")) return nullptr;
  value = std::copysign(std::nan(""), sign);
  const char* end = first + 3;
  if (end == last || *end != '(') return end;
  const char* k = end + 1;
  while (k != last && (is_digit(*k) || std::isalpha(static_cast<unsigned char>(*k)) || *k == '_')) {
    ++k;
  }
  return k != last && *k == ')' ? k + 1 : end;
}

// The end of the decimal number at `first` (digits, a point, an exponent
// when it has digits), or nullptr; whether any of its digits is non-zero.
const char* number_end(const char* first, const char* last, bool& non_zero) {
  const char* k = first;
  bool any = false;
  for (bool point = false; k != last && (is_digit(*k) || (*k == '.' && !point)); ++k) {
    if (*k == '.') {
      point = true;
      continue;
    }
    any = true;
    non_zero = non_zero || *k != '0';
  }
  if (!any) return nullptr;
  if (k != last && (*k == 'e' || *k == 'E')) {
    const char* e = k + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (e != last && is_digit(*e)) {
      while (e != last && is_digit(*e)) ++e;
      k = e;
    }
  }
  return k;
}

}  // namespace

namespace c_library {

std::from_chars_result read_double(const char* first, const char* last, double& value) {
  const bool negative = first != last && *first == '-';
  const char* start = negative ? first + 1 : first;
  double word = 0.0;
  if (const char* end = read_word(start, last, negative, word)) {
    value = word;
    return {end, std::errc()};
  }
  bool non_zero = false;
  const char* end = number_end(start, last, non_zero);
  if (end == nullptr) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  const double read = std::strtod(text.c_str(), nullptr);
  if (std::isinf(read) || (read == 0.0 && non_zero)) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc()};
}

}  // namespace c_library

// OGDEN_C_LIBRARY_CHARS takes the C library's path where the standard's
// exists too: the tests of the number forms, run through it natively.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(OGDEN_C_LIBRARY_CHARS)

std::to_chars_result write_double(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}

std::to_chars_result write_double(char* first, char* last, double value,
                                  std::chars_format format, int precision) {
  return std::to_chars(first, last, value, format, precision);
}

std::from_chars_result read_double(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}

#else

std::to_chars_result write_double(char* first, char* last, double value) {
  return c_library::write_double(first, last, value);
}

std::to_chars_result write_double(char* first, char* last, double value,
                                  std::chars_format format, int precision) {
  return c_library::write_double(first, last, value, format, precision);
}

std::from_chars_result read_double(const char* first, const char* last, double& value) {
  return c_library::read_double(first, last, value);
}

#endif

}  // namespace ogden

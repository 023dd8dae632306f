/*
 * Tables of values and expected texts pin down the number formatters by exact string comparison.
 * Separate tests cover a %g style with exponents of three digits, a three-digit strain form, and
 * fields limited to a width, with or without an open range to stay inside. The field tests also
 * read texts back with strtod, so that the number as well as its spelling is checked.
 */
#include "number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ogden {
namespace {

// Copies the bit pattern instead of converting the number, so that a row can choose a
// not-a-number's sign, quiet bit and payload, which no ordinary literal spells out.
double from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct Formatted {
  const char* name;
  double value;
  const char* lower;  // %g
  const char* upper;  // %G
};

TEST(FormatG, WritesTheWindowsForms) {
  // Six significant digits are kept, and the form is chosen after rounding: 999999.5 rounds to
  // 1000000, whose exponent 6 is too large for the fixed form, hence 1e+006. 1234565 is held
  // exactly, so its tie is a true one and goes to the even digit 6. Among the not-a-numbers, only
  // the negative quiet one with no payload reads IND.
  const std::vector<Formatted> cases = {
      {"zero", 0.0, "0", "0"},
      {"negative zero", -0.0, "-0", "-0"},
      {"integer", 100.0, "100", "100"},
      {"fraction", 2.3, "2.3", "2.3"},
      {"six digits kept", 123456.0, "123456", "123456"},
      {"seventh digit rounds", 1234567.0, "1.23457e+006", "1.23457E+006"},
      {"exact tie goes to even", 1234565.0, "1.23456e+006", "1.23456E+006"},
      {"rounding carries into the exponent", 999999.5, "1e+006", "1E+006"},
      {"one million", 1e6, "1e+006", "1E+006"},
      {"smallest fixed form", 0.0001, "0.0001", "0.0001"},
      {"fixed form rounds", 0.00012345678, "0.000123457", "0.000123457"},
      {"below 1e-4", 1e-5, "1e-005", "1E-005"},
      {"negative exponent form", -2.5e-10, "-2.5e-010", "-2.5E-010"},
      {"three-digit exponent", 1.2e100, "1.2e+100", "1.2E+100"},
      {"largest double", DBL_MAX, "1.79769e+308", "1.79769E+308"},
      {"subnormal", 4.9406564584124654e-324, "4.94066e-324", "4.94066E-324"},
      {"rounding up to a power of ten", 9.9999996, "10", "10"},
      {"negative", -0.627491, "-0.627491", "-0.627491"},
      {"infinity", std::numeric_limits<double>::infinity(), "1.#INF", "1.#INF"},
      {"negative infinity", -std::numeric_limits<double>::infinity(), "-1.#INF", "-1.#INF"},
      {"default not-a-number", from_bits(0xFFF8000000000000ull), "-1.#IND", "-1.#IND"},
      {"positive quiet not-a-number", from_bits(0x7FF8000000000000ull), "1.#QNAN", "1.#QNAN"},
      {"negative quiet with payload", from_bits(0xFFF8000000000001ull), "-1.#QNAN", "-1.#QNAN"},
      {"signalling", from_bits(0x7FF0000000000001ull), "1.#SNAN", "1.#SNAN"},
      {"negative signalling", from_bits(0xFFF4000000000000ull), "-1.#SNAN", "-1.#SNAN"},
  };
  for (const Formatted& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format_g(c.value), c.lower);
    EXPECT_EQ(format_g(c.value, true), c.upper);
  }
}

TEST(FormatStrain, ThreeDigitsNoNegativeZero) {
  // Unlike format_g, this form drops the sign of a negative zero and writes a two-digit exponent,
  // as in 3.3e-16.
  const std::vector<std::pair<double, const char*>> cases = {
      {2.3149, "2.31"}, {-0.6719, "-0.672"}, {-0.0, "0"}, {9.0, "9"}, {3.3e-16, "3.3e-16"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(format_strain(value), text) << value;
}

// A field holds the value's shortest round-trip form when it fits, else the
// most significant digits that fit; either reads back within the precision
// of its digits.
TEST(FormatField, FitsTheWidthWithTheMostDigits) {
  struct Case {
    const char* name;
    double value;
    std::size_t width;
    const char* text;
  };
  // The form showing more digits wins. In ten characters -0.0085869 shows five digits where an
  // exponent form has room for four; for -1.2345678901234567e-5 the exponent form shows four
  // against three. The largest double is cut to 1.797e+308, because 1.798e+308 would read back as
  // infinity.
  const Case cases[] = {
      {"short value kept", 0.5, 20, "0.5"},
      {"shortest round trip of 20 characters", 0.000700040482878479, 20, "0.000700040482878479"},
      {"21 characters shortened", -0.008895330394441821, 20, "-0.00889533039444182"},
      {"sign, 17 digits and a three-digit exponent", -1.2345678901234567e-300, 20,
       "-1.234567890123e-300"},
      {"negative subnormal", -4.9406564584124654e-324, 20, "-5e-324"},
      {"17 significant digits", 0.12345678901234568, 20, "0.12345678901234568"},
      {"large with an exponent", 1.2345678901234567e+300, 20, "1.2345678901235e+300"},
      {"a small negative value in ten", -0.00858694841708899, 10, "-0.0085869"},
      {"ten: exponent form wins", -1.2345678901234567e-5, 10, "-1.235e-05"},
      {"ten: subnormal", 4.9406564584124654e-324, 10, "5e-324"},
      {"ten: the largest double, not rounded beyond it", 1.7976931348623157e308, 10, "1.797e+308"},
      {"ten: the lowest double", -1.7976931348623157e308, 10, "-1.79e+308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = format_field(c.value, c.width);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), c.width);
  }
  // Every field reads back within half a unit of its last digit.
  for (double value : {-1.2345678901234567e-300, 9.999999999999999e22, -0.00858694841708899,
                       123456789.12345678, -2.2250738585072014e-308, 1.7976931348623157e308}) {
    for (std::size_t width : {std::size_t{10}, std::size_t{20}}) {
      const std::string text = format_field(value, width);
      // Without an exponent, find gives npos and the substr below takes the whole text.
      const std::size_t e = text.find('e');
      const std::string mantissa = text.substr(0, e);
      int digits = 0;  // significant: from the first non-zero digit on
      // The sign, the point and leading zeros add nothing, while zeros after the first non-zero
      // digit count: -0.0085869 gives 5.
      for (char ch : mantissa) digits += (digits > 0 || (ch >= '1' && ch <= '9')) && ch != '.';
      const double back = std::strtod(text.c_str(), nullptr);
      EXPECT_LE(text.size(), width) << text;
      // The tolerance is relative to the value. For -0.0085869 it is about 4.3e-7, and the error
      // is about 4.8e-8.
      EXPECT_LE(std::fabs(back - value), std::fabs(value) * 5 * std::pow(10.0, -digits))
          << text << ": " << digits << " digits";
    }
  }
}

// A field whose value lies strictly inside an open range keeps inside it:
// where correct rounding reaches a bound, the most digits rounded towards 0.
TEST(FormatField, InsideItsOpenRange) {
  struct Case {
    const char* name;
    double value;
    std::size_t width;
    const char* text;
  };
  // At width ten, 0.4999999999 has room for eight digits, and rounding to them would give 0.5, the
  // excluded bound, so the text is cut to 0.49999999. The minus sign costs the values near -1 one
  // digit. At width twenty the double below 0.5 fits whole, in 19 characters.
  const Case cases[] = {
      {"ten: kept where it reads inside", 0.495, 10, "0.495"},
      {"ten: eight nines, not 0.5", 0.4999999999, 10, "0.49999999"},
      {"ten: the double below 0.5", 0.49999999999999994, 10, "0.49999999"},
      {"ten: seven nines, not -1", -0.9999999999, 10, "-0.9999999"},
      {"ten: the double above -1", -0.9999999999999999, 10, "-0.9999999"},
      {"ten: a tiny ratio kept", 1e-300, 10, "1e-300"},
      {"twenty: the double below 0.5", 0.49999999999999994, 20, "0.49999999999999994"},
      {"seven: the double below 0.5", 0.49999999999999994, 7, "0.49999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = format_field_inside(c.value, c.width, -1.0, 0.5);
    EXPECT_EQ(text, c.text);
    const double back = std::strtod(text.c_str(), nullptr);
    // Strict comparisons, since a text that reads as exactly -1 or 0.5 is already outside the
    // range.
    EXPECT_TRUE(back > -1.0 && back < 0.5) << text;
  }
}

}  // namespace
}  // namespace ogden

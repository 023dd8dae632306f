/*
 * Checks the text that format_g and format_strain produce for doubles, character by character. The
 * format_g cases pin %g output with an exponent of at least three digits and 1.# spellings for
 * infinities and not-a-numbers, in lower and upper case; format_strain is held to three
 * significant digits with its own treatment of zero and exponents.
 */
#include "number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ogden {
namespace {

// Copies the bit pattern unchanged, so the sign, quiet bit and payload of a not-a-number are
// exactly those the case asks for.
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
  // The top fraction bit separates quiet from signalling: 0xFFF8000000000000 has only that
  // fraction bit and the sign, giving -1.#IND, while one more payload bit gives -1.#QNAN.
  // 0xFFF4000000000000 has it clear with a nonzero fraction, so it is signalling.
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

// Unlike format_g, the exponent here keeps two digits (3.3e-16, not 3.3e-016), and negative zero
// loses its sign.
TEST(FormatStrain, ThreeDigitsNoNegativeZero) {
  const std::vector<std::pair<double, const char*>> cases = {
      {2.3149, "2.31"}, {-0.6719, "-0.672"}, {-0.0, "0"}, {9.0, "9"}, {3.3e-16, "3.3e-16"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(format_strain(value), text) << value;
}

}  // namespace
}  // namespace ogden

#include "report.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ogden {
namespace {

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

TEST(FormatReport, WritesStatusTermsAndAbaqusLine) {
  FitResult result;
  result.count = 12;
  result.sum = 0.5;
  result.step_length = 1e-6;
  result.parameters = start_vector(2);
  result.parameters[2] = 2.0;  // b = 2, α = −2: μ = −2
  EXPECT_EQ(format_report(result, 2),
            "ANSER count = 12, S = 0.5, e=1e-006\n"
            " 1 1\n"
            " 2 -2\n"
            "Abaqus format\n"
            "0.5,1,-2,-2,\n");
  EXPECT_EQ(format_report(FitResult{}, 0), "ANSER count = 0, S = 0, e=0\nAbaqus format\n\n");
}

TEST(FormatAbaqusCard, EightValuesALineInShortestForm) {
  struct Card {
    int terms;
    const char* expected;
  };
  FitResult result;
  for (int j = 0; j < kMaxTerms; ++j) {
    result.parameters[2 * j] = 0.1 * (j + 1);         // μ_j = b_j·α_j/2
    result.parameters[2 * j + 1] = j % 2 ? -2.0 : 3.0;
  }
  const Card cards[] = {
      {1, "*HYPERELASTIC, OGDEN, N=1\n0.15000000000000002, 3, 0\n"},
      {3, "*HYPERELASTIC, OGDEN, N=3\n"
          "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, 0, 0\n"
          "0\n"},
      {4, "*HYPERELASTIC, OGDEN, N=4\n"
          "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, -0.4, -2\n"
          "0, 0, 0, 0\n"},
      {6, "*HYPERELASTIC, OGDEN, N=6\n"
          "0.15000000000000002, 3, -0.2, -2, 0.45000000000000007, 3, -0.4, -2\n"
          "0.75, 3, -0.6000000000000001, -2, 0, 0, 0, 0\n"
          "0, 0\n"},
  };
  for (const Card& card : cards) EXPECT_EQ(format_abaqus_card(result, card.terms), card.expected);
  EXPECT_EQ(format_abaqus_card(result, 0), "");
  result.parameters[3] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(format_abaqus_card(result, 2), "");
}

TEST(Judge, UsableOnlyWhenConvergedAndFinite) {
  FitResult good;
  good.converged = true;
  good.parameters = start_vector(1);
  EXPECT_TRUE(judge(good, 1).usable);

  FitResult capped = good;
  capped.converged = false;
  capped.count = kMaxIterations;
  EXPECT_FALSE(judge(capped, 1).usable);
  EXPECT_NE(judge(capped, 1).problem.find("cap of 1000 iterations"), std::string::npos);

  FitResult overflowing = good;  // b and α finite, μ = b·α·0.5 overflows
  overflowing.parameters[0] = 1e300;
  overflowing.parameters[1] = 1e300;
  EXPECT_EQ(judge(overflowing, 1).problem, "the report holds values that are not finite");
  // Slots beyond the terms are not printed and not judged.
  FitResult unused = good;
  unused.parameters[2] = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(judge(unused, 1).usable);
}

}  // namespace
}  // namespace ogden

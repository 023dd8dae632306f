/*
 * Holds the number conversions of c_library against std::to_chars and std::from_chars: the same
 * double or text goes through both, and characters, error codes or value bits must agree. The
 * doubles come from a hand-picked list and from a seeded generator, the texts for reading from a
 * list of edge cases. Those comparisons are skipped where the standard library lacks the
 * floating-point functions, while the tests of a short buffer and of reading back what was written
 * need no counterpart and run regardless.
 */
#include "double_chars.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ogden {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
constexpr bool kStandardChars = true;
#else
constexpr bool kStandardChars = false;
#endif

constexpr int kRandomDoubles = 20000;  // doubles of random bits per comparison
constexpr std::size_t kBufferBytes = 400;

// Copying the bytes is the defined way to view an integer as a double; a pointer cast would break
// the aliasing rules.
double from_bits(std::uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Doubles where conversions go wrong: zeros, the ends of the range and of
// the subnormals, powers of two (a lopsided interval), integers beyond 2^53
// (fixed forms with exact digits), the points where %g changes form, ties.
std::vector<double> awkward_doubles() {
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0,
      DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, std::nextafter(DBL_MIN, 0.0),
      1e21, 1e22, 1e23, 9.999999999999999e22, 123456789012345678.0, 1e-4, 9.99995e-5,
      999999.5, 0.000123456, 5e-324, 2.5, 0.125, 1e15, 1e16, 1e17, 9007199254740993.0,
      1.7976931348623157e308, 2.2250738585072014e-308, 4.35, 0.5, 1.5, 1234567.0};
  // Starts at 2^-1074, the smallest subnormal, and in steps of 7 gives 300 powers, the last
  // 2^1019.
  for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
  // Around 2^53 the spacing of doubles passes from 1 to 2: the neighbour below 2^53 is 2^53 − 1,
  // while 2^53 + 1 has no double of its own.
  for (int e = 50; e <= 80; ++e) {
    values.push_back(std::ldexp(1.0, e));
    values.push_back(std::nextafter(std::ldexp(1.0, e), 0.0));
  }
  for (int e = -30; e <= 30; ++e) values.push_back(std::pow(10.0, e));
  return values;
}

std::vector<double> random_doubles() {
  // The fixed seed repeats the same bit patterns in each run, so a failure can be reproduced.
  std::mt19937_64 random(20260101);
  std::vector<double> values;
  while (values.size() < static_cast<std::size_t>(kRandomDoubles)) {
    const double value = from_bits(random());
    // One pattern in 2048 has all exponent bits set and is an infinity or a NaN. Drawing goes on
    // until kRandomDoubles finite values are found, so these fill exactly the first half of the
    // result.
    if (std::isfinite(value)) values.push_back(value);
  }
  // Numbers of the size test data have, with short and long digit strings.
  std::uniform_real_distribution<double> moderate(-1000.0, 1000.0);
  for (int k = 0; k < kRandomDoubles; ++k) values.push_back(moderate(random));
  return values;
}

std::string standard_shortest(double value) {
  char buffer[kBufferBytes];
  // to_chars writes no terminating NUL, so the string is built from the returned end pointer.
  return std::string(buffer, std::to_chars(buffer, buffer + kBufferBytes, value).ptr);
}

std::string c_shortest(double value) {
  char buffer[kBufferBytes];
  const auto result = c_library::write_double(buffer, buffer + kBufferBytes, value);
  // An ASSERT would not compile here, as it returns without a value and this function returns a
  // string.
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer, result.ptr);
}

// A macro because GTEST_SKIP returns from the function it stands in: in a helper function it would
// leave the helper, and the test would run on.
#define SKIP_WITHOUT_STANDARD_CHARS()                                                       \
  if (!kStandardChars) GTEST_SKIP() << "this standard library has no floating-point "      \
                                       "to_chars or from_chars to compare with"

TEST(DoubleChars, ShortestFormIsTheStandardOnesByteForByte) {
  SKIP_WITHOUT_STANDARD_CHARS();
#ifdef _WIN32
  // The path is for C libraries that round strtod correctly (glibc, the
  // WebAssembly build's musl); the Windows build takes the standard's.
  GTEST_SKIP() << "the Windows C library's strtod reads some 16-digit numbers as the double "
                  "next to the correctly rounded one, so its shortest forms are not the "
                  "standard's";
#endif
  for (const auto& values : {awkward_doubles(), random_doubles()}) {
    for (double value : values) ASSERT_EQ(c_shortest(value), standard_shortest(value)) << value;
  }
  // Kept apart from the lists above, which hold finite values. The sign of a NaN has to be written
  // the same way too.
  for (double value : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")}) {
    EXPECT_EQ(c_shortest(value), standard_shortest(value));
  }
}

TEST(DoubleChars, FormsWithAPrecisionAreTheStandardOnes) {
  SKIP_WITHOUT_STANDARD_CHARS();
  std::vector<double> values = awkward_doubles();
  const std::vector<double> more = random_doubles();
  // Takes the first 2000 values, which are all of random bits; the moderate ones start at index
  // 20000. Each value is written in up to 27 combinations of format and precision, so the full
  // list would take far longer.
  values.insert(values.end(), more.begin(), more.begin() + kRandomDoubles / 10);
  for (auto format : {std::chars_format::scientific, std::chars_format::fixed,
                      std::chars_format::general}) {
    for (int precision : {0, 1, 2, 5, 6, 14, 16, 17, 25}) {
      for (double value : values) {
        // Leaves fixed texts of at most 68 characters: a sign, 41 digits, the point and 25
        // decimals.
        if (format == std::chars_format::fixed && std::fabs(value) > 1e40) continue;
        char ours[kBufferBytes];
        char theirs[kBufferBytes];
        const auto a = c_library::write_double(ours, ours + kBufferBytes, value, format, precision);
        const auto b = std::to_chars(theirs, theirs + kBufferBytes, value, format, precision);
        ASSERT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr))
            << value << " format " << static_cast<int>(format) << " precision " << precision;
      }
    }
  }
}

// The shortest form of 0.123456 takes 8 characters, and 12345 without decimals takes 5, one more
// than the buffer holds. A refusal reports the end of the buffer as its pointer, as to_chars does.
TEST(DoubleChars, ATooSmallBufferIsRefusedWithItsEnd) {
  char buffer[4];
  const auto result = c_library::write_double(buffer, buffer + sizeof buffer, 0.123456);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
  const auto fixed = c_library::write_double(buffer, buffer + sizeof buffer, 12345.0,
                                             std::chars_format::fixed, 0);
  EXPECT_EQ(fixed.ec, std::errc::value_too_large);
}

// Comparing bits rather than values tells -0 from 0, and lets two NaN results count as equal,
// which == would not.
struct Read {
  std::errc ec;
  std::ptrdiff_t used;
  std::uint64_t bits;  // of the value, the untouched sentinel when not read
};

// No text in the tests reads as -7, so this value in the result means that the reader left its
// output alone.
constexpr double kSentinel = -7.0;

template <typename Reader>
Read read_with(const std::string& text, Reader reader) {
  double value = kSentinel;
  const auto result = reader(text.data(), text.data() + text.size(), value);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // NaNs are reduced to their sign, since two libraries may choose different payloads.
  if (std::isnan(value)) bits = std::signbit(value) ? 1 : 2;  // payloads aside
  return {result.ec, result.ptr - text.data(), bits};
}

void expect_same_read(const std::string& text) {
  const Read ours = read_with(text, [](const char* f, const char* l, double& v) {
    return c_library::read_double(f, l, v);
  });
  const Read theirs = read_with(text, [](const char* f, const char* l, double& v) {
    return std::from_chars(f, l, v, std::chars_format::general);
  });
  // All three are EXPECTs, so one text shows every way in which the two readers differ.
  EXPECT_EQ(ours.ec, theirs.ec) << text;
  EXPECT_EQ(ours.used, theirs.used) << text;
  EXPECT_EQ(ours.bits, theirs.bits) << text;
}

// The texts the readers and the command line give it: the scanner's
// normalised 0.DIGITSeORDER with a sticky digit, ties and near-ties, the
// ends of the range, and the patterns at its edges.
TEST(DoubleChars, ReadingIsTheStandardOnes) {
  SKIP_WITHOUT_STANDARD_CHARS();
  const std::vector<std::string> texts = {"0", "-0", "1", "1.", ".5", "-.5", ".", "-", "", "+1",
      " 1", "1e", "1e+", "1e-", "1E5", "1e+308", "1.8e308", "1e309", "-1e400", "1e-310",
      "2e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "3e-324", "1e-400",
      "0e999999", "0.0000e-99999999999", "0.1e-99999999999", "0.9e99999999999", "inf", "-inf",
      "INFINITY", "infinit", "nan", "-nan", "NaN(abc_1)", "nan(", "nan(a b)", "0x10", "1,5",
      "12abc", "--1", "1..2", "9007199254740993", "9007199254740993.00000000000000000001",
      "0.22250738585072011e-307", "0.22250738585072012e-307", "0.17976931348623158e309",
      "0.17976931348623159e309", "0.5000000000000000000000000000000000000000000000001e1",
      "0.12345678901234567890123456789e5", "0.100000000000000005551115123125782702118158340454"
      "1015625e0", "0.1000000000000000055511151231257827021181583404541015624e0"};
  for (const std::string& text : texts) expect_same_read(text);
  std::string long_digits = "0.";
  // The digits run 0123456789 over and over, so the first decimal is 0 and even the order e309
  // stays in range: 0.0123…e309 is about 1.23e307.
  for (int k = 0; k < 800; ++k) long_digits += static_cast<char>('0' + k % 10);
  for (const char* order : {"e-300", "e0", "e308", "e309"}) expect_same_read(long_digits + order);
}

// Needs no standard counterpart, so it has no skip. The values are finite, which matters because a
// NaN would fail the comparison with itself.
TEST(DoubleChars, EveryShortestFormReadsBackToItsDouble) {
  for (double value : random_doubles()) {
    const std::string text = c_shortest(value);
    double read = 0.0;
    const auto result = c_library::read_double(text.data(), text.data() + text.size(), read);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(read, value) << text;
  }
}

}  // namespace
}  // namespace ogden

/*
 * Feeds text through the reader of the native form and checks both outcomes: the values of input
 * it accepts, and the place and wording of the fault in input it refuses. The input is four counts
 * (terms, uniaxial, planar, equibiaxial) followed by pairs of strain and stress; the reader stores
 * strain plus 1 as stretch and stops after the announced number of points. Further tests take
 * single stages apart: scanning one number, rounding a mantissa, wording a message, and a whole
 * run_program.
 */
#include "reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ios>
#include <system_error>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"
#include "scanner.h"

namespace ogden {
namespace {

struct Accepted {
  const char* name;
  std::string input;
  std::vector<std::int32_t> counts;  // term, uniaxial, planar, equibiaxial
  std::vector<double> stretch;
  std::vector<double> stress;
};

bool read(const std::string& input, FitProblem& problem, ReadError& error) {
  std::istringstream in(input);
  return read_test_data(in, problem, error);
}

TEST(ReadTestData, AcceptsTheSyntaxOfFormattedInput) {
  // The byte 0x1A ends the input even inside a number, so 1.2 followed by it and a 5 is 1.2. An
  // exponent letter without digits counts as no exponent: 1e is 1 and 4E- is 4. Literals are split
  // after a hex escape, as before 3,4, because the escape would otherwise swallow the digits that
  // follow. The expected 1.0 + -0.999 is left as a sum so that it rounds as the stored stretch
  // does.
  const std::vector<Accepted> cases = {
      {"one point per line", "2,2,1,0\n0.5,1.5\n1,2\n0.2,0.3\n", {2, 2, 1, 0},
       {1.5, 2, 1.2}, {1.5, 2, 0.3}},
      {"several points on a line", "1,2,0,0\n0.1,1 0.2,2\n", {1, 2, 0, 0}, {1.1, 1.2}, {1, 2}},
      {"point continues after its comma", "1,1,0,0\n0.1,\n  1\n", {1, 1, 0, 0}, {1.1}, {1}},
      {"blank after a comma", "1,1,0,0\n0.1, 1\n", {1, 1, 0, 0}, {1.1}, {1}},
      {"tabs and form feeds before numbers", "1,1,0,0\t\n\f\v0.1,\t1", {1, 1, 0, 0}, {1.1}, {1}},
      {"CR LF line ends", "1,2,0,0\r\n0.1,1\r\n0.2,2\r\n", {1, 2, 0, 0}, {1.1, 1.2}, {1, 2}},
      {"no line end after the last number", "1,1,0,0\n0.1,1", {1, 1, 0, 0}, {1.1}, {1}},
      {"trailing and leading decimal point", "1,1,0,0\n1.,.5\n", {1, 1, 0, 0}, {2}, {0.5}},
      {"exponent letter without digits", "1,2,0,0\n1e,2\n3E+,4E-\n", {1, 2, 0, 0}, {2, 4},
       {2, 4}},
      {"exponents", "1,2,0,0\n2.5e-1,-3E2\n1E+0,4e+01\n", {1, 2, 0, 0}, {1.25, 2}, {-300, 40}},
      {"signs", "+1,+1,-0,0\n+0.5,-1\n", {1, 1, 0, 0}, {1.5}, {-1}},
      {"leading zeros", "0001,000002,0,0\n000.5,007\n-0.25,1\n", {1, 2, 0, 0}, {1.5, 0.75},
       {7, 1}},
      {"0x1A ends the input", "1,1,0,0\n0.5,1.25\x1A" "3,4\n", {1, 1, 0, 0}, {1.5}, {1.25}},
      {"0x1A inside a number", "1,1,0,0\n0.5,1.2\x1A" "5", {1, 1, 0, 0}, {1.5}, {1.2}},
      {"what follows the last point is never read", "1,1,0,0\n0.5,1,junk\n\x01more", {1, 1, 0, 0},
       {1.5}, {1}},
      {"no points: the rest is never read", "3,0,0,0 anything", {3, 0, 0, 0}, {}, {}},
      {"byte order mark", "\xEF\xBB\xBF" "1,1,0,0\n0.1,1\n", {1, 1, 0, 0}, {1.1}, {1}},
      {"underflow reads as zero of its sign", "1,1,0,0\n1e-999,-1e-999\n", {1, 1, 0, 0}, {1},
       {-0.0}},
      {"strain just above -1", "0,1,0,0\n-0.999,0\n", {0, 1, 0, 0}, {1.0 + -0.999}, {0}},
      {"largest term count", "6,0,0,1\n0.1,1\n", {6, 0, 0, 1}, {1.1}, {1}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    FitProblem problem;
    ReadError error;
    ASSERT_TRUE(read(c.input, problem, error)) << describe(error);
    EXPECT_EQ(problem.term_count, c.counts[0]);
    EXPECT_EQ(problem.uniaxial_count, c.counts[1]);
    EXPECT_EQ(problem.planar_count, c.counts[2]);
    EXPECT_EQ(problem.equibiaxial_count, c.counts[3]);
    EXPECT_EQ(problem.point_count, c.counts[1] + c.counts[2] + c.counts[3]);
    EXPECT_EQ(problem.stretch, c.stretch);
    ASSERT_EQ(problem.stress.size(), c.stress.size());
    for (std::size_t i = 0; i < c.stress.size(); ++i) {
      EXPECT_EQ(problem.stress[i], c.stress[i]);
      // == takes -0.0 and 0.0 for equal, so the sign is checked apart; -1e-999 has to come out as
      // -0.0.
      EXPECT_EQ(std::signbit(problem.stress[i]), std::signbit(c.stress[i]));
    }
  }
}

// `point` counts from 1 and is 0 while the fault lies in the header. `line` is where the reader
// stood when it gave up: when the text stops after a line end, that is the line after it.
struct Refused {
  const char* name;
  std::string input;
  std::int64_t line;
  std::int64_t point;
  std::string expected;
  std::string found;
};

TEST(ReadTestData, RefusesWhatItCannotReadInFull) {
  // For a syntax fault `found` starts where reading stopped: 0x1p3 gives a strain of 0 and then
  // x1p3 in place of a comma, and in 0.1,1,5 the first point is complete, so ,5 is reported where
  // point 2 should start. The counts 2147483647 and 1 are each in range, but their sum exceeds a
  // signed 32-bit integer. The string with a NUL needs its length of 10 spelled out, since
  // construction from a bare literal would stop at the NUL.
  const std::vector<Refused> cases = {
      {"empty input", "", 1, 0, "the term count (a whole number)", "end of input"},
      {"letter in the header", "a,1,0,0\n", 1, 0, "the term count (a whole number)", "'a,1,0,0'"},
      {"blank before a comma", "3 ,1,0,0\n", 1, 0, "',' right after the term count",
       "' ,1,0,0'"},
      {"missing field", "3,1,0\n0.1,1\n", 1, 0, "',' right after the planar point count",
       "a line end"},
      {"lone sign in the header", "3,+,0,0", 1, 0, "the uniaxial point count (a whole number)",
       "'+,0,0'"},
      {"too many terms", "7,1,0,0\n", 1, 0, "the term count from 0 to 6", "'7'"},
      {"negative count", "1,0,-1,0\n", 1, 0, "the planar point count from 0 to 2147483647",
       "'-1'"},
      {"count beyond 32 bits", "1,4294967297,0,0\n", 1, 0,
       "the uniaxial point count from 0 to 2147483647", "'4294967297'"},
      {"counts together beyond 32 bits", "1,2147483647,1,0\n", 1, 0,
       "at most 2147483647 points in all", "2147483648 (the three point counts together)"},
      {"header only", "1,1,0,0\n", 2, 1, "a number (the strain)", "end of input"},
      {"letter for a strain", "1,1,0,0\nabc,1\n", 2, 1, "a number (the strain)", "'abc,1'"},
      {"infinity is no number", "1,1,0,0\ninf,1\n", 2, 1, "a number (the strain)", "'inf,1'"},
      {"hexadecimal is no number", "1,1,0,0\n0x1p3,1\n", 2, 1, "',' right after the strain",
       "'x1p3,1'"},
      {"lone sign", "1,1,0,0\n-,1\n", 2, 1, "a number (the strain)", "'-,1'"},
      {"lone decimal point", "1,1,0,0\n0.1,.\n", 2, 1, "a number (the stress)", "'.'"},
      {"missing comma", "1,1,0,0\n0.1 1\n", 2, 1, "',' right after the strain", "' 1'"},
      {"line end before the comma", "1,1,0,0\n0.1\n,1\n", 2, 1, "',' right after the strain",
       "a line end"},
      {"third column", "1,2,0,0\n0.1,1,5\n0.2,2\n", 2, 2, "a number (the strain)", "',5'"},
      {"fewer points than announced", "1,3,0,0\n0.1,1\n0.2,2\n", 4, 3, "a number (the strain)",
       "end of input"},
      {"stress missing at the end", "1,1,0,0\n0.1,", 2, 1, "a number (the stress)",
       "end of input"},
      {"strain beyond a double", "1,1,0,0\n1e999,1\n", 2, 1,
       "a strain within the range of a double", "'1e999'"},
      {"stress beyond a double", "1,2,0,0\n0,0\n0.5,-1.5e400\n", 3, 2,
       "a stress within the range of a double", "'-1.5e400'"},
      {"strain of -1", "1,1,0,0\n-1,0\n", 2, 1, "a strain above -1 (a stretch above 0)", "'-1'"},
      {"strain below -1", "1,2,0,0\n0.5,1\n-2.5e0,0\n", 3, 2,
       "a strain above -1 (a stretch above 0)", "'-2.5e0'"},
      {"CR-only line ends are counted", "1,2,0,0\r0.1,1\rx,2\r", 3, 2, "a number (the strain)",
       "'x,2'"},
      {"NUL byte", std::string("1,1,0,0\n\0\x01", 10), 2, 1, "a number (the strain)",
       "'\\x00\\x01'"},
      {"long garbage is shortened", "1,1,0,0\n" + std::string(100, 'z'), 2, 1,
       "a number (the strain)", std::string(1, '\'') + std::string(24, 'z') + "'..."},
      {"broken byte order mark", "\xEF\xBB" "1,1,0,0\n", 1, 0, "the term count (a whole number)",
       "'\\xef\\xbb1,1,0,0'"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    FitProblem problem;
    ReadError error;
    ASSERT_FALSE(read(c.input, problem, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.point, c.point);
    EXPECT_EQ(error.expected, c.expected);
    EXPECT_EQ(error.found, c.found);
  }
}

TEST(ReadTestData, HugeAnnouncedCountAllocatesOnlyWhatArrives) {
  FitProblem problem;
  ReadError error;
  EXPECT_FALSE(read("3,2147483647,0,0\n0.1,1\n0.2,2\n0.3,3\n", problem, error));
  EXPECT_EQ(error.point, 4);
  EXPECT_EQ(error.found, "end of input");
  // Three points arrive, so room for four is enough when a vector doubles from 1 to 2 to 4.
  // Reserving by the announced count would ask for 2147483647 doubles, about 16 GiB, for each
  // list.
  EXPECT_LE(problem.stretch.capacity(), 4u);
}

// Numbers that straddle the reader's chunks come out whole.
TEST(ReadTestData, ReadsManyPointsAcrossChunks) {
  // The text comes to more than half a million bytes, and the growing length of i shifts the
  // points against a fixed chunk size, so that cuts can fall at different places within a number.
  constexpr int kPoints = 30000;
  std::string input = "2," + std::to_string(kPoints) + ",0,0\n";
  for (int i = 0; i < kPoints; ++i) {
    input += std::to_string(i) + ".125," + std::to_string(-i) + "e-3\n";
  }
  FitProblem problem;
  ReadError error;
  ASSERT_TRUE(read(input, problem, error)) << describe(error);
  ASSERT_EQ(problem.point_count, kPoints);
  for (int i = 0; i < kPoints; ++i) {
    // Exact comparison holds here: 0.125 is 2^-3, so i + 0.125 is held without rounding, and in
    // the next line i and 1000 are whole, so their IEEE quotient is the double nearest to the
    // text, -7e-3 for i = 7.
    ASSERT_EQ(problem.stretch[i], (i + 0.125) + 1.0) << i;
    ASSERT_EQ(problem.stress[i], -i / 1000.0) << i;
  }
}

TEST(ReadTestData, SaysWhereInputGoesOnAfterTheLastPoint) {
  struct Case {
    const char* name;
    std::string input;
    std::int64_t line;  // 0: nothing follows
  };
  const std::string head = "1,1,0,0\n0.5,1";
  const Case cases[] = {
      {"nothing", head, 0},
      {"white space only", head + "\n\n \t\r\n", 0},
      {"another point", head + "\n0.6,2\n", 3},
      {"a word on the same line", head + " end\n", 2},
      {"after blank lines", head + "\n\n\nx", 5},
      {"after a Ctrl-Z nothing is input", head + "\n\x1a more", 0},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    FitProblem problem;
    ReadError error;
    ReadNotes notes;
    ASSERT_TRUE(read_test_data(in, problem, error, &notes)) << c.name;
    EXPECT_EQ(notes.trailing_line, c.line) << c.name;
  }
}

// A number is read in bounded memory, with the correctly rounded value of
// all its digits: those beyond the kept ones still decide a tie.
TEST(ReadTestData, LongNumbersRoundAsTheirWholeText) {
  // 1 + 2^-53 lies half-way between 1 and the next double.
  const std::string half_way = "1.00000000000000011102230246251565404236316680908203125";
  struct Case {
    const char* name;
    std::string stress;
    double value;
  };
  // A tie goes to the even neighbour, here 1.0, unless a later digit breaks it: the 1 after 3000
  // zeros must still count although it is not among the kept digits. In the last case 2010 zeros
  // stand between the point and 25, so the text is 25 * 10^-2012 * 10^2011 = 2.5.
  const Case cases[] = {
      {"an exact tie goes to even", half_way, 1.0},
      {"zeros after the tie change nothing", half_way + std::string(3000, '0'), 1.0},
      {"a digit far beyond the tie rounds up", half_way + std::string(3000, '0') + "1",
       std::nextafter(1.0, 2.0)},
      {"many digits before the point", std::string(300, '1') + "e-299", std::stod(std::string(300, '1') + "e-299")},
      {"leading zeros", "0000000000.0000000000" + std::string(2000, '0') + "25e2011", 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FitProblem problem;
    ReadError error;
    ASSERT_TRUE(read("0,1,0,0\n0.5," + c.stress + "\n", problem, error)) << describe(error);
    EXPECT_EQ(problem.stress[0], c.value);
  }
}

// A short plain number followed by more input is read in place; one that
// ends the input is read digit by digit. Both give the same scan, the same
// bits and the same text to quote, including where from_chars alone would
// differ (a sign, a tiny or huge magnitude, an exponent letter without
// digits).
TEST(ScanReal, InPlaceAndDigitByDigitAgree) {
  // Besides plain values the list has edges: 9007199254740993 is 2^53 + 1, half-way between two
  // doubles; 1e-400 and 1e400 leave the range of a double; and the last four have no digit before
  // an exponent, where both ways must give the same verdict.
  const char* const numbers[] = {
      "1.5e-05", "2.76042939e-05", "-0", "-0.0", "+3", "5.", ".5", "-.5e-3", "0.1",
      "9007199254740993", "2.2250738585072011e-308", "4.9406564584124654e-324", "1e-400",
      "-1e-400", "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "1e", "1.5e+",
      "7E+2", "0000000000000000000001.5", "123456789012345678901234567", ".", "e5", "-", "+.e1"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    std::istringstream followed(std::string(number) + ",");
    std::istringstream ending(number);
    Scanner in_place(followed), by_digit(ending);
    // Both start from the same value, so a scan that leaves its output untouched on a fault still
    // compares equal.
    double a = 0.25, b = 0.25;
    std::string text_a, text_b;
    const Scan scan_a = scan_real(in_place, a, text_a);
    const Scan scan_b = scan_real(by_digit, b, text_b);
    EXPECT_EQ(scan_a, scan_b);
    EXPECT_EQ(std::signbit(a), std::signbit(b));
    EXPECT_TRUE(a == b || (a != a && b != b)) << a << " against " << b;
    EXPECT_EQ(text_a, text_b);
    EXPECT_EQ(in_place.peek_line(64), by_digit.peek_line(64) + ",");  // the same bytes consumed
  }
}

// The decimal order of a mantissa is counted exactly beyond a billion
// digits (reading that many takes too long for a test, so the count starts
// where they would have left it): a stress of 1 and a billion and five zeros
// times 10^-1000000000 is 1e5, and 0. with a billion and five zeros then 25
// times 10^1000000007 is 25. At kExponentCap the count saturates.
TEST(ReadTestData, DecimalOrdersBeyondABillionDigitsAreExact) {
  constexpr std::int64_t kBillion = 1'000'000'000;
  // The value is read as 0.1 times 10^order. Each digit before the point raises the order by one:
  // the 1 gives 1, the skipped billion is added by hand, and five zeros bring it to a billion and
  // 6. With an exponent of minus a billion that leaves 0.1 * 10^6 = 1e5.
  Mantissa before;  // "1" and a billion zeros, as note_digit leaves them
  note_digit(before, '1', false);
  before.order += kBillion;
  for (int k = 0; k < 5; ++k) note_digit(before, '0', false);
  EXPECT_EQ(before.order, kBillion + 6);
  double value = 0.0;
  ASSERT_EQ(round_to_double(before, -kBillion, false, value), Scan::Ok);
  EXPECT_EQ(value, 1e5);
  // After the point, a zero ahead of the first other digit lowers the order by one, and the digits
  // from there on leave it alone: five zeros give minus a billion and 5, and the 2 and 5 change
  // nothing. The exponent of a billion and 7 then makes 0.25 * 10^2 = 25.
  Mantissa after;  // "0." and a billion zeros
  after.order = -kBillion;
  for (int k = 0; k < 5; ++k) note_digit(after, '0', true);
  note_digit(after, '2', true);
  note_digit(after, '5', true);
  EXPECT_EQ(after.order, -kBillion - 5);
  ASSERT_EQ(round_to_double(after, kBillion + 7, false, value), Scan::Ok);
  EXPECT_EQ(value, 25.0);
  // At the cap another digit before the point no longer raises the order, so the exponent
  // -kExponentCap cancels it and 0.7 is left; the third argument of round_to_double carries the
  // minus sign.
  Mantissa capped;
  capped.order = kExponentCap;
  note_digit(capped, '7', false);
  EXPECT_EQ(capped.order, kExponentCap);
  ASSERT_EQ(round_to_double(capped, -kExponentCap, true, value), Scan::Ok);
  EXPECT_EQ(value, -0.7);
}

// A stream buffer whose source fails, as a directory or a closed descriptor does.
class FailingSource : public std::streambuf {
 protected:
  // Throws rather than returning end of file, since a source that fails must be told apart from
  // one that is merely empty. The text of this error code, Is a directory, is what the message
  // ends with.
  int_type underflow() override {
    throw std::ios_base::failure("read", std::make_error_code(std::errc::is_a_directory));
  }
  // Bulk reads end in the same throw, so the failure does not depend on which way the bytes are
  // fetched.
  std::streamsize xsgetn(char*, std::streamsize) override { return underflow(); }
};

TEST(ReadTestData, ASourceThatFailsIsARefusal) {
  FailingSource source;
  std::istream in(&source);
  FitProblem problem;
  ReadError error;
  EXPECT_FALSE(read_test_data(in, problem, error));
  EXPECT_EQ(describe(error), "line 1: cannot read the input: Is a directory");
}

TEST(Describe, NamesLinePointAndSourceAndTheWayOut) {
  struct Case {
    const char* name;
    ReadError error;
    const char* source;
    const char* message;
  };
  // The ReadError values go by position: line, point, expected, found, the system's reason, and
  // whether the line looks like a table. Point 0 drops the point from the text and, for a syntax
  // fault, adds what the header should hold; a reason replaces expected and found altogether. A
  // line feed in a file name is written as \x0a so that the message stays on one line.
  const Case cases[] = {
      {"a point on standard input", {7, 3, "a number (the stress)", "'x'", ""}, "",
       "line 7: point 3: expected a number (the stress), found 'x' (see 'ogden-fit --help')"},
      {"a point in a file", {7, 3, "a number (the stress)", "'x'", ""}, "data.csv",
       "data.csv:7: point 3: expected a number (the stress), found 'x' (see 'ogden-fit --help')"},
      {"the header says what it holds", {1, 0, "the term count (a whole number)", "'Strain'", ""},
       "",
       "line 1: expected the term count (a whole number), found 'Strain'; the first line holds "
       "four counts: terms, uniaxial, planar and equibiaxial points, e.g. 3,16,11,11 (see "
       "'ogden-fit --help')"},
      {"a file name that would break the line", {2, 1, "a number (the strain)", "'x'", ""},
       "a\nb.csv",
       "a\\x0ab.csv:2: point 1: expected a number (the strain), found 'x' (see 'ogden-fit --help')"},
      {"input that cannot be read", {1, 0, "", "", "Is a directory"}, "",
       "line 1: cannot read the input: Is a directory"},
      {"a table's first line",
       {1, 0, "the term count (a whole number)", "'Strain;Stress'", "", true}, "t.csv",
       "t.csv:1: expected the term count (a whole number), found 'Strain;Stress'; this looks "
       "like a table: give it as --uniaxial FILE --terms N (or --planar, --equibiaxial); a "
       "native file begins with four counts, e.g. 3,16,11,11 (see 'ogden-fit --help')"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.error, c.source), c.message) << c.name;
}

// A header fault on a first line that looks like a table's is told so; one
// that may be a native header gone wrong, or a fault past the header, is
// not.
TEST(ReadTestData, NotesAFirstLineThatLooksLikeATable) {
  // Separator and number form decide together: 0;0 is a table's row although its numbers are
  // whole, 0.1,0.2 is one although it uses the header's comma, yet 3,16,11 may be a header short
  // of one count. In the last case the table text comes after a good header, where the flag has to
  // stay false.
  const struct {
    const char* name;
    std::string input;
    bool table_like;
  } cases[] = {
      {"a text header", "Strain;Stress\n0,1;0,2\n", true},
      {"a header after a byte order mark", "\xEF\xBB\xBFStrain [%]\tStress [MPa]\n", true},
      {"a comment", "# filled rubber, 23 \xC2\xB0" "C\nStrain;Stress\n", true},
      {"a row of decimals", "0.1,0.2\n0.3,0.4\n", true},
      {"a row between semicolons", "0;0\n0,1;0,2\n", true},
      {"a row of blanks", "  0.1  0.2\n", true},
      {"whole numbers between commas", "3,16,11\n", false},
      {"four columns between commas", "a,1,0,0\n", false},
      {"a count too large", "7,1,0,0\n", false},
      {"one word", "abc\n", false},
      {"a number and a word", "0.1;abc\n", false},
      {"nothing", "", false},
      {"NUL bytes", std::string("\0\0\0", 3), false},
      {"a fault past the header", "1,1,0,0\nStrain;Stress\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FitProblem problem;
    ReadError error;
    ASSERT_FALSE(read(c.input, problem, error));
    EXPECT_EQ(error.table_like, c.table_like);
  }
}

// The warning names the line where the input goes on in the form of its
// source, and is empty when nothing but white space follows the last point.
TEST(DescribeTrailingInput, NamesWhereInputGoesOnAfterTheLastPoint) {
  struct Case {
    const char* name;
    std::string input;
    const char* source;
    const char* message;
  };
  // The line is that of the first byte after the last point that is not white space: 2 when it
  // shares the point's line, 3 for the 7 after an empty line. With no points announced, whatever
  // follows the header counts as going on.
  const Case cases[] = {
      {"standard input", "1,2,0,0\n0.1,1\n0.2,2\nend\n", "",
       "line 4: input goes on after the 2 announced points; the rest is not read"},
      {"a named file, on the last point's line", "1,1,0,0\n0.1,1 0.2,2\n", "data.csv",
       "data.csv:2: input goes on after the 1 announced points; the rest is not read"},
      {"a file name that would break the line", "0,0,0,0\n\n7\n", "a\nb.csv",
       "a\\x0ab.csv:3: input goes on after the 0 announced points; the rest is not read"},
      {"white space after the last point", "1,1,0,0\n0.1,1\n \r\n\t", "data.csv", ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    FitProblem problem;
    ReadError error;
    ReadNotes notes;
    ASSERT_TRUE(read_test_data(in, problem, error, &notes)) << c.name;
    EXPECT_EQ(describe_trailing_input(notes, c.source, problem.point_count), c.message) << c.name;
  }
}

// A whole run gives the same line as its warning.
TEST(DescribeTrailingInput, IsTheWarningOfAWholeRun) {
  const std::string input = "1,2,0,0\n0.1,0.3\n0.2,0.5\nend\n";
  // Reading consumes a stream, so the reader and the whole run each get their own over the same
  // text.
  std::istringstream read_in(input), run_in(input);
  FitProblem problem;
  ReadError error;
  ReadNotes notes;
  ASSERT_TRUE(read_test_data(read_in, problem, error, &notes));
  const std::string warning =
      "ogden-fit: warning: " + describe_trailing_input(notes, "", problem.point_count) + "\n";
  std::ostringstream out, err;
  run_program({}, run_in, out, err);
  // Only the start of the error output is compared: the warning must come first, and what the run
  // reports after it is left open.
  EXPECT_EQ(err.str().substr(0, warning.size()), warning);
}

}  // namespace
}  // namespace ogden

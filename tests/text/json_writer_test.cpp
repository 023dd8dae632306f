/*
 * Pins the exact text of the JSON output, from single strings and numbers up to whole documents.
 * json_string and json_number are checked against tables of inputs and expected texts. For
 * JsonWriter, write_sample makes one sequence of calls that two tests run with different layouts,
 * so their expected texts differ in white space alone.
 */
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ogden {
namespace {

TEST(JsonString, EscapesWhatJsonNeedsAndReplacesBytesThatAreNoUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string json;
  };
  // Each byte outside a well-formed sequence becomes one U+FFFD, the bytes EF BF BD: the three
  // bytes of the surrogate half give three of them, the two bytes left of the cut sequence give
  // two. The case with NUL passes its length, 3, because a string made from the bare literal would
  // end at the first byte and be empty.
  const Case cases[] = {
      {"empty", "", "\"\""},
      {"plain ASCII", "u.csv", "\"u.csv\""},
      {"a quote and a backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"the short escapes", "\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {"NUL and the other C0 controls", std::string("\0\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"DEL and a C1 control", "\x7f\xc2\x85", "\"\\u007f\\u0085\""},
      {"the line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""},
      {"well-formed UTF-8 kept", "N/mm\xc2\xb2 \xf0\x9f\x98\x80",
       "\"N/mm\xc2\xb2 \xf0\x9f\x98\x80\""},
      {"a Latin-1 byte", "M\xfcller.csv", "\"M\xef\xbf\xbdller.csv\""},
      {"a lone continuation byte", "a\x80z", "\"a\xef\xbf\xbdz\""},
      {"an overlong slash", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"a surrogate half", "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"a sequence cut at the end", "a\xe2\x82", "\"a\xef\xbf\xbd\xef\xbf\xbd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(json_string(c.bytes), c.json) << c.name;
}

TEST(JsonNumber, ShortestRoundTripAndNullWhenNotFinite) {
  struct Case {
    const char* name;
    double value;
    const char* json;
  };
  // JSON has no infinity or NaN, hence null for them. Zero keeps its sign, and exponents have at
  // least two digits, as in -2.5e-07.
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"zero", 0.0, "0"},
      {"negative zero", -0.0, "-0"},
      {"a tenth", 0.1, "0.1"},
      {"a fit's b", 1.2345678901234567, "1.2345678901234567"},
      {"a large exponent", 1e300, "1e+300"},
      {"a small one", -2.5e-7, "-2.5e-07"},
      {"the smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
      {"infinity", inf, "null"},
      {"minus infinity", -inf, "null"},
      {"not a number", std::nan(""), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_number(c.value), c.json) << c.name;
}

// Writes one document of every kind of value, empty and nested ones too, into `w`.
void write_sample(JsonWriter& w) {
  // In an object a key comes before its value, also when that value is an array or another object;
  // the elements of an array have no key. Each begin is matched by its end, innermost first.
  w.begin_object();
  w.key("format");
  w.string("x/1");
  w.key("empty");
  w.begin_array();
  w.end_array();
  w.key("list");
  w.begin_array();
  w.integer(-3);
  w.begin_object();
  w.key("ok");
  w.boolean(true);
  w.key("S");
  // A NaN given as a number comes out as the same null that w.null() writes below.
  w.number(std::nan(""));
  w.end_object();
  w.null();
  w.end_array();
  w.key("none");
  w.begin_object();
  w.end_object();
  w.end_object();
}

TEST(JsonWriter, NestsObjectsAndArraysOneMemberALine) {
  // The default layout indents by two spaces a level, but an empty array or object stays on its
  // line as [] or {}.
  JsonWriter w;
  write_sample(w);
  EXPECT_EQ(w.text(),
            "{\n"
            "  \"format\": \"x/1\",\n"
            "  \"empty\": [],\n"
            "  \"list\": [\n"
            "    -3,\n"
            "    {\n"
            "      \"ok\": true,\n"
            "      \"S\": null\n"
            "    },\n"
            "    null\n"
            "  ],\n"
            "  \"none\": {}\n"
            "}\n");
}

// The one-line layout is the indented one without its line ends and
// indentation: ", " between members, the one line end after the document.
TEST(JsonWriter, OneLineHoldsTheSameDocumentOnItsLine) {
  JsonWriter w(JsonLayout::OneLine);
  write_sample(w);
  EXPECT_EQ(w.text(),
            "{\"format\": \"x/1\", \"empty\": [], \"list\": [-3, {\"ok\": true, \"S\": null}, "
            "null], \"none\": {}}\n");
}

TEST(JsonWriter, AnOuterScalarIsADocument) {
  // With no object or array opened, the number alone completes the document and still gets the
  // closing line end.
  JsonWriter w;
  w.number(2.5);
  EXPECT_EQ(w.text(), "2.5\n");
}

}  // namespace
}  // namespace ogden

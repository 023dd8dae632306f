/*
 * One table of byte strings drives two checks, well_formed_utf8 and printable_text. Its rows sit
 * at the edges of the encoding: shortest forms, surrogates, the top of the code range and
 * sequences cut short. In these rows malformed bytes are never printable, while controls and
 * noncharacters are well formed yet not printable.
 */
#include "utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ogden {
namespace {

TEST(Utf8Text, PrintableTextIsWellFormedUtf8WithoutControlsOrNoncharacters) {
  struct Case {
    const char* name;
    // A std::string carries its length, so the NUL row keeps all three bytes.
    std::string bytes;
    bool well_formed;
    bool printable;
  };
  // The bytes C0 BC carry the value 0x3C, which one byte can hold, so the longer form is refused.
  // A hex escape takes in every hex digit after it: the x in the cut-short row ends the escape,
  // but a letter from a to f would join it.
  const Case cases[] = {
      {"empty", "", true, true},
      {"ASCII", "MPa", true, true},
      {"two bytes: a superscript two", "N/mm\xc2\xb2", true, true},
      {"three bytes: the first after the surrogates", "\xee\x80\x80", true, true},
      {"three bytes: U+FFFD, the last before the noncharacters", "\xef\xbf\xbd", true, true},
      {"four bytes: an emoji", "\xf0\x9f\x98\x80", true, true},
      {"four bytes: U+10FFFD", "\xf4\x8f\xbf\xbd", true, true},
      {"a tab", "a\tb", true, false},
      {"a line end", "a\nb", true, false},
      {"NUL", std::string("a\0b", 3), true, false},
      {"DEL", "\x7f", true, false},
      {"C1 control NEL", "\xc2\x85", true, false},
      {"C1 control U+009F", "\xc2\x9f", true, false},
      {"U+FFFE", "\xef\xbf\xbe", true, false},
      {"U+FFFF", "\xef\xbf\xbf", true, false},
      {"overlong '<' in two bytes", "\xc0\xbc", false, false},
      {"overlong '<' in three bytes", "\xe0\x80\xbc", false, false},
      {"overlong in four bytes", "\xf0\x8f\xbf\xbf", false, false},
      {"first surrogate", "\xed\xa0\x80", false, false},
      {"last surrogate", "\xed\xbf\xbf", false, false},
      {"above U+10FFFF", "\xf4\x90\x80\x80", false, false},
      {"lead byte F5", "\xf5\x80\x80\x80", false, false},
      {"byte FF", "\xff", false, false},
      {"a lone continuation byte", "\x80", false, false},
      {"a form cut short", "\xe2\x82", false, false},
      {"a form cut short before ASCII", "\xe2\x82x", false, false},
      {"good text, then a bad byte", "MPa\xfe", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(well_formed_utf8(c.bytes), c.well_formed);
    EXPECT_EQ(printable_text(c.bytes), c.printable);
  }
}

}  // namespace
}  // namespace ogden

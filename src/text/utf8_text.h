// The rule for the user's text that goes into a file (the chart's unit):
// well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) of printable characters only (no C0 or C1 control, no DEL, and
// neither U+FFFE nor U+FFFF), so that every XML parser and every renderer
// takes it as it is.
#ifndef OGDEN_FIT_UTF8_TEXT_H
#define OGDEN_FIT_UTF8_TEXT_H

#include <cstddef>
#include <string_view>

namespace ogden {

// What utf8_character gives for bytes that are no character's shortest form.
inline constexpr char32_t kNotACharacter = 0xFFFFFFFF;

// The code point whose UTF-8 form starts at text[k] (k below text's size),
// with `length` set to its bytes; kNotACharacter for bytes that are not a
// well-formed character (then `length` is 0 or the lead's length, and one
// byte is to be skipped).
[[nodiscard]] char32_t utf8_character(std::string_view text, std::size_t k, std::size_t& length);

// Whether `text` is well-formed UTF-8: each character in its shortest form,
// no surrogate halves (U+D800 to U+DFFF) and none above U+10FFFF. Controls
// and line ends are allowed.
[[nodiscard]] bool well_formed_utf8(std::string_view text);

// Whether `text` is well-formed UTF-8 of printable characters: no code
// point below U+0020, none from U+007F to U+009F, and neither U+FFFE nor
// U+FFFF. The empty text is printable.
[[nodiscard]] bool printable_text(std::string_view text);

}  // namespace ogden

#endif  // OGDEN_FIT_UTF8_TEXT_H

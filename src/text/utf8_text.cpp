#include "utf8_text.h"

#include <cstddef>

namespace ogden {

namespace {

constexpr char32_t kNoCharacter = kNotACharacter;  // what decode gives for ill-formed bytes
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;

// The code point whose UTF-8 form starts at text[k], and in `length` its
// bytes; kNoCharacter for bytes that are no character's shortest form.
char32_t decode(std::string_view text, std::size_t k, std::size_t& length) {
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // by length
  const auto lead = static_cast<unsigned char>(text[k]);
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                     : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > text.size() - k) return kNoCharacter;
  if (length == 1) return lead;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t b = 1; b < length; ++b) {
    const auto next = static_cast<unsigned char>(text[k + b]);
    if ((next & 0xC0) != 0x80) return kNoCharacter;
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = code >= kFirstSurrogate && code <= kLastSurrogate;
  if (code < kLeast[length] || surrogate || code > kLastCodePoint) return kNoCharacter;
  return code;
}

// Whether a character of a file's text may be shown as it is.
bool printable(char32_t code) {
  const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
  return !control && code != 0xFFFE && code != 0xFFFF;
}

}  // namespace

char32_t utf8_character(std::string_view text, std::size_t k, std::size_t& length) {
  return decode(text, k, length);
}

bool well_formed_utf8(std::string_view text) {
  std::size_t length = 0;
  for (std::size_t k = 0; k < text.size(); k += length) {
    if (decode(text, k, length) == kNoCharacter) return false;
  }
  return true;
}

bool printable_text(std::string_view text) {
  std::size_t length = 0;
  for (std::size_t k = 0; k < text.size(); k += length) {
    const char32_t code = decode(text, k, length);
    if (code == kNoCharacter || !printable(code)) return false;
  }
  return true;
}

}  // namespace ogden

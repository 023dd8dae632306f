/*
 * Turns raw bytes into printable one-line text, byte by byte and without decoding UTF-8, so a
 * two-byte character becomes two \x escapes.
 */
#include "message_text.h"

namespace ogden {

namespace {

// Appends the escaped form of raw[0, shown) to `out`.
void append_escaped(const std::string& raw, std::size_t shown, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < shown; ++i) {
    // Unsigned, so that bytes from 0x80 up give a kHex index of 0 to 15.
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

}  // namespace

std::string escape(const std::string& raw) {
  std::string out;
  append_escaped(raw, raw.size(), out);
  return out;
}

std::string quote(const std::string& raw, std::size_t max_bytes) {
  std::string out = "'";
  // The limit counts raw bytes, not escaped ones: a, tab, b with a limit of 2 gives 'a\t'...
  append_escaped(raw, raw.size() > max_bytes ? max_bytes : raw.size(), out);
  out += raw.size() > max_bytes ? "'..." : "'";
  return out;
}

}  // namespace ogden

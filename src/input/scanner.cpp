#include "scanner.h"

#include <system_error>

#include "double_chars.h"
#include "message_text.h"

namespace ogden {

// Whole number at the current position (white space before it skipped).
// `text` receives the bytes consumed; `value` saturates beyond kMaxCount in
// magnitude, which is reported as OutOfRange.
Scan scan_whole(Scanner& s, std::int64_t& value, std::string& text) {
  text.clear();
  s.skip_space();
  bool negative = false;
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    text.push_back(static_cast<char>(s.peek()));
    s.advance();
  }
  std::int64_t magnitude = 0;
  bool any_digit = false;
  while (is_digit(s.peek())) {
    any_digit = true;
    if (magnitude <= kMaxCount) magnitude = magnitude * 10 + (s.peek() - '0');
    if (text.size() <= kQuoteBytes) text.push_back(static_cast<char>(s.peek()));
    s.advance();
  }
  if (!any_digit) return Scan::NoNumber;
  value = negative ? -magnitude : magnitude;
  return magnitude > kMaxCount ? Scan::OutOfRange : Scan::Ok;
}

// The value of `m` × 10^`exponent`, with the sign, in one rounding to a
// double: OutOfRange beyond the largest double, a zero of its sign below the
// smallest subnormal. Appends the sticky digit to `m`.
Scan round_to_double(Mantissa& m, std::int64_t exponent, bool negative, double& value) {
  if (m.digits.empty()) {
    value = negative ? -0.0 : 0.0;
    return Scan::Ok;
  }
  if (m.sticky) m.digits.push_back('1');
  const std::int64_t order = m.order + exponent;
  const std::string normal = "0." + m.digits + "e" + std::to_string(order);
  double converted = 0.0;
  const auto result = read_double(normal.data(), normal.data() + normal.size(), converted);
  if (result.ec == std::errc::result_out_of_range) {
    if (order > 0) return Scan::OutOfRange;
    converted = 0.0;
  } else if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) {
    return Scan::NoNumber;  // not reached for text this scanner accepts
  }
  value = negative ? -converted : converted;
  return Scan::Ok;
}

namespace {

// Consumes the byte at the current position, keeping it in `text` while
// `text` is short enough to quote.
inline void take(Scanner& s, std::string& text) {
  if (text.size() <= kQuoteBytes) text.push_back(static_cast<char>(s.peek()));
  s.advance();
}

// Consumes a sign when one stands at the current position; whether it was '-'.
inline bool take_sign(Scanner& s, std::string& text) {
  if (s.peek() != '+' && s.peek() != '-') return false;
  const bool negative = s.peek() == '-';
  take(s, text);
  return negative;
}

// Consumes the digit at the current position into `m`, one before the
// decimal point or after it.
inline void take_digit(Scanner& s, std::string& text, Mantissa& m, bool after_point) {
  note_digit(m, static_cast<char>(s.peek()), after_point);
  take(s, text);
}

// Consumes the digits of a mantissa with its decimal point `point`, if any,
// into `m`; `m.any_digit` false when there were no digits.
inline void scan_mantissa(Scanner& s, std::string& text, char point, Mantissa& m) {
  while (is_digit(s.peek())) take_digit(s, text, m, false);
  if (s.peek() == point) {
    take(s, text);
    while (is_digit(s.peek())) take_digit(s, text, m, true);
  }
}

// Consumes an exponent part (e or E, an optional sign, digits) when one
// stands at the current position; its value, saturating at kExponentCap in
// magnitude, and 0 without one or without its digits.
inline std::int64_t scan_exponent(Scanner& s, std::string& text) {
  if (s.peek() != 'e' && s.peek() != 'E') return 0;
  take(s, text);
  const bool negative = take_sign(s, text);
  std::int64_t exponent = 0;
  while (is_digit(s.peek())) {
    if (exponent < kExponentCap) {
      exponent = std::min(exponent * 10 + (s.peek() - '0'), kExponentCap);
    }
    take(s, text);
  }
  return negative ? -exponent : exponent;
}

// Bytes of a plain number read in place at most: a double's 17 significant
// digits with a sign, a point and an exponent fit, and so the number is
// also all that the slow path's text would quote (kQuoteBytes + 1 bytes).
constexpr std::size_t kPlainNumberBytes = kQuoteBytes;

// The length of a plain number ([sign] digits [. digits] [e [sign]
// digits], a digit in the mantissa) at the start of `at`, or 0 when what
// stands there is not one or may go on beyond `size` bytes, or when an
// exponent letter follows without digits.
std::size_t plain_number_length(const char* at, std::size_t size) {
  std::size_t k = 0;
  const auto digits = [&] {
    const std::size_t first = k;
    while (k < size && is_digit(static_cast<unsigned char>(at[k]))) ++k;
    return k - first;
  };
  if (k < size && (at[k] == '+' || at[k] == '-')) ++k;
  std::size_t mantissa = digits();
  if (k < size && at[k] == '.') {
    ++k;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  if (k < size && (at[k] == 'e' || at[k] == 'E')) {
    ++k;
    if (k < size && (at[k] == '+' || at[k] == '-')) ++k;
    if (digits() == 0) return 0;
  }
  return k < size && k <= kPlainNumberBytes ? k : 0;
}

// Reads a plain number buffered at the current position in place, with the
// one rounding of from_chars, the same double as the digit by digit path
// gives; false, consuming nothing, when there is none or it is out of the
// range of from_chars's result (a tiny or huge magnitude).
bool read_plain_number(Scanner& s, double& value, std::string& text) {
  const char* at = s.buffered();
  const std::size_t length = plain_number_length(at, s.buffered_size());
  if (length == 0) return false;
  const bool negative = at[0] == '-';
  const std::size_t sign = (at[0] == '-' || at[0] == '+') ? 1 : 0;
  double magnitude = 0.0;
  const auto result = read_double(at + sign, at + length, magnitude);
  if (result.ec != std::errc() || result.ptr != at + length) return false;
  value = negative ? -magnitude : magnitude;
  text.assign(at, length);
  s.skip(length);
  return true;
}

}  // namespace

// Real number at the current position (white space before it skipped), its
// decimal point `point`, its decimal exponent moved by `exponent_shift`
// before the one rounding to a double (−2 reads a percentage as a
// fraction). `text` receives the first bytes consumed, enough to quote. OutOfRange
// means a magnitude beyond the largest double; a magnitude below the
// smallest subnormal reads as a zero of its sign. Memory stays bounded
// whatever the number's length: only the significant digits that can decide
// the rounding are kept, with a sticky digit for any non-zero digit beyond
// them, and the decimal exponents are counted exactly up to kExponentCap.
Scan scan_real(Scanner& s, double& value, std::string& text, char point, int exponent_shift) {
  text.clear();
  s.skip_space();
  if (point == '.' && exponent_shift == 0 && read_plain_number(s, value, text)) return Scan::Ok;
  const bool negative = take_sign(s, text);
  Mantissa m;
  scan_mantissa(s, text, point, m);
  if (!m.any_digit) return Scan::NoNumber;
  // An exponent letter without digits reads as exponent 0: no part of the value.
  const std::int64_t exponent = scan_exponent(s, text);
  return round_to_double(m, exponent + exponent_shift, negative, value);
}

// Consumes the comma that must follow a number at once.
bool expect_comma(Scanner& s) {
  if (s.peek() != ',') return false;
  s.advance();
  return true;
}

// Skips a UTF-8 byte order mark at the very start; `taken` receives the
// bytes of a mark that broke off, to quote in a message.
bool skip_byte_order_mark(Scanner& s, std::string& taken) {
  static const int kMark[] = {0xEF, 0xBB, 0xBF};
  if (s.peek() != kMark[0]) return true;
  for (int byte : kMark) {
    if (s.peek() != byte) return false;
    taken.push_back(static_cast<char>(byte));
    s.advance();
  }
  taken.clear();
  return true;
}

}  // namespace ogden

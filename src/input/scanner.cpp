#include "scanner.h"

#include <charconv>
#include <system_error>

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

// Real number at the current position (white space before it skipped), its
// decimal point `point`, its decimal exponent moved by `exponent_shift`
// before the one rounding to a double (−2 reads a percentage as a
// fraction). `text` receives the first bytes consumed, enough to quote. OutOfRange
// means a magnitude beyond the largest double; a magnitude below the
// smallest subnormal reads as a zero of its sign. Memory stays bounded
// whatever the number's length: only the significant digits that can decide
// the rounding are kept, with a sticky digit for any non-zero digit beyond
// them, and the decimal exponents saturate.
Scan scan_real(Scanner& s, double& value, std::string& text, char point, int exponent_shift) {
  text.clear();
  s.skip_space();
  auto take = [&] {
    if (text.size() <= kQuoteBytes) text.push_back(static_cast<char>(s.peek()));
    s.advance();
  };
  bool negative = false;
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    take();
  }
  // The significant digits d1 d2 … of the mantissa, read as 0.d1d2… × 10^order.
  std::string digits;
  bool sticky = false;  // a non-zero digit beyond the kept ones
  std::int64_t order = 0;
  bool any_digit = false;
  auto digit = [&](bool after_point) {
    const char c = static_cast<char>(s.peek());
    any_digit = true;
    if (digits.empty() && c == '0') {
      if (after_point && order > -kExponentCap) --order;  // a zero before the first significant one
    } else {
      if (!after_point && order < kExponentCap) ++order;
      if (digits.size() < kSignificantDigitsKept) {
        digits.push_back(c);
      } else if (c != '0') {
        sticky = true;
      }
    }
    take();
  };
  while (is_digit(s.peek())) digit(false);
  if (s.peek() == point) {
    take();
    while (is_digit(s.peek())) digit(true);
  }
  if (!any_digit) return Scan::NoNumber;
  std::int64_t exponent = 0;
  if (s.peek() == 'e' || s.peek() == 'E') {
    take();
    bool exponent_negative = false;
    if (s.peek() == '+' || s.peek() == '-') {
      exponent_negative = s.peek() == '-';
      take();
    }
    while (is_digit(s.peek())) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (s.peek() - '0');
      take();
    }
    if (exponent_negative) exponent = -exponent;
  }
  // An exponent letter without digits reads as exponent 0: no part of the value.
  if (digits.empty()) {
    value = negative ? -0.0 : 0.0;
    return Scan::Ok;
  }
  if (sticky) digits.push_back('1');
  order += exponent + exponent_shift;
  const std::string normal = "0." + digits + "e" + std::to_string(order);
  double converted = 0.0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), converted,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (order > 0) return Scan::OutOfRange;
    converted = 0.0;
  } else if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) {
    return Scan::NoNumber;  // not reached for text this scanner accepts
  }
  value = negative ? -converted : converted;
  return Scan::Ok;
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

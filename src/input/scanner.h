// The byte scanner and the number forms that every test-data reader shares:
// bytes of a stream a chunk at a time with line numbers, whole numbers, and
// real numbers read with bounded memory however long they are, converted
// with one rounding to a double.
#ifndef OGDEN_FIT_SCANNER_H
#define OGDEN_FIT_SCANNER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <ios>
#include <istream>
#include <string>
#include <vector>

#include "data_set.h"
#include "message_text.h"

namespace ogden {

inline constexpr int kEnd = -1;                      // Scanner::peek at the end of input
inline constexpr int kEndOfInputByte = 0x1A;         // a byte that ends the input
inline constexpr std::size_t kChunkBytes = 1 << 16;  // bytes asked of the stream at a time
inline constexpr std::size_t kQuoteBytes = 24;       // input bytes quoted in a message at most
inline constexpr std::int64_t kMaxCount = kMaxPoints;  // a count's bound
// Decimal exponents, and the digit counts that move them, saturate beyond
// this: ten times it plus a digit still fits 64 bits, and no input reaches
// it (10^17 digits), so every number is rounded as its whole text.
inline constexpr std::int64_t kExponentCap = 100'000'000'000'000'000;
inline constexpr std::size_t kSignificantDigitsKept = 800;  // more than the 767 significant
                                                            // digits a halfway point between
                                                            // doubles can have

inline bool is_space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_line_end(int c) { return c == '\n' || c == '\r'; }

// Byte source over a stream buffer, read a chunk at a time, with line counting.
class Scanner {
 public:
  explicit Scanner(std::istream& in) : source_(in.rdbuf()), chunk_(kChunkBytes) {}

  // Next byte (0 to 255), or kEnd once the input has ended or a 0x1A was met.
  int peek() {
    if (next_ == filled_ && !fill()) return kEnd;
    const int c = static_cast<unsigned char>(chunk_[next_]);
    if (c == kEndOfInputByte) {
      ended_ = true;
      return kEnd;
    }
    return c;
  }

  // Consumes the byte peek() returned; must not be called at kEnd.
  void advance() {
    const char c = chunk_[next_++];
    if (c == '\r' || (c == '\n' && !after_cr_)) ++line_;
    after_cr_ = (c == '\r');
  }

  void skip_space() {
    while (is_space(peek())) advance();
  }

  std::int64_t line() const { return line_; }

  // The bytes buffered from the current position on, at least one unless
  // the chunk is used up (peek() reads the next one); to be consumed with
  // skip() only.
  const char* buffered() const { return chunk_.data() + next_; }
  std::size_t buffered_size() const { return filled_ - next_; }

  // Consumes the next `count` buffered bytes, none of them a line end or a
  // 0x1A.
  void skip(std::size_t count) {
    next_ += count;
    if (count > 0) after_cr_ = false;
  }

  // Why the input could not be read on, or empty when it ended or never
  // failed.
  const std::string& failure() const { return failure_; }

  // The line of the first byte from here on that is not white space, or 0
  // when there is none before the end: looks at what is buffered and, when
  // `read_on`, reads on to the first such byte (never for a source that may
  // wait, such as a pipe or a terminal).
  std::int64_t next_content_line(bool read_on) {
    for (;;) {
      while (next_ < filled_) {
        const int c = static_cast<unsigned char>(chunk_[next_]);
        if (c == kEndOfInputByte) return 0;
        if (!is_space(c)) return line_;
        advance();
      }
      if (!read_on || !fill()) return 0;
    }
  }

  // The rest of the current line without its end, at most `max_bytes` of
  // it, without consuming it; the chunk grows to hold it when `max_bytes` is
  // beyond a chunk. `whole`, when given, tells whether the line ended (a line
  // end, a 0x1A or the end of input) within `max_bytes`.
  std::string peek_line(std::size_t max_bytes, bool* whole = nullptr) {
    std::size_t scanned = 0;  // bytes from next_ known to hold no line end
    for (;;) {
      const std::size_t limit = std::min(filled_, next_ + max_bytes);
      for (std::size_t k = next_ + scanned; k < limit; ++k) {
        const char c = chunk_[k];
        if (c == '\n' || c == '\r' || c == static_cast<char>(kEndOfInputByte)) {
          if (whole != nullptr) *whole = true;
          return std::string(chunk_.data() + next_, k - next_);
        }
      }
      scanned = limit - next_;
      if (limit < filled_ || !fill_keeping(max_bytes)) {
        const std::size_t size = std::min(filled_ - next_, max_bytes);
        if (whole != nullptr) *whole = size < max_bytes && ended_;
        return std::string(chunk_.data() + next_, size);
      }
    }
  }

  // The rest of the current line without its end, at most `max_bytes` of
  // it and no more than the chunk holds (reading the first chunk when none
  // is read yet), without consuming it: it reads no further than peek().
  std::string buffered_line(std::size_t max_bytes) {
    if (peek() == kEnd) return "";
    const std::size_t limit = std::min(filled_, next_ + max_bytes);
    std::size_t k = next_;
    while (k < limit && chunk_[k] != '\n' && chunk_[k] != '\r' &&
           chunk_[k] != static_cast<char>(kEndOfInputByte)) {
      ++k;
    }
    return std::string(chunk_.data() + next_, k - next_);
  }

  // What stands at the current position, for a message: "end of input",
  // "a line end", or the bytes `taken` (already consumed) followed by the rest
  // of the line, quoted, shortened and escaped. Consumes what it quotes.
  std::string found(const std::string& taken = "") {
    if (taken.empty()) {
      if (peek() == kEnd) return "end of input";
      if (is_line_end(peek())) return "a line end";
    }
    std::string raw = taken.substr(0, kQuoteBytes + 1);
    while (raw.size() <= kQuoteBytes && peek() != kEnd && !is_line_end(peek())) {
      raw.push_back(static_cast<char>(peek()));
      advance();
    }
    return quote(raw, kQuoteBytes);
  }

 private:
  bool fill() {
    if (ended_ || source_ == nullptr || at_source_end()) return false;
    const std::streamsize got = read_into(chunk_.data(), chunk_.size());
    next_ = 0;
    filled_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    drained_ = filled_ < chunk_.size();
    if (filled_ == 0) ended_ = true;
    return filled_ > 0;
  }

  // Whether the source has given fewer bytes than asked: a stream buffer
  // does so only at its end, and a terminal would wait for a second end of
  // input if it were asked again. Ends the input then.
  bool at_source_end() {
    if (drained_) ended_ = true;
    return drained_;
  }

  // Moves the unread bytes to the front of the chunk and reads more after
  // them, first growing a full chunk towards `max_bytes` (never shrinking
  // it); false when the chunk cannot grow further or nothing more comes.
  bool fill_keeping(std::size_t max_bytes) {
    const std::size_t kept = filled_ - next_;
    if (ended_ || source_ == nullptr || at_source_end()) return false;
    if (kept >= chunk_.size()) {
      if (chunk_.size() >= max_bytes) return false;
      chunk_.resize(std::min(max_bytes, 2 * chunk_.size()));
    }
    std::copy(chunk_.begin() + static_cast<std::ptrdiff_t>(next_),
              chunk_.begin() + static_cast<std::ptrdiff_t>(filled_), chunk_.begin());
    next_ = 0;
    filled_ = kept;
    const std::streamsize got = read_into(chunk_.data() + kept, chunk_.size() - kept);
    drained_ = got < static_cast<std::streamsize>(chunk_.size() - kept);
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    filled_ += static_cast<std::size_t>(got);
    return true;
  }

  // Reads up to `size` bytes of the source into `at`; the bytes read, 0 at
  // the end of input or, with failure_ set, when the source fails.
  std::streamsize read_into(char* at, std::size_t size) {
    try {
      return source_->sgetn(at, static_cast<std::streamsize>(size));
    } catch (const std::ios_base::failure& failure) {
      failure_ = failure.code().message();
    } catch (const std::exception& failure) {
      failure_ = failure.what();
    }
    return 0;
  }
  std::streambuf* source_;
  std::vector<char> chunk_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  bool drained_ = false;  // the last read gave fewer bytes than asked
  std::string failure_;
  bool after_cr_ = false;
  std::int64_t line_ = 1;
};

enum class Scan { Ok, NoNumber, OutOfRange };

// Whole number at the current position (white space before it skipped).
// `text` receives the bytes consumed; `value` saturates beyond kMaxCount in
// magnitude, which is reported as OutOfRange.
[[nodiscard]] Scan scan_whole(Scanner& s, std::int64_t& value, std::string& text);

// The significant digits d1 d2 … of a mantissa, read as 0.d1d2… × 10^order.
struct Mantissa {
  std::string digits;   // at most kSignificantDigitsKept, the first of them not 0
  bool sticky = false;  // a non-zero digit beyond the kept ones
  std::int64_t order = 0;
  bool any_digit = false;
};

// Notes one digit `c` of a mantissa, before the decimal point or after it:
// zeros before the first significant digit only move the order, and digits
// beyond the kept ones only set the sticky digit. The order is exact up to
// kExponentCap in magnitude and saturates there.
inline void note_digit(Mantissa& m, char c, bool after_point) {
  m.any_digit = true;
  if (m.digits.empty() && c == '0') {
    if (after_point && m.order > -kExponentCap) --m.order;
  } else {
    if (!after_point && m.order < kExponentCap) ++m.order;
    if (m.digits.size() < kSignificantDigitsKept) {
      m.digits.push_back(c);
    } else if (c != '0') {
      m.sticky = true;
    }
  }
}

// The value of `m` × 10^`exponent`, with the sign, in one rounding to a
// double: OutOfRange beyond the largest double, a zero of its sign below the
// smallest subnormal. Appends the sticky digit to `m`.
[[nodiscard]] Scan round_to_double(Mantissa& m, std::int64_t exponent, bool negative,
                                   double& value);

// Real number at the current position (white space before it skipped), its
// decimal point `point`, its decimal exponent moved by `exponent_shift`
// before the one rounding to a double (−2 reads a percentage as a
// fraction). `text` receives the first bytes consumed, enough to quote. OutOfRange
// means a magnitude beyond the largest double; a magnitude below the
// smallest subnormal reads as a zero of its sign. Memory stays bounded
// whatever the number's length: only the significant digits that can decide
// the rounding are kept, with a sticky digit for any non-zero digit beyond
// them, and the decimal exponents are counted exactly up to kExponentCap.
[[nodiscard]] Scan scan_real(Scanner& s, double& value, std::string& text, char point = '.',
                             int exponent_shift = 0);

// Consumes the comma that must follow a number at once.
[[nodiscard]] bool expect_comma(Scanner& s);

// Skips a UTF-8 byte order mark at the very start; `taken` receives the
// bytes of a mark that broke off, to quote in a message.
[[nodiscard]] bool skip_byte_order_mark(Scanner& s, std::string& taken);

}  // namespace ogden

#endif  // OGDEN_FIT_SCANNER_H

#include "reader.h"

#include "message_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <system_error>

namespace ogden {

namespace {

constexpr int kEnd = -1;                       // Scanner::peek at the end of input
constexpr int kEndOfInputByte = 0x1A;          // a byte that ends the input
constexpr std::size_t kChunkBytes = 1 << 16;   // bytes asked of the stream at a time
constexpr std::size_t kQuoteBytes = 24;        // input bytes quoted in a message at most
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();  // a count's bound
constexpr std::int64_t kExponentCap = 1'000'000'000;  // decimal exponents beyond this saturate
constexpr std::size_t kSignificantDigitsKept = 800;  // more than the 767 significant digits a
                                                      // halfway point between doubles can have

bool is_space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_line_end(int c) { return c == '\n' || c == '\r'; }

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
    if (ended_ || source_ == nullptr) return false;
    std::streamsize got = 0;
    try {
      got = source_->sgetn(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    } catch (const std::ios_base::failure& failure) {
      failure_ = failure.code().message();
    } catch (const std::exception& failure) {
      failure_ = failure.what();
    }
    next_ = 0;
    filled_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (filled_ == 0) ended_ = true;
    return filled_ > 0;
  }

  std::streambuf* source_;
  std::vector<char> chunk_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::string failure_;
  bool after_cr_ = false;
  std::int64_t line_ = 1;
};

enum class Scan { Ok, NoNumber, OutOfRange };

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

// Real number at the current position (white space before it skipped).
// `text` receives the first bytes consumed, enough to quote. OutOfRange
// means a magnitude beyond the largest double; a magnitude below the
// smallest subnormal reads as a zero of its sign. Memory stays bounded
// whatever the number's length: only the significant digits that can decide
// the rounding are kept, with a sticky digit for any non-zero digit beyond
// them, and the decimal exponents saturate.
Scan scan_real(Scanner& s, double& value, std::string& text) {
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
  if (s.peek() == '.') {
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
  order += exponent;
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

}  // namespace

std::string describe(const ReadError& error, const std::string& source) {
  std::string out = source.empty() ? "line " + std::to_string(error.line)
                                   : escape(source) + ":" + std::to_string(error.line);
  out += ": ";
  if (!error.failure.empty()) return out + "cannot read the input: " + error.failure;
  if (error.point > 0) out += "point " + std::to_string(error.point) + ": ";
  out += "expected " + error.expected + ", found " + error.found;
  if (error.point == 0) out += "; " + std::string(kHeaderForm);
  return out + " (see 'ogden-fit --help')";
}

bool read_test_data(std::istream& in, FitProblem& problem, ReadError& error, ReadNotes* notes,
                    bool read_on) {
  Scanner s(in);
  problem = FitProblem{};
  if (notes != nullptr) *notes = ReadNotes{};
  std::string text;
  auto refuse = [&](std::int64_t point, std::string expected, std::string found) {
    error.line = s.line();
    error.point = point;
    error.expected = std::move(expected);
    error.found = std::move(found);
    error.failure = s.failure();  // the input ended because it could not be read
    return false;
  };

  static const char* const kFieldNames[] = {"the term count", "the uniaxial point count",
                                            "the planar point count",
                                            "the equibiaxial point count"};
  std::int32_t* const fields[] = {&problem.term_count, &problem.uniaxial_count,
                                  &problem.planar_count, &problem.equibiaxial_count};
  if (!skip_byte_order_mark(s, text)) {
    return refuse(0, std::string(kFieldNames[0]) + " (a whole number)", s.found(text));
  }
  for (int f = 0; f < 4; ++f) {
    const std::string name = kFieldNames[f];
    if (f > 0 && !expect_comma(s)) {
      return refuse(0, "',' right after " + std::string(kFieldNames[f - 1]), s.found());
    }
    std::int64_t value = 0;
    const Scan scan = scan_whole(s, value, text);
    if (scan == Scan::NoNumber) return refuse(0, name + " (a whole number)", s.found(text));
    const std::int64_t bound = (f == 0) ? kMaxTerms : kMaxCount;
    if (scan == Scan::OutOfRange || value < 0 || value > bound) {
      return refuse(0, name + " from 0 to " + std::to_string(bound), quote(text, kQuoteBytes));
    }
    *fields[f] = static_cast<std::int32_t>(value);
  }
  const std::int64_t total = static_cast<std::int64_t>(problem.uniaxial_count) +
                             problem.planar_count + problem.equibiaxial_count;
  if (total > kMaxCount) {
    return refuse(0, "at most " + std::to_string(kMaxCount) + " points in all",
                  std::to_string(total) + " (the three point counts together)");
  }
  problem.point_count = static_cast<std::int32_t>(total);

  for (std::int64_t k = 1; k <= total; ++k) {
    double strain = 0.0;
    Scan scan = scan_real(s, strain, text);
    if (scan == Scan::NoNumber) return refuse(k, "a number (the strain)", s.found(text));
    if (scan == Scan::OutOfRange) {
      return refuse(k, "a strain within the range of a double", quote(text, kQuoteBytes));
    }
    const double stretch = strain + 1.0;
    if (!(stretch > 0.0)) {
      return refuse(k, "a strain above -1 (a stretch above 0)", quote(text, kQuoteBytes));
    }
    if (!expect_comma(s)) return refuse(k, "',' right after the strain", s.found());
    double stress = 0.0;
    scan = scan_real(s, stress, text);
    if (scan == Scan::NoNumber) return refuse(k, "a number (the stress)", s.found(text));
    if (scan == Scan::OutOfRange) {
      return refuse(k, "a stress within the range of a double", quote(text, kQuoteBytes));
    }
    problem.stretch.push_back(stretch);
    problem.stress.push_back(stress);
  }
  if (notes != nullptr) notes->trailing_line = s.next_content_line(read_on);
  return true;
}

}  // namespace ogden

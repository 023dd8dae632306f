// Text of the user's own in messages: bytes from the input, file names and
// option texts, quoted so that a message always stays one line of printable
// characters.
#ifndef OGDEN_FIT_MESSAGE_TEXT_H
#define OGDEN_FIT_MESSAGE_TEXT_H

#include <cstddef>
#include <string>

namespace ogden {

inline constexpr std::size_t kQuoteAll = static_cast<std::size_t>(-1);  // no limit to a quote

// `raw` with '\' and ''' led by a backslash, a tab written \t and every
// other byte outside 0x20 to 0x7E written \xhh: printable and one line.
std::string escape(const std::string& raw);

// `raw` between single quotes, with '\' and ''' led by a backslash, a tab
// written \t and every other byte outside 0x20 to 0x7E written \xhh; when
// `raw` holds more than `max_bytes` bytes, only the first `max_bytes` are
// shown and "..." follows the closing quote.
std::string quote(const std::string& raw, std::size_t max_bytes = kQuoteAll);

}  // namespace ogden

#endif  // OGDEN_FIT_MESSAGE_TEXT_H

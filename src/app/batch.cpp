/*
 * Splits a batch list into words, one line at a time, with no state carried between lines. The
 * reader cleans each line's ends before splitting it, then keeps it if it has words or a refusal.
 */
#include "batch.h"

#include <string_view>
#include <utility>

namespace ogden {

namespace {

constexpr char kComment = '#';  // at the start of a word: the rest of the line is a comment
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // UTF-8's, as editors write it

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_quote(char c) { return c == '\'' || c == '"'; }

}  // namespace

bool split_list_line(const std::string& line, std::vector<std::string>& words,
                     std::string& refusal) {
  words.clear();
  std::size_t k = 0;
  while (k < line.size()) {
    if (is_blank(line[k])) {
      ++k;
      continue;
    }
    // Tested only where a word starts, so `a#b` is one word, while `a #b` gives just `a`.
    if (line[k] == kComment) break;
    std::string word;
    // Bare and quoted pieces join until an unquoted blank: `a"b c"d` gives `ab cd`. An empty pair
    // of quotes gives an empty word, which is kept.
    while (k < line.size() && !is_blank(line[k])) {
      if (!is_quote(line[k])) {
        word += line[k++];
        continue;
      }
      const char quote = line[k];
      const std::size_t close = line.find(quote, k + 1);
      if (close == std::string::npos) {
        // `k` counts from 0, so a quote at index 4 is reported at column 5.
        refusal = std::string("the quote ") + quote + " at column " + std::to_string(k + 1) +
                  " does not close on its line";
        words.clear();
        return false;
      }
      word.append(line, k + 1, close - k - 1);
      k = close + 1;
    }
    words.push_back(std::move(word));
  }
  return true;
}

std::vector<ListLine> read_batch_list(std::istream& in) {
  std::vector<ListLine> lines;
  std::string text;
  for (std::size_t number = 1; std::getline(in, text); ++number) {
    // std::getline removes only the LF; a CR left here would join the last word.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (number == 1 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    ListLine line{number, text, {}, {}};
    if (!split_list_line(text, line.words, line.refusal)) {
      lines.push_back(std::move(line));
      continue;
    }
    if (!line.words.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace ogden

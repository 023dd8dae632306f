// The batch list of --batch LIST: one line a specimen, naming its files
// and its own options, read into the words of each line.
//
// A line's words are split on blanks (spaces and tabs). A word may hold
// quoted parts, '...' or "...", in which blanks and the other quote stand
// as they are, as in `"lot 4/sample 1.txt"` or `lot' '4.txt`; there is no
// escape character, so that a backslash in a Windows path is kept. A '#' at
// the start of a word outside quotes begins a comment to the end of the
// line; a line of blanks or of a comment only names no specimen. A line
// end may be LF or CR LF; a UTF-8 byte order mark that opens the list is
// skipped.
//
// Promises: every line that names a specimen is kept in the list's order,
// its number counted from 1; a line whose quotes do not close keeps no
// words, only its refusal, so that the specimen is refused in its place.
#ifndef OGDEN_FIT_BATCH_H
#define OGDEN_FIT_BATCH_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace ogden {

// One line of the list that names a specimen.
struct ListLine {
  std::size_t number = 0;          // its line in the list, from 1
  std::string text;                // the line as written, without its line end
  std::vector<std::string> words;  // its words, the quotes taken off
  std::string refusal;             // empty, or why its words cannot be read
};

// The words of `line` under the rules above into `words`; false with
// `refusal` set to one line when a quote does not close.
[[nodiscard]] bool split_list_line(const std::string& line, std::vector<std::string>& words,
                                   std::string& refusal);

// Every line of `in` that names a specimen, in order.
std::vector<ListLine> read_batch_list(std::istream& in);

}  // namespace ogden

#endif  // OGDEN_FIT_BATCH_H

#include "batch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ogden {
namespace {

// A list line and the words it splits into, or the refusal of its quotes.
struct LineCase {
  const char* what;
  std::string line;
  std::vector<std::string> words;
  std::string refusal;  // empty: the line is read
};

TEST(SplitListLine, BlanksQuotesAndComments) {
  const LineCase cases[] = {
      {"words on blanks", " spec1.txt\t--terms  2 ", {"spec1.txt", "--terms", "2"}, ""},
      {"blank line", " \t ", {}, ""},
      {"comment line", "# lot 4", {}, ""},
      {"comment after words", "a.txt --global # the hard one", {"a.txt", "--global"}, ""},
      {"'#' inside a word", "lot#4.txt", {"lot#4.txt"}, ""},
      {"'#' quoted", "\"#4.txt\"", {"#4.txt"}, ""},
      {"double quotes keep blanks", "\"lot 4/sample 1.txt\" --terms 1",
       {"lot 4/sample 1.txt", "--terms", "1"}, ""},
      {"single quotes keep the other quote", "'say \"x\".txt'", {"say \"x\".txt"}, ""},
      {"quoted part inside a word", "lot' '4.txt", {"lot 4.txt"}, ""},
      {"empty quotes are an empty word", "a.txt \"\"", {"a.txt", ""}, ""},
      {"backslash kept", "C:\\lab\\u1.csv", {"C:\\lab\\u1.csv"}, ""},
      {"quote not closed", "ok.txt \"lot 4.txt", {}, "the quote \" at column 8 does not close on "
                                                    "its line"},
      {"other quote does not close it", "'a\"", {}, "the quote ' at column 1 does not close on "
                                                  "its line"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> words = {"left over"};
    std::string refusal;
    EXPECT_EQ(split_list_line(c.line, words, refusal), c.refusal.empty());
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(refusal, c.refusal);
  }
}

// Lines that name a specimen are kept in order with their numbers, CR LF
// line ends taken off; a line refused for its quotes keeps its place.
TEST(ReadBatchList, KeepsTheSpecimensLinesInOrder) {
  std::istringstream list("# batch\r\na.txt --terms 2\r\n\r\n\"b c.txt\n'open\nlast.txt");
  const std::vector<ListLine> lines = read_batch_list(list);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].number, 2u);
  EXPECT_EQ(lines[0].text, "a.txt --terms 2");
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"a.txt", "--terms", "2"}));
  EXPECT_EQ(lines[1].number, 4u);
  EXPECT_FALSE(lines[1].refusal.empty());
  EXPECT_TRUE(lines[1].words.empty());
  EXPECT_EQ(lines[2].number, 5u);
  EXPECT_FALSE(lines[2].refusal.empty());
  EXPECT_EQ(lines[3].number, 6u);
  EXPECT_EQ(lines[3].words, std::vector<std::string>{"last.txt"});
  std::istringstream comments("# nothing\n\n  # here\n");
  EXPECT_TRUE(read_batch_list(comments).empty());
}

// A byte order mark that an editor writes at the start of a UTF-8 list is
// not part of its first word; elsewhere its bytes stand as they are.
TEST(ReadBatchList, ByteOrderMarkAtTheStartIsSkipped) {
  std::istringstream marked("\xEF\xBB\xBF" "a.txt --terms 2\n\xEF\xBB\xBF" "b.txt\n");
  const std::vector<ListLine> lines = read_batch_list(marked);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "a.txt --terms 2");
  EXPECT_EQ(lines[0].words, (std::vector<std::string>{"a.txt", "--terms", "2"}));
  EXPECT_EQ(lines[1].words, std::vector<std::string>{"\xEF\xBB\xBF" "b.txt"});
  std::istringstream mark_only("\xEF\xBB\xBF\n");
  EXPECT_TRUE(read_batch_list(mark_only).empty());
}

}  // namespace
}  // namespace ogden

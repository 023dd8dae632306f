#include "batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "program.h"

namespace ogden {
namespace {

// What one run of the program wrote.
struct Ran {
  int status;
  std::string out, err;
};

Ran ran(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = run_program(args, in, out, err);
  return {status, out.str(), err.str()};
}

// `text` with every "ogden-fit: " at a line's start led on by `name`: the
// messages of a run as a batch names its specimen.
std::string named(const std::string& text, const std::string& name) {
  std::string result;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    result += kMessageLead + name + ": " + line.substr(std::string(kMessageLead).size()) + '\n';
  }
  return result;
}

// The examples' folder, where the runs stand so that files are named as
// given.
class BatchRun : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(OGDEN_EXAMPLES_DIR);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// A batch writes each specimen's report and messages as its run alone
// would, in the specimens' order, under its heading and named in its
// messages; the options of its own line replace the command line's.
TEST_F(BatchRun, EachSpecimenAsItsRunAlone) {
  const Ran first = ran({"--terms", "2", "filled_rubber.csv"});
  const Ran second = ran({"--terms", "2", "faults/percent.csv"});
  const Ran batch = ran({"--terms", "2", "filled_rubber.csv", "faults/percent.csv"});
  EXPECT_EQ(batch.out, "== filled_rubber.csv\n" + first.out + "\n== faults/percent.csv\n" +
                           second.out);
  EXPECT_EQ(batch.err, named(first.err, "filled_rubber.csv") +
                           named(second.err, "faults/percent.csv"));
  EXPECT_EQ(batch.status, kExitUsable);
  const Ran own = ran({"--terms", "1", "filled_rubber.csv"});
  const Ran listed = ran({"--terms", "2", "--batch", "-"}, "filled_rubber.csv --terms 1\n");
  EXPECT_EQ(listed.out, "== -:1 filled_rubber.csv --terms 1\n" + own.out);
  EXPECT_EQ(listed.err, named(own.err, "-:1"));
}

// Specimens that run side by side, a slow one first, are written in their
// order and as each runs alone.
TEST_F(BatchRun, InTheSpecimensOrderWhateverRunsFirst) {
  const std::vector<std::string> lines = {"filled_rubber.csv --global", "one_term_rubber.csv",
                                          "faults/percent.csv --terms 1", "missing.csv"};
  std::string list, out, err;
  for (std::size_t k = 0; k < 3 * lines.size(); ++k) {
    const std::string& line = lines[k % lines.size()];
    list += line + "\n";
    std::vector<std::string> args;
    std::istringstream words(line);
    for (std::string word; words >> word;) args.push_back(word);
    const Ran alone = ran(args);
    const std::string name = "-:" + std::to_string(k + 1);
    out += (k > 0 ? "\n== " : "== ") + name + " " + line + "\n" + alone.out;
    err += named(alone.err, name);
  }
  const Ran batch = ran({"--batch", "-"}, list);
  EXPECT_EQ(batch.out, out);
  EXPECT_EQ(batch.err, err);
  EXPECT_EQ(batch.status, kExitRefused);
}

// The batch's status: refused if any specimen was, else unusable if any is
// (or, under --strict, distrusted), else usable.
TEST_F(BatchRun, StatusOfTheWorstSpecimen) {
  const std::string at_cap = OGDEN_GOLDEN_DIR "/two_terms_uniaxial.in";
  // No points: distrusted, whichever C library's pow the fit takes.
  const std::string distrusted = OGDEN_GOLDEN_DIR "/one_term_no_points.in";
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"filled_rubber.csv", "one_term_rubber.csv"}, kExitUsable},
      {{"filled_rubber.csv", at_cap}, kExitUnusable},
      {{at_cap, "missing.csv", "filled_rubber.csv"}, kExitRefused},
      {{"filled_rubber.csv", distrusted}, kExitUsable},
      {{"--strict", "filled_rubber.csv", distrusted}, kExitUnusable},
      {{"--strict", "--batch", "-"}, kExitUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(ran(c.args, distrusted + "\nfilled_rubber.csv\n").status, c.status);
  }
}

// A line the batch cannot run is refused in its place, under its heading,
// and the specimens after it go on.
TEST_F(BatchRun, ALineRefusedInItsPlace) {
  struct Case {
    std::string line;
    std::string refusal;
  };
  const Case cases[] = {
      {"filled_rubber.csv --plot fit.svg",
       "option '--plot' is for the command line, not a line of the list"},
      {"--batch other.txt", "option '--batch' is for the command line, not a line of the list"},
      {"--help", "option '--help' is for the command line, not a line of the list"},
      {"filled_rubber.csv one_term_rubber.csv",
       "a line of the list names one specimen, found 'filled_rubber.csv' and "
       "'one_term_rubber.csv'"},
      {"--terms 2", "a specimen of a batch is read from its files, not from standard input: "
                    "give its FILE or its tables"},
      {"--planar - --terms 1", "a specimen of a batch is read from its files, not from standard "
                               "input: give its FILE or its tables"},
      {"filled_rubber.csv --terms 7", "option '--terms' needs a term count from 0 to 6, found '7'"},
      {"filled_rubber.csv --bogus", "unknown option '--bogus' (see 'ogden-fit --help')"},
      {"filled_rubber.csv --terms", "option '--terms' needs a term count from 0 to 6"},
      {"filled_rubber.csv --card=", "option '--card' needs a card form (abaqus, ansys or lsdyna)"},
      {"\"missing.csv", "the quote \" at column 1 does not close on its line"},
      {"missing.csv", "cannot open 'missing.csv': No such file or directory"},
  };
  const Ran after = ran({"one_term_rubber.csv"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Ran batch = ran({"--batch", "-"}, c.line + "\none_term_rubber.csv\n");
    EXPECT_EQ(batch.status, kExitRefused);
    EXPECT_EQ(batch.err, "ogden-fit: -:1: " + c.refusal + "\n" + named(after.err, "-:2"));
    EXPECT_EQ(batch.out.substr(batch.out.find("\n\n== -:2")),
              "\n\n== -:2 one_term_rubber.csv\n" + after.out);
    const Ran json = ran({"--json", "--batch", "-"}, c.line + "\n");
    EXPECT_NE(json.out.find("\"refused\": "), std::string::npos) << json.out;
  }
}

// A stream buffer that refuses every byte, like a full device.
class FullDevice : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Output that cannot be written stops the batch with one message, after the
// first specimen's messages and before any later specimen's.
TEST_F(BatchRun, AFailedWriteStopsTheBatch) {
  std::istringstream in;
  FullDevice device;
  std::ostream out(&device);
  std::ostringstream err;
  EXPECT_EQ(run_program({"missing.csv", "filled_rubber.csv", "other.csv"}, in, out, err),
            kExitRefused);
  EXPECT_EQ(err.str(),
            "ogden-fit: missing.csv: cannot open 'missing.csv': No such file or directory\n"
            "ogden-fit: cannot write the report to standard output\n");
}

// What is refused at once, with one line and nothing written: a batch that
// cannot start.
TEST_F(BatchRun, RefusedAtOnce) {
  struct Case {
    std::vector<std::string> args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--batch", "list.txt", "filled_rubber.csv"},
       "option '--batch' names the specimens: give no FILE beside it (found 'filled_rubber.csv')"},
      {{"--batch", "list.txt", "--planar", "p.csv"},
       "option '--batch' names the specimens: give the tables on the lines of the list, not "
       "beside it (found --planar)"},
      {{"a.csv", "b.csv", "--uniaxial", "u.csv"},
       "the tables of --uniaxial, --planar and --equibiaxial are the input of one specimen: "
       "give no FILE beside them (found 'a.csv')"},
      {{"--plot", "fit.svg", "a.csv", "b.csv"},
       "option '--plot' writes the chart of one specimen: give it to a run of one FILE"},
      {{"--batch", "no_such_list.txt"},
       "cannot open the list 'no_such_list.txt': No such file or directory"},
      {{"--batch", "laboratory"}, "cannot read the list 'laboratory': it is a directory"},
      {{"--batch", "-"}, "the list '-' names no specimen"},
      {{"--batch"}, "option '--batch' needs a list file"},
      {{"--batch="}, "option '--batch' needs a list file"},
      {{"--batch", "-", "--terms"}, "option '--terms' needs a term count from 0 to 6"},
      {{"a.csv", "b.csv", "--weights"}, "option '--weights' needs three weights WU,WP,WE"},
      {{"a.csv", "b.csv", "--bogus"}, "unknown option '--bogus' (see 'ogden-fit --help')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const Ran batch = ran(c.args, "# a list of comments only\n");
    EXPECT_EQ(batch.status, kExitRefused);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, "ogden-fit: " + c.refusal + "\n");
  }
  EXPECT_EQ(ran({"--help", "a.csv", "b.csv"}).out, usage_text());
}

}  // namespace
}  // namespace ogden

#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "message_text.h"

namespace ogden {
namespace {

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every tests/golden/NAME.in runs through the whole program, with the
// arguments of NAME.args (one a line) where that file exists, from the golden
// folder; its standard output, error stream and exit status must match
// NAME.out, NAME.err and NAME.status byte for byte.
TEST(Golden, WholeRunsMatchTheirFiles) {
  const std::filesystem::path folder = OGDEN_GOLDEN_DIR;
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".in") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    auto expected = [&](const char* extension) {
      return slurp(std::filesystem::path(input).replace_extension(extension));
    };
    std::vector<std::string> args;
    std::istringstream arg_lines(expected(".args"));
    for (std::string line; std::getline(arg_lines, line);) args.push_back(line);
    std::istringstream in(slurp(input));
    std::ostringstream out, err;
    const int status = run_program(args, in, out, err);
    EXPECT_EQ(out.str(), expected(".out"));
    EXPECT_EQ(err.str(), expected(".err"));
    EXPECT_EQ(std::to_string(status) + "\n", expected(".status"));
  }
  std::filesystem::current_path(previous);
}

// --strict changes the exit status of a run with a warning that says not to
// trust the result, from 0 to 2, and nothing else: a clean run, one with a
// note only, a refused run and a fit that cannot be used keep their status,
// and every run keeps its report and its messages.
TEST(RunProgram, StrictExitsTwoOnADistrustWarning) {
  const std::string example =
      slurp(std::filesystem::path(OGDEN_EXAMPLES_DIR) / "filled_rubber.csv");
  const std::string at_cap =
      slurp(std::filesystem::path(OGDEN_GOLDEN_DIR) / "two_terms_uniaxial.in");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    int status;         // without --strict
    int strict_status;  // with it
  };
  // Every run but the clean one writes a line on the error stream.
  const std::vector<Case> cases = {
      {"a clean run", {}, example, kExitUsable, kExitUsable},
      {"no points: a distrust warning", {}, "3,0,0,0\n", kExitUsable, kExitUnusable},
      {"a poorly determined term", {"--terms", "4"}, example, kExitUsable, kExitUnusable},
      {"a note only", {"--error", "relative"}, "1,5,0,0\n0,0\n0.1,0\n0.5,1.2\n1,2\n2,3.1\n",
       kExitUsable, kExitUsable},
      {"input after the points: a note", {}, "0,1,0,0\n0.5,1\n0.6,1.1\n", kExitUsable,
       kExitUsable},
      {"a refused input", {}, "3,1,0,0\nx\n", kExitRefused, kExitRefused},
      {"a fit at the cap", {}, at_cap, kExitUnusable, kExitUnusable},
  };
  for (const Case& c : cases) {
    std::vector<std::string> strict = c.args;
    strict.insert(strict.begin(), "--strict");
    std::istringstream in(c.input), strict_in(c.input);
    std::ostringstream out, err, strict_out, strict_err;
    EXPECT_EQ(run_program(c.args, in, out, err), c.status) << c.name;
    EXPECT_EQ(run_program(strict, strict_in, strict_out, strict_err), c.strict_status) << c.name;
    EXPECT_EQ(strict_out.str(), out.str()) << c.name;
    EXPECT_EQ(strict_err.str(), err.str()) << c.name;
    EXPECT_EQ(err.str().empty(), c.name == "a clean run") << c.name << ": " << err.str();
  }
}

// A table named "-" is read from standard input, as its file would be.
TEST(RunProgram, TableFromStandardInput) {
  const std::filesystem::path table =
      std::filesystem::path(OGDEN_EXAMPLES_DIR) / "laboratory" / "planar.csv";
  std::istringstream none;
  std::ostringstream from_file, file_err;
  const int file_status =
      run_program({"--planar", table.string(), "--terms", "2"}, none, from_file, file_err);
  std::istringstream in(slurp(table));
  std::ostringstream from_input, input_err;
  EXPECT_EQ(run_program({"--terms", "2", "--planar", "-"}, in, from_input, input_err),
            file_status);
  EXPECT_EQ(from_input.str(), from_file.str());
  // The warnings name the table's source: "-" in place of the file's name.
  const std::string text = file_err.str(), path = escape(table.string());
  std::string named;
  for (std::size_t from = 0, at; from < text.size(); from = at + path.size()) {
    at = std::min(text.find(path, from), text.size());
    named += text.substr(from, at - from) + (at < text.size() ? "-" : "");
  }
  EXPECT_EQ(input_err.str(), named);
  EXPECT_FALSE(from_input.str().empty());
}

// The chart's title: the base names of the input files (standard input's
// tables by their source), or the title given, escaped for XML.
TEST(RunProgram, ChartTitleNamesTheInputs) {
  const std::filesystem::path laboratory = std::filesystem::path(OGDEN_EXAMPLES_DIR) / "laboratory";
  const std::filesystem::path chart =
      std::filesystem::temp_directory_path() / "ogden_fit_chart_title_test.svg";
  struct Case {
    std::vector<std::string> args;
    const char* title;  // the title's text element ends with this
  };
  const std::string uniaxial = (laboratory / "uniaxial.csv").string();
  const std::string planar = (laboratory / "planar.csv").string();
  const Case cases[] = {
      {{"--uniaxial", uniaxial, "--planar", planar, "--terms", "1", "--strain", "percent"},
       ">uniaxial.csv, planar.csv</text>"},
      {{(std::filesystem::path(OGDEN_EXAMPLES_DIR) / "filled_rubber.csv").string()},
       ">filled_rubber.csv</text>"},
      {{"--uniaxial", uniaxial, "--terms", "1", "--title", "EPDM <70> & co"},
       ">EPDM &lt;70&gt; &amp; co</text>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> args = c.args;
    args.push_back("--plot");
    args.push_back(chart.string());
    std::istringstream none;
    std::ostringstream out, err;
    run_program(args, none, out, err);
    const std::string svg = slurp(chart);
    std::filesystem::remove(chart);
    const std::size_t title = svg.find(" font-size=\"16\" text-anchor=\"middle\">");
    ASSERT_NE(title, std::string::npos) << err.str();
    const std::string element = svg.substr(title, svg.find('\n', title) - title);
    EXPECT_EQ(element.substr(element.size() - std::string(c.title).size()), c.title);
  }
}

// A stream buffer that refuses every byte, like a full device.
class FullDevice : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(RunProgram, FailedWriteIsAnError) {
  std::istringstream in("1,0,0,0\n");
  FullDevice device;
  std::ostream out(&device);
  std::ostringstream err;
  EXPECT_EQ(run_program({}, in, out, err), kExitRefused);
  EXPECT_EQ(err.str(), "ogden-fit: cannot write the report to standard output\n");
}

}  // namespace
}  // namespace ogden

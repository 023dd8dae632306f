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

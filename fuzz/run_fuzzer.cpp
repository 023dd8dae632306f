// The whole run from bytes to report, with and without the options that add
// to it: a complete report with exit status 0 or 2 that agrees with what it
// printed (and with the warnings on the error stream), or a one-line refusal
// with nothing on standard output and exit status 1.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

constexpr std::size_t kMaxInputBytes = 1024;   // keeps every fit of a run short
constexpr std::size_t kMaxGlobalBytes = 256;   // --global only on inputs this short: it fits
                                               // dozens of times
constexpr char kMaxGlobalTerms = '2';          // and of at most this many terms (the header's
                                               // first byte): each term adds a level of searches

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    require(end != std::string::npos);  // every line is ended
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// The first byte chooses options: bit 0 --details, bit 1 --abaqus, bit 2
// --global (on short inputs of few terms); the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInputBytes) return -1;
  std::vector<std::string> args;
  if (data[0] & 1) args.push_back("--details");
  if (data[0] & 2) args.push_back("--abaqus");
  if ((data[0] & 4) && size <= kMaxGlobalBytes && size > 1 && data[1] <= kMaxGlobalTerms) {
    args.push_back("--global");
  }
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::ostringstream out, err;
  const int status = ogden::run_program(args, in, out, err);
  const std::vector<std::string> report = lines_of(out.str());
  const std::vector<std::string> messages = lines_of(err.str());
  if (status == ogden::kExitRefused) {
    require(report.empty() && messages.size() == 1);
    require(messages[0].rfind("ogden-fit: ", 0) == 0);
    return 0;
  }
  require(status == ogden::kExitUsable || status == ogden::kExitUnusable);
  // Status line, one line per term, the label, the line of constants; then
  // what the options add.
  std::size_t label = 0;
  while (label < report.size() && report[label] != "Abaqus format") ++label;
  require(label >= 1 && label <= 1 + 6 && label + 1 < report.size());
  require(report[0].rfind("ANSER count = ", 0) == 0);
  const std::size_t terms = label - 1;
  std::size_t commas = 0;
  for (char c : report[label + 1]) commas += c == ',';
  require(commas == 2 * terms);
  // --details always adds its section; --abaqus adds the card where there is one.
  if ((data[0] & 3) == 0) require(report.size() == label + 2);
  if (data[0] & 1) require(report.size() > label + 2);
  const bool capped = report[0].rfind("ANSER count = 1000,", 0) == 0;
  // Not-a-number and infinity forms in the report proper (the details may
  // hold their own).
  bool non_finite = false;
  for (std::size_t k = 0; k <= label + 1; ++k) non_finite |= report[k].find('#') != std::string::npos;
  // Warnings on the data, stability and the card may come with either
  // status; an unusable fit adds one last line that says why.
  auto is_verdict = [](const std::string& line) {
    return line.rfind("ogden-fit: warning: the fit reached ", 0) == 0 ||
           line.rfind("ogden-fit: warning: the report holds ", 0) == 0;
  };
  std::size_t notes = 0;
  for (const std::string& line : messages) {
    notes += line.rfind("ogden-fit: warning: ", 0) == 0 && !is_verdict(line);
  }
  if (status == ogden::kExitUsable) {
    require(notes == messages.size() && !capped && !non_finite);
  } else {
    require(notes + 1 == messages.size() && (capped || non_finite));
    require(messages.back().rfind("ogden-fit: warning: the ", 0) == 0);
  }
  return 0;
}

// The whole run from bytes to report: a complete report with exit status 0
// or 2 that agrees with what it printed (and with the warnings on the error
// stream), or a one-line refusal with nothing on standard output and exit
// status 1.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

namespace {

constexpr std::size_t kMaxInputBytes = 1024;  // keeps every fit of a run short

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInputBytes) return -1;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out, err;
  const int status = ogden::run_program({}, in, out, err);
  const std::vector<std::string> report = lines_of(out.str());
  const std::vector<std::string> messages = lines_of(err.str());
  if (status == ogden::kExitRefused) {
    require(report.empty() && messages.size() == 1);
    require(messages[0].rfind("ogden-fit: ", 0) == 0);
    return 0;
  }
  require(status == ogden::kExitUsable || status == ogden::kExitUnusable);
  // Status line, one line per term, the label, the line of constants.
  require(report.size() >= 3 && report.size() <= 3 + 6);
  require(report[0].rfind("ANSER count = ", 0) == 0);
  require(report[report.size() - 2] == "Abaqus format");
  const std::size_t terms = report.size() - 3;
  std::size_t commas = 0;
  for (char c : report.back()) commas += c == ',';
  require(commas == 2 * terms);
  const bool capped = report[0].rfind("ANSER count = 1000,", 0) == 0;
  const bool non_finite = out.str().find('#') != std::string::npos;
  // Stability warnings may come with either status; an unusable fit adds one
  // last line that says why.
  std::size_t stability = 0;
  for (const std::string& line : messages) {
    stability += line.rfind("ogden-fit: warning: unstable in ", 0) == 0;
  }
  if (status == ogden::kExitUsable) {
    require(stability == messages.size() && !capped && !non_finite);
  } else {
    require(stability + 1 == messages.size() && (capped || non_finite));
    require(messages.back().rfind("ogden-fit: warning: the ", 0) == 0);
  }
  return 0;
}

// The whole run from bytes to report, with and without the options that add
// to it: a complete report with exit status 0 or 2 that agrees with what it
// printed (and with the warnings on the error stream), or a one-line refusal
// with nothing on standard output and exit status 1. A material card holds
// only finite numbers; a chart, written to a scratch file and read back,
// holds only finite coordinates; both are well-formed UTF-8.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"
#include "utf8_text.h"

namespace {

constexpr std::size_t kMaxInputBytes = 1024;   // keeps every fit of a run short
constexpr std::size_t kMaxGlobalBytes = 256;   // --global only on inputs this short: it fits
                                               // dozens of times
constexpr char kMaxGlobalTerms = '2';          // and of at most this many terms (the header's
                                               // first byte): each term adds a level of searches
constexpr double kMaxPixel = 12.0 * 640;       // a chart's coordinates stay this near its
                                               // origin (the curves' clamp, and a margin)
constexpr const char* kCardForms[] = {"--card=abaqus", "--card=ansys", "--card=lsdyna",
                                      "--card=abaqus"};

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

// The scratch file of this process's charts.
const std::string& chart_path() {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("ogden_run_fuzzer_" + std::to_string(::getpid()) + ".svg")).string();
  return path;
}

// The options the first byte chooses: bit 0 --details, bit 1 a card (its
// form from bits 5 and 6), bit 2 --global (on short inputs of few terms),
// bit 3 --plot to the scratch file, bit 4 with it --units.
std::vector<std::string> options_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (data[0] & 1) args.push_back("--details");
  if (data[0] & 2) args.push_back(kCardForms[(data[0] >> 5) & 3]);
  if ((data[0] & 4) && size <= kMaxGlobalBytes && size > 1 && data[1] <= kMaxGlobalTerms) {
    args.push_back("--global");
  }
  if (data[0] & 8) {
    args.insert(args.end(), {"--plot", chart_path()});
    if (data[0] & 16) args.insert(args.end(), {"--units", "N/mm\xc2\xb2"});
  }
  return args;
}

// Whether `token` is the whole of a finite number.
bool finite_number(std::string_view token) {
  double value = 0.0;
  const auto read = std::from_chars(token.data(), token.data() + token.size(), value);
  return read.ec == std::errc() && read.ptr == token.data() + token.size() && std::isfinite(value);
}

// Whether `token` is a word of a card's syntax (TBDATA, OGDEN): letters only,
// and no spelling of a non-finite number.
bool card_word(const std::string& token) {
  for (char c : token) {
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  std::string lower;
  for (char c : token) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower != "inf" && lower != "infinity" && lower != "nan";
}

// The card at the end of the report, from its first comment line: every
// line UTF-8, every field of a line that is no comment or keyword a finite
// number or a word of the card's syntax.
void check_card(const std::vector<std::string>& report, std::size_t after) {
  std::size_t k = after;
  auto comment = [](const std::string& line) {
    return line.rfind("**", 0) == 0 || line.rfind("!", 0) == 0 || line.rfind("$", 0) == 0;
  };
  while (k < report.size() && !comment(report[k])) ++k;
  for (; k < report.size(); ++k) {
    const std::string& line = report[k];
    require(ogden::well_formed_utf8(line));
    if (line.empty() || comment(line) || line[0] == '*') continue;
    std::string token;
    for (std::size_t i = 0; i <= line.size(); ++i) {
      if (i < line.size() && line[i] != ',' && line[i] != ' ') {
        token += line[i];
        continue;
      }
      require(token.empty() || finite_number(token) || card_word(token));
      token.clear();
    }
  }
}

// Every value of the coordinate attributes of `svg` (a list of numbers for
// points=) is finite and near the image.
void check_coordinates(const std::string& svg) {
  static const std::vector<std::string> kAttributes = {
      " x=\"", " y=\"", " x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"", " r=\"",
      " width=\"", " height=\"", " points=\""};
  for (const std::string& attribute : kAttributes) {
    for (std::size_t at = svg.find(attribute); at != std::string::npos;
         at = svg.find(attribute, at + 1)) {
      const std::size_t start = at + attribute.size(), end = svg.find('"', start);
      require(end != std::string::npos);
      std::string_view values(svg.data() + start, end - start);
      for (std::size_t i = 0; i < values.size();) {
        const std::size_t stop = std::min(values.find_first_of(" ,", i), values.size());
        const std::string_view token = values.substr(i, stop - i);
        double value = 0.0;
        require(finite_number(token));
        std::from_chars(token.data(), token.data() + token.size(), value);
        require(std::fabs(value) <= kMaxPixel);
        i = stop + 1;
      }
    }
  }
}

// The chart of a run that wrote one: read back, removed, well-formed UTF-8
// with finite coordinates and no non-finite number written by the chart's
// number forms.
void check_chart() {
  std::string svg;
  {
    std::ifstream in(chart_path(), std::ios::binary);
    require(static_cast<bool>(in));
    svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(chart_path().c_str());
  require(svg.rfind("<?xml ", 0) == 0 && svg.size() >= 7 &&
          svg.compare(svg.size() - 7, 7, "</svg>\n") == 0);
  require(ogden::well_formed_utf8(svg));
  require(svg.find("inf") == std::string::npos && svg.find("nan") == std::string::npos);
  check_coordinates(svg);
}

}  // namespace

namespace {

// A complete report of status `status` with the warnings `messages`, the
// sections `options` (the first byte) asks for, and the card's numbers
// finite.
void check_report(std::uint8_t options, int status, const std::vector<std::string>& report,
                  const std::vector<std::string>& messages) {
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
  // --details always adds its section; a card comes where there is one.
  if ((options & 3) == 0) require(report.size() == label + 2);
  if (options & 1) require(report.size() > label + 2);
  if (options & 2) check_card(report, label + 2);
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
}

}  // namespace

// The first byte chooses options (see options_of); the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInputBytes) return -1;
  const std::vector<std::string> args = options_of(data, size);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::ostringstream out, err;
  const int status = ogden::run_program(args, in, out, err);
  const std::vector<std::string> report = lines_of(out.str());
  const std::vector<std::string> messages = lines_of(err.str());
  if (status == ogden::kExitRefused) {
    require(report.empty() && messages.size() == 1);
    require(messages[0].rfind("ogden-fit: ", 0) == 0);
    require(!std::filesystem::exists(chart_path()));  // nothing half-written
    return 0;
  }
  check_report(data[0], status, report, messages);
  if (data[0] & 8) check_chart();
  return 0;
}

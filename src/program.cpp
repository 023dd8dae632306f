#include "program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "analysis.h"
#include "command_line.h"
#include "global_search.h"
#include "number_format.h"
#include "ogden_fit.h"
#include "plot.h"
#include "reader.h"
#include "report.h"

namespace ogden {

namespace {

constexpr const char* kName = "ogden-fit: ";  // lead of every message

// Reads the data set the options name into `problem`; on a refusal writes
// its message to `err` and returns false.
bool read_input(const Options& options, std::istream& in, FitProblem& problem,
                std::ostream& err) {
  ReadError read_error;
  if (options.reads_standard_input()) {
    if (read_test_data(in, problem, read_error)) return true;
    err << kName << describe(read_error) << '\n';
    return false;
  }
  const std::string& source = options.input_path;
  std::error_code ignored;
  if (std::filesystem::is_directory(source, ignored)) {
    err << kName << "cannot read '" << source << "': it is a directory\n";
    return false;
  }
  std::ifstream file(source, std::ios::binary);
  if (!file) {
    err << kName << "cannot open '" << source << "': " << std::strerror(errno) << '\n';
    return false;
  }
  if (read_test_data(file, problem, read_error)) return true;
  err << kName << describe(read_error, source) << '\n';
  return false;
}

// One line on how the global search went, for --details.
std::string describe_search(const GlobalResult& global, int n) {
  std::string note = "Global search: " + std::to_string(global.sets_screened) +
                     " exponent sets screened, " + std::to_string(global.starts_refined) +
                     " starts refined (the fixed start among them); the best began ";
  if (global.fixed_start_won) return note + "at the fixed start\n";
  note += "at the exponents";
  for (int j = 0; j < n; ++j) note += (j ? ", " : " ") + format_g(term(global.start, j).alpha);
  note += ", polished from the grid set";
  for (int j = 0; j < n; ++j) note += (j ? ", " : " ") + format_g(global.grid_exponents[j]);
  return note + "\n";
}

// The fit the options ask for, and for --details the line on how a global
// search went (empty without one).
struct Fitted {
  FitResult result;
  std::string search_note;
};
Fitted fit(const Options& options, const FitProblem& problem) {
  Fitted fitted;
  if (options.global) {
    const GlobalResult global = global_fit(problem);
    fitted.result = global.fit;
    fitted.search_note = describe_search(global, problem.term_count);
  } else {
    fitted.result = run_fit(problem, start_vector(problem.term_count));
  }
  return fitted;
}

// Everything a run writes, composed before any of it is written.
struct Outputs {
  std::string report;                 // standard output
  std::string plot;                   // the chart, when asked for
  std::vector<std::string> warnings;  // one line each, without the program's name
};
Outputs compose(const Options& options, const FitProblem& problem, const Fitted& fitted,
                const FitAnalysis& analysis) {
  Outputs outputs;
  outputs.warnings = analysis.stability_warnings;
  outputs.report = format_report(fitted.result);
  if (options.details) {
    outputs.report += '\n';
    outputs.report += format_details(analysis, fitted.search_note);
  }
  if (options.abaqus) {
    if (const std::string obstacle = card_obstacle(fitted.result); obstacle.empty()) {
      outputs.report += '\n';
      outputs.report += format_abaqus_card(fitted.result);
    } else {
      outputs.warnings.push_back("no material card: " + obstacle);
    }
  }
  if (!options.plot_path.empty()) outputs.plot = plot_svg(problem, fitted.result);
  if (!analysis.verdict.usable) outputs.warnings.push_back(analysis.verdict.reason);
  return outputs;
}

// Writes `text` to `path` in one piece: to a new file beside it first, then
// renamed over it, so that the file is never seen half-written.
bool write_file(const std::string& path, const std::string& text, std::string& error) {
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (file) file.flush();
    if (!file) {
      error = std::strerror(errno);
      file.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) {
    error = failure.message();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace

int run_program(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
  Options options;
  std::string error;
  if (!parse_options(args, options, error)) {
    err << kName << error << '\n';
    return kExitRefused;
  }
  if (options.help || options.version) {
    out << (options.help ? kUsage : "ogden-fit " OGDEN_FIT_VERSION "\n");
    out.flush();
    return out ? kExitUsable : kExitRefused;
  }

  FitProblem problem;
  if (!read_input(options, in, problem, err)) return kExitRefused;
  const Fitted fitted = fit(options, problem);
  const FitAnalysis analysis = analyse(problem, fitted.result, options.details);
  const Outputs outputs = compose(options, problem, fitted, analysis);

  if (!options.plot_path.empty() && !write_file(options.plot_path, outputs.plot, error)) {
    err << kName << "cannot write the plot '" << options.plot_path << "': " << error << '\n';
    return kExitRefused;
  }
  out.write(outputs.report.data(), static_cast<std::streamsize>(outputs.report.size()));
  out.flush();
  if (!out) {
    err << kName << "cannot write the report to standard output\n";
    return kExitRefused;
  }
  for (const std::string& warning : outputs.warnings) err << kName << "warning: " << warning << '\n';
  return analysis.verdict.usable ? kExitUsable : kExitUnusable;
}

}  // namespace ogden

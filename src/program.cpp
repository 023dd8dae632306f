#include "program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "analysis.h"
#include "global_search.h"
#include "ogden_fit.h"
#include "plot.h"
#include "report.h"
#include "test_data.h"

namespace ogden {

namespace {

constexpr const char* kName = "ogden-fit: ";  // lead of every message

constexpr const char* kUsage =
    "Usage: ogden-fit [OPTIONS] [FILE]\n"
    "Fits the incompressible Ogden model to rubber test data read from FILE or,\n"
    "for no FILE or \"-\", from standard input, and writes the fitted constants.\n"
    "\n"
    "Options:\n"
    "  --details      add fit quality per mode and Drucker stability limits\n"
    "  --abaqus       add the *HYPERELASTIC, OGDEN material card\n"
    "  --plot F.svg   write an SVG chart of the data and the fitted curves to F.svg\n"
    "  --global       search a grid of exponent sets for the best fit, then refine it\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Input: a header \"N,U,P,E\" (N Ogden terms, 0 to 6; U, P and E the numbers of\n"
    "uniaxial, planar and equibiaxial points), then one \"strain,stress\" pair per\n"
    "point, the uniaxial points first, then the planar ones, then the equibiaxial\n"
    "ones. Strain is nominal (engineering) strain, stress nominal stress.\n"
    "\n"
    "Exit status: 0 a usable fit; 1 refused options or input, or an output that\n"
    "could not be written; 2 a complete report of a fit that reached the iteration\n"
    "cap or holds values that are not finite.\n";

struct Options {
  bool help = false;
  bool version = false;
  bool details = false;
  bool abaqus = false;
  bool global = false;
  std::string plot_path;   // empty: no plot
  std::string input_path;  // empty or "-": standard input
};

// Parses `args` into `options`; on a refusal returns false with `error` set.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error) {
  bool files_only = false;
  bool have_input = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
      if (have_input) {
        error = "more than one input file: '" + options.input_path + "' and '" + arg + "'";
        return false;
      }
      have_input = true;
      options.input_path = arg;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const bool has_value = equals != std::string::npos;
    if (arg == "--") {
      files_only = true;
    } else if (name == "--plot") {
      if (has_value) {
        options.plot_path = arg.substr(equals + 1);
      } else if (k + 1 < args.size()) {
        options.plot_path = args[++k];
      }
      if (options.plot_path.empty()) {
        error = "option '--plot' needs a file name";
        return false;
      }
    } else if (name == "--details" || name == "--abaqus" || name == "--global" ||
               name == "--help" || name == "-h" || name == "--version") {
      if (has_value) {
        error = "option '" + name + "' takes no value";
        return false;
      }
      options.details |= name == "--details";
      options.abaqus |= name == "--abaqus";
      options.global |= name == "--global";
      options.help |= name == "--help" || name == "-h";
      options.version |= name == "--version";
    } else {
      error = "unknown option '" + arg + "' (see 'ogden-fit --help')";
      return false;
    }
  }
  return true;
}

// One line on how the global search went, for --details.
std::string describe_search(const GlobalResult& global, int n) {
  std::string note = "Global search: " + std::to_string(global.sets_screened) +
                     " exponent sets screened, " + std::to_string(global.starts_refined) +
                     " starts refined (the fixed start among them); the best began ";
  if (global.fixed_start_won) return note + "at the fixed start\n";
  note += "at the exponents";
  for (int j = 0; j < n; ++j) note += (j ? ", " : " ") + format_g(global.start[2 * j + 1]);
  note += ", polished from the grid set";
  for (int j = 0; j < n; ++j) note += (j ? ", " : " ") + format_g(global.grid_exponents[j]);
  return note + "\n";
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
  ReadError read_error;
  bool read = false;
  std::string source;  // the file's name in messages; empty for standard input
  if (options.input_path.empty() || options.input_path == "-") {
    read = read_test_data(in, problem, read_error);
  } else {
    source = options.input_path;
    std::error_code ignored;
    if (std::filesystem::is_directory(source, ignored)) {
      err << kName << "cannot read '" << source << "': it is a directory\n";
      return kExitRefused;
    }
    std::ifstream file(source, std::ios::binary);
    if (!file) {
      err << kName << "cannot open '" << source << "': " << std::strerror(errno) << '\n';
      return kExitRefused;
    }
    read = read_test_data(file, problem, read_error);
  }
  if (!read) {
    err << kName << describe(read_error, source) << '\n';
    return kExitRefused;
  }

  const int n = problem.term_count;
  FitResult result;
  std::string search_note;  // for --details: how the global search went
  if (options.global) {
    const GlobalResult global = global_fit(problem);
    result = global.fit;
    search_note = describe_search(global, n);
  } else {
    result = run_fit(problem, start_vector(n));
  }

  std::vector<std::string> warnings = stability_warnings(problem, result.parameters);
  std::string text = format_report(result, n);
  if (options.details) {
    text += '\n';
    text += format_details(problem, result, search_note);
  }
  if (options.abaqus) {
    if (const std::string card = format_abaqus_card(result, n); !card.empty()) {
      text += '\n';
      text += card;
    } else {
      warnings.push_back(n == 0 ? "no material card: the fit has no terms"
                                : "no material card: the fitted constants are not all finite");
    }
  }
  if (!options.plot_path.empty() &&
      !write_file(options.plot_path, plot_svg(problem, result), error)) {
    err << kName << "cannot write the plot '" << options.plot_path << "': " << error << '\n';
    return kExitRefused;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) {
    err << kName << "cannot write the report to standard output\n";
    return kExitRefused;
  }
  for (const std::string& warning : warnings) err << kName << "warning: " << warning << '\n';
  const Verdict verdict = judge(result, n);
  if (!verdict.usable) {
    err << kName << "warning: " << verdict.problem << '\n';
    return kExitUnusable;
  }
  return kExitUsable;
}

}  // namespace ogden

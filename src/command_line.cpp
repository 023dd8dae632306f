/*
 * Turns the argument list into the fields of Options, or into one error line at the first argument
 * it refuses. parse_options walks the list once from left to right: operands become the input
 * path, switches set flags, and an option with a value goes through take_value, which may move the
 * shared index past the argument it consumed. Fields set before a refusal stay set, so the options
 * are complete only after a return of true.
 */
#include "command_line.h"

#include "message_text.h"

namespace ogden {

const char* const kUsage =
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

namespace {

// The value of the option args[k], from "NAME=VALUE" or else the next
// argument (k then moves to it), into `value`; refuses a value that is
// missing or empty, and an option given before (`value` not empty).
bool take_value(const std::vector<std::string>& args, std::size_t& k, const char* what,
                std::string& value, std::string& error) {
  const std::string& arg = args[k];
  // Only the first '=' splits: --plot=a=b.svg gives the name --plot and the value a=b.svg.
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  // The value itself records that the option was given, so it must be empty when parsing starts.
  if (!value.empty()) {
    error = "option " + quote(name) + " given twice";
    return false;
  }
  if (equals != std::string::npos) {
    value = arg.substr(equals + 1);
  } else if (k + 1 < args.size()) {
    // Moves the caller's index as well, so that the loop does not read the value again as an
    // argument of its own. It is taken whatever it begins with: after --plot, --details is a file
    // name.
    value = args[++k];
  }
  // Reached with an empty value both for --plot= and for a --plot that ends the list.
  if (value.empty()) {
    error = "option " + quote(name) + " needs " + what;
    return false;
  }
  return true;
}

}  // namespace

// Entry 0 is parsed like the rest, so args must not hold the program's name.
bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error) {
  bool files_only = false;
  bool have_input = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
      // A flag of its own, since an empty argument is an operand too and its path would not show
      // that one was given.
      if (have_input) {
        error = "more than one input file: " + quote(options.input_path) + " and " + quote(arg);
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
      if (!take_value(args, k, "a file name", options.plot_path, error)) return false;
    } else if (name == "--details" || name == "--abaqus" || name == "--global" ||
               name == "--help" || name == "-h" || name == "--version") {
      if (has_value) {
        error = "option " + quote(name) + " takes no value";
        return false;
      }
      // Or-ing keeps what earlier arguments set, so a repeated switch is accepted.
      options.details |= name == "--details";
      options.abaqus |= name == "--abaqus";
      options.global |= name == "--global";
      options.help |= name == "--help" || name == "-h";
      options.version |= name == "--version";
    } else {
      error = "unknown option " + quote(arg) + " (see 'ogden-fit --help')";
      return false;
    }
  }
  return true;
}

}  // namespace ogden

#include "command_line.h"

#include "message_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ogden {

const char* const kUsage =
    "Usage: ogden-fit [OPTIONS] [FILE]\n"
    "Fits the incompressible Ogden model to rubber test data read from FILE or,\n"
    "for no FILE or \"-\", from standard input, and writes the fitted constants.\n"
    "\n"
    "Options:\n"
    "  --details      add fit quality per mode and Drucker stability limits\n"
    "  --card FORM    add the material card for abaqus, ansys or lsdyna\n"
    "  --abaqus       the same as --card abaqus\n"
    "  --bulk K       state the initial bulk modulus K on the card (else incompressible)\n"
    "  --poisson NU   state Poisson's ratio NU on the card instead (-1 < NU < 0.5)\n"
    "  --density RHO  the density of the LS-DYNA card\n"
    "  --plot F.svg   write an SVG chart of the data and the fitted curves to F.svg\n"
    "  --units TEXT   name the stress unit on the chart's axes (e.g. MPa)\n"
    "  --uniaxial F, --planar F, --equibiaxial F\n"
    "                 read a mode's points from a table of its own (no FILE)\n"
    "  --terms N      fit N terms (0 to 6): with tables, or instead of the header's\n"
    "  --columns S,T  the strain and stress columns of the tables (1-based)\n"
    "  --strain FORM  the tables' strain: nominal (default), percent or stretch\n"
    "  --stress FORM  the tables' stress: nominal (default) or true\n"
    "  --global       search a grid of exponent sets for the best fit, then refine it\n"
    "  --compare      add a table of the global fits of 1 to 6 terms, to choose N\n"
    "  --error KIND   minimise the absolute (default) or the relative error\n"
    "  --weights WU,WP,WE  weigh the squared residuals of the uniaxial, planar and\n"
    "                 equibiaxial points (default 1,1,1; 0 leaves a mode out)\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Input: a header \"N,U,P,E\" (N Ogden terms, 0 to 6; U, P and E the numbers of\n"
    "uniaxial, planar and equibiaxial points), then one \"strain,stress\" pair per\n"
    "point, the uniaxial points first, then the planar ones, then the equibiaxial\n"
    "ones. Strain is nominal (engineering) strain, stress nominal stress. Or one\n"
    "table of strain and stress per mode: header lines, '#' comments, the\n"
    "delimiter ',', ';', a tab or blanks, a decimal comma beside ';', tabs or blanks.\n"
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
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  if (!value.empty()) {
    error = "option " + quote(name) + " given twice";
    return false;
  }
  if (equals != std::string::npos) {
    value = arg.substr(equals + 1);
  } else if (k + 1 < args.size()) {
    value = args[++k];
  }
  if (value.empty()) {
    error = "option " + quote(name) + " needs " + what;
    return false;
  }
  return true;
}

// A finite number that is the whole of `text`.
bool read_number(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The card's options from their texts (each empty when not given), checked
// against each other and against their ranges.
bool card_options(const std::string& name, const std::string& bulk, const std::string& poisson,
                  const std::string& density, Options& options, std::string& error) {
  if (name.empty()) {
    const char* stray = !bulk.empty() ? "--bulk" : !poisson.empty() ? "--poisson"
                        : !density.empty() ? "--density" : nullptr;
    if (stray == nullptr) return true;
    error = "option " + quote(stray) + " is for a material card: add --card FORM or --abaqus";
    return false;
  }
  CardOptions card;
  if (!card_form_of(name, card.form)) {
    error = "option '--card' takes abaqus, ansys or lsdyna, found " + quote(name);
    return false;
  }
  if (!bulk.empty() && !poisson.empty()) {
    error = "options '--bulk' and '--poisson' both give the compressibility: give one";
    return false;
  }
  double value = 0.0;
  if (!bulk.empty()) {
    if (!read_number(bulk, value) || !(value > 0.0)) {
      error = "option '--bulk' needs a bulk modulus above 0, found " + quote(bulk);
      return false;
    }
    card.bulk_modulus = value;
  }
  if (!poisson.empty()) {
    if (!read_number(poisson, value) || !(value > -1.0 && value < 0.5)) {
      error = "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found " +
              quote(poisson);
      return false;
    }
    card.poisson = value;
  }
  if (!density.empty()) {
    if (card.form != CardForm::LsDyna) {
      error = "option '--density' is for the LS-DYNA card: add --card lsdyna";
      return false;
    }
    if (!read_number(density, value) || !(value > 0.0)) {
      error = "option '--density' needs a density above 0, found " + quote(density);
      return false;
    }
    card.density = value;
  }
  options.card = card;
  return true;
}

// Whether `text` is valid UTF-8 without control characters: text an SVG
// document can hold.
bool printable_text(const std::string& text) {
  for (std::size_t k = 0; k < text.size();) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c == 0x7f) return false;
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || k + length > text.size() || (length == 2 && c < 0xc2)) return false;
    for (int b = 1; b < length; ++b) {
      if ((static_cast<unsigned char>(text[k + b]) & 0xc0) != 0x80) return false;
    }
    k += length;
  }
  return true;
}

// The strain and stress columns of `text` ("S,T", 1-based, two different
// columns) into `form`.
bool read_columns(const std::string& text, TableForm& form, std::string& error) {
  const std::size_t comma = text.find(',');
  int picked[2] = {0, 0};
  bool read = comma != std::string::npos;
  for (int k = 0; read && k < 2; ++k) {
    const char* begin = text.data() + (k == 0 ? 0 : comma + 1);
    const char* end = k == 0 ? text.data() + comma : text.data() + text.size();
    const auto result = std::from_chars(begin, end, picked[k]);
    read = result.ec == std::errc() && result.ptr == end && picked[k] >= 1;
  }
  if (!read || picked[0] == picked[1]) {
    error = "option '--columns' needs two different columns S,T (the strain's and the "
            "stress's, counted from 1), found " + quote(text);
    return false;
  }
  form.strain_column = picked[0];
  form.stress_column = picked[1];
  return true;
}

// The three mode weights of `text` ("WU,WP,WE"), each a finite number of 0
// or more.
bool read_weights(const std::string& text, std::array<double, 3>& weights, std::string& error) {
  std::size_t begin = 0;
  for (int m = 0; m < 3; ++m) {
    const std::size_t comma = text.find(',', begin);
    const bool last = m == 2;
    if (last != (comma == std::string::npos)) {
      error = "option '--weights' needs three weights WU,WP,WE (uniaxial, planar, "
              "equibiaxial), found " + quote(text);
      return false;
    }
    const std::string field = text.substr(begin, last ? std::string::npos : comma - begin);
    if (!read_number(field, weights[m]) || !(weights[m] >= 0.0)) {
      error = "option '--weights' needs weights of 0 or more, found " + quote(field) + " in " +
              quote(text);
      return false;
    }
    begin = comma + 1;
  }
  return true;
}

}  // namespace

bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error) {
  bool files_only = false;
  bool have_input = false;
  std::string card_name, card_option;  // the card form, and the option that named it
  std::string bulk, poisson, density;  // the texts of the card's numbers
  std::string error_kind, weights;     // the texts of the error measure
  std::string terms, columns, strain, stress;  // the texts of the table options
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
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
    } else if (name == "--card") {
      if (!card_name.empty() && card_option == "--abaqus") {
        error = "options '--abaqus' and '--card' both choose the card: give one";
        return false;
      }
      card_option = name;
      if (!take_value(args, k, "a card form (abaqus, ansys or lsdyna)", card_name, error)) {
        return false;
      }
    } else if (name == "--uniaxial" || name == "--planar" || name == "--equibiaxial") {
      const int mode = name == "--uniaxial" ? 0 : name == "--planar" ? 1 : 2;
      if (!take_value(args, k, "a table file", options.tables[mode], error)) return false;
    } else if (name == "--terms") {
      if (!take_value(args, k, "a term count from 0 to 6", terms, error)) return false;
      const char* end = terms.data() + terms.size();
      const auto read = std::from_chars(terms.data(), end, options.terms);
      if (read.ec != std::errc() || read.ptr != end || options.terms < 0 ||
          options.terms > kMaxTerms) {
        error = "option '--terms' needs a term count from 0 to 6, found " + quote(terms);
        return false;
      }
    } else if (name == "--columns") {
      if (!take_value(args, k, "two columns S,T", columns, error)) return false;
      if (!read_columns(columns, options.table_form, error)) return false;
    } else if (name == "--strain") {
      if (!take_value(args, k, "a strain form (nominal, percent or stretch)", strain, error)) {
        return false;
      }
      if (!strain_form_of(strain, options.table_form.strain)) {
        error = "option '--strain' takes nominal, percent or stretch, found " + quote(strain);
        return false;
      }
    } else if (name == "--stress") {
      if (!take_value(args, k, "a stress form (nominal or true)", stress, error)) return false;
      if (!stress_form_of(stress, options.table_form.stress)) {
        error = "option '--stress' takes nominal or true, found " + quote(stress);
        return false;
      }
    } else if (name == "--units") {
      if (!take_value(args, k, "a unit (e.g. MPa)", options.units, error)) return false;
      if (!printable_text(options.units)) {
        error = "option '--units' takes printable text (UTF-8, no control characters), found " +
                quote(options.units);
        return false;
      }
    } else if (name == "--error") {
      if (!take_value(args, k, "an error measure (absolute or relative)", error_kind, error)) {
        return false;
      }
      if (!error_kind_of(error_kind, options.measure.kind)) {
        error = "option '--error' takes absolute or relative, found " + quote(error_kind);
        return false;
      }
    } else if (name == "--weights") {
      if (!take_value(args, k, "three weights WU,WP,WE", weights, error) ||
          !read_weights(weights, options.measure.weights, error)) {
        return false;
      }
    } else if (name == "--bulk" || name == "--poisson" || name == "--density") {
      std::string& text = name == "--bulk" ? bulk : name == "--poisson" ? poisson : density;
      if (!take_value(args, k, "a number", text, error)) return false;
    } else if (name == "--abaqus" && !has_value) {
      if (!card_name.empty()) {
        error = card_option == "--abaqus" ? "option '--abaqus' given twice"
                                          : "options '--abaqus' and '--card' both choose the card: give one";
        return false;
      }
      card_option = name;
      card_name = "abaqus";
    } else if (name == "--details" || name == "--abaqus" || name == "--global" ||
               name == "--compare" ||
               name == "--help" || name == "-h" || name == "--version") {
      if (has_value) {
        error = "option " + quote(name) + " takes no value";
        return false;
      }
      options.details |= name == "--details";
      options.global |= name == "--global";
      options.compare |= name == "--compare";
      options.help |= name == "--help" || name == "-h";
      options.version |= name == "--version";
    } else {
      error = "unknown option " + quote(arg) + " (see 'ogden-fit --help')";
      return false;
    }
  }
  if (options.reads_tables() && have_input) {
    error = "the tables of --uniaxial, --planar and --equibiaxial are the input: give no FILE "
            "beside them (found " + quote(options.input_path) + ")";
    return false;
  }
  if (options.reads_tables() && options.terms < 0) {
    error = "tables need the term count: add --terms N (0 to 6)";
    return false;
  }
  if (!options.reads_tables()) {
    const char* stray = !columns.empty() ? "--columns" : !strain.empty() ? "--strain"
                        : !stress.empty() ? "--stress" : nullptr;
    if (stray != nullptr) {
      error = "option " + quote(stray) +
              " is for tables: give them with --uniaxial, --planar or --equibiaxial";
      return false;
    }
  }
  if (!options.units.empty() && options.plot_path.empty()) {
    error = "option '--units' is for the chart: add --plot F.svg";
    return false;
  }
  return card_options(card_name, bulk, poisson, density, options, error);
}

}  // namespace ogden

#include "command_line.h"

#include "double_chars.h"
#include "message_text.h"
#include "utf8_text.h"
#include "volumetric_law.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <utility>
#include <system_error>

namespace ogden {

namespace {

// The help before and after the lines of the options.
constexpr const char* kUsageHead =
    "Usage: ogden-fit [OPTIONS] [FILE]\n"
    "       ogden-fit [OPTIONS] FILE FILE...\n"
    "       ogden-fit [OPTIONS] --batch LIST\n"
    "Fits the incompressible Ogden model to rubber test data read from FILE or,\n"
    "for no FILE or \"-\", from standard input, and writes the fitted constants;\n"
    "with several FILEs, or a LIST of one specimen a line, fits each in turn.\n"
    "\n"
    "Options:\n";
constexpr const char* kUsageTail =
    "\n"
    "Input: a header \"N,U,P,E\" (N Ogden terms, 0 to 6; U, P and E the numbers of\n"
    "uniaxial, planar and equibiaxial points), then one \"strain,stress\" pair per\n"
    "point, the uniaxial points first, then the planar ones, then the equibiaxial\n"
    "ones; pairs that share a line need blanks between them. Strain is nominal\n"
    "(engineering) strain, stress nominal stress. Or one table of strain and stress\n"
    "per mode: header lines, '#' comments, the delimiter ',', ';', a tab or blanks,\n"
    "a decimal comma beside ';', tabs or blanks; for example, for tables of strain\n"
    "in percent:\n"
    "  ogden-fit --uniaxial u.csv --planar p.csv --terms 3 --strain percent\n"
    "\n"
    "Exit status: 0 the report is written and the fit stopped on its tolerance,\n"
    "which does not mean the result can be trusted: read the warnings, or give\n"
    "--strict; 1 refused options or input, or an output that could not be written;\n"
    "2 a complete report of a fit that reached the iteration cap or holds values\n"
    "that are not finite or, with --strict, that a warning says not to trust.\n";

constexpr std::size_t kHelpIndent = 2;   // blanks before an option's names in the help
constexpr std::size_t kHelpColumn = 17;  // where the text of an option's help starts
constexpr std::size_t kHelpGap = 2;      // the fewest blanks between the names and the text
constexpr std::size_t kMaxNames = 3;     // the most names one entry of the table holds

// An option's value as the command line gave it.
struct Taken {
  std::string text;  // empty only for a flag that sets a value of its own
  std::string by;    // the option given: the value's own, or a flag that stands for it
};

// The command line as far as it has been taken and read.
struct Reading {
  explicit Reading(Options& into) : options(into) {}
  Options& options;
  CardOptions card;                    // the card's form and numbers, once read
  std::map<std::string, Taken> taken;  // the values given, by the name of their option
  bool files_only = false;             // "--" has been met
  bool have_input = false;             // FILE (or "-") has been given
  bool given(const std::string& name) const { return taken.count(name) != 0; }
};

// What an option needs beside it to mean anything. When several are
// missing, the refusal is that of the first need in this order (and of the
// first option in the table's order among those of one need).
enum class Need { Nothing, Tables, Chart, Card, LsDynaCard, Volumetric };

// When an option's value is read: where the option stands, or after every
// argument has been taken and every need checked (the card's options, whose
// refusals come last).
enum class Stage { AtOnce, Last };

// Reads `text`, the value of the entry's name number `which` (empty for an
// option that takes no value), into its place in `reading`; false with
// `error` set when it refuses the text.
using Reader = bool (*)(std::size_t which, const std::string& text, Reading& reading,
                        std::string& error);

// One entry of the table of options: the options it names, how each is
// given, where its value goes, what it needs and its lines in --help.
struct OptionRule {
  std::array<const char*, kMaxNames> names = {};  // each an option with a value of its own
  const char* value = nullptr;       // the value's name in the help; nullptr: takes none
  const char* missing = nullptr;     // what the value is, for the refusal of none
  Reader read = nullptr;             // where the value goes; a flag's: what it sets
  Stage stage = Stage::AtOnce;
  Need need = Need::Nothing;
  const char* stands_for = nullptr;  // a flag's "OPTION=VALUE", as which it is taken
  const char* excludes = nullptr;    // an option refused beside this one, when it is read
  const char* both = nullptr;        // what this option and that (or OPTION, or a flag's
                                     // other name) both do
  const char* help = "";             // lines split by '\n'; a first line empty: below the names
};

// How the text of an option's number reads.
enum class NumberText {
  Finite,    // a finite number
  OutOfRange,  // a magnitude beyond the largest double, or non-zero below the smallest
               // subnormal: a tiny weight must not read as a 0 that leaves its mode out
  Refused,   // not a number, or not finite (an infinity, a not-a-number)
};

// The number that is the whole of `text`, into `value` when Finite.
[[nodiscard]] NumberText read_number(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto result = read_double(text.data(), end, value);
  if (result.ptr != end) return NumberText::Refused;
  if (result.ec == std::errc::result_out_of_range) return NumberText::OutOfRange;
  return result.ec == std::errc() && std::isfinite(value) ? NumberText::Finite
                                                          : NumberText::Refused;
}

// The refusal of option `name`'s number `found` beyond what a double holds
// (`in`: the whole value, when it holds more than the number).
std::string refuse_too_large(const std::string& name, const char* needs, const std::string& found,
                             const std::string& in = "") {
  return "option " + quote(name) + " needs " + needs + " within the range of a double, found " +
         quote(found) + (in.empty() ? "" : " in " + quote(in));
}

// The readers of the table's entries (see Reader), each with the refusals of
// its option's value.

template <bool Options::*flag>
[[nodiscard]] bool set_flag(std::size_t, const std::string&, Reading& reading, std::string&) {
  reading.options.*flag = true;
  return true;
}

template <std::string Options::*field>
[[nodiscard]] bool keep_text(std::size_t, const std::string& text, Reading& reading, std::string&) {
  reading.options.*field = text;
  return true;
}

// The table of mode `which`: the entry's names are in kModes order.
[[nodiscard]] bool keep_table(std::size_t which, const std::string& text, Reading& reading,
                              std::string&) {
  reading.options.tables[which] = text;
  return true;
}

[[nodiscard]] bool read_units(std::size_t, const std::string& text, Reading& reading,
                              std::string& error) {
  reading.options.units = text;
  if (printable_text(text)) return true;
  error = "option '--units' takes printable text (UTF-8, no control characters), found " +
          quote(text);
  return false;
}

[[nodiscard]] bool read_title(std::size_t, const std::string& text, Reading& reading,
                              std::string& error) {
  reading.options.title = text;
  if (printable_text(text)) return true;
  error = "option '--title' takes printable text (UTF-8, no control characters), found " +
          quote(text);
  return false;
}

// The small-strain view's largest strain: a finite number above 0.
[[nodiscard]] bool read_plot_strain(std::size_t, const std::string& text, Reading& reading,
                                    std::string& error) {
  double value = 0.0;
  const NumberText read = read_number(text, value);
  if (read == NumberText::OutOfRange) {
    error = refuse_too_large("--plot-strain", "a nominal strain", text);
    return false;
  }
  if (read != NumberText::Finite || !(value > 0.0)) {
    error = "option '--plot-strain' needs a nominal strain above 0 (the small-strain view's "
            "largest), found " + quote(text);
    return false;
  }
  reading.options.plot_strain = value;
  return true;
}

[[nodiscard]] bool read_residuals(std::size_t, const std::string& text, Reading& reading,
                                  std::string& error) {
  constexpr std::pair<const char*, ResidualView> kViews[] = {
      {"absolute", ResidualView::Absolute},
      {"relative", ResidualView::Relative},
      {"both", ResidualView::Both}};
  for (const auto& [name, view] : kViews) {
    if (text != name) continue;
    reading.options.residuals = view;
    return true;
  }
  error = "option '--residuals' takes absolute, relative or both, found " + quote(text);
  return false;
}

[[nodiscard]] bool read_terms(std::size_t, const std::string& text, Reading& reading,
                              std::string& error) {
  int& terms = reading.options.terms;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, terms);
  if (read.ec == std::errc() && read.ptr == end && terms >= 0 && terms <= kMaxTerms) return true;
  error = "option '--terms' needs a term count from 0 to 6, found " + quote(text);
  return false;
}

// The strain and stress columns of `text` ("S,T", 1-based, two different
// columns).
[[nodiscard]] bool read_columns(std::size_t, const std::string& text, Reading& reading,
                                std::string& error) {
  const std::size_t comma = text.find(',');
  int picked[2] = {0, 0};
  bool read = comma != std::string::npos;
  for (int k = 0; read && k < 2; ++k) {
    const char* begin = text.data() + (k == 0 ? 0 : comma + 1);
    const char* end = k == 0 ? text.data() + comma : text.data() + text.size();
    const auto result = std::from_chars(begin, end, picked[k]);
    if (result.ec == std::errc::result_out_of_range && result.ptr == end && *begin != '-') {
      error = "option '--columns' needs columns S,T of at most " +
              std::to_string(std::numeric_limits<int>::max()) + ", found " + quote(text);
      return false;
    }
    read = result.ec == std::errc() && result.ptr == end && picked[k] >= 1;
  }
  if (!read || picked[0] == picked[1]) {
    error = "option '--columns' needs two different columns S,T (the strain's and the "
            "stress's, counted from 1), found " + quote(text);
    return false;
  }
  reading.options.table_form.strain_column = picked[0];
  reading.options.table_form.stress_column = picked[1];
  return true;
}

// The weight column of `text` (1-based), another than the strain's and the
// stress's (those --columns picks, else 1 and 2); read after --columns.
[[nodiscard]] bool read_weight_column(std::size_t, const std::string& text, Reading& reading,
                                      std::string& error) {
  TableForm& form = reading.options.table_form;
  int column = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, column);
  if (result.ec != std::errc() || result.ptr != end || column < 1) {
    error = "option '--weight-column' needs a column W counted from 1 (of at most " +
            std::to_string(std::numeric_limits<int>::max()) + "), found " + quote(text);
    return false;
  }
  const int strain = form.strain_column > 0 ? form.strain_column : 1;
  const int stress = form.stress_column > 0 ? form.stress_column : 2;
  if (column == strain || column == stress) {
    error = "option '--weight-column' needs a column other than the strain's and the "
            "stress's (" + std::to_string(strain) + " and " + std::to_string(stress) +
            "), found " + quote(text);
    return false;
  }
  form.weight_column = column;
  return true;
}

std::string refuse_clash(const std::string& first, const std::string& second, const char* both);

// The lateral-strain column of `text` (1-based) of the uniaxial table, another
// than its strain's, stress's and weight's; read after them, and refused
// beside another source of the card's compressibility.
[[nodiscard]] bool read_lateral_column(std::size_t, const std::string& text, Reading& reading,
                                       std::string& error) {
  for (const char* other : {"--bulk", "--poisson", "--volumetric"}) {
    if (!reading.given(other)) continue;
    error = refuse_clash("--lateral-column", other, "give the compressibility");
    return false;
  }
  TableForm& form = reading.options.table_form;
  if (reading.options.tables[static_cast<int>(TestMode::Uniaxial)].empty()) {
    error = "option '--lateral-column' is for the uniaxial table: give it with --uniaxial F";
    return false;
  }
  int column = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, column);
  if (result.ec != std::errc() || result.ptr != end || column < 1) {
    error = "option '--lateral-column' needs a column L counted from 1 (of at most " +
            std::to_string(std::numeric_limits<int>::max()) + "), found " + quote(text);
    return false;
  }
  const int strain = form.strain_column > 0 ? form.strain_column : 1;
  const int stress = form.stress_column > 0 ? form.stress_column : 2;
  if (column == strain || column == stress || column == form.weight_column) {
    const bool weight = form.weight_column > 0;
    error = std::string("option '--lateral-column' needs a column other than the strain's") +
            (weight ? ", the stress's and the weight's (" : " and the stress's (") +
            std::to_string(strain) + (weight ? ", " : " and ") + std::to_string(stress) +
            (weight ? " and " + std::to_string(form.weight_column) : "") + "), found " +
            quote(text);
    return false;
  }
  form.lateral_column = column;
  return true;
}

[[nodiscard]] bool read_strain(std::size_t, const std::string& text, Reading& reading,
                               std::string& error) {
  if (strain_form_of(text, reading.options.table_form.strain)) return true;
  error = "option '--strain' takes nominal, percent or stretch, found " + quote(text);
  return false;
}

[[nodiscard]] bool read_stress(std::size_t, const std::string& text, Reading& reading,
                               std::string& error) {
  if (stress_form_of(text, reading.options.table_form.stress)) return true;
  error = "option '--stress' takes nominal or true, found " + quote(text);
  return false;
}

[[nodiscard]] bool read_error_kind(std::size_t, const std::string& text, Reading& reading,
                                   std::string& error) {
  if (error_kind_of(text, reading.options.measure.kind)) return true;
  error = "option '--error' takes absolute or relative, found " + quote(text);
  return false;
}

// The three mode weights of `text` ("WU,WP,WE"), each a finite number of 0
// or more.
[[nodiscard]] bool read_weights(std::size_t, const std::string& text, Reading& reading,
                                std::string& error) {
  std::array<double, 3>& weights = reading.options.measure.weights;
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
    const NumberText read = read_number(field, weights[m]);
    if (read == NumberText::OutOfRange) {
      error = refuse_too_large("--weights", "weights", field, text);
      return false;
    }
    if (read != NumberText::Finite || !(weights[m] >= 0.0)) {
      error = "option '--weights' needs weights of 0 or more, found " + quote(field) + " in " +
              quote(text);
      return false;
    }
    begin = comma + 1;
  }
  return true;
}

// The fields of `text` between its commas, in their order.
std::vector<std::string> comma_fields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t begin = 0;
  for (std::size_t comma = text.find(','); comma != std::string::npos;
       comma = text.find(',', begin)) {
    fields.push_back(text.substr(begin, comma - begin));
    begin = comma + 1;
  }
  fields.push_back(text.substr(begin));
  return fields;
}

// The fit range of `text`: "LO,HI" for every mode or "LOU,HIU,LOP,HIP,LOE,HIE"
// one pair per mode, each a finite nominal strain, no LO above its HI.
[[nodiscard]] bool read_fit_range(std::size_t, const std::string& text, Reading& reading,
                                  std::string& error) {
  const std::vector<std::string> fields = comma_fields(text);
  if (fields.size() != 2 && fields.size() != 6) {
    error = "option '--fit-range' needs two nominal strains LO,HI or six LOU,HIU,LOP,HIP,LOE,HIE "
            "(a pair per mode), found " + quote(text);
    return false;
  }
  std::vector<double> bounds(fields.size(), 0.0);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const NumberText read = read_number(fields[k], bounds[k]);
    if (read == NumberText::OutOfRange) {
      error = refuse_too_large("--fit-range", "strains", fields[k], text);
      return false;
    }
    if (read != NumberText::Finite) {
      error = "option '--fit-range' needs finite nominal strains, found " + quote(fields[k]) +
              " in " + quote(text);
      return false;
    }
  }
  FitRange& range = reading.options.measure.range;
  for (int m = 0; m < 3; ++m) {
    const std::size_t k = fields.size() == 2 ? 0 : 2 * static_cast<std::size_t>(m);
    if (bounds[k] > bounds[k + 1]) {
      error = "option '--fit-range' needs each LO at most its HI, found " + quote(fields[k]) +
              " above " + quote(fields[k + 1]) + " in " + quote(text);
      return false;
    }
    range.low[m] = bounds[k];
    range.high[m] = bounds[k + 1];
  }
  range.given = true;
  return true;
}

[[nodiscard]] bool read_card_form(std::size_t, const std::string& text, Reading& reading,
                                  std::string& error) {
  if (card_form_of(text, reading.card.form)) return true;
  error = "option '--card' takes abaqus, ansys or lsdyna, found " + quote(text);
  return false;
}

[[nodiscard]] bool read_bulk(std::size_t, const std::string& text, Reading& reading,
                             std::string& error) {
  double value = 0.0;
  const NumberText read = read_number(text, value);
  if (read == NumberText::OutOfRange) {
    error = refuse_too_large("--bulk", "a bulk modulus", text);
    return false;
  }
  if (read != NumberText::Finite || !(value > 0.0)) {
    error = "option '--bulk' needs a bulk modulus above 0, found " + quote(text);
    return false;
  }
  reading.card.bulk_modulus = value;
  return true;
}

[[nodiscard]] bool read_poisson(std::size_t, const std::string& text, Reading& reading,
                                std::string& error) {
  double value = 0.0;
  // A number beyond the largest double is outside the bounds the refusal names.
  if (read_number(text, value) != NumberText::Finite || !(value > -1.0 && value < 0.5)) {
    error = "option '--poisson' needs a Poisson's ratio above -1 and below 0.5, found " +
            quote(text);
    return false;
  }
  reading.card.poisson = value;
  return true;
}

[[nodiscard]] bool read_density(std::size_t, const std::string& text, Reading& reading,
                                std::string& error) {
  double value = 0.0;
  const NumberText read = read_number(text, value);
  if (read == NumberText::OutOfRange) {
    error = refuse_too_large("--density", "a density", text);
    return false;
  }
  if (read != NumberText::Finite || !(value > 0.0)) {
    error = "option '--density' needs a density above 0, found " + quote(text);
    return false;
  }
  reading.card.density = value;
  return true;
}

[[nodiscard]] bool read_volume(std::size_t, const std::string& text, Reading& reading,
                               std::string& error) {
  if (volume_form_of(text, reading.options.volume_form)) return true;
  error = "option '--volume' takes ratio or strain, found " + quote(text);
  return false;
}

// The volumetric constants of `text`, 1 to kMaxVolumetricTerms, within the
// card's capacity: LS-DYNA's one K, or one D per Ogden term of --terms N.
[[nodiscard]] bool read_volumetric_terms(std::size_t, const std::string& text, Reading& reading,
                                         std::string& error) {
  int& terms = reading.options.volumetric_terms;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, terms);
  if (read.ec != std::errc() || read.ptr != end || terms < 1 || terms > kMaxVolumetricTerms) {
    error = "option '--volumetric-terms' needs a count from 1 to " +
            std::to_string(kMaxVolumetricTerms) + ", found " + quote(text);
    return false;
  }
  if (!reading.given("--card")) return true;
  const int ogden_terms = reading.options.terms;
  if (reading.card.form == CardForm::LsDyna && terms > 1) {
    error = "option '--volumetric-terms' needs 1 for the LS-DYNA card, whose volumetric law "
            "holds one bulk modulus K, found " + quote(text);
    return false;
  }
  if (reading.card.form != CardForm::LsDyna && ogden_terms >= 0 && terms > ogden_terms) {
    error = "option '--volumetric-terms' needs at most --terms " + std::to_string(ogden_terms) +
            ", as the card holds one D per Ogden term, found " + quote(text) +
            "; give fewer or fit more terms";
    return false;
  }
  return true;
}

// Every option, in the order of --help.
constexpr OptionRule kOptionRules[] = {
    {.names = {"--details"}, .read = set_flag<&Options::details>,
     .help = "add fit quality per mode and Drucker stability limits"},
    {.names = {"--card"}, .value = "FORM", .missing = "a card form (abaqus, ansys or lsdyna)",
     .read = read_card_form, .stage = Stage::Last,
     .help = "add the material card for abaqus, ansys or lsdyna"},
    {.names = {"--abaqus"}, .stands_for = "--card=abaqus", .both = "choose the card",
     .help = "the same as --card abaqus"},
    {.names = {"--bulk"}, .value = "K", .missing = "a number", .read = read_bulk,
     .stage = Stage::Last, .need = Need::Card, .excludes = "--poisson",
     .both = "give the compressibility",
     .help = "state the initial bulk modulus K on the card (else\n"
             "incompressible)"},
    {.names = {"--poisson"}, .value = "NU", .missing = "a number", .read = read_poisson,
     .stage = Stage::Last, .need = Need::Card,
     .help = "state Poisson's ratio NU on the card instead (-1 < NU < 0.5)"},
    {.names = {"--density"}, .value = "RHO", .missing = "a number", .read = read_density,
     .stage = Stage::Last, .need = Need::LsDynaCard, .help = "the density of the LS-DYNA card"},
    {.names = {"--volumetric"}, .value = "F", .missing = "a table file",
     .read = keep_text<&Options::volumetric_path>,
     .help = "\nfit the card's volumetric constants to the table F of volume\n"
             "ratios J and pressures (compression positive)"},
    {.names = {"--volume"}, .value = "FORM", .missing = "a volume form (ratio or strain)",
     .read = read_volume, .need = Need::Volumetric,
     .help = "its first column: the volume ratio J (ratio, default) or J - 1\n"
             "(strain)"},
    {.names = {"--volumetric-terms"}, .value = "K", .missing = "a count from 1 to 6",
     .read = read_volumetric_terms, .stage = Stage::Last, .need = Need::Volumetric,
     .help = "\nfit K volumetric constants D1...DK (default 1; LS-DYNA: its\n"
             "one K)"},
    {.names = {"--plot"}, .value = "F.svg", .missing = "a file name",
     .read = keep_text<&Options::plot_path>,
     .help = "write a chart of the data and the fitted curves to F.svg\n"
             "(F.png, F.pdf: the chart as a PNG image or a PDF page)"},
    {.names = {"--units"}, .value = "TEXT", .missing = "a unit (e.g. MPa)", .read = read_units,
     .need = Need::Chart, .help = "name the stress unit on the chart's axes (e.g. MPa)"},
    {.names = {"--title"}, .value = "TEXT", .missing = "a title", .read = read_title,
     .need = Need::Chart,
     .help = "the chart's title: material, specimen, temperature or source\n"
             "(default: the input files' base names)"},
    {.names = {"--plot-strain"}, .value = "HI", .missing = "a nominal strain",
     .read = read_plot_strain, .need = Need::Chart,
     .help = "\nthe chart's small-strain panel: strains up to HI (default: a\n"
             "fifth of the largest tested strain)"},
    {.names = {"--residuals"}, .value = "KIND", .missing = "absolute, relative or both",
     .read = read_residuals, .need = Need::Chart,
     .help = "\nthe chart's residual panels: absolute, relative or both\n"
             "(default: those of --error)"},
    {.names = {"--uniaxial", "--planar", "--equibiaxial"}, .value = "F",
     .missing = "a table file", .read = keep_table,
     .help = "\nread a mode's points from a table of its own (no FILE; F \"-\":\n"
             "standard input, for one table)"},
    {.names = {"--terms"}, .value = "N", .missing = "a term count from 0 to 6", .read = read_terms,
     .help = "fit N terms (0 to 6): with tables, or instead of the header's"},
    {.names = {"--columns"}, .value = "S,T", .missing = "two columns S,T", .read = read_columns,
     .need = Need::Tables, .help = "the strain and stress columns of the tables (1-based)"},
    {.names = {"--weight-column"}, .value = "W", .missing = "a column W",
     .read = read_weight_column, .stage = Stage::Last, .need = Need::Tables,
     .help = "the tables' column of point weights (1-based; 0 leaves a\n"
             "point out)"},
    {.names = {"--lateral-column"}, .value = "L", .missing = "a column L",
     .read = read_lateral_column, .stage = Stage::Last, .need = Need::Tables,
     .help = "the uniaxial table's column of lateral strain (1-based):\n"
             "the card's Poisson's ratio and K come from it"},
    {.names = {"--strain"}, .value = "FORM",
     .missing = "a strain form (nominal, percent or stretch)", .read = read_strain,
     .need = Need::Tables, .help = "the tables' strain: nominal (default), percent or stretch"},
    {.names = {"--stress"}, .value = "FORM", .missing = "a stress form (nominal or true)",
     .read = read_stress, .need = Need::Tables,
     .help = "the tables' stress: nominal (default) or true"},
    {.names = {"--global"}, .read = set_flag<&Options::global>,
     .help = "search a grid of exponent sets for the best fit, then refine it"},
    {.names = {"--compare"}, .read = set_flag<&Options::compare>,
     .help = "add a table of the global fits of 1 to 6 terms, to choose N"},
    {.names = {"--json"}, .read = set_flag<&Options::json>,
     .help = "write the whole result as one JSON document instead of the\n"
             "report (docs/json.md)"},
    {.names = {"--error"}, .value = "KIND", .missing = "an error measure (absolute or relative)",
     .read = read_error_kind, .help = "minimise the absolute (default) or the relative error"},
    {.names = {"--weights"}, .value = "WU,WP,WE", .missing = "three weights WU,WP,WE",
     .read = read_weights,
     .help = "weigh the squared residuals of the uniaxial, planar and\n"
             "equibiaxial points (default 1,1,1; 0 leaves a mode out)"},
    {.names = {"--fit-range"}, .value = "LO,HI", .missing = "a strain range LO,HI",
     .read = read_fit_range,
     .help = "fit only the points of nominal strain LO to HI (six bounds\n"
             "LOU,HIU,LOP,HIP,LOE,HIE: a pair per mode)"},
    {.names = {"--batch"}, .value = "LIST", .missing = "a list file",
     .read = keep_text<&Options::batch_path>,
     .help = "fit each specimen of LIST, a line each: its files and options\n"
             "(docs/batch.md)"},
    {.names = {"--strict"}, .read = set_flag<&Options::strict>,
     .help = "exit with status 2 when a warning says not to trust the result"},
    {.names = {"-h", "--help"}, .read = set_flag<&Options::help>, .both = "show the help",
     .help = "show this help and exit"},
    {.names = {"--version"}, .read = set_flag<&Options::version>,
     .help = "show the version and exit"},
};

// The entry that names option `name`, with the name's number in it into
// `which`; nullptr for an unknown name.
const OptionRule* find_option(const std::string& name, std::size_t& which) {
  for (const OptionRule& rule : kOptionRules) {
    for (which = 0; which < kMaxNames && rule.names[which] != nullptr; ++which) {
      if (name == rule.names[which]) return &rule;
    }
  }
  return nullptr;
}

// Whether `reading` holds what `need` asks for (a card form only once the
// card is read).
bool meets(const Reading& reading, Need need) {
  switch (need) {
    case Need::Nothing: return true;
    case Need::Tables: return reading.options.reads_tables();
    case Need::Chart: return !reading.options.plot_path.empty();
    case Need::Card: return reading.given("--card");
    case Need::LsDynaCard: return reading.given("--card") && reading.card.form == CardForm::LsDyna;
    case Need::Volumetric: return reading.given("--volumetric");
  }
  return false;
}

// The first option given of those that need the LS-DYNA card; nullptr for none.
const char* lsdyna_option_given(const Reading& reading) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.need != Need::LsDynaCard) continue;
    for (std::size_t which = 0; which < kMaxNames && rule.names[which] != nullptr; ++which) {
      if (reading.given(rule.names[which])) return rule.names[which];
    }
  }
  return nullptr;
}

// The refusal of option `name` given without what `need` asks for in
// `reading`: a card's hint names the one form that every card option given
// allows, and the option that chose a form of another kind.
std::string refuse_need(const std::string& name, Need need, const Reading& reading) {
  std::string is_for;
  const char* lsdyna = lsdyna_option_given(reading);
  switch (need) {
    case Need::Nothing: break;
    case Need::Tables:
      is_for = "tables: give them with --uniaxial, --planar or --equibiaxial";
      break;
    case Need::Chart: is_for = "the chart: add --plot F.svg"; break;
    case Need::Volumetric: is_for = "the volumetric fit: add --volumetric F"; break;
    case Need::Card:
      is_for = lsdyna == nullptr
                   ? "a material card: add --card FORM or --abaqus"
                   : "a material card: add --card lsdyna, the card " + quote(lsdyna) + " is for";
      break;
    case Need::LsDynaCard: {
      is_for = "the LS-DYNA card: ";
      const auto chosen = reading.taken.find("--card");
      if (chosen == reading.taken.end()) {
        is_for += "add --card lsdyna";
      } else {
        const Taken& form = chosen->second;
        is_for += "give --card lsdyna in place of " +
                  quote(form.by == "--card" ? "--card " + form.text : form.by);
      }
      break;
    }
  }
  return "option " + quote(name) + " is for " + is_for;
}

// The refusal of options `first` and `second` given together, which `both` do.
std::string refuse_clash(const std::string& first, const std::string& second, const char* both) {
  return "options " + quote(first) + " and " + quote(second) + " both " + both + ": give one";
}

// Whether option `slot` may take a value given as option `by` (the slot's
// own, or a flag that stands for it); refuses a slot that holds one, as
// given twice or as two options that say the same.
[[nodiscard]] bool slot_free(const std::string& slot, const std::string& by,
                             const Reading& reading, std::string& error) {
  const auto before = reading.taken.find(slot);
  if (before == reading.taken.end()) return true;
  if (before->second.by == by) {
    error = "option " + quote(by) + " given twice";
    return false;
  }
  const std::string& flag = by == slot ? before->second.by : by;
  std::size_t which = 0;
  error = refuse_clash(flag, slot, find_option(flag, which)->both);
  return false;
}

// The last of the names of `rule`: the slot of a flag of its own, whose
// names all say the same.
std::string last_name(const OptionRule& rule) {
  std::size_t last = 0;
  while (last + 1 < kMaxNames && rule.names[last + 1] != nullptr) ++last;
  return rule.names[last];
}

// Takes the option args[k], named `rule.names[which]`, with its value from
// "NAME=VALUE" or else the next argument (k then moves to it), and reads the
// value when `rule` reads it at once.
[[nodiscard]] bool take_option(const OptionRule& rule, std::size_t which,
                               const std::vector<std::string>& args, std::size_t& k,
                               Reading& reading, std::string& error) {
  const std::string name = rule.names[which];
  const std::size_t equals = args[k].find('=');
  if (rule.value == nullptr) {
    if (equals != std::string::npos) {
      error = "option " + quote(name) + " takes no value";
      return false;
    }
    if (rule.stands_for == nullptr) {
      const std::string slot = last_name(rule);
      if (!slot_free(slot, name, reading, error)) return false;
      reading.taken[slot] = Taken{"", name};
      return rule.read(which, "", reading, error);
    }
    const std::string stands_for = rule.stands_for;
    const std::size_t split = stands_for.find('=');
    const std::string slot = stands_for.substr(0, split);
    if (!slot_free(slot, name, reading, error)) return false;
    reading.taken[slot] = Taken{stands_for.substr(split + 1), name};
    return true;
  }
  if (!slot_free(name, name, reading, error)) return false;
  std::string text;
  if (equals != std::string::npos) {
    text = args[k].substr(equals + 1);
  } else if (k + 1 < args.size()) {
    text = args[++k];
  }
  if (text.empty()) {
    error = "option " + quote(name) + " needs " + rule.missing;
    return false;
  }
  reading.taken[name] = Taken{text, name};
  return rule.stage != Stage::AtOnce || rule.read(which, text, reading, error);
}

// Takes every argument: the options, "--", and FILE (or "-").
[[nodiscard]] bool take_arguments(const std::vector<std::string>& args, Reading& reading,
                                  std::string& error) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (reading.files_only || arg == "-" || arg.empty() || arg[0] != '-') {
      if (reading.have_input) {
        error = "more than one input file: " + quote(reading.options.input_path) + " and " +
                quote(arg);
        return false;
      }
      reading.have_input = true;
      reading.options.input_path = arg;
      continue;
    }
    if (arg == "--") {
      reading.files_only = true;
      continue;
    }
    std::size_t which = 0;
    const OptionRule* rule = find_option(arg.substr(0, arg.find('=')), which);
    if (rule == nullptr) {
      error = "unknown option " + quote(arg) + " (see 'ogden-fit --help')";
      return false;
    }
    if (!take_option(*rule, which, args, k, reading, error)) return false;
  }
  return true;
}

// Refuses tables beside FILE, two tables of standard input, and tables
// without the term count.
[[nodiscard]] bool check_input(const Reading& reading, std::string& error) {
  if (reading.options.reads_tables() && reading.have_input) {
    error = "the tables of --uniaxial, --planar and --equibiaxial are the input: give no FILE "
            "beside them (found " + quote(reading.options.input_path) + ")";
    return false;
  }
  std::size_t which = 0;
  const OptionRule& tables = *find_option("--uniaxial", which);  // its names in kModes order
  int first = -1;  // the mode of the first table of standard input
  for (int m = 0; m < 3; ++m) {
    if (reading.options.tables[m] != kStandardInputName) continue;
    if (first >= 0) {
      error = "options " + quote(tables.names[first]) + " and " + quote(tables.names[m]) +
              " both name '-': only one table may read standard input; give the other a file";
      return false;
    }
    first = m;
  }
  if (reading.options.reads_tables() && reading.options.terms < 0) {
    error = "tables need the term count: add --terms N (0 to 6); a native file, whose first "
            "line N,U,P,E gives it, is given as FILE, not as a table";
    return false;
  }
  return true;
}

// Refuses an option given without what it needs, in the order of Need; a
// need of a card form is here a need of a card, the form being checked as
// the option is read.
[[nodiscard]] bool check_needs(const Reading& reading, std::string& error) {
  for (const Need need : {Need::Tables, Need::Chart, Need::Volumetric, Need::Card}) {
    for (const OptionRule& rule : kOptionRules) {
      const Need wanted = rule.need == Need::LsDynaCard ? Need::Card : rule.need;
      if (wanted != need || meets(reading, need)) continue;
      for (std::size_t which = 0; which < kMaxNames && rule.names[which] != nullptr; ++which) {
        if (!reading.given(rule.names[which])) continue;
        error = refuse_need(rule.names[which], rule.need, reading);
        return false;
      }
    }
  }
  return true;
}

// Refuses a compressibility given beside the volumetric fit that gives it,
// and a volumetric table named "-", which is read from a file only.
[[nodiscard]] bool check_volumetric(const Reading& reading, std::string& error) {
  if (!reading.given("--volumetric")) return true;
  if (reading.options.volumetric_path == kStandardInputName) {
    error = "option '--volumetric' reads its table from a file, found '-': standard input is "
            "for the test data; give the volumetric table as a file";
    return false;
  }
  for (const char* given : {"--bulk", "--poisson"}) {
    if (!reading.given(given)) continue;
    error = refuse_clash(given, "--volumetric", "give the compressibility");
    return false;
  }
  return true;
}

// Reads the values left for last (the card's) in the table's order, each
// refused beside the option it excludes or without the card form it needs
// before its value is read.
[[nodiscard]] bool read_last(Reading& reading, std::string& error) {
  for (const OptionRule& rule : kOptionRules) {
    if (rule.stage != Stage::Last) continue;
    for (std::size_t which = 0; which < kMaxNames && rule.names[which] != nullptr; ++which) {
      const std::string name = rule.names[which];
      const auto taken = reading.taken.find(name);
      if (taken == reading.taken.end()) continue;
      if (rule.excludes != nullptr && reading.given(rule.excludes)) {
        error = refuse_clash(name, rule.excludes, rule.both);
        return false;
      }
      if (!meets(reading, rule.need)) {
        error = refuse_need(name, rule.need, reading);
        return false;
      }
      if (!rule.read(which, taken->second.text, reading, error)) return false;
    }
  }
  return true;
}

// The help lines of one entry: its names (each with its value), then its
// text from kHelpColumn on.
std::string help_lines(const OptionRule& rule) {
  std::string lines(kHelpIndent, ' ');
  for (std::size_t which = 0; which < kMaxNames && rule.names[which] != nullptr; ++which) {
    if (which > 0) lines += ", ";
    lines += rule.names[which];
    if (rule.value != nullptr) lines += std::string(" ") + rule.value;
  }
  const std::size_t gap =
      lines.size() + kHelpGap < kHelpColumn ? kHelpColumn - lines.size() : kHelpGap;
  std::string_view text = rule.help;
  for (bool first = true;; first = false) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (!first) {
      lines.append(kHelpColumn, ' ');
    } else if (!line.empty()) {
      lines.append(gap, ' ');
    }
    lines += line;
    lines += '\n';
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

const std::string& usage_text() {
  static const std::string text = [] {
    std::string usage = kUsageHead;
    for (const OptionRule& rule : kOptionRules) usage += help_lines(rule);
    return usage + kUsageTail;
  }();
  return text;
}

bool parse_options(const std::vector<std::string>& args, Options& options, std::string& error) {
  Reading reading(options);
  if (!take_arguments(args, reading, error) || !check_input(reading, error) ||
      !check_needs(reading, error) || !check_volumetric(reading, error) ||
      !read_last(reading, error)) {
    return false;
  }
  if (reading.given("--card")) options.card = reading.card;
  return true;
}

}  // namespace ogden

namespace ogden {

namespace {

// The slot of the option `rule` names: where its value goes, which two
// options that say the same (--abaqus and --card) share.
std::string slot_of(const OptionRule& rule, std::size_t which) {
  if (rule.value != nullptr) return rule.names[which];
  if (rule.stands_for == nullptr) return last_name(rule);
  const std::string stands_for = rule.stands_for;
  return stands_for.substr(0, stands_for.find('='));
}

}  // namespace

bool split_command(const std::vector<std::string>& args, SplitCommand& command,
                   std::string& error) {
  bool files_only = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& arg = args[k];
    if (files_only || arg == kStandardInputName || arg.empty() || arg[0] != '-') {
      command.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      files_only = true;
      continue;
    }
    std::size_t which = 0;
    const OptionRule* rule = find_option(arg.substr(0, arg.find('=')), which);
    if (rule == nullptr) {
      error = "unknown option " + quote(arg) + " (see 'ogden-fit --help')";
      return false;
    }
    OptionWords option{slot_of(*rule, which), {arg}};
    const std::size_t equals = arg.find('=');
    if (rule->value != nullptr) {
      if (equals == std::string::npos && k + 1 < args.size()) option.words.push_back(args[++k]);
      const std::string value = option.words.size() > 1 ? option.words[1]
                                : equals == std::string::npos ? std::string()
                                                              : arg.substr(equals + 1);
      if (value.empty()) {
        error = "option " + quote(rule->names[which]) + " needs " + rule->missing;
        return false;
      }
      if (option.slot == "--batch") {
        command.list_given = true;
        command.list = value;
        continue;
      }
    }
    command.options.push_back(std::move(option));
  }
  return true;
}

std::vector<std::string> specimen_arguments(const SplitCommand& common, const SplitCommand& own) {
  std::vector<std::string> args;
  for (const OptionWords& option : common.options) {
    if (own.gives(option.slot)) continue;
    args.insert(args.end(), option.words.begin(), option.words.end());
  }
  for (const OptionWords& option : own.options) {
    args.insert(args.end(), option.words.begin(), option.words.end());
  }
  args.push_back("--");
  args.insert(args.end(), own.files.begin(), own.files.end());
  return args;
}

}  // namespace ogden

// The command line: what the options and arguments ask for, and the usage
// text.
//
//   ogden-fit [OPTIONS] [FILE]
//   ogden-fit [OPTIONS] FILE FILE...  or  ogden-fit [OPTIONS] --batch LIST
//
// The second form fits several specimens in turn (batch_run.h).
// FILE (or standard input, for no FILE or "-") is read as test data; "--"
// makes every later argument a file. These options add to what is written
// (the report, or the chart) and leave the fit as it is:
//   --details      a section on fit quality per mode and stability limits
//   --card FORM    the material card for abaqus, ansys or lsdyna, ready to paste
//   --abaqus       the same as --card abaqus
//   --bulk K, --poisson NU   the compressibility the card states
//   --density RHO  the density of the LS-DYNA card
//   --volumetric F the volumetric test whose fit gives the card's D_i (or K),
//                  with --volume ratio|strain and --volumetric-terms K
//   --plot F.svg   an SVG chart of the data and the fitted curves
//   --units TEXT   the stress unit the chart's axes name
//   --compare      a table of the global fits of 1 to 6 terms, to choose N
//   --json         one JSON document of the whole result instead of the report
//                  (docs/json.md); --details adds nothing to it
// These choose another fit, and so change the fitted constants:
//   --terms N      the term count (of the tables, or instead of the header's)
//   --global       search all exponent sets for the best fit first
//   --error KIND   minimise the absolute (default) or the relative error
//   --weights WU,WP,WE   a weight per mode for the squared residuals
//   --fit-range LO,HI    fit only the points of these nominal strains (or a
//                  pair per mode, LOU,HIU,LOP,HIP,LOE,HIE)
// These choose the input:
//   --uniaxial F, --planar F, --equibiaxial F   one mode's table, instead of FILE
//                  (F "-": standard input, for one of them at most)
//   --columns S,T  the strain and stress columns of the tables
//   --weight-column W   the tables' column of point weights
//   --lateral-column L  the uniaxial table's column of lateral strain, whose
//                  Poisson's ratio gives the card's compressibility
//   --strain nominal|percent|stretch, --stress nominal|true   the tables' measures
// --batch LIST names the specimens of a batch, one a line (batch.h).
// And --strict: exit status 2 for a report that a warning says not to trust
// (warning.h) as for a fit that is not usable; -h, --help: usage; --version:
// the version.
//
// A value follows its option or joins it after '=' (--plot=F.svg). An
// option is refused when given twice (flags other than --abaqus may
// repeat) and without what it needs: --units needs --plot; --bulk, --poisson
// and --density a card (--density the LS-DYNA one); --columns,
// --weight-column, --lateral-column, --strain and --stress tables
// (--lateral-column the uniaxial one, and neither --bulk nor --poisson);
// tables --terms; --volume and --volumetric-terms --volumetric, which
// refuses --bulk and --poisson beside it; --volumetric-terms at most the
// card's capacity (LS-DYNA 1, the others --terms N when given). A card
// option's refusal names the one
// card form that takes every card option given. One table of the options
// drives the parsing, the refusals and the option lines of --help.
#ifndef OGDEN_FIT_COMMAND_LINE_H
#define OGDEN_FIT_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

#include "card_options.h"
#include "error_measure.h"
#include "run_input.h"  // kStandardInputName: FILE or a table read from standard input
#include "plot.h"
#include "table_reader.h"
#include "volumetric_table.h"

namespace ogden {

// What a command line asks for.
struct Options {
  bool help = false;
  bool version = false;
  bool details = false;
  bool global = false;
  bool compare = false;
  bool strict = false;     // a distrust warning gives exit status 2
  bool json = false;       // the result as one JSON document instead of the report
  ErrorMeasure measure;    // what the fit minimises
  std::optional<CardOptions> card;  // the material card asked for, if any
  std::string plot_path;   // empty: no plot
  std::string units;       // the chart's stress unit; empty: none given
  std::string title;       // the chart's title; empty: the input files' base names
  double plot_strain = 0.0;  // the chart's small-strain view's largest strain; 0: its default
  ResidualView residuals = ResidualView::Measure;  // the chart's residual panels
  std::string input_path;  // empty or "-": standard input
  std::string tables[3];   // per mode (kModes order), the table of its points; empty: none;
                           // "-": standard input (one table at most)
  int terms = -1;          // --terms N; -1: the native header's
  TableForm table_form;    // how the tables hold their points
  std::string volumetric_path;  // --volumetric FILE; empty: none
  VolumeForm volume_form = VolumeForm::Ratio;  // what its first column holds
  int volumetric_terms = 1;     // the volumetric constants to fit
  std::string batch_path;       // --batch LIST; empty: none (a batch's line never has it)
  bool reads_tables() const { return !tables[0].empty() || !tables[1].empty() || !tables[2].empty(); }
  // Whether the native data set is read from standard input.
  bool reads_standard_input() const {
    return !reads_tables() && (input_path.empty() || input_path == kStandardInputName);
  }
};

// Parses `args` (without the program's name) into `options`; on a refusal
// returns false with `error` set to the message, without the program's name.
[[nodiscard]] bool parse_options(const std::vector<std::string>& args, Options& options,
                                 std::string& error);

// One option of a command line and its value, as the words that give it.
struct OptionWords {
  std::string slot;                // the option whose value it gives (--abaqus: --card)
  std::vector<std::string> words;  // the option and, unless after '=', its value
};

// A command line split into its options and its FILE arguments, as a batch
// takes it apart: each specimen's options are the command line's and its
// own, its own replacing an option of the same slot.
struct SplitCommand {
  std::vector<OptionWords> options;  // in their order, without --batch
  std::vector<std::string> files;    // the FILE arguments, in their order
  bool list_given = false;           // --batch was given
  std::string list;                  // its LIST
  // Whether several specimens are asked for.
  bool is_batch() const { return list_given || files.size() > 1; }
  bool gives(const std::string& slot) const {
    for (const OptionWords& option : options) {
      if (option.slot == slot) return true;
    }
    return false;
  }
};

// Splits `args` into `command`; on an unknown option, or an option whose
// value is missing or empty, returns false with `error` set as parse_options
// sets it, so that a missing value is never taken from the words that follow
// (a specimen's "--" and files).
[[nodiscard]] bool split_command(const std::vector<std::string>& args, SplitCommand& command,
                                 std::string& error);

// The arguments of one specimen of a batch: the options of `common` that
// `own` does not give, then those of `own`, then "--" and the files of
// `own`.
std::vector<std::string> specimen_arguments(const SplitCommand& common, const SplitCommand& own);

// The text of --help, built from the options' table on first use.
const std::string& usage_text();

}  // namespace ogden

#endif  // OGDEN_FIT_COMMAND_LINE_H

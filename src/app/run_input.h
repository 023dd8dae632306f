// The input of one run as the command line names it: the native data set
// from a file or standard input, or one table per mode, with the term count
// the options give, and the run's data made from it for the measure asked;
// and the volumetric test when one is named.
//
// Promises: the data are read in full or refused with one line that names
// the file and line; a refused input leaves nothing to fit.
#ifndef OGDEN_FIT_RUN_INPUT_H
#define OGDEN_FIT_RUN_INPUT_H

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "fit_run.h"
#include "poisson_estimate.h"
#include "run_outputs.h"
#include "volumetric_law.h"
#include "volumetric_table.h"

namespace ogden {

struct RunInput {
  RunData run;                        // the data as read, weighed for the measure
  std::vector<TableSource> tables;    // the tables read, for the details and the warnings
  std::vector<std::string> warnings;  // the readers' warnings, one line each
  std::optional<PoissonEstimate> lateral;  // with a lateral-strain column, what it shows
  std::optional<VolumetricData> volumetric;  // the volumetric test, when --volumetric names it
};

// The law the card's form fits to the volumetric test: LS-DYNA's
// logarithmic one, else (also without a card) the polynomial one.
VolumetricForm volumetric_law_form(const Options& options);

// Reads what `options` name (standard input from `in`) into `input`. On a
// refusal returns false with `refusal` set to one line, without the
// program's name; a card asked of lateral strains that give it no
// compressibility (PoissonEstimate::gives_card) is refused here, before any
// fit.
[[nodiscard]] bool read_run_input(const Options& options, std::istream& in, RunInput& input,
                                  std::string& refusal);

}  // namespace ogden

#endif  // OGDEN_FIT_RUN_INPUT_H

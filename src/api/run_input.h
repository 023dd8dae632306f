// The input of one run, read once for the command line and the library
// alike: the native data set from a file or a stream, one table per mode,
// or the caller's arrays, with the term count asked for, the tables' weight
// and lateral-strain columns, and the volumetric test when one is named;
// and the run's data made from it for the measure asked.
//
// Promises: the data are read in full or refused with one line that names
// the file and line; a refused input leaves nothing to fit. The same file
// fits to the same bits whoever names it; arrays take λ = ε + 1 as the
// readers form it.
#ifndef OGDEN_FIT_RUN_INPUT_H
#define OGDEN_FIT_RUN_INPUT_H

#include <array>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "card_options.h"
#include "error_measure.h"
#include "fit_run.h"
#include <ogden_fit/ogden_fit.h>  // the public header, as callers include it
#include "poisson_estimate.h"
#include "table_reader.h"
#include "volumetric_law.h"
#include "volumetric_table.h"

namespace ogden {

inline constexpr const char* kStandardInputName = "-";  // a file read from standard input

// Where a run's test data come from and how they are read.
struct InputSource {
  enum class Kind { Native, Tables, Arrays };
  Kind kind = Kind::Native;
  std::string native_path;  // Native: the file; empty or "-": `standard_input`
  std::array<std::string, ogden_fit::kModeCount> tables;  // Tables: per mode (kModes order) its
                                               // file; empty: none; "-": `standard_input`
  TableForm table_form;                        // Tables: how they hold their points
  // Arrays: the caller's points, per mode; null otherwise.
  const std::array<ogden_fit::Points, ogden_fit::kModeCount>* arrays = nullptr;
  std::istream* standard_input = nullptr;  // what "-" and an empty native_path read;
                                           // null: none, and "-" names a file
  int terms = -1;                          // the term count; -1: the native header's
  std::string volumetric_path;             // the volumetric test's file; empty: none
  VolumeForm volume_form = VolumeForm::Ratio;  // what its first column holds
  int volumetric_terms = 1;                // the volumetric constants to fit

  bool reads_tables() const { return kind == Kind::Tables; }
  // Whether the native data set is read from `standard_input`.
  bool reads_standard_input() const {
    return kind == Kind::Native && standard_input != nullptr &&
           (native_path.empty() || native_path == kStandardInputName);
  }
};

struct RunInput {
  RunData run;                        // the data as read, weighed for the measure
  std::vector<TableSource> tables;    // the tables read, for the details and the warnings
  std::vector<std::string> warnings;  // the readers' warnings, one line each
  std::optional<PoissonEstimate> lateral;  // with a lateral-strain column, what it shows
  std::optional<VolumetricData> volumetric;  // the volumetric test, when one is named
};

// `value` as a refusal shows it: the double itself, in 17 significant digits.
std::string refused_value(double value);

// The law the card `card` fits to the volumetric test: LS-DYNA's
// logarithmic one, else (also without a card) the polynomial one.
VolumetricForm volumetric_law_form(const std::optional<CardOptions>& card);

// Reads what `source` names into `input`, weighed by `measure` (with the
// weight column's weights, when the tables have one), for a run that asks
// for `card`. On a refusal returns false with `refusal` set to one line,
// without the program's name; a card asked of lateral strains that give it
// no compressibility (PoissonEstimate::gives_card) is refused here, before
// any fit.
[[nodiscard]] bool read_run_input(const InputSource& source, const ErrorMeasure& measure,
                                  const std::optional<CardOptions>& card, RunInput& input,
                                  std::string& refusal);

}  // namespace ogden

#endif  // OGDEN_FIT_RUN_INPUT_H

// The library's input: a public DataSet and Options (ogden_fit/ogden_fit.h)
// checked and read into the data of one run, with the refusals the command
// line gives for the same files and the same values.
//
// Promises: the data are read as the command line reads them (the native
// reader, the table reader), so that the same file fits to the same bits;
// arrays take λ = ε + 1 as the readers form it. A refusal leaves nothing to
// fit and is one line, without the program's name.
#ifndef OGDEN_FIT_API_INPUT_H
#define OGDEN_FIT_API_INPUT_H

#include <string>
#include <vector>

#include "fit_run.h"
#include <ogden_fit/ogden_fit.h>  // the public header, as callers include it
#include "table_reader.h"

namespace ogden {

// The data of one run as the library reads them.
struct ApiInput {
  RunData run;                        // the data as read, weighed for the measure
  std::vector<TableSource> tables;    // the tables read, for the details and the warnings
  std::vector<std::string> warnings;  // the readers' warnings, one line each
  StrainForm strain = StrainForm::Nominal;  // how the tables hold the strain
};

// Why `options` cannot be taken, one line; empty when they can.
std::string refuse_options(const ogden_fit::Options& options);

// The measure `options` ask the fit to minimise.
ErrorMeasure measure_of(const ogden_fit::Options& options);

// Reads `data` for a fit as `options` ask into `input`; on a refusal returns
// false with `refusal` set.
[[nodiscard]] bool read_api_input(const ogden_fit::DataSet& data,
                                  const ogden_fit::Options& options, ApiInput& input,
                                  std::string& refusal);

}  // namespace ogden

#endif  // OGDEN_FIT_API_INPUT_H

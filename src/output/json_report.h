// The result of one run as one JSON document for scripts (--json), in place
// of the report: the input as read, the measure, the constants at full
// precision, the verdict and the exit status, everything the analysis holds
// (the per-mode quality, the stability limits, the standard errors, the
// small-strain check, the global search's choice, the comparison of terms,
// the volumetric fit, the lateral-strain estimate, the card's compressible
// response), the card's text, the chart's path and every warning with its
// code. docs/json.md gives the schema; kJsonFormat names its version.
//
// Promises: nothing here computes a figure of the fit; a number that is not
// finite is null with its report form (format_g) beside it under the same
// key followed by "_text"; the text is strict UTF-8 JSON (json_writer.h).
#ifndef OGDEN_FIT_JSON_REPORT_H
#define OGDEN_FIT_JSON_REPORT_H

#include <string>
#include <vector>

#include "run_analysis.h"
#include "table_reader.h"

namespace ogden {

// The version of the document's schema; a change that removes or renames a
// field, or changes a field's meaning, gives it a new number.
inline constexpr const char* kJsonFormat = "ogden-fit-result/1";

// What the document holds beside the run's data, fit and analysis.
struct JsonRequest {
  std::string input;                // the native file as given; "" for standard input
  std::vector<TableSource> tables;  // the tables read, in the order of kModes; then no input
  int terms = 0;                    // the terms asked for
  std::string chart_path;           // the chart written, as given; empty: none
  bool strict = false;              // --strict
  int status = 0;                   // the exit status the run will have
  std::string specimen;             // a batch's name of the specimen, as "specimen"; empty: none
  bool one_line = false;            // the document on one line (JSON Lines)
};

// The document of `outcome`'s fit of `run` with `analysis`, ending with a
// line end.
std::string format_json(const RunData& run, const FitOutcome& outcome,
                        const RunAnalysis& analysis, const JsonRequest& request);

// The one-line document of a batch's specimen that was refused before its
// fit: the format, `specimen`, the one-line `refusal` (without the program's
// name) as "refused", and the exit status 1 as the verdict's "exit_status".
std::string format_json_refusal(const std::string& specimen, const std::string& refusal);

}  // namespace ogden

#endif  // OGDEN_FIT_JSON_REPORT_H

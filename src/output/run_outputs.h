// The outputs of one run, formatted from its data, its fit and its
// analysis: the report on standard output (the constants, then as asked the
// details, the comparison of terms and the material card) and the chart.
// Nothing here computes a figure of the fit.
#ifndef OGDEN_FIT_RUN_OUTPUTS_H
#define OGDEN_FIT_RUN_OUTPUTS_H

#include <cstddef>
#include <string>
#include <vector>

#include "run_analysis.h"
#include "table_reader.h"

namespace ogden {

// One mode's table as it was read, for the head of the details.
struct TableSource {
  TestMode mode = TestMode::Uniaxial;
  std::string source;     // the file's name as given
  std::size_t points = 0;
  TableNotes notes;
};

// What the outputs hold besides the constants; the card and the chart are
// given when the analysis holds them.
struct OutputRequest {
  bool details = false;
  bool compare = false;
  bool chart = false;
  std::string units;                 // the chart's stress unit; empty: none given
  std::vector<TableSource> tables;   // the tables read, in the order of kModes
};

struct Outputs {
  std::string report;  // standard output
  std::string chart;   // the SVG chart, when asked for
};

Outputs format_outputs(const RunData& run, const FitOutcome& outcome, const RunAnalysis& analysis,
                       const OutputRequest& request);

}  // namespace ogden

#endif  // OGDEN_FIT_RUN_OUTPUTS_H

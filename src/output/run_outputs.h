// The outputs of one run, formatted from its data, its fit and its
// analysis: the report on standard output (the constants, then as asked the
// details, the comparison of terms and the material card) and the chart.
// Nothing here computes a figure of the fit.
#ifndef OGDEN_FIT_RUN_OUTPUTS_H
#define OGDEN_FIT_RUN_OUTPUTS_H

#include <string>
#include <vector>

#include "plot.h"
#include "run_analysis.h"
#include "table_reader.h"

namespace ogden {

// What the outputs hold besides what the analysis gives: the comparison,
// the card and the chart are written when the analysis holds them.
struct OutputRequest {
  bool details = false;
  std::string units;                 // the chart's stress unit; empty: none given
  std::vector<TableSource> tables;   // the tables read, in the order of kModes
  std::string title{};               // the chart's title; empty: the input files' base names
  std::string input{};               // the native input file; empty: standard input or tables
  ResidualView residuals = ResidualView::Measure;  // the chart's residual panels
};

struct Outputs {
  std::string report;  // standard output
  std::string chart;   // the SVG chart, when asked for
};

// The report of `outcome`'s fit of `run`: the constants; then, each after a
// blank line, the details when asked for (headed by a line per table and
// how a global search went), the comparison of terms and the material card
// when the analysis holds them; and the chart when it holds the chart's data.
Outputs format_outputs(const RunData& run, const FitOutcome& outcome, const RunAnalysis& analysis,
                       const OutputRequest& request);

}  // namespace ogden

#endif  // OGDEN_FIT_RUN_OUTPUTS_H

#include "run_outputs.h"

#include "lateral_report.h"
#include "material_card.h"
#include "plot.h"
#include "report.h"
#include "volumetric_report.h"

namespace ogden {

namespace {

// The lines that head the details: one per table, then how a global
// search went, or the check of the fixed start's minimum.
std::string details_note(const FitOutcome& outcome, const RunAnalysis& analysis,
                         const OutputRequest& request) {
  std::string note;
  for (const TableSource& table : request.tables) {
    note += format_table_note(table.mode, table.source, table.points, table.notes);
  }
  if (outcome.global) note += format_search_note(*outcome.global);
  if (analysis.minimum) note += format_minimum_check(*analysis.minimum, outcome.result);
  return note;
}

}  // namespace

Outputs format_outputs(const RunData& run, const FitOutcome& outcome, const RunAnalysis& analysis,
                       const OutputRequest& request) {
  Outputs outputs;
  outputs.report = format_report(outcome.result, analysis.constants);
  if (request.details) {
    outputs.report += '\n';
    outputs.report += format_details(analysis.constants, analysis.fit, analysis.small_strain,
                                     run.measure, details_note(outcome, analysis, request));
    outputs.report += format_card_response(analysis.card_response);
    outputs.report += format_printed_fit(analysis.printed);
    if (analysis.lateral) {
      outputs.report += '\n';
      outputs.report += format_lateral(*analysis.lateral);
    }
    if (analysis.volumetric) outputs.report += format_volumetric(*analysis.volumetric);
  }
  if (analysis.comparison) {
    outputs.report += '\n';
    outputs.report += format_comparison(*analysis.comparison, run.measure);
  }
  if (analysis.card) {
    outputs.report += '\n';
    outputs.report += format_card(*analysis.card);
  }
  if (analysis.chart) {
    PlotOptions chart;
    chart.measure = run.measure;
    chart.units = request.units;
    outputs.chart = plot_svg(run.data, outcome.result, *analysis.chart, chart);
  }
  return outputs;
}

}  // namespace ogden

/*
 * Assembles the report text of one run and, if wanted, its chart, from blocks that other
 * formatters return. Control enters at format_outputs, which appends the constants first, then the
 * optional parts in a fixed order, and draws the chart last. A part appears when the request asks
 * for details or when the analysis holds its value, so the optional values are tested before they
 * are dereferenced. The helpers before it prepare the head of the details, a fallback title and
 * the constants shown in the chart.
 */
#include "run_outputs.h"

#include "lateral_report.h"
#include "material_card.h"
#include "plot.h"
#include "message_text.h"
#include "report.h"
#include "utf8_text.h"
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

// The chart's title when none is given: the base names of the input files,
// each printable or escaped, or "standard input".
std::string default_title(const OutputRequest& request) {
  std::vector<std::string> names;
  if (!request.input.empty()) names.push_back(request.input);
  for (const TableSource& table : request.tables) names.push_back(table.source);
  std::string title;
  for (const std::string& name : names) {
    // Both separators count on every system: "runs/a.csv" and "runs\a.csv" both give "a.csv", and
    // two tables give a title such as "a.csv, b.csv".
    const std::size_t slash = name.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (!title.empty()) title += ", ";
    title += printable_text(base) ? base : escape(base);
  }
  return title.empty() ? "standard input" : title;
}

// The constants the chart's box states, as the report and the card do.
PlotConstants chart_constants(const RunAnalysis& analysis) {
  PlotConstants constants;
  constants.terms = analysis.constants;
  constants.mu0 = analysis.fit.initial_shear_modulus;
  if (analysis.card && analysis.card->compressible()) {
    constants.card_bulk = true;
    constants.bulk = analysis.card->bulk_modulus;
  }
  // A card may hold no d values, and front() on an empty vector is undefined, so the emptiness
  // test has to come first.
  if (analysis.card && !analysis.card->d.empty()) {
    constants.card_d1 = true;
    constants.d1 = analysis.card->d.front();
  }
  return constants;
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
    // No newline is added here, unlike for the lateral part, because format_volumetric begins its
    // text with one.
    if (analysis.volumetric) outputs.report += format_volumetric(*analysis.volumetric);
  }
  // Outside the details branch, so the comparison is printed even when no details were requested.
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
    chart.title = request.title.empty() ? default_title(request) : request.title;
    chart.residuals = request.residuals;
    chart.constants = chart_constants(analysis);
    outputs.chart = plot_svg(run.data, outcome.result, *analysis.chart, chart);
  }
  return outputs;
}

}  // namespace ogden

/*
 * Carries a request through a fixed order of steps: read the input, fit it or take a ready fit,
 * analyse, format, and build the JSON document if asked. Each step stores its part in one
 * RunResult for the next to read, so the JSON step must follow the analysis.
 */
#include "run_session.h"

#include <utility>

#include "json_report.h"

namespace ogden {

namespace {

// The card `request` asks for, its Poisson's ratio the estimate of the
// lateral strains of `input` when it has one (read_run_input has refused a
// card that the estimate cannot give).
std::optional<CardOptions> card_request(const RunRequest& request, const RunInput& input) {
  std::optional<CardOptions> card = request.card;
  // Works on a copy of the request's card, where the estimate replaces any Poisson's ratio already
  // set.
  if (card && input.lateral) {
    card->poisson = input.lateral->nu;
    card->lateral_table = input.lateral->source;
  }
  return card;
}

// The JSON document of `result`, run as `request` asks under `context`.
std::string json_document(const RunRequest& request, const JsonContext& context,
                          const RunResult& result) {
  JsonRequest json;
  // Data from standard input leave `json.input` unset. With no stream given, "-" is an ordinary
  // file name and is kept.
  if (request.input.kind == InputSource::Kind::Native && !request.input.reads_standard_input()) {
    json.input = request.input.native_path;
  }
  json.tables = result.input.tables;
  json.terms = result.input.run.data.term_count;
  json.chart_path = context.chart_path;
  json.strict = context.strict;
  json.status = run_status(result.analysis, context.strict);
  json.specimen = context.specimen;
  json.one_line = !context.specimen.empty();
  return format_json(result.input.run, result.fitted, result.analysis, json);
}

}  // namespace

int run_status(const RunAnalysis& analysis, bool strict) {
  // An unusable fit settles the status before `strict` counts. A usable fit with a distrust
  // warning gives 0, or 2 under `strict`.
  if (!analysis.fit.verdict.usable) return kExitUnusable;
  return strict && any_distrust(analysis.warnings) ? kExitUnusable : kExitUsable;
}

RunResult run_session(const RunRequest& request) {
  RunResult result;
  RunInput& input = result.input;
  if (!read_run_input(request.input, request.measure, request.card, input, result.refusal)) {
    // `end` and `status` still hold their defaults, Refused and kExitRefused, so only `refusal`
    // needs setting.
    return result;
  }
  result.fitted = request.fitted != nullptr
                      ? *request.fitted
                      : fit_run(input.run, {request.global, request.compare, request.threads},
                                request.progress);
  // A stop also leaves `status` at kExitRefused; only `end` tells it from a refusal.
  if (result.fitted.stopped) {
    result.end = RunEnd::Stopped;
    return result;
  }
  const bool quality = request.quality || request.details || request.json;
  const std::optional<CardOptions> card = card_request(request, input);
  // The warnings are handed over by move, so do not rely on `input.warnings` after this call.
  result.analysis =
      analyse_run(input.run, result.fitted,
                  {quality, request.compare, card, request.chart,
                   {&input.tables, request.input.table_form.strain}, std::move(input.warnings),
                   input.lateral,
                   {input.volumetric ? &*input.volumetric : nullptr,
                    volumetric_law_form(request.card), request.input.volumetric_terms,
                    request.details || request.json.has_value()},
                   request.threads, request.plot_strain});
  const bool native_file =
      request.input.kind == InputSource::Kind::Native && !request.input.reads_standard_input();
  result.outputs = format_outputs(
      input.run, result.fitted, result.analysis,
      {request.details, request.units, input.tables, request.title,
       native_file ? request.input.native_path : std::string(), request.residuals});
  if (request.json) result.json = json_document(request, *request.json, result);
  // This status ignores strictness, while the JSON document's follows its context, so the two can
  // differ for one run.
  result.status = run_status(result.analysis, false);
  result.end = RunEnd::Done;
  return result;
}

}  // namespace ogden

#include "program.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch_run.h"
#include "chart_render.h"
#include "command_line.h"
#include "file_system.h"
#include "message_text.h"
#include "run_session.h"

namespace ogden {

namespace {

// Writes `text` to `out` in one piece; false when it could not be written.
bool write_text(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return static_cast<bool>(out);
}

// What the run says before it reads input typed at a terminal: what to
// type, and how to end it; empty when it reads nothing from standard input.
std::string typing_hint(const Options& options) {
  const std::string end = std::string(", then ") + kEndOfInputKeys + " at the start of a line to end it";
  if (options.reads_standard_input()) {
    return "reading the data set from the terminal: type the header N,U,P,E and one "
           "strain,stress pair per point" +
           end + " (or give FILE; see 'ogden-fit --help')";
  }
  for (TestMode mode : kModes) {
    if (options.tables[static_cast<int>(mode)] != kStandardInputName) continue;
    return std::string("reading the ") + mode_name(mode) +
           " table from the terminal: type a strain and a stress on each line" + end;
  }
  return "";
}

// The files the run reads, as the chart's path must not name them; "" for
// standard input.
std::vector<std::string> inputs_of(const Options& options) {
  std::vector<std::string> inputs;
  for (const std::string& table : options.tables) {
    if (!table.empty()) inputs.push_back(table == kStandardInputName ? "" : table);
  }
  if (!options.reads_tables()) {
    inputs.push_back(options.reads_standard_input() ? "" : options.input_path);
  }
  return inputs;
}

// Writes the run's outputs: the chart in its form (a chart that cannot be
// rendered is refused) in full beside its place, then the report, then the
// chart put in place, so that a report that cannot be written leaves no new
// chart; then the warnings. Returns `status`, or
// kExitRefused when an output could not be written.
int write_outputs(const Options& options, ChartTarget&& chart, const Outputs& outputs,
                  const std::vector<Warning>& warnings, std::ostream& out, std::ostream& err,
                  const std::string& lead, int status) {
  std::string error, bytes;
  StagedChart staged;
  if (!options.plot_path.empty() && (!chart_in_form(outputs.chart, chart.form, bytes, error) ||
                                     !staged.stage(std::move(chart), bytes, error))) {
    err << lead << "cannot write the plot " << quote(options.plot_path) << ": " << error << '\n';
    return kExitRefused;
  }
  if (!write_text(out, outputs.report)) {
    err << lead << "cannot write the report to standard output\n";
    return kExitRefused;
  }
  // The report is out: its warnings go with it, whether the chart takes its
  // place or not.
  const bool placed = options.plot_path.empty() || staged.commit(error);
  for (const Warning& warning : warnings) err << lead << "warning: " << warning.text << '\n';
  if (!placed) {
    err << lead << "cannot write the plot " << quote(options.plot_path) << ": " << error
        << " (the report is written)\n";
    return kExitRefused;
  }
  return status;
}


// The run that `options` ask for, its standard input `in`, under `context`.
RunRequest request_of(const Options& options, std::istream& in, const RunContext& context) {
  RunRequest request;
  InputSource& input = request.input;
  input.kind = options.reads_tables() ? InputSource::Kind::Tables : InputSource::Kind::Native;
  input.native_path = options.input_path;
  for (TestMode mode : kModes) {
    const auto m = static_cast<std::size_t>(mode);
    input.tables[m] = options.tables[m];
  }
  input.table_form = options.table_form;
  input.standard_input = &in;
  input.terms = options.terms;
  input.volumetric_path = options.volumetric_path;
  input.volume_form = options.volume_form;
  input.volumetric_terms = options.volumetric_terms;
  request.measure = options.measure;
  request.global = options.global;
  request.compare = options.compare;
  request.threads = context.threads;
  request.card = options.card;
  request.chart = !options.plot_path.empty();
  request.details = options.details;
  request.units = options.units;
  request.title = options.title;
  request.plot_strain = options.plot_strain;
  request.residuals = options.residuals;
  if (options.json) request.json = JsonContext{options.plot_path, options.strict, context.specimen};
  return request;
}

// The run after the command line is parsed; may throw what the library
// throws (std::bad_alloc above all).
int run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
        InputStream source, const RunContext& context) {
  const std::string& lead = context.lead;
  if (options.help || options.version) {
    if (write_text(out, options.help ? usage_text() : "ogden-fit " OGDEN_FIT_VERSION "\n")) {
      return kExitUsable;
    }
    err << lead << "cannot write the " << (options.help ? "help" : "version")
        << " to standard output\n";
    return kExitRefused;
  }
  std::string error;
  ChartTarget chart;
  if (!options.plot_path.empty() && !plan_chart(options.plot_path, inputs_of(options),
                                                   raster_charts_available(), chart, error)) {
    err << lead << "cannot write the plot " << quote(options.plot_path) << ": " << error << '\n';
    return kExitRefused;
  }

  const std::string hint = source == InputStream::Process ? typing_hint(options) : "";
  if (!hint.empty() && standard_input_is_terminal()) err << lead << hint << '\n';
  RunResult result = run_session(request_of(options, in, context));
  if (result.end != RunEnd::Done) {
    err << lead << result.refusal << '\n';
    return kExitRefused;
  }
  if (options.json) result.outputs.report = std::move(result.json);
  return write_outputs(options, std::move(chart), result.outputs, result.analysis.warnings, out,
                       err, lead, run_status(result.analysis, options.strict));
}

}  // namespace

int run_options(const Options& options, std::istream& in, std::ostream& out, std::ostream& err,
                InputStream source, const RunContext& context) {
  try {
    return run(options, in, out, err, source, context);
  } catch (const std::bad_alloc&) {
    err << context.lead << "out of memory: the data set and its fit need more memory than this "
                         "process may take\n";
  } catch (const std::exception& failure) {
    err << context.lead << "cannot go on: " << escape(failure.what()) << '\n';
  }
  return kExitRefused;
}

int run_program(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err, InputStream source) {
  SplitCommand command;
  std::string error;
  const bool split = split_command(args, command, error);
  if (split && command.is_batch()) return run_batch(command, in, out, err);
  if (!split && command.is_batch()) {
    // A batch's own refusal, not that of a run of one FILE given several.
    err << kMessageLead << error << '\n';
    return kExitRefused;
  }
  Options options;
  if (!parse_options(args, options, error)) {
    err << kMessageLead << error << '\n';
    return kExitRefused;
  }
  return run_options(options, in, out, err, source, {kMessageLead, ""});
}

}  // namespace ogden

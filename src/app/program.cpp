#include "program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include "analysis.h"
#include "command_line.h"
#include "data_checks.h"
#include "file_system.h"
#include "global_search.h"
#include "material_card.h"
#include "message_text.h"
#include "number_format.h"
#include "ogden_fit.h"
#include "plot.h"
#include "reader.h"
#include "table_reader.h"
#include "report.h"

namespace ogden {

namespace {

constexpr const char* kName = "ogden-fit: ";  // lead of every message

// Opens the input file `source` into `file`; on a refusal writes its
// message to `err` and returns false.
bool open_input(const std::string& source, std::ifstream& file, std::ostream& err) {
  std::error_code ignored;
  if (std::filesystem::is_directory(native_path(source), ignored)) {
    err << kName << "cannot read " << quote(source) << ": it is a directory\n";
    return false;
  }
  file.open(native_path(source), std::ios::binary);
  if (!file) {
    err << kName << "cannot open " << quote(source) << ": " << std::strerror(errno) << '\n';
    return false;
  }
  return true;
}

// Reads the tables the options name, one a mode, into `problem`, with a
// line for --details on each in `notes`; on a refusal writes its message to
// `err` and returns false.
bool read_tables(const Options& options, FitProblem& problem, std::string& notes,
                 std::ostream& err) {
  std::int32_t counts[3] = {0, 0, 0};
  std::vector<double> stretch, stress;
  for (TestMode mode : kModes) {
    const std::string& source = options.tables[static_cast<int>(mode)];
    if (source.empty()) continue;
    std::ifstream file;
    if (!open_input(source, file, err)) return false;
    ReadError read_error;
    TableNotes table;
    const std::size_t before = stretch.size();
    if (!read_table(file, options.table_form, stretch, stress, read_error, &table)) {
      err << kName << describe_table(read_error, source) << '\n';
      return false;
    }
    const std::size_t points = stretch.size() - before;
    if (stretch.size() > static_cast<std::size_t>(kMaxPoints)) {
      err << kName << escape(source) << ": the tables hold more than " << kMaxPoints
          << " points in all\n";
      return false;
    }
    counts[static_cast<int>(mode)] = static_cast<std::int32_t>(points);
    notes += format_table_note(mode, source, points, table);
  }
  problem = make_problem(options.terms, counts[0], counts[1], counts[2], std::move(stretch),
                         std::move(stress));
  return true;
}

// Reads the data set the options name into `problem`, adding a warning for
// input that goes on after it and, for tables, a line on each to
// `table_notes`; on a refusal writes its message to `err` and returns false.
bool read_input(const Options& options, std::istream& in, FitProblem& problem,
                std::vector<std::string>& warnings, std::string& table_notes,
                std::ostream& err) {
  if (options.reads_tables()) return read_tables(options, problem, table_notes, err);
  ReadError read_error;
  ReadNotes notes;
  std::string source;  // the file's name in messages; empty for standard input
  bool read = false;
  if (options.reads_standard_input()) {
    read = read_test_data(in, problem, read_error, &notes, standard_input_is_regular_file());
  } else {
    source = options.input_path;
    std::ifstream file;
    if (!open_input(source, file, err)) return false;
    read = read_test_data(file, problem, read_error, &notes, is_regular_file(source));
  }
  if (!read) {
    err << kName << describe(read_error, source) << '\n';
    return false;
  }
  if (notes.trailing_line > 0) {
    warnings.push_back(
        (source.empty() ? "line " : escape(source) + ":") + std::to_string(notes.trailing_line) +
        ": input goes on after the " + std::to_string(problem.point_count) +
        " announced points; the rest is not read");
  }
  if (options.terms >= 0) problem.term_count = options.terms;
  return true;
}

// The fit the options ask for; for --details the lines on how a global
// search went, and for a fit at the cap what to do next (both empty without
// them).
struct Fitted {
  FitResult result;
  std::string search_note;
  std::string next_step;
  std::vector<GlobalResult> levels;  // the global choices for 1 to 6 terms, for --compare
};
// `problem` is what the fit minimises its measure on, `data` the test data
// as read, whose tested range the global search judges stability over.
Fitted fit(const Options& options, const FitProblem& data, const FitProblem& problem) {
  Fitted fitted;
  if (options.compare && problem.point_count > 0) {
    FitProblem all_terms = problem;
    all_terms.term_count = kMaxTerms;
    fitted.levels = global_fits(std::move(all_terms), {}, &data);
  }
  if (options.global) {
    // The comparison's choice for N terms is the same search's.
    const int n = problem.term_count;
    const GlobalResult global = !fitted.levels.empty() && n > 0 ? fitted.levels[n - 1]
                                                                 : global_fit(problem, {}, &data);
    fitted.result = global.fit;
    fitted.search_note = format_search_note(global);
    if (!global.fit.converged) fitted.next_step = format_search_at_cap(global);
  } else {
    fitted.result = run_fit(problem, start_vector(problem.term_count));
    if (!fitted.result.converged && problem.term_count > 0) {
      fitted.next_step = "; try --global, which searches every exponent set, on both sides of 0";
    }
  }
  return fitted;
}

// Everything a run writes, composed before any of it is written.
struct Outputs {
  std::string report;                 // standard output
  std::string plot;                   // the chart, when asked for
  std::vector<std::string> warnings;  // one line each, without the program's name
};
// `problem` is the test data as read (`table_notes` the lines on its tables,
// if any), `fitted_on` what the fit minimised its measure on, with
// `measure_warnings` from weighing it.
Outputs compose(const Options& options, const FitProblem& problem, const FitProblem& fitted_on,
                const std::vector<std::string>& measure_warnings, const std::string& table_notes,
                const Fitted& fitted, const FitAnalysis& analysis) {
  Outputs outputs;
  outputs.warnings = data_warnings(problem);
  outputs.warnings.insert(outputs.warnings.end(), measure_warnings.begin(),
                          measure_warnings.end());
  outputs.warnings.insert(outputs.warnings.end(), analysis.stability_warnings.begin(),
                          analysis.stability_warnings.end());
  outputs.warnings.insert(outputs.warnings.end(), analysis.determination_warnings.begin(),
                          analysis.determination_warnings.end());
  outputs.report = format_report(fitted.result);
  if (options.details) {
    outputs.report += '\n';
    outputs.report += format_details(fitted.result, analysis, options.measure,
                                     table_notes + fitted.search_note);
  }
  if (options.compare && fitted.levels.empty()) {
    outputs.warnings.push_back("no comparison of terms: the data set has no points");
  } else if (options.compare) {
    outputs.report += '\n';
    outputs.report += format_comparison(compare_terms(fitted_on, fitted.levels), options.measure);
  }
  if (options.card) {
    const CardPlan plan = plan_card(fitted.result, problem.point_count, *options.card);
    if (plan.obstacle.empty()) {
      outputs.report += '\n';
      outputs.report += format_card(plan.card);
    } else {
      outputs.warnings.push_back("no material card: " + plan.obstacle);
    }
  }
  if (!options.plot_path.empty()) {
    PlotOptions chart;
    chart.measure = options.measure;
    chart.units = options.units;
    outputs.plot = plot_svg(problem, fitted.result, chart);
  }
  if (!analysis.verdict.usable) {
    outputs.warnings.push_back(analysis.verdict.reason + fitted.next_step);
  }
  return outputs;
}

// Writes `text` to `out` in one piece; false when it could not be written.
bool write_text(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return static_cast<bool>(out);
}

// The run after the command line is parsed; may throw what the library
// throws (std::bad_alloc above all).
int run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  if (options.help || options.version) {
    if (write_text(out, options.help ? kUsage : "ogden-fit " OGDEN_FIT_VERSION "\n")) {
      return kExitUsable;
    }
    err << kName << "cannot write the " << (options.help ? "help" : "version")
        << " to standard output\n";
    return kExitRefused;
  }
  std::string error;
  ChartTarget chart;
  std::vector<std::string> inputs;  // the files the run reads; "" for standard input
  for (const std::string& table : options.tables) {
    if (!table.empty()) inputs.push_back(table);
  }
  if (!options.reads_tables()) inputs.push_back(options.reads_standard_input() ? "" : options.input_path);
  if (!options.plot_path.empty() && !plan_chart(options.plot_path, inputs, chart, error)) {
    err << kName << "cannot write the plot " << quote(options.plot_path) << ": " << error << '\n';
    return kExitRefused;
  }

  FitProblem problem;
  std::vector<std::string> warnings;
  std::string table_notes;
  if (!read_input(options, in, problem, warnings, table_notes, err)) return kExitRefused;
  // What the fit minimises its measure on: the data as read, or weighed.
  FitProblem weighed;
  std::vector<std::string> measure_warnings;
  if (!options.measure.is_default() &&
      !weigh_data(problem, options.measure, weighed, measure_warnings, error)) {
    err << kName << error << '\n';
    return kExitRefused;
  }
  const FitProblem& fitted_on = options.measure.is_default() ? problem : weighed;
  const Fitted fitted = fit(options, problem, fitted_on);
  const FitAnalysis analysis = analyse(problem, fitted_on, fitted.result, options.details);
  Outputs outputs =
      compose(options, problem, fitted_on, measure_warnings, table_notes, fitted, analysis);
  warnings.insert(warnings.end(), outputs.warnings.begin(), outputs.warnings.end());

  // The chart in full beside its place, then the report, then the chart put
  // in place: a report that cannot be written leaves no new chart.
  StagedChart staged;
  if (!options.plot_path.empty() && !staged.stage(chart, outputs.plot, error)) {
    err << kName << "cannot write the plot " << quote(options.plot_path) << ": " << error << '\n';
    return kExitRefused;
  }
  if (!write_text(out, outputs.report)) {
    err << kName << "cannot write the report to standard output\n";
    return kExitRefused;
  }
  // The report is out: its warnings go with it, whether the chart takes its
  // place or not.
  const bool placed = options.plot_path.empty() || staged.commit(error);
  for (const std::string& warning : warnings) err << kName << "warning: " << warning << '\n';
  if (!placed) {
    err << kName << "cannot write the plot " << quote(options.plot_path) << ": " << error
        << " (the report is written)\n";
    return kExitRefused;
  }
  return analysis.verdict.usable ? kExitUsable : kExitUnusable;
}

}  // namespace

int run_program(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
  Options options;
  std::string error;
  if (!parse_options(args, options, error)) {
    err << kName << error << '\n';
    return kExitRefused;
  }
  try {
    return run(options, in, out, err);
  } catch (const std::bad_alloc&) {
    err << kName << "out of memory: the data set and its fit need more memory than this "
                    "process may take\n";
  } catch (const std::exception& failure) {
    err << kName << "cannot go on: " << escape(failure.what()) << '\n';
  }
  return kExitRefused;
}

}  // namespace ogden

/*
 * Turns parsed options into the data a fit runs on. The points come from one table per mode or
 * from a single native data set; a volumetric test is read next if one is named, and the notes
 * kept with each table then supply point weights and a lateral-strain estimate before the run is
 * built. The first step that fails sets `refusal` and ends the reading, so `input` may be left
 * partly filled and is of use only after a true return.
 */
#include "run_input.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "file_system.h"
#include "message_text.h"
#include "reader.h"

namespace ogden {

namespace {

// Reads the tables the options name, one a mode, into `problem`, noting
// each in `tables`; a table named "-" is read from `in`.
[[nodiscard]] bool read_tables(const Options& options, std::istream& in, FitProblem& problem,
                               std::vector<TableSource>& tables, std::string& refusal) {
  // A mode without a table keeps the count 0.
  std::int32_t counts[3] = {0, 0, 0};
  // Shared by all modes: each table's points follow those of the table before, so the counts alone
  // mark where a mode begins.
  std::vector<double> stretch, stress;
  for (TestMode mode : kModes) {
    const std::string& source = options.tables[static_cast<int>(mode)];
    if (source.empty()) continue;
    std::ifstream file;
    const bool standard = source == kStandardInputName;
    if (!standard && !open_input_file(source, file, refusal)) return false;
    ReadError read_error;
    TableNotes notes;
    // The reader appends, so a table's own count is the growth: with 5 uniaxial points held, a
    // planar table of 4 takes the size from 5 to 9 and counts 4.
    const std::size_t before = stretch.size();
    TableForm form = options.table_form;  // the lateral strain is the uniaxial table's
    if (mode != TestMode::Uniaxial) form.lateral_column = 0;
    if (!read_table(standard ? in : file, form, stretch, stress, read_error, &notes)) {
      refusal = describe_table(read_error, source);
      return false;
    }
    const std::size_t points = stretch.size() - before;
    // The limit is on the running total, so the message names the table that crossed it; the test
    // comes before the count is narrowed to 32 bits.
    if (stretch.size() > static_cast<std::size_t>(kMaxPoints)) {
      refusal = escape(source) + ": the tables hold more than " + std::to_string(kMaxPoints) +
                " points in all";
      return false;
    }
    counts[static_cast<int>(mode)] = static_cast<std::int32_t>(points);
    tables.push_back({mode, source, points, std::move(notes)});
  }
  problem = make_problem(options.terms, counts[0], counts[1], counts[2], std::move(stretch),
                         std::move(stress));
  return true;
}

// Reads the native data set the options name into `problem`, adding a
// warning for input that goes on after it.
[[nodiscard]] bool read_native(const Options& options, std::istream& in, FitProblem& problem,
                               std::vector<std::string>& warnings, std::string& refusal) {
  ReadError read_error;
  ReadNotes notes;
  std::string source;  // the file's name in messages; empty for standard input
  bool read = false;
  if (options.reads_standard_input()) {
    read = read_test_data(in, problem, read_error, &notes, standard_input_is_regular_file());
  } else {
    source = options.input_path;
    std::ifstream file;
    if (!open_input_file(source, file, refusal)) return false;
    read = read_test_data(file, problem, read_error, &notes, is_regular_file(source));
  }
  if (!read) {
    refusal = describe(read_error, source);
    return false;
  }
  std::string trailing = describe_trailing_input(notes, source, problem.point_count);
  if (!trailing.empty()) warnings.push_back(std::move(trailing));
  // Replaces the header's count only once the data is read: a header of 3 with --terms 2 gives 2,
  // while -1 keeps 3.
  if (options.terms >= 0) problem.term_count = options.terms;
  return true;
}

// The Poisson's ratio of the uniaxial table in `tables` (the first, its
// points the first of `data`) from its lateral strains.
PoissonEstimate lateral_estimate(const FitProblem& data, const std::vector<TableSource>& tables) {
  const TableSource& uniaxial = tables.front();
  const auto points = static_cast<std::ptrdiff_t>(uniaxial.points);
  // Copies only the leading points, since other modes' stretches may follow; `tables` must not be
  // empty.
  const std::vector<double> stretch(data.stretch.begin(), data.stretch.begin() + points);
  return estimate_poisson(uniaxial.source, stretch, uniaxial.notes.point_laterals);
}

// Reads the volumetric test the options name into `input`, if any.
[[nodiscard]] bool read_volumetric_test(const Options& options, RunInput& input,
                                        std::string& refusal) {
  if (options.volumetric_path.empty()) return true;
  std::ifstream file;
  if (!open_input_file(options.volumetric_path, file, refusal)) return false;
  // The logarithmic law takes one constant, whatever count the options hold.
  const int constants =
      volumetric_law_form(options) == VolumetricForm::Logarithmic ? 1 : options.volumetric_terms;
  input.volumetric.emplace();
  return read_volumetric(file, options.volumetric_path, options.volume_form, constants,
                         *input.volumetric, refusal);
}

}  // namespace

VolumetricForm volumetric_law_form(const Options& options) {
  // Without a card the law is polynomial.
  return options.card && options.card->form == CardForm::LsDyna ? VolumetricForm::Logarithmic
                                                                : VolumetricForm::Polynomial;
}

bool read_run_input(const Options& options, std::istream& in, RunInput& input,
                    std::string& refusal) {
  FitProblem data;
  const bool read = options.reads_tables()
                        ? read_tables(options, in, data, input.tables, refusal)
                        : read_native(options, in, data, input.warnings, refusal);
  if (!read || !read_volumetric_test(options, input, refusal)) return false;
  // A copy, as the options are const. Weights are joined in table order, the order of the points,
  // so that weight i belongs to point i.
  ErrorMeasure measure = options.measure;
  if (options.table_form.weight_column > 0) {
    for (const TableSource& table : input.tables) {
      const std::vector<double>& weights = table.notes.point_weights;
      measure.point_weights.insert(measure.point_weights.end(), weights.begin(), weights.end());
    }
  }
  if (options.table_form.lateral_column > 0) {
    input.lateral = lateral_estimate(data, input.tables);
    // An estimate unfit for a card refuses the run only when a card is asked for; otherwise it is
    // kept in `input.lateral`.
    if (options.card && !input.lateral->gives_card()) {
      refusal = lateral_card_refusal(*input.lateral);
      return false;
    }
  }
  // Comes last because it gives up `data`, whose stretches the lateral estimate reads.
  return make_run_data(std::move(data), measure, input.run, refusal,
                       {&input.tables, options.table_form.strain});
}

}  // namespace ogden

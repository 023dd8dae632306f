/*
 * Reads what an InputSource names and builds the data of one run from it. read_run_input has
 * read_points choose the reader for tables, arrays or a native data set, then reads the volumetric
 * test if there is one. Table reading leaves its notes in `input.tables`, from which the point
 * weights and the lateral strains are taken before make_run_data receives the points. Points,
 * weights and table entries all follow the order of kModes, and the code that matches them up
 * depends on it.
 */
#include "run_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "file_system.h"
#include "message_text.h"
#include "reader.h"

namespace ogden {

namespace {

// Reads the tables `source` names, one a mode, into `problem`, noting each
// in `tables`; a table named "-" is read from source.standard_input.
[[nodiscard]] bool read_tables(const InputSource& source, FitProblem& problem,
                               std::vector<TableSource>& tables, std::string& refusal) {
  std::int32_t counts[3] = {0, 0, 0};
  std::vector<double> stretch, stress;
  for (TestMode mode : kModes) {
    const std::string& name = source.tables[static_cast<std::size_t>(mode)];
    if (name.empty()) continue;
    std::ifstream file;
    // "-" means standard input only if a stream was supplied; with a null pointer it is opened
    // like any other file name.
    const bool standard = name == kStandardInputName && source.standard_input != nullptr;
    if (!standard && !open_input_file(name, file, refusal)) return false;
    ReadError read_error;
    TableNotes notes;
    const std::size_t before = stretch.size();
    // A copy for each table, so that clearing the lateral column for one mode leaves
    // source.table_form as it was for the next.
    TableForm form = source.table_form;  // the lateral strain is the uniaxial table's
    if (mode != TestMode::Uniaxial) form.lateral_column = 0;
    if (!read_table(standard ? *source.standard_input : file, form, stretch, stress, read_error,
                    &notes)) {
      refusal = describe_table(read_error, name);
      return false;
    }
    // `stretch` grows from table to table, so this table's share is the difference: from 5 to 8 is
    // 3 points.
    const std::size_t points = stretch.size() - before;
    if (stretch.size() > static_cast<std::size_t>(kMaxPoints)) {
      refusal = escape(name) + ": the tables hold more than " + std::to_string(kMaxPoints) +
                " points in all";
      return false;
    }
    counts[static_cast<int>(mode)] = static_cast<std::int32_t>(points);
    // `notes` is moved into the entry, which keeps the table's weights and lateral strains for
    // read_run_input.
    tables.push_back({mode, name, points, std::move(notes)});
  }
  problem = make_problem(source.terms, counts[0], counts[1], counts[2], std::move(stretch),
                         std::move(stress));
  return true;
}

// Reads the native data set `source` names into `problem`, adding a
// warning for input that goes on after it.
[[nodiscard]] bool read_native(const InputSource& source, FitProblem& problem,
                               std::vector<std::string>& warnings, std::string& refusal) {
  ReadError read_error;
  ReadNotes notes;
  std::string name;  // the file's name in messages; empty for standard input
  bool read = false;
  if (source.reads_standard_input()) {
    read = read_test_data(*source.standard_input, problem, read_error, &notes,
                          standard_input_is_regular_file());
  } else {
    // Set only on this branch, so messages about standard input carry an empty name.
    name = source.native_path;
    std::ifstream file;
    if (!open_input_file(name, file, refusal)) return false;
    read = read_test_data(file, problem, read_error, &notes, is_regular_file(name));
  }
  if (!read) {
    refusal = describe(read_error, name);
    return false;
  }
  std::string trailing = describe_trailing_input(notes, name, problem.point_count);
  if (!trailing.empty()) warnings.push_back(std::move(trailing));
  // A count of 0 or more replaces the one read from the header; -1 keeps it.
  if (source.terms >= 0) problem.term_count = source.terms;
  return true;
}

// The arrays of `source` into `problem`: each mode's strains and stresses
// as many, every strain above -1 and every stress finite.
[[nodiscard]] bool read_arrays(const InputSource& source, FitProblem& problem,
                               std::string& refusal) {
  std::int32_t counts[3] = {0, 0, 0};
  std::vector<double> stretch, stress;
  for (TestMode mode : kModes) {
    // `arrays` must point at live data here, as it is followed without a null test.
    const ogden_fit::Points& points = (*source.arrays)[static_cast<std::size_t>(mode)];
    const std::string lead = std::string(mode_name(mode)) + " points: ";
    if (points.strain.size() != points.stress.size()) {
      refusal = lead + std::to_string(points.strain.size()) + " strains and " +
                std::to_string(points.stress.size()) + " stresses: give as many of each";
      return false;
    }
    // The sum is tested ahead of the copy, so a mode that would pass the limit adds nothing to the
    // vectors.
    if (stretch.size() + points.strain.size() > static_cast<std::size_t>(kMaxPoints)) {
      refusal = "the arrays hold more than " + std::to_string(kMaxPoints) + " points in all";
      return false;
    }
    for (std::size_t i = 0; i < points.strain.size(); ++i) {
      // A strain of -0.4 becomes a stretch of 0.6, while -1 becomes 0 and is refused. The negated
      // comparison below catches a not-a-number as well.
      const double lambda = points.strain[i] + 1.0;
      if (!(lambda > 0.0) || !std::isfinite(lambda) || !std::isfinite(points.stress[i])) {
        refusal = lead + "point " + std::to_string(i + 1) +
                  ": expected a finite strain above -1 and a finite stress, found " +
                  refused_value(points.strain[i]) + " and " + refused_value(points.stress[i]);
        return false;
      }
      stretch.push_back(lambda);
      stress.push_back(points.stress[i]);
    }
    counts[static_cast<int>(mode)] = static_cast<std::int32_t>(points.strain.size());
  }
  problem = make_problem(source.terms, counts[0], counts[1], counts[2], std::move(stretch),
                         std::move(stress));
  return true;
}

// The Poisson's ratio of the uniaxial table in `tables` (the first, its
// points the first of `data`) from its lateral strains.
PoissonEstimate lateral_estimate(const FitProblem& data, const std::vector<TableSource>& tables) {
  // Needs at least one table, the uniaxial one first. refuse_source in api_request.cpp turns down
  // a lateral column without a uniaxial table.
  const TableSource& uniaxial = tables.front();
  const auto points = static_cast<std::ptrdiff_t>(uniaxial.points);
  const std::vector<double> stretch(data.stretch.begin(), data.stretch.begin() + points);
  return estimate_poisson(uniaxial.source, stretch, uniaxial.notes.point_laterals);
}

// Reads the volumetric test `source` names into `input`, if any, for the
// law of `card`.
[[nodiscard]] bool read_volumetric_test(const InputSource& source,
                                        const std::optional<CardOptions>& card, RunInput& input,
                                        std::string& refusal) {
  // No volumetric test is a success, and `input.volumetric` stays as it was.
  if (source.volumetric_path.empty()) return true;
  std::ifstream file;
  if (!open_input_file(source.volumetric_path, file, refusal)) return false;
  // The logarithmic law takes one constant whatever count the source asks for; the polynomial law
  // takes the source's count.
  const int constants =
      volumetric_law_form(card) == VolumetricForm::Logarithmic ? 1 : source.volumetric_terms;
  // The value is created before reading, so it is there even after a failed read: go by the return
  // value, not by its presence.
  input.volumetric.emplace();
  return read_volumetric(file, source.volumetric_path, source.volume_form, constants,
                         *input.volumetric, refusal);
}

// Reads the points `source` names into `data`.
[[nodiscard]] bool read_points(const InputSource& source, FitProblem& data, RunInput& input,
                               std::string& refusal) {
  switch (source.kind) {
    case InputSource::Kind::Tables: return read_tables(source, data, input.tables, refusal);
    case InputSource::Kind::Arrays: return read_arrays(source, data, refusal);
    // Native leaves the switch for the return below, so the function ends in a return for every
    // value of `kind`.
    case InputSource::Kind::Native: break;
  }
  return read_native(source, data, input.warnings, refusal);
}

}  // namespace

std::string refused_value(double value) {
  // 17 significant digits are enough to tell any two doubles apart, so a value just past a limit
  // is not shown as the limit itself.
  constexpr int kNumberDigits = 17;  // digits a refused value is shown with: the double itself
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", kNumberDigits, value);
  return text;
}

// A missing card counts as polynomial, the same as the Abaqus and Ansys forms.
VolumetricForm volumetric_law_form(const std::optional<CardOptions>& card) {
  return card && card->form == CardForm::LsDyna ? VolumetricForm::Logarithmic
                                                : VolumetricForm::Polynomial;
}

bool read_run_input(const InputSource& source, const ErrorMeasure& measure,
                    const std::optional<CardOptions>& card, RunInput& input,
                    std::string& refusal) {
  FitProblem data;
  // The `||` stops at the first failure, so the volumetric file is not opened when the points were
  // refused.
  if (!read_points(source, data, input, refusal) ||
      !read_volumetric_test(source, card, input, refusal)) {
    return false;
  }
  // `measure` is const, and the weights are added to this copy.
  ErrorMeasure weighed = measure;
  if (source.table_form.weight_column > 0) {
    for (const TableSource& table : input.tables) {
      const std::vector<double>& weights = table.notes.point_weights;
      // Weights are joined in table order to line up with the points in `data`: after 5 uniaxial
      // points, the weights of 3 planar ones take places 5 to 7.
      weighed.point_weights.insert(weighed.point_weights.end(), weights.begin(), weights.end());
    }
  }
  if (source.table_form.lateral_column > 0) {
    // Has to run before `data` is moved from at the end, as it copies the uniaxial stretches out
    // of it.
    input.lateral = lateral_estimate(data, input.tables);
    // An estimate that cannot serve a card is refused only if a card was asked for; otherwise it
    // is kept in `input.lateral` and the run goes on.
    if (card && !input.lateral->gives_card()) {
      refusal = lateral_card_refusal(*input.lateral);
      return false;
    }
  }
  return make_run_data(std::move(data), weighed, input.run, refusal,
                       {&input.tables, source.table_form.strain});
}

}  // namespace ogden

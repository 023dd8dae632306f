/*
 * Turns a public DataSet and Options into the data of one run. read_api_input checks the options
 * and the data set's description before it opens a file, then lets one of three readers build a
 * FitProblem from arrays, a native file or tables, and hands that to make_run_data with the
 * measure from measure_of. The checks answer with a refusal line, an empty one meaning accepted,
 * while the readers return false and pass the line through `refusal`. The readers rely on the
 * checks having run: arrays and tables take `terms` as it stands, so a negative count must have
 * been refused by then.
 */
#include "api_input.h"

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

using ogden_fit::DataSet;

constexpr int kNumberDigits = 17;  // digits a refused value is shown with: the double itself

// `value` as a refusal shows it.
std::string shown(double value) {
  // The longest text is a sign, 17 digits, a point and an exponent such as e+308, 24 characters,
  // so 32 hold it with its terminator. 0.1 is shown as 0.10000000000000001.
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", kNumberDigits, value);
  return text;
}

// Why the card request cannot be taken; empty when it can.
std::string refuse_card(const ogden_fit::CardRequest& card) {
  // Refused first, so that the checks below deal with at most one of the two.
  if (card.bulk_modulus && card.poisson) {
    return "the card takes a bulk modulus or a Poisson's ratio, not both";
  }
  // The comparison is negated as a whole because a not-a-number compares false with everything and
  // would slip past a plain `<= 0.0`. Infinity does pass `> 0.0`, hence the isfinite.
  if (card.bulk_modulus && !(*card.bulk_modulus > 0.0 && std::isfinite(*card.bulk_modulus))) {
    return "the card needs a finite bulk modulus above 0, found " + shown(*card.bulk_modulus);
  }
  // Both bounds are excluded, and they need no isfinite: an infinity fails one of them and a
  // not-a-number fails both. At 0.5 the elastic relation K = 2G(1 + ν) / (3(1 - 2ν)) would divide
  // by zero.
  if (card.poisson && !(*card.poisson > -1.0 && *card.poisson < 0.5)) {
    return "the card needs a Poisson's ratio above -1 and below 0.5, found " +
           shown(*card.poisson);
  }
  // The form is tested before the value, so a density on another card is refused for being there,
  // however good its number.
  if (card.density && card.form != ogden_fit::CardForm::LsDyna) {
    return "a density is for the LS-DYNA card only";
  }
  if (card.density && !(*card.density > 0.0 && std::isfinite(*card.density))) {
    return "the card needs a finite density above 0, found " + shown(*card.density);
  }
  return "";
}

// Why the measure's weights and range cannot be taken; empty when they can
// (a not-a-number is refused).
std::string refuse_measure(const ogden_fit::Options& options) {
  // A mode's enumerator value is its index into the weights and both range arrays. The first mode
  // at fault, in the order of kModes, is the one named in the refusal.
  for (TestMode mode : kModes) {
    const auto m = static_cast<std::size_t>(mode);
    const double weight = options.weights[m];
    if (!(weight >= 0.0 && std::isfinite(weight))) {
      return std::string("weights needs finite weights of 0 or more, found ") + shown(weight) +
             " for " + mode_name(mode);
    }
    // Without a fit range the bounds are not looked at and may hold anything.
    if (!options.fit_range) continue;
    const double low = options.range_low[m];
    const double high = options.range_high[m];
    if (!std::isfinite(low) || !std::isfinite(high)) {
      return std::string("the fit range needs finite nominal strains, found ") + shown(low) +
             " to " + shown(high) + " for " + mode_name(mode);
    }
    // Equal bounds pass, so a range from 0.2 to 0.2 is taken.
    if (!(low <= high)) {
      return std::string("the fit range needs each low at most its high, found ") + shown(low) +
             " to " + shown(high) + " for " + mode_name(mode);
    }
  }
  return "";
}

// Why the data set's description cannot be read as `terms` asks; empty
// when it can.
std::string refuse_source(const DataSet& data, int terms) {
  // A negative count is fine here, as read_native_file then keeps the one in the file's header.
  if (data.source == DataSet::Source::NativeFile) return "";
  // refuse_options lets -1 through for the native file's sake; arrays and tables have no header to
  // take a count from, so it stops here.
  if (terms < 0) {
    return data.source == DataSet::Source::Tables
               ? "tables need the term count: set the options' terms (0 to 6)"
               : "arrays need the term count: set the options' terms (0 to 6)";
  }
  // The values themselves are checked by read_arrays while it copies them.
  if (data.source == DataSet::Source::Arrays) return "";
  if (data.tables[0].empty() && data.tables[1].empty() && data.tables[2].empty()) {
    return "the data set names no table: give a file for at least one mode";
  }
  const ogden_fit::TableForm& form = data.table_form;
  // Two zeros mean that no columns were chosen, and the check is skipped. One column alone counts
  // as chosen and is refused: strain 3 with stress 0 fails on `stress_column < 1`.
  const bool picked = form.strain_column != 0 || form.stress_column != 0;
  if (picked && (form.strain_column < 1 || form.stress_column < 1 ||
                 form.strain_column == form.stress_column)) {
    return "the table form needs two different columns counted from 1, found " +
           std::to_string(form.strain_column) + " and " + std::to_string(form.stress_column);
  }
  return "";
}

// The arrays of `data` into `problem`: each mode's strains and stresses as
// many, every strain above -1 and every stress finite.
[[nodiscard]] bool read_arrays(const DataSet& data, int terms, FitProblem& problem,
                               std::string& refusal) {
  // One pair of vectors takes the points of the modes one after another, and `counts` is what
  // tells make_problem how many belong to each. A mode without points keeps its 0.
  std::int32_t counts[3] = {0, 0, 0};
  std::vector<double> stretch, stress;
  for (TestMode mode : kModes) {
    const ogden_fit::Points& points = data.points[static_cast<std::size_t>(mode)];
    const std::string lead = std::string(mode_name(mode)) + " points: ";
    // Must come before the loop below, which runs to the number of strains and indexes the
    // stresses with the same `i`.
    if (points.strain.size() != points.stress.size()) {
      refusal = lead + std::to_string(points.strain.size()) + " strains and " +
                std::to_string(points.stress.size()) + " stresses: give as many of each";
      return false;
    }
    // Tested before the mode is copied, so the vectors do not grow past the limit; a total of
    // exactly kMaxPoints is taken.
    if (stretch.size() + points.strain.size() > static_cast<std::size_t>(kMaxPoints)) {
      refusal = "the arrays hold more than " + std::to_string(kMaxPoints) + " points in all";
      return false;
    }
    for (std::size_t i = 0; i < points.strain.size(); ++i) {
      // The stretch is tested rather than the strain: 0.25 gives 1.25 and passes, -1 gives 0 and
      // is refused, and a not-a-number fails `lambda > 0.0`.
      const double lambda = points.strain[i] + 1.0;
      if (!(lambda > 0.0) || !std::isfinite(lambda) || !std::isfinite(points.stress[i])) {
        refusal = lead + "point " + std::to_string(i + 1) +
                  ": expected a finite strain above -1 and a finite stress, found " +
                  shown(points.strain[i]) + " and " + shown(points.stress[i]);
        return false;
      }
      stretch.push_back(lambda);
      stress.push_back(points.stress[i]);
    }
    counts[static_cast<int>(mode)] = static_cast<std::int32_t>(points.strain.size());
  }
  // The vectors are moved from here and must not be used afterwards.
  problem = make_problem(terms, counts[0], counts[1], counts[2], std::move(stretch),
                         std::move(stress));
  return true;
}

// The native file of `data` into `problem`, with a warning for input that
// goes on after it; `terms` of 0 or more replaces the header's.
[[nodiscard]] bool read_native_file(const DataSet& data, int terms, FitProblem& problem,
                                    std::vector<std::string>& warnings, std::string& refusal) {
  const std::string& source = data.native_path;
  std::ifstream file;
  if (!open_input_file(source, file, refusal)) return false;
  ReadError read_error;
  ReadNotes notes;
  if (!read_test_data(file, problem, read_error, &notes, is_regular_file(source))) {
    refusal = describe(read_error, source);
    return false;
  }
  std::string trailing = describe_trailing_input(notes, source, problem.point_count);
  if (!trailing.empty()) warnings.push_back(std::move(trailing));
  // 0 is a real count and replaces the header's; only a negative one leaves it alone.
  if (terms >= 0) problem.term_count = terms;
  return true;
}

// The internal form of a public table form.
TableForm table_form_of(const ogden_fit::TableForm& form) {
  TableForm internal;
  // A value that is neither Percent nor Stretch ends as Nominal, so a new public strain form needs
  // its own branch here.
  internal.strain = form.strain == ogden_fit::StrainForm::Percent   ? StrainForm::Percent
                    : form.strain == ogden_fit::StrainForm::Stretch ? StrainForm::Stretch
                                                                    : StrainForm::Nominal;
  internal.stress =
      form.stress == ogden_fit::StressForm::True ? StressForm::True : StressForm::Nominal;
  internal.strain_column = form.strain_column;
  internal.stress_column = form.stress_column;
  return internal;
}

// The table files of `data`, one a mode, into `problem`, each noted in
// `tables`, as the command line reads its --uniaxial, --planar and
// --equibiaxial tables.
[[nodiscard]] bool read_table_files(const DataSet& data, int terms, FitProblem& problem,
                                    std::vector<TableSource>& tables, std::string& refusal) {
  std::int32_t counts[3] = {0, 0, 0};
  std::vector<double> stretch, stress;
  const TableForm form = table_form_of(data.table_form);
  for (TestMode mode : kModes) {
    const std::string& source = data.tables[static_cast<std::size_t>(mode)];
    // A mode without a file is skipped, leaving its count at 0 and no entry in `tables`.
    if (source.empty()) continue;
    std::ifstream file;
    if (!open_input_file(source, file, refusal)) return false;
    ReadError read_error;
    TableNotes notes;
    // The vectors hold the earlier tables' points too, so a table's own number is the growth: 12
    // before and 20 after give 8.
    const std::size_t before = stretch.size();
    if (!read_table(file, form, stretch, stress, read_error, &notes)) {
      refusal = describe_table(read_error, source);
      return false;
    }
    // How many points a table holds is known only once it is read, so the limit is tested
    // afterwards; the refusal names the table that took the total past it.
    if (stretch.size() > static_cast<std::size_t>(kMaxPoints)) {
      refusal = escape(source) + ": the tables hold more than " + std::to_string(kMaxPoints) +
                " points in all";
      return false;
    }
    const std::size_t points = stretch.size() - before;
    counts[static_cast<int>(mode)] = static_cast<std::int32_t>(points);
    tables.push_back({mode, source, points, std::move(notes)});
  }
  problem = make_problem(terms, counts[0], counts[1], counts[2], std::move(stretch),
                         std::move(stress));
  return true;
}

}  // namespace

// Stops at the first refusal, in the order term count, measure, card. An absent card is not
// checked.
std::string refuse_options(const ogden_fit::Options& options) {
  if (options.terms < -1 || options.terms > kMaxTerms) {
    return "terms needs a term count from 0 to 6 (or -1: the native file's), found " +
           std::to_string(options.terms);
  }
  std::string refusal = refuse_measure(options);
  if (refusal.empty() && options.card) refusal = refuse_card(*options.card);
  return refusal;
}

ErrorMeasure measure_of(const ogden_fit::Options& options) {
  ErrorMeasure measure;
  measure.kind =
      options.error == ogden_fit::ErrorKind::Relative ? ErrorKind::Relative : ErrorKind::Absolute;
  measure.weights = options.weights;
  measure.range.given = options.fit_range;
  // Unless a range was asked for, the bounds keep the defaults of ErrorMeasure and the caller's
  // values are not carried over.
  if (options.fit_range) {
    measure.range.low = options.range_low;
    measure.range.high = options.range_high;
  }
  return measure;
}

// Expects a fresh `input`, since the readers append to its warnings and tables, and tables read
// before a refusal stay in it. `refusal` is overwritten at once, so old text in it does not
// matter.
bool read_api_input(const DataSet& data, const ogden_fit::Options& options, ApiInput& input,
                    std::string& refusal) {
  refusal = refuse_options(options);
  if (refusal.empty()) refusal = refuse_source(data, options.terms);
  if (!refusal.empty()) return false;
  FitProblem problem;
  bool read = false;
  switch (data.source) {
    case DataSet::Source::Arrays:
      read = read_arrays(data, options.terms, problem, refusal);
      break;
    case DataSet::Source::NativeFile:
      read = read_native_file(data, options.terms, problem, input.warnings, refusal);
      break;
    case DataSet::Source::Tables:
      read = read_table_files(data, options.terms, problem, input.tables, refusal);
      // Only tables set this; for the other sources ApiInput's Nominal stands.
      input.strain = table_form_of(data.table_form).strain;
      break;
  }
  if (!read) return false;
  // Points at input.tables instead of copying them, so the tables have to be complete by now.
  const DataOrigin origin{&input.tables, input.strain};
  // Can still refuse data that were read without trouble, so its answer is the function's.
  return make_run_data(std::move(problem), measure_of(options), input.run, refusal, origin);
}

}  // namespace ogden

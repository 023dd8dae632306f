/*
 * Checks a public DataSet and Options against each other and translates them into a RunRequest,
 * without reading data files or looking at single points. refuse_request runs four groups of
 * checks in turn and returns the first refusal, an empty string meaning that the request can be
 * taken. run_request_of checks nothing itself, so it should be called only after refuse_request
 * has returned empty. The request refers to the caller's arrays instead of copying them, so the
 * DataSet must stay alive and unchanged until the run has read them.
 */
#include "api_request.h"

#include <cmath>
#include <string>

#include "message_text.h"
#include "utf8_text.h"
#include "volumetric_law.h"

namespace ogden {

namespace {

using ogden_fit::DataSet;

std::string shown(double value) { return refused_value(value); }

// The chart's title of data given as arrays, when the caller gives none.
constexpr const char* kArraysTitle = "data given as arrays";

// Measure leaves the switch and shares the final return with any value outside the enumerators.
// Having no default label lets compilers warn when a new enumerator is not handled here.
ResidualView residual_view_of(ogden_fit::ChartResiduals residuals) {
  switch (residuals) {
    case ogden_fit::ChartResiduals::Absolute: return ResidualView::Absolute;
    case ogden_fit::ChartResiduals::Relative: return ResidualView::Relative;
    case ogden_fit::ChartResiduals::Both: return ResidualView::Both;
    case ogden_fit::ChartResiduals::Measure: break;
  }
  return ResidualView::Measure;
}

// Why the card request cannot be taken; empty when it can.
std::string refuse_card(const ogden_fit::CardRequest& card) {
  // Settled first; refuse_compressibility later counts the card as one source on the strength of
  // it.
  if (card.bulk_modulus && card.poisson) {
    return "the card takes a bulk modulus or a Poisson's ratio, not both";
  }
  // `!(x > 0.0 && ...)` also catches a not-a-number, which `x <= 0.0` would let pass.
  if (card.bulk_modulus && !(*card.bulk_modulus > 0.0 && std::isfinite(*card.bulk_modulus))) {
    return "the card needs a finite bulk modulus above 0, found " + shown(*card.bulk_modulus);
  }
  // Strict on both sides: 0.4999 is taken, 0.5 is not.
  if (card.poisson && !(*card.poisson > -1.0 && *card.poisson < 0.5)) {
    return "the card needs a Poisson's ratio above -1 and below 0.5, found " +
           shown(*card.poisson);
  }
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
  for (TestMode mode : kModes) {
    const auto m = static_cast<std::size_t>(mode);
    const double weight = options.weights[m];
    // A weight of 0 is allowed; negative, infinite and not-a-number weights are refused with the
    // mode they belong to.
    if (!(weight >= 0.0 && std::isfinite(weight))) {
      return std::string("weights needs finite weights of 0 or more, found ") + shown(weight) +
             " for " + mode_name(mode);
    }
    if (!options.fit_range) continue;
    const double low = options.range_low[m];
    const double high = options.range_high[m];
    // Finiteness comes before the order of the bounds, so an infinite bound is reported as such
    // and not as a range the wrong way round.
    if (!std::isfinite(low) || !std::isfinite(high)) {
      return std::string("the fit range needs finite nominal strains, found ") + shown(low) +
             " to " + shown(high) + " for " + mode_name(mode);
    }
    if (!(low <= high)) {
      return std::string("the fit range needs each low at most its high, found ") + shown(low) +
             " to " + shown(high) + " for " + mode_name(mode);
    }
  }
  return "";
}

// Why the table form's columns cannot be taken: the strain's and the
// stress's two different ones, and a weight and a lateral column other than
// those; empty when they can.
std::string refuse_columns(const ogden_fit::TableForm& form) {
  // Setting either column counts as choosing both, so a strain column of 2 with the stress left at
  // 0 is refused.
  const bool picked = form.strain_column != 0 || form.stress_column != 0;
  if (picked && (form.strain_column < 1 || form.stress_column < 1 ||
                 form.strain_column == form.stress_column)) {
    return "the table form needs two different columns counted from 1, found " +
           std::to_string(form.strain_column) + " and " + std::to_string(form.stress_column);
  }
  // With no columns chosen the strain is taken to be in column 1 and the stress in column 2, and
  // the extra columns are held against those: a weight column of 2 is then refused.
  const int strain = picked ? form.strain_column : 1;
  const int stress = picked ? form.stress_column : 2;
  // The order matters: index 0 is the weight and 1 the lateral strain, and the test for `k == 1`
  // below compares the second with the first.
  const int extra[] = {form.weight_column, form.lateral_column};
  const char* names[] = {"weight", "lateral-strain"};
  for (int k = 0; k < 2; ++k) {
    // 0 means the column is not used. Skipping it here also keeps an unused lateral column from
    // matching an unused weight column.
    if (extra[k] == 0) continue;
    // With strain 1, stress 2 and both extras at 3, the weight passes and the lateral strain is
    // refused, its message listing the weight's column as taken too.
    const bool taken = extra[k] == strain || extra[k] == stress || (k == 1 && extra[1] == extra[0]);
    if (extra[k] < 0 || taken) {
      return std::string("the table form's ") + names[k] +
             " column needs a column counted from 1 other than the strain's (" +
             std::to_string(strain) + "), the stress's (" + std::to_string(stress) +
             (k == 1 ? ") and the weight's" : ")") + ", found " + std::to_string(extra[k]);
    }
  }
  return "";
}

// Why the data set's description cannot be read as `terms` asks; empty
// when it can.
std::string refuse_source(const DataSet& data, int terms) {
  const ogden_fit::TableForm& form = data.table_form;
  const bool columns = form.weight_column != 0 || form.lateral_column != 0;
  // Comes before the branches for native files and arrays, which return without looking at the
  // table form; there the extra columns would be dropped without a word.
  if (data.source != DataSet::Source::Tables && columns) {
    return "a weight or a lateral-strain column is a table's: give the data set as tables";
  }
  if (data.source == DataSet::Source::NativeFile) {
    return data.native_path.empty() ? "the data set names no native file: give its path" : "";
  }
  // -1 is a valid option only because a native file has its own term count. By this point the
  // source is tables or arrays, which have none.
  if (terms < 0) {
    return data.source == DataSet::Source::Tables
               ? "tables need the term count: set the options' terms (0 to 6)"
               : "arrays need the term count: set the options' terms (0 to 6)";
  }
  if (data.source == DataSet::Source::Arrays) return "";
  if (data.tables[0].empty() && data.tables[1].empty() && data.tables[2].empty()) {
    return "the data set names no table: give a file for at least one mode";
  }
  // Lateral strains are read from the uniaxial table alone, so the column is of no use when only
  // other modes have files.
  if (form.lateral_column != 0 && data.tables[0].empty()) {
    return "the lateral-strain column is the uniaxial table's: give a uniaxial table";
  }
  return refuse_columns(form);
}

// Why the compressibility cannot be taken from where `data` and `options`
// give it: one of the card's bulk modulus or Poisson's ratio, the lateral
// strains and the volumetric test at most; empty when it can.
std::string refuse_compressibility(const DataSet& data, const ogden_fit::Options& options) {
  // A card with neither value, say one with only a density, is no source of compressibility and
  // counts 0.
  const bool given = options.card && (options.card->bulk_modulus || options.card->poisson);
  // A card's bulk modulus together with a volumetric test adds up to 2 and is refused; no source
  // at all gives 0 and passes.
  const int sources = (given ? 1 : 0) + (data.table_form.lateral_column != 0 ? 1 : 0) +
                      (data.volumetric ? 1 : 0);
  if (sources > 1) {
    return "the compressibility comes from one of the card's bulk modulus or Poisson's ratio, "
           "the lateral-strain column and the volumetric test: give one";
  }
  return "";
}

// Why the volumetric test cannot be taken for the card `options` ask; empty
// when it can (or there is none).
std::string refuse_volumetric(const DataSet& data, const ogden_fit::Options& options) {
  // The test is optional, and the lines below read through it, so its absence has to return first.
  if (!data.volumetric) return "";
  const int terms = data.volumetric->terms;
  if (data.volumetric->path.empty()) return "the volumetric test names no file: give its table";
  if (terms < 1 || terms > kMaxVolumetricTerms) {
    return "the volumetric test needs a count of constants from 1 to " +
           std::to_string(kMaxVolumetricTerms) + ", found " + std::to_string(terms);
  }
  // With no card to hold the constants, the range above is the only limit on their number.
  if (!options.card) return "";
  if (options.card->form == ogden_fit::CardForm::LsDyna && terms > 1) {
    return "the volumetric test needs 1 constant for the LS-DYNA card, whose volumetric law "
           "holds one bulk modulus K, found " + std::to_string(terms);
  }
  // An options' count of -1 cannot be compared, as the term count is then in a file not yet read.
  // Otherwise, with 2 terms, 2 constants pass and 3 are refused.
  if (options.card->form != ogden_fit::CardForm::LsDyna && options.terms >= 0 &&
      terms > options.terms) {
    return "the volumetric test needs at most the options' terms (" +
           std::to_string(options.terms) + ") constants, as the card holds one D per Ogden "
           "term, found " + std::to_string(terms) + "; give fewer or fit more terms";
  }
  return "";
}

// Why `options` alone cannot be taken, one line; empty when they can.
std::string refuse_options(const ogden_fit::Options& options) {
  // -1 is the one negative count allowed; whether it suits the data is decided in refuse_source,
  // which knows the source.
  if (options.terms < -1 || options.terms > kMaxTerms) {
    return "terms needs a term count from 0 to 6 (or -1: the native file's), found " +
           std::to_string(options.terms);
  }
  if (options.threads < 0) {
    return "threads needs a count of 0 (one per processor) or more, found " +
           std::to_string(options.threads);
  }
  // The negated `>=` refuses negative values and a not-a-number, isfinite refuses infinity, and 0
  // passes as the request for the default.
  if (!(options.chart_strain >= 0.0) || !std::isfinite(options.chart_strain)) {
    return "chart_strain needs a nominal strain above 0 (or 0: a fifth of the largest "
           "tested), found " + shown(options.chart_strain);
  }
  // The refused title goes into the message through `escape`, since its control characters could
  // otherwise break the single line.
  if (!printable_text(options.chart_title)) {
    return "chart_title needs printable text (UTF-8, no control characters), found " +
           escape(options.chart_title);
  }
  std::string refusal = refuse_measure(options);
  if (refusal.empty() && options.card) refusal = refuse_card(*options.card);
  return refusal;
}

// The measure `options` ask the fit to minimise.
ErrorMeasure measure_of(const ogden_fit::Options& options) {
  ErrorMeasure measure;
  measure.kind =
      options.error == ogden_fit::ErrorKind::Relative ? ErrorKind::Relative : ErrorKind::Absolute;
  measure.weights = options.weights;
  measure.range.given = options.fit_range;
  // The bounds are copied only along with the flag; without it they keep ErrorMeasure's own
  // defaults.
  if (options.fit_range) {
    measure.range.low = options.range_low;
    measure.range.high = options.range_high;
  }
  return measure;
}

// The internal form of a public table form.
TableForm table_form_of(const ogden_fit::TableForm& form) {
  // Columns are copied as they are, a 0 for "not chosen" included. Strain and stress forms that no
  // branch names fall back to Nominal.
  TableForm internal;
  internal.strain = form.strain == ogden_fit::StrainForm::Percent   ? StrainForm::Percent
                    : form.strain == ogden_fit::StrainForm::Stretch ? StrainForm::Stretch
                                                                    : StrainForm::Nominal;
  internal.stress =
      form.stress == ogden_fit::StressForm::True ? StressForm::True : StressForm::Nominal;
  internal.strain_column = form.strain_column;
  internal.stress_column = form.stress_column;
  internal.weight_column = form.weight_column;
  internal.lateral_column = form.lateral_column;
  return internal;
}

// The input that `data` names, read with `terms` terms.
InputSource input_of(const DataSet& data, int terms) {
  // Fields are filled without regard to whether the source uses them; `kind` decides which of them
  // the run reads.
  InputSource input;
  input.kind = data.source == DataSet::Source::Tables   ? InputSource::Kind::Tables
               : data.source == DataSet::Source::Arrays ? InputSource::Kind::Arrays
                                                        : InputSource::Kind::Native;
  input.native_path = data.native_path;
  input.tables = data.tables;
  // Other sources keep the default form of InputSource, so settings meant for tables do not reach
  // them.
  if (data.source == DataSet::Source::Tables) input.table_form = table_form_of(data.table_form);
  // A pointer into the caller's DataSet, not a copy: it dangles if `data` goes away before the run
  // reads it.
  input.arrays = &data.points;
  // For a native file this may be -1, which the reader takes as leave to keep the header's count.
  input.terms = terms;
  // Without a test the path is left alone, and the reading side takes an empty path to mean there
  // is none.
  if (data.volumetric) {
    input.volumetric_path = data.volumetric->path;
    input.volume_form = data.volumetric->form == ogden_fit::VolumeForm::Strain
                            ? VolumeForm::Strain
                            : VolumeForm::Ratio;
    input.volumetric_terms = data.volumetric->terms;
  }
  return input;
}

}  // namespace

CardOptions card_options_of(const ogden_fit::CardRequest& card) {
  CardOptions options;
  options.form = card.form == ogden_fit::CardForm::Ansys    ? CardForm::Ansys
                 : card.form == ogden_fit::CardForm::LsDyna ? CardForm::LsDyna
                                                            : CardForm::Abaqus;
  // The three values are copied as optionals, so one that was not given stays not given instead of
  // turning into a 0.
  options.bulk_modulus = card.bulk_modulus;
  options.poisson = card.poisson;
  options.density = card.density;
  return options;
}

// The order carries meaning: refuse_compressibility relies on refuse_card having turned down a
// card with both values, and the first refusal found is the only one reported.
std::string refuse_request(const DataSet& data, const ogden_fit::Options& options) {
  std::string refusal = refuse_options(options);
  if (refusal.empty()) refusal = refuse_source(data, options.terms);
  if (refusal.empty()) refusal = refuse_compressibility(data, options);
  if (refusal.empty()) refusal = refuse_volumetric(data, options);
  return refusal;
}

RunRequest run_request_of(const DataSet& data, const ogden_fit::Options& options) {
  RunRequest request;
  request.input = input_of(data, options.terms);
  request.measure = measure_of(options);
  request.global = options.global;
  request.compare = options.compare;
  request.threads = options.threads;
  // Left unset without a card, which also makes volumetric_law_form choose the polynomial law.
  if (options.card) request.card = card_options_of(*options.card);
  request.chart = options.chart;
  request.details = options.details;
  request.quality = true;  // the result holds the per-mode quality
  request.units = options.units;
  request.title = options.chart_title;
  if (request.title.empty() && data.source == DataSet::Source::Arrays) {
    request.title = kArraysTitle;
  }
  request.plot_strain = options.chart_strain;
  request.residuals = residual_view_of(options.chart_residuals);
  // The presence of the context is what asks for JSON, so it is set even though it holds just its
  // defaults.
  if (options.json) request.json = JsonContext{};
  return request;
}

}  // namespace ogden

/*
 * Turns a finished run, or a batch specimen refused before its fit, into JSON text by streaming
 * through one JsonWriter, which is the only state the helpers share. A helper that writes an
 * object member emits the key first and then exactly one value, closing whatever object or array
 * it opened, so the order of calls in format_json is the order of the keys. Array elements are
 * written without a key. Missing data shows in one of two ways, and scripts depend on which: the
 * key is there with null, or the key is left out. Enumerators become fixed words through the small
 * switch functions.
 */
#include "json_report.h"

#include <cmath>
#include <cstddef>
#include <string_view>

#include "json_writer.h"
#include "material_card.h"
#include "number_format.h"

namespace ogden {

namespace {

constexpr int kRefusedStatus = 1;  // the exit status of a run refused before its fit

// A member `name` of the number `value`: null, with the report's text form
// under `name`_text beside it, when it is not finite.
void put(JsonWriter& w, std::string_view name, double value) {
  w.key(name);
  w.number(value);
  // The null alone would not tell an infinity from a NaN, so the text form follows as a second
  // member. An infinite "S" gives "S": null and then "S_text" with what format_g makes of it.
  if (std::isfinite(value)) return;
  // A string_view cannot be joined to a literal with +, so the name is copied into a string first.
  w.key(std::string(name) + "_text");
  w.string(format_g(value));
}

// A member of `value` when `has` it, else null.
void put_if(JsonWriter& w, std::string_view name, bool has, double value) {
  // The key is written either way, so objects of one kind keep the same keys. A null with no
  // "_text" member after it means `has` was false; a null with one means the value was there but
  // not finite.
  if (has) {
    put(w, name, value);
  } else {
    w.key(name);
    w.null();
  }
}

// Takes 64 bits so that counts of different integer types fit; callers holding an unsigned size
// cast it themselves.
void put_int(JsonWriter& w, std::string_view name, std::int64_t value) {
  w.key(name);
  w.integer(value);
}

void put_bool(JsonWriter& w, std::string_view name, bool value) {
  w.key(name);
  w.boolean(value);
}

void put_text(JsonWriter& w, std::string_view name, std::string_view text) {
  w.key(name);
  w.string(text);
}

// A member of `text`, or null when it is empty.
void put_text_or_null(JsonWriter& w, std::string_view name, std::string_view text) {
  w.key(name);
  if (text.empty()) {
    w.null();
  } else {
    w.string(text);
  }
}

// Space and tab are spelled as words because they would be hard to see in a quoted string.
// Whatever is not a semicolon, tab or space is reported as a comma.
const char* delimiter_name(char delimiter) {
  switch (delimiter) {
    case ';': return ";";
    case '\t': return "tab";
    case ' ': return "blanks";
    default: return ",";
  }
}

// Writes one element of the "tables" array, so it opens its object without a key. The notes tell
// how the text was read, which lets a script check the delimiter and decimal sign that were taken.
void write_table(JsonWriter& w, const TableSource& table) {
  w.begin_object();
  put_text(w, "mode", mode_name(table.mode));
  put_text(w, "file", table.source);
  put_int(w, "points", static_cast<std::int64_t>(table.points));
  put_text(w, "delimiter", delimiter_name(table.notes.delimiter));
  put_bool(w, "decimal_comma", table.notes.decimal_comma);
  put_int(w, "columns", table.notes.columns);
  put_int(w, "header_lines", table.notes.header_count);
  put_int(w, "first_header_line", table.notes.first_header_line);
  put_text_or_null(w, "first_header", table.notes.first_header);
  w.end_object();
}

void write_modes(JsonWriter& w, const FitProblem& data) {
  w.key("modes");
  w.begin_array();
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(data, mode);
    // A mode without points is left out here, so a script must look modes up by name and not by
    // position. The weights in write_measure, by contrast, list every mode of kModes.
    if (range.empty()) continue;
    w.begin_object();
    put_text(w, "mode", mode_name(mode));
    put_int(w, "points", range.size());
    put(w, "min_strain", range.min_strain);
    put(w, "max_strain", range.max_strain);
    w.end_object();
  }
  w.end_array();
}

void write_input(JsonWriter& w, const RunData& run, const FitAnalysis& fit,
                 const JsonRequest& request) {
  w.key("input");
  w.begin_object();
  w.key("file");
  // "file" and "standard_input" are read together. Tables given: null and false. A named file
  // "a.txt" and no tables: "a.txt" and false. Neither: null and true. Tables win over a named
  // input, in which case the name is not written.
  if (!request.tables.empty() || request.input.empty()) {
    w.null();
  } else {
    w.string(request.input);
  }
  put_bool(w, "standard_input", request.tables.empty() && request.input.empty());
  w.key("tables");
  w.begin_array();
  for (const TableSource& table : request.tables) write_table(w, table);
  w.end_array();
  // This is the number of terms asked for; the terms of the fit itself are listed under "fit" from
  // the analysis.
  put_int(w, "terms", request.terms);
  put_int(w, "points", run.data.point_count);
  write_modes(w, run.data);
  w.key("tested_stretch");
  // An empty range has no meaningful ends, so null stands in place of the pair [lowest, highest].
  if (fit.tested_range.empty) {
    w.null();
  } else {
    w.begin_array();
    w.number(fit.tested_range.lowest_stretch);
    w.number(fit.tested_range.highest_stretch);
    w.end_array();
  }
  w.end_object();
}

void write_measure(JsonWriter& w, const ErrorMeasure& measure) {
  w.key("measure");
  w.begin_object();
  put_text(w, "error", measure.kind == ErrorKind::Relative ? "relative" : "absolute");
  w.key("weights");
  w.begin_object();
  // The mode's enumerator value is the index into the weights, and into the range's low and high
  // below, so these arrays must keep the order of the TestMode enumerators.
  for (TestMode mode : kModes) put(w, mode_name(mode), measure.weights[static_cast<int>(mode)]);
  w.end_object();
  w.key("fit_range");
  // Null means no range was given, which differs from a range that happens to cover all the data.
  // When one is given, each mode has its own [low, high] pair.
  if (measure.range.given) {
    w.begin_object();
    for (TestMode mode : kModes) {
      w.key(mode_name(mode));
      w.begin_array();
      w.number(measure.range.low[static_cast<int>(mode)]);
      w.number(measure.range.high[static_cast<int>(mode)]);
      w.end_array();
    }
    w.end_object();
  } else {
    w.null();
  }
  w.key("point_weights");
  // An empty list is written as null and not as [], so a script can tell at once that no weights
  // by point were in force.
  if (measure.point_weights.empty()) {
    w.null();
  } else {
    w.begin_array();
    for (double weight : measure.point_weights) w.number(weight);
    w.end_array();
  }
  w.end_object();
}

// Draws on two sources: the count, sum, step length and convergence come from the optimizer's
// result, while the constants and mu0 come from the analysis made of it.
void write_fit(JsonWriter& w, const FitResult& result, const RunAnalysis& analysis) {
  w.key("fit");
  w.begin_object();
  put_int(w, "count", result.count);
  put(w, "S", result.sum);
  put(w, "e", result.step_length);
  put_bool(w, "converged", result.converged);
  w.key("terms");
  w.begin_array();
  for (const TermConstants& t : analysis.constants) {
    w.begin_object();
    put(w, "b", t.b);
    put(w, "alpha", t.alpha);
    put(w, "mu", t.mu);
    w.end_object();
  }
  w.end_array();
  put(w, "mu0", analysis.fit.initial_shear_modulus);
  w.end_object();
}

void write_verdict(JsonWriter& w, const RunAnalysis& analysis, const JsonRequest& request) {
  w.key("verdict");
  w.begin_object();
  put_bool(w, "usable", analysis.fit.verdict.usable);
  put_text_or_null(w, "reason", analysis.fit.verdict.reason);
  // Derived from the same warnings that format_json lists at the end, so this flag and the
  // "distrust" categories there go together.
  put_bool(w, "distrusted", any_distrust(analysis.warnings));
  put_bool(w, "strict", request.strict);
  // The status is taken from the request and not worked out here, so the caller has to settle it
  // before the document is formatted.
  put_int(w, "exit_status", request.status);
  w.end_object();
}

// The key is a parameter because the same layout serves the points inside the fit range and, when
// a range was given, those outside it.
void write_quality(JsonWriter& w, std::string_view name, const std::vector<ModeQuality>& quality) {
  w.key(name);
  w.begin_array();
  for (const ModeQuality& q : quality) {
    w.begin_object();
    put_text(w, "mode", mode_name(q.mode));
    put_int(w, "points", q.points);
    put(w, "min_strain", q.min_strain);
    put(w, "max_strain", q.max_strain);
    put(w, "rms", q.rms);
    // relative_rms and r_squared carry their own flags and become null when not defined for the
    // mode; the other figures are written whatever they are.
    put_if(w, "relative_rms", q.has_relative_rms, q.relative_rms);
    put(w, "strained_relative_rms", q.strained_relative_rms);
    put(w, "max_residual", q.max_residual);
    put_if(w, "r_squared", q.has_r_squared, q.r_squared);
    w.end_object();
  }
  w.end_array();
}

void write_onset(JsonWriter& w, std::string_view name, const Onset& onset) {
  w.key(name);
  // The strain counts only when `unstable` is set, so it is not read otherwise. Null therefore
  // means no onset was recorded in that direction, not an onset at zero strain.
  if (!onset.unstable) {
    w.null();
    return;
  }
  w.number(onset.strain);
}

// The switch has no default, so a compiler that warns on unhandled enumerators can point out a new
// one. Without a case it would come out as an empty string. Scripts compare these words, so
// changing one changes the document for them; the same goes for the other name functions below.
const char* stability_check_name(StabilityCheck check) {
  switch (check) {
    case StabilityCheck::Checked: return "checked";
    case StabilityCheck::NoTerms: return "no-terms";
    case StabilityCheck::NotFinite: return "not-finite";
  }
  return "";
}

void write_stability(JsonWriter& w, const FitAnalysis& fit) {
  w.key("stability");
  w.begin_object();
  put_text(w, "check", stability_check_name(fit.stability_check));
  w.key("modes");
  w.begin_array();
  for (const ModeStability& s : fit.stability) {
    w.begin_object();
    put_text(w, "mode", mode_name(s.mode));
    put_bool(w, "has_points", s.has_points);
    put(w, "checked_from", s.lowest);
    put(w, "checked_to", s.highest);
    write_onset(w, "unstable_in_tension_from", s.tension);
    write_onset(w, "unstable_in_compression_from", s.compression);
    put_bool(w, "unstable_when_tested", s.unstable_when_tested());
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

const char* estimate_name(Estimate estimate) {
  switch (estimate) {
    case Estimate::Known: return "known";
    case Estimate::TooFewPoints: return "too-few-points";
    case Estimate::Singular: return "singular";
    case Estimate::NoTerms: return "no-terms";
  }
  return "";
}

// "b1" or "alpha1" for a parameter slot.
std::string slot_name(int slot) {
  // Slots alternate b and alpha, term by term, and names count from 1. Slot 0 is "b1", slot 1 is
  // "alpha1", and slot 5 is odd with 5 / 2 + 1 = 3, hence "alpha3".
  return (slot % 2 == 0 ? "b" : "alpha") + std::to_string(slot / 2 + 1);
}

// `terms` bounds the loop, so the per-term arrays of `u` must hold at least that many entries.
// format_json passes the result's term_count, not the number of terms requested.
void write_uncertainty(JsonWriter& w, const Uncertainty& u, int terms) {
  w.key("standard_errors");
  w.begin_object();
  put_text(w, "estimate", estimate_name(u.estimate));
  const bool known = u.estimate == Estimate::Known;
  w.key("terms");
  w.begin_array();
  for (int j = 0; j < terms; ++j) {
    w.begin_object();
    // The errors are written only when the estimate is known. Otherwise each term still has its
    // object, holding "poorly_determined" alone, so positions in the array match the terms.
    if (known) {
      put(w, "b", u.b[j]);
      put(w, "alpha", u.alpha[j]);
      put(w, "mu", u.mu[j]);
      put(w, "relative", u.relative[j]);
    }
    put_bool(w, "poorly_determined", u.poorly_determined[j]);
    w.end_object();
  }
  w.end_array();
  // The correlated slots are turned into names only here, under the same condition. In the other
  // cases the three members are left out, and "estimate" tells why.
  if (known) {
    put(w, "mu0", u.mu0);
    put(w, "variance", u.variance);
    w.key("largest_correlation");
    w.begin_object();
    put(w, "value", u.correlation);
    put_text(w, "first", slot_name(u.correlated[0]));
    put_text(w, "second", slot_name(u.correlated[1]));
    w.end_object();
  }
  w.end_object();
}

const char* small_strain_estimate_name(SmallStrainEstimate estimate) {
  switch (estimate) {
    case SmallStrainEstimate::Estimated: return "estimated";
    case SmallStrainEstimate::NoPoints: return "no-points";
    case SmallStrainEstimate::TooFewPoints: return "too-few-points";
    case SmallStrainEstimate::NotPositive: return "not-positive";
  }
  return "";
}

void write_small_strain(JsonWriter& w, const SmallStrainCheck& check) {
  w.key("small_strain");
  w.begin_object();
  put_bool(w, "compared", check.compared);
  put(w, "mu0", check.mu0);
  w.key("modes");
  w.begin_array();
  for (const ModeSmallStrain& m : check.modes) {
    w.begin_object();
    put_text(w, "mode", mode_name(m.mode));
    put_int(w, "points", m.points);
    put_text(w, "estimate", small_strain_estimate_name(m.estimate));
    // The modulus exists only for a mode that was estimated, and its ratio also needs `compared`.
    // Both keys are left out, not null, when their condition fails; "estimate" gives the reason
    // for a missing modulus.
    if (m.estimate == SmallStrainEstimate::Estimated) {
      put(w, "modulus", m.modulus);
      if (check.compared) put(w, "ratio", m.ratio);
    }
    put_bool(w, "disagrees", m.disagrees);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

const char* start_kind_name(StartKind kind) {
  switch (kind) {
    case StartKind::FixedStart: return "fixed-start";
    case StartKind::GridSet: return "grid-set";
    case StartKind::Nested: return "nested";
    case StartKind::Merged: return "merged";
    case StartKind::Fewer: return "fewer";
  }
  return "";
}

const char* set_aside_name(SetAside aside) {
  switch (aside) {
    case SetAside::None: return "none";
    case SetAside::Unstable: return "unstable";
    case SetAside::Capped: return "capped";
    case SetAside::SameExponents: return "same-exponents";
    case SetAside::Unprintable: return "unprintable";
  }
  return "";
}

// A run without a global search still has the key, with null, so scripts can test one place.
void write_global(JsonWriter& w, const std::optional<GlobalResult>& global) {
  w.key("global_search");
  if (!global) {
    w.null();
    return;
  }
  w.begin_object();
  put_int(w, "sets_screened", global->sets_screened);
  put_int(w, "starts_refined", global->starts_refined);
  put_int(w, "nested_starts", global->nested_starts);
  put_int(w, "nested_given_up", global->nested_given_up);
  put_int(w, "sampled_points", global->sampled_points);
  put_int(w, "finalists", global->finalists);
  put_text(w, "start", start_kind_name(global->start_kind));
  put_bool(w, "fixed_start_won", global->fixed_start_won);
  put_bool(w, "stable", global->stable);
  put_text(w, "set_aside", set_aside_name(global->set_aside));
  // The two sums set aside are tested apart from each other, so either, both or neither key can
  // appear. They are omitted when they do not apply, while "set_aside" is there in any case, as
  // "none" if nothing was.
  if (global->set_aside != SetAside::None) put(w, "set_aside_S", global->set_aside_sum);
  if (global->unprintable_aside) put(w, "unprintable_aside_S", global->unprintable_aside_sum);
  put(w, "lowest_S", global->lowest_sum);
  w.end_object();
}


void write_comparison(JsonWriter& w, const std::optional<TermsComparison>& comparison) {
  w.key("comparison");
  if (!comparison) {
    w.null();
    return;
  }
  w.begin_object();
  put_int(w, "points", comparison->points);
  put_int(w, "recommended", comparison->recommended);
  w.key("rows");
  w.begin_array();
  for (const TermsRow& r : comparison->rows) {
    w.begin_object();
    put_int(w, "terms", r.terms);
    put(w, "S", r.sum);
    put(w, "rms", r.rms);
    // Figures that could not be had for some number of terms are null, so all the rows have the
    // same base keys and can be read as a table.
    put_if(w, "largest_relative_error", r.has_relative, r.largest_relative);
    put_bool(w, "determined", r.determined);
    put_if(w, "stress_error", r.has_stress_error, r.stress_error);
    put_bool(w, "reproduced", r.reproduced);
    put_bool(w, "stable", r.stable);
    put_bool(w, "converged", r.converged);
    put_if(w, "aicc", r.has_aicc, r.aicc);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

// Elements of an array have no key of their own, so they go straight to number() and get no
// "_text" member. An empty vector gives [].
void write_numbers(JsonWriter& w, std::string_view name, const std::vector<double>& values) {
  w.key(name);
  w.begin_array();
  for (double value : values) w.number(value);
  w.end_array();
}

void write_volumetric(JsonWriter& w, const std::optional<VolumetricAnalysis>& v) {
  w.key("volumetric");
  if (!v) {
    w.null();
    return;
  }
  w.begin_object();
  put_text(w, "file", v->source);
  put_text(w, "law", v->fit.law.form == VolumetricForm::Logarithmic ? "logarithmic"
                                                                     : "polynomial");
  put_int(w, "points", static_cast<std::int64_t>(v->fit.points));
  put_bool(w, "independent", v->fit.independent);
  put_bool(w, "usable", v->usable);
  put_bool(w, "monotone", v->monotone);
  write_numbers(w, "coefficients", v->fit.law.coefficients);
  write_numbers(w, "D", v->d);
  // Both lists of errors, and the bulk modulus error further down, hang on this one flag, so they
  // are present or absent together.
  if (v->fit.has_errors) {
    write_numbers(w, "coefficient_errors", v->fit.coefficient_errors);
    write_numbers(w, "D_errors", v->d_errors);
  }
  put(w, "bulk_modulus", v->fit.bulk_modulus);
  if (v->fit.has_errors) put(w, "bulk_modulus_error", v->fit.bulk_error);
  put(w, "poisson", v->poisson);
  put(w, "residual_rms", v->fit.residual_rms);
  put(w, "largest_residual", v->fit.largest_residual);
  // The line comes from the analysis and the residual above it from the fit; together they lead
  // back to the row of the file that fits worst.
  put_int(w, "largest_residual_line", v->largest_line);
  put(w, "r_squared", v->fit.r_squared);
  w.key("tested_volume_ratio");
  w.begin_array();
  w.number(v->low);
  w.number(v->high);
  w.end_array();
  w.end_object();
}

void write_lateral(JsonWriter& w, const std::optional<LateralCheck>& lateral) {
  w.key("lateral_strain");
  if (!lateral) {
    w.null();
    return;
  }
  const PoissonEstimate& e = lateral->estimate;
  w.begin_object();
  put_text(w, "file", e.source);
  put_int(w, "points", e.points);
  put_bool(w, "estimated", e.estimated);
  // The ratio, its error and the interval are left out when there is no estimate. The largest
  // strains below have their own flag, so they can appear even then.
  if (e.estimated) {
    put(w, "poisson", e.nu);
    put(w, "standard_error", e.standard_error);
    w.key("interval_95");
    w.begin_array();
    w.number(e.low);
    w.number(e.high);
    w.end_array();
  }
  if (e.has_largest) {
    put(w, "largest_strain", e.largest_strain);
    put(w, "largest_lateral_strain", e.largest_lateral);
    put(w, "volume_ratio", e.volume_ratio);
  }
  put(w, "mu0", lateral->mu0);
  w.key("bulk_modulus");
  // Two kinds of missing value meet here. An unknown modulus makes the whole member null; a known
  // one whose interval has no upper end keeps "value" and "low" and sets only "high" to null.
  if (lateral->bulk.known) {
    w.begin_object();
    put(w, "value", lateral->bulk.k);
    put(w, "low", lateral->bulk.low);
    put_if(w, "high", !lateral->bulk.unbounded, lateral->bulk.high);
    w.end_object();
  } else {
    w.null();
  }
  w.end_object();
}

// The card form's name as --card takes it (the outputs name it themselves).
const char* form_name(CardForm form) {
  switch (form) {
    case CardForm::Abaqus: return "abaqus";
    case CardForm::Ansys: return "ansys";
    case CardForm::LsDyna: return "lsdyna";
  }
  return "";
}

const char* source_name(CompressibilitySource source) {
  switch (source) {
    case CompressibilitySource::None: return "incompressible";
    case CompressibilitySource::Bulk: return "bulk";
    case CompressibilitySource::Poisson: return "poisson";
    case CompressibilitySource::Lateral: return "lateral-strain";
    case CompressibilitySource::Volumetric: return "volumetric";
  }
  return "";
}

// Called from write_card, so these rows appear inside "card" and not at the top level. With no
// rows the array is empty.
void write_response(JsonWriter& w, const std::vector<ResponseRow>& rows) {
  w.key("compressible_response");
  w.begin_array();
  for (const ResponseRow& r : rows) {
    w.begin_object();
    put_text(w, "mode", mode_name(r.mode));
    put(w, "strain", r.strain);
    put(w, "fit_stress", r.fit_stress);
    put(w, "card_stress", r.card_stress);
    put(w, "departure", r.departure);
    w.end_object();
  }
  w.end_array();
}

void write_card(JsonWriter& w, const RunAnalysis& analysis) {
  w.key("card");
  // The card is optional and is dereferenced below, so this return has to come first.
  if (!analysis.card) {
    w.null();
    return;
  }
  const MaterialCard& card = *analysis.card;
  w.begin_object();
  put_text(w, "form", form_name(card.form));
  put_text(w, "compressibility", source_name(card.source));
  if (card.compressible()) put(w, "bulk_modulus", card.bulk_modulus);
  // LS-DYNA's card states PR, not the D_i its plan holds beside K.
  if (card.form != CardForm::LsDyna && !card.d.empty()) write_numbers(w, "D", card.d);
  // An LS-DYNA card has its Poisson's ratio written in all cases. The other forms have it only
  // when from_poisson() holds, and then it can stand beside "D".
  if (card.form == CardForm::LsDyna || card.from_poisson()) put(w, "poisson", card.poisson);
  if (card.density) put(w, "density", *card.density);
  write_response(w, analysis.card_response);
  // The whole card goes in as one JSON string, so a script can save it as it is without putting it
  // together from the members above.
  put_text(w, "text", format_card(card));
  w.end_object();
}

const char* verdict_name(MinimumVerdict verdict) {
  switch (verdict) {
    case MinimumVerdict::Sound: return "sound";
    case MinimumVerdict::SetUnstable: return "set-unstable";
    case MinimumVerdict::Poor: return "poor";
  }
  return "";
}

void write_minimum(JsonWriter& w, const std::optional<MinimumCheck>& minimum) {
  w.key("minimum_check");
  if (!minimum) {
    w.null();
    return;
  }
  w.begin_object();
  put_int(w, "sets_screened", minimum->sets_screened);
  put_bool(w, "found", minimum->found);
  // The two sums and the stability flag describe a minimum found by screening, so they are left
  // out when none was found. The verdict is written either way.
  if (minimum->found) {
    put(w, "screened_S", minimum->screened_sum);
    put(w, "fit_S", minimum->fit_sum);
    put_bool(w, "screened_stable", minimum->screened_stable);
  }
  put_text(w, "verdict", verdict_name(minimum->verdict));
  w.end_object();
}

void write_warning(JsonWriter& w, const Warning& warning) {
  w.begin_object();
  put_text(w, "code", warning.code);
  put_text(w, "category", warning.kind == WarningKind::Distrust ? "distrust" : "note");
  // Mode, file and line are written only where the warning has them, and a line of 0 or less
  // counts as none. A warning about the run as a whole has just code, category and message.
  if (!warning.mode.empty()) put_text(w, "mode", warning.mode);
  if (!warning.file.empty()) put_text(w, "file", warning.file);
  if (warning.line > 0) put_int(w, "line", warning.line);
  put_text(w, "message", warning.text);
  w.end_object();
}

}  // namespace

// Builds the document from top to bottom with one writer; each call below must leave the nesting
// as it found it, or what follows lands inside the wrong object. Only the layout depends on
// one_line, not the content.
std::string format_json(const RunData& run, const FitOutcome& outcome,
                        const RunAnalysis& analysis, const JsonRequest& request) {
  JsonWriter w(request.one_line ? JsonLayout::OneLine : JsonLayout::Indented);
  w.begin_object();
  put_text(w, "format", kJsonFormat);
  if (!request.specimen.empty()) put_text(w, "specimen", request.specimen);
  write_input(w, run, analysis.fit, request);
  write_measure(w, run.measure);
  write_fit(w, outcome.result, analysis);
  write_verdict(w, analysis, request);
  write_quality(w, "quality", analysis.fit.quality);
  // Without a range there is no outside, so the key is absent and not an empty array.
  if (run.measure.range.given) {
    write_quality(w, "quality_outside_range", analysis.fit.outside_quality);
  }
  write_stability(w, analysis.fit);
  write_uncertainty(w, analysis.fit.uncertainty, outcome.result.term_count);
  write_small_strain(w, analysis.small_strain);
  write_global(w, outcome.global);
  write_minimum(w, analysis.minimum);
  write_comparison(w, analysis.comparison);
  write_volumetric(w, analysis.volumetric);
  write_lateral(w, analysis.lateral);
  write_card(w, analysis);
  put_text_or_null(w, "chart", request.chart_path);
  w.key("warnings");
  w.begin_array();
  for (const Warning& warning : analysis.warnings) write_warning(w, warning);
  w.end_array();
  w.end_object();
  return w.text();
}

// Keeps "format", "specimen" and "verdict"."exit_status" where format_json puts them, so a reader
// of a batch can treat both kinds of line alike and use the key "refused" to tell them apart. The
// layout is fixed to one line, and the specimen is written even when empty, where format_json
// would leave it out.
std::string format_json_refusal(const std::string& specimen, const std::string& refusal) {
  JsonWriter w(JsonLayout::OneLine);
  w.begin_object();
  put_text(w, "format", kJsonFormat);
  put_text(w, "specimen", specimen);
  put_text(w, "refused", refusal);
  w.key("verdict");
  w.begin_object();
  put_int(w, "exit_status", kRefusedStatus);
  w.end_object();
  w.end_object();
  return w.text();
}

}  // namespace ogden

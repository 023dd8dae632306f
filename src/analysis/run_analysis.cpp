/*
 * Assembles one RunAnalysis from a run's data and its fit by calling the separate checks in a
 * fixed order. The fit analysis comes first, because the small-strain, volumetric and lateral
 * checks take its initial shear modulus and later steps ask for its verdict. The volumetric fit
 * must precede the card, which takes its values, and the card must be settled before the printed
 * constants are checked. All warnings go into one vector, so the order of the calls is the order
 * in which they are given.
 */
#include "run_analysis.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

constexpr double kNearZeroExponent = 0.01;  // a capped run's |α| below this runs towards 0

// What is known of a global search whose choice reached the cap.
std::string search_at_cap(const GlobalResult& global) {
  // Taking the larger magnitude of the two ends relies on the grid's first entry being its most
  // negative and its last its largest: ends of -6 and 10, say, give 10.
  const double grid_end =
      std::max(-kGridExponents[0], kGridExponents[std::size(kGridExponents) - 1]);
  std::string out = "; the lowest S seen in the search is " + format_g(global.lowest_sum);
  for (int j = 0; j < global.fit.term_count; ++j) {
    const Term t = global.fit.term(j);
    const bool to_zero = std::fabs(t.alpha) < kNearZeroExponent;
    // With a grid end of 10 an exponent of 15 is still unremarkable and one of 21 is named, so a
    // fit that settles somewhat outside the grid is not reported as running away.
    const bool beyond = std::fabs(t.alpha) > 2 * grid_end;
    // A not-a-number exponent fails both comparisons and is passed over here.
    if (!to_zero && !beyond) continue;
    out += "; the exponent of term " + std::to_string(j + 1) + " (alpha = " + format_g(t.alpha) +
           ", b = " + format_g(t.b) + (to_zero ? ") runs towards 0" : ") runs beyond the grid");
  }
  return out + "; fewer terms may fit as well";
}

// Plans the card `options` ask for into `analysis`, with its compressible
// response over the tested strains of `data`, adding a note when it cannot
// be written and a distrust warning when its compressibility is no
// rubber's or its stresses depart too far from the fit.
void add_card(RunAnalysis& analysis, const FitResult& result, const FitProblem& data,
              const CardOptions& options) {
  CardPlan plan = plan_card(result, data.point_count, options);
  // The obstacle is looked for before any volumetric value is applied, and it stops the card just
  // as one found in planning does. The compressibility warning and the response further down read
  // the card, so the values have to be on it by then.
  if (plan.obstacle.empty() && analysis.volumetric) {
    plan.obstacle = volumetric_obstacle(plan.card, *analysis.volumetric);
    if (plan.obstacle.empty()) apply_volumetric(plan.card, *analysis.volumetric);
  }
  if (!plan.obstacle.empty()) {
    analysis.warnings.push_back({"no material card: " + plan.obstacle, WarningKind::Note,
                                 kNoCardCode, "", "", 0, true});
    return;
  }
  std::string compressibility = compressibility_warning(plan.card);
  if (!compressibility.empty()) {
    analysis.warnings.push_back({std::move(compressibility), WarningKind::Distrust,
                                 "card-compressibility-implausible", "", "", 0, true});
  }
  // The response is optional: without one the card is still kept and its table stays empty.
  std::optional<CardResponse> response =
      card_response(plan.card, result,
                    response_strains(data, tested_strains(data, analysis.fit.tested_range)));
  if (response) {
    // card_response_warning is handed only the card, so the departures must be stored on it before
    // that call.
    plan.card.response = std::move(response->departures);
    analysis.card_response = std::move(response->table);
  }
  std::string departure = card_response_warning(plan.card);
  if (!departure.empty()) {
    analysis.warnings.push_back({std::move(departure), WarningKind::Distrust,
                                 "card-response-departs", "", "", 0, true});
  }
  // Reached only without an obstacle, so an empty analysis.card means that none was asked for or
  // that none can be written.
  analysis.card = std::move(plan.card);
}

// The volumetric fit `request` asks for into `analysis` with its warnings,
// and, when neither a card nor the other outputs show it, a note that it
// was read.
void add_volumetric(RunAnalysis& analysis, const AnalysisRequest& request) {
  // Leaving analysis.volumetric empty is what tells add_card that there is nothing volumetric to
  // apply.
  if (request.volumetric.data == nullptr) return;
  analysis.volumetric = analyse_volumetric(request.volumetric, analysis.fit.initial_shear_modulus);
  const std::vector<Warning> warnings = volumetric_warnings(*analysis.volumetric);
  analysis.warnings.insert(analysis.warnings.end(), warnings.begin(), warnings.end());
  // This asks whether a card was requested, not whether one exists, since the card is planned
  // later; one that then meets an obstacle brings its own note.
  if (request.card || request.volumetric.shown) return;
  analysis.warnings.push_back({"the volumetric fit of " + quote(analysis.volumetric->source) +
                                   " is reported by --details and written by --card",
                               WarningKind::Note, "volumetric-not-shown", "",
                               analysis.volumetric->source});
}

}  // namespace

std::string no_points_warning(int terms) {
  return terms > 0 ? "the data set has no points: these are the start constants, not a fit"
                   : "the data set has no points: there is no fit";
}

std::string next_step(const FitOutcome& outcome) {
  // A global outcome returns here whether it converged or not, so --global is not suggested to a
  // run that has already used it.
  if (outcome.global) return outcome.global->fit.converged ? "" : search_at_cap(*outcome.global);
  if (!outcome.result.converged && outcome.result.term_count > 0) {
    return "; try --global, which searches every exponent set, on both sides of 0";
  }
  return "";
}

namespace {

// Adds the warnings about the data of `run` (read as `request` says) to
// `warnings`, in their order, for a fit of `terms` terms.
void add_data_warnings(std::vector<Warning>& warnings, const RunData& run,
                       const AnalysisRequest& request, int terms) {
  add_warnings(warnings, request.reading, WarningKind::Note, "input-after-points");
  // The checks after this one still run on an empty set, so each has to accept a set of no points.
  if (run.data.point_count == 0) {
    warnings.push_back({no_points_warning(terms), WarningKind::Distrust, "no-points"});
  }
  add_warnings(warnings, data_warnings(run.data, request.origin), WarningKind::Distrust);
  const std::string few = fitted_points_warning(run);
  if (!few.empty()) warnings.push_back({few, WarningKind::Distrust, "too-few-fitted-points"});
  add_warnings(warnings, run.measure_warnings, WarningKind::Note, "zero-stress-divisor");
  const std::string every = range_keeps_all(run.data, run.measure.range);
  if (!every.empty()) {
    warnings.push_back({every, WarningKind::Note, "fit-range-keeps-every-point"});
  }
}

}  // namespace

RunAnalysis analyse_run(const RunData& run, const FitOutcome& outcome,
                        const AnalysisRequest& request) {
  constexpr WarningKind kNote = WarningKind::Note;
  constexpr WarningKind kDistrust = WarningKind::Distrust;
  RunAnalysis analysis;
  // Outcomes without equations pass a null pointer, so analyse has to accept one.
  analysis.fit = analyse(run.data, run.fitted_on(), run.judged(), outcome.result, request.quality,
                         outcome.equations ? &*outcome.equations : nullptr, request.threads);
  if (request.quality && run.measure.range.given) {
    analysis.fit.outside_quality =
        mode_quality(run.outside, outcome.result.parameters, request.threads);
  }
  analysis.constants = term_constants(outcome.result);
  // A reference, not a copy: add_volumetric and add_card append to the same vector through
  // analysis, which puts their warnings between the ones added directly here.
  std::vector<Warning>& warnings = analysis.warnings;
  const int terms = outcome.result.term_count;
  add_data_warnings(warnings, run, request, terms);
  add_warnings(warnings, analysis.fit.trust_warnings, kDistrust);
  add_warnings(warnings, analysis.fit.stability_warnings, kDistrust);
  add_warnings(warnings, analysis.fit.determination_warnings, kDistrust,
               "poorly-determined-term");
  analysis.minimum = check_run_minimum(run, outcome, request.threads);
  // An unusable fit skips this warning, since the last one of the list already gives the reason
  // against it.
  if (analysis.minimum && analysis.minimum->poor() && analysis.fit.verdict.usable) {
    warnings.push_back({poor_minimum_warning(*analysis.minimum, outcome.result), kDistrust,
                        "poor-minimum"});
  }
  analysis.small_strain = check_small_strain(run.data, analysis.fit.initial_shear_modulus, terms);
  add_warnings(warnings, small_strain_warnings(analysis.small_strain, run.measure, terms),
               kDistrust);
  add_volumetric(analysis, request);
  // Empty levels leave nothing to compare, and the note keeps the request from going unanswered.
  if (request.compare && outcome.levels.empty()) {
    warnings.push_back({"no comparison of terms: the data set has no points", kNote,
                        "no-comparison"});
  } else if (request.compare) {
    analysis.comparison = compare_terms(run.fitted_on(), outcome.levels);
  }
  if (request.card) add_card(analysis, outcome.result, run.data, *request.card);
  // The card is passed as add_card left it; when it is empty, only the report's own two forms are
  // checked.
  analysis.printed =
      check_printed_fit(run.fitted_on(), outcome.result, analysis.card, request.threads);
  add_warnings(warnings, analysis.printed.warnings, kDistrust);
  if (request.lateral) {
    analysis.lateral = check_lateral(*request.lateral, analysis.fit.initial_shear_modulus);
  }
  if (request.chart) {
    analysis.chart = chart_data(run.data, outcome.result,
                                {&analysis.fit.uncertainty, &analysis.fit.stability,
                                 request.chart_strain, &run.measure, request.threads});
  }
  // next_step gives either nothing or text that opens with a semicolon, so it joins the reason
  // without a separator.
  if (!analysis.fit.verdict.usable) {
    warnings.push_back({analysis.fit.verdict.reason + next_step(outcome), kDistrust,
                        "fit-not-usable"});
  }
  return analysis;
}

}  // namespace ogden

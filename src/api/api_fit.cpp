// The library's fit(): one run of the command line's phases (read, fit,
// analyse, format) on the caller's data and options, its result copied into
// the public types of ogden_fit/ogden_fit.h.
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api_input.h"
#include "material_card.h"
#include "message_text.h"
#include <ogden_fit/ogden_fit.h>  // the public header, as callers include it
#include "run_analysis.h"
#include "run_outputs.h"

namespace ogden {

namespace {

constexpr int kExitUsable = 0;    // the command line's statuses (program.h)
constexpr int kExitRefused = 1;
constexpr int kExitUnusable = 2;

ogden_fit::Mode public_mode(TestMode mode) {
  return mode == TestMode::Planar        ? ogden_fit::Mode::Planar
         : mode == TestMode::Equibiaxial ? ogden_fit::Mode::Equibiaxial
                                         : ogden_fit::Mode::Uniaxial;
}

// The internal card request of a public one.
CardOptions card_options_of(const ogden_fit::CardRequest& card) {
  CardOptions options;
  options.form = card.form == ogden_fit::CardForm::Ansys    ? CardForm::Ansys
                 : card.form == ogden_fit::CardForm::LsDyna ? CardForm::LsDyna
                                                            : CardForm::Abaqus;
  options.bulk_modulus = card.bulk_modulus;
  options.poisson = card.poisson;
  options.density = card.density;
  return options;
}

std::vector<ogden_fit::ModeQuality> public_quality(const std::vector<ModeQuality>& quality) {
  std::vector<ogden_fit::ModeQuality> modes;
  for (const ModeQuality& q : quality) {
    modes.push_back({public_mode(q.mode), q.points, q.min_strain, q.max_strain, q.rms,
                     q.relative_rms, q.has_relative_rms, q.max_residual, q.r_squared,
                     q.has_r_squared});
  }
  return modes;
}

std::vector<ogden_fit::StabilityLimit> public_stability(const std::vector<ModeStability>& modes) {
  std::vector<ogden_fit::StabilityLimit> limits;
  for (const ModeStability& s : modes) {
    limits.push_back({public_mode(s.mode), s.has_points, s.tension.unstable, s.tension.strain,
                      s.compression.unstable, s.compression.strain, s.lowest, s.highest,
                      s.unstable_when_tested()});
  }
  return limits;
}

// The standard errors of the `terms` terms as `uncertainty` holds them.
ogden_fit::StandardErrors public_errors(const Uncertainty& uncertainty, int terms) {
  ogden_fit::StandardErrors errors;
  errors.known = uncertainty.estimate == Estimate::Known;
  errors.why = uncertainty.estimate == Estimate::TooFewPoints ? "too few points"
               : uncertainty.estimate == Estimate::Singular   ? "singular"
               : uncertainty.estimate == Estimate::NoTerms    ? "no terms"
                                                              : "";
  for (int j = 0; j < terms; ++j) {
    errors.poorly_determined.push_back(uncertainty.poorly_determined[j]);
    if (errors.known) {
      errors.terms.push_back({uncertainty.b[j], uncertainty.alpha[j], uncertainty.mu[j]});
    }
  }
  if (errors.known) errors.mu0 = uncertainty.mu0;
  return errors;
}

std::vector<ogden_fit::Warning> public_warnings(const std::vector<Warning>& warnings) {
  std::vector<ogden_fit::Warning> lines;
  for (const Warning& w : warnings) {
    lines.push_back({w.text,
                     w.kind == WarningKind::Distrust ? ogden_fit::WarningCategory::Distrust
                                                     : ogden_fit::WarningCategory::Note,
                     w.code});
  }
  return lines;
}

ogden_fit::Comparison public_comparison(const TermsComparison& table) {
  ogden_fit::Comparison comparison;
  comparison.points = table.points;
  comparison.recommended = table.recommended;
  for (const TermsRow& row : table.rows) {
    comparison.rows.push_back({row.terms, row.sum, row.rms, row.converged, row.stable,
                               row.determined, row.reproduced, row.has_aicc, row.aicc});
  }
  return comparison;
}

// The public result of the fit `outcome` of `run`, analysed as `analysis`
// and formatted as `outputs`.
ogden_fit::Result public_result(const FitOutcome& outcome, const RunAnalysis& analysis,
                                const Outputs& outputs) {
  ogden_fit::Result result;
  const FitResult& fit = outcome.result;
  result.status = ogden_fit::Status::Fitted;
  result.exit_status = analysis.fit.verdict.usable ? kExitUsable : kExitUnusable;
  result.terms = fit.term_count;
  for (const TermConstants& t : analysis.constants) result.constants.push_back({t.b, t.alpha, t.mu});
  result.mu0 = analysis.fit.initial_shear_modulus;
  result.sum = fit.sum;
  result.step_length = fit.step_length;
  result.iterations = fit.count;
  result.converged = fit.converged;
  result.usable = analysis.fit.verdict.usable;
  result.why_not_usable = analysis.fit.verdict.reason;
  result.quality = public_quality(analysis.fit.quality);
  result.stability = public_stability(analysis.fit.stability);
  result.standard_errors = public_errors(analysis.fit.uncertainty, fit.term_count);
  result.warnings = public_warnings(analysis.warnings);
  if (analysis.comparison) result.comparison = public_comparison(*analysis.comparison);
  result.report = outputs.report;
  if (analysis.card) result.card_text = format_card(*analysis.card);
  result.chart_svg = outputs.chart;
  return result;
}

ogden_fit::Result refused(std::string message) {
  ogden_fit::Result result;
  result.status = ogden_fit::Status::Refused;
  result.exit_status = kExitRefused;
  result.message = std::move(message);
  return result;
}

// fit() without its guard against exceptions.
ogden_fit::Result fit_unguarded(const ogden_fit::DataSet& data, const ogden_fit::Options& options,
                                const ogden_fit::ProgressCallback& progress) {
  ApiInput input;
  std::string refusal;
  if (!read_api_input(data, options, input, refusal)) return refused(std::move(refusal));
  const FitProgress hook = [&progress](int done, int total) { return progress({done, total}); };
  const FitOutcome fitted =
      fit_run(input.run, {options.global, options.compare}, progress ? hook : FitProgress{});
  if (fitted.stopped) {
    ogden_fit::Result stopped;
    stopped.status = ogden_fit::Status::Stopped;
    return stopped;
  }
  std::optional<CardOptions> card;
  if (options.card) card = card_options_of(*options.card);
  const RunAnalysis analysis =
      analyse_run(input.run, fitted,
                  {true, options.compare, card, options.chart, {&input.tables, input.strain},
                   std::move(input.warnings), std::nullopt, {}});
  const Outputs outputs =
      format_outputs(input.run, fitted, analysis, {options.details, options.units, input.tables});
  return public_result(fitted, analysis, outputs);
}

}  // namespace

}  // namespace ogden

namespace ogden_fit {

DataSet DataSet::from_arrays(Points uniaxial, Points planar, Points equibiaxial) {
  DataSet data;
  data.source = Source::Arrays;
  data.points = {std::move(uniaxial), std::move(planar), std::move(equibiaxial)};
  return data;
}

DataSet DataSet::from_native_file(std::string path) {
  DataSet data;
  data.source = Source::NativeFile;
  data.native_path = std::move(path);
  return data;
}

DataSet DataSet::from_tables(std::string uniaxial, std::string planar, std::string equibiaxial,
                             TableForm form) {
  DataSet data;
  data.source = Source::Tables;
  data.tables = {std::move(uniaxial), std::move(planar), std::move(equibiaxial)};
  data.table_form = form;
  return data;
}

Result fit(const DataSet& data, const Options& options, const ProgressCallback& progress) {
  try {
    return ogden::fit_unguarded(data, options, progress);
  } catch (const std::bad_alloc&) {
    return ogden::refused("out of memory: the data set and its fit need more memory than this "
                          "process may take");
  } catch (const std::exception& failure) {
    return ogden::refused("cannot go on: " + ogden::escape(failure.what()));
  } catch (...) {
    return ogden::refused("cannot go on: an unknown failure");
  }
}

const char* version() { return OGDEN_FIT_VERSION; }

}  // namespace ogden_fit

// The library's fit() and card(): the run of the command line's phases
// (run_session.h) on the caller's data and options, its result copied into
// the public types of ogden_fit/ogden_fit.h.
#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api_request.h"
#include "material_card.h"
#include "message_text.h"
#include "ogden_model.h"
#include <ogden_fit/ogden_fit.h>  // the public header, as callers include it
#include "run_session.h"

namespace ogden {

namespace {

// Uniaxial is the fallback for a mode that is neither planar nor equibiaxial; stress() below maps
// the other way and must be kept in step.
ogden_fit::Mode public_mode(TestMode mode) {
  return mode == TestMode::Planar        ? ogden_fit::Mode::Planar
         : mode == TestMode::Equibiaxial ? ogden_fit::Mode::Equibiaxial
                                         : ogden_fit::Mode::Uniaxial;
}

std::vector<ogden_fit::ModeQuality> public_quality(const std::vector<ModeQuality>& quality) {
  std::vector<ogden_fit::ModeQuality> modes;
  for (const ModeQuality& q : quality) {
    // The fields are filled by position, so this order must follow the public struct; two
    // neighbours of one type would swap without a compile error.
    modes.push_back({public_mode(q.mode), q.points, q.min_strain, q.max_strain, q.rms,
                     q.relative_rms, q.has_relative_rms, q.max_residual, q.r_squared,
                     q.has_r_squared});
  }
  return modes;
}

std::vector<ogden_fit::StabilityLimit> public_stability(const std::vector<ModeStability>& modes) {
  std::vector<ogden_fit::StabilityLimit> limits;
  for (const ModeStability& s : modes) {
    // Also filled by position: the tension pair comes before the compression pair, each as its
    // flag and then its strain. The last entry is computed by the call, not stored in the source
    // record.
    limits.push_back({public_mode(s.mode), s.has_points, s.tension.unstable, s.tension.strain,
                      s.compression.unstable, s.compression.strain, s.lowest, s.highest,
                      s.unstable_when_tested()});
  }
  return limits;
}

// The standard errors of the `terms` terms as `uncertainty` holds them.
ogden_fit::StandardErrors public_errors(const Uncertainty& uncertainty, int terms) {
  // The reason stays empty when the errors are known, so a caller can show it as it stands.
  ogden_fit::StandardErrors errors;
  errors.known = uncertainty.estimate == Estimate::Known;
  errors.why = uncertainty.estimate == Estimate::TooFewPoints ? "too few points"
               : uncertainty.estimate == Estimate::Singular   ? "singular"
               : uncertainty.estimate == Estimate::NoTerms    ? "no terms"
                                                              : "";
  // The flags are copied even when no errors are known, because a singular fit still marks the
  // terms it cannot determine. With 2 terms and a singular matrix, poorly_determined gets 2
  // entries and terms stays empty, so terms may be indexed only when known is true.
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
    // Filled by position like the records above; a kind other than Distrust becomes a Note.
    lines.push_back({w.text,
                     w.kind == WarningKind::Distrust ? ogden_fit::WarningCategory::Distrust
                                                     : ogden_fit::WarningCategory::Note,
                     w.code, w.mode, w.file, w.line, w.card});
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

// The public result of the run `run`, which is done.
ogden_fit::Result public_result(const RunResult& run) {
  ogden_fit::Result result;
  const FitResult& fit = run.fitted.result;
  const RunAnalysis& analysis = run.analysis;
  // Fitted means only that the run came to its end. Whether the iteration converged and whether
  // the constants are usable are reported separately below, so a caller must read those as well.
  result.status = ogden_fit::Status::Fitted;
  result.exit_status = run.status;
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
  // The comparison and the card are optional in the analysis; the public fields keep their
  // defaults when the run made none.
  if (analysis.comparison) result.comparison = public_comparison(*analysis.comparison);
  result.report = run.outputs.report;
  if (analysis.card) result.card_text = format_card(*analysis.card);
  result.chart_svg = run.outputs.chart;
  result.json = run.json;
  return result;
}

// The shared way out for a refused request, a refused run and a caught exception: the message
// gives the reason, and the fit's fields keep their defaults.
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
  // The request is checked before it is converted, so run_request_of sees only data and options
  // that passed.
  if (std::string refusal = refuse_request(data, options); !refusal.empty()) {
    return refused(std::move(refusal));
  }
  RunRequest request = run_request_of(data, options);
  // An empty callback leaves request.progress unset instead of wrapping something that cannot be
  // called. The lambda holds the caller's callback by reference, which holds good because the run
  // ends before this function returns. The callback's own return value is handed back to the run.
  if (progress) {
    request.progress = [&progress](int done, int total) { return progress({done, total}); };
  }
  const RunResult run = run_session(request);
  if (run.end == RunEnd::Refused) return refused(run.refusal);
  // A stopped run carries its status alone: no message and no partial constants.
  if (run.end == RunEnd::Stopped) {
    ogden_fit::Result stopped;
    stopped.status = ogden_fit::Status::Stopped;
    return stopped;
  }
  return public_result(run);
}

// The fit that `fitted`, a Fitted result, reports, as the analysis takes it.
FitOutcome outcome_of(const ogden_fit::Result& fitted) {
  // Only b and alpha are taken from each constant. The public mu is not read, since it follows
  // from those two, so changing mu in a result has no effect on the card.
  FitOutcome outcome;
  outcome.result.term_count = fitted.terms;
  outcome.result.count = fitted.iterations;
  outcome.result.sum = fitted.sum;
  outcome.result.step_length = fitted.step_length;
  outcome.result.converged = fitted.converged;
  // Needs refuse_fitted to have passed: it ensures that constants has exactly this many entries
  // and that the count is within kMaxTerms.
  for (int j = 0; j < fitted.terms; ++j) {
    const ogden_fit::Term& t = fitted.constants[static_cast<std::size_t>(j)];
    set_term(outcome.result.parameters, j, {t.b, t.alpha});
  }
  return outcome;
}

// Why `fitted` has no card to write; empty when it may have one.
std::string refuse_fitted(const ogden_fit::Result& fitted) {
  if (fitted.status != ogden_fit::Status::Fitted) return "a card needs the result of a fit";
  // The sign is tested before the cast, which would turn a negative count into a huge one. Zero
  // terms with no constants pass here. The public kMaxTerms must not exceed what the internal
  // parameter vector holds, because outcome_of writes that many terms.
  if (fitted.terms < 0 || fitted.terms > ogden_fit::kMaxTerms ||
      fitted.constants.size() != static_cast<std::size_t>(fitted.terms)) {
    return "a card needs a result whose constants are its terms'";
  }
  return "";
}

// The written flag is not set here; a caller tells the refusal by that flag and reads the reason
// in message.
ogden_fit::CardText card_refused(std::string message) {
  ogden_fit::CardText card;
  card.message = std::move(message);
  return card;
}

// card() without its guard against exceptions.
ogden_fit::CardText card_unguarded(const ogden_fit::DataSet& data,
                                   const ogden_fit::Options& options,
                                   const ogden_fit::Result& fitted,
                                   const ogden_fit::CardRequest& request) {
  if (std::string refusal = refuse_fitted(fitted); !refusal.empty()) {
    return card_refused(std::move(refusal));
  }
  // The options are copied because the card request replaces the one they hold, and the check
  // below must see the combination that will run.
  ogden_fit::Options with_card = options;
  with_card.card = request;
  if (std::string refusal = refuse_request(data, with_card); !refusal.empty()) {
    return card_refused(std::move(refusal));
  }
  RunRequest run_request = run_request_of(data, with_card);
  // Only the card and its warnings are read from this run, so the other outputs are switched off.
  run_request.compare = run_request.chart = run_request.details = false;
  run_request.json.reset();
  const FitOutcome outcome = outcome_of(fitted);
  // The request keeps just the address, so outcome must stay alive until run_session returns; it
  // hands over the earlier fit's constants.
  run_request.fitted = &outcome;
  const RunResult run = run_session(run_request);
  // Any end other than Done leads here, with the run's refusal text as the message.
  if (run.end != RunEnd::Done) return card_refused(run.refusal);
  ogden_fit::CardText card;
  std::vector<Warning> own;
  // Keeps the warnings marked as the card's own; those about the fit are left out of this result.
  std::copy_if(run.analysis.warnings.begin(), run.analysis.warnings.end(),
               std::back_inserter(own), [](const Warning& w) { return w.card; });
  card.warnings = public_warnings(own);
  // A run can finish without a card. The reason is then the warning with kNoCardCode, copied into
  // message and also kept in the warnings list; if several carried the code, the last would win.
  if (!run.analysis.card) {
    for (const Warning& w : own) {
      if (w.code == kNoCardCode) card.message = w.text;
    }
    return card;
  }
  card.written = true;
  card.text = format_card(*run.analysis.card);
  return card;
}

}  // namespace

}  // namespace ogden

namespace ogden_fit {

DataSet DataSet::from_arrays(Points uniaxial, Points planar, Points equibiaxial) {
  DataSet data;
  data.source = Source::Arrays;
  // The order uniaxial, planar, equibiaxial is the index order of points, and from_tables fills
  // tables the same way; readers of either must use the same order.
  data.points = {std::move(uniaxial), std::move(planar), std::move(equibiaxial)};
  return data;
}

// Stores the path without opening the file, so a wrong path does not show until the data set is
// used.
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

// Turns exceptions from the run into refused results, so callers check the status instead of
// catching. The bad_alloc handler must come first, because that type derives from std::exception
// and would otherwise get the general text.
Result fit(const DataSet& data, const Options& options, const ProgressCallback& progress) {
  try {
    return ogden::fit_unguarded(data, options, progress);
  } catch (const std::bad_alloc&) {
    return ogden::refused("out of memory: the data set and its fit need more memory than this "
                          "process may take");
  } catch (const std::exception& failure) {
    // The exception's text passes through escape before it becomes part of the message.
    return ogden::refused("cannot go on: " + ogden::escape(failure.what()));
  } catch (...) {
    return ogden::refused("cannot go on: an unknown failure");
  }
}

double stress(const std::vector<Term>& constants, Mode mode, double strain) {
  // The parameter vector has a fixed size, so a longer list is answered with a not-a-number before
  // anything is written to it.
  if (constants.size() > static_cast<std::size_t>(kMaxTerms)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  ogden::ParameterVector p{};
  const int n = static_cast<int>(constants.size());
  for (int j = 0; j < n; ++j) {
    const Term& t = constants[static_cast<std::size_t>(j)];
    // Each term's b and alpha go into the slots of term j, and mu is not read. An empty list runs
    // no pass and calls the model with n = 0.
    ogden::set_term(p, j, {t.b, t.alpha});
  }
  const ogden::TestMode test = mode == Mode::Planar        ? ogden::TestMode::Planar
                               : mode == Mode::Equibiaxial ? ogden::TestMode::Equibiaxial
                                                           : ogden::TestMode::Uniaxial;
  return ogden::model_stress(p, n, test, strain);
}

// Guards card_unguarded as fit() guards its own run, with the failure reported in the card's
// message. Data and options should be those of the fit, since the constants come from fitted but
// the analysis runs on this data.
CardText card(const DataSet& data, const Options& options, const Result& fitted,
              const CardRequest& request) {
  try {
    return ogden::card_unguarded(data, options, fitted, request);
  } catch (const std::bad_alloc&) {
    return ogden::card_refused("out of memory: the card needs more memory than this process "
                               "may take");
  } catch (const std::exception& failure) {
    return ogden::card_refused("cannot go on: " + ogden::escape(failure.what()));
  } catch (...) {
    return ogden::card_refused("cannot go on: an unknown failure");
  }
}

const char* version() { return OGDEN_FIT_VERSION; }

}  // namespace ogden_fit

// The analysis of one run: everything its outputs show beyond the data and
// the constants, computed once from the run's data and its fit, and every
// warning of the run with its kind (warning.h), in the order they are given.
#ifndef OGDEN_FIT_RUN_ANALYSIS_H
#define OGDEN_FIT_RUN_ANALYSIS_H

#include <optional>
#include <string>
#include <vector>

#include "analysis.h"
#include "card_plan.h"
#include "card_response.h"
#include "chart_data.h"
#include "data_checks.h"
#include "fit_run.h"
#include "poisson_estimate.h"
#include "small_strain_modulus.h"
#include "printed_fit.h"
#include "minimum_check.h"
#include "term_constants.h"
#include "volumetric_analysis.h"
#include "warning.h"

namespace ogden {

// What the outputs of a run will show.
struct AnalysisRequest {
  bool quality = false;              // the per-mode quality, for the details
  bool compare = false;              // the comparison of terms
  std::optional<CardOptions> card;   // the material card
  bool chart = false;                // the chart
  DataOrigin origin;                 // where the data were read, for the data's warnings
  std::vector<std::string> reading;  // the readers' warnings, one line each (notes)
  std::optional<PoissonEstimate> lateral;  // what a lateral-strain column shows
  VolumetricRequest volumetric;      // the volumetric fit, when its data are given
  int threads = 0;                   // the threads the checks may use at most (FitOptions);
                                     // the same bits for any count
  double chart_strain = 0.0;         // the chart's small-strain view reaches this strain
                                     // (ChartRequest::small_strain)
};

struct RunAnalysis {
  FitAnalysis fit;                          // the fit's verdict, stability, standard errors
  std::vector<TermConstants> constants;     // the fitted constants as printed
  std::optional<TermsComparison> comparison;  // when compared on a data set with points
  std::optional<MaterialCard> card;         // when a card was asked for and can be written
  std::vector<ResponseRow> card_response;   // the table of its compressible response, if any
  std::optional<ChartData> chart;           // when a chart was asked for
  SmallStrainCheck small_strain;            // μ0 beside the data's small-strain moduli
  PrintedFit printed;                       // whether the printed constants give the fit
  std::optional<MinimumCheck> minimum;      // the check of a fixed-start fit's minimum
  std::optional<LateralCheck> lateral;      // with a lateral-strain column, ν beside μ0
  std::optional<VolumetricAnalysis> volumetric;  // when a volumetric test is given
  // One line each, without the program's name, with its kind: the readers'
  // (notes), a data set of no points, the data's plausibility, the weighing
  // (notes), what says the fit should not be trusted, stability,
  // determination, a poor minimum of a usable fit, the small-strain
  // modulus, the volumetric fit's, a comparison or card that cannot be given
  // (notes), a card's compressibility and its response, terms that
  // cancel and outputs whose constants do not give the fit, and last why the
  // fit is not usable with what to try. Every one not marked a note is a
  // distrust warning.
  std::vector<Warning> warnings;
};

// The analysis of the fit `outcome` of `run`, as `request` asks.
[[nodiscard]] RunAnalysis analyse_run(const RunData& run, const FitOutcome& outcome,
                                      const AnalysisRequest& request);

// The warning of a data set of no points, whose report holds the start
// constants of `terms` terms (none for 0).
std::string no_points_warning(int terms);

// What to try after a fit that reached the cap, to follow the cap warning,
// or empty: for a global search what is known of it ("; ..." with the
// lowest S seen, the terms whose exponents run away, towards 0 or beyond
// the grid, and that fewer terms may fit as well); for the fixed start,
// that --global searches every exponent set.
std::string next_step(const FitOutcome& outcome);

}  // namespace ogden

#endif  // OGDEN_FIT_RUN_ANALYSIS_H

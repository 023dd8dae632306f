// Analysis of a fitted Ogden set: whether the fit can be used, how well it
// matches each test mode, where it is Drucker-stable, how well the data
// determine its constants, and the comparison of the global choices for 1
// to 6 terms. A run gathers these with the card's plan and the chart's data
// into its RunAnalysis (run_analysis.h), which the outputs only format.
//
// Stability is checked in every mode, whether or not it has test points
// (stability.h), and warned of where it fails over the tested range.
#ifndef OGDEN_FIT_ANALYSIS_H
#define OGDEN_FIT_ANALYSIS_H

#include <cstdint>
#include <string>
#include <vector>

#include "warning.h"
#include "error_measure.h"
#include "global_search.h"
#include "ogden_fit.h"
#include "stability.h"
#include "uncertainty.h"

namespace ogden {

// Whether a fit is usable: it stopped on the step tolerance and every value
// the report prints is finite. `reason` is empty for a usable fit, otherwise
// it says which condition failed, for a one-line warning.
struct Verdict {
  bool usable = true;
  std::string reason;
};
Verdict judge(const FitResult& result);

// How well the fit matches the points of one mode.
struct ModeQuality {
  TestMode mode = TestMode::Uniaxial;
  std::int64_t points = 0;
  double min_strain = 0.0;     // smallest and largest nominal strain tested
  double max_strain = 0.0;
  double rms = 0.0;            // sqrt(Σ r²/n)
  double relative_rms = 0.0;   // sqrt(Σ (r/d)²/n), d the relative divisors (error_measure.h)
  bool has_relative_rms = false;  // false when the mode's stresses are all 0
  // The same over the points of non-zero strain only, where the model's
  // stress is not 0 whatever the constants (0 without such points): a
  // preload at strain 0 is a residual no fit can take up.
  double strained_relative_rms = 0.0;
  double max_residual = 0.0;   // max |r|
  double r_squared = 0.0;      // 1 − Σ r² / Σ (stress − mean)², when the stresses vary
  bool has_r_squared = false;  // false when all the mode's stresses are equal
};

inline constexpr std::int64_t kMinQualityPointsPerThread = 8192;  // as the fit's: fewer points
                                                                 // a thread do not pay for it

// The residual of each point of `problem` under `p` as measured, whatever
// factors the data set has, each computed alone on up to `threads` threads
// (0: one per processor), so the same bits for any count.
std::vector<double> measured_residuals(const FitProblem& problem, const ParameterVector& p,
                                       int threads);

// Quality of each mode that has points, in the order uniaxial, planar,
// equibiaxial, from the residuals as measured (without the data set's
// factors); the residuals are evaluated on up to `threads` threads (0: one
// per available processor), the figures the same for any count.
std::vector<ModeQuality> mode_quality(const FitProblem& problem, const ParameterVector& p,
                                      int threads = 1);

// A mode's relative RMS residual over its strained points above this: the
// fit misses the mode's data.
// The honest fits of the bundled examples and the golden runs stay below 0.2,
// a one-term fit of three modes included; a stretch column read as nominal
// strain or in percent, a percentage read as nominal strain or swapped
// columns give 0.3 to 1.
inline constexpr double kMissedFitRelativeRms = 0.25;

// Whether the stability of a fit was checked.
enum class StabilityCheck {
  Checked,    // the constants are finite and there are terms
  NoTerms,    // no material to judge
  NotFinite,  // a constant is not finite: no set to judge
};

// All that the report's details, the warnings and the exit status take from a
// fit, computed once.
struct FitAnalysis {
  Verdict verdict;
  double initial_shear_modulus = 0.0;     // μ0 = Σ μ_j
  std::vector<ModeQuality> quality;       // per mode with points, when asked for
  // Per mode with points outside the fit range, when asked for with a range.
  std::vector<ModeQuality> outside_quality;
  StabilityCheck stability_check = StabilityCheck::NoTerms;
  TestedRange tested_range;               // the principal stretches of the test points
  std::vector<ModeStability> stability;   // the three modes, when checked
  // One line per mode whose set turns unstable inside the mode's tested
  // strains, without the program's name, for example "unstable in
  // equibiaxial tension above nominal strain 2.31"; a mode without points
  // adds "(no equibiaxial test data)".
  std::vector<Warning> stability_warnings;  // code "unstable-in-range", with the mode
  Uncertainty uncertainty;  // standard errors of the constants (estimate NoTerms without points)
  // One line per term that the data do not determine, without the program's
  // name: "term 3 is poorly determined: ...".
  std::vector<std::string> determination_warnings;
  // For a usable fit with terms, one line per mode the fit misses (a
  // strained relative RMS residual above kMissedFitRelativeRms over the points
  // it was fitted on: points a weight of 0 or a fit range leaves out are not
  // misses) and per term whose exponent lies outside the global search's
  // grid (kGridExponents), which rubber data do not need: each says the
  // fit should not be trusted. Without the program's name.
  // Codes "fit-misses-data" (with the mode) and "exponent-outside-grid".
  std::vector<Warning> trust_warnings;
};

// The analysis of `result`, fitted on `fitted_on` to the test data `data`
// (the same set unless the error measure weighs or leaves out points): the
// quality and the stability on the data, the standard errors on what was
// fitted; the per-mode quality is kept only when `with_quality` (the trust
// warnings take it always).
FitAnalysis analyse(const FitProblem& data, const FitProblem& fitted_on, const FitResult& result,
                    bool with_quality);
// The same with the quality judged on `judged` (the points inside a fit
// range, as read) in place of `data`; `equations`, when given, are the
// normal equations of the result on `fitted_on` as its fit left them
// (estimate_uncertainty takes them), and the passes over the points run on
// up to `threads` threads (as mode_quality).
FitAnalysis analyse(const FitProblem& data, const FitProblem& fitted_on, const FitProblem& judged,
                    const FitResult& result, bool with_quality,
                    const FitEquations* equations = nullptr, int threads = 1);
// The same for a fit on the test data as they are.
FitAnalysis analyse(const FitProblem& problem, const FitResult& result, bool with_quality);

// One row of the table that helps choose N: the global search's choice for
// N terms judged as the report would judge it.
struct TermsRow {
  int terms = 0;
  double sum = 0.0;            // S of the constants themselves
  double rms = 0.0;            // sqrt(S/M)
  bool has_relative = false;   // whether the standard errors are known
  double largest_relative = 0.0;  // the largest se/|value| over every b and α
  bool determined = false;     // no term poorly determined
  bool has_stress_error = false;  // whether the predicted stress's standard error is known
  double stress_error = 0.0;   // its largest share of the stress at the test points
                               // (stress_error.h), when known
  bool reproduced = false;     // the report's six-digit b and α lines give the fit
                               // (printed_fit.h)
  bool stable = false;         // stable over the tested range, in every mode
  bool converged = false;      // stopped on the step tolerance
  bool has_aicc = false;       // M − 2N − 1 > 0 and S > 0
  double aicc = 0.0;           // M·ln(S/M) + 2k + 2k(k + 1)/(M − k − 1), k = 2N
};

// The comparison of the global choices for 1 to 6 terms (`levels`, from
// global_fits), and the N to take. A row qualifies when it converged, is
// stable over the tested range, is reproduced by its six-digit lines, has an
// AICc and a predicted stress whose standard error stays within
// kStressErrorBound of the stress at every test point. The smallest N that
// qualifies is taken; a larger one that qualifies replaces it, in the order
// of N, only when its AICc is lower than the taken one's by more than
// kAiccSupport. 0 when no row qualifies. One constant that the data do not
// fix on its own does not refuse an N whose curve they fix.
inline constexpr double kAiccSupport = 2.0;  // AICc lower by more than this: support for more terms
// The largest share of the stress that the predicted stress's standard error
// may make at a test point of a set to take (stress_error.h): beyond a tenth
// the data do not fix the curve there. The qualifying fits of the examples
// and the golden runs, of data with 1% to 2% of scatter, stay within 0.066;
// a one-term fit that misses the small strains reaches 0.17, fits on four
// or five points 0.14 to 1.
inline constexpr double kStressErrorBound = 0.1;
struct TermsComparison {
  std::int64_t points = 0;
  std::vector<TermsRow> rows;
  int recommended = 0;
};
TermsComparison compare_terms(const FitProblem& problem, const std::vector<GlobalResult>& levels);

}  // namespace ogden

#endif  // OGDEN_FIT_ANALYSIS_H

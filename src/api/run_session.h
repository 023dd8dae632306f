// One run of the program's phases, written once for the command line and
// the library: read the input, fit, analyse the fit once, format every
// output (and the JSON document when asked). The command line writes what
// it returns; the library copies it into its public types.
//
// Promises: a request gives the same bits and bytes whoever makes it; the
// run reads its input in one place (run_input.h) and nothing here writes to
// a stream or a file. A refusal is one line without the program's name, and
// leaves nothing fitted; a progress hook that returns false stops the run
// between the fit's steps.
#ifndef OGDEN_FIT_RUN_SESSION_H
#define OGDEN_FIT_RUN_SESSION_H

#include <optional>
#include <string>

#include "card_options.h"
#include "error_measure.h"
#include "fit_run.h"
#include "run_analysis.h"
#include "run_input.h"
#include "run_outputs.h"

namespace ogden {

// The exit statuses of a run (program.h says what each means).
inline constexpr int kExitUsable = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUnusable = 2;

// What the JSON document of a run names beside its result.
struct JsonContext {
  std::string chart_path;  // the chart written, as given; empty: none
  bool strict = false;     // --strict: its status counts distrust warnings
  std::string specimen;    // a batch's name of the specimen; empty: a run of one,
                           // whose document spans lines
};

// What one run reads, fits and gives.
struct RunRequest {
  InputSource input;
  ErrorMeasure measure;             // what the fit minimises
  bool global = false;              // the global search's choice
  bool compare = false;             // the comparison of terms
  int threads = 0;                  // the threads the fit may use; 0: one per processor
  std::optional<CardOptions> card;  // the material card, if any
  bool chart = false;               // the chart's SVG text
  bool details = false;             // the report's details section
  bool quality = false;             // the per-mode quality without the details (which,
                                    // like the JSON document, hold it anyway)
  std::string units;                // the chart's stress unit; empty: none given
  std::string title;                // the chart's title; empty: the input files' base names
  double plot_strain = 0.0;         // the chart's small-strain view's largest strain;
                                    // 0: its default
  ResidualView residuals = ResidualView::Measure;  // the chart's residual panels
  std::optional<JsonContext> json;  // the JSON document, when asked for
  FitProgress progress;             // told how far the fit is; empty: none
  const FitOutcome* fitted = nullptr;  // a fit of these data made before, which the run
                                       // analyses instead of fitting; null: none
};

enum class RunEnd {
  Refused,  // the input or the request was refused: see `refusal`
  Stopped,  // the progress hook stopped the fit: nothing else is filled
  Done,     // the outputs are formatted
};

struct RunResult {
  RunEnd end = RunEnd::Refused;
  std::string refusal;     // Refused: why, one line
  RunInput input;          // the data as read
  FitOutcome fitted;       // the fit, or a copy of request.fitted
  RunAnalysis analysis;
  Outputs outputs;         // the report and the chart
  std::string json;        // the JSON document, when asked for
  int status = kExitRefused;  // the exit status without --strict
};

// The exit status of a run whose report is written: kExitUnusable for a
// fit that is not usable, and under `strict` for a distrust warning too;
// kExitUsable otherwise.
[[nodiscard]] int run_status(const RunAnalysis& analysis, bool strict);

// Runs `request`; may throw what the library throws (std::bad_alloc above
// all, and what the progress hook throws).
[[nodiscard]] RunResult run_session(const RunRequest& request);

}  // namespace ogden

#endif  // OGDEN_FIT_RUN_SESSION_H

// ogden_fit: the fitter of the ogden-fit program as a library, for programs
// that fit the incompressible Ogden model from their own loops.
//
// One call, fit(), reads or takes the test data, fits as the options ask and
// returns everything the command line would show of that fit: the constants,
// the verdict, the quality per mode, the stability limits, the standard
// errors, the warnings, the comparison of terms, the report, the material
// card and the chart.
//
// Promises: the numbers are the command line's own, bit for bit, for the same
// data and options (the constants of `ogden-fit --card abaqus data.csv` are
// result.constants, and result.report is its standard output). No exception
// leaves the library: a refused input or option, and a failure such as
// running out of memory, come back as a result whose status says so, with
// the message the command line gives (without its "ogden-fit: " lead). This
// header includes only the standard library; the library's names are in
// namespace ogden_fit.
#ifndef OGDEN_FIT_PUBLIC_OGDEN_FIT_H
#define OGDEN_FIT_PUBLIC_OGDEN_FIT_H

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ogden_fit {

inline constexpr int kMaxTerms = 6;   // Ogden terms a fit may ask for
inline constexpr int kModeCount = 3;  // the test modes, in the order of Mode

// The deformation mode of a test; arrays indexed by mode follow this order.
enum class Mode { Uniaxial, Planar, Equibiaxial };

// One mode's test points: nominal strain and nominal stress, as many of each.
struct Points {
  std::vector<double> strain;
  std::vector<double> stress;
};

enum class StrainForm { Nominal, Percent, Stretch };  // a table's strain column
enum class StressForm { Nominal, True };              // a table's stress column

// How a table file holds its points, as the command line's --strain,
// --stress, --columns, --weight-column and --lateral-column say
// (docs/input.md).
struct TableForm {
  StrainForm strain = StrainForm::Nominal;
  StressForm stress = StressForm::Nominal;
  int strain_column = 0;  // 1-based; 0 for both: the table has two columns, strain first
  int stress_column = 0;
  int weight_column = 0;   // 1-based, each point's weight; 0: none
  int lateral_column = 0;  // 1-based, the uniaxial table's lateral strain, whose
                           // Poisson's ratio the card takes; 0: none
};

enum class VolumeForm { Ratio, Strain };  // a volumetric table's first column: J or J - 1

// A volumetric test whose fit gives the card's volumetric constants, as the
// command line's --volumetric, --volume and --volumetric-terms say.
struct VolumetricTest {
  std::string path;                      // the table: volume and pressure per line
  VolumeForm form = VolumeForm::Ratio;
  int terms = 1;                         // the constants D1...DK to fit, 1 to kMaxTerms
                                         // (LS-DYNA's card: 1, its K)
};

// Where the test data come from: arrays, the native file (the header
// N,U,P,E and the points), or one table file per mode.
struct DataSet {
  enum class Source { Arrays, NativeFile, Tables };
  Source source = Source::Arrays;
  std::array<Points, kModeCount> points;       // Arrays: each mode's points
  std::string native_path;                     // NativeFile: the file
  std::array<std::string, kModeCount> tables;  // Tables: each mode's file; empty: none
  TableForm table_form;                        // Tables: how they hold their points
  std::optional<VolumetricTest> volumetric;    // beside any source; none by default

  static DataSet from_arrays(Points uniaxial, Points planar = {}, Points equibiaxial = {});
  static DataSet from_native_file(std::string path);
  static DataSet from_tables(std::string uniaxial, std::string planar, std::string equibiaxial,
                             TableForm form = {});
};

enum class ErrorKind { Absolute, Relative };
enum class CardForm { Abaqus, Ansys, LsDyna };

// The material card to write: at most one of bulk_modulus and poisson.
struct CardRequest {
  CardForm form = CardForm::Abaqus;
  std::optional<double> bulk_modulus;  // K above 0
  std::optional<double> poisson;       // ν above −1 and below 0.5
  std::optional<double> density;       // LS-DYNA's RO, above 0 (that card only)
};

// Which residuals the chart shows, as the command line's --residuals.
enum class ChartResiduals {
  Measure,   // those of the measure the fit minimised
  Absolute,  // σ − f
  Relative,  // (σ − f)/d
  Both,      // a panel of each
};

// What to fit and what to give, as the command line's options of the same
// names ask (docs/fit.md).
struct Options {
  int terms = -1;  // 0 to kMaxTerms; -1: the native file's header's (arrays and tables need it)
  ErrorKind error = ErrorKind::Absolute;
  std::array<double, kModeCount> weights = {1.0, 1.0, 1.0};  // per mode, 0 or more
  bool fit_range = false;  // false: every point is fitted; true: the points whose nominal
                           // strain lies within [range_low, range_high] of its mode
  std::array<double, kModeCount> range_low = {0.0, 0.0, 0.0};
  std::array<double, kModeCount> range_high = {0.0, 0.0, 0.0};
  bool global = false;   // the global search's best stable fit instead of the fixed start's
  bool compare = false;  // the global fits of 1 to kMaxTerms terms side by side
  bool details = false;  // the report holds the details section
  std::optional<CardRequest> card;
  bool chart = false;    // draw the SVG chart
  std::string units;     // the chart's stress unit; empty: none given
  std::string chart_title;    // the chart's title, printable UTF-8; empty: the input
                              // files' base names ("data given as arrays" for arrays)
  double chart_strain = 0.0;  // the small-strain view's largest nominal strain, above 0;
                              // 0: a fifth of the largest tested strain
  ChartResiduals chart_residuals = ChartResiduals::Measure;
  int threads = 0;       // the threads the fit may use at most, 0 or more; 0: one per
                         // processor. The result is the same for any count.
  bool json = false;     // also give the command line's --json document
};

// How far the work is: `done` of `total` steps, a step being one level of a
// global search (the comparison's kMaxTerms levels first) or the fixed
// start's fit.
struct Progress {
  int done = 0;
  int total = 0;
};
// Told the progress first with 0 done, then after each step; returns whether
// to go on. A false with steps left stops the work before the next step (a
// search between its levels), and fit() returns a Stopped result; after the
// last step a false changes nothing. Called on the thread that called fit();
// an exception it throws ends the work as a Refused result that names it.
using ProgressCallback = std::function<bool(const Progress&)>;

// One fitted term: W's coefficient b, the exponent α and μ = b·α/2.
struct Term {
  double b = 0.0;
  double alpha = 0.0;
  double mu = 0.0;
};

// How well the fit matches one mode's points (of modes with points).
struct ModeQuality {
  Mode mode = Mode::Uniaxial;
  std::int64_t points = 0;
  double min_strain = 0.0;  // the smallest and largest nominal strain tested
  double max_strain = 0.0;
  double rms = 0.0;           // sqrt(Σ r²/n)
  double relative_rms = 0.0;  // sqrt(Σ (r/σ)²/n), when has_relative_rms
  bool has_relative_rms = false;
  double max_residual = 0.0;  // max |r|
  double r_squared = 0.0;     // when has_r_squared (the stresses vary)
  bool has_r_squared = false;
};

// Where the fitted set stops being Drucker-stable in one mode, over the
// checked nominal strains [lowest, highest].
struct StabilityLimit {
  Mode mode = Mode::Uniaxial;
  bool has_points = false;
  bool unstable_in_tension = false;
  double tension_strain = 0.0;      // where it turns unstable, when it does
  bool unstable_in_compression = false;
  double compression_strain = 0.0;
  double lowest = 0.0;
  double highest = 0.0;
  bool unstable_when_tested = false;  // within the mode's tested strains
};

// The standard errors of the constants, when `known` (else `why` says why not).
struct StandardErrors {
  bool known = false;
  std::string why;          // "too few points", "singular" or "no terms" when not known
  std::vector<Term> terms;  // per term, the standard errors of b, α and μ
  double mu0 = 0.0;
  std::vector<bool> poorly_determined;  // per term: the data do not determine it
};

enum class WarningCategory {
  Note,      // says what the run did or left out
  Distrust,  // says the result should not be trusted as it stands
};

// One warning, as the command line writes it after "ogden-fit: warning: ".
struct Warning {
  std::string text;
  WarningCategory category = WarningCategory::Note;
  std::string code;  // the warning's stable short name (docs/json.md lists them)
  std::string mode;  // "uniaxial", "planar" or "equibiaxial"; empty: no one mode
  std::string file;  // the file it concerns, as given; empty: none
  std::int64_t line = 0;  // the 1-based line of `file` it concerns; 0: none
  bool card = false;      // the material card's own: it comes with the card alone
};

// One row of the comparison of terms: the global fit of `terms` terms.
struct ComparisonRow {
  int terms = 0;
  double sum = 0.0;  // S
  double rms = 0.0;  // sqrt(S/M)
  bool converged = false;
  bool stable = false;      // over the tested range, in every mode
  bool determined = false;  // no term poorly determined
  bool reproduced = false;  // the report's six-digit lines give the fit
  bool has_aicc = false;
  double aicc = 0.0;
};
struct Comparison {
  std::int64_t points = 0;
  std::vector<ComparisonRow> rows;
  int recommended = 0;  // the N to take; 0: none qualifies
};

enum class Status {
  Fitted,   // the fit ran; `usable` says whether its result may be used
  Refused,  // the data or the options were refused, or the run failed: see `message`
  Stopped,  // the progress callback stopped the work: nothing else is filled
};

struct Result {
  Status status = Status::Refused;
  std::string message;  // Refused: why, as one line; otherwise empty
  int exit_status = 1;  // what the command line would exit with (without --strict): 0
                        // usable, 2 not usable; 1 when refused or stopped

  int terms = 0;
  std::vector<Term> constants;  // per term
  double mu0 = 0.0;             // Σ μ, the initial shear modulus
  double sum = 0.0;             // S
  double step_length = 0.0;     // e, the squared length of the last step
  int iterations = 0;           // the report's count
  bool converged = false;       // stopped on the step tolerance, not at the cap
  bool usable = false;          // converged and every printed value finite
  std::string why_not_usable;   // empty when usable

  std::vector<ModeQuality> quality;      // per mode with points
  std::vector<StabilityLimit> stability; // the three modes, when the constants were checked
  StandardErrors standard_errors;
  std::vector<Warning> warnings;         // in the command line's order
  std::optional<Comparison> comparison;  // when compared on a data set with points

  std::string report;     // the command line's standard output for these options
  std::string card_text;  // the material card, when asked for and it can be written
  std::string chart_svg;  // the chart, when asked for
  std::string json;       // the --json document, when Options.json asks for it
};

// Fits `data` as `options` ask, telling `progress` (if given) how far it is.
[[nodiscard]] Result fit(const DataSet& data, const Options& options,
                         const ProgressCallback& progress = {});

// The nominal stress that `constants` predict in `mode` at nominal strain
// `strain` (stretch 1 + strain), computed as the fit computes its model: for
// a fit's constants, the stress behind its residuals and its chart, to the
// bit. Not-a-number for more than kMaxTerms terms; at a stretch of 0 or
// below, whatever the powers give (the C library's pow).
[[nodiscard]] double stress(const std::vector<Term>& constants, Mode mode, double strain);

// A material card written after the fit, when `written`; else `message` says
// why not (a refused request, a result that is not Fitted, no card for these
// constants), as one line.
struct CardText {
  bool written = false;
  std::string text;
  std::string message;
  std::vector<Warning> warnings;  // the card's own, as a fit with this card gives them
};

// The card `request` asks for of `fitted`, the Fitted result of fit(data,
// options): the card_text of fit(data, options with this card), without
// fitting again. `data` and `options` must be those of the fit.
[[nodiscard]] CardText card(const DataSet& data, const Options& options, const Result& fitted,
                            const CardRequest& request);

// The library's version, the same as the program's ("1.0.0").
const char* version();

}  // namespace ogden_fit

#endif  // OGDEN_FIT_PUBLIC_OGDEN_FIT_H

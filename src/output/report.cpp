/*
 * Turns the finished results of a fit into the plain text a user reads: the short report, the
 * notes on tables and search, the checks and the detailed tables. Each function builds a string
 * from its arguments and returns it, keeping no state, so they can be called in any order. Flags
 * and enum values that arrive with the numbers decide whether a figure, a dash or a sentence
 * giving the reason is printed; the verdicts themselves are taken as given. format_details joins
 * most of the private section builders into one text, and those sections open with a newline where
 * a blank line should part them from what precedes.
 */
#include "report.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

constexpr std::size_t kHeaderQuote = 40;  // bytes of a table's header line quoted at most
constexpr std::size_t kModeColumn = 13;  // width of the mode column of the details' tables
// Widths of the first six columns; R^2 is the seventh and ends the row, so it is left unpadded and
// has no width here. outside_section uses the first two widths as well, so changing them moves
// that table too.
constexpr std::size_t kQualityColumns[] = {kModeColumn, 8, 22, 14, 14, 16};  // the quality table

// "1 point" or "N points".
std::string points_count(std::int64_t points) {
  return std::to_string(points) + (points == 1 ? " point" : " points");
}

// `text` padded with blanks to `width` columns, or followed by one blank
// when it fills them.
std::string column(const std::string& text, std::size_t width) {
  // The width counts bytes, so a character of several bytes would be padded short. Text that
  // reaches the width still gets one blank, which keeps neighbours apart but shifts the rest of
  // that row: at width 3, "7" gets two blanks and "100" gets one.
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Header and rows take their widths from the same array in the same order, so a new column needs
// its width and both of its cells added together. A mode whose flag for relative RMS or R^2 is off
// shows a dash, and the value behind the flag is not read. An empty list would still print the
// header, which is why format_details tests for it first.
std::string quality_table(const std::vector<ModeQuality>& modes) {
  const auto& w = kQualityColumns;
  std::string out = "\n";
  out += column("Mode", w[0]) + column("Points", w[1]) + column("Strain range", w[2]) +
         column("RMS residual", w[3]) + column("Relative RMS", w[4]) +
         column("Max |residual|", w[5]) + "R^2\n";
  for (const ModeQuality& q : modes) {
    out += column(mode_name(q.mode), w[0]) + column(std::to_string(q.points), w[1]) +
           column(format_g(q.min_strain) + " to " + format_g(q.max_strain), w[2]) +
           column(format_g(q.rms), w[3]) +
           column(q.has_relative_rms ? format_g(q.relative_rms) : "-", w[4]) +
           column(format_g(q.max_residual), w[5]) +
           (q.has_r_squared ? format_g(q.r_squared) : "-") + "\n";
  }
  return out;
}

// The name of parameter slot k: "b2" or "alpha2".
std::string parameter_name(int k) {
  // Slots count from 0 and alternate b and alpha, while terms are numbered from 1. For k = 3 the
  // odd slot gives "alpha" and 3 / 2 + 1 = 2 gives "alpha2"; k = 2 gives "b2".
  return (k % 2 == 0 ? "b" : "alpha") + std::to_string(k / 2 + 1);
}

// Prints a row per term, then a sentence on the standard errors chosen by u.estimate. Constants
// and errors are paired by index. u.mu and u.alpha are indexed even when the errors are unknown,
// because the argument is evaluated before error() chooses the dash, so both need an entry for
// each term whatever the estimate; u.b is read only when the errors are known.
std::string constants_table(const std::vector<TermConstants>& constants, const Uncertainty& u) {
  constexpr std::size_t kTerm = 6, kValue = 15, kError = 13;  // widths of the table's columns
  const bool known = u.estimate == Estimate::Known;
  auto error = [&](double value) { return column(known ? format_g(value) : "-", kError); };
  std::string out = "\nSum of squares of these constants S = " + format_g(u.sum) +
                    " (the report's S is the sum before the last step)\n";
  out += column("Term", kTerm) + column("mu", kValue) + column("s.e.", kError) +
         column("alpha", kValue) + column("s.e.", kError) + column("b", kValue) + "s.e.\n";
  const int n = static_cast<int>(constants.size());
  for (int j = 0; j < n; ++j) {
    const TermConstants& t = constants[j];
    std::string line = column(std::to_string(j + 1), kTerm) + column(format_g(t.mu), kValue) +
                       error(u.mu[j]) + column(format_g(t.alpha), kValue) + error(u.alpha[j]) +
                       column(format_g(t.b), kValue) + (known ? format_g(u.b[j]) : "-");
    out += line + "\n";
  }
  switch (u.estimate) {
    case Estimate::Known:
      // Each term uses up two parameters, b and alpha, so M = 20 points and N = 2 terms leave 20 -
      // 4 = 16 to divide S by. The quotient arrives ready in u.variance and is only printed here.
      out += "Standard errors from s^2 (J^T J)^-1 at these constants, s^2 = S/(M - 2N) = " +
             format_g(u.variance) + " (M = " + std::to_string(u.points) + ")\n";
      // A correlation needs a pair of parameters. One term already brings two, so this holds from
      // N = 1; without terms there is no pair to name.
      if (n * 2 > 1) {
        out += "Largest correlation: " + format_general(u.correlation, 6) + ", between " +
               parameter_name(u.correlated[0]) + " and " + parameter_name(u.correlated[1]) +
               "\n";
      }
      break;
    case Estimate::TooFewPoints:
      // The variance needs more points than constants: with N = 3, six points would leave M - 2N =
      // 0 as the divisor, so both counts are printed in place of a figure.
      out += "Standard errors: - (" + points_count(u.points) + ", not more than the " +
             std::to_string(2 * n) + " constants)\n";
      break;
    case Estimate::Singular:
      out += "Standard errors: - (J^T J is singular at these constants: the data do not fix "
             "them all)\n";
      break;
    case Estimate::NoTerms: break;
  }
  return out;
}

// The sign of extent, the end of the checked strains on this side, picks the word: a positive one
// reads "unstable above" the onset, a negative one "unstable below", since compression deepens
// towards lower strains. Without an onset the text claims stability only as far as extent.
std::string stability_side(const Onset& onset, const char* side, double extent) {
  std::string out = std::string(side) + ": ";
  if (onset.unstable) {
    return out + "unstable " + (extent > 0 ? "above " : "below ") + format_strain(onset.strain);
  }
  return out + "stable to " + format_strain(extent);
}

std::string stability_section(const FitAnalysis& analysis) {
  std::string out = "\nDrucker stability (nominal strain " + format_strain(kStabilityMinStrain) +
                    " to " + format_strain(kStabilityMaxStrain) +
                    ", and at every test point):\n";
  // Both failed states return here with their reason after the heading, so the tested range and
  // the lines per mode appear only when a check was made.
  switch (analysis.stability_check) {
    case StabilityCheck::NoTerms: return out + "no terms: nothing to check\n";
    case StabilityCheck::NotFinite:
      return out + "not checked: the constants are not all finite\n";
    case StabilityCheck::Checked: break;
  }
  const TestedRange& range = analysis.tested_range;
  out += range.empty ? std::string("Tested range: none, there are no test points\n")
                     : "Tested range: every principal stretch from " +
                           format_strain(range.lowest_stretch) + " to " +
                           format_strain(range.highest_stretch) +
                           ", as in the test points; warnings cover it\n";
  for (const ModeStability& s : analysis.stability) {
    out += column(mode_name(s.mode), kModeColumn);
    // With no onset on either side a single range says everything. As soon as one side has an
    // onset both are written, so the stable side is still stated up to its own end.
    if (!s.tension.unstable && !s.compression.unstable) {
      out += "stable from " + format_strain(s.lowest) + " to " + format_strain(s.highest);
    } else {
      // The highest strain belongs to tension and the lowest to compression; exchanging them would
      // turn "above" into "below" in stability_side.
      out += stability_side(s.tension, "tension", s.highest) + "; " +
             stability_side(s.compression, "compression", s.lowest);
    }
    // The checked strains can reach beyond the tested ones, so an onset named earlier in the line
    // need not concern the data. The closing words are therefore decided separately, by
    // unstable_when_tested(), and a mode with no tested range gets no such clause.
    if (!s.tested.empty) {
      out += "; tested " + format_strain(s.tested.lowest) + " to " +
             format_strain(s.tested.highest) + (s.unstable_when_tested() ? ", unstable there" : "");
    }
    out += "\n";
  }
  return out;
}

// The initial shear modulus, with its standard error when it is known.
std::string initial_modulus_line(const FitAnalysis& analysis) {
  const Uncertainty& u = analysis.uncertainty;
  return "Initial shear modulus mu0 = " + format_g(analysis.initial_shear_modulus) +
         (u.estimate == Estimate::Known ? ", s.e. " + format_g(u.mu0) : std::string()) + "\n";
}

// One mode's line of the small-strain moduli.
std::string small_strain_line(const ModeSmallStrain& m, bool compared) {
  std::string out = column(mode_name(m.mode), kModeColumn);
  // Each early return puts a reason where the modulus would stand, so m.modulus is read only for
  // an estimate that succeeded.
  switch (m.estimate) {
    case SmallStrainEstimate::NoPoints: return out + "-: no test points\n";
    case SmallStrainEstimate::TooFewPoints:
      return out + "-: " + points_count(m.points) + ", " + std::to_string(kSmallStrainPoints) +
             " needed\n";
    case SmallStrainEstimate::NotPositive:
      return out + "-: the slope of the " + points_count(m.points) + " is not positive\n";
    case SmallStrainEstimate::Estimated: break;
  }
  out += format_g(m.modulus) + " from " + points_count(m.points);
  // The flag belongs to the whole check, not to this mode; without it the line ends after the
  // point count. The ratio is mu0 over the modulus of the data, so 1.5 means that mu0 lies half as
  // much again above the slope of the points.
  if (compared) {
    out += ", mu0 is " + format_general(m.ratio, 3) + " times it" +
           (m.disagrees ? ": more than a factor " + format_g(kModulusAgreement) + " apart" : "");
  }
  return out + "\n";
}

// The small-strain shear modulus of each mode's data, beside μ0.
std::string small_strain_section(const SmallStrainCheck& check) {
  // In an incompressible material the slope of nominal stress at zero strain is a multiple of the
  // shear modulus that depends on the mode, for example three times it in uniaxial tension. Each
  // slope is therefore divided by its mode's own constant, and the constants are printed so that a
  // reader can repeat the step.
  std::string out = "Small-strain shear modulus of the data (least-squares slope through 0 of "
                    "the points between nominal strains " +
                    format_strain(-kSmallStrain) + " and " + format_strain(kSmallStrain) +
                    ", 0 left out, over " + format_g(kUniaxialSlope) + " uniaxial, " +
                    format_g(kPlanarSlope) + " planar, " + format_g(kEquibiaxialSlope) +
                    " equibiaxial):\n";
  for (const ModeSmallStrain& m : check.modes) out += small_strain_line(m, check.compared);
  return out;
}

// What the details call the output of `printed`.
std::string printed_name(const PrintedSum& printed) {
  // The output is settled first and the card form is looked at only for a card, so printed.form
  // plays no part for the two report outputs. The last return gives a plain name to a form that
  // the second switch does not list.
  switch (printed.output) {
    case PrintedOutput::ReportLines: return "report, b and alpha (6 digits)";
    case PrintedOutput::AbaqusLine: return "report, Abaqus format (6 digits)";
    case PrintedOutput::Card: break;
  }
  switch (printed.form) {
    case CardForm::Abaqus: return "Abaqus card (20 characters)";
    case CardForm::Ansys: return "Ansys card (20 characters)";
    case CardForm::LsDyna: return "LS-DYNA card (10 characters)";
  }
  return "card";
}

}  // namespace

std::string format_printed_fit(const PrintedFit& printed) {
  constexpr std::size_t kOutput = 34, kSum = 14;  // widths of the output and S columns
  // An unchecked fit gives an empty string, so a caller can append the result without testing it
  // first.
  if (!printed.checked) return "";
  std::string out = "\nPrinted constants: S as each output writes them, against S = " +
                    format_g(printed.sum) + " of the fitted constants (a departure above " +
                    format_g(printed.allowance) + " warns)\n";
  for (const PrintedSum& p : printed.outputs) {
    out += column(printed_name(p), kOutput) + column(format_g(p.sum), kSum) +
           (p.departs ? "departs" : "gives the fit") + "\n";
  }
  // The quotient is 1 when nothing cancels. At a single point with terms of 5 and -4 it is (5 + 4)
  // / |5 - 4| = 9, so a relative rounding error in the terms can weigh up to nine times as much in
  // their sum.
  return out + "Cancelling of the terms: " + format_g(printed.cancellation) +
         " = sum |b_j*g_j| / |sum b_j*g_j| over the points fitted (above " +
         format_g(kCancellationBound) + " warns)\n";
}

// Writes the constants twice: b with alpha, a line for each term, then mu with alpha for all terms
// on one line. Two terms end as mu1,alpha1,mu2,alpha2, with a comma after the last value too.
// Without terms the summary and the heading remain and the last line is empty.
std::string format_report(const FitResult& result, const std::vector<TermConstants>& constants) {
  std::string out = "ANSER count = ";
  out += std::to_string(result.count);
  out += ", S = ";
  out += format_g(result.sum);
  out += ", e=";
  out += format_g(result.step_length);
  out += '\n';
  for (const TermConstants& t : constants) {
    out += ' ';
    out += format_g(t.b);
    out += ' ';
    out += format_g(t.alpha);
    out += '\n';
  }
  out += "Abaqus format\n";
  for (const TermConstants& t : constants) {
    out += format_g(t.mu, true);
    out += ',';
    out += format_g(t.alpha, true);
    out += ',';
  }
  out += "\n";
  return out;
}

std::string format_table_note(TestMode mode, const std::string& source, std::size_t points,
                              const TableNotes& notes) {
  // Tabs and blanks are spelled out because they could not be seen between quotes. A delimiter
  // other than the three tested is reported as a comma.
  const char* delimiter = notes.delimiter == ';'    ? "';'"
                          : notes.delimiter == '\t' ? "tabs"
                          : notes.delimiter == ' '  ? "blanks"
                                                    : "','";
  std::string note = "Table " + quote(source) + " (" + mode_name(mode) + "): " +
                     std::to_string(points) + (points == 1 ? " point, " : " points, ") +
                     std::to_string(notes.columns) + " columns between " + delimiter +
                     (notes.decimal_comma ? ", decimal comma" : "");
  const std::int64_t headers = notes.header_count;
  // Only the first header line is quoted, cut to kHeaderQuote bytes, so a long preamble cannot
  // flood the note. Without header lines neither branch adds anything.
  if (headers == 1) {
    note += ", header line " + std::to_string(notes.first_header_line) + " skipped: " +
            quote(notes.first_header, kHeaderQuote);
  } else if (headers > 1) {
    note += ", " + std::to_string(headers) + " header lines skipped, the first (line " +
            std::to_string(notes.first_header_line) + "): " + quote(notes.first_header, kHeaderQuote);
  }
  return note + "\n";
}

namespace {

// The Set aside line of a run of S = `sum` that could not be printed.
std::string unprintable_line(double sum) {
  return "Set aside: a run with the lower S = " + format_g(sum) +
         ", its terms cancel or its six-digit b and alpha lines do not give its S "
         "(its constants cannot be printed)\n";
}

// The Set aside lines of `global`'s search, when the rule set aside a run
// of a lower S (the run of the lowest S, then the unprintable run of the
// lowest S when that is another); empty when it did not.
std::string format_set_aside(const GlobalResult& global) {
  std::string note;
  switch (global.set_aside) {
    case SetAside::None: break;
    case SetAside::Unstable:
      note += "Set aside: a run with the lower S = " + format_g(global.set_aside_sum) +
              ", unstable over the tested range\n";
      break;
    case SetAside::Capped:
      note += "Set aside: a run with the lower S = " + format_g(global.set_aside_sum) +
              ", stopped at the iteration cap\n";
      break;
    case SetAside::SameExponents:
      note += "Set aside: a run with the lower S = " + format_g(global.set_aside_sum) +
              ", two of its exponents agree within " + format_g(kSameExponent) +
              " (one term in disguise)\n";
      break;
    case SetAside::Unprintable: note += unprintable_line(global.set_aside_sum); break;
  }
  // This stands outside the switch because two different runs can be reported, such as an unstable
  // one of the lowest S and then an unprintable one. The flag must stay off when the run already
  // named is itself the unprintable one, or its line would appear twice.
  if (global.unprintable_aside) note += unprintable_line(global.unprintable_aside_sum);
  return note;
}

}  // namespace

std::string format_search_note(const GlobalResult& global) {
  const int n = global.fit.term_count;
  const std::string fewer = std::to_string(n - 1) + "-term choice";
  // The note is one sentence built from left to right, so the order of the pieces is its grammar:
  // the bracket opened here stays open through the nested and given-up counts and is closed after
  // them. The Set aside lines follow on lines of their own.
  std::string note = "Global search: " + std::to_string(global.sets_screened) +
                     " exponent sets screened, " + std::to_string(global.starts_refined) +
                     " starts refined (the fixed start";
  if (global.nested_starts > 0) {
    note += " and " + std::to_string(global.nested_starts) + " from the " + fewer +
            " with one more term";
  }
  note += " among them";
  // The count is worded as a share of nested_starts, so it makes sense only when the clause before
  // it was printed as well.
  if (global.nested_given_up > 0) {
    note += "; " + std::to_string(global.nested_given_up) + " of the " +
            std::to_string(global.nested_starts) + " given up after " +
            std::to_string(kGiveUpIteration) + " iterations, their S then above " +
            format_g(kGiveUpRatio) + " times that of the best stable run of the fixed start and "
            "the grid sets";
  }
  note += ")";
  if (global.sampled_points > 0) {
    note += " on " + std::to_string(global.sampled_points) + " of the points, the best " +
            std::to_string(global.finalists) + " again on all";
  }
  const std::string added = format_g(global.added_exponent);
  switch (global.start_kind) {
    case StartKind::FixedStart: note += "; the best began at the fixed start"; break;
    // Two sets of exponents are listed, those the run started from after polishing and the raw
    // grid values they came from; both need n entries. The conditional puts a blank before the
    // first value and a comma before each later one.
    case StartKind::GridSet:
      note += "; the best began at the exponents";
      for (int j = 0; j < n; ++j) note += (j ? ", " : " ") + format_g(term(global.start, j).alpha);
      note += ", polished from the grid set";
      for (int j = 0; j < n; ++j) note += (j ? ", " : " ") + format_g(global.grid_exponents[j]);
      break;
    case StartKind::Nested:
      note += "; the best began at the " + fewer + " with a term of b = 0 at exponent " + added;
      break;
    case StartKind::Merged:
      note += "; the best began at a run whose two exponents agreed, merged into one term, "
              "with a term of b = 0 at exponent " + added;
      break;
    // Here the winner is the fit with one term fewer, carried up to n terms. A term of b = 0 adds
    // no stress, so the curve and S are those of the smaller fit.
    case StartKind::Fewer:
      note += "; the best is the " + fewer + " with a term of b = 0 at exponent " + added +
              " added: no " + std::to_string(n) + "-term run did better";
      break;
  }
  note += "\n";
  return note + format_set_aside(global);
}

std::string format_minimum_check(const MinimumCheck& check, const FitResult& result) {
  std::string line = "Minimum check: ";
  // Without a usable set there is no screened S to compare with, so the remaining fields are left
  // unread.
  if (!check.found) {
    return line + "none of the " + std::to_string(check.sets_screened) +
           " grid exponent sets screened has a basis of full rank\n";
  }
  line += "the best of " + std::to_string(check.sets_screened) +
          " grid exponent sets screened (exponents";
  for (int j = 0; j < result.term_count; ++j) {
    line += (j ? ", " : " ") + format_g(term(check.screened, j).alpha);
  }
  // The explicit std::string is needed: the literal and the conditional's result are both
  // character pointers, which cannot be added.
  line += std::string("; coefficients solved on ") +
          (check.solved_on_all ? "all points" : "the screen's subsample") + ") gives S = " +
          format_g(check.screened_sum) + ", " + (check.screened_stable ? "stable" : "unstable") +
          " over the tested range; ";
  // This comes before the verdict because, once the fit matches the data to round-off, a factor
  // between two values of S says nothing about the quality of the minimum.
  if (check.exact) return line + "the fit's constants give the data to their round-off\n";
  line += "the S of the fit's constants is ";
  const std::string factor = format_g(kPoorMinimumFactor);
  // A larger S alone does not make a minimum poor. SetUnstable covers a screened set that wins on
  // S but is unstable over the tested range where the fit is stable, so it is no usable rival.
  switch (check.verdict) {
    case MinimumVerdict::Sound: return line + "not above " + factor + " times that\n";
    case MinimumVerdict::SetUnstable:
      return line + "above " + factor + " times that, but the fit is stable there\n";
    case MinimumVerdict::Poor: return line + "above " + factor + " times that: a poor minimum\n";
  }
  return line + "\n";
}

std::string format_comparison(const TermsComparison& table, const ErrorMeasure& measure) {
  // N, S, RMS, rel. s.e., stress s.e., reproduced, stable, converged; then AICc
  constexpr std::size_t kColumns[] = {3, 14, 14, 15, 15, 12, 8, 11};
  const auto& w = kColumns;
  std::string out = "Terms compared: the global search for each N, " +
                    (table.points == 1 ? std::string("on the only point")
                                       : "on all " + points_count(table.points)) +
                    " (S of the constants, " + measure_name(measure) + ")\n";
  out += column("N", w[0]) + column("S", w[1]) + column("RMS residual", w[2]) +
         column("Max rel. s.e.", w[3]) + column("Stress s.e.", w[4]) +
         column("Reproduced", w[5]) + column("Stable", w[6]) + column("Converged", w[7]) +
         "AICc\n";
  // The yes and no columns, together with the stress error, show the conditions that the
  // recommendation below names, so a reader can see which one ruled out an N.
  for (const TermsRow& r : table.rows) {
    out += column(std::to_string(r.terms), w[0]) + column(format_g(r.sum), w[1]) +
           column(format_g(r.rms), w[2]) +
           column(r.has_relative ? format_g(r.largest_relative) : "-", w[3]) +
           column(r.has_stress_error ? format_g(r.stress_error) : "-", w[4]) +
           column(r.reproduced ? "yes" : "no", w[5]) + column(r.stable ? "yes" : "no", w[6]) +
           column(r.converged ? "yes" : "no", w[7]) +
           (r.has_aicc ? format_fixed(r.aicc, 2) : "-") + "\n";
  }
  // One text completes both "the smallest N that" and "none", so the two outcomes cannot list
  // different conditions. Nothing here tests them: the choice arrives in table.recommended, and a
  // change to the rule behind it must be repeated in these words.
  const std::string qualified =
      "converged, is stable over the tested range, is reproduced by its six-digit lines and "
      "has a predicted stress whose standard error is at most " +
      format_g(kStressErrorBound) + " of the stress at every test point";
  if (table.recommended > 0) {
    out += "Take N = " + std::to_string(table.recommended) + ": the smallest N that " +
           qualified + "; a larger such N only where its AICc is lower by more than " +
           format_g(kAiccSupport) + "\n";
  } else {
    out += "No N to recommend: none " + qualified +
           "; more test data, in more modes, may give one\n";
  }
  return out;
}

// The residuals of the points outside the fit range, per mode with such
// points; empty without them.
std::string outside_section(const std::vector<ModeQuality>& modes) {
  // Returning nothing for an empty list lets format_details append this section without a test of
  // its own.
  if (modes.empty()) return "";
  std::string out = "\nOutside the fitted range (not fitted):\n";
  out += column("Mode", kModeColumn) + column("Points", kQualityColumns[1]) + "RMS residual\n";
  for (const ModeQuality& q : modes) {
    out += column(mode_name(q.mode), kModeColumn) +
           column(std::to_string(q.points), kQualityColumns[1]) + format_g(q.rms) + "\n";
  }
  return out;
}

// Returns one running clause without a line end, to which weights, point weights and strain ranges
// are added only when in use; format_details supplies the newline.
std::string format_measure(const ErrorMeasure& measure) {
  std::string out = measure.kind == ErrorKind::Relative
                        ? "Minimised: the relative error, sum of ((stress - model)/stress)^2"
                        : "Minimised: the absolute error, sum of (stress - model)^2";
  if (measure.weighted()) {
    out += ", each mode's squares times its weight:";
    for (TestMode mode : kModes) {
      // The separator relies on Uniaxial coming first in kModes, since that mode alone gets a
      // blank instead of a comma. The weights are looked up by the numeric value of the mode, so
      // their order must follow the enum; the strain limits below work the same way.
      out += std::string(mode == TestMode::Uniaxial ? " " : ", ") + mode_name(mode) + " " +
             format_g(measure.weights[static_cast<int>(mode)]);
    }
  }
  if (!measure.point_weights.empty()) {
    std::int64_t left_out = 0;
    // The comparison adds 1 for each weight of exactly 0. Weights of 1, 0 and 2 give left_out = 1,
    // hence "2 points weighted, 1 left out".
    for (double w : measure.point_weights) left_out += w == 0.0;
    const std::int64_t weighted = static_cast<std::int64_t>(measure.point_weights.size()) - left_out;
    out += "; each point's squares also times its weight from the tables: " +
           points_count(weighted) + " weighted, " + std::to_string(left_out) +
           " left out by a weight of 0";
  }
  if (measure.range.given) {
    out += "; over the points of nominal strain";
    for (TestMode mode : kModes) {
      const int m = static_cast<int>(mode);
      out += std::string(mode == TestMode::Uniaxial ? " " : ", ") + mode_name(mode) + " " +
             format_g(measure.range.low[m]) + " to " + format_g(measure.range.high[m]);
    }
  }
  return out;
}

std::string format_card_response(const std::vector<ResponseRow>& rows) {
  if (rows.empty()) return "";
  constexpr std::size_t kStrain = 10, kStress = 14;  // widths of the table's columns
  std::string out =
      "\nCompressible response of the card: the nominal stress its solver computes, against "
      "the incompressible fit's\n" +
      column("Mode", kModeColumn) + column("Strain", kStrain) + column("Fit", kStress) +
      column("Card", kStress) + "Difference\n";
  for (const ResponseRow& row : rows) {
    out += column(mode_name(row.mode), kModeColumn) + column(format_strain(row.strain), kStrain) +
           column(format_g(row.fit_stress), kStress) +
           column(std::isnan(row.card_stress) ? "not solved" : format_g(row.card_stress), kStress) +
           (std::isnan(row.departure) ? "-" : format_fixed(100.0 * row.departure, 2) + " %") +
           "\n";
  }
  return out;
}

// The constants must be the terms that the analysis was made for, in the same order, because
// constants_table matches them with their standard errors by index alone. An empty note adds no
// blank line at the top.
std::string format_details(const std::vector<TermConstants>& constants, const FitAnalysis& analysis,
                           const SmallStrainCheck& small_strain, const ErrorMeasure& measure,
                           const std::string& note) {
  std::string out = note.empty() ? "" : note + "\n";
  out += format_measure(measure) + "\n";
  out += initial_modulus_line(analysis) + small_strain_section(small_strain);
  // Without terms there are no rows or errors to show, so the table is skipped, while the
  // stability section is still appended and says itself that there is nothing to check.
  if (analysis.uncertainty.estimate != Estimate::NoTerms) {
    out += constants_table(constants, analysis.uncertainty);
  }
  if (!analysis.quality.empty()) out += quality_table(analysis.quality);
  out += outside_section(analysis.outside_quality);
  return out + stability_section(analysis);
}

}  // namespace ogden

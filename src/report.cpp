/*
 * Builds the text shown for a finished fit and returns it as strings, with no output of its own
 * and no state kept between calls. One entry point writes the compact result block straight from
 * the fit. The other works from an analysis computed beforehand and joins an optional note, the
 * initial modulus, a quality table and a stability section. The helpers only format: which modes
 * appear, and in what order, is settled by the lists in the analysis.
 */
#include "report.h"

#include <vector>

#include "number_format.h"

namespace ogden {

namespace {

constexpr std::size_t kModeColumn = 13;  // width of the mode column of the details' tables
// R^2 comes last and needs no width. The widths add up to 73, so it starts after 73 characters
// unless a cell overflows.
constexpr std::size_t kQualityColumns[] = {kModeColumn, 8, 22, 14, 16};  // the quality table

// `text` padded with blanks to `width` columns, or followed by one blank
// when it fills them.
std::string column(const std::string& text, std::size_t width) {
  // The size test also guards the unsigned subtraction, which would wrap to a huge count for a
  // text longer than `width`.
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string quality_table(const std::vector<ModeQuality>& modes) {
  const auto& w = kQualityColumns;
  // The caller's text already ends its line, so this leaves a blank line before the table.
  std::string out = "\n";
  out += column("Mode", w[0]) + column("Points", w[1]) + column("Strain range", w[2]) +
         column("RMS residual", w[3]) + column("Max |residual|", w[4]) + "R^2\n";
  for (const ModeQuality& q : modes) {
    out += column(mode_name(q.mode), w[0]) + column(std::to_string(q.points), w[1]) +
           column(format_g(q.min_strain) + " to " + format_g(q.max_strain), w[2]) +
           column(format_g(q.rms), w[3]) + column(format_g(q.max_residual), w[4]) +
           (q.has_r_squared ? format_g(q.r_squared) : "-") + "\n";
  }
  return out;
}

// `extent` is the end of the checked strain range on this side. For an unstable side only its sign
// matters: -0.5 gives "unstable below" and the onset strain.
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
  // The first two outcomes return here, so the mode lines below are reached only after a real
  // check. There is no default: a new enumerator would fall through to them.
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
    // One unstable side is enough to report both separately, the stable one with its own limit.
    if (!s.tension.unstable && !s.compression.unstable) {
      out += "stable from " + format_strain(s.lowest) + " to " + format_strain(s.highest);
    } else {
      out += stability_side(s.tension, "tension", s.highest) + "; " +
             stability_side(s.compression, "compression", s.lowest);
    }
    if (!s.tested.empty) {
      out += "; tested " + format_strain(s.tested.lowest) + " to " +
             format_strain(s.tested.highest) + (s.unstable_when_tested() ? ", unstable there" : "");
    }
    out += "\n";
  }
  return out;
}

}  // namespace

std::string format_report(const FitResult& result) {
  std::string out = "ANSER count = ";
  out += std::to_string(result.count);
  out += ", S = ";
  out += format_g(result.sum);
  out += ", e=";
  out += format_g(result.step_length);
  out += '\n';
  for (int j = 0; j < result.term_count; ++j) {
    out += ' ';
    out += format_g(result.term(j).b);
    out += ' ';
    out += format_g(result.term(j).alpha);
    out += '\n';
  }
  out += "Abaqus format\n";
  // With no terms, the heading is followed by an empty line.
  for (int j = 0; j < result.term_count; ++j) {
    out += format_g(result.term(j).mu(), true);
    out += ',';
    out += format_g(result.term(j).alpha, true);
    out += ',';
  }
  out += "\n";
  return out;
}

std::string format_details(const FitAnalysis& analysis, const std::string& note) {
  std::string out = note.empty() ? "" : note + "\n";
  out += "Initial shear modulus mu0 = " + format_g(analysis.initial_shear_modulus) + "\n";
  if (!analysis.quality.empty()) out += quality_table(analysis.quality);
  // Appended even without terms, since the section then says so itself.
  return out + stability_section(analysis);
}

}  // namespace ogden

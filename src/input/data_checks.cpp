#include "data_checks.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

constexpr double kPercentPerUnit = 100.0;  // a strain of 1 is 100 %

// The points of a mode that meet a condition: how many, and the first.
struct Hits {
  std::int64_t count = 0;
  std::int64_t first = 0;  // 0-based index
  void add(std::int64_t i) {
    if (count++ == 0) first = i;
  }
};

// Where one mode's points were read: the native form, or a table.
struct ModeSource {
  TestMode mode = TestMode::Uniaxial;
  std::int64_t begin = 0;              // the data set's index of the mode's first point
  const TableSource* table = nullptr;  // null: the native form
  StrainForm strain = StrainForm::Nominal;

  // The table's line of the data set's point i, or 0 when it is not known.
  std::int64_t line(std::int64_t i) const {
    if (table == nullptr) return 0;
    const std::vector<std::int64_t>& lines = table->notes.point_lines;
    const std::int64_t k = i - begin;
    return k >= 0 && k < static_cast<std::int64_t>(lines.size()) ? lines[k] : 0;
  }
  // "point 3" (1-based over the data set) or "line 7" of the table.
  std::string point(std::int64_t i) const {
    const std::int64_t at = line(i);
    return at > 0 ? "line " + std::to_string(at) : "point " + std::to_string(i + 1);
  }
  // "uniaxial: ", or "FILE:7: uniaxial: " from a table, for a condition
  // whose first point is i.
  // A distrust warning of `text` under `code` whose first point is i.
  Warning warning(std::string text, const char* code, std::int64_t i) const {
    const std::int64_t at = line(i);
    return {std::move(text), WarningKind::Distrust, code, mode_name(mode),
            at > 0 ? table->source : "", at};
  }
  std::string lead(std::int64_t i) const {
    const std::int64_t at = line(i);
    const std::string place =
        at > 0 ? escape(table->source) + ":" + std::to_string(at) + ": " : "";
    return place + mode_name(mode) + ": ";
  }
};

// "point 3 has" or "16 points from point 3 have".
std::string points_have(const Hits& hits, const ModeSource& source) {
  const std::string first = source.point(hits.first);
  return hits.count == 1 ? first + " has"
                         : std::to_string(hits.count) + " points from " + first + " have";
}

// The warning of strains above kPercentStrainHint, in the form they were read.
std::string large_strain_warning(const Hits& large, double first_strain,
                                 const ModeSource& source) {
  const std::string lead = source.lead(large.first) + points_have(large, source);
  if (source.table != nullptr && source.strain == StrainForm::Percent) {
    return lead + " a strain above " + format_g(kPercentPerUnit * kPercentStrainHint) +
           " %: it is read as a percentage (" + format_g(kPercentPerUnit * first_strain) +
           " % is a nominal strain of " + format_g(first_strain) +
           "), more than rubber reaches; check the strain column";
  }
  if (source.table != nullptr && source.strain == StrainForm::Stretch) {
    return lead + " a stretch above " + format_g(1 + kPercentStrainHint) +
           ": it is read as a stretch (" + format_g(1 + first_strain) +
           " is a nominal strain of " + format_g(first_strain) +
           "), more than rubber reaches; check the strain column";
  }
  return lead + " a nominal strain above " + format_strain(kPercentStrainHint) +
         ": is the strain in percent? It is read as nominal strain (0.5 for 50 %)" +
         (source.table != nullptr ? "; if it is, give --strain percent" : "");
}

// The warning of a mode read as nominal strain whose smallest strain, at
// point `lowest`, looks like the stretch 1 of the unloaded specimen, or
// empty; `largest` is the mode's largest |stress|.
std::string stretch_warning(const FitProblem& problem, double largest, std::int64_t lowest,
                            const ModeSource& source) {
  const bool percent = source.strain == StrainForm::Percent;
  if (source.strain == StrainForm::Stretch) return "";
  const double strain = problem.stretch[lowest] - 1.0;
  const double written = percent ? kPercentPerUnit * strain : strain;
  const double stress = problem.stress[lowest];
  // A percentage of 1 bears a small load: only an unloaded one reads as a
  // stretch. Strains and stresses are finite: no comparison meets a NaN.
  if (!(largest > 0.0) || std::fabs(written - 1.0) > kStretchStartBand ||
      std::fabs(stress) > (percent ? 0.0 : kUnloadedStressShare * largest)) {
    return "";
  }
  return source.lead(lowest) + source.point(lowest) + " has the smallest strain, " +
         format_strain(written) + (percent ? " %" : "") + ", at a stress of " +
         format_g(stress) + ": the strain column looks like a stretch, but " +
         (source.table == nullptr ? "the native file holds nominal strain (the stretch - 1)"
          : percent               ? "it is read as a percentage; if it is one, give --strain "
                                    "stretch"
                    : "it is read as nominal strain; if it is one, give --strain stretch") +
         "; as read, the fit should not be trusted";
}

// The warning of a mode whose |stress| at its largest strain is below the
// |stress| at its smallest strain above 0, or one of empty text.
Warning falling_warning(const FitProblem& problem, const ModeRange& range,
                        const ModeSource& source) {
  std::int64_t low = -1, high = -1;  // the first points of those strains; -1: none
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    if (!(problem.stretch[i] > 1.0)) continue;
    if (low < 0 || problem.stretch[i] < problem.stretch[low]) low = i;
    if (high < 0 || problem.stretch[i] > problem.stretch[high]) high = i;
  }
  if (low == high || !(std::fabs(problem.stress[high]) < std::fabs(problem.stress[low]))) {
    return {};
  }
  return source.warning(source.lead(high) + source.point(high) + " has the largest strain, " +
         format_strain(problem.stretch[high] - 1.0) + ", at a stress of " +
         format_g(problem.stress[high]) + ", less than the " + format_g(problem.stress[low]) +
         " of the smallest, " + format_strain(problem.stretch[low] - 1.0) + " at " +
         source.point(low) + ": rubber's stress rises with its strain; check the columns and " +
         "leave out points after a break; as read, the fit should not be trusted",
                        "stress-falls", high);
}

// Adds the warnings of one mode's points to `warnings`; returns how many of
// them have a non-zero strain.
std::int64_t check_mode(const FitProblem& problem, const ModeRange& range,
                        const ModeSource& source, std::vector<Warning>& warnings) {
  double largest = 0.0;  // the mode's largest |stress|
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    largest = std::fmax(largest, std::fabs(problem.stress[i]));
  }
  Hits large, loaded, against, unstrained;
  std::int64_t lowest = range.begin;  // the first point of the smallest strain
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    const double strain = problem.stretch[i] - 1.0;
    const double stress = problem.stress[i];
    if (strain > kPercentStrainHint) large.add(i);
    if (strain == 0.0 && std::fabs(stress) > kUnstrainedStressShare * largest) loaded.add(i);
    if ((strain > 0.0 && stress < 0.0) || (strain < 0.0 && stress > 0.0)) against.add(i);
    if (strain == 0.0) unstrained.add(i);
    if (problem.stretch[i] < problem.stretch[lowest]) lowest = i;
  }
  if (large.count > 0) {
    warnings.push_back(source.warning(
        large_strain_warning(large, problem.stretch[large.first] - 1.0, source),
        "strain-looks-like-percent", large.first));
  }
  std::string stretch = stretch_warning(problem, largest, lowest, source);
  if (!stretch.empty()) {
    warnings.push_back(source.warning(std::move(stretch), "stretch-read-as-strain", lowest));
  }
  if (loaded.count > 0 && unstrained.count < range.size()) {
    warnings.push_back(source.warning(source.lead(loaded.first) + points_have(loaded, source) +
                       " a strain of 0 but a stress of " +
                       format_g(problem.stress[loaded.first]) + " (the mode's largest |stress| " +
                       "is " + format_g(largest) + "), which unstrained rubber does not carry: " +
                       "check the order of the columns; as read, the fit should not be trusted",
        "stress-at-zero-strain", loaded.first));
  }
  Warning falling = falling_warning(problem, range, source);
  if (!falling.text.empty()) warnings.push_back(std::move(falling));
  if (against.count > 0) {
    warnings.push_back(source.warning(
        source.lead(against.first) + points_have(against, source) +
            " a stress of the sign opposite to the strain: is the sign flipped?",
        "stress-sign-flipped", against.first));
  }
  if (unstrained.count == range.size()) {
    const std::string first = source.point(range.begin);
    warnings.push_back(source.warning(source.lead(range.begin) +
                                          (range.size() == 1
                                               ? "the strain of its only point, " + first + ", is 0"
                                               : "the strains of all " +
                                                     std::to_string(range.size()) +
                                                     " points from " + first + " are 0") +
                                          ": the mode tells the fit nothing",
                                      "strains-all-zero", range.begin));
  }
  return range.size() - unstrained.count;
}

// The table of `mode` among `origin`'s, or null.
const TableSource* table_of(const DataOrigin& origin, TestMode mode) {
  if (origin.tables == nullptr) return nullptr;
  for (const TableSource& table : *origin.tables) {
    if (table.mode == mode) return &table;
  }
  return nullptr;
}

}  // namespace

PointName point_name(const FitProblem& problem, const DataOrigin& origin, TestMode mode,
                     std::int64_t i) {
  const TableSource* table = table_of(origin, mode);
  const ModeSource source{mode, mode_range(problem, mode).begin, table, origin.strain};
  return {source.lead(i), source.point(i)};
}

std::vector<Warning> data_warnings(const FitProblem& problem, const DataOrigin& origin) {
  std::vector<Warning> warnings;
  if (problem.point_count == 0) return warnings;
  std::int64_t strained = 0;  // points with a non-zero strain
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    if (range.empty()) continue;
    const TableSource* table = table_of(origin, mode);
    const ModeSource source{mode, range.begin, table,
                            table != nullptr ? origin.strain : StrainForm::Nominal};
    strained += check_mode(problem, range, source, warnings);
  }
  const std::int64_t constants = 2 * static_cast<std::int64_t>(problem.term_count);
  if (strained < constants) {
    warnings.push_back({std::to_string(strained) + (strained == 1 ? " point" : " points") +
                            " with a non-zero strain for " + std::to_string(constants) +
                            " constants (2 a term): the fit cannot determine them all",
                        WarningKind::Distrust, "too-few-points"});
  }
  return warnings;
}

}  // namespace ogden

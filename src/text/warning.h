// The warnings of a run: each one line of text with its kind, so that a run
// (and every output that carries its warnings) can tell a warning that says
// the result should not be trusted from one that only notes what the run
// did. The kind never changes a warning's text. Each warning also carries a
// stable code, a short kebab-case name of its kind of warning that scripts
// may rely on (docs/json.md lists them), where it has one the mode, the
// file and the line it concerns, and whether it is the material card's own
// (a warning that comes with the card and goes without it), so that the
// card's warnings are known by where they come from.
//
// Distrust warnings (the category --strict turns into exit status 2): the
// input's plausibility (strain that looks like percent, a strain column that
// looks like a stretch, a stress at strain 0, a stress that falls, stresses
// of the flipped sign, strains all 0, fewer points than constants), a data
// set of no points, a fit that misses its data or leaves the search's grid,
// instability inside the tested range, terms the data do not determine, a
// poor minimum, μ0 far from the small-strain modulus, terms that cancel,
// printed constants that lose the fit, a card's compressibility that no
// rubber has, and why a fit is not usable.
// Notes: input after the announced points, the divisor a stress of 0 takes
// under the relative measure, no comparison of terms and no material card.
#ifndef OGDEN_FIT_WARNING_H
#define OGDEN_FIT_WARNING_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ogden {

enum class WarningKind {
  Note,      // says what the run did or left out: the result is as good as the rest says
  Distrust,  // says the result should not be trusted as it stands
};

struct Warning {
  std::string text;  // one line, without the program's name
  WarningKind kind = WarningKind::Note;
  std::string code = {};      // kebab-case name of the kind of warning; never changes
  std::string mode = {};      // "uniaxial", "planar" or "equibiaxial"; empty: no one mode
  std::string file = {};      // the file it concerns, as given; empty: none
  std::int64_t line = 0;      // the 1-based line of `file` it concerns; 0: none
  bool card = false;          // the material card's own: given with the card alone
};

inline constexpr const char* kNoCardCode = "no-card";  // the code of why no card is written

// Adds each of `lines` to `to` as a warning of `kind` under `code`, in their
// order.
inline void add_warnings(std::vector<Warning>& to, const std::vector<std::string>& lines,
                         WarningKind kind, const std::string& code) {
  for (const std::string& line : lines) to.push_back({line, kind, code});
}

// Adds each of `warnings` to `to` as a warning of `kind`, in their order,
// keeping their codes and places.
inline void add_warnings(std::vector<Warning>& to, const std::vector<Warning>& warnings,
                         WarningKind kind) {
  for (Warning warning : warnings) {
    warning.kind = kind;
    to.push_back(std::move(warning));
  }
}

// The texts of `warnings`, in their order.
[[nodiscard]] inline std::vector<std::string> warning_texts(const std::vector<Warning>& warnings) {
  std::vector<std::string> texts;
  for (const Warning& warning : warnings) texts.push_back(warning.text);
  return texts;
}

// Whether any of `warnings` says the result should not be trusted.
[[nodiscard]] inline bool any_distrust(const std::vector<Warning>& warnings) {
  return std::any_of(warnings.begin(), warnings.end(),
                     [](const Warning& w) { return w.kind == WarningKind::Distrust; });
}

}  // namespace ogden

#endif  // OGDEN_FIT_WARNING_H

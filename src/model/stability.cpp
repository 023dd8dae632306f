#include "stability.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ogden {

namespace {

constexpr std::int64_t kCellSteps = 64;  // grid steps proved stable at once: a cell costs
                                         // the powers of about two exact checks
constexpr double kStretchSlack = 4 * std::numeric_limits<double>::epsilon();
    // relative widening of a cell's principal stretches, beyond its computed ends
constexpr double kBoundSlack = 32 * std::numeric_limits<double>::epsilon();
    // relative margin, beyond exact arithmetic, for the rounding of an exact check
    // (powers, products, sums of up to six terms) and of the bounds themselves

struct Bounds {
  double low = 0.0;
  double high = 0.0;
};

// Bounds of d_i over principal stretches between `a` and `b`: each term
// 2·μ_j·λ^α_j is monotone in λ, so its ends bound it.
Bounds tangent_bounds(const ParameterVector& p, int n, double a, double b) {
  const double lo = std::min(a, b) * (1.0 - kStretchSlack);
  const double hi = std::max(a, b) * (1.0 + kStretchSlack);
  Bounds d;
  double size = 0.0;
  for (int j = 0; j < n; ++j) {
    const Term t = term(p, j);
    const double x = t.two_mu() * std::pow(lo, t.alpha);
    const double y = t.two_mu() * std::pow(hi, t.alpha);
    d.low += std::min(x, y);
    d.high += std::max(x, y);
    size += std::max(std::abs(x), std::abs(y));
  }
  d.low -= kBoundSlack * size;
  d.high += kBoundSlack * size;
  return d;
}

// Whether drucker_stable holds at every strain from `from` to `to` (of one
// sign), proved from bounds of d_i over the cell with a margin for the rounding
// of the exact check: true only when it holds, false also when the bounds
// cannot tell (a not-a-number among them included).
bool proved_stable(const ParameterVector& p, int n, TestMode mode, double from, double to) {
  const std::array<double, 3> a = principal_stretches(mode, 1.0 + from);
  const std::array<double, 3> b = principal_stretches(mode, 1.0 + to);
  Bounds d[3];
  for (int i = 0; i < 3; ++i) d[i] = tangent_bounds(p, n, a[i], b[i]);
  const double first = d[0].low + d[2].low;
  if (!(first > kBoundSlack * (std::abs(d[0].low) + std::abs(d[2].low)))) return false;
  double low = 0.0, size = 0.0;
  for (int i = 0; i < 3; ++i) {
    const Bounds x = d[i], y = d[(i + 1) % 3];
    const double corners[4] = {x.low * y.low, x.low * y.high, x.high * y.low, x.high * y.high};
    low += std::min({corners[0], corners[1], corners[2], corners[3]});
    for (double c : corners) size = std::max(size, std::abs(c));
  }
  return low > 3 * kBoundSlack * size;
}

// The grid of one side of a mode, `direction` +1 (tension) or −1
// (compression), `extent` the largest |strain| it covers, in cells of
// kCellSteps steps that are proved stable as a whole where the bounds allow;
// every other strain is checked exactly. So it answers as drucker_stable
// does at every strain it is asked about.
class SideGrid {
 public:
  SideGrid(const ParameterVector& p, int n, TestMode mode, int direction, double extent)
      : p_(p), n_(n), mode_(mode), direction_(direction), extent_(extent),
        steps_(static_cast<std::int64_t>(std::ceil(extent / kStabilityGridStep))),
        proved_(static_cast<std::size_t>((steps_ + kCellSteps - 1) / kCellSteps), kUnknown) {}

  std::int64_t steps() const { return steps_; }

  // |strain| of grid step k, 0 … steps().
  double at(std::int64_t k) const {
    return std::min(extent_, static_cast<double>(k) * kStabilityGridStep);
  }

  // The first step k ≥ 1 whose strain is unstable, or steps() + 1.
  std::int64_t first_unstable() {
    for (std::int64_t k = 1; k <= steps_; ++k) {
      const std::int64_t cell = (k - 1) / kCellSteps;
      if ((k - 1) % kCellSteps == 0 && cell_proved(cell)) {
        k = std::min(steps_, (cell + 1) * kCellSteps);
        continue;
      }
      if (!stable(at(k))) return k;
    }
    return steps_ + 1;
  }

  // Whether the strain direction · x (x ≥ 0) is stable.
  bool stable(double x) {
    if (x > 0.0 && !(x > extent_)) {
      const auto k = static_cast<std::int64_t>(std::ceil(x / kStabilityGridStep));
      const std::int64_t cell = std::max<std::int64_t>(0, k - 1) / kCellSteps;
      if (cell < cells() && at(cell * kCellSteps) <= x && x <= at(cell_end(cell)) &&
          cell_proved(cell)) {
        return true;
      }
    }
    return drucker_stable(p_, n_, mode_, direction_ * x);
  }

 private:
  static constexpr signed char kUnknown = -1;

  std::int64_t cells() const { return static_cast<std::int64_t>(proved_.size()); }
  std::int64_t cell_end(std::int64_t cell) const {
    return std::min(steps_, (cell + 1) * kCellSteps);
  }
  bool cell_proved(std::int64_t cell) {
    signed char& known = proved_[static_cast<std::size_t>(cell)];
    if (known == kUnknown) {
      known = proved_stable(p_, n_, mode_, direction_ * at(cell * kCellSteps),
                            direction_ * at(cell_end(cell)));
    }
    return known == 1;
  }

  const ParameterVector& p_;
  int n_;
  TestMode mode_;
  int direction_;
  double extent_;
  std::int64_t steps_;
  std::vector<signed char> proved_;  // per cell: 1 proved, 0 not, kUnknown not yet tried
};

// The onset on one side: `direction` +1 (tension) or −1 (compression),
// `extent` the largest |strain| the grid covers; the test points of `range`
// are checked exactly, those beyond the grid too.
Onset find_onset(const FitProblem& problem, const ParameterVector& p, TestMode mode,
                 const ModeRange& range, int direction, double extent) {
  const int n = problem.term_count;
  Onset onset;
  if (!drucker_stable(p, n, mode, 0.0)) {
    onset.unstable = true;
    return onset;
  }
  SideGrid grid(p, n, mode, direction, extent);
  const std::int64_t first = grid.first_unstable();
  double lo = grid.at(first - 1);  // |strain| known stable
  double hi = 0.0;                 // |strain| known unstable, once found
  if (first <= grid.steps()) {
    onset.unstable = true;
    hi = grid.at(first);
  }
  // A test point before the grid's first unstable strain that is unstable
  // itself moves the onset nearer; the grid point below it is stable.
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    const double strain = problem.stretch[i] - 1.0;
    const double at = direction * strain;
    if (!(at > 0.0) || (onset.unstable && !(at < hi)) || grid.stable(at)) continue;
    onset.unstable = true;
    hi = at;
    lo = std::min(lo, std::floor(at / kStabilityGridStep) * kStabilityGridStep);
    if (!(lo < hi)) lo = std::max(0.0, hi - kStabilityGridStep);
  }
  if (!onset.unstable) return onset;
  for (int step = 0; step < kBisectionSteps; ++step) {
    const double middle = lo + (hi - lo) / 2;
    if (!(middle > lo && middle < hi)) break;
    (drucker_stable(p, n, mode, direction * middle) ? lo : hi) = middle;
  }
  onset.strain = direction * hi;
  return onset;
}

constexpr double kGridFloor = -1.0 + kStabilityGridStep;  // lowest strain a grid reaches:
                                                          // stretch 0 has no stresses

}  // namespace

TestedRange tested_range(const FitProblem& problem) {
  TestedRange range;
  for (std::int64_t i = 0; i < problem.point_count; ++i) {
    const double lambda = problem.stretch[i];
    if (!(lambda > 0.0 && std::isfinite(lambda))) continue;  // a not-a-number is left out
    for (double stretch : principal_stretches(mode_of(problem, i), lambda)) {
      if (!(stretch > 0.0 && std::isfinite(stretch))) continue;
      range.lowest_stretch = range.empty ? stretch : std::min(range.lowest_stretch, stretch);
      range.highest_stretch = range.empty ? stretch : std::max(range.highest_stretch, stretch);
      range.empty = false;
    }
  }
  return range;
}

StrainSpan tested_strains(const FitProblem& problem, const TestedRange& range, TestMode mode) {
  StrainSpan span;
  if (range.empty) {
    span.empty = true;
    return span;
  }
  // The principal stretches are λ, λ^a and one between them (λ^a, 1 or λ):
  // all lie in the range when λ and λ^a do, a < 0.
  const double a = lateral_factor(mode);
  const double low = std::max(range.lowest_stretch, std::pow(range.highest_stretch, 1.0 / a));
  const double high = std::min(range.highest_stretch, std::pow(range.lowest_stretch, 1.0 / a));
  span.lowest = std::min(0.0, low - 1.0);
  span.highest = std::max(0.0, high - 1.0);
  const ModeRange own = mode_range(problem, mode);
  if (!own.empty()) {
    span.lowest = std::min(span.lowest, own.min_strain);
    span.highest = std::max(span.highest, own.max_strain);
  }
  return span;
}

TestedStrains tested_strains(const FitProblem& problem) {
  return tested_strains(problem, tested_range(problem));
}

TestedStrains tested_strains(const FitProblem& problem, const TestedRange& range) {
  TestedStrains spans;
  for (TestMode mode : kModes) {
    spans[static_cast<int>(mode)] = tested_strains(problem, range, mode);
  }
  return spans;
}

StrainSpan grid_span(const StrainSpan& tested) {
  StrainSpan grid{kStabilityMinStrain, kStabilityMaxStrain};
  if (tested.empty) return grid;
  // Written so that a not-a-number leaves the grid as it is.
  if (tested.lowest < grid.lowest) grid.lowest = std::max(kGridFloor, tested.lowest);
  if (tested.highest > grid.highest) grid.highest = std::min(kStabilityGridLimit, tested.highest);
  return grid;
}

bool drucker_stable(const ParameterVector& p, int n, TestMode mode, double strain) {
  const std::array<double, 3> stretches = principal_stretches(mode, 1.0 + strain);
  double d[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < n; ++j) {
      const Term t = term(p, j);
      d[i] += t.two_mu() * std::pow(stretches[i], t.alpha);
    }
  }
  // Written so that a not-a-number fails both tests.
  return d[0] + d[2] > 0.0 && d[0] * d[1] + d[1] * d[2] + d[2] * d[0] > 0.0;
}

std::vector<ModeStability> stability_limits(const FitProblem& problem, const ParameterVector& p,
                                            const TestedStrains& tested) {
  std::vector<ModeStability> limits;
  for (TestMode mode : kModes) {
    const ModeRange range = mode_range(problem, mode);
    ModeStability s;
    s.mode = mode;
    s.has_points = !range.empty();
    s.tested = tested[static_cast<int>(mode)];
    const StrainSpan grid = grid_span(s.tested);
    s.tension = find_onset(problem, p, mode, range, +1, grid.highest);
    s.compression = find_onset(problem, p, mode, range, -1, -grid.lowest);
    // The check reaches past the grid to the mode's farthest test points.
    s.highest = std::max(grid.highest, range.max_strain);
    s.lowest = std::min(grid.lowest, range.min_strain);
    limits.push_back(s);
  }
  return limits;
}

std::vector<ModeStability> stability_limits(const FitProblem& problem, const ParameterVector& p) {
  return stability_limits(problem, p, tested_strains(problem));
}

bool stable_when_tested(const FitProblem& problem, const ParameterVector& p,
                        const TestedStrains& tested) {
  if (problem.term_count == 0) return true;
  if (!constants_finite(p, problem.term_count)) return false;
  for (const ModeStability& s : stability_limits(problem, p, tested)) {
    if (s.unstable_when_tested()) return false;
  }
  return true;
}

}  // namespace ogden

// The small-strain Poisson's ratio of a uniaxial test whose table holds the
// lateral nominal strain of each point, with its standard error and
// interval, and the initial bulk modulus it gives through the fit's μ0.
//
// ν = −ε_lateral/ε_axial in the limit of small strains is estimated as the
// least-squares slope through the origin of the logarithmic strains,
// Σ e·e_t / Σ e² with e = ln λ and e_t = −ln(1 + ε_t), over the uniaxial
// points of nominal strain 0 < |ε| ≤ kSmallStrain (the points
// small_strain_modulus.h takes, by stretch in the same way); through the
// origin because a specimen at rest has no lateral strain. Logarithmic, not
// nominal, strains: the two agree as ε → 0, but the ratio of nominal strains
// falls with strain by about (1 + ν)/2·ε, so that over points up to 0.1 an
// incompressible solid (λ_t = λ^(−1/2) exactly) would read as ν = 0.472,
// while the logarithmic ratio is 0.5 for it at any strain. The standard
// error s/√Σe² comes from the residual mean square
// s² = Σ(e_t − ν·e)² / (n − 1), and the interval is ν ± t·s.e. with t the
// two-sided 95 % quantile of Student's t of n − 1 degrees of freedom: a
// lab's small-strain points are few (5 to 20), where two standard errors
// would give an interval up to 28 % too narrow (at 5 points, t = 2.776).
//
// K = 2μ0(1 + ν)/(3(1 − 2ν)) (bulk_from_poisson) grows without bound as ν
// nears 0.5, so its interval is unbounded once ν's reaches 0.5, and a card
// cannot take its compressibility from such an estimate.
//
// The estimate is made on the uniaxial points as read, whatever the fit's
// range or weights leave out: the lateral strain is a measurement of its
// own, not a residual of the fit.
#ifndef OGDEN_FIT_POISSON_ESTIMATE_H
#define OGDEN_FIT_POISSON_ESTIMATE_H

#include <cstdint>
#include <string>
#include <vector>

namespace ogden {

inline constexpr std::int64_t kLateralPoints = 3;  // small-strain points an estimate needs:
                                                   // fewer leave its residuals 1 degree of
                                                   // freedom at most, whose t is 12.7
inline constexpr double kPoissonLimit = 0.5;       // the ratio of an incompressible solid
inline constexpr const char* kPoissonConfidence = "95 %";  // the interval's two-sided level

// The two-sided 95 % quantile of Student's t of `freedom` degrees of freedom
// (1 or more): from a table up to 30, then by the Cornish–Fisher expansion,
// within 2e-4 of the exact quantile.
double t_quantile_95(std::int64_t freedom);

// What the lateral strains of a uniaxial table show.
struct PoissonEstimate {
  std::string source;         // the uniaxial table, as given
  std::int64_t points = 0;    // points within kSmallStrain, strain 0 left out
  bool estimated = false;     // at least kLateralPoints of them
  double nu = 0.0;            // the slope, when estimated
  double standard_error = 0.0;
  double t_factor = 0.0;      // t_quantile_95(points − 1)
  double low = 0.0;           // nu − t·s.e.
  double high = 0.0;          // nu + t·s.e.
  // The point of the largest nominal strain (tension), whether within
  // kSmallStrain or not, and the volume ratio J = λ·(1 + ε_t)² it shows.
  bool has_largest = false;   // the table has a point of strain above 0
  double largest_strain = 0.0;
  double largest_lateral = 0.0;
  double volume_ratio = 0.0;
  // Whether a card can take its compressibility from the estimate: there is
  // one, ν is above −1 and its interval lies below 0.5 (not-a-number fails).
  bool gives_card() const { return estimated && nu > -1.0 && high < kPoissonLimit; }
};

// The estimate from the uniaxial points of `source` with stretches `stretch`
// and lateral nominal strains `lateral` (one a point, in order).
[[nodiscard]] PoissonEstimate estimate_poisson(const std::string& source,
                                               const std::vector<double>& stretch,
                                               const std::vector<double>& lateral);

// The initial bulk modulus of an estimate through μ0 > 0, with its interval.
struct BulkInterval {
  bool known = false;      // estimated, μ0 > 0 and finite, and −1 < ν < 0.5
  double k = 0.0;
  double low = 0.0;        // 0 when ν's interval reaches −1
  double high = 0.0;       // when bounded
  bool unbounded = false;  // ν's interval reaches 0.5
};
[[nodiscard]] BulkInterval bulk_interval(const PoissonEstimate& estimate, double mu0);

// The estimate beside the fit's μ0, for the details.
struct LateralCheck {
  PoissonEstimate estimate;
  double mu0 = 0.0;
  BulkInterval bulk;  // bulk_interval(estimate, mu0)
};
[[nodiscard]] LateralCheck check_lateral(const PoissonEstimate& estimate, double mu0);

// Why a card cannot take its compressibility from `estimate` (gives_card()
// false), one line without the program's name that names the table, ν and
// its interval (one that lies at or above 0.5 is no solid's: it points to the
// column), and what to do instead.
std::string lateral_card_refusal(const PoissonEstimate& estimate);

}  // namespace ogden

#endif  // OGDEN_FIT_POISSON_ESTIMATE_H

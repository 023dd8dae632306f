// The volumetric fit of a run: the law the card's form decides fitted to
// the volumetric test (volumetric_fit.h), what it gives with the initial
// shear modulus μ0, the warnings on it, and the card's compressibility from
// it.
//
// Decisions: a fitted D1 (or K) that is not positive and finite gives no
// card and a distrust warning; a further D_i ≤ 0 is allowed while the law's
// pressure falls monotonically over the tested volume ratios (checked at
// the points and kMonotoneSamples between their extremes), else a distrust
// warning.
#ifndef OGDEN_FIT_VOLUMETRIC_ANALYSIS_H
#define OGDEN_FIT_VOLUMETRIC_ANALYSIS_H

#include <cstdint>
#include <string>
#include <vector>

#include "card_plan.h"
#include "volumetric_fit.h"
#include "volumetric_table.h"
#include "warning.h"

namespace ogden {

inline constexpr int kMonotoneSamples = 1000;  // volume ratios between the tested extremes at
                                               // which the law's pressure must fall

// What the run asks of the volumetric fit.
struct VolumetricRequest {
  const VolumetricData* data = nullptr;
  VolumetricForm form = VolumetricForm::Polynomial;  // LS-DYNA's card: logarithmic
  int terms = 1;
  bool shown = false;  // the outputs show its fit (the details or the JSON document)
};

struct VolumetricAnalysis {
  std::string source;
  VolumetricFit fit;
  std::vector<double> d;         // D_i = 1/c_i of the polynomial law, as the card states them
  std::vector<double> d_errors;  // their standard errors (delta method)
  double mu0 = 0.0;              // the deviatoric fit's initial shear modulus
  double poisson = 0.0;          // ν from K with μ0; not a number for μ0 ≤ 0
  double largest_pressure = 0.0;  // the largest |p| of the points
  std::int64_t largest_line = 0;  // the line of the largest residual
  double low = 1.0, high = 1.0;   // the tested volume ratios' extremes
  bool monotone = true;           // the law's pressure falls over them
  bool usable = false;            // D1 (or K) positive and finite, the columns independent
};

// The fit `request` asks for, with `mu0`.
[[nodiscard]] VolumetricAnalysis analyse_volumetric(const VolumetricRequest& request, double mu0);

// The warnings on `analysis`, in order: dependent columns, a D1 or K not
// positive (distrust), no standard errors (note), a pressure not monotone
// (distrust).
std::vector<Warning> volumetric_warnings(const VolumetricAnalysis& analysis);

// Why `card` cannot take the fit of `analysis`, or empty: a fit that is not
// usable, more D_i than the card's terms, μ0 ≤ 0 for LS-DYNA's PR.
std::string volumetric_obstacle(const MaterialCard& card, const VolumetricAnalysis& analysis);

// Gives `card` the compressibility of the usable fit `analysis`.
void apply_volumetric(MaterialCard& card, const VolumetricAnalysis& analysis);

}  // namespace ogden

#endif  // OGDEN_FIT_VOLUMETRIC_ANALYSIS_H

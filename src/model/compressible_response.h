// The stresses a compressible card gives in the three homogeneous test
// modes: the decoupled Ogden energy
//   W = Σ_p (2μ_p/α_p²)(λ̄1^α_p + λ̄2^α_p + λ̄3^α_p − 3) + U(J),
//   λ̄_i = J^(−1/3)·λ_i,  J = λ1·λ2·λ3,
// with U of a volumetric law (volumetric_law.h) and the terms as the model
// takes them (ogden_model.h: μ_p = b_p·α_p/2, so 2μ_p/α_p = b_p). Its
// Kirchhoff stresses are
//   J·σ_i = Σ_p b_p·(λ̄_i^α_p − (1/3)·Σ_k λ̄_k^α_p) + J·dU/dJ,
// and the nominal stress of the loaded direction is P_1 = J·σ_1/λ_1. Where
// σ_3 = 0 the volumetric part cancels from J·(σ_1 − σ_3), and P_1 is taken
// as J·(σ_1 − σ_3)/λ_1 of the deviatoric parts alone: the rounding of t,
// which J·dU/dJ magnifies by K/μ0, stays out of it, so that a card of any
// K gives its departure from the incompressible stress to a few roundings.
//
// At an axial stretch λ the modes are uniaxial (λ, t, t), planar (λ, 1, t)
// and equibiaxial (λ, λ, t), with the free lateral stretch t the one at
// which σ_3 = 0. It is found by bisection of J·σ_3 in t: the bracket starts
// at the incompressible lateral stretch t0 (J = 1) and its far end moves to
// t0·(1 + h) or t0/(1 + h), h doubling from kLateralFirstStep, until J·σ_3
// changes sign, so that it holds the root nearest t0; it is then halved
// until no double lies between its ends.
//
// Promises: every value is a fixed sequence of IEEE double operations,
// each sum accumulated from 0 in term order, the powers from the C library's
// pow. A stretch that is not finite and positive, a not-a-number on the
// way, or no change of sign within kLateralBracketSteps widenings leaves
// the response unsolved, its values not-a-number.
#ifndef OGDEN_FIT_COMPRESSIBLE_RESPONSE_H
#define OGDEN_FIT_COMPRESSIBLE_RESPONSE_H

#include <array>
#include <limits>

#include "ogden_model.h"
#include "volumetric_law.h"

namespace ogden {

// The bracket's first widening: the factor 1 + h by which it first moves
// the incompressible lateral stretch. The lateral stretch of a card moves
// from the incompressible one by about the stress over K, 1e-9 and more for
// any K up to 1e9 times μ0; a widening this small steps over no root but
// the one nearest J = 1, where a law with a D_i below 0 has another far away.
inline constexpr double kLateralFirstStep = 0x1p-40;
inline constexpr int kLateralBracketSteps = 105;  // doublings of h the bracket may take: the
                                                  // factor 1 + h reaches 2^64
inline constexpr int kLateralBisections = 128;   // halvings of a bracket within a factor 2,
                                                 // which holds at most 2^53 doubles

// The Cauchy stresses (σ1, σ2, σ3) of the n-term set p with the volumetric
// law `law` at the principal stretches `stretches` (finite, positive).
[[nodiscard]] std::array<double, 3> cauchy_stresses(const ParameterVector& p, int n,
                                                    const VolumetricLaw& law,
                                                    const std::array<double, 3>& stretches);

// The compressible response at one axial stretch.
struct CompressibleResponse {
  bool solved = false;  // the lateral stretch was found
  double stress = std::numeric_limits<double>::quiet_NaN();        // nominal P_1
  double lateral = std::numeric_limits<double>::quiet_NaN();       // the free stretch t
  double volume_ratio = std::numeric_limits<double>::quiet_NaN();  // J
};

// The principal stretches of `mode` at axial stretch λ and lateral stretch t.
[[nodiscard]] std::array<double, 3> compressible_stretches(TestMode mode, double lambda,
                                                           double lateral);

// The response of the n-term set p with `law` in `mode` at axial stretch λ.
[[nodiscard]] CompressibleResponse compressible_response(const ParameterVector& p, int n,
                                                         const VolumetricLaw& law, TestMode mode,
                                                         double lambda);

}  // namespace ogden

#endif  // OGDEN_FIT_COMPRESSIBLE_RESPONSE_H

// The volumetric part of a compressible card's strain energy, U(J) of the
// volume ratio J, in the two forms the cards state, and its derivative: the
// hydrostatic stress dU/dJ, and the pressure of a volumetric test,
// p = −dU/dJ (compression positive).
//
//   Polynomial (Abaqus, CalculiX, Ansys): U = Σ_i (1/D_i)(J − 1)^(2i),
//     dU/dJ = Σ_i (1/D_i)·2i·(J − 1)^(2i − 1), i = 1 … K;
//   Logarithmic (LS-DYNA):                U = K(J − 1 − ln J),
//     dU/dJ = K(1 − 1/J).
// Both are linear in their constants, c_i = 1/D_i or K: dU/dJ = Σ_i c_i·g_i(J)
// with the basis g_i of volumetric_basis, which a least-squares fit of
// pressure data solves for. The initial bulk modulus U''(1) is 2/D1 = 2·c_1,
// or K.
//
// Promises: every value is a fixed sequence of IEEE double operations, the
// powers from the C library's pow; not-a-number flows through.
#ifndef OGDEN_FIT_VOLUMETRIC_LAW_H
#define OGDEN_FIT_VOLUMETRIC_LAW_H

#include <vector>

namespace ogden {

enum class VolumetricForm { Polynomial, Logarithmic };

inline constexpr int kMaxVolumetricTerms = 6;  // D_i a polynomial card holds at most (one per
                                               // Ogden term)

// A volumetric law: its form and constants c_i (1/D_i, i = 1 … K, of the
// polynomial form, a 0 for a term left out; or the one K of the logarithmic).
struct VolumetricLaw {
  VolumetricForm form = VolumetricForm::Polynomial;
  std::vector<double> coefficients;
};

// g_i(J), i = 1 … (1-based): 2i·(J − 1)^(2i − 1), or 1 − 1/J (i = 1 only).
double volumetric_basis(VolumetricForm form, int i, double volume_ratio);

// dU/dJ at `volume_ratio`: Σ_i c_i·g_i(J), summed in order from 0.
double volumetric_stress(const VolumetricLaw& law, double volume_ratio);

// The pressure of a volumetric test at `volume_ratio`, compression
// positive: −dU/dJ.
double volumetric_pressure(const VolumetricLaw& law, double volume_ratio);

// U''(1): 2·c_1 (polynomial) or K; 0 for a law without constants.
double initial_bulk_modulus(const VolumetricLaw& law);

}  // namespace ogden

#endif  // OGDEN_FIT_VOLUMETRIC_LAW_H

// Weierstrass's ℘, ℘', ζ and σ of a period lattice or of the invariants g2, g3, and the
// invariants of a lattice, complex and real, in MPFR.
#pragma once

#include <cstddef>
#include <utility>

#include "base/bigfloat.h"
#include "numeric/complex_evaluation.h"

namespace tovalix {

// A lattice Λ = Z·w1 + Z·w2 by a reduced basis: τ = w2/w1 lies in the
// fundamental domain (Im τ > 0, |Re τ| <= 1/2, |τ| >= 1), where the theta
// series of nome e^(iπτ) converge fastest.
struct PeriodLattice {
    ComplexBigFloat w1, w2;
};

// The lattice spanned by two periods. Error 200 when they are zero, not
// finite or linearly dependent over the reals (two real periods span no
// lattice).
PeriodLattice period_lattice(const ComplexBigFloat& w1, const ComplexBigFloat& w2, std::size_t precision);

// The lattice whose ℘ satisfies ℘'^2 = 4℘^3 - g2 ℘ - g3, for every g2, g3 with
// g2^3 != 27 g3^2 (real roots of 4t^3 - g2 t - g3 or not): each root e_i gives
// a period π/M(√(e_i - e_j), √(e_i - e_k)) by the optimal complex AGM M, and
// the pair of them whose invariants are g2, g3 is the basis. Error 200 for
// g2^3 = 27 g3^2 (no lattice; the Weierstrass functions below take their
// trigonometric limits there), Error 600 when no pair reproduces g2 and g3.
PeriodLattice lattice_from_invariants(const ComplexBigFloat& g2, const ComplexBigFloat& g3, std::size_t precision);

// g2 = 60 Σ' ω^-4 and g3 = 140 Σ' ω^-6 over the lattice of w1, w2, from the
// Eisenstein series of τ = w2/w1: g2 = 4π^4 E4(τ)/(3 w1^4), g3 = 8π^6 E6(τ)/(27 w1^6).
// Errors as period_lattice.
std::pair<ComplexBigFloat, ComplexBigFloat> lattice_invariants(const ComplexBigFloat& w1, const ComplexBigFloat& w2,
                                                               std::size_t precision);

// The functions below are computed on the lattice of their invariants, to
// `precision` bits (0 means 256), for every z: z is reduced modulo the lattice, ℘ and ℘' are periodic,
// and ζ and σ pick up their quasi-periodic factors exactly, with
//   ℘(z) = e1 + (π/w1)^2 (θ3 θ4 θ2(v)/θ1(v))^2, e1 = π^2 (θ2^4 + 2θ4^4)/(3 w1^2),
//   ζ(z) = 2η1 z/w1 + (π/w1) θ1'(v)/θ1(v), σ(z) = (w1/π) e^(η1 z^2/w1) θ1(v)/θ1'(0),
// v = πz/w1, η1 = -π^2 θ1'''(0)/(6 w1 θ1'(0)), thetas of nome e^(iπτ).
// ℘, ℘' and ζ at a lattice point are Error 201 ("... pole at z=0" at 0,
// "... pole at a lattice point" elsewhere); σ there is 0.
//
// ℘(z; g2, g3), ℘'(z; g2, g3), ζ(z; g2, g3) and σ(z; g2, g3) of the lattice
// of the invariants. When g2^3 = 27 g3^2 the lattice degenerates and the
// functions are their limits: with a = -3g3/(2g2) (the double root of
// 4t^3 - g2 t - g3) and s = √(3a), ℘ = a + s^2/sinh^2(sz), ζ = -az + s coth(sz),
// σ = e^(-az^2/2) sinh(sz)/s; g2 = g3 = 0 gives 1/z^2, 1/z and z.
ComplexBigFloat weierstrass_p(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                              std::size_t precision);
ComplexBigFloat weierstrass_p_prime(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                                    std::size_t precision);
ComplexBigFloat weierstrass_zeta(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                                 std::size_t precision);
ComplexBigFloat weierstrass_sigma(const ComplexBigFloat& z, const ComplexBigFloat& g2, const ComplexBigFloat& g3,
                                  std::size_t precision);

// The real forms for real z, g2, g3 (the values are real: the lattice of real
// invariants is symmetric about the real axis). Errors as above, and Error
// 200 for arguments that are not finite.
BigFloat weierstrass_p(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision);
BigFloat weierstrass_p_prime(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision);
BigFloat weierstrass_zeta(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision);
BigFloat weierstrass_sigma(const BigFloat& z, const BigFloat& g2, const BigFloat& g3, std::size_t precision);

}  // namespace tovalix

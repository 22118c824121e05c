// Jacobi's theta functions of a complex argument and nome, their real forms, and the
// conversions between the nome q and the modulus k.
#pragma once

#include <cstddef>
#include <functional>

#include "base/bigfloat.h"
#include "numeric/complex_evaluation.h"

namespace tovalix {

// A nome q = e^(iπτ) with its fourth root q^(1/4) = e^(iπτ/4) on the same branch:
// the half-integer powers q^((n+1/2)^2) of θ1 and θ2 are q^(1/4)·q^(n(n+1)).
struct ThetaNome {
    ComplexBigFloat q;
    ComplexBigFloat q4;
};

// The nome of τ (Im τ > 0) at `precision` bits.
ThetaNome theta_nome_of_tau(const ComplexBigFloat& tau, std::size_t precision);

// θ1, θ2, θ3, θ4 and θ1' at one argument, in the convention
//   θ1(v) = 2 Σ (-1)^n q^((n+1/2)^2) sin((2n+1)v),  θ2(v) = 2 Σ q^((n+1/2)^2) cos((2n+1)v),
//   θ3(v) = 1 + 2 Σ q^(n^2) cos(2nv),               θ4(v) = 1 + 2 Σ (-1)^n q^(n^2) cos(2nv).
struct ThetaValues {
    ComplexBigFloat t1, t2, t3, t4, t1_prime;
};

// Gives the nome at a requested precision, so that a sum that loses bits to
// cancellation can be repeated with more.
using ThetaNomeSource = std::function<ThetaNome(std::size_t)>;

// The theta values at v (|q| < 1) to `precision` bits: the series are summed
// until the bound on their remainder lies below 2^-(precision + guard) of their
// largest term, and summed again with as many more bits as cancellation
// cost (θ4(0, q) for q near 1 is far smaller than its terms). Values that are
// exactly zero (θ1(0)) stay zero. Error 601 when the cancellation exceeds
// what a BigFloat can carry; Error 600 past the series term cap.
ThetaValues jacobi_theta_values(const ComplexBigFloat& v, const ThetaNomeSource& nome_at, std::size_t precision);

// θ1'(0) and θ1'''(0) of the nome of τ: θ1'''(0)/θ1'(0) is the quasi-period
// constant of Weierstrass's ζ.
struct ThetaOneDerivatives {
    ComplexBigFloat d1, d3;
};
ThetaOneDerivatives jacobi_theta1_derivatives_at_zero(const ComplexBigFloat& tau, std::size_t precision);

// The real theta functions θ_kind(z, q) for real z and a real nome, to
// `precision` bits (0 means 256). θ3 and θ4 take -1 < q < 1, θ1 and θ2
// 0 <= q < 1 (their q^(1/4) is not real for q < 0). Error 100 for a kind
// outside 1..4, Error 200 for a nome outside those ranges or a value that is
// not finite.
BigFloat jacobi_theta(const BigFloat& z, const BigFloat& q, int kind, std::size_t precision);
BigFloat jacobi_theta1(const BigFloat& z, const BigFloat& q, std::size_t precision);
BigFloat jacobi_theta2(const BigFloat& z, const BigFloat& q, std::size_t precision);
BigFloat jacobi_theta3(const BigFloat& z, const BigFloat& q, std::size_t precision);
BigFloat jacobi_theta4(const BigFloat& z, const BigFloat& q, std::size_t precision);
BigFloat jacobi_theta2_zero(const BigFloat& q, std::size_t precision);
BigFloat jacobi_theta3_zero(const BigFloat& q, std::size_t precision);
BigFloat jacobi_theta4_zero(const BigFloat& q, std::size_t precision);

// The modulus of a nome 0 <= q < 1: k = θ2(0, q)^2 / θ3(0, q)^2. Error 200
// outside that range.
BigFloat elliptic_modulus_from_nome(const BigFloat& q, std::size_t precision);

// The nome of a modulus |k| < 1: q = exp(-π K(k')/K(k)), k' = √(1 - k^2);
// q(0) = 0. Error 200 for |k| >= 1 (the nome would be 1, where no theta
// series converges).
BigFloat elliptic_nome(const BigFloat& k, std::size_t precision);

}  // namespace tovalix

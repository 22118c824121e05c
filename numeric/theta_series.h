// Jacobi's theta series at a complex argument and nome, and the precision rule of the
// elliptic and modular functions: the q-series the numeric evaluator and elliptic/ share.
#pragma once

#include <cstddef>
#include <functional>

#include "base/bigfloat.h"
#include "numeric/complex_evaluation.h"

namespace tovalix {

// The precision a caller's `prec` stands for: 0 means 256 bits, and a
// BigFloat has at least 2.
std::size_t elliptic_precision(std::size_t prec);

// Error 200 "<what>: the argument is not a finite number" unless x is finite.
void require_finite(const BigFloat& x, const char* what);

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

}  // namespace tovalix

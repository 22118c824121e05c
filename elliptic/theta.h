// Jacobi's theta functions of a real argument and nome (the complex series are
// numeric/theta_series.h), and the conversions between the nome q and the modulus k.
#pragma once

#include <cstddef>

#include "base/bigfloat.h"
#include "numeric/theta_series.h"

namespace tovalix {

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

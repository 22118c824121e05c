// L(1, χ_D) of the Kronecker character of a quadratic discriminant, the
// class number of imaginary quadratic orders by the analytic formula, and
// ray class numbers of imaginary quadratic fields.
#pragma once

#include <gmpxx.h>

#include <cstddef>

#include "base/bigfloat.h"

namespace tovalix {

// L(1, χ_D) for χ_D(n) = (D/n), D a discriminant (D = 0, 1 mod 4) that is no
// perfect square (0 and 1 included: Error 100), to `precision` bits. With
// D = D0 f^2, D0 fundamental: L(1, χ_D) = L(1, χ_D0) prod_(p | f) (1 - χ_D0(p)/p),
// and L(1, χ_D0) is 2π h/(w sqrt|D0|) for D0 < 0 (h by counting forms) and
// -sum_(a < D0) χ(a) log sin(πa/D0)/sqrt(D0) for D0 > 0 (Error 300 for
// D0 > kMaxRealLValueDiscriminant). π is MPFR's.
BigFloat quadratic_l_value_at_one(const mpz_class& D, std::size_t precision);

// The largest fundamental D0 > 0 whose L-value is summed term by term.
inline constexpr unsigned long kMaxRealLValueDiscriminant = 10000000;

// h(D), the class number of the imaginary quadratic order of discriminant
// D < 0 (D = 0, 1 mod 4; Error 100 otherwise), by the class-number formula:
// h(D0) of the field from the rapidly converging series of erfc and exp
// terms, about sqrt(14 |D0|) of them, rounded when the error bound allows
// (beyond |D0| = 10^12, or when it does not, the exact class number), then
// h(D) = h(D0) f prod_(p | f) (1 - χ_D0(p)/p) / [O_D0^* : O_D^*].
mpz_class analytic_class_number(const mpz_class& D);

// The ray class number of the imaginary quadratic field of fundamental
// discriminant D < 0 modulo m >= 1 (Error 100 otherwise):
// h · |(O/mO)^*| / |image of the roots of unity in (O/mO)^*|, where a root of
// unity other than 1 is = 1 mod m only for ζ = -1 and m = 2.
mpz_class ray_class_number(const mpz_class& D, const mpz_class& m);

}  // namespace tovalix

// The complete elliptic integrals K and E of a modulus, the Jacobi amplitude and the
// Jacobi elliptic functions sn, cn and dn of real arguments in MPFR.
#pragma once

#include <cstddef>

#include "base/bigfloat.h"

namespace tovalix {

// Every function here takes the modulus k, not the parameter m = k^2, and
// returns a value of `precision` bits (0 means 256) good to a few units in
// its last place. Arguments that are not finite are Error 200.

// K(k) for |k| < 1 and E(k) for |k| <= 1 (E(±1) = 1), through the shared
// integrals of parameter m = k^2 (numeric/bigfloat_functions.h). K(±1) is
// infinite: Error 200, as is |k| > 1 for either.
BigFloat elliptic_k(const BigFloat& k, std::size_t precision);
BigFloat elliptic_e(const BigFloat& k, std::size_t precision);

// am(u, k), sn(u, k), cn(u, k) and dn(u, k) together, for every real u and k.
// For 0 < |k| < 1, u is first brought into [-K, K] by the period 2K of am - u·π/(2K)
// and then the descending Landen (AGM) iteration runs until its c_n fall
// below 2^-precision; k = 0 gives the circular and |k| = 1 the hyperbolic
// functions; |k| > 1 uses the reciprocal modulus, sn(u, k) = sn(ku, 1/k)/k,
// cn(u, k) = dn(ku, 1/k), dn(u, k) = cn(ku, 1/k), where cn stays positive
// and am(u, k) = atan2(sn, cn) is the continuous angle.
struct JacobiEllipticValues {
    BigFloat am, sn, cn, dn;
};
JacobiEllipticValues jacobi_elliptic_values(const BigFloat& u, const BigFloat& k, std::size_t precision);

BigFloat jacobi_amplitude(const BigFloat& u, const BigFloat& k, std::size_t precision);
BigFloat jacobi_sn(const BigFloat& u, const BigFloat& k, std::size_t precision);
BigFloat jacobi_cn(const BigFloat& u, const BigFloat& k, std::size_t precision);
BigFloat jacobi_dn(const BigFloat& u, const BigFloat& k, std::size_t precision);

}  // namespace tovalix

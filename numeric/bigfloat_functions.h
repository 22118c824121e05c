// Special functions on BigFloat, for code that needs their values without building an expression.
#pragma once

#include <mpfr.h>

#include <cstddef>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "expr/named_constants.h"

namespace tovalix {

// The term cap of every numeric series here and in the evaluator: a series
// that has not converged by then gives Error 600 through no_convergence.
inline constexpr long kMaxSeriesTerms = 4000000;

// Throws the Error "numeric series did not converge".
[[noreturn]] void no_convergence();

// Exponent (base 2) of a finite nonzero value; very negative for zero and for
// values that are not finite.
long exponent_of(const BigFloat& x);

// The constant (named as expr/named_constants.h reads it) to `precision` bits, correctly rounded.
BigFloat constant_value(NamedConstant c, std::size_t precision);

// MPFR's exp with its calling convention (correctly rounded in `rnd`), but
// e itself (x = 1) at 256 bits and more summed from 1/k! by binary
// splitting, a few times faster than MPFR's general method there.
int exp_value(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t rnd);

// Riemann's zeta at s, to `precision` bits, correctly rounded. Integer
// arguments from 2 up take MPFR's integer routine, hundreds of times faster
// than the general one at high precision. zeta(1) is NaN (the pole).
BigFloat zeta(const BigFloat& s, std::size_t precision);
BigFloat zeta(unsigned long s, std::size_t precision);

// The complete elliptic integrals K(m) and E(m) of parameter m = k^2, by the
// arithmetic-geometric mean, to `precision` bits. K(1) is +inf, E(1) is 1,
// and m > 1 (complex values) is NaN.
BigFloat complete_elliptic_k(const BigFloat& m, std::size_t precision);
BigFloat complete_elliptic_e(const BigFloat& m, std::size_t precision);

// Hurwitz zeta(s, a) = sum_{k>=0} (a + k)^-s for real s > 1 and a > 0, and its
// analytic continuation to every real s != 1, by Euler-Maclaurin summation,
// to `precision` bits. Error 200 at s = 1; Error 600 when the sum cannot be
// brought below the precision within its term budget.
BigFloat hurwitz_zeta(const BigFloat& s, const BigFloat& a, std::size_t precision);

// The Bernoulli number B_n (B_1 = -1/2), exact; values are kept once
// computed, for the Euler-Maclaurin sums that use the same ones repeatedly.
Rational bernoulli(unsigned long n);

// Gamma at an exact rational, within one unit in the last place of
// `precision` bits. Arguments with a small denominator are summed from the
// series of the lower incomplete gamma function, whose terms have word-sized
// ratios and are summed exactly by binary splitting; the denominators 2, 3
// and 4 come from pi and an arithmetic-geometric mean; the others go to MPFR. Poles
// (0 and the negative integers) give NaN.
BigFloat gamma(const Rational& x, std::size_t precision);

}  // namespace tovalix

// Special functions on BigFloat, for code that needs their values without building an expression.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/bigfloat.h"
#include "base/rational.h"

namespace tovalix {

// The named mathematical constants; every evaluator reads their names here.
enum class NamedConstant { pi, e, euler_gamma, catalan };

// The constant a symbol of this name stands for: pi, Pi, PI, e, E, EulerGamma, Catalan.
std::optional<NamedConstant> constant_symbol(std::string_view name);
// The constant a call without arguments stands for: Pi(), EulerGamma(), eulergamma(), Catalan().
std::optional<NamedConstant> constant_call(std::string_view name);
// The constant to `precision` bits, correctly rounded.
BigFloat constant_value(NamedConstant c, std::size_t precision);

// Riemann's zeta at s, to `precision` bits, correctly rounded. Integer
// arguments from 2 up take MPFR's integer routine, hundreds of times faster
// than the general one at high precision. zeta(1) is NaN (the pole).
BigFloat zeta(const BigFloat& s, std::size_t precision);
BigFloat zeta(unsigned long s, std::size_t precision);

// The Bernoulli number B_n (B_1 = -1/2), exact; values are kept once
// computed, for the Euler-Maclaurin sums that use the same ones repeatedly.
Rational bernoulli(unsigned long n);

// Gamma at an exact rational, within one unit in the last place of
// `precision` bits. Arguments with a small denominator are summed from the
// series of the lower incomplete gamma function, whose terms need only
// word-sized multiplications and divisions; the others go to MPFR. Poles
// (0 and the negative integers) give NaN.
BigFloat gamma(const Rational& x, std::size_t precision);

}  // namespace tovalix

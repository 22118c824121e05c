// Numeric radicals in one canonical form, so that equal values are equal nodes and like terms collect.
#pragma once

#include <optional>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The canonical form of a product of powers of positive rationals with
// rational exponents: a rational coefficient times powers of positive integers
// whose exponents lie strictly between 0 and 1. Integer parts of exponents go
// into the coefficient (5^(-1/2) = 1/5*sqrt(5), 2^(4/3) = 2*2^(1/3)), the
// denominator is made an integer (2^(-1/3) = 1/2*2^(2/3)), primes whose
// exponents agree share one base (2^(1/3)*3^(1/3) = 6^(1/3)), and a square
// root is the call sqrt(m) with m square-free as far as trial division by
// numbers up to 16384 finds, as the numeric square-root rule writes it.
// Negative bases are left alone: their powers are not products of real
// radicals. A power whose coefficient would exceed a million bits stays as
// written rather than failing on its size.

// True for a numeric radical factor: a power of a positive number with a
// non-integer numeric exponent, sqrt of a positive number, or a numeric power
// of such a sqrt.
bool is_numeric_radical(const Expr& e);

// e with its numeric radicals in canonical form: a product has all its
// numeric radical factors merged; a numeric radical standing alone is
// rewritten; anything else, and a form that is already canonical, comes back
// as the same node.
Expr canonical_numeric_radicals(Context& ctx, const Expr& e);

// e^q when e is a positive rational times numeric radicals (or one numeric
// radical), in canonical form: sqrt(2*sqrt(2)) = 2^(3/4); nothing for any
// other e, or when the coefficient would exceed a million bits.
std::optional<Expr> numeric_radical_power(Context& ctx, const Expr& e, const Rational& q);

// True when e holds a numeric radical at any depth.
bool contains_numeric_radical(const Expr& e);

// Every product and power in e, bottom-up, through canonical_numeric_radicals
// (e itself when nothing changes); for results that passes other than the
// canonical simplifier build, such as the powers of sqrt(2) that expansion
// leaves.
Expr canonical_numeric_radicals_throughout(Context& ctx, const Expr& e);

}  // namespace tovalix

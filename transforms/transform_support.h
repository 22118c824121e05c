// Pieces the transforms share: held calls, the numeric factor of a product, exact factorials and square roots.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"

namespace tovalix {

// The held call name(f, source symbol, target symbol) of a transform no rule covers.
Expr held_transform(Context& ctx, const char* name, const Expr& f, const std::string& source,
                    const std::string& target);

// A product split into its numeric factor and the rest (the product of the
// other factors, or the single one); nothing when e is no product with a
// number among its factors.
struct NumericFactor {
    Expr number;
    Expr rest;
};
std::optional<NumericFactor> split_numeric_factor(Context& ctx, const Expr& e);

// A product split into the factors free of var (their product, the number 1
// when none) and the others (their product, the number 1 when none); e that
// is no product is one factor.
struct ConstantFactor {
    Expr constant;
    Expr rest;
};
ConstantFactor split_constant_factor(Context& ctx, const Expr& e, const std::string& var);

// n! exactly; Error 300 when its about n·log2(n) bits would not fit the memory budget.
mpz_class bounded_factorial(unsigned long n);

// Largest degree of a denominator that the inverse transforms factor for
// partial fractions; beyond it the input stays held rather than tying the
// session up in a factorisation (a lone power (s − a)^(−m) needs none).
inline constexpr unsigned kMaxPartialFractionDegree = 400;

// The coefficient of x^k of a polynomial in one variable, and its degree (0 for the zero polynomial).
Rational univariate_coefficient(const Poly<Rational>& p, unsigned k);
unsigned univariate_degree(const Poly<Rational>& p);

// e with every unit impulse KroneckerDelta(k) of an integer k replaced by 1
// (k = 0) or 0: the value of a sequence at an integer index.
Expr fold_unit_impulses(Context& ctx, const Expr& e);

}  // namespace tovalix

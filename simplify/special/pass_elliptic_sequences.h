// Special values of the complete elliptic integrals and of the number sequences Harmonic, fibonacci, BernoulliB, eta, beta.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Bounds above which the sequence values stay unevaluated: their exact
// values grow without limit (digits of H_n ~ 0.63 n, of F_n ~ 0.21 n, of B_n
// ~ n log10 n).
inline constexpr long kHarmonicMaxIndex = 10000;
inline constexpr long kFibonacciMaxIndex = 100000;
inline constexpr long kBernoulliMaxIndex = 2000;

// DirichletEta(1) = log 2, eta(2) = Pi^2/12, eta(0) = 1/2, eta(-1) = 1/4;
// DirichletBeta(1) = Pi/4, beta(0) = 1/2, beta(2) = Catalan;
// Harmonic(n), fibonacci(n), BernoulliB(n) at integers n >= 0 up to the bounds.
Expr simplify_pass_number_sequences(Context& ctx, const Expr& e);

// EllipticK(0) = EllipticE(0) = Pi/2, EllipticE(1) = 1 (also under the names
// K and E), wherever the calls stand in e.
Expr simplify_pass_elliptic(Context& ctx, const Expr& e);

// The exact harmonic number H_n and Fibonacci number F_n for n >= 0 (the
// Bernoulli numbers are `bernoulli` in numeric/bigfloat_functions.h).
Rational harmonic_number(unsigned long n);
mpz_class fibonacci_number(unsigned long n);

}  // namespace tovalix

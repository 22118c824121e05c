// The Laplace transform F(s) = ∫₀^∞ f(t)·e^(−s·t) dt of exponential polynomials, with held calls for the rest.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "transforms/exponential_polynomial.h"

namespace tovalix {

// The transform of f in the variable named t as a function of the symbol
// named s. Linear over sums and numeric factors; every summand that is an
// exponential polynomial (exponential_polynomial_terms: constants, t^n, exp,
// sin, cos, sinh, cosh of affine arguments, their products and powers) is
// written in closed form, n!·Re or Im of (s − a + i·b)^(n+1) over
// ((s − a)² + b²)^(n+1) for t^n·e^(a·t)·cos or sin(b·t); any other summand
// stays as the held call LaplaceTransform(f, t, s). A symbol other than t is
// no constant (its sign decides convergence), so laplace(x) is held. Results
// are built by the canonical builders, not simplified further, and state no
// condition on s. Error 100 for an empty name; Error 300 when n! of a huge
// power t^n would not fit the memory budget.
Expr laplace_transform(Context& ctx, const Expr& f, const std::string& t, const std::string& s);

// The image of the sum of the terms in the symbol s (the number 0 for no
// terms), or nothing when a term is beyond kMaxLaplaceTrigPower. Error 300 as above.
std::optional<Expr> exponential_polynomial_laplace_image(Context& ctx, const std::vector<ExponentialPolynomialTerm>& terms,
                                                         const Expr& s);

// Largest n of t^n·cos(b·t) or t^n·sin(b·t) whose image is written out (its
// numerator has about n/2 terms with binomial coefficients); beyond, held.
inline constexpr unsigned long kMaxLaplaceTrigPower = 200;

}  // namespace tovalix

// The inverse Laplace transform: rational functions by partial fractions, with held calls for the rest.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// f(t) with ∫₀^∞ f(t)·e^(−s·t) dt = F(s), F a function of the symbol named s
// (the result variable t comes first). Linear over sums and over factors
// free of s. A proper rational function of s with rational coefficients is
// split into partial fractions over the rationals: A/(s − r)^k gives
// A·t^(k−1)·e^(r·t)/(k−1)!, (A·s + B)/((s + p/2)² + κ)^k gives e^(−p·t/2)
// times cosines and sines (κ > 0) or cosh and sinh (κ < 0) of √|κ|·t, for
// k > 1 through 1/(σ² + κ)^(k+1) = (1/κ)·(1/(σ² + κ)^k − σ²/(σ² + κ)^(k+1));
// a power of an irreducible factor of degree 3 or more stays held. A power
// (α·s + β)^(−m) with α, β free of s gives α^(−m)·t^(m−1)·e^(−β·t/α)/(m−1)!.
// Everything else, improper rational functions (impulses) and a nonzero
// constant (the delta function) included, and denominators of degree above
// kMaxPartialFractionDegree, is the held call
// InverseLaplaceTransform(F, s, t); 0 gives 0. Error 100 for an empty name.
Expr inverse_laplace_transform(Context& ctx, const Expr& F, const std::string& t, const std::string& s);

// Largest power of an irreducible quadratic whose inverse is written out.
inline constexpr int kMaxInverseQuadraticPower = 12;

}  // namespace tovalix

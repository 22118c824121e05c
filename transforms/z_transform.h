// The one-sided Z transform Z(z) = Σ_(n≥0) f[n]·z^(−n) by a table, and its inverse for rational functions of z.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The transform of the sequence f in the variable named n, always in the
// symbol z: 0 gives 0, a number c gives c·z/(z − 1), a^n with a number a
// gives z/(z − a), n gives z/(z − 1)², n² gives z·(z + 1)/(z − 1)³; anything
// else (sums and multiples included) is the held call ZTransform(f, n, z).
// Error 100 for an empty name.
Expr z_transform(Context& ctx, const Expr& f, const std::string& n);

// The causal sequence f[n] (n ≥ 0, in the symbol named n) whose transform is
// F, a function of the symbol z. A rational function of z with rational
// coefficients and deg numerator ≤ deg denominator is split as F(z)/z into
// partial fractions over the rationals: A/z^k gives A·δ[n − k + 1] (δ the
// unit impulse KroneckerDelta), A·z/(z − r)^k gives A·C(n, k − 1)·r^(n−k+1),
// z·(B·z + C)/(z² + p·z + q) gives ρ^n·(B·cos(n·θ) + (C − B·p/2)/(ρ·sin θ)·sin(n·θ))
// for complex poles ρ·e^(±iθ) and the two powers of the real irrational
// poles otherwise. A number c gives c·δ[n]; 0 gives 0. What is left (higher
// powers of quadratics, irreducible factors of degree 3 and more) is the
// held call InverseZTransform(piece, z, n) of that piece; an F that is no
// such rational function is InverseZTransform(F, z, n). Error 100 for an
// empty name.
Expr inverse_z_transform(Context& ctx, const Expr& F, const std::string& n);

}  // namespace tovalix

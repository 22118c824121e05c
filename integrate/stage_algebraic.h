// The algebraic stage: integrands with square roots.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// Attempts in order (f the integrand without its numeric factor k; every
// value of steps 3 to 12 is scaled by k):
//  1. u = √x for a product with √x or x^(±1/2) among several factors,
//     "∫R(√x) via u=√x substitution" (not while a substitution of this thread
//     runs);
//  3. Chebyshev's binomial differentials (its verdict ends the stage);
//  4. √(a·x + b), "∫√(ax+b) dx";
//  5. √(a·x² + b·x + c): "∫√(ax²+bx+c) dx (a>0, arcsinh form)",
//     "… (a<0, b=0, arcsin form)", "… (a<0, via 1/√)";
//  6. 1/√(a·x + b), "∫1/√(ax+b) dx";
//  7. (A + b·x²)^p, p > 0 not an integer nor 1/2, "∫(a+bx²)^p via reduction";
//  8. 1/√(a·x² + b·x + c): "algebraic: 1/sqrt(ax²+bx+c)" (a log of an
//     absolute value) and "algebraic: 1/sqrt(ax²+bx+c) arcsin (complete square)";
//  9. x·√(a·x² + c) and x/√(a·x² + c);
// 10. x²·√(a·x² + c) and x²/√(a·x² + c) by reduction;
// 11. 1/(x·√(a·x² + c)) by the signs of a and c;
// 12. Euler's substitutions (stage_euler.h).
// Otherwise {!ok, the integrand, "algebraic integration: no matching
// pattern"}. Errors of the substitution of step 1 are dropped; others pass.
IntegrationResult integrate_algebraic(Context& ctx, const Expr& integrand, const std::string& var);

// True while the substitution u = √x of this thread runs.
bool sqrt_substitution_active() noexcept;

}  // namespace tovalix

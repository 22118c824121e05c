// The Fourier transform F(w) = ∫₀^∞ f(x)·e^(−i·w·x) dx (the Laplace image at s = i·w) and its inverse.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The transform of f in the variable named x as a function of the symbol
// named w; the imaginary unit is the plain symbol I. Linear over sums and
// numeric factors. Exponential polynomials take the one-sided integral, the
// Laplace image at s = I·w; with rational rates and frequencies it is written
// as R(w) + I·J(w) with real rational functions R and J (exp(−2·x) gives
// 2/(w² + 4) − I·w/(w² + 4)). Two inputs take the integral over the whole
// line instead: the Gaussian exp(−a·x²), a > 0 rational, gives
// √(π/a)·e^(−w²/(4a)), and the Lorentzian 1/(x² + c), c > 0 rational, gives
// π·e^(−√c·|w|)/√c. A number alone (no convergent integral), a symbol other
// than x (an unknown constant or function), exp(a·x²) with a ≥ 0 and every
// other input is the held call FourierTransform(f, x, w). Error 100 for an
// empty name.
Expr fourier_transform(Context& ctx, const Expr& f, const std::string& x, const std::string& w);

// The inverse of F, a function of the symbol named w, as a function of t
// (the target name comes first). Linear over sums and factors free of w.
// c/(w² + a), a > 0 rational, gives c·e^(−√a·|t|)/(2√a), the inverse of the
// full-line Lorentzian with the factor 1/(2π); 1/(a + I·w), a a number, gives
// e^(−a·t), the inverse of the one-sided image of e^(−a·x). Everything else
// is the held call InverseFourierTransform(F, w, t). Error 100 for an empty name.
Expr inverse_fourier_transform(Context& ctx, const Expr& F, const std::string& t, const std::string& w);

}  // namespace tovalix

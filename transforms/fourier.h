// The Fourier transform F(w) = ∫ f(x)·e^(−i·w·x) dx over the whole line, and its inverse.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// The transform F(w) = ∫ f(x)·e^(−i·w·x) dx over the whole line, with no
// normalising factor, of f in the variable named x as a function of the
// symbol named w; the imaginary unit is the plain symbol I and the answer is
// written R + I·J with R and J free of I. Linear over sums and factors free
// of x. Known: the Gaussian exp(−a·x²) (√(π/a)·e^(−w²/(4a))), exp(−a·|x|)
// (2a/(a² + w²)), a > 0 rational; rational functions whose denominators
// factor over Q into quadratics without real zeros and simple linear
// factors (by partial fractions, in e^(−β|w|), sign(w) and, for a shifted
// factor, cos and sin of w; a pole c/(x − r) is read as a principal value,
// −I·π·c·sign(w)·e^(−I·r·w), as 1 is read as 2π·δ(w)); a constant c
// (2π·c·δ(w)), exp(I·k·x) (2π·δ(w − k)) and δ(a·x + b); cos(k·x) and
// sin(k·x) times a known f (shifts by ±k, so cos(k·x) alone is
// π·(δ(w − k) + δ(w + k)) and sin(k·x)/x, k > 0, is
// π/2·(sign(w + k) − sign(w − k)): π for |w| < k, π/2 at |w| = k, 0 beyond);
// x^n times a known f without δ ((I·d/dw)^n).
// Error 200 "no Fourier transform: the integral diverges" only for what
// grows exponentially at an end, so that the integral diverges for every w:
// exp(c·x²) and exp(c·|x|) with c > 0, exp(a·x) with a real nonzero a alone
// or times polynomials, sines and cosines. Every other term, a repeated or
// irrational real pole among them, is the held call
// FourierTransform(term, x, w). Error 100 for an empty name.
Expr fourier_transform(Context& ctx, const Expr& f, const std::string& x, const std::string& w);

// The inverse f(t) = 1/(2π)·∫ F(w)·e^(i·w·t) dw of F, a function of the
// symbol named w, as a function of t (the target name comes first): the
// forward transform of F at −t over 2π, so every pair of the forward
// transform inverts, for all t (1/(1 + I·w) gives e^(−|t|)/2 + sign(t)·e^(−|t|)/2,
// which is e^(−t) for t > 0 and 0 for t < 0). A term of F is split into
// real and imaginary parts first when it is a real factor times integer
// powers of polynomials in w and I. Terms without a rule are the held call
// InverseFourierTransform(term, w, t); Error 200 as above when the integral
// diverges. Error 100 for an empty name.
Expr inverse_fourier_transform(Context& ctx, const Expr& F, const std::string& t, const std::string& w);

}  // namespace tovalix

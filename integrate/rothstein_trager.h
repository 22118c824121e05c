// The logarithmic part of a rational integral by the Rothstein-Trager resultant: from an
// interpolated resultant and its factors, and from sampled resultants and their rational roots.
#pragma once

#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"

namespace tovalix {

// The reserved name of the resultant's variable; fresh_working_name keeps it
// apart from the integration variable.
inline constexpr const char* kResultantVariable = "__rt_y__";

// Denominators of higher degree are not searched for logarithms by the
// resultant: its rational roots come from a factorisation of R, whose cost
// grows steeply with the degree (about 5 s for R = c·z^40 + d, minutes for
// degree 80), so that every integration ends in reasonable time.
inline constexpr unsigned kMaxResultantDegree = 32;

// A − c·B over the one variable list {var}, term by term.
Poly<Rational> subtract_multiple(const Poly<Rational>& A, const Poly<Rational>& B, const Rational& c,
                                 const std::string& var);

struct RothsteinTragerPart {
    Expr value;             // the sum of z·log(g_z), or the Integer 0
    bool found = false;     // at least one logarithm
    bool complete = false;  // the g_z account for all of D (their degrees add up to deg D)
};

// For A/D with D square-free (Rothstein, Trager): R(z) = res_x(D, A − z·D'),
// a polynomial of degree at most deg D in a variable named kResultantVariable
// (or a fresh name when var is that name), computed in Q[x, z] by the modular
// resultant (the same polynomial as the one interpolated from the values at
// z = 0 ... deg D when those are taken at the formal degree of A − z·D');
// every rational root z of R, from R's linear factors, gives the term
// z·log(g_z), g_z the monic gcd(D, A − z·D'); terms in the order of the
// factors, z = 1 without a factor. Nothing is found for deg D above
// kMaxResultantDegree. Only rational z are found: when R has
// irreducible factors of higher degree the part is not complete, and a
// caller must not take it for the whole logarithmic part. Errors pass.
RothsteinTragerPart rothstein_trager_by_interpolation(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                                                      const std::string& var);

// For A/D, D of degree n: R(t) = res_x(A − t·D', W), computed as above; its
// rational roots c are
// those of its linear factors over the rationals (R identically 0: c = 0
// only). For each root c
// while W is not constant (none for deg D above kMaxResultantDegree):
// g = monic gcd(A − c·D', W); a non-constant g
// appends c·log(g) to terms and W becomes W/g. True when a term was appended.
// Only terms whose logarithm is right are appended; what W keeps is left for
// the caller. Errors pass.
bool rothstein_trager_log_part(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                               const Poly<Rational>& dD, Poly<Rational>& W, std::vector<Expr>& terms);

}  // namespace tovalix

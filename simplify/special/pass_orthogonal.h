// Orthogonal polynomial passes: LegendreP, and ChebyshevT/U, LaguerreL, HermiteH, GegenbauerC, JacobiP in x.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// Largest degree written out by the orthogonal-polynomial pass; calls of
// higher degree stay unchanged.
inline constexpr long kOrthogonalPolynomialMaxDegree = 1000;

// LegendreP(n, x): explicit forms for n = 0..5; the values 1 at x = 1 and
// (-1)^n at x = -1 for other integer degrees.
Expr simplify_pass_legendre(Context& ctx, const Expr& e);

// ChebyshevT(n), ChebyshevU(n), LaguerreL(n), LaguerreL(n, alpha),
// HermiteH(n), GegenbauerC(n, lambda) and JacobiP(n, alpha, beta) for
// n = 0, 1, 2: explicit polynomials in the symbol x, expanded and collected.
Expr simplify_pass_orthogonal_polynomials(Context& ctx, const Expr& e);

}  // namespace tovalix

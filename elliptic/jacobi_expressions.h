// The Jacobi elliptic functions as expressions: calls, derivatives in the first argument,
// addition formulas and special values. The second argument is the modulus k, not m = k^2.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// JacobiAm(u, k), JacobiSn(u, k), JacobiCn(u, k), JacobiDn(u, k).
Expr make_jacobi_am(Context& ctx, const Expr& u, const Expr& k);
Expr make_jacobi_sn(Context& ctx, const Expr& u, const Expr& k);
Expr make_jacobi_cn(Context& ctx, const Expr& u, const Expr& k);
Expr make_jacobi_dn(Context& ctx, const Expr& u, const Expr& k);

// ∂/∂u without the chain-rule factor: cn·dn, -sn·dn and -k^2·sn·cn (k^2 as
// the product k·k).
Expr jacobi_sn_derivative(Context& ctx, const Expr& u, const Expr& k);
Expr jacobi_cn_derivative(Context& ctx, const Expr& u, const Expr& k);
Expr jacobi_dn_derivative(Context& ctx, const Expr& u, const Expr& k);

// sn, cn and dn of u + v through the functions of u and of v, over the one
// denominator 1 - k^2 sn(u)^2 sn(v)^2:
//   sn(u+v) = (sn u cn v dn v + sn v cn u dn u)/D, cn(u+v) = (cn u cn v - sn u sn v dn u dn v)/D,
//   dn(u+v) = (dn u dn v - k^2 sn u sn v cn u cn v)/D.
Expr jacobi_sn_addition(Context& ctx, const Expr& u, const Expr& v, const Expr& k);
Expr jacobi_cn_addition(Context& ctx, const Expr& u, const Expr& v, const Expr& k);
Expr jacobi_dn_addition(Context& ctx, const Expr& u, const Expr& v, const Expr& k);

// One special value of a call of the rule's own function, or e unchanged:
//   sn(0, k) = 0, cn(0, k) = dn(0, k) = 1; sn(u, 0) = sin u, cn(u, 0) = cos u,
//   dn(u, 0) = 1; sn(-u, k) = -sn(u, k) for u written (-1)·x or x·(-1).
// Modulus 1 is left alone (tanh and sech are not applied).
Expr simplify_jacobi_sn(Context& ctx, const Expr& e);
Expr simplify_jacobi_cn(Context& ctx, const Expr& e);
Expr simplify_jacobi_dn(Context& ctx, const Expr& e);

// The places of rules for WeierstrassP and JacobiTheta1 … JacobiTheta4: no
// special value of theirs is applied yet, so every e comes back unchanged.
Expr simplify_weierstrass_p(Context& ctx, const Expr& e);
Expr simplify_jacobi_theta(Context& ctx, const Expr& e);

}  // namespace tovalix

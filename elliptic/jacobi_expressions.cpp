// The Jacobi elliptic functions as expressions: calls, derivatives, addition formulas, special values.
#include "elliptic/jacobi_expressions.h"

#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"

namespace tovalix {

namespace {

// Builds a call whose operands come in the order (u, k); call_operands below reads them back in
// that same order.
Expr call(Context& ctx, const char* name, const Expr& u, const Expr& k) {
    return make_function_call(ctx, name, {u, k});
}

// The -1 serves two roles: as a factor that negates a product term, and as the exponent that
// over_denominator uses to form a reciprocal.
Expr minus_one(Context& ctx) { return make_small_integer(ctx, -1); }

// Builds k^2 as the product k·k rather than as a power. The dn derivative and the addition
// denominator both use it.
Expr k_squared(Context& ctx, const Expr& k) { return make_mul(ctx, {k, k}); }

// sn, cn, dn of u and of v, and the common denominator 1 - k^2 sn(u)^2 sn(v)^2.
struct AdditionParts {
    Expr snu, snv, cnu, cnv, dnu, dnv, k2, denominator;
};

// Each of the six factors is a fresh call expression. The denominator is built as 1 +
// (-1)·k^2·sn(u)^2·sn(v)^2, and all three addition formulas share it.
AdditionParts addition_parts(Context& ctx, const Expr& u, const Expr& v, const Expr& k) {
    AdditionParts a;
    a.snu = make_jacobi_sn(ctx, u, k);
    a.snv = make_jacobi_sn(ctx, v, k);
    a.cnu = make_jacobi_cn(ctx, u, k);
    a.cnv = make_jacobi_cn(ctx, v, k);
    a.dnu = make_jacobi_dn(ctx, u, k);
    a.dnv = make_jacobi_dn(ctx, v, k);
    a.k2 = k_squared(ctx, k);
    Expr snu2 = make_mul(ctx, {a.snu, a.snu});
    Expr snv2 = make_mul(ctx, {a.snv, a.snv});
    Expr product = make_mul(ctx, {minus_one(ctx), a.k2, std::move(snu2), std::move(snv2)});
    a.denominator = make_add(ctx, {make_small_integer(ctx, 1), std::move(product)});
    return a;
}

// Division is written as multiplication by the denominator raised to the power -1, so no separate
// quotient node is needed.
Expr over_denominator(Context& ctx, Expr numerator, const AdditionParts& a) {
    return make_mul(ctx, {std::move(numerator), make_pow(ctx, a.denominator, minus_one(ctx))});
}

// Gives true only when e is a number whose exact value equals c. A symbol, or a number with any
// other value, gives false.
bool is_number_value(const Expr& e, long c) { return e.is_number() && expr_numeric_value(e) == Rational(c); }

// The operands (u, k) of a call named `name` with at least two operands.
bool call_operands(const Expr& e, const char* name, Expr& u, Expr& k) {
    // Any operands after the second are ignored. On false, u and k are left untouched.
    if (e.kind() != ExprKind::Function || e.name() != name || e.operand_count() < 2) return false;
    u = e.operand(0);
    k = e.operand(1);
    return true;
}

}  // namespace

Expr make_jacobi_am(Context& ctx, const Expr& u, const Expr& k) { return call(ctx, fn::JacobiAm, u, k); }
Expr make_jacobi_sn(Context& ctx, const Expr& u, const Expr& k) { return call(ctx, fn::JacobiSn, u, k); }
Expr make_jacobi_cn(Context& ctx, const Expr& u, const Expr& k) { return call(ctx, fn::JacobiCn, u, k); }
Expr make_jacobi_dn(Context& ctx, const Expr& u, const Expr& k) { return call(ctx, fn::JacobiDn, u, k); }

// Derivatives with respect to u: d sn/du = cn·dn, d cn/du = -sn·dn and d dn/du = -k^2·sn·cn.
Expr jacobi_sn_derivative(Context& ctx, const Expr& u, const Expr& k) {
    return make_mul(ctx, {make_jacobi_cn(ctx, u, k), make_jacobi_dn(ctx, u, k)});
}

Expr jacobi_cn_derivative(Context& ctx, const Expr& u, const Expr& k) {
    return make_mul(ctx, {minus_one(ctx), make_jacobi_sn(ctx, u, k), make_jacobi_dn(ctx, u, k)});
}

Expr jacobi_dn_derivative(Context& ctx, const Expr& u, const Expr& k) {
    return make_mul(ctx, {minus_one(ctx), k_squared(ctx, k), make_jacobi_sn(ctx, u, k), make_jacobi_cn(ctx, u, k)});
}

// Builds sn(u+v) = (sn u·cn v·dn v + sn v·cn u·dn u) / (1 - k^2 sn^2 u sn^2 v). The cn and dn
// versions below use the same denominator.
Expr jacobi_sn_addition(Context& ctx, const Expr& u, const Expr& v, const Expr& k) {
    const AdditionParts a = addition_parts(ctx, u, v, k);
    Expr num = make_add(ctx, {make_mul(ctx, {a.snu, a.cnv, a.dnv}), make_mul(ctx, {a.snv, a.cnu, a.dnu})});
    return over_denominator(ctx, std::move(num), a);
}

Expr jacobi_cn_addition(Context& ctx, const Expr& u, const Expr& v, const Expr& k) {
    const AdditionParts a = addition_parts(ctx, u, v, k);
    Expr num = make_add(ctx, {make_mul(ctx, {a.cnu, a.cnv}), make_mul(ctx, {minus_one(ctx), a.snu, a.snv, a.dnu, a.dnv})});
    return over_denominator(ctx, std::move(num), a);
}

Expr jacobi_dn_addition(Context& ctx, const Expr& u, const Expr& v, const Expr& k) {
    const AdditionParts a = addition_parts(ctx, u, v, k);
    Expr num = make_add(
        ctx, {make_mul(ctx, {a.dnu, a.dnv}), make_mul(ctx, {minus_one(ctx), a.k2, a.snu, a.snv, a.cnu, a.cnv})});
    return over_denominator(ctx, std::move(num), a);
}

Expr simplify_jacobi_sn(Context& ctx, const Expr& e) {
    Expr u, k;
    if (!call_operands(e, fn::JacobiSn, u, k)) return e;
    // Checked before k, so sn(0, k) becomes 0 for any k, including k = 1.
    if (is_number_value(u, 0)) return make_small_integer(ctx, 0);
    if (is_number_value(k, 0)) return make_function_call(ctx, fn::sin, {u});
    // At k = 1 the call is returned as it stands, with no hyperbolic rewrite. The odd-symmetry
    // rule below is therefore skipped for k = 1.
    if (is_number_value(k, 1)) return e;
    // sn is odd in u.
    if (u.kind() == ExprKind::Mul && u.operand_count() == 2) {
        const Expr& a = u.operand(0);
        const Expr& b = u.operand(1);
        if (is_number_value(a, -1)) return make_mul(ctx, {minus_one(ctx), make_jacobi_sn(ctx, b, k)});
        if (is_number_value(b, -1)) return make_mul(ctx, {minus_one(ctx), make_jacobi_sn(ctx, a, k)});
    }
    return e;
}

Expr simplify_jacobi_cn(Context& ctx, const Expr& e) {
    Expr u, k;
    if (!call_operands(e, fn::JacobiCn, u, k)) return e;
    if (is_number_value(u, 0)) return make_small_integer(ctx, 1);
    if (is_number_value(k, 0)) return make_function_call(ctx, fn::cos, {u});
    return e;
}

Expr simplify_jacobi_dn(Context& ctx, const Expr& e) {
    Expr u, k;
    if (!call_operands(e, fn::JacobiDn, u, k)) return e;
    // dn(0, k) = 1 for every k, and dn(u, 0) = 1 for every u.
    if (is_number_value(u, 0) || is_number_value(k, 0)) return make_small_integer(ctx, 1);
    return e;
}

// Returns e as given, whatever its form.
Expr simplify_weierstrass_p(Context&, const Expr& e) { return e; }

Expr simplify_jacobi_theta(Context&, const Expr& e) { return e; }

}  // namespace tovalix

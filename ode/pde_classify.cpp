// The type of a linear second-order PDE in two variables: hyperbolic, parabolic or elliptic.
//
// The type is a property of each point: a discriminant that changes sign
// (D = -4y) makes the equation elliptic on one side and hyperbolic on the
// other, so no single word is an answer and the caller is told so. Judging D
// at a few sample points would name one type for the whole plane.
#include "ode/pde_classify.h"

#include <optional>

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {
namespace {

// Term limit of the expansion of the discriminant.
constexpr std::size_t kDiscriminantTermLimit = 1000;

std::string pde_type_of_sign(int sign) {
    if (sign > 0) return "hyperbolic";
    if (sign < 0) return "elliptic";
    return "parabolic";
}

int rational_sign(const Rational& v) { return v.is_zero() ? 0 : (v.is_positive() ? 1 : -1); }

}  // namespace

std::string classify_pde_second_order(Context& ctx, const Expr& a, const Expr& b, const Expr& c, const std::string&,
                                      const std::string&, const Assumptions& facts) {
    if (a.is_number() && b.is_number() && c.is_number()) {
        const Rational av = expr_numeric_value(a), bv = expr_numeric_value(b), cv = expr_numeric_value(c);
        return pde_type_of_sign(rational_sign(bv * bv - (Rational(4) * av) * cv));
    }
    const Expr four_ac = make_mul(ctx, {make_small_integer(ctx, 4), a, c});
    const Expr D = make_add(ctx, {make_pow(ctx, b, make_small_integer(ctx, 2)),
                                  make_mul(ctx, {make_small_integer(ctx, -1), four_ac})});
    const Expr normal = canonical_simplify(ctx, expand_and_collect(ctx, D, kDiscriminantTermLimit));
    if (normal.is_number()) return pde_type_of_sign(rational_sign(expr_numeric_value(normal)));
    if (const std::optional<int> sign = sign_under_assumptions(ctx, normal, facts)) return pde_type_of_sign(*sign);
    throw Error(ErrorCode::kDomainError, "type depends on the region: " + expr_to_string(normal));
}

}  // namespace tovalix

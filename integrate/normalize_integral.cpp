// Antiderivative normalisation: the form in which the integration stages return their results.
#include "integrate/normalize_integral.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "poly/poly_predicates.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace tovalix {

// Only a sqrt call whose single operand is already a number is a candidate, so sqrt(x) and
// sqrt(2·x) are left as they are, while sqrt(9/4) is examined.
Expr evaluate_exact_square_roots(Context& ctx, const Expr& e) {
    if (!e) return e;
    auto exact = [&ctx](const Expr& x) -> std::optional<Expr> {
        if (!(is_call(x, fn::sqrt) && x.operand(0).is_number())) {
            return std::nullopt;
        }
        const Rational q = expr_numeric_value(x.operand(0));
        if (!q.is_positive()) return x;
        // rational_sqrt gives a value only when √q is rational, so sqrt(9/4) becomes the number
        // 3/2 while sqrt(8) comes back as the same call.
        if (const std::optional<Rational> root = rational_sqrt(q)) return make_number_node(ctx, *root);
        return x;
    };
    return rewrite_bottom_up(ctx, e, exact);
}

Expr normalize_integral(Context& ctx, const Expr& e) {
    Expr r = expand(ctx, e, kNormalizeTermLimit);
    // The roots are evaluated after the first expansion, so a factor sqrt(4) produced by
    // multiplying out becomes 2 before combine_like_factors groups it with other numbers.
    r = evaluate_exact_square_roots(ctx, r);
    r = combine_like_factors(ctx, r);
    return expand(ctx, r, kNormalizeTermLimit);
}

}  // namespace tovalix

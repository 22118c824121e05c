// Antiderivative normalisation: the form in which the integration stages return their results.
#include "integrate/normalize_integral.h"

#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "poly/poly_predicates.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace tovalix {

Expr evaluate_exact_square_roots(Context& ctx, const Expr& e) {
    if (!e) return e;
    if (e.is_function() && e.name() == "sqrt" && e.operand_count() == 1 && e.operand(0).is_number()) {
        const Rational q = expr_numeric_value(e.operand(0));
        mpz_class r, s;
        if (q.is_positive() && is_perfect_square(q.numerator(), &r) && is_perfect_square(q.denominator(), &s))
            return make_number_node(ctx, Rational(r, s));
        return e;
    }
    std::vector<Expr> ops;
    ops.reserve(e.operand_count());
    bool changed = false;
    for (const Expr& op : e.operands()) {
        ops.push_back(evaluate_exact_square_roots(ctx, op));
        if (ops.back().get() != op.get()) changed = true;
    }
    if (!changed) return e;
    return rebuild_with_operands(ctx, e, std::move(ops));
}

Expr normalize_integral(Context& ctx, const Expr& e) {
    Expr r = expand(ctx, e, kNormalizeTermLimit);
    r = evaluate_exact_square_roots(ctx, r);
    r = combine_like_factors(ctx, r);
    return expand(ctx, r, kNormalizeTermLimit);
}

}  // namespace tovalix

// Trigonometric product-to-sum pass and the trigonometric simplification pipeline around it.
#include "simplify/trig_product_to_sum.h"

#include <vector>

#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/elementary_passes.h"
#include "simplify/expand.h"
#include "simplify/predicates.h"

namespace tovalix {

namespace {

bool is_trig_factor(const Expr& f) {
    return f.is_function() && f.operand_count() == 1 && (f.name() == "sin" || f.name() == "cos");
}

Expr pair_piece(Context& ctx, const Expr& f, const Expr& g) {
    const Expr& a = f.operand(0);
    const Expr& b = g.operand(0);
    Expr minus_one = make_small_integer(ctx, -1);
    Expr s = make_add(ctx, {a, b});
    Expr d = make_add(ctx, {a, make_mul(ctx, {minus_one, b})});
    Expr h = make_number_node(ctx, Rational(1, 2));
    const bool fs = f.name() == "sin", gs = g.name() == "sin";
    Expr inner;
    if (fs && gs) {
        inner = make_add(ctx, {make_function_call(ctx, "cos", {d}),
                               make_mul(ctx, {minus_one, make_function_call(ctx, "cos", {s})})});
    } else if (!fs && !gs) {
        inner = make_add(ctx, {make_function_call(ctx, "cos", {d}), make_function_call(ctx, "cos", {s})});
    } else if (fs) {
        inner = make_add(ctx, {make_function_call(ctx, "sin", {s}), make_function_call(ctx, "sin", {d})});
    } else {
        inner = make_add(ctx, {make_function_call(ctx, "sin", {s}),
                               make_mul(ctx, {minus_one, make_function_call(ctx, "sin", {d})})});
    }
    return make_mul(ctx, {h, inner});
}

}  // namespace

Expr simplify_pass_trig_product_to_sum(Context& ctx, const Expr& e) {
    if (!e.is_mul()) return e;
    std::vector<Expr> trig, others;
    for (const Expr& f : e.operands()) (is_trig_factor(f) ? trig : others).push_back(f);
    if (trig.size() < 2) return e;
    std::vector<Expr> pieces;
    for (std::size_t i = 0; i + 1 < trig.size(); i += 2) pieces.push_back(pair_piece(ctx, trig[i], trig[i + 1]));
    if (trig.size() % 2 == 1) pieces.push_back(trig.back());
    Expr P = pieces.size() == 1 ? pieces[0] : make_mul(ctx, std::move(pieces));
    if (others.empty()) return P;
    others.push_back(std::move(P));
    return make_mul(ctx, std::move(others));
}

Expr simplify_trig_pipeline(Context& ctx, const Expr& e) {
    if (!contains_trig_or_hyperbolic_call(e)) return e;
    Expr x = simplify_pass_trig_to_sin_cos(ctx, e);
    x = expand(ctx, x, 50000);
    x = combine_like_factors(ctx, x);
    x = collect_like_terms(ctx, x);
    x = canonical_simplify(ctx, x);
    x = simplify_pass_trig_product_to_sum(ctx, x);
    x = simplify_pass_trig_power_reduction(ctx, x);
    x = canonical_simplify(ctx, x);
    x = canonical_simplify(ctx, x);
    return collect_like_terms(ctx, x);
}

}  // namespace tovalix

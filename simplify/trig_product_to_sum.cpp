// Trigonometric product-to-sum pass and the trigonometric simplification pipeline around it.
#include "simplify/trig_product_to_sum.h"

#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/elementary_passes.h"
#include "simplify/expand.h"
#include "simplify/predicates.h"

namespace tovalix {

namespace {

// Only one-argument sin and cos count as factors. A power such as sin(x)^2 is not a function node,
// so it is not matched here.
bool is_trig_factor(const Expr& f) {
    return f.is_function() && f.operand_count() == 1 && (f.name() == fn::sin || f.name() == fn::cos);
}

// The result is half of a sum over the angles a+b and a−b, where a is f's argument. sin·sin gives
// cos(a−b) − cos(a+b), cos·cos gives cos(a−b) + cos(a+b), sin a·cos b gives sin(a+b) + sin(a−b),
// and cos a·sin b gives sin(a+b) − sin(a−b). The order of f and g matters only in that last case.
Expr pair_piece(Context& ctx, const Expr& f, const Expr& g) {
    const Expr& a = f.operand(0);
    const Expr& b = g.operand(0);
    Expr minus_one = make_small_integer(ctx, -1);
    Expr s = make_add(ctx, {a, b});
    Expr d = make_add(ctx, {a, make_mul(ctx, {minus_one, b})});
    Expr h = make_number_node(ctx, Rational(1, 2));
    const bool fs = f.name() == fn::sin, gs = g.name() == fn::sin;
    Expr inner;
    if (fs && gs) {
        inner = make_add(ctx, {make_function_call(ctx, fn::cos, {d}),
                               make_mul(ctx, {minus_one, make_function_call(ctx, fn::cos, {s})})});
    } else if (!fs && !gs) {
        inner = make_add(ctx, {make_function_call(ctx, fn::cos, {d}), make_function_call(ctx, fn::cos, {s})});
    } else if (fs) {
        inner = make_add(ctx, {make_function_call(ctx, fn::sin, {s}), make_function_call(ctx, fn::sin, {d})});
    } else {
        inner = make_add(ctx, {make_function_call(ctx, fn::sin, {s}),
                               make_mul(ctx, {minus_one, make_function_call(ctx, fn::sin, {d})})});
    }
    return make_mul(ctx, {h, inner});
}

}  // namespace

// Only the top-level product is inspected; products nested inside its factors are left alone.
Expr simplify_pass_trig_product_to_sum(Context& ctx, const Expr& e) {
    if (!e.is_mul()) return e;
    std::vector<Expr> trig, others;
    for (const Expr& f : e.operands()) (is_trig_factor(f) ? trig : others).push_back(f);
    if (trig.size() < 2) return e;
    std::vector<Expr> pieces;
    // Factors are paired in the order they appear: the first with the second, the third with the
    // fourth. For example, sin a·cos b·sin c becomes (1/2)(sin(a+b)+sin(a−b))·sin c, with the odd
    // factor kept as it was. The pieces are not multiplied out here.
    for (std::size_t i = 0; i + 1 < trig.size(); i += 2) pieces.push_back(pair_piece(ctx, trig[i], trig[i + 1]));
    if (trig.size() % 2 == 1) pieces.push_back(trig.back());
    // A single piece is returned directly rather than wrapped in a one-operand product.
    Expr P = pieces.size() == 1 ? pieces[0] : make_mul(ctx, std::move(pieces));
    if (others.empty()) return P;
    others.push_back(std::move(P));
    return make_mul(ctx, std::move(others));
}

Expr simplify_trig_pipeline(Context& ctx, const Expr& e) {
    // An expression with no trig or hyperbolic call returns at once, before the expansion with its
    // 50000-term cap.
    if (!contains_trig_or_hyperbolic_call(e)) return e;
    Expr x = simplify_pass_trig_to_sin_cos(ctx, e);
    x = expand(ctx, x, 50000);
    x = combine_like_factors(ctx, x);
    x = collect_like_terms(ctx, x);
    x = canonical_simplify(ctx, x);
    // This runs after expansion and collection, so the top product has been flattened first. A
    // repeated factor may have been combined into a power, which is then left to power reduction.
    x = simplify_pass_trig_product_to_sum(ctx, x);
    x = simplify_pass_trig_power_reduction(ctx, x);
    x = canonical_simplify(ctx, x);
    x = canonical_simplify(ctx, x);
    return collect_like_terms(ctx, x);
}

Expr expand_double_angles(Context& ctx, const Expr& x, const Expr& e) {
    if (e.is_function() && e.operand_count() == 1 && (e.name() == fn::sin || e.name() == fn::cos)) {
        const Expr& a = e.operand(0);
        // Only a two-factor product whose first factor equals 2 and whose second is x itself
        // matches. Any other argument leaves e unchanged.
        if (!(a.is_mul() && a.operand_count() == 2 && is_number_equal(a.operand(0), 2) && a.operand(1) == x)) return e;
        const Expr sin_x = make_function_call(ctx, fn::sin, {x});
        const Expr cos_x = make_function_call(ctx, fn::cos, {x});
        if (e.name() == fn::sin) return make_mul(ctx, {make_small_integer(ctx, 2), sin_x, cos_x});
        const Expr two = make_small_integer(ctx, 2);
        // The squares are canonicalised on their own before cos²x − sin²x is assembled.
        return make_add(ctx, {canonical_simplify(ctx, make_pow(ctx, cos_x, two)),
                              make_mul(ctx, {make_small_integer(ctx, -1), canonical_simplify(ctx, make_pow(ctx, sin_x, two))})});
    }
    // Only sums, products and powers are descended into, so arguments of other functions are kept
    // as they are.
    if (!e.is_add() && !e.is_mul() && !e.is_pow()) return e;
    std::vector<Expr> ops;
    ops.reserve(e.operand_count());
    bool changed = false;
    for (std::size_t i = 0; i < e.operand_count(); ++i) {
        ops.push_back(expand_double_angles(ctx, x, e.operand(i)));
        changed = changed || !(ops.back() == e.operand(i));
    }
    // Returning e itself keeps the input node whenever no double angle was found.
    if (!changed) return e;
    if (e.is_add()) return make_add(ctx, std::move(ops));
    if (e.is_mul()) return make_mul(ctx, std::move(ops));
    // A power has exactly two operands, base and exponent.
    return make_pow(ctx, ops[0], ops[1]);
}

}  // namespace tovalix

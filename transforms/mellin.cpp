// The Mellin transform by a table of closed forms, held calls for the rest.
#include "transforms/mellin.h"

#include <optional>
#include <vector>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "simplify/canonical_simplify.h"
#include "transforms/exponential_polynomial.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

// The k of u = k·x with k free of x (and not zero), or nothing.
std::optional<Expr> multiple_of_variable(Context& ctx, const Expr& u, const std::string& x) {
    const std::optional<AffineForm> form = affine_in_variable(ctx, u, x, true);
    // Only a pure multiple k·x passes: an offset (x + 1) or a zero slope (a constant) gives
    // nothing, so −3·x yields k = −3.
    if (!form || !is_zero_number(form->offset) || is_zero_number(form->slope)) return std::nullopt;
    return form->slope;
}

// A number must be positive; any other constant is a parameter taken as positive.
bool admissible(const Expr& k) { return !k.is_number() || expr_numeric_value(k) > Rational(0); }

// exp(−a·x): the rate a, or nothing (growing, constant or non-linear exponents).
std::optional<Expr> decay_rate(Context& ctx, const Expr& f, const std::string& x) {
    if (!f.is_function() || f.name() != fn::exp || f.operand_count() != 1) return std::nullopt;
    const std::optional<Expr> k = multiple_of_variable(ctx, f.operand(0), x);
    if (!k) return std::nullopt;
    // The exponent is k·x, so the rate is −k: exp(−3·x) gives k = −3 and a = 3, while exp(2·x)
    // gives a = −2, which admissible rejects for being a negative number.
    const Expr a = make_neg(ctx, *k);
    if (!admissible(a)) return std::nullopt;
    return a;
}

// Builds base^(−argument)·Γ(argument), that is Γ(argument)/base^argument, shared by the
// exponential and trigonometric rules.
Expr gamma_over_power(Context& ctx, const Expr& base, const Expr& argument) {
    return make_mul(ctx, {make_pow(ctx, base, make_neg(ctx, argument)), make_function_call(ctx, fn::Gamma, {argument})});
}

Expr mellin_walk(Context& ctx, const Expr& f, const std::string& x, const Expr& s, const std::string& s_name) {
    // A bare decaying exponential is tried first, before any product scan.
    if (const std::optional<Expr> a = decay_rate(ctx, f, x)) return canonical_simplify(ctx, gamma_over_power(ctx, *a, s));
    if (f.is_mul()) {
        // c·x^p·exp(−a·x), or c·exp(−a·x)
        Rational c(1);
        std::optional<Rational> p;
        std::optional<Expr> a;
        bool other = false;
        // Each factor of the product must fit one slot: numbers fold into c, at most one power of
        // x sets p, and at most one decaying exponential sets a.
        for (const Expr& op : f.operands()) {
            if (op.is_number()) {
                c = c * expr_numeric_value(op);
            } else if (op.is_symbol() && op.name() == x && !p) {
                // A second factor x finds p already set, also fails decay_rate, and so lands in
                // other.
                p = Rational(1);
            } else if (op.is_pow() && op.operand(0).is_symbol() && op.operand(0).name() == x &&
                       op.operand(1).is_number() && !p) {
                // Only a numeric exponent is taken, so x^(1/2) gives p = 1/2 while x^t falls to
                // other.
                p = expr_numeric_value(op.operand(1));
            } else if (std::optional<Expr> rate = decay_rate(ctx, op, x); rate && !a) {
                a = rate;
            } else {
                // Any unmatched factor, such as a symbolic coefficient or a second exponential,
                // sends the whole product on to the later rules.
                other = true;
            }
        }
        // Without an exponential factor c·x^p has no rule here and ends as the held call.
        if (!other && a) {
            // With 2·x·exp(−3·x) the scan gives c = 2, p = 1 and a = 3, so the result is 2·Γ(s +
            // 1)/3^(s + 1).
            const Expr argument = p ? make_add(ctx, {s, make_number_node(ctx, *p)}) : s;
            return canonical_simplify(ctx, make_mul(ctx, {make_number_node(ctx, c), gamma_over_power(ctx, *a, argument)}));
        }
    }
    if (f.is_pow() && f.operand(1).is_integer() && f.operand(1).integer_value() == -1 && f.operand(0).is_add() &&
        f.operand(0).operand_count() == 2) {
        const Expr& B = f.operand(0);
        // The sum 1 + x may hold its two operands in either order, so both positions are checked
        // for the number 1 and for the symbol x.
        const bool one = (B.operand(0).is_number() && expr_numeric_value(B.operand(0)).is_one()) ||
                         (B.operand(1).is_number() && expr_numeric_value(B.operand(1)).is_one());
        const bool var = (B.operand(0).is_symbol() && B.operand(0).name() == x) ||
                         (B.operand(1).is_symbol() && B.operand(1).name() == x);
        if (one && var) {
            const Expr pi = make_pi(ctx);
            // Unlike the other rules, π/sin(π·s) is returned without canonical_simplify.
            return make_mul(ctx, {pi, make_pow(ctx, make_function_call(ctx, fn::sin, {make_mul(ctx, {pi, s})}),
                                               make_small_integer(ctx, -1))});
        }
    }
    if (f.is_function() && (f.name() == fn::sin || f.name() == fn::cos) && f.operand_count() == 1) {
        if (const std::optional<Expr> b = multiple_of_variable(ctx, f.operand(0), x); b && admissible(*b)) {
            // The angle π·s/2 feeds sin or cos, keeping the name of the input function.
            const Expr angle = make_mul(ctx, {make_pi(ctx), make_number_node(ctx, Rational(1, 2)), s});
            return canonical_simplify(ctx, make_mul(ctx, {gamma_over_power(ctx, *b, s),
                                                          make_function_call(ctx, f.name(), {angle})}));
        }
    }
    if (f.is_add()) {
        std::vector<Expr> parts;
        // Each term is transformed on its own, so a sum may mix closed forms with held calls for
        // the terms no rule covers.
        for (const Expr& term : f.operands()) parts.push_back(mellin_walk(ctx, term, x, s, s_name));
        return make_add(ctx, std::move(parts));
    }
    return held_transform(ctx, fn::MellinTransform, f, x, s_name);
}

}  // namespace

Expr mellin_transform(Context& ctx, const Expr& f, const std::string& x, const std::string& s) {
    // The expression made for x is discarded; x is only ever matched by name, while s is needed as
    // an expression.
    make_symbol(ctx, x);
    const Expr target = make_symbol(ctx, s);
    return mellin_walk(ctx, f, x, target, s);
}

}  // namespace tovalix

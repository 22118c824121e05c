// Elementary rewrite passes: square roots, logarithms, trigonometric power reduction, tan/cot/sec/csc through sin and cos.
#include "simplify/elementary_passes.h"

#include <algorithm>
#include <vector>

#include "expr/builders.h"
#include "expr/depth_guard.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "expr/terms_factors.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/predicates.h"

namespace tovalix {

namespace {

using Pass = Expr (*)(Context&, const Expr&);

// Every operand through the pass; the node rebuilt only when one changed.
Expr rebuild_on_change(Context& ctx, const Expr& e, Pass pass) {
    // Each operand goes through the same pass, so every pass using this helper works bottom-up.
    return rebuild_if_operands_changed(ctx, e, [&ctx, pass](const Expr& op) { return pass(ctx, op); });
}

// Consumes others and puts last after them before building the product.
Expr product_with_last(Context& ctx, std::vector<Expr>&& others, Expr last) {
    others.push_back(std::move(last));
    return make_mul(ctx, std::move(others));
}

// (u^2)^(1/2) anywhere in e: the power form of sqrt(u^2).
bool contains_half_power_of_square(const Expr& e) {
    static const Rational half(1, 2), two(2);
    // Walks with an explicit stack instead of recursion and returns at the first match.
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        if (n->is_pow() && is_number_equal(n->operand(1), half) && n->operand(0).is_pow() &&
            is_number_equal(n->operand(0).operand(1), two)) {
            return true;
        }
        for (const Expr& op : n->operands()) stack.push_back(&op);
    }
    return false;
}

}  // namespace

Expr simplify_pass_square_roots(Context& ctx, const Expr& e) {
    // Returns e untouched when it is not a sqrt call, holds no (u^2)^(1/2), and none of its
    // operands holds a sqrt call.
    if (!(e.is_function() && e.name() == fn::sqrt) && !contains_half_power_of_square(e)) {
        bool any = false;
        for (const Expr& op : e.operands()) {
            if (contains_sqrt_call(op)) {
                any = true;
                break;
            }
        }
        if (!any) return e;
    }
    // Operands are rewritten first, so the merges below see radicals that are already merged.
    Expr r = rebuild_on_change(ctx, e, &simplify_pass_square_roots);
    const Rational half(1, 2), minus_one(-1), two(2);
    if (r.is_mul()) {
        std::vector<Expr> radicands, others;
        // Both sqrt(u) and u^(1/2) count as radicals. Example: 3*sqrt(2)*sqrt(x) gives radicands
        // {2, x} and others {3}, which yields 3*sqrt(2*x).
        for (const Expr& f : r.operands()) {
            if (is_call(f, fn::sqrt, 1)) {
                radicands.push_back(f.operand(0));
            } else if (f.is_pow() && is_number_equal(f.operand(1), half)) {
                radicands.push_back(f.operand(0));
            } else {
                others.push_back(f);
            }
        }
        if (radicands.size() >= 2) {
            // The radicands are multiplied pairwise, and canonical_simplify then flattens the
            // nested product.
            Expr p = make_mul(ctx, {radicands[0], radicands[1]});
            for (std::size_t i = 2; i < radicands.size(); ++i) p = make_mul(ctx, {p, radicands[i]});
            return product_with_last(ctx, std::move(others),
                                     make_function_call(ctx, fn::sqrt, {canonical_simplify(ctx, p)}));
        }
        // A quotient of radicals: sqrt(a) * sqrt(b)^-1 -> sqrt(a / b).
        std::optional<Expr> a, b;
        // Records where the merged denominator factor sits in rest, so that it can be erased
        // afterwards.
        std::size_t b_index = 0;
        std::vector<Expr> rest;
        for (const Expr& f : r.operands()) {
            if (f.is_pow() && is_number_equal(f.operand(1), minus_one) && is_call(f.operand(0), fn::sqrt, 1)) {
                // Only the last denominator factor is merged; earlier ones stay in place.
                b = f.operand(0).operand(0);
                b_index = rest.size();
                rest.push_back(f);
            } else if (is_call(f, fn::sqrt, 1)) {
                // The numerator radical is not put into rest, so it drops out and reappears inside
                // the merged sqrt. Example: sqrt(x)*sqrt(y)^-1*z leaves rest {z} and gives
                // z*sqrt(x*y^-1).
                a = f.operand(0);
            } else {
                rest.push_back(f);
            }
        }
        if (a && b) {
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(b_index));
            Expr q = make_mul(ctx, {*a, make_pow(ctx, *b, make_small_integer(ctx, -1))});
            return product_with_last(ctx, std::move(rest),
                                     make_function_call(ctx, fn::sqrt, {canonical_simplify(ctx, q)}));
        }
    }
    // sqrt(u^2) = abs(u), also written as the power (u^2)^(1/2); never u itself.
    if (is_call(r, fn::sqrt, 1) && r.operand(0).is_pow() && is_number_equal(r.operand(0).operand(1), two)) {
        return make_function_call(ctx, fn::abs, {r.operand(0).operand(0)});
    }
    // The power form of the same rule, reached when r is not a product.
    if (r.is_pow() && is_number_equal(r.operand(1), half) && r.operand(0).is_pow() &&
        is_number_equal(r.operand(0).operand(1), two)) {
        return make_function_call(ctx, fn::abs, {r.operand(0).operand(0)});
    }
    return r;
}

// Only the outermost log is rewritten: the new logs return at once without being visited, so
// log(a*log(b*c)) keeps its inner log whole here. log(x^3) gives 3*log(x), and log(x^2) gives
// 2*log(abs(x)).
Expr expand_logarithms(Context& ctx, const Expr& e) {
    if (is_call(e, fn::log, 1)) {
        const Expr& a = e.operand(0);
        if (a.is_mul()) {
            std::vector<Expr> logs;
            logs.reserve(a.operand_count());
            for (const Expr& f : a.operands()) logs.push_back(make_function_call(ctx, fn::log, {f}));
            if (logs.size() == 1) return logs[0];
            return make_add(ctx, std::move(logs));
        }
        // Non-integer or non-positive exponents fall through to the operand walk below.
        if (a.is_pow() && a.operand_count() == 2 && a.operand(1).is_number()) {
            Rational n = expr_numeric_value(a.operand(1));
            if (n.is_integer() && n.is_positive()) {
                // An even power is defined for a negative base too: log(u^n) = n*log(abs(u)).
                Expr base = a.operand(0);
                if (mpz_even_p(n.numerator().get_mpz_t())) base = make_function_call(ctx, fn::abs, {base});
                return make_mul(ctx, {make_number_node(ctx, n), make_function_call(ctx, fn::log, {base})});
            }
        }
    }
    // Reached for every other node and for logs that match no rule.
    return rebuild_on_change(ctx, e, &expand_logarithms);
}

Expr merge_exponentials(Context& ctx, const Expr& e) {
    // Works bottom-up, so an exp argument has already merged its own exponentials.
    const Expr rebuilt = rebuild_on_change(ctx, e, &merge_exponentials);
    // A lone exp(u)^n is a product of n factors exp(u).
    if (rebuilt.is_pow() && is_call(rebuilt.operand(0), fn::exp, 1) && rebuilt.operand(1).is_integer())
        return make_function_call(
            ctx, fn::exp, {canonical_simplify(ctx, make_mul(ctx, {rebuilt.operand(1), rebuilt.operand(0).operand(0)}))});
    if (!rebuilt.is_mul()) return rebuilt;
    std::vector<Expr> arguments, others;
    bool powers = false;
    for (const Expr& f : rebuilt.operands()) {
        if (is_call(f, fn::exp, 1)) {
            arguments.push_back(f.operand(0));
        } else if (f.is_pow() && is_call(f.operand(0), fn::exp, 1) && f.operand(1).is_integer()) {
            arguments.push_back(make_mul(ctx, {f.operand(1), f.operand(0).operand(0)}));
            powers = true;
        } else {
            others.push_back(f);
        }
    }
    if (arguments.empty()) return rebuilt;
    // A single plain exp factor has nothing to merge with, so it changes only when its argument
    // holds log terms.
    const bool single = arguments.size() == 1 && !powers;
    // Like terms are collected, so exp(x)*exp(-x) sums to 0 and exp(x)*exp(x) sums to 2*x.
    const Expr sum = collect_like_terms(ctx, canonical_simplify(ctx, make_add(ctx, std::move(arguments))));
    const auto log_term = [](const Expr& t) {
        return is_call(t, fn::log, 1) ||
               (t.is_mul() && t.operand_count() == 2 && t.operand(0).is_integer() && is_call(t.operand(1), fn::log, 1));
    };
    if (single && !log_term(sum) && !(sum.is_add() && std::any_of(sum.operands().begin(), sum.operands().end(), log_term)))
        return rebuilt;
    // exp(k*log(u) + r) = u^k * exp(r) for an integer k: exp(log(u)) is u
    // for every u, the principal logarithm's value included.
    std::vector<Expr> rest;
    // Each log term leaves the exponent as a factor: log(u) becomes u, and k*log(u) becomes u^k.
    // Other terms stay in the exponent.
    for (const Expr& t : terms_of(sum)) {
        if (is_call(t, fn::log, 1)) {
            others.push_back(t.operand(0));
        } else if (t.is_mul() && t.operand_count() == 2 && t.operand(0).is_integer() && is_call(t.operand(1), fn::log, 1)) {
            others.push_back(make_pow(ctx, t.operand(1).operand(0), t.operand(0)));
        } else {
            rest.push_back(t);
        }
    }
    if (!rest.empty()) {
        const Expr r = rest.size() == 1 ? rest[0] : make_add(ctx, std::move(rest));
        // A remaining exponent of zero adds no exp factor, so exp(x)*exp(-x)*y loses its
        // exponentials.
        if (!is_zero_number(r)) others.push_back(make_function_call(ctx, fn::exp, {r}));
    }
    return make_mul(ctx, std::move(others));
}

Expr simplify_pass_logarithms(Context& ctx, const Expr& e) {
    // Uses the same early exit as the square-root pass, keyed on log calls.
    if (!(e.is_function() && e.name() == fn::log)) {
        bool any = false;
        for (const Expr& op : e.operands()) {
            if (contains_log_call(op)) {
                any = true;
                break;
            }
        }
        if (!any) return e;
    }
    // Two rounds are needed because expand_logarithms does not revisit the logs it creates.
    // Example: log(x*y^2) becomes log(x)+log(y^2) in the first round, then log(x)+2*log(abs(y)) in
    // the second.
    Expr x = expand_logarithms(ctx, e);
    x = canonical_simplify(ctx, x);
    x = expand_logarithms(ctx, x);
    x = canonical_simplify(ctx, x);
    return collect_like_terms(ctx, x);
}

Expr simplify_pass_trig_power_reduction(Context& ctx, const Expr& e) {
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number()) {
        const Expr& base = e.operand(0);
        Rational n = expr_numeric_value(e.operand(1));
        // The fits_slong_p check keeps get_si exact for the k below.
        if (n.is_integer() && n >= Rational(2) && (is_call(base, fn::sin, 1) || is_call(base, fn::cos, 1)) &&
            n.numerator().fits_slong_p()) {
            const Expr& x = base.operand(0);
            Expr c = make_function_call(ctx, fn::cos, {make_mul(ctx, {make_small_integer(ctx, 2), x})});
            Expr inner =
                base.name() == fn::sin
                    ? make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {make_small_integer(ctx, -1), c})})
                    : make_add(ctx, {make_small_integer(ctx, 1), c});
            // h is half of (1 - cos(2x)) for sin, or half of (1 + cos(2x)) for cos, which equals
            // the square of the base.
            Expr h = make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), inner});
            const long k = n.numerator().get_si();
            // Example: sin(x)^5 has k = 5, giving h^2 * sin(x). cos(x)^4 gives h^2, and k = 2
            // gives h itself.
            if (k == 2) return h;
            // x is used as it stands, so powers inside the argument of a matched power are not
            // reduced in this call.
            Expr p = make_pow(ctx, h, make_small_integer(ctx, k / 2));
            if (k % 2 == 1) return make_mul(ctx, {p, base});
            return p;
        }
    }
    // Compound nodes are walked; numbers and symbols come back unchanged.
    switch (e.kind()) {
        case ExprKind::Add:
        case ExprKind::Mul:
        case ExprKind::Pow:
        case ExprKind::Function:
            return rebuild_on_change(ctx, e, &simplify_pass_trig_power_reduction);
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
            break;
    }
    return e;
}

// Only the node itself is rewritten, and u is copied into the result unchanged.
std::optional<Expr> trig_call_as_sin_cos(Context& ctx, const Expr& call) {
    if (!call.is_function() || call.operand_count() != 1) return std::nullopt;
    const std::string& name = call.name();
    const Expr& u = call.operand(0);
    const Expr minus_one = make_small_integer(ctx, -1);
    if (name == fn::tan)
        return make_mul(ctx, {make_function_call(ctx, fn::sin, {u}),
                              make_pow(ctx, make_function_call(ctx, fn::cos, {u}), minus_one)});
    if (name == fn::cot)
        return make_mul(ctx, {make_function_call(ctx, fn::cos, {u}),
                              make_pow(ctx, make_function_call(ctx, fn::sin, {u}), minus_one)});
    if (name == fn::sec) return make_pow(ctx, make_function_call(ctx, fn::cos, {u}), minus_one);
    if (name == fn::csc) return make_pow(ctx, make_function_call(ctx, fn::sin, {u}), minus_one);
    return std::nullopt;
}

Expr simplify_pass_trig_to_sin_cos(Context& ctx, const Expr& e) {
    // A rewritten call returns without visiting u, so tan(tan(x)) keeps its inner tan on this
    // pass.
    if (std::optional<Expr> r = trig_call_as_sin_cos(ctx, e)) return *r;
    return rebuild_on_change(ctx, e, &simplify_pass_trig_to_sin_cos);
}

}  // namespace tovalix

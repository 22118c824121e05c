// Special values of Beta, Polygamma, dilog/Polylog and the Airy functions.
#include "simplify/special/pass_beta_polygamma_polylog_airy.h"

#include <optional>
#include <string>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;
using special_detail::pi_constant;

// r * Pi^2 is the shape of every Pi-squared value in this file, so Polygamma(1, 1) is
// pi_squared_times(1/6).
Expr pi_squared_times(Context& ctx, const Rational& r) {
    return make_mul(ctx, {make_number_node(ctx, r), make_pow(ctx, pi_constant(ctx), make_small_integer(ctx, 2))});
}

// The two special values need both arguments to be numbers. Every other call, symbolic arguments
// included, is rewritten to Gamma(a) Gamma(b) Gamma(a + b)^-1, reusing a and b as they stand.
std::optional<Expr> beta_rule(Context& ctx, const Expr& call) {
    if (call.name() != fn::Beta || call.operand_count() != 2) return std::nullopt;
    const Expr& a = call.operand(0);
    const Expr& b = call.operand(1);
    std::optional<Rational> av = number_value(a), bv = number_value(b);
    if (av && bv && av->is_one_half() && bv->is_one_half()) return pi_constant(ctx);
    if (av && bv && av->is_one() && bv->is_one()) return make_small_integer(ctx, 1);
    return make_mul(ctx, {make_function_call(ctx, fn::Gamma, {a}), make_function_call(ctx, fn::Gamma, {b}),
                          make_pow(ctx, make_function_call(ctx, fn::Gamma, {make_add(ctx, {a, b})}),
                                   make_small_integer(ctx, -1))});
}

// The order and the argument must both be numbers. Order 0 covers 1 (-eulergamma) and 1/2
// (-eulergamma - 2 log 2), and order 1 covers 1 (Pi^2/6) and 1/2 (Pi^2/2). Order 1 at other
// arguments and every other order give nothing.
std::optional<Expr> polygamma_rule(Context& ctx, const Expr& call) {
    if (call.name() != fn::Polygamma || call.operand_count() != 2) return std::nullopt;
    std::optional<Rational> n = number_value(call.operand(0));
    std::optional<Rational> x = number_value(call.operand(1));
    if (!n || !x) return std::nullopt;
    // eulergamma is built as a call with no operands, not as a symbol.
    auto minus_gamma = [&]() {
        return make_mul(ctx, {make_small_integer(ctx, -1), make_function_call(ctx, fn::eulergamma, {})});
    };
    if (n->is_zero()) {
        if (x->is_one()) return minus_gamma();
        if (x->is_one_half()) {
            return make_add(ctx, {minus_gamma(), make_mul(ctx, {make_small_integer(ctx, -2),
                                                                make_function_call(ctx, fn::log, {make_small_integer(ctx, 2)})})});
        }
        return std::nullopt;
    }
    if (n->is_one()) {
        if (x->is_one()) return pi_squared_times(ctx, Rational(1, 6));
        if (x->is_one_half()) return pi_squared_times(ctx, Rational(1, 2));
    }
    return std::nullopt;
}

// dilog takes one argument and only the numbers 1 and -1, giving Pi^2/6 and -Pi^2/12.
std::optional<Expr> polylog_rule(Context& ctx, const Expr& call) {
    const std::string& name = call.name();
    if (name == fn::dilog && call.operand_count() == 1) {
        std::optional<Rational> x = number_value(call.operand(0));
        if (!x) return std::nullopt;
        if (x->is_one()) return pi_squared_times(ctx, Rational(1, 6));
        if (x->is_minus_one()) return pi_squared_times(ctx, Rational(-1, 12));
        return std::nullopt;
    }
    // Polylog needs an integer order. The argument x need not be a number for orders 1 and 0.
    if (name != fn::Polylog || call.operand_count() != 2) return std::nullopt;
    std::optional<Rational> s = number_value(call.operand(0));
    if (!s || !s->is_integer()) return std::nullopt;
    const Expr& x = call.operand(1);
    auto one_minus_x = [&]() {
        return make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {make_small_integer(ctx, -1), x})});
    };
    // Order 1 rewrites for any x, numbers included: Polylog(1, 1/2) becomes -log(1 - x) with x =
    // 1/2.
    if (s->is_one()) {
        return make_mul(ctx, {make_small_integer(ctx, -1), make_function_call(ctx, fn::log, {one_minus_x()})});
    }
    // Order 0 is left alone for a numeric x, since with x = 1 the form x (1 - x)^-1 would contain
    // 0^-1.
    if (s->is_zero()) {
        if (x.is_number()) return std::nullopt;
        return make_mul(ctx, {x, make_pow(ctx, one_minus_x(), make_small_integer(ctx, -1))});
    }
    // Order 2 repeats the dilog values at 1 and -1, and other integer orders give nothing.
    if (s->is_two()) {
        std::optional<Rational> xv = number_value(x);
        if (!xv) return std::nullopt;
        if (xv->is_one()) return pi_squared_times(ctx, Rational(1, 6));
        if (xv->is_minus_one()) return pi_squared_times(ctx, Rational(-1, 12));
    }
    return std::nullopt;
}

// Only a single argument equal to 0 is rewritten. The name picks the exponent p of 3 (2/3 for
// AiryAi, 1/6 for AiryBi), and the result is (3^p Gamma(2/3))^-1 in both cases.
std::optional<Expr> airy_rule(Context& ctx, const Expr& call) {
    if (call.operand_count() != 1) return std::nullopt;
    std::optional<Rational> x = number_value(call.operand(0));
    if (!x || !x->is_zero()) return std::nullopt;
    const std::string& name = call.name();
    Rational p;
    if (name == fn::AiryAi) {
        p = Rational(2, 3);
    } else if (name == fn::AiryBi) {
        p = Rational(1, 6);
    } else {
        return std::nullopt;
    }
    Expr g = make_function_call(ctx, fn::Gamma, {make_number_node(ctx, Rational(2, 3))});
    Expr denom = make_mul(ctx, {make_pow(ctx, make_small_integer(ctx, 3), make_number_node(ctx, p)), g});
    return make_pow(ctx, denom, make_small_integer(ctx, -1));
}

// Each name list is a function-local static, built on the first call and reused afterwards. The
// Polylog filter also matches dilog, so both names reach polylog_rule.
bool contains_beta(const Expr& e) {
    static const std::vector<std::string> names{fn::Beta};
    return contains_function_named(e, names);
}
bool contains_polygamma(const Expr& e) {
    static const std::vector<std::string> names{fn::Polygamma};
    return contains_function_named(e, names);
}
bool contains_polylog(const Expr& e) {
    static const std::vector<std::string> names{fn::Polylog, fn::dilog};
    return contains_function_named(e, names);
}
bool contains_airy(const Expr& e) {
    static const std::vector<std::string> names{fn::AiryAi, fn::AiryBi};
    return contains_function_named(e, names);
}

}  // namespace

// Each pass pairs one filter with one rule in the shared walk.
Expr simplify_pass_beta(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_beta, beta_rule);
}

Expr simplify_pass_polygamma(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_polygamma, polygamma_rule);
}

Expr simplify_pass_polylog(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_polylog, polylog_rule);
}

Expr simplify_pass_airy(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_airy, airy_rule);
}

}  // namespace tovalix

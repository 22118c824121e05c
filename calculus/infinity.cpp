// The infinity marker of limits, limit points, and evaluation at a finite limit point.
#include "calculus/infinity.h"

#include <optional>
#include <array>
#include <string_view>

#include "base/error.h"
#include "base/text_trim.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/rewrite_walk.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/sign_evaluation.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// The value of e at the point, simplified.
Expr value_at(Context& ctx, const std::string& var, const Expr& point, const Expr& e) {
    return canonical_simplify(ctx, substitute_variable(ctx, e, var, point));
}

// The sign of a value at the point: from the number, from MPFR for a constant;
// 2 for a value with free symbols (a symbolic point: taken generically, but
// never when it simplifies to 0); nothing while undecided.
std::optional<int> sign_at(const Expr& v) {
    if (v.is_number()) return expr_numeric_value(v).sign();
    for (const std::string& name : free_symbol_names(v))
        if (!constant_symbol(name)) return 2;
    const ConstantSign s = constant_sign(v, 0);
    if (s.status != ConstantValueStatus::ok || !s.sign) return std::nullopt;
    return *s.sign;
}

// Whether e is continuous at the point, so that its value there is its limit:
// sums and products of continuous parts, powers with an exponent that is a
// whole number from 0 up or a base whose value is nonzero (positive for other
// exponents), the functions continuous on the whole real line, log and sqrt
// of a positive value, asin and acos on (-1, 1), atanh on (-1, 1) and acosh
// on (1, inf). With closed_domain also at the ends where these stay real
// (sqrt of 0, asin and acos of ±1, acosh of 1): continuous on their real
// domain, their value there is the limit from the side where they are real.
// Anything else (poles, jumps, other functions) is not taken as continuous.
bool continuous_at(Context& ctx, const std::string& var, const Expr& point, const Expr& e,
                   bool closed_domain = false) {
    if (is_free_of_variable(e, var)) return true;
    if (e.is_symbol()) return true;
    for (const Expr& op : e.operands())
        if (!continuous_at(ctx, var, point, op, closed_domain)) return false;
    if (e.is_add() || e.is_mul()) return true;
    if (e.is_pow()) {
        const Expr& c = e.operand(1);
        if (c.is_integer() && sgn(c.integer_value()) >= 0) return true;
        const std::optional<int> s = sign_at(value_at(ctx, var, point, e.operand(0)));
        if (!s || *s == 0) return false;
        return *s > 0 || c.is_integer();
    }
    if (e.is_function() && e.operand_count() == 1) {
        static constexpr std::array<std::string_view, 16> kEverywhere = {
            fn::exp, fn::sin, fn::cos, fn::atan, fn::sinh, fn::cosh, fn::tanh, fn::asinh,
            fn::abs, fn::Erf, fn::Erfc, fn::Erfi, fn::Si, fn::Shi, fn::AiryAi, fn::AiryBi};
        for (std::string_view name : kEverywhere)
            if (e.name() == name) return true;
        if (e.name() == fn::log || e.name() == fn::sqrt) {
            const std::optional<int> s = sign_at(value_at(ctx, var, point, e.operand(0)));
            return s && (*s > 0 || (closed_domain && *s == 0 && e.name() == fn::sqrt));
        }
        // Functions continuous on a closed interval of the line, at a point of
        // it: at an end (asin(1)) the value is the limit from the only side
        // where the function is real.
        const bool arc = e.name() == fn::asin || e.name() == fn::acos;
        if (arc || e.name() == fn::atanh || e.name() == fn::acosh) {
            const Expr v = value_at(ctx, var, point, e.operand(0));
            const std::optional<int> above =
                sign_at(canonical_simplify(ctx, make_add(ctx, {v, make_small_integer(ctx, -1)})));
            if (!above || *above == 2) return false;
            if (e.name() == fn::acosh) return *above > 0 || (closed_domain && *above == 0);
            const std::optional<int> below =
                sign_at(canonical_simplify(ctx, make_add(ctx, {v, make_small_integer(ctx, 1)})));
            if (!below || *below == 2) return false;
            if (*above < 0 && *below > 0) return true;
            return arc && closed_domain && *above <= 0 && *below >= 0;
        }
    }
    return false;
}

}  // namespace

Expr make_signed_infinity(Context& ctx, bool positive) {
    Expr inf = make_symbol(ctx, kInfinitySymbolName);
    if (positive) return inf;
    return make_mul(ctx, {make_small_integer(ctx, -1), inf});
}

std::optional<int> infinity_sign(const Expr& e) {
    if (!e) return std::nullopt;
    if (is_infinity_symbol(e)) return 1;
    if (e.is_mul() && e.operand_count() == 2 && e.operand(0).is_number() &&
        expr_numeric_value(e.operand(0)).is_minus_one() && is_infinity_symbol(e.operand(1)))
        return -1;
    return std::nullopt;
}

bool contains_infinity_symbol(const Expr& e) {
    if (is_infinity_symbol(e)) return true;
    for (const Expr& op : e.operands())
        if (contains_infinity_symbol(op)) return true;
    return false;
}

LimitPoint limit_point_from_expr(const Expr& point) {
    if (const std::optional<int> s = infinity_sign(point))
        return *s > 0 ? LimitPoint::plus_infinity() : LimitPoint::minus_infinity();
    return LimitPoint::finite(point);
}

std::optional<int> infinity_text_sign(const std::string& text) {
    std::string t = trim_whitespace(text);
    int sign = 1;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        if (t[0] == '-') sign = -1;
        t = trim_whitespace(t.substr(1));
    }
    if (is_infinity_name(t)) return sign;
    return std::nullopt;
}

std::string limit_point_text(const LimitPoint& point) {
    switch (point.kind) {
        case LimitPoint::Kind::finite: return expr_to_string(point.value);
        case LimitPoint::Kind::plus_infinity: return "inf";
        case LimitPoint::Kind::minus_infinity: return "-inf";
    }
    return "?";
}

std::optional<Expr> evaluate_at_limit_point(Context& ctx, const std::string& var, const LimitPoint& point,
                                            const Expr& e) {
    if (point.is_infinite()) return std::nullopt;
    try {
        if (!continuous_at(ctx, var, point.value, e)) return std::nullopt;
        Expr v = value_at(ctx, var, point.value, e);
        if (v.is_number()) return v;
    } catch (const Error&) {
    }
    return std::nullopt;
}

std::optional<Expr> value_where_continuous(Context& ctx, const std::string& var, const LimitPoint& point,
                                           const Expr& e) {
    if (point.is_infinite()) return std::nullopt;
    try {
        if (!continuous_at(ctx, var, point.value, e, true)) return std::nullopt;
        Expr v = value_at(ctx, var, point.value, e);
        if (is_free_of_variable(v, var) && !contains_infinity_symbol(v)) return v;
    } catch (const Error&) {
    }
    return std::nullopt;
}

Expr rewrite_infinity_powers(Context& ctx, const Expr& e) {
    return rewrite_bottom_up(ctx, e, [&ctx](const Expr& x) -> std::optional<Expr> {
        if (x.is_pow() && x.operand_count() == 2 && is_infinity_symbol(x.operand(0)) && x.operand(1).is_number()) {
            const Rational c = expr_numeric_value(x.operand(1));
            if (c.is_negative()) return make_small_integer(ctx, 0);
            if (c.is_positive()) return make_symbol(ctx, kInfinitySymbolName);
            return x;
        }
        if (x.operands().empty()) return x;
        return std::nullopt;
    });
}

}  // namespace tovalix

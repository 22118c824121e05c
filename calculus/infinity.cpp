// The infinity marker of limits, limit points, and evaluation at a finite limit point.
#include "calculus/infinity.h"

#include <array>
#include <string_view>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

constexpr const char* kInfinityName = "inf";

bool is_infinity_symbol(const Expr& e) { return e.is_symbol() && e.name() == kInfinityName; }

// Functions whose value at a point need not be their limit there.
bool has_jump_function(const Expr& e) {
    static constexpr std::array<std::string_view, 9> kJumps = {"sign", "Sign", "Heaviside", "floor", "ceil",
                                                               "round", "mod", "Dirac", "factorial"};
    if (e.is_function()) {
        for (std::string_view name : kJumps)
            if (e.name() == name) return true;
    }
    for (const Expr& op : e.operands())
        if (has_jump_function(op)) return true;
    return false;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

Expr make_signed_infinity(Context& ctx, bool positive) {
    Expr inf = make_symbol(ctx, kInfinityName);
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
    std::string t = trim(text);
    int sign = 1;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        if (t[0] == '-') sign = -1;
        t = trim(t.substr(1));
    }
    if (t == "inf" || t == "Inf" || t == "infinity" || t == "Infinity") return sign;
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
    if (has_jump_function(e)) return std::nullopt;
    try {
        Expr v = canonical_simplify(ctx, substitute_variable(ctx, e, var, point.value));
        if (v.is_number()) return v;
    } catch (const Error&) {
    }
    return std::nullopt;
}

Expr rewrite_infinity_powers(Context& ctx, const Expr& e) {
    if (e.is_pow() && e.operand_count() == 2 && is_infinity_symbol(e.operand(0)) && e.operand(1).is_number()) {
        const Rational c = expr_numeric_value(e.operand(1));
        if (c.is_negative()) return make_small_integer(ctx, 0);
        if (c.is_positive()) return make_symbol(ctx, kInfinityName);
        return e;
    }
    const auto& ops = e.operands();
    if (ops.size() == 0) return e;
    std::vector<Expr> rewritten;
    rewritten.reserve(ops.size());
    bool changed = false;
    for (const Expr& op : ops) {
        rewritten.push_back(rewrite_infinity_powers(ctx, op));
        changed = changed || rewritten.back() != op;
    }
    return changed ? rebuild_with_operands(ctx, e, std::move(rewritten)) : e;
}

}  // namespace tovalix

// Comparison with powers at the ends of the range: (x - c)^-1 and x^-1 diverge, |x - c|^(-1/2) and x^-2 converge.
#include "integrate/definite_divergence.h"

#include <vector>

#include "base/bigfloat.h"
#include "base/error.h"
#include "calculus/differentiate.h"
#include "calculus/limit.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "integrate/definite_singular_points.h"
#include "simplify/canonical_simplify.h"
#include "numeric/numeric_eval.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// The variable of limits at a finite end, x = c + side/s with s -> +inf.
constexpr const char* kEndVariable = "__defint_end";

// What is known of the integral over a neighbourhood of one end.
enum class EndVerdict { unknown, converges, diverges_up, diverges_down };

// A limit read in the extended reals: +inf, -inf, or a real constant.
struct Limit {
    int infinite = 0;
    BigFloat value;
};

std::optional<Limit> limit_value(Context& ctx, const Expr& g, const std::string& var, const LimitPoint& point) {
    try {
        const Expr l = compute_limit(ctx, g, var, point);
        if (!l) return std::nullopt;
        if (const std::optional<int> s = infinity_sign(l)) return Limit{*s, BigFloat()};
        if (contains_infinity_symbol(l)) return std::nullopt;
        // A free symbol or a non-real value has no sign to compare.
        BigFloat v = evaluate_numeric_bigfloat(l, {}, 64);
        if (!v.is_finite()) return std::nullopt;
        return Limit{0, std::move(v)};
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kTimedOut) throw;
        return std::nullopt;
    }
}

Expr power_of(Context& ctx, const Expr& base, Rational exponent) {
    return make_pow(ctx, base, make_number_node(ctx, exponent));
}

// The verdict at an end from x·p (or t·p) tending to a nonzero or infinite limit.
EndVerdict verdict_from_scaled(Context& ctx, const Expr& scaled, const std::string& limit_var, const LimitPoint& point,
                               const LimitPoint& end) {
    const std::optional<Limit> l = limit_value(ctx, scaled, limit_var, point);
    if (!l) return EndVerdict::unknown;
    int sign = l->infinite != 0 ? l->infinite : l->value.sign();
    if (sign == 0) return EndVerdict::unknown;
    // t·f -> L with t > 0 gives f the sign of L; x·f -> L at -inf gives it the opposite one.
    if (end.kind == LimitPoint::Kind::minus_infinity) sign = -sign;
    // The piece at this end, taken in increasing x, has the sign of f.
    return sign > 0 ? EndVerdict::diverges_up : EndVerdict::diverges_down;
}

// f = p·w at an infinite end, w = sin(g)^(2k) or cos(g)^(2k) with g linear
// and not constant: w >= 0 has period T and a positive integral m over each
// period, so with |p| >= |L|/(2|x|) of one sign the periods contribute at
// least m·|L|/(2(|x_j| + T)) each, a harmonic series. No convergence of p·w
// is ever read from p.
EndVerdict periodic_factor_verdict(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& end) {
    if (!f.is_mul()) return EndVerdict::unknown;
    std::vector<Expr> rest;
    bool found = false;
    for (const Expr& op : f.operands()) {
        const bool wave = !found && op.is_pow() && op.operands()[1].is_integer() &&
                          expr_numeric_value(op.operands()[1]) > Rational(0) &&
                          (expr_numeric_value(op.operands()[1]).numerator() % 2) == 0 && op.operands()[0].is_function() &&
                          op.operands()[0].operands().size() == 1 &&
                          (op.operands()[0].name() == fn::sin || op.operands()[0].name() == fn::cos);
        if (!wave) {
            rest.push_back(op);
            continue;
        }
        const Expr& g = op.operands()[0].operands()[0];
        try {
            const Expr slope = canonical_simplify(ctx, differentiate(ctx, g, var));
            if (!is_free_of_variable(slope, var)) return EndVerdict::unknown;
            const BigFloat a = evaluate_numeric_bigfloat(slope, {}, 64);
            if (!a.is_finite() || a.is_zero()) return EndVerdict::unknown;
        } catch (const Error& e) {
            if (e.named_code() == ErrorCode::kTimedOut) throw;
            return EndVerdict::unknown;
        }
        found = true;
    }
    if (!found) return EndVerdict::unknown;
    const Expr p = make_mul(ctx, rest);
    return verdict_from_scaled(ctx, canonical_simplify(ctx, make_mul(ctx, {make_symbol(ctx, var), p})), var, end, end);
}

// side: +1 for the lower end (the range lies above it), -1 for the upper end.
EndVerdict end_verdict(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& end, int side) {
    // With x = c + side·t: (x - c)·f = side·t·f and t = 1/s. At an infinite
    // end the variable itself tends there and x·f is read directly.
    Expr near, distance;
    std::string limit_var;
    LimitPoint point;
    if (end.is_infinite()) {
        near = f;
        distance = make_symbol(ctx, var);
        limit_var = var;
        point = end;
    } else {
        const Expr s = make_symbol(ctx, kEndVariable);
        const Expr t = power_of(ctx, s, Rational(-1));
        near = canonical_simplify(
            ctx, substitute_variable(ctx, f, var, make_add(ctx, {end.value, make_mul(ctx, {make_small_integer(ctx, side), t})})));
        distance = t;
        limit_var = kEndVariable;
        point = LimitPoint::plus_infinity();
    }
    const Expr scaled = canonical_simplify(ctx, make_mul(ctx, {distance, near}));
    const EndVerdict direct = verdict_from_scaled(ctx, scaled, limit_var, point, end);
    if (direct != EndVerdict::unknown) return direct;
    if (end.is_infinite()) {
        const EndVerdict periodic = periodic_factor_verdict(ctx, f, var, end);
        if (periodic != EndVerdict::unknown) return periodic;
    }
    // Absolute convergence: |f| <= C·t^(-1/2) near a finite end, C·x^-2 near an infinite one.
    const Expr weight = end.is_infinite() ? power_of(ctx, distance, Rational(2)) : power_of(ctx, distance, Rational(1, 2));
    if (const std::optional<Limit> l =
            limit_value(ctx, canonical_simplify(ctx, make_mul(ctx, {weight, near})), limit_var, point)) {
        if (l->infinite == 0) return EndVerdict::converges;
    }
    return EndVerdict::unknown;
}

}  // namespace

std::optional<int> divergence_at_ends(Context& ctx, const Expr& f, const std::string& var, const LimitPoint& lo,
                                      const LimitPoint& hi) {
    const EndVerdict low = end_verdict(ctx, f, var, lo, +1);
    const EndVerdict high = end_verdict(ctx, f, var, hi, -1);
    const auto divergent = [](EndVerdict v) { return v == EndVerdict::diverges_up || v == EndVerdict::diverges_down; };
    if (!divergent(low) && !divergent(high)) return std::nullopt;
    if (low == EndVerdict::unknown || high == EndVerdict::unknown) return 0;
    int sign = 0;
    for (EndVerdict v : {low, high}) {
        if (!divergent(v)) continue;
        const int s = v == EndVerdict::diverges_up ? 1 : -1;
        if (sign != 0 && s != sign) return 0;
        sign = s;
    }
    // The pieces between the ends must be finite for the sign to stand.
    try {
        const SingularPoints inside = find_singular_points(ctx, {f}, var, lo, hi);
        if (!inside.complete || !inside.interior.empty()) return 0;
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kTimedOut) throw;
        return 0;
    }
    return sign;
}

}  // namespace tovalix

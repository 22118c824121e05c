// The one check of ODE answers: a candidate substituted into its equation and its conditions.
#include "ode/ode_verify.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "integrate/antiderivative_check.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// 128 bits, each agreement confirmed at 256.
constexpr PointCheckPrecision kOdeCheckPrecision{128, 256};

bool holds_y_or_derivative(const Expr& e, const std::string& y) { return ode_depends_on_y(e, y); }

// Every diff(y, x, k) and y itself replaced through `value_of_order`.
template <class F>
Expr substitute_derivatives(Context& ctx, const Expr& e, const std::string& x, const std::string& y,
                            F&& value_of_order) {
    return rewrite_bottom_up(ctx, e, [&](const Expr& node) -> std::optional<Expr> {
        const int k = ode_derivative_order(node, x, y);
        if (k < 0) return std::nullopt;
        return value_of_order(k);
    });
}

// Int(g, x) that survived differentiation stands for an unknown function
// value: a fresh symbol, which the point check draws at random. The symbol
// is named by the integral itself, the same on both sides of an equation:
// named by order of appearance, two integrals met in opposite orders on the
// two sides would swap values and refute a right answer.
class IntegralNames {
public:
    Expr rename(Context& ctx, const Expr& e) {
        return rewrite_bottom_up(ctx, e, [&](const Expr& node) -> std::optional<Expr> {
            if (!node.is_function() || node.name() != fn::Int) return std::nullopt;
            std::vector<std::pair<Expr, Expr>>& same_hash = names_[node.hash()];
            for (const auto& [integral, symbol] : same_hash)
                if (integral == node) return symbol;
            const Expr symbol = make_symbol(ctx, "_unknown_integral_" + std::to_string(count_++));
            same_hash.emplace_back(node, symbol);
            return symbol;
        });
    }

private:
    std::map<std::uint64_t, std::vector<std::pair<Expr, Expr>>> names_;
    std::size_t count_ = 0;
};

OdeVerdict compare_sides(Context& ctx, const Expr& lhs, const Expr& rhs, const std::string& x) {
    IntegralNames names;
    const Expr l = names.rename(ctx, lhs);
    const Expr r = names.rename(ctx, rhs);
    const Expr domain = make_add(ctx, {l, r});
    switch (check_identity_at_points(ctx, l, r, domain, x, kOdeCheckPrecision)) {
        case PointCheckVerdict::confirmed:
            return OdeVerdict::verified;
        case PointCheckVerdict::refuted:
            return OdeVerdict::refuted;
        case PointCheckVerdict::undecided:
            return OdeVerdict::undecided;
    }
    return OdeVerdict::undecided;
}

void collect_constants(const Expr& e, std::vector<std::string>& out) {
    if (e.is_symbol()) {
        if (is_free_constant_name(e.name()) && std::find(out.begin(), out.end(), e.name()) == out.end())
            out.push_back(e.name());
        return;
    }
    for (const Expr& op : e.operands()) collect_constants(op, out);
}

int highest_order_in(const Expr& e, const std::string& x, const std::string& y) {
    int best = ode_derivative_order(e, x, y);
    for (const Expr& op : e.operands()) best = std::max(best, highest_order_in(op, x, y));
    return best;
}

// lhs = rhs as (terms of lhs holding the highest derivative) = rhs - (the
// other terms of lhs); the equation unchanged when lhs is no sum or all its
// terms hold that derivative.
std::pair<Expr, Expr> split_highest_order(Context& ctx, const OdeEquation& equation, const std::string& x,
                                          const std::string& y) {
    if (!equation.lhs.is_add()) return {equation.lhs, equation.rhs};
    const int top = highest_order_in(equation.lhs, x, y);
    std::vector<Expr> kept, moved{equation.rhs};
    for (const Expr& t : equation.lhs.operands()) {
        if (highest_order_in(t, x, y) == top)
            kept.push_back(t);
        else
            moved.push_back(make_neg(ctx, t));
    }
    if (moved.size() == 1) return {equation.lhs, equation.rhs};
    return {make_add(ctx, std::move(kept)), make_add(ctx, std::move(moved))};
}

OdeVerdict verify_explicit(Context& ctx, const OdeEquation& equation, const Expr& candidate, const std::string& x,
                           const std::string& y) {
    if (holds_y_or_derivative(candidate, y)) return OdeVerdict::undecided;
    std::vector<Expr> derivatives{candidate};
    auto derivative = [&](int k) {
        while (static_cast<int>(derivatives.size()) <= k)
            derivatives.push_back(differentiate(ctx, derivatives.back(), x));
        return derivatives[static_cast<std::size_t>(k)];
    };
    // A side that vanishes identically, such as a2*y'' + a1*y' + a0*y of a
    // homogeneous equation, can only be confirmed numerically by raising the
    // precision until it is indistinguishable from 0, which for series
    // functions (Bessel, Airy, 2F1) costs seconds a point. The terms of the
    // highest derivative are therefore compared with the rest moved to the
    // other side: both sides are then of ordinary size.
    const auto [left, right] = split_highest_order(ctx, equation, x, y);
    const Expr lhs = substitute_derivatives(ctx, left, x, y, derivative);
    const Expr rhs = substitute_derivatives(ctx, right, x, y, derivative);
    if (holds_y_or_derivative(lhs, y) || holds_y_or_derivative(rhs, y)) return OdeVerdict::undecided;
    return compare_sides(ctx, lhs, rhs, x);
}

OdeVerdict verify_implicit(Context& ctx, const OdeEquation& equation, const Expr& phi, const std::string& x,
                           const std::string& y) {
    const Expr phi_x = differentiate(ctx, phi, x);
    const Expr phi_y = differentiate(ctx, phi, y);
    const Expr slope = make_neg(ctx, make_div(ctx, phi_x, phi_y));
    const Expr ysym = make_symbol(ctx, y);
    Expr failed;
    auto value = [&](int k) -> Expr {
        if (k == 0) return ysym;
        if (k == 1) return slope;
        failed = ysym;
        return ysym;
    };
    Expr lhs = substitute_derivatives(ctx, equation.lhs, x, y, value);
    Expr rhs = substitute_derivatives(ctx, equation.rhs, x, y, value);
    if (failed) return OdeVerdict::undecided;
    // On the curve Phi = 0 the constant is a function of (x, y); off it the
    // residual means nothing. Only a constant entering Phi affinely is
    // eliminated here.
    const std::vector<std::string> constants = free_constants_of(phi);
    if (constants.size() != 1) return OdeVerdict::undecided;
    const Expr b = canonical_simplify(ctx, differentiate(ctx, phi, constants[0]));
    if (!free_constants_of(b).empty()) return OdeVerdict::undecided;
    const Expr a = canonical_simplify(ctx, substitute_variable(ctx, phi, constants[0], make_small_integer(ctx, 0)));
    const Expr c_value = make_neg(ctx, make_div(ctx, a, b));
    lhs = substitute_variable(ctx, lhs, constants[0], c_value);
    rhs = substitute_variable(ctx, rhs, constants[0], c_value);
    // The residual is a function of x and y. The points look for where it is
    // real along their variable only, every other symbol drawn in (0, 3]: a
    // side real only for |y| > 3 (y' = sqrt(y^2 - 9)) is found along y.
    const OdeVerdict along_x = compare_sides(ctx, lhs, rhs, x);
    if (along_x != OdeVerdict::undecided) return along_x;
    return compare_sides(ctx, lhs, rhs, y);
}

}  // namespace

std::vector<std::string> free_constants_of(const Expr& solution) {
    std::vector<std::string> out;
    if (solution) collect_constants(solution, out);
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    return out;
}

OdeEquation linear_ode_equation(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                const std::string& x, const std::string& y) {
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < coeffs.size(); ++k) {
        Expr d = k == 0 ? make_symbol(ctx, y)
                 : k == 1
                     ? make_function_call(ctx, fn::diff, {make_symbol(ctx, y), make_symbol(ctx, x)})
                     : make_function_call(ctx, fn::diff,
                                          {make_symbol(ctx, y), make_symbol(ctx, x),
                                           make_small_integer(ctx, static_cast<long>(k))});
        terms.push_back(make_mul(ctx, {coeffs[k], d}));
    }
    return OdeEquation{make_add(ctx, std::move(terms)), rhs};
}

OdeVerdict verify_ode_solution(Context& ctx, const OdeEquation& equation, const Expr& candidate, bool implicit,
                               const std::string& x, const std::string& y) {
    if (!candidate || !equation.lhs || !equation.rhs) return OdeVerdict::undecided;
    try {
        auto verdict = [&](const Expr& c) {
            return implicit ? verify_implicit(ctx, equation, c, x, y) : verify_explicit(ctx, equation, c, x, y);
        };
        const OdeVerdict v = verdict(candidate);
        const std::vector<std::string> constants = free_constants_of(candidate);
        if (v != OdeVerdict::undecided || constants.empty()) return v;
        // The points draw the constants positive; a branch real only for
        // negative ones (-(-x^2 - 3*C)^(1/3)) is checked with them negated.
        std::unordered_map<std::string, Expr> negated;
        for (const std::string& c : constants) negated.emplace(c, make_neg(ctx, make_symbol(ctx, c)));
        return verdict(substitute_symbols(ctx, candidate, negated));
    } catch (const std::exception&) {
        return OdeVerdict::undecided;
    }
}

OdeVerdict verify_ode_identity(Context& ctx, const Expr& lhs, const Expr& rhs, const std::string& x) {
    if (!lhs || !rhs) return OdeVerdict::undecided;
    try {
        return compare_sides(ctx, lhs, rhs, x);
    } catch (const std::exception&) {
        return OdeVerdict::undecided;
    }
}

Expr condition_left_side(Context& ctx, const OdeGeneralCondition& condition, const Expr& candidate,
                         const std::string& x) {
    Expr left = make_small_integer(ctx, 0);
    for (const OdeConditionTerm& term : condition.terms) {
        Expr d = candidate;
        for (int k = 0; k < term.order; ++k) d = differentiate(ctx, d, x);
        const Expr v = substitute_variable(ctx, d, x, term.point);
        left = make_add(ctx, {left, make_mul(ctx, {term.factor, v})});
    }
    return left;
}

OdeVerdict verify_ode_condition(Context& ctx, const OdeGeneralCondition& condition, const Expr& candidate,
                                const std::string& x) {
    if (!candidate || !condition.value) return OdeVerdict::undecided;
    try {
        return compare_sides(ctx, condition_left_side(ctx, condition, candidate, x), condition.value, x);
    } catch (const std::exception&) {
        return OdeVerdict::undecided;
    }
}

}  // namespace tovalix

// A first-order equation E(x, y, y') = 0 solved for y': the branches y' = g(x, y) where y' enters as a polynomial.
#include "ode/slope_branches.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "expr/text/infix_printer.h"
#include "poly/factor_multivariate.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Past this many terms the expansion of a factor is not read.
constexpr std::size_t kExpansionTermLimit = 10000;
// Past this degree in y' the polynomial is not read: a typed exponent would
// size the table of coefficients.
constexpr long kMaxSlopeDegree = 64;

bool holds(const Expr& e, const Expr& target) {
    if (e == target) return true;
    for (const Expr& op : e.operands())
        if (holds(op, target)) return true;
    return false;
}

// The text of e with the slope shown as y'.
std::string shown(const Expr& e, const Expr& slope) {
    std::string text = expr_to_string(e);
    const std::string d = expr_to_string(slope);
    for (std::size_t at = text.find(d); at != std::string::npos; at = text.find(d, at + 2)) text.replace(at, d.size(), "y'");
    return text;
}

// The innermost node holding the slope that is no sum, product or positive
// integer power: the place where the polynomial reading stops.
Expr offending_node(const Expr& e, const Expr& slope) {
    for (const Expr& op : e.operands())
        if (holds(op, slope)) {
            const bool polynomial_node =
                e.is_add() || e.is_mul() ||
                (e.is_pow() && e.operand(1).is_number() && expr_numeric_value(e.operand(1)).is_integer() &&
                 expr_numeric_value(e.operand(1)).is_positive());
            if (!polynomial_node) return e;
            return offending_node(op, slope);
        }
    return e;
}

// c_0 .. c_d of f*p^s as a polynomial in the slope p, s >= 0 the least
// shift that clears the negative powers of p (1/y' = x is 1 - x*y' = 0; p =
// 0, where f is undefined, is then no root); the node where it is none.
std::optional<std::vector<Expr>> slope_coefficients(Context& ctx, const Expr& f, const Expr& slope, std::string& why) {
    const Expr expanded = expand_and_collect(ctx, f, kExpansionTermLimit);
    std::vector<std::pair<long, Expr>> terms;
    long lowest = 0;
    for (const Expr& term : terms_of(expanded)) {
        long degree = 0;
        std::vector<Expr> rest;
        for (const Expr& factor : factors_of(term)) {
            if (factor == slope) {
                ++degree;
            } else if (factor.is_pow() && factor.operand(0) == slope && factor.operand(1).is_number() &&
                       expr_numeric_value(factor.operand(1)).is_integer() &&
                       expr_numeric_value(factor.operand(1)).abs() <= Rational(kMaxSlopeDegree)) {
                degree += expr_numeric_value(factor.operand(1)).numerator().get_si();
            } else if (factor.is_pow() && factor.operand(0) == slope && factor.operand(1).is_number() &&
                       expr_numeric_value(factor.operand(1)).is_integer()) {
                why = "y' enters with the power " + expr_numeric_value(factor.operand(1)).to_string() +
                      ": the equation is not solved for y'";
                return std::nullopt;
            } else if (holds(factor, slope)) {
                Expr offender = offending_node(factor, slope);
                if (offender == slope) offender = factor;
                why = "y' stands inside " + shown(offender, slope) + ": the equation is not solved for y'";
                return std::nullopt;
            } else {
                rest.push_back(factor);
            }
        }
        if (degree > kMaxSlopeDegree || degree < -kMaxSlopeDegree) {
            why = "y' enters with the power " + std::to_string(degree) + ": the equation is not solved for y'";
            return std::nullopt;
        }
        lowest = std::min(lowest, degree);
        terms.emplace_back(degree, make_mul(ctx, std::move(rest)));
    }
    std::vector<Expr> c;
    for (auto& [degree, coefficient] : terms) {
        const std::size_t k = static_cast<std::size_t>(degree - lowest);
        if (c.size() <= k) c.resize(k + 1, make_small_integer(ctx, 0));
        c[k] = make_add(ctx, {c[k], coefficient});
    }
    for (Expr& k : c) k = canonical_simplify(ctx, k);
    while (!c.empty() && is_zero_number(c.back())) c.pop_back();
    return c;
}

// (v)^(1/d) for a real branch: split over the factors of v when its number
// factor is positive ((x/y)^(1/2) as x^(1/2)*y^(-1/2), which the separable
// reading and the integrator take; a power b^e gives b^(e/d)), v as a whole
// otherwise.
Expr branch_root(Context& ctx, const Expr& v, long d) {
    const Expr exponent = make_number_node(ctx, Rational(1, d));
    const std::vector<Expr> factors = factors_of(v);
    bool split = v.is_mul();
    for (const Expr& f : factors)
        if (f.is_number() && !expr_numeric_value(f).is_positive()) split = false;
    if (!split) return canonical_simplify(ctx, make_pow(ctx, v, exponent));
    std::vector<Expr> roots;
    for (const Expr& f : factors) {
        if (f.is_pow() && f.operand(1).is_number())
            roots.push_back(make_pow(ctx, f.operand(0),
                                     make_number_node(ctx, expr_numeric_value(f.operand(1)) / Rational(d))));
        else
            roots.push_back(make_pow(ctx, f, exponent));
    }
    return canonical_simplify(ctx, make_mul(ctx, std::move(roots)));
}

// f = c*exp(g) + r or c*log(g) + r, the slope in g alone: g - log(-r/c) or
// g - exp(-r/c), whose zeros are those of f (exp and log are one-to-one on
// the reals); nothing for any other f.
std::optional<Expr> inverted(Context& ctx, const Expr& f, const Expr& slope) {
    std::vector<Expr> rest;
    Expr inner;
    std::vector<Expr> cofactor;
    bool is_exp = false;
    for (const Expr& term : terms_of(f)) {
        if (!holds(term, slope)) {
            rest.push_back(term);
            continue;
        }
        if (inner) return std::nullopt;
        for (const Expr& factor : factors_of(term)) {
            if (!holds(factor, slope)) {
                cofactor.push_back(factor);
                continue;
            }
            if (inner || !factor.is_function() || factor.operand_count() != 1 ||
                (factor.name() != fn::exp && factor.name() != fn::log))
                return std::nullopt;
            inner = factor.operand(0);
            is_exp = factor.name() == fn::exp;
        }
    }
    // c*exp(g) = 0 has no solution.
    if (!inner || (is_exp && rest.empty())) return std::nullopt;
    const Expr r = rest.empty() ? make_small_integer(ctx, 0) : make_add(ctx, std::move(rest));
    const Expr c = cofactor.empty() ? make_small_integer(ctx, 1) : make_mul(ctx, std::move(cofactor));
    const Expr value = make_neg(ctx, make_div(ctx, r, c));
    const Expr back = make_function_call(ctx, is_exp ? fn::log : fn::exp, {value});
    return canonical_simplify(ctx, make_sub(ctx, inner, back));
}

void add_distinct(std::vector<Expr>& out, const Expr& g) {
    for (const Expr& s : out)
        if (s == g) return;
    out.push_back(g);
}

// The factors of e: its irreducible factors over Q when e is a polynomial
// in the slope, x, y and other symbols with rational coefficients (so that
// (y' - 1)*(y' - x), multiplied out, is read as its two branches and a
// perfect-square discriminant never appears), else the factors of the
// product as it stands.
std::vector<Expr> factors_in_slope(Context& ctx, const Expr& e, const Expr& slope) {
    const std::string name = "__slope";
    const Expr p = make_symbol(ctx, name);
    try {
        const Expr in_p = replace_with_limit(ctx, e, slope, p, kExpansionTermLimit);
        if (const std::optional<Poly<Rational>> poly = expr_to_polynomial(ctx, in_p)) {
            std::vector<Expr> out;
            for (const Poly<Rational>& f : factor_multivariate(*poly))
                out.push_back(substitute_variable(ctx, polynomial_to_expr(ctx, f), name, slope));
            return out;
        }
    } catch (const Error& err) {
        // Past the factoriser's limits the product is read as it stands.
        if (err.named_code() != ErrorCode::kResourceLimit) throw;
    }
    return factors_of(e);
}

}  // namespace

SlopeBranches solve_for_slope(Context& ctx, const Expr& E, const Expr& slope) {
    SlopeBranches result;
    const Expr e = canonical_simplify(ctx, E);
    const Expr minus_one = make_small_integer(ctx, -1);
    bool any = false;
    for (Expr factor : factors_in_slope(ctx, e, slope)) {
        if (!holds(factor, slope)) continue;
        if (factor.is_pow() && factor.operand(1).is_number() && expr_numeric_value(factor.operand(1)).is_integer() &&
            expr_numeric_value(factor.operand(1)).is_positive() && holds(factor.operand(0), slope))
            factor = factor.operand(0);
        for (int depth = 0; depth < 8; ++depth) {
            const std::optional<Expr> g = inverted(ctx, factor, slope);
            if (!g) break;
            factor = *g;
        }
        std::string why;
        std::optional<std::vector<Expr>> c = slope_coefficients(ctx, factor, slope, why);
        // A factor y'^k: the branch y' = 0, and the rest read on its own
        // (exp(y)*y' = y'^2 without a square root of exp(y)^2).
        while (c && c->size() > 1 && is_zero_number(c->front())) {
            add_distinct(result.slopes, make_small_integer(ctx, 0));
            any = true;
            c->erase(c->begin());
        }
        if (!c) {
            result.slopes.clear();
            result.why = why;
            return result;
        }
        const std::size_t degree = c->empty() ? 0 : c->size() - 1;
        if (degree == 0) continue;
        any = true;
        const Expr& c0 = (*c)[0];
        const Expr& cd = (*c)[degree];
        if (degree == 1) {
            add_distinct(result.slopes, canonical_simplify(ctx, make_neg(ctx, make_div(ctx, c0, cd))));
            continue;
        }
        bool pure_power = true;
        for (std::size_t k = 1; k < degree; ++k) pure_power = pure_power && is_zero_number((*c)[k]);
        if (!pure_power && degree == 2) {
            const Expr& c1 = (*c)[1];
            const Expr disc = canonical_simplify(
                ctx, make_sub(ctx, make_mul(ctx, {c1, c1}), make_mul(ctx, {make_small_integer(ctx, 4), cd, c0})));
            const Expr twice = make_mul(ctx, {make_small_integer(ctx, 2), cd});
            if (is_zero_number(disc)) {
                add_distinct(result.slopes, canonical_simplify(ctx, make_neg(ctx, make_div(ctx, c1, twice))));
                continue;
            }
            const Expr root = make_function_call(ctx, fn::sqrt, {disc});
            for (const Expr& r : {root, make_mul(ctx, {minus_one, root})})
                add_distinct(result.slopes,
                             canonical_simplify(ctx, make_div(ctx, make_sub(ctx, r, c1), twice)));
            continue;
        }
        if (!pure_power) {
            result.slopes.clear();
            result.why = "y' enters as a polynomial of degree " + std::to_string(degree) +
                         ": the equation is not solved for y'";
            return result;
        }
        const Expr power =
            branch_root(ctx, canonical_simplify(ctx, make_neg(ctx, make_div(ctx, c0, cd))), static_cast<long>(degree));
        add_distinct(result.slopes, power);
        if (degree % 2 == 0) add_distinct(result.slopes, canonical_simplify(ctx, make_mul(ctx, {minus_one, power})));
    }
    if (!any) result.why = holds(E, slope) ? "y' cancels out of the equation" : "the equation has no y'";
    return result;
}

}  // namespace tovalix

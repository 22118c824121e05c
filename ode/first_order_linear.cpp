// First-order linear equations y' + p*y = q: undetermined coefficients for matching forcing, else the integrating factor.
#include "ode/first_order_linear.h"

#include <map>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/integration_service.h"
#include "simplify/canonical_simplify.h"
#include "ode/answer_form.h"

namespace tovalix {

namespace {

// The rate a of u = a*x (x itself, or a number times x); nothing otherwise.
std::optional<Rational> linear_rate(const Expr& u, const std::string& x) {
    if (u.is_symbol() && u.name() == x) return Rational(1);
    if (u.is_mul() && u.operand_count() == 2 && u.operand(0).is_number() && u.operand(1).is_symbol() &&
        u.operand(1).name() == x)
        return expr_numeric_value(u.operand(0));
    return std::nullopt;
}

// One term c * g with a number c (1 when absent) and the rest g.
std::pair<Rational, Expr> split_coefficient(Context& ctx, const Expr& term) {
    if (term.is_number()) return {expr_numeric_value(term), make_small_integer(ctx, 1)};
    if (term.is_mul() && term.operand(0).is_number()) {
        std::vector<Expr> rest(term.operands().begin() + 1, term.operands().end());
        return {expr_numeric_value(term.operand(0)),
                rest.size() == 1 ? rest[0] : make_mul(ctx, std::move(rest))};
    }
    return {Rational(1), term};
}

// The degree k of x^k (x itself: 1; a number: 0), or nothing.
std::optional<long> monomial_degree(const Expr& g, const std::string& x) {
    if (g.is_integer() && g.integer_value() == 1) return 0L;
    if (g.is_symbol() && g.name() == x) return 1L;
    if (g.is_pow() && g.operand(0).is_symbol() && g.operand(0).name() == x && g.operand(1).is_integer()) {
        const mpz_class& k = g.operand(1).integer_value();
        if (k > kMaxForcingDegree)
            throw Error(ErrorCode::kResourceLimit, "a forcing term of degree " + k.get_str() +
                                                       " is beyond the limit of " + std::to_string(kMaxForcingDegree));
        if (k > 0) return k.get_si();
    }
    return std::nullopt;
}

Expr number(Context& ctx, const Rational& r) { return make_number_node(ctx, r); }

// The particular part of y' + P*y = q by undetermined coefficients, when
// every term of q has one of the recognised shapes; nothing otherwise.
std::optional<Expr> undetermined_coefficients(Context& ctx, const Rational& P, const Expr& q, const std::string& x) {
    const Expr X = make_symbol(ctx, x);
    std::vector<Expr> terms;
    if (q.is_add()) {
        for (const Expr& t : q.operands()) terms.push_back(t);
    } else {
        terms.push_back(q);
    }
    std::map<long, Rational> polynomial;  // degree -> coefficient
    std::vector<Expr> parts;
    for (const Expr& t : terms) {
        const auto [c, g] = split_coefficient(ctx, t);
        if (const std::optional<long> k = monomial_degree(g, x)) {
            polynomial[*k] += c;
            continue;
        }
        if (!g.is_function() || g.operand_count() != 1) return std::nullopt;
        const std::optional<Rational> a = linear_rate(g.operand(0), x);
        if (!a) return std::nullopt;
        const Expr& u = g.operand(0);
        if (g.name() == fn::exp) {
            const Rational s = P + *a;
            parts.push_back(s.is_zero() ? make_mul(ctx, {number(ctx, c), X, g})
                                        : make_mul(ctx, {number(ctx, c / s), g}));
        } else if (g.name() == fn::sin || g.name() == fn::cos) {
            const Rational D = P * P + *a * *a;
            if (D.is_zero()) return std::nullopt;
            const Expr sin_u = make_function_call(ctx, fn::sin, {u});
            const Expr cos_u = make_function_call(ctx, fn::cos, {u});
            // (P sin + ... ) from y = A sin + B cos: y' + P y = q.
            if (g.name() == fn::sin) {
                parts.push_back(make_mul(ctx, {number(ctx, c * P / D), sin_u}));
                parts.push_back(make_mul(ctx, {number(ctx, -(c * *a) / D), cos_u}));
            } else {
                parts.push_back(make_mul(ctx, {number(ctx, c * P / D), cos_u}));
                parts.push_back(make_mul(ctx, {number(ctx, c * *a / D), sin_u}));
            }
        } else {
            return std::nullopt;
        }
    }
    if (!polynomial.empty()) {
        // b_k = (c_k - (k+1) b_{k+1}) / P makes sum b_k x^k solve y' + P y = sum c_k x^k.
        if (P.is_zero()) return std::nullopt;
        const long n = polynomial.rbegin()->first;
        Rational next(0);
        for (long k = n; k >= 0; --k) {
            const auto it = polynomial.find(k);
            const Rational ck = it == polynomial.end() ? Rational(0) : it->second;
            const Rational bk = (ck - Rational(k + 1) * next) / P;
            if (!bk.is_zero())
                parts.push_back(k == 0 ? number(ctx, bk)
                                       : make_mul(ctx, {number(ctx, bk), make_pow(ctx, X, make_small_integer(ctx, k))}));
            next = bk;
        }
    }
    return parts.empty() ? make_small_integer(ctx, 0) : make_add(ctx, std::move(parts));
}

}  // namespace

Expr integral_or_unevaluated(Context& ctx, const Expr& g, const std::string& x) {
    std::optional<Expr> I;
    try {
        I = integrate_checked(ctx, g, x);
    } catch (const Error& e) {
        if (e.named_code() != ErrorCode::kResourceLimit) throw;
    }
    if (!I) I = make_function_call(ctx, fn::Int, {g, make_symbol(ctx, x)});
    return *I;
}

ODEResult solve_ode_first_order_linear(Context& ctx, const Expr& p0, const Expr& q0, const std::string& x) {
    ODEResult result;
    result.method = "integrating factor";
    const Expr p = canonical_simplify(ctx, p0);
    const Expr q = canonical_simplify(ctx, q0);
    const Expr X = make_symbol(ctx, x);
    const Expr C = make_symbol(ctx, "C");
    if (p.is_number()) {
        const Rational P = expr_numeric_value(p);
        if (const std::optional<Expr> yp = undetermined_coefficients(ctx, P, q, x)) {
            const Expr h = make_mul(ctx, {C, make_function_call(ctx, fn::exp, {make_mul(ctx, {number(ctx, -P), X})})});
            result.solutions = {ode_answer_form(ctx, make_add(ctx, {h, *yp}))};
            result.solved = true;
            result.description = "first-order linear ODE solved via undetermined coefficients";
            return result;
        }
    }
    const bool p_zero = is_zero_number(p);
    // mu = exp(P) with P an antiderivative of p, and 1/mu written exp(-P)
    // rather than a power of mu, which the simplifier would keep.
    const Expr P = p_zero ? make_small_integer(ctx, 0) : integral_or_unevaluated(ctx, p, x);
    const Expr mu = canonical_simplify(ctx, make_function_call(ctx, fn::exp, {P}));
    const Expr mu_inverse = canonical_simplify(ctx, make_function_call(ctx, fn::exp, {make_neg(ctx, P)}));
    const Expr g = ode_answer_form(ctx, make_mul(ctx, {mu, q}));
    const Expr I = integral_or_unevaluated(ctx, g, x);
    const Expr y = canonical_simplify(ctx, make_mul(ctx, {make_add(ctx, {I, C}), mu_inverse}));
    result.solutions = {ode_answer_form(ctx, y)};
    result.solved = true;
    result.description = "first-order linear ODE solved via integrating factor";
    return result;
}

}  // namespace tovalix

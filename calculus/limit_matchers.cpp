// Structural matchers of the limit computation: quotient splitting, quadratic
// coefficients, logarithm terms, common denominators and reciprocal trigonometric rewriting.
#include "calculus/limit_matchers.h"

#include "expr/builders.h"
#include "expr/depth_guard.h"
#include "expr/function_names.h"
#include "expr/rewrite_walk.h"
#include "expr/terms_factors.h"
#include "poly/poly_arith.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

namespace {

// Only a number node with a negative value counts as the exponent; a symbolic exponent such as
// x^(-n) with a symbol n is never taken as a denominator factor.
bool is_negative_power(const Expr& e) {
    return e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number() &&
           expr_numeric_value(e.operand(1)).is_negative();
}

// Keeps the base and negates the numeric exponent, so x^(-3/2) becomes x^(3/2); the exponent must
// be a number node, as is_negative_power checks.
Expr inverted(Context& ctx, const Expr& power) {
    return make_pow(ctx, power.operand(0), make_number_node(ctx, -expr_numeric_value(power.operand(1))));
}

}  // namespace

// A lone negative power gives 1 over its inverse; in a product every negative-power factor moves,
// inverted, to the denominator and every other factor stays in the numerator, e.g. 2*x*y^(-2)
// gives (2*x, y^2).
std::optional<std::pair<Expr, Expr>> split_numerator_denominator(Context& ctx, const Expr& e) {
    if (is_negative_power(e)) return std::make_pair(make_small_integer(ctx, 1), inverted(ctx, e));
    if (!e.is_mul() || e.operand_count() < 2) return std::nullopt;
    std::vector<Expr> num, den;
    for (const Expr& f : e.operands()) {
        if (is_negative_power(f))
            den.push_back(inverted(ctx, f));
        else
            num.push_back(f);
    }
    // A product with no negative power is no quotient, so callers such as lhopital_step get
    // nothing and leave it alone.
    if (den.empty()) return std::nullopt;
    return std::make_pair(product_of_factors(ctx, std::move(num)), product_of_factors(ctx, std::move(den)));
}

// a and b are written only on success; the constant term is ignored, e.g. 3x^2 - x + 5 gives a =
// 3, b = -1.
bool quadratic_coefficients(Context& ctx, const std::string& var, const Expr& e, Rational& a, Rational& b) {
    const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, e, var);
    if (!p) return false;
    Rational qa, qb;
    for (const PolyTerm<Rational>& t : p->terms) {
        const uint32_t d = t.monomial.total_degree();
        // Any term above degree 2, and below a zero x^2 coefficient, means e is not quadratic.
        if (d > 2) return false;
        if (d == 2) qa = t.coefficient;
        if (d == 1) qb = t.coefficient;
    }
    if (qa.is_zero()) return false;
    a = qa;
    b = qb;
    return true;
}

// Nested sums are flattened and log(u) or a number times log(u), in either operand order, becomes
// a LogTerm; any other term, c*d*log(u) included, goes to others. Both vectors are appended to,
// never cleared. Example: 2*log(x) + log(y) - x gives logs {(2, x), (1, y)}, others {-x}.
void collect_log_terms(const Expr& e, std::vector<LogTerm>& logs, std::vector<Expr>& others) {
    if (e.is_add()) {
        for (const Expr& t : e.operands()) collect_log_terms(t, logs, others);
        return;
    }
    if (is_call(e, fn::log)) {
        logs.push_back({Rational(1), e.operand(0)});
        return;
    }
    if (e.is_mul() && e.operand_count() == 2) {
        const Expr& a = e.operand(0);
        const Expr& b = e.operand(1);
        if (a.is_number() && is_call(b, fn::log)) {
            logs.push_back({expr_numeric_value(a), b.operand(0)});
            return;
        }
        if (b.is_number() && is_call(a, fn::log)) {
            logs.push_back({expr_numeric_value(b), a.operand(0)});
            return;
        }
    }
    others.push_back(e);
}

std::optional<std::pair<Expr, Expr>> factor_common_denominator(Context& ctx, const Expr& e) {
    std::vector<Expr> terms;
    if (e.is_add())
        for (const Expr& t : e.operands()) terms.push_back(t);
    else
        terms.push_back(e);
    Expr shared;
    std::vector<Expr> numerators;
    for (const Expr& t : terms) {
        std::vector<Expr> num, den;
        // Only an exponent of exactly -1 marks a denominator factor; x^(-2) stays in the
        // numerator.
        auto take = [&](const Expr& f) {
            if (f.is_pow() && f.operand_count() == 2 && f.operand(1).is_number() &&
                expr_numeric_value(f.operand(1)).is_minus_one())
                den.push_back(f.operand(0));
            else
                num.push_back(f);
        };
        if (t.is_mul())
            for (const Expr& f : t.operands()) take(f);
        else
            take(t);
        // Every term must carry a denominator, and all must be structurally equal products, e.g.
        // a/(x*y) + b/(x*y) gives (a + b, x*y); otherwise nothing.
        if (den.empty()) return std::nullopt;
        const Expr d = product_of_factors(ctx, std::move(den));
        if (!shared)
            shared = d;
        else if (shared != d)
            return std::nullopt;
        numerators.push_back(product_of_factors(ctx, std::move(num)));
    }
    if (!shared || numerators.empty()) return std::nullopt;
    Expr n = numerators.size() == 1 ? numerators.front() : make_add(ctx, std::move(numerators));
    return std::make_pair(n, shared);
}

// tan, cot, sec, csc, coth, sech and csch become quotients of sin, cos, sinh and cosh, their
// arguments rewritten first; tanh and every other node are left, rebuilt only when an operand
// changed.
Expr rewrite_reciprocal_trig(Context& ctx, const Expr& e) {
    auto walk = [&ctx](const Expr& op) { return rewrite_reciprocal_trig(ctx, op); };
    if (e.is_function() && e.operand_count() == 1) {
        const std::string& name = e.name();
        auto call = [&](const char* f, const Expr& u) { return make_function_call(ctx, f, {u}); };
        auto inv = [&](Expr b) { return make_pow(ctx, std::move(b), make_small_integer(ctx, -1)); };
        if (name == fn::tan || name == fn::cot || name == fn::sec || name == fn::csc || name == fn::coth || name == fn::sech ||
            name == fn::csch) {
            // Bounds the nesting depth while descending into the argument of one of these
            // functions.
            WalkDepthGuard guard(ctx.limits().max_depth);
            const Expr u = walk(e.operand(0));
            if (name == fn::tan) return make_mul(ctx, {call(fn::sin, u), inv(call(fn::cos, u))});
            if (name == fn::cot) return make_mul(ctx, {call(fn::cos, u), inv(call(fn::sin, u))});
            if (name == fn::sec) return inv(call(fn::cos, u));
            if (name == fn::csc) return inv(call(fn::sin, u));
            if (name == fn::coth) return make_mul(ctx, {call(fn::cosh, u), inv(call(fn::sinh, u))});
            if (name == fn::sech) return inv(call(fn::cosh, u));
            // The one name left here is csch.
            return inv(call(fn::sinh, u));
        }
    }
    return rebuild_if_operands_changed(ctx, e, walk);
}

}  // namespace tovalix

// A separated relation L(v) = R solved for v: every branch, both signs where an even root is taken.
#include "ode/isolate_variable.h"

#include <optional>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "ode/answer_form.h"
#include "ode/y_power_split.h"
#include "simplify/closed_form_roots.h"
#include "simplify/pipeline.h"
#include "simplify/substitute.h"
#include "solve/polynomial_solve.h"

namespace tovalix {

namespace {

bool holds(const Expr& e, const std::string& v) { return !is_free_of_variable(e, v); }

// The roots of lhs = rhs in v: both of a quadratic, once each when they
// coincide; the first one of any other degree.
std::vector<Expr> polynomial_branches(Context& ctx, const Expr& lhs, const Expr& rhs, const std::string& v) {
    const PolySolveResult r = solve_polynomial_equation(ctx, {lhs, rhs}, v);
    if (!r.solved || r.roots.empty()) return {};
    if (r.roots.size() == 2 && !(r.roots[0] == r.roots[1])) return r.roots;
    return {r.roots.front()};
}

Expr collected(Context& ctx, const Expr& e) { return simplify_pipeline(ctx, e, ode_simplify_options(true)); }

// A square root sqrt(q) or q^(1/2) inside e that holds v, the first met;
// unset when there is none.
Expr square_root_holding(const Expr& e, const std::string& v) {
    if (!holds(e, v)) return Expr();
    if (is_call(e, fn::sqrt) ||
        (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number() &&
         expr_numeric_value(e.operand(1)) == Rational(1, 2)))
        return e;
    for (const Expr& op : e.operands())
        if (Expr s = square_root_holding(op, v)) return s;
    return Expr();
}

// a = E where a holds one square root s = sqrt(q) of v and holds it
// linearly, a = P + K*s: K^2*q = (E - P)^2 solved as a polynomial equation
// (u + sqrt(1 + u^2) = E gives u = (E^2 - 1)/(2*E)). Squaring admits the
// roots of P - K*s = E as well; the callers check every branch.
std::vector<Expr> radical_branches(Context& ctx, const Expr& a, const Expr& E, const std::string& v) {
    const Expr s = square_root_holding(a, v);
    if (!s) return {};
    constexpr char kRadical[] = "_radical";
    const Expr A = replace_with_limit(ctx, a, s, make_symbol(ctx, kRadical), 64);
    if (square_root_holding(A, v)) return {};
    auto at = [&](long value) {
        return collected(ctx, substitute_variable(ctx, A, kRadical, make_small_integer(ctx, value)));
    };
    const Expr P = at(0);
    const Expr K = collected(ctx, make_sub(ctx, at(1), P));
    if (is_zero_number(K) ||
        !is_zero_number(collected(ctx, make_sub(ctx, at(2), make_add(ctx, {P, K, K})))))
        return {};
    const Expr two = make_small_integer(ctx, 2);
    const Expr squared = collected(ctx, make_sub(ctx, make_mul(ctx, {make_pow(ctx, K, two), s.operand(0)}),
                                                 make_pow(ctx, make_sub(ctx, E, P), two)));
    // Its coefficients are not numbers (E = exp(R)), which the polynomial
    // solver does not take: read as a polynomial in v of degree at most 2
    // (P and K of degree at most 1, q of degree at most 2), and solved here.
    if (v != "y" && holds(squared, "y")) return {};
    const std::optional<std::vector<Expr>> c =
        y_polynomial_coefficients(ctx, v == "y" ? squared : substitute_variable(ctx, squared, v, make_symbol(ctx, "y")), 2);
    if (!c) return {};
    std::vector<Expr> coefficient;
    for (const Expr& k : *c) coefficient.push_back(collected(ctx, k));
    if (is_zero_number(coefficient[2])) {
        if (is_zero_number(coefficient[1])) return {};
        return {collected(ctx, make_neg(ctx, make_div(ctx, coefficient[0], coefficient[1])))};
    }
    std::vector<Expr> out;
    for (const Expr& root : solve_quadratic_closed_form(ctx, make_div(ctx, coefficient[1], coefficient[2]),
                                                        make_div(ctx, coefficient[0], coefficient[2])))
        out.push_back(collected(ctx, root));
    return out;
}

// The last factor of a product that is a number (1 when none).
Expr last_number_factor(Context& ctx, const Expr& product) {
    Expr k = make_small_integer(ctx, 1);
    for (const Expr& f : product.operands())
        if (f.is_number()) k = f;
    return k;
}

// Whether every factor of the product other than `kept` and numbers is free of v.
bool others_free_of(const Expr& product, const Expr& kept, const std::string& v) {
    for (const Expr& f : product.operands())
        if (!(f == kept) && !f.is_number() && holds(f, v)) return false;
    return true;
}

}  // namespace

std::vector<Expr> isolate_power(Context& ctx, const Expr& k, const Expr& e, const Expr& R) {
    if (is_zero_number(e)) return {};
    const Expr w = make_mul(ctx, {make_pow(ctx, k, make_small_integer(ctx, -1)), R});
    const Expr inverse = make_pow(ctx, e, make_small_integer(ctx, -1));
    const Expr root = make_pow(ctx, w, inverse);
    if (!e.is_number()) return {root};
    const Rational r = expr_numeric_value(e);
    // v^(p/q) = w with p even: (-v)^(p/q) = w too when q = 1, or when the
    // odd root is read as the real one (y'^3 = y has y = -(2/3*(x + C))^(3/2));
    // the callers check each branch against the equation as written.
    if (mpz_even_p(r.numerator().get_mpz_t()) != 0) return {root, make_neg(ctx, root)};
    // p odd beyond 1 and q odd: the principal p-th root of a negative w is
    // not real, its real one is -(-w)^(1/p), so v = -(-w)^(q/p) is listed too
    // (y^3 = x^2 - 1 has y = -(1 - x^2)^(1/3)).
    if (mpz_odd_p(r.denominator().get_mpz_t()) != 0 && mpz_cmpabs_ui(r.numerator().get_mpz_t(), 1) > 0)
        return {root, make_neg(ctx, make_pow(ctx, make_neg(ctx, w), inverse))};
    return {root};
}

std::vector<Expr> isolate_log_argument(Context& ctx, const std::string& v, const Expr& a, const Expr& R) {
    // log|b| = R: b = exp(R) and b = -exp(R).
    if (is_call(a, fn::abs)) {
        std::vector<Expr> out = isolate_log_argument(ctx, v, a.operand(0), R);
        const Expr E = make_function_call(ctx, fn::exp, {R});
        std::vector<Expr> negative = polynomial_branches(ctx, a.operand(0), make_neg(ctx, E), v);
        if (negative.empty()) negative = radical_branches(ctx, a.operand(0), make_neg(ctx, E), v);
        out.insert(out.end(), negative.begin(), negative.end());
        return out;
    }
    const Expr E = make_function_call(ctx, fn::exp, {R});
    if (a.is_pow() && a.operand_count() == 2 && a.operand(1).is_number() &&
        expr_numeric_value(a.operand(1)) == Rational(1, 2))
        return polynomial_branches(ctx, a.operand(0), make_pow(ctx, E, make_small_integer(ctx, 2)), v);
    if (is_call(a, fn::sqrt))
        return polynomial_branches(ctx, a.operand(0), make_pow(ctx, E, make_small_integer(ctx, 2)), v);
    if (std::vector<Expr> w = polynomial_branches(ctx, a, E, v); !w.empty()) return w;
    return radical_branches(ctx, a, E, v);
}

std::vector<Expr> isolate_variable(Context& ctx, const Expr& L, const Expr& R, const std::string& v) {
    // 1. log(a) = R.
    if (is_call(L, fn::log)) return isolate_log_argument(ctx, v, L.operand(0), R);
    // 2. atan(a) = R.
    if (is_call(L, fn::atan)) {
        const Expr T = make_function_call(ctx, fn::tan, {R});
        if (is_the_variable(L.operand(0), v)) return {T};
        return polynomial_branches(ctx, L.operand(0), T, v);
    }
    // 3. c*log(a) = R, no other factor holding v.
    if (L.is_mul()) {
        Expr g;
        for (const Expr& f : L.operands())
            if (is_call(f, fn::log)) g = f;
        const Expr k = last_number_factor(ctx, L);
        if (g && !expr_numeric_value(k).is_zero()) {
            if (!others_free_of(L, g, v)) return {};
            return isolate_log_argument(ctx, v, g.operand(0),
                                        make_mul(ctx, {make_pow(ctx, k, make_small_integer(ctx, -1)), R}));
        }
    }
    // 4. A sum of c_i*log(a_i) is log(prod a_i^c_i).
    if (L.is_add()) {
        Expr P = make_small_integer(ctx, 1);
        bool all_logs = true;
        for (const Expr& t : L.operands()) {
            if (is_call(t, fn::log)) {
                P = make_mul(ctx, {P, t.operand(0)});
                continue;
            }
            Expr g;
            if (t.is_mul())
                for (const Expr& f : t.operands())
                    if (is_call(f, fn::log)) g = f;
            bool has_number = false;
            if (t.is_mul())
                for (const Expr& f : t.operands()) has_number = has_number || f.is_number();
            if (!g || !has_number) {
                all_logs = false;
                break;
            }
            if (!others_free_of(t, g, v)) return {};
            P = make_mul(ctx, {P, make_pow(ctx, g.operand(0), last_number_factor(ctx, t))});
        }
        if (all_logs) return isolate_log_argument(ctx, v, P, R);
    }
    // 5. v^e = R.
    if (L.is_pow() && L.operand_count() == 2 && is_the_variable(L.operand(0), v))
        return isolate_power(ctx, make_small_integer(ctx, 1), L.operand(1), R);
    // 6. k*v^e = R, no other factor holding v.
    if (L.is_mul()) {
        Expr power;
        for (const Expr& f : L.operands())
            if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), v)) power = f;
        if (power) {
            if (!others_free_of(L, power, v)) return {};
            return isolate_power(ctx, last_number_factor(ctx, L), power.operand(1), R);
        }
    }
    return {};
}

}  // namespace tovalix

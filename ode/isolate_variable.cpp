// A separated relation L(v) = R solved for v: every branch, both signs where an even root is taken.
#include "ode/isolate_variable.h"

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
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
    const Expr E = make_function_call(ctx, fn::exp, {R});
    if (a.is_pow() && a.operand_count() == 2 && a.operand(1).is_number() &&
        expr_numeric_value(a.operand(1)) == Rational(1, 2))
        return polynomial_branches(ctx, a.operand(0), make_pow(ctx, E, make_small_integer(ctx, 2)), v);
    if (is_call(a, fn::sqrt))
        return polynomial_branches(ctx, a.operand(0), make_pow(ctx, E, make_small_integer(ctx, 2)), v);
    return polynomial_branches(ctx, a, E, v);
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

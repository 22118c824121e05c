// Euler's substitutions for integrands with one square root of a quadratic.
#include "integrate/stage_euler.h"

#include <set>
#include <utility>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/substitute.h"
#include "integrate/integrate_risch.h"
#include "integrate/normalize_integral.h"
#include "integrate/rule_matchers.h"
#include "integrate/working_symbols.h"
#include "poly/poly_predicates.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expand.h"

namespace tovalix {

namespace {

constexpr std::size_t kExpandTermLimit = 100000;

bool is_power_of_var(const Expr& e, const std::string& var, long n) {
    return e.is_pow() && e.operand_count() == 2 && is_the_variable(e.operand(0), var) &&
           is_number_equal_to(e.operand(1), Rational(n));
}

// A function call other than the radical that depends on x.
bool contains_other_function_call(const Expr& e, const Expr& radical, const std::string& var) {
    if (e.is_function()) return e != radical && !is_free_of_variable(e, var);
    for (const Expr& op : e.operands())
        if (contains_other_function_call(op, radical, var)) return true;
    return false;
}

std::optional<Rational> rational_sqrt_if_square(const Rational& q) {
    if (q.is_negative()) return std::nullopt;
    mpz_class r, s;
    if (!is_perfect_square(q.numerator(), &r) || !is_perfect_square(q.denominator(), &s)) return std::nullopt;
    return Rational(r, s);
}

}  // namespace

std::optional<QuadraticRadical> find_quadratic_radical(const Expr& e, const std::string& var) {
    if (e.is_function() && e.name() == "sqrt" && e.operand_count() == 1) {
        const Expr& R = e.operand(0);
        if (!R.is_add() || R.operand_count() < 2) return std::nullopt;
        QuadraticRadical q{e, Rational(0), Rational(0), Rational(0)};
        bool quadratic = true;
        for (const Expr& t : R.operands()) {
            if (t.is_number()) {
                q.c = expr_numeric_value(t);
            } else if (is_the_variable(t, var)) {
                q.b = Rational(1);
            } else if (is_power_of_var(t, var, 2)) {
                q.a = Rational(1);
            } else if (t.is_mul() && t.operand_count() == 2 && (t.operand(0).is_number() || t.operand(1).is_number())) {
                const Expr& v = t.operand(0).is_number() ? t.operand(0) : t.operand(1);
                const Expr& w = t.operand(0).is_number() ? t.operand(1) : t.operand(0);
                if (is_the_variable(w, var))
                    q.b = expr_numeric_value(v);
                else if (is_power_of_var(w, var, 2))
                    q.a = expr_numeric_value(v);
                else
                    quadratic = false;
            } else {
                quadratic = false;
            }
        }
        if (quadratic && !(q.a.is_zero() && q.b.is_zero() && q.c.is_zero())) return q;
    }
    for (const Expr& op : e.operands())
        if (std::optional<QuadraticRadical> r = find_quadratic_radical(op, var)) return r;
    return std::nullopt;
}

std::optional<IntegrationResult> rule_euler_substitution(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<QuadraticRadical> q = find_quadratic_radical(f, var);
    if (!q) return std::nullopt;
    if (contains_other_function_call(f, q->radical, var)) return std::nullopt;
    const std::optional<Rational> s = rational_sqrt_if_square(q->a);
    const std::optional<Rational> rho = rational_sqrt_if_square(q->c);
    const bool first = q->a.is_positive() && s;
    if (!first && !(q->c.is_positive() && rho))
        return IntegrationResult{false, f, "Euler: √a or √c not rational — deferred", false};
    try {
        std::set<std::string> taken = free_symbol_names(f);
        taken.insert(var);
        const std::string t_name = fresh_working_name("_eu_t", taken);
        const Expr t = make_symbol(ctx, t_name);
        const Expr x = make_symbol(ctx, var);
        const auto n = [&](const Rational& r) { return make_number_node(ctx, r); };
        const Expr t2 = make_pow(ctx, t, make_small_integer(ctx, 2));
        const Expr& a = q->radical;
        Expr N, D, M, back;
        if (first) {
            N = make_add(ctx, {t2, n(-q->c)});
            D = make_add(ctx, {n(q->b), make_mul(ctx, {n(Rational(-2) * *s), t})});
            M = make_add(ctx, {make_mul(ctx, {t, n(q->b)}), make_mul(ctx, {n(-*s), t2}), n(-*s * q->c)});
            back = make_add(ctx, {a, make_mul(ctx, {n(-*s), x})});
        } else {
            N = make_add(ctx, {n(q->b), make_mul(ctx, {n(Rational(-2) * *rho), t})});
            D = make_add(ctx, {t2, n(-q->a)});
            M = make_add(ctx, {make_mul(ctx, {t, n(q->b)}), make_mul(ctx, {n(-*rho), t2}), n(-*rho * q->a)});
            back = make_mul(ctx, {make_add(ctx, {a, make_mul(ctx, {make_small_integer(ctx, -1), n(*rho)})}),
                                  make_pow(ctx, x, make_small_integer(ctx, -1))});
        }
        const Expr x_of_t = make_mul(ctx, {N, make_pow(ctx, D, make_small_integer(ctx, -1))});
        const Expr root_of_t = make_mul(ctx, {M, make_pow(ctx, D, make_small_integer(ctx, -1))});
        const Expr g = substitute_occurrences(ctx, substitute_occurrences(ctx, f, a, root_of_t), x, x_of_t);
        const Expr dx = differentiate(ctx, x_of_t, t_name);
        // The substituted powers of quotients, (N·D^-1)^-1 among them, are
        // brought over one denominator first: expand alone leaves them nested.
        const Expr F = expand(ctx, canonical_simplify(ctx, make_mul(ctx, {g, dx})), kExpandTermLimit);
        IntegrationResult I = integrate_risch(ctx, F, t_name);
        if (!I.ok) return IntegrationResult{false, f, "Euler: transformed integral non-elementary", false};
        const Expr value = normalize_integral(ctx, substitute_occurrences(ctx, I.value, t, back));
        return IntegrationResult{true, value, first ? "Euler I executed" : "Euler II executed", false};
    } catch (const Error& e) {
        return IntegrationResult{false, f, std::string("Euler failed: ") + e.what(), false};
    }
}

}  // namespace tovalix

// Euler's substitutions for integrands with one square root of a quadratic.
#include "integrate/stage_euler.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/substitute.h"
#include "expr/terms_factors.h"
#include "integrate/integrate_risch.h"
#include "integrate/normalize_integral.h"
#include "integrate/rule_matchers.h"
#include "integrate/stage_real_logs.h"
#include "integrate/working_symbols.h"
#include "integrate/integrand_rewrites.h"
#include "integrate/integrate_rational.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"
#include "poly/rational_function.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expand.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {

namespace {

// A function call other than the radical that depends on x.
bool contains_other_function_call(const Expr& e, const Expr& radical, const std::string& var) {
    if (e.is_function()) return e != radical && !is_free_of_variable(e, var);
    for (const Expr& op : e.operands())
        if (contains_other_function_call(op, radical, var)) return true;
    return false;
}

// Integer powers met while rewriting f in t stay below this; beyond it the
// substitution ends with an Error rather than degrees in the thousands.
constexpr long kMaxPowerInT = 64;

long bounded_exponent(const Rational& k) {
    if (!k.numerator().fits_slong_p() || abs(k.numerator()) > kMaxPowerInT)
        throw Error(ErrorCode::kResourceLimit, "exponent " + k.to_string() + " beyond " + std::to_string(kMaxPowerInT));
    return k.numerator().get_si();
}

// The pieces of one substitution as rational functions of t: x = N/D and
// √R = M/D.
struct SubstitutionInT {
    const Expr& radical;
    const std::string& var;
    RationalFunction x;
    RationalFunction root;
};

RationalFunction rf_power(const RationalFunction& base, long k) {
    const std::vector<std::string>& vars = base.numerator().variables.empty() ? base.denominator().variables
                                                                              : base.numerator().variables;
    RationalFunction p = make_rational_function(poly_pow(base.numerator(), static_cast<std::uint64_t>(k < 0 ? -k : k)),
                                                poly_pow(base.denominator(), static_cast<std::uint64_t>(k < 0 ? -k : k)));
    if (k >= 0) return p;
    return make_rational_function(Poly<Rational>(Rational(1), vars), Poly<Rational>(Rational(1), vars)) / p;
}

// f with x and √R replaced, as one rational function of t: built exactly,
// so that the radical is gone by construction rather than by whatever the
// simplifier makes of a substituted expression. Nothing when f holds any
// other piece (a parameter, a call free of x, a power that is no integer
// power nor R^(k/2)).
std::optional<RationalFunction> rational_in_t(const Expr& e, const SubstitutionInT& s) {
    const std::vector<std::string>& vars = s.x.denominator().variables;
    if (e.is_number()) return make_rational_function(Poly<Rational>(expr_numeric_value(e), vars),
                                                     Poly<Rational>(Rational(1), vars));
    if (e.is_symbol()) {
        if (e.name() != s.var) return std::nullopt;
        return s.x;
    }
    if (e == s.radical) return s.root;
    if (e.is_pow() && e.operand_count() == 2 && e.operand(1).is_number()) {
        const Rational k = expr_numeric_value(e.operand(1));
        const Rational twice = k * Rational(2);
        if (k.is_integer()) {
            const long n = bounded_exponent(k);
            std::optional<RationalFunction> base = rational_in_t(e.operand(0), s);
            if (!base) return std::nullopt;
            return rf_power(*base, n);
        }
        // R^(k/2) is √R to the k-th power.
        if (twice.is_integer() && e.operand(0) == s.radical.operand(0)) return rf_power(s.root, bounded_exponent(twice));
        return std::nullopt;
    }
    if (e.is_add() || e.is_mul()) {
        std::optional<RationalFunction> acc;
        for (const Expr& op : e.operands()) {
            std::optional<RationalFunction> r = rational_in_t(op, s);
            if (!r) return std::nullopt;
            acc = !acc ? std::move(*r) : e.is_add() ? *acc + *r : *acc * *r;
        }
        return acc;
    }
    return std::nullopt;
}

// An element A + B·√R of the field of x and √R, A and B rational functions
// of x: where the integral in t lands once t is written in x.
struct WithRoot {
    RationalFunction a, b;
};

// (P + Q·√R)/Den, all polynomials in x: the working form while a polynomial
// in t is evaluated at t(x), so that nothing is normalised before the end.
struct RootQuotient {
    Poly<Rational> p, q, den;
};

struct RootField {
    const std::vector<std::string>& xv;
    Poly<Rational> R;  // the radicand
    RootQuotient t;    // t written in x

    // f(t(x)) by Horner's rule, over the denominator t.den^deg f.
    RootQuotient at(const Poly<Rational>& f) const {
        std::vector<Rational> c;
        for (const PolyTerm<Rational>& term : f.terms) {
            const std::uint64_t d = term.monomial.degree64();
            if (c.size() <= d) c.resize(d + 1, Rational(0));
            c[d] = term.coefficient;
        }
        RootQuotient r{Poly<Rational>(Rational(0), xv), Poly<Rational>(Rational(0), xv), Poly<Rational>(Rational(1), xv)};
        for (std::size_t i = c.size(); i-- > 0;) {
            Poly<Rational> p = r.p * t.p + r.q * t.q * R;
            Poly<Rational> q = r.p * t.q + r.q * t.p;
            r.den = r.den * t.den;
            r.p = p + scale(r.den, c[i]);
            r.q = std::move(q);
        }
        return r;
    }
    // f(t(x)) as A + B·√R: u/v = u·conj(v)/(v·conj(v)); Error 201 when the
    // norm v.p² − v.q²·R is 0.
    WithRoot at(const RationalFunction& f) const {
        const RootQuotient u = at(f.numerator());
        const RootQuotient v = at(f.denominator());
        Poly<Rational> norm = v.p * v.p - v.q * v.q * R;
        const Poly<Rational> den = u.den * norm;
        return {make_rational_function((u.p * v.p - u.q * v.q * R) * v.den, Poly<Rational>(den)),
                make_rational_function((u.q * v.p - u.p * v.q) * v.den, Poly<Rational>(den))};
    }
};

// An antiderivative is one up to a constant; the number that the rational
// part leaves once written in x says nothing.
Expr without_constant_term(Context& ctx, const Expr& e) {
    if (!e.is_add()) return e;
    std::vector<Expr> kept;
    for (const Expr& term : e.operands())
        if (!term.is_number()) kept.push_back(term);
    if (kept.size() == e.operand_count()) return e;
    return kept.empty() ? make_small_integer(ctx, 0) : make_add(ctx, std::move(kept));
}

Expr root_field_to_expr(Context& ctx, const WithRoot& u, const Expr& radical) {
    return make_add(ctx, {rational_function_to_expr(ctx, u.a),
                          make_mul(ctx, {rational_function_to_expr(ctx, u.b), radical})});
}

// The integral in t written in x: the rational part and the arguments of
// the logarithms and arctangents as A + B·√R, so that no power of the radical
// and no nested quotient is left behind; log|u(t)| becomes log|P + Q·√R| −
// log|L| with L the common denominator. A term of any other shape is
// substituted as it is.
Expr back_in_x(Context& ctx, const Expr& value, const std::string& t_name, const Expr& t, const Expr& back,
               const RootField& field, const Expr& radical) {
    std::vector<Expr> out;
    // The rational terms gathered by denominator (the normalised value
    // spreads one quotient over many terms): adding them one by one as
    // rational functions would take a gcd for each.
    std::vector<std::pair<Poly<Rational>, Poly<Rational>>> by_denominator;
    const auto plain = [&](const Expr& term) {
        out.push_back(substitute_occurrences(ctx, logs_of_absolute_values(ctx, term, t_name), t, back));
    };
    const std::vector<Expr> terms = terms_of(value);
    for (const Expr& term : terms) {
        if (!contains_function_call(term)) {
            std::optional<RationalFunction> r = integrand_to_rational_function(ctx, term, t_name);
            if (!r) {
                plain(term);
                continue;
            }
            auto same = std::find_if(by_denominator.begin(), by_denominator.end(),
                                     [&](const auto& nd) { return nd.second == r->denominator(); });
            if (same == by_denominator.end())
                by_denominator.emplace_back(std::move(r->numerator()), std::move(r->denominator()));
            else
                same->first = same->first + r->numerator();
            continue;
        }
        // c·log(u) or c·atan(u), c free of t, u rational in t.
        std::vector<Expr> factors = factors_of(term);
        std::size_t call = factors.size();
        bool shaped = true;
        for (std::size_t i = 0; i < factors.size(); ++i) {
            if (is_free_of_variable(factors[i], t_name)) continue;
            const Expr& g = factors[i];
            if (call == factors.size() && g.is_function() && g.operand_count() == 1 &&
                (g.name() == fn::log || g.name() == fn::atan))
                call = i;
            else
                shaped = false;
        }
        std::optional<RationalFunction> u;
        if (shaped && call < factors.size()) u = integrand_to_rational_function(ctx, factors[call].operand(0), t_name);
        if (!u) {
            plain(term);
            continue;
        }
        const WithRoot w = field.at(*u);
        if (factors[call].name() == fn::atan) {
            factors[call] = make_function_call(ctx, fn::atan, {root_field_to_expr(ctx, w, radical)});
            out.push_back(make_mul(ctx, std::move(factors)));
            continue;
        }
        const Poly<Rational>& ad = w.a.denominator();
        const Poly<Rational>& bd = w.b.denominator();
        const Poly<Rational> L = divide_univariate(ad * bd, univariate_gcd(ad, bd)).first;
        const Poly<Rational> P = w.a.numerator() * divide_univariate(L, ad).first;
        const Poly<Rational> Q = w.b.numerator() * divide_univariate(L, bd).first;
        const Expr inside = make_add(ctx, {polynomial_to_expr(ctx, P), make_mul(ctx, {polynomial_to_expr(ctx, Q), radical})});
        // u of one sign in t keeps that sign in x; L and P + Q·√R may each
        // change theirs.
        const auto log_abs = [&](const Expr& v) {
            return make_function_call(ctx, fn::log, {make_function_call(ctx, fn::abs, {v})});
        };
        Expr log_u = is_constant_polynomial(L) ? log_abs(inside)
                                               : make_add(ctx, {log_abs(inside), make_mul(ctx, {make_small_integer(ctx, -1),
                                                                                             log_abs(polynomial_to_expr(ctx, L))})});
        factors[call] = std::move(log_u);
        out.push_back(make_mul(ctx, std::move(factors)));
    }
    std::optional<RationalFunction> rational;
    for (auto& [n, d] : by_denominator) {
        RationalFunction r = make_rational_function(std::move(n), std::move(d));
        rational = rational ? *rational + r : std::move(r);
    }
    if (rational) out.push_back(root_field_to_expr(ctx, field.at(*rational), radical));
    return make_add(ctx, std::move(out));
}

}  // namespace

std::optional<QuadraticRadical> find_quadratic_radical(const Expr& e, const std::string& var) {
    if (is_call(e, fn::sqrt)) {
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
    const std::optional<Rational> s = rational_sqrt(q->a);
    const std::optional<Rational> rho = rational_sqrt(q->c);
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
        const char* method = first ? "Euler I executed" : "Euler II executed";
        // The same pieces as polynomials in t.
        const std::vector<std::string> tv{t_name};
        const Poly<Rational> T(std::size_t{0}, tv);
        const auto c = [&](const Rational& r) { return Poly<Rational>(r, tv); };
        const Poly<Rational> T2 = T * T;
        Poly<Rational> pN, pD, pM;
        if (first) {
            pN = T2 - c(q->c);
            pD = c(q->b) - scale(T, Rational(2) * *s);
            pM = scale(T, q->b) - scale(T2, *s) - c(*s * q->c);
        } else {
            pN = c(q->b) - scale(T, Rational(2) * *rho);
            pD = T2 - c(q->a);
            pM = scale(T, q->b) - scale(T2, *rho) - c(*rho * q->a);
        }
        const SubstitutionInT sub{a, var, make_rational_function(pN, pD), make_rational_function(pM, pD)};
        // Factors free of x (sin(2)) wait outside as one constant.
        std::vector<Expr> constant_factors, rest;
        if (f.is_mul())
            for (const Expr& factor : f.operands())
                (is_free_of_variable(factor, var) && !factor.is_number() ? constant_factors : rest).push_back(factor);
        const Expr reduced = constant_factors.empty() ? f : make_mul(ctx, std::move(rest));
        if (std::optional<RationalFunction> g = rational_in_t(reduced, sub)) {
            // dx/dt = (N'·D − N·D')/D².
            const RationalFunction dx =
                make_rational_function(derivative(pN) * pD - pN * derivative(pD), pD * pD);
            const Expr F = rational_function_to_expr(ctx, *g * dx);
            IntegrationResult I = integrate_rational(ctx, F, t_name);
            if (!I.ok) I = integrate_risch(ctx, F, t_name);
            if (!I.ok) return IntegrationResult{false, f, "Euler: transformed integral non-elementary", false};
            // t in x: √R − s·x (Euler I) or (√R − ρ)/x (Euler II).
            const std::vector<std::string> xv{var};
            const Poly<Rational> X(std::size_t{0}, xv);
            const Poly<Rational> one(Rational(1), xv);
            const Poly<Rational> R = scale(X * X, q->a) + scale(X, q->b) + Poly<Rational>(q->c, xv);
            const RootField field{xv, R, first ? RootQuotient{scale(X, -*s), one, one}
                                               : RootQuotient{Poly<Rational>(-*rho, xv), one, X}};
            Expr value = without_constant_term(
                ctx, normalize_integral(ctx, back_in_x(ctx, I.value, t_name, t, back, field, a)));
            if (!constant_factors.empty()) {
                constant_factors.push_back(std::move(value));
                value = normalize_integral(ctx, make_mul(ctx, std::move(constant_factors)));
            }
            return IntegrationResult{true, std::move(value), method, false};
        }
        // f holds pieces free of x that are no numbers: the substitution on
        // the expression itself.
        const Expr x_of_t = make_mul(ctx, {N, make_pow(ctx, D, make_small_integer(ctx, -1))});
        const Expr root_of_t = make_mul(ctx, {M, make_pow(ctx, D, make_small_integer(ctx, -1))});
        const Expr g = substitute_occurrences(ctx, substitute_occurrences(ctx, f, a, root_of_t), x, x_of_t);
        const Expr dx = differentiate(ctx, x_of_t, t_name);
        // The substituted powers of quotients, (N·D^-1)^-1 among them, are
        // brought over one denominator first: expand alone leaves them nested.
        const Expr F = expand(ctx, canonical_simplify(ctx, make_mul(ctx, {g, dx})), kSubstitutedIntegrandTermLimit);
        IntegrationResult I = integrate_risch(ctx, F, t_name);
        if (!I.ok) return IntegrationResult{false, f, "Euler: transformed integral non-elementary", false};
        const Expr value = normalize_integral(
            ctx, substitute_occurrences(ctx, logs_of_absolute_values(ctx, I.value, t_name), t, back));
        return IntegrationResult{true, value, method, false};
    } catch (const Error& e) {
        return IntegrationResult{false, f, std::string("Euler failed: ") + e.what(), false};
    }
}

}  // namespace tovalix

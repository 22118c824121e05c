// Known definite integrals with parameters on [0, 1], [0, pi/2] and the whole line.
//
// Forms, each declining unless its conditions of convergence are shown:
//   U2  log(x)/(quadratic) on [0, 1] from a table, log(1 + x)/(1 + x^2); log(u)/(sum) with
//       any other u ends the chain
//   U11 sqrt(u)/x on [0, 1], u(0) > 0:             diverges to +inf
//   U12 sqrt(x^2 + c) on [0, 1], c > 0:            sqrt(1 + c)/2 + (c/2)·log((1 + sqrt(1 + c))/sqrt(c))
//   BT  x^a·(1 - x^2)^b on [0, 1], a, b > -1:      Gamma(s)·Gamma(t)/(2·Gamma(s + t)), s = (a + 1)/2, t = b + 1
//   V2  log(x)^m·log(1 + x)·[log(1 - x)]/x on [0, 1]: 7·pi^4/360, -3·zeta(3)/4, -5·zeta(3)/8
//   V3  log(x)^m·log(1 - x)^p/x on [0, 1]:         2·zeta(3), -pi^4/45
//   V4  log(x)^m/(1 - x) on [0, 1], m >= 1:        (-1)^m·m!·zeta(m + 1)
//   V6  log(x)^m/(1 + x) on [0, 1], 1 <= m <= 6:   (-1)^m·m!·(1 - 2^-m)·zeta(m + 1)
//   L5  atan(x)/x on [c, inf); acos(x)/x on [0, 1]: diverge to +inf
//   E3  e^(-a·x^2 + b·x + c)·[cos or sin](k·x) on the whole line, a > 0:
//       sqrt(pi/a)·e^((b^2 - k^2)/(4a) + c)·[cos or sin](k·b/(2a))
//   S1  sin(x)^p, cos(x)^p on [0, pi/2], p a symbol: sqrt(pi)·Gamma((p + 1)/2)/(2·Gamma(p/2 + 1))
// Read more widely after the chain: BT without a power of x; V6 up to m = 50; S1 for a number p > -1, and a whole p >=
// 0 on [0, pi].
#include <optional>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "expr/text/parser.h"
#include "integrate/definite_forms.h"
#include "integrate/definite_matcher.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/expr_to_rational_function.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

bool is_log_of(const Expr& e, const Expr& u) {
    return e.is_function() && e.name() == fn::log && e.operands().size() == 1 && e.operands()[0] == u;
}

// The count a factor adds to the powers of log(u): 1 for log(u), i for log(u)^i
// with i a positive integer; nothing for any other factor.
std::optional<long> log_power(const Expr& e, const Expr& u) {
    if (is_log_of(e, u)) return 1;
    if (e.is_pow() && is_log_of(e.operands()[0], u) && e.operands()[1].is_number()) {
        const std::optional<long> i = whole_number(expr_numeric_value(e.operands()[1]), 1L << 30);
        if (i && *i > 0) return i;
    }
    return std::nullopt;
}

// 1 + x and 1 - x as the builders make them.
struct UnitSums {
    Expr x, one_plus_x, one_minus_x;
    explicit UnitSums(const DefiniteFormInput& in) {
        const FormBuilder B{in.ctx};
        x = make_symbol(in.ctx, in.var);
        one_plus_x = B.add({B.num(1), x});
        one_minus_x = B.add({B.num(1), B.mul({B.num(-1), x})});
    }
};

}  // namespace

// U2: log(u)·g^-1, g a sum, on [0, 1]. For u = 1 + x only g = 1 + x^2 answers;
// for u = x, a table of denominators of degree <= 2; any other u (1 + x
// included, once its one denominator failed) ends the chain.
DefiniteFormOutcome form_log_over_sum(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul()) return {};
    std::optional<Expr> u, g;
    for (const Expr& op : in.f.operands()) {
        if (!u && op.is_function() && op.name() == fn::log && op.operands().size() == 1)
            u = op.operands()[0];
        else if (!g && op.is_pow() && op.operands()[1].is_number() &&
                 expr_numeric_value(op.operands()[1]) == Rational(-1) && op.operands()[0].is_add())
            g = op.operands()[0];
    }
    if (!u || !g) return {};
    const FormBuilder B{in.ctx};
    const UnitSums sums(in);
    const bool two_factors = in.f.operands().size() == 2;
    if (*u == sums.one_plus_x) {
        if (two_factors && *g == B.add({B.num(1), B.pow(sums.x, B.num(2))}))
            return {B.mul({B.num(Rational(1, 8)), B.pi(), B.log(B.num(2))}), false};
        return {std::nullopt, true};
    }
    if (!in.is_x(*u)) return {std::nullopt, true};
    if (!two_factors) return {};
    const std::optional<RationalFunction> rf = expr_to_rational_function(in.ctx, *g, in.var);
    if (!rf || total_degree(rf->denominator()) != 0 || total_degree(rf->numerator()) > 2) return {};
    const Rational d = rf->denominator().terms.front().coefficient;
    Rational c[3] = {Rational(0), Rational(0), Rational(0)};
    for (const PolyTerm<Rational>& t : rf->numerator().terms) c[t.monomial.exponent(0)] = t.coefficient / d;
    struct Row {
        int c0, c1, c2;
        const char* value;
    };
    // log(x)/(2 + x) is Li_2(-1/2), not a decimal fraction.
    static constexpr Row kRows[] = {{1, 1, 0, "-Pi^2/12"},
                                    {1, -1, 0, "-Pi^2/6"},
                                    {1, 0, -1, "-Pi^2/8"},
                                    {1, 0, 1, "-Catalan"},
                                    {2, 1, 0, "Polylog(2, -1/2)"}};
    for (const Row& r : kRows)
        if (c[0] == Rational(r.c0) && c[1] == Rational(r.c1) && c[2] == Rational(r.c2))
            return {parse_expression(in.ctx, r.value), false};
    return {};
}

// U11: sqrt(u)/x on [0, 1] when u(0) > 0 (u continuous from the right there):
// the integrand is about sqrt(u(0))/x near 0. sqrt(x)/x converges and gets no verdict.
std::optional<Expr> form_divergent_root_over_x(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Expr> root;
    bool reciprocal = false;
    for (const Expr& op : in.f.operands()) {
        if (is_variable_power(op, in.var, Rational(-1)))
            reciprocal = true;
        else if (op.is_function() && op.name() == fn::sqrt && op.operands().size() == 1)
            root = op;
    }
    if (!reciprocal || !root) return std::nullopt;
    const Expr at0 = canonical_simplify(
        in.ctx, substitute_variable(in.ctx, root->operands()[0], in.var, make_small_integer(in.ctx, 0)));
    const std::optional<int> sign = settled_sign(at0);
    if (sign && *sign > 0) return make_symbol(in.ctx, "inf");
    return std::nullopt;
}

// L5: atan(x)/x from a finite bound to +inf (about pi/(2x) there), acos(x)/x on
// [0, 1] (about pi/(2x) near 0). acos(x) is not real beyond 1: no verdict on [c, inf).
std::optional<Expr> form_divergent_inverse_trig_over_x(const DefiniteFormInput& in) {
    const bool to_infinity = in.class_a == 0 && in.class_b == 1;
    if ((!to_infinity && !in.unit_interval()) || !in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<std::string> t;
    bool reciprocal = false;
    for (const Expr& op : in.f.operands()) {
        if (is_variable_power(op, in.var, Rational(-1)))
            reciprocal = true;
        else if (op.is_function() && op.operands().size() == 1 && in.is_x(op.operands()[0]))
            t = op.name();
    }
    if (!reciprocal || !t) return std::nullopt;
    if ((to_infinity && *t == fn::atan) || (in.unit_interval() && (*t == fn::acos || *t == "arccos")))
        return make_symbol(in.ctx, "inf");
    return std::nullopt;
}

// BT: x^a·(1 - x^2)^b on [0, 1], exactly two factors: x^a a power of x (the
// bare x is none) or sqrt(x); (1 - x^2)^b a power, sqrt(1 - x^2) or its reciprocal.
std::optional<Expr> form_beta_in_squares(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr base = B.add({B.num(1), B.mul({B.num(-1), B.pow(x, B.num(2))})});
    std::optional<Rational> alpha, beta;
    for (const Expr& op : in.f.operands()) {
        if (!alpha && op.is_pow() && in.is_x(op.operands()[0])) {
            alpha = rational_constant(op.operands()[1]);
            if (!alpha) return std::nullopt;
        } else if (!alpha && op.is_function() && op.name() == fn::sqrt && op.operands().size() == 1 &&
                   in.is_x(op.operands()[0])) {
            alpha = Rational(1, 2);
        } else if (!beta && op.is_pow() && op.operands()[0] == base) {
            beta = rational_constant(op.operands()[1]);
            if (!beta) return std::nullopt;
        } else if (!beta && op.is_function() && op.name() == fn::sqrt && op.operands().size() == 1 &&
                   op.operands()[0] == base) {
            beta = Rational(1, 2);
        } else if (!beta && op.is_pow() && op.operands()[1].is_number() &&
                   expr_numeric_value(op.operands()[1]) == Rational(-1) && op.operands()[0].is_function() &&
                   op.operands()[0].name() == fn::sqrt && op.operands()[0].operands().size() == 1 &&
                   op.operands()[0].operands()[0] == base) {
            beta = Rational(-1, 2);
        } else {
            return std::nullopt;
        }
    }
    if (!alpha || !beta || !(*alpha > Rational(-1)) || !(*beta > Rational(-1))) return std::nullopt;
    const Rational s = (*alpha + Rational(1)) / Rational(2), t = *beta + Rational(1);
    return B.mul({B.num(Rational(1, 2)), B.gamma(B.num(s)), B.gamma(B.num(t)), B.inv(B.gamma(B.num(s + t)))});
}

// BT after the chain: (1 - x^2)^b alone (a = 0), as a power, sqrt(1 - x^2) or a
// power of it. With a power of x the antiderivative answers in closed form.
std::optional<Expr> form_beta_in_squares_general(const DefiniteFormInput& in) {
    if (!in.unit_interval()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr base = B.add({B.num(1), B.mul({B.num(-1), B.pow(x, B.num(2))})});
    const Expr& f = in.f;
    std::optional<Rational> beta;
    if (f.is_pow() && f.operands()[0] == base && f.operands()[1].is_number()) {
        beta = expr_numeric_value(f.operands()[1]);
    } else if (std::optional<Expr> r = sqrt_radicand(f); r && *r == base) {
        beta = f.is_pow() ? expr_numeric_value(f.operands()[1]) / Rational(2) : Rational(1, 2);
    }
    if (!beta || !(*beta > Rational(-1))) return std::nullopt;
    const Rational s(1, 2), t = *beta + Rational(1);
    return B.mul({B.num(Rational(1, 2)), B.gamma(B.num(s)), B.gamma(B.num(t)), B.inv(B.gamma(B.num(s + t)))});
}

// V2: products of 1/x, log(1 + x), at most one log(1 - x) and powers of log(x).
std::optional<Expr> form_logs_with_one_plus_x(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul()) return std::nullopt;
    const UnitSums sums(in);
    bool reciprocal = false, plus = false, minus = false;
    long m = 0;
    for (const Expr& op : in.f.operands()) {
        if (!reciprocal && is_variable_power(op, in.var, Rational(-1)))
            reciprocal = true;
        else if (std::optional<long> i = log_power(op, sums.x))
            m += *i;
        else if (!plus && is_log_of(op, sums.one_plus_x))
            plus = true;
        else if (!minus && is_log_of(op, sums.one_minus_x))
            minus = true;
        else
            return std::nullopt;
    }
    if (!reciprocal || !plus) return std::nullopt;
    const FormBuilder B{in.ctx};
    if (m == 2 && !minus) return B.mul({B.num(Rational(7, 360)), B.pow(B.pi(), B.num(4))});
    if (m == 1 && !minus) return B.mul({B.num(Rational(-3, 4)), B.zeta(3)});
    if (m == 0 && minus) return B.mul({B.num(Rational(-5, 8)), B.zeta(3)});
    return std::nullopt;
}

// V3: products of 1/x, a power of log(1 - x) and powers of log(x).
std::optional<Expr> form_logs_with_one_minus_x(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul()) return std::nullopt;
    const UnitSums sums(in);
    bool reciprocal = false, plain = false;
    long m = 0, p = 0;
    for (const Expr& op : in.f.operands()) {
        if (!reciprocal && is_variable_power(op, in.var, Rational(-1))) {
            reciprocal = true;
        } else if (std::optional<long> i = log_power(op, sums.x)) {
            m += *i;
        } else if (!plain && is_log_of(op, sums.one_minus_x)) {
            plain = true;
        } else if (std::optional<long> j = log_power(op, sums.one_minus_x)) {
            p += *j;
        } else {
            return std::nullopt;
        }
    }
    if (!reciprocal) return std::nullopt;
    const FormBuilder B{in.ctx};
    if (p == 2 && m == 0 && !plain) return B.mul({B.num(2), B.zeta(3)});
    if (plain && p == 0 && m == 2) return B.mul({B.num(Rational(-1, 45)), B.pow(B.pi(), B.num(4))});
    return std::nullopt;
}

namespace {

// log(x)^m over 1 - x (sign -1) or 1 + x (sign +1) on [0, 1], exactly two
// factors: the power m of the logarithm and the sign; nothing for another shape.
std::optional<std::pair<long, int>> log_power_over_linear(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    const FormBuilder B{in.ctx};
    const UnitSums sums(in);
    std::optional<long> m;
    std::optional<int> sign;
    for (const Expr& op : in.f.operands()) {
        if (std::optional<long> i = log_power(op, sums.x))
            m = *i;
        else if (op == B.inv(sums.one_minus_x))
            sign = -1;
        else if (op == B.inv(sums.one_plus_x))
            sign = 1;
        else
            return std::nullopt;
    }
    if (!m || !sign) return std::nullopt;
    return std::make_pair(*m, *sign);
}

}  // namespace

// The exponent of log(x) in V4 is bounded only by the cost of m! and of the
// zeta value: 10^4 keeps both well under a second.
constexpr long kMostLogPowerOverOneMinusX = 10000;

// V4: log(x)^m/(1 - x) = (-1)^m·m!·zeta(m + 1).
std::optional<Expr> form_log_power_over_one_minus_x(const DefiniteFormInput& in) {
    const std::optional<std::pair<long, int>> s = log_power_over_linear(in);
    if (!s || s->second != -1 || s->first > kMostLogPowerOverOneMinusX) return std::nullopt;
    const long m = s->first;
    Rational c = factorial(m);
    if (m % 2 == 1) c = -c;
    const FormBuilder B{in.ctx};
    return B.mul({B.num(c), zeta_value(B, m + 1)});
}

namespace {

// log(x)^m/(1 + x) = (-1)^m·m!·(1 - 2^-m)·zeta(m + 1) for m <= most.
std::optional<Expr> log_power_over_one_plus_x(const DefiniteFormInput& in, long most) {
    const std::optional<std::pair<long, int>> s = log_power_over_linear(in);
    if (!s || s->second != 1 || s->first > most) return std::nullopt;
    const long m = s->first;
    Rational c = factorial(m), power(1);
    if (m % 2 == 1) c = -c;
    for (long i = 0; i < m; ++i) power = power * Rational(2);
    c = c * (Rational(1) - Rational(1) / power);
    const FormBuilder B{in.ctx};
    return B.mul({B.num(c), zeta_value(B, m + 1)});
}

}  // namespace

// V6: m <= 6.
std::optional<Expr> form_log_power_over_one_plus_x(const DefiniteFormInput& in) {
    return log_power_over_one_plus_x(in, 6);
}

// V6 after the chain: m <= 50, where the zeta values stay cheap.
std::optional<Expr> form_log_power_over_one_plus_x_general(const DefiniteFormInput& in) {
    return log_power_over_one_plus_x(in, 50);
}

namespace {

// sin(x)^p and cos(x)^p on [0, pi/2]: sqrt(pi)·Gamma((p + 1)/2)/(2·Gamma(p/2 + 1)),
// for a symbol p and, when `numbers`, for a number p > -1; with `numbers` also a
// whole p >= 0 on [0, pi]: twice that, and 0 for an odd power of cos.
std::optional<Expr> trig_power(const DefiniteFormInput& in, bool numbers) {
    const bool to_half_pi = in.zero_to_pi_multiple(Rational(1, 2));
    const bool to_pi = numbers && in.zero_to_pi_multiple(Rational(1));
    if (!to_half_pi && !to_pi) return std::nullopt;
    const Expr& f = in.f;
    if (!f.is_pow() || !f.operands()[0].is_function() || f.operands()[0].operands().size() != 1 ||
        !in.is_x(f.operands()[0].operands()[0]))
        return std::nullopt;
    const std::string& t = f.operands()[0].name();
    if (t != fn::sin && t != fn::cos) return std::nullopt;
    const Expr& p = f.operands()[1];
    const FormBuilder B{in.ctx};
    if (numbers && p.is_number()) {
        const Rational q = expr_numeric_value(p);
        if (!(q > Rational(-1))) return std::nullopt;  // not integrable at the zero of sin or cos
        if (to_pi) {
            const std::optional<long> n = whole_number(q, 1000);
            if (!n || *n < 0) return std::nullopt;
            if (t == fn::cos && *n % 2 == 1) return B.num(0);
        }
    } else if (!p.is_symbol() || to_pi) {
        return std::nullopt;
    }
    const Expr half = B.num(Rational(1, 2));
    const Expr value = B.mul({B.sqrt(B.pi()), B.gamma(B.mul({half, B.add({p, B.num(1)})})), half,
                              B.inv(B.gamma(B.add({B.mul({half, p}), B.num(1)})))});
    return canonical_simplify(in.ctx, to_pi ? B.mul({B.num(2), value}) : value);
}

}  // namespace

// S1: a symbol p on [0, pi/2].
std::optional<Expr> form_trig_power(const DefiniteFormInput& in) { return trig_power(in, false); }

// S1 after the chain: number powers as well, and whole powers on [0, pi].
std::optional<Expr> form_trig_power_general(const DefiniteFormInput& in) { return trig_power(in, true); }

// E3: the whole-line Gaussian e^(-a·x^2 + b·x + c), a product of exponentials,
// optionally times cos(k·x) or sin(k·x) (the argument x or a number times x).
std::optional<Expr> form_shifted_gaussian(const DefiniteFormInput& in) {
    if (!in.whole_line()) return std::nullopt;
    const FormBuilder B{in.ctx};
    std::vector<Expr> exponents;
    std::optional<Expr> wave;
    Rational k(0);
    for (const Expr& op : factors_of(in.f)) {
        if (op.is_function() && op.name() == fn::exp && op.operands().size() == 1) {
            exponents.push_back(op.operands()[0]);
            continue;
        }
        if (wave || !op.is_function() || (op.name() != fn::cos && op.name() != fn::sin) || op.operands().size() != 1)
            return std::nullopt;
        const Expr& w = op.operands()[0];
        if (in.is_x(w)) {
            k = Rational(1);
        } else if (w.is_mul() && w.operands().size() == 2 && w.operands()[0].is_number() && in.is_x(w.operands()[1])) {
            k = expr_numeric_value(w.operands()[0]);
        } else if (w.is_mul() && w.operands().size() == 2 && w.operands()[1].is_number() && in.is_x(w.operands()[0])) {
            k = expr_numeric_value(w.operands()[1]);
        } else {
            return std::nullopt;
        }
        wave = op;
    }
    if (exponents.empty()) return std::nullopt;
    // Terms free of x are the constant c, kept as e^c.
    std::vector<Expr> constant_terms, polynomial_terms;
    const Expr exponent_sum = B.add(exponents);
    for (const Expr& t : terms_of(exponent_sum)) {
        if (is_free_of_variable(t, in.var))
            constant_terms.push_back(t);
        else
            polynomial_terms.push_back(t);
    }
    const std::optional<RationalFunction> rf = expr_to_rational_function(in.ctx, B.add(polynomial_terms), in.var);
    if (!rf || total_degree(rf->denominator()) != 0 || total_degree(rf->numerator()) != 2) return std::nullopt;
    const Rational d = rf->denominator().terms.front().coefficient;
    Rational c[3] = {Rational(0), Rational(0), Rational(0)};
    for (const PolyTerm<Rational>& t : rf->numerator().terms) c[t.monomial.exponent(0)] = t.coefficient / d;
    const Rational a = -c[2], b = c[1];
    if (!(a > Rational(0))) return std::nullopt;
    constant_terms.push_back(B.num(c[0]));
    // exp(-a x^2 + b x) e^{ikx} integrates to sqrt(pi/a) exp((b + ik)^2/(4a)).
    std::vector<Expr> value{B.sqrt(B.mul({B.pi(), B.num(Rational(1) / a)})),
                            B.fn(fn::exp, {B.add({B.num((b * b - k * k) / (Rational(4) * a)), B.add(constant_terms)})})};
    if (wave) value.push_back(B.fn(wave->name().c_str(), {B.num(k * b / (Rational(2) * a))}));
    return canonical_simplify(in.ctx, B.mul(value));
}

// U12: sqrt(x^2 + c) on [0, 1].
std::optional<Expr> form_root_of_square_plus_constant(const DefiniteFormInput& in) {
    if (!in.unit_interval()) return std::nullopt;
    const std::optional<Expr> u = sqrt_radicand(in.f);
    if (!u || !in.f.is_function() || !u->is_add() || u->operands().size() != 2) return std::nullopt;
    std::optional<Expr> c;
    bool square = false;
    for (const Expr& t : u->operands()) {
        if (is_variable_squared(t, in.var))
            square = true;
        else if (is_free_of_variable(t, in.var))
            c = t;
    }
    if (!square || !c) return std::nullopt;
    const std::optional<int> sign = settled_sign(*c);
    if (!sign || *sign <= 0) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr root = B.sqrt(B.add({B.num(1), *c}));
    return canonical_simplify(
        in.ctx,
        B.add({B.mul({B.num(Rational(1, 2)), root}),
               B.mul({B.num(Rational(1, 2)), *c, B.log(B.mul({B.add({B.num(1), root}), B.inv(B.sqrt(*c))}))})}));
}

}  // namespace tovalix

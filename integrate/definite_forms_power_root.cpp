// Known definite integrals with parameters on [0, 1], [0, pi/2], [0, pi] and the whole line.
//
// Forms, each declining unless its conditions of convergence are shown:
//   B   x^a·(1 - x^2)^b on [0, 1], a, b > -1:      Gamma(s)·Gamma(t)/(2·Gamma(s + t)), s = (a + 1)/2, t = b + 1
//   U12 sqrt(x^2 + c) on [0, 1], c > 0:            sqrt(1 + c)/2 + (c/2)·log((1 + sqrt(1 + c))/sqrt(c))
//   U11 sqrt(u)/x on [0, 1], u(0) > 0:             diverges to +inf
//   L5  atan(x)/x on [c, inf); acos(x)/x on [0, 1]: diverge to +inf
//   LP  log(x)^m/(1 - x) on [0, 1], m >= 1:        (-1)^m·m!·zeta(m + 1)
//       log(x)^m/(1 + x) on [0, 1], m >= 1:        (-1)^m·m!·(1 - 2^-m)·zeta(m + 1)
//   S1  sin(x)^p, cos(x)^p on [0, pi/2]:           sqrt(pi)·Gamma((p + 1)/2)/(2·Gamma(p/2 + 1)), p > -1 or a symbol
//       the same for a whole p >= 0 on [0, pi]:     twice that, and 0 for cos(x)^p with p odd
//   E3  e^(-a·x^2 + b·x + c)·[cos or sin](k·x) on the whole line, a > 0:
//       sqrt(pi/a)·e^((b^2 - k^2)/(4a) + c)·[cos or sin](k·b/(2a))
#include <optional>

#include "expr/expr_predicates.h"
#include "integrate/definite_forms.h"
#include "integrate/definite_matcher.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/expr_to_rational_function.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

std::optional<long> whole_number(const Rational& r, long most) {
    if (r.denominator() != 1 || !r.numerator().fits_slong_p()) return std::nullopt;
    const long v = r.numerator().get_si();
    if (v < -most || v > most) return std::nullopt;
    return v;
}

// B: x^a·(1 - x^2)^b, the factors x^a (x, sqrt(x), x^q) and (1 - x^2)^b (sqrt, reciprocal sqrt, powers).
std::optional<Expr> beta_in_squares(const DefiniteFormInput& in) {
    if (!in.unit_interval()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr base = B.add({B.num(1), B.mul({B.num(-1), B.pow(x, B.num(2))})});
    std::optional<Rational> alpha, beta;
    for (const Expr& op : factors_of(in.f)) {
        if (in.is_x(op) && !alpha) {
            alpha = Rational(1);
        } else if (op.is_pow() && in.is_x(op.operands()[0]) && op.operands()[1].is_number() && !alpha) {
            alpha = expr_numeric_value(op.operands()[1]);
        } else if (op == base && !beta) {
            beta = Rational(1);
        } else if (op.is_pow() && op.operands()[0] == base && op.operands()[1].is_number() && !beta) {
            beta = expr_numeric_value(op.operands()[1]);
        } else if (std::optional<Expr> r = sqrt_radicand(op); r && *r == base && !beta) {
            beta = op.is_pow() ? expr_numeric_value(op.operands()[1]) / Rational(2) : Rational(1, 2);
        } else if (op.is_function() && op.name() == "sqrt" && op.operands().size() == 1 && in.is_x(op.operands()[0]) &&
                   !alpha) {
            alpha = Rational(1, 2);
        } else {
            return std::nullopt;
        }
    }
    if (!beta) return std::nullopt;
    if (!alpha) alpha = Rational(0);
    if (!(*alpha > Rational(-1)) || !(*beta > Rational(-1))) return std::nullopt;
    const Rational s = (*alpha + Rational(1)) / Rational(2), t = *beta + Rational(1);
    return B.mul({B.num(Rational(1, 2)), B.gamma(B.num(s)), B.gamma(B.num(t)), B.inv(B.gamma(B.num(s + t)))});
}

// U12: sqrt(x^2 + c) on [0, 1].
std::optional<Expr> root_of_square_plus_constant(const DefiniteFormInput& in) {
    if (!in.unit_interval()) return std::nullopt;
    const std::optional<Expr> u = sqrt_radicand(in.f);
    if (!u || !in.f.is_function() || !u->is_add() || u->operands().size() != 2) return std::nullopt;
    std::optional<Expr> c;
    bool square = false;
    for (const Expr& t : u->operands()) {
        if (is_variable_squared(t, in.var)) square = true;
        else if (is_free_of_variable(t, in.var)) c = t;
    }
    if (!square || !c) return std::nullopt;
    const std::optional<int> sign = settled_sign(*c);
    if (!sign || *sign <= 0) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr root = B.sqrt(B.add({B.num(1), *c}));
    return canonical_simplify(
        in.ctx, B.add({B.mul({B.num(Rational(1, 2)), root}),
                       B.mul({B.num(Rational(1, 2)), *c, B.log(B.mul({B.add({B.num(1), root}), B.inv(B.sqrt(*c))}))})}));
}

// U11 and L5: divergence verdicts.
std::optional<Expr> divergent_quotients(const DefiniteFormInput& in) {
    if (!in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Expr> other;
    bool reciprocal = false;
    for (const Expr& op : in.f.operands()) {
        if (is_variable_power(op, in.var, Rational(-1))) reciprocal = true;
        else other = op;
    }
    if (!reciprocal || !other) return std::nullopt;
    const Expr inf = make_symbol(in.ctx, "inf");
    if (in.unit_interval()) {
        // u/x near 0 with u(0) > 0 (u continuous from the right there) is not integrable.
        if (other->is_function() && other->operands().size() == 1 &&
            (other->name() == "sqrt" || other->name() == "acos")) {
            const Expr at0 = canonical_simplify(
                in.ctx, substitute_variable(in.ctx, *other, in.var, make_small_integer(in.ctx, 0)));
            const std::optional<int> sign = settled_sign(at0);
            if (sign && *sign > 0) return inf;
        }
        return std::nullopt;
    }
    // atan(x)/x tends to pi/(2x) at +inf: not integrable; it is finite at 0.
    if (in.class_a == 0 && in.class_b == 1 && other->is_function() && other->name() == "atan" &&
        other->operands().size() == 1 && in.is_x(other->operands()[0]) && settled_sign(in.a).value_or(-1) >= 0)
        return inf;
    return std::nullopt;
}

// LP: log(x)^m over 1 - x or 1 + x on [0, 1].
std::optional<Expr> log_power_over_linear(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr log_x = B.log(x);
    std::optional<long> m;
    std::optional<int> sign;
    for (const Expr& op : in.f.operands()) {
        if (op == log_x) {
            m = 1;
        } else if (op.is_pow() && op.operands()[0] == log_x && op.operands()[1].is_number()) {
            m = whole_number(expr_numeric_value(op.operands()[1]), 50);
            if (!m) return std::nullopt;
        } else if (op == B.inv(B.add({B.num(1), B.mul({B.num(-1), x})}))) {
            sign = -1;
        } else if (op == B.inv(B.add({B.num(1), x}))) {
            sign = 1;
        } else {
            return std::nullopt;
        }
    }
    if (!m || !sign || *m < 1) return std::nullopt;
    Rational c = factorial(*m);
    if (*m % 2 == 1) c = -c;
    if (*sign > 0) {
        Rational power(1);
        for (long i = 0; i < *m; ++i) power = power * Rational(2);
        c = c * (Rational(1) - Rational(1) / power);
    }
    return B.mul({B.num(c), zeta_value(B, *m + 1)});
}

// S1: powers of sin and cos to pi/2 (and whole powers to pi).
std::optional<Expr> trig_power(const DefiniteFormInput& in) {
    const bool to_half_pi = in.zero_to_pi_multiple(Rational(1, 2));
    const bool to_pi = in.zero_to_pi_multiple(Rational(1));
    if (!to_half_pi && !to_pi) return std::nullopt;
    const Expr& f = in.f;
    if (!f.is_pow() || !f.operands()[0].is_function() || f.operands()[0].operands().size() != 1 ||
        !in.is_x(f.operands()[0].operands()[0]))
        return std::nullopt;
    const std::string& t = f.operands()[0].name();
    if (t != "sin" && t != "cos") return std::nullopt;
    const Expr& p = f.operands()[1];
    const FormBuilder B{in.ctx};
    if (p.is_number()) {
        const Rational q = expr_numeric_value(p);
        if (!(q > Rational(-1))) return std::nullopt;
        if (to_pi) {
            const std::optional<long> n = whole_number(q, 1000);
            if (!n || *n < 0) return std::nullopt;
            if (t == "cos" && *n % 2 == 1) return B.num(0);
        }
    } else if (!p.is_symbol() || to_pi) {
        return std::nullopt;
    }
    const Expr half = B.num(Rational(1, 2));
    const Expr value = B.mul({B.sqrt(B.pi()), B.gamma(B.mul({half, B.add({p, B.num(1)})})), half,
                              B.inv(B.gamma(B.add({B.mul({half, p}), B.num(1)})))});
    return canonical_simplify(in.ctx, to_pi ? B.mul({B.num(2), value}) : value);
}

// E3: the whole-line Gaussian with a linear term, optionally times cos(k·x) or sin(k·x).
std::optional<Expr> shifted_gaussian(const DefiniteFormInput& in) {
    if (!in.whole_line()) return std::nullopt;
    const FormBuilder B{in.ctx};
    std::vector<Expr> exponents;
    std::optional<Expr> wave;
    for (const Expr& op : factors_of(in.f)) {
        if (op.is_function() && op.name() == "exp" && op.operands().size() == 1) {
            exponents.push_back(op.operands()[0]);
        } else if (op.is_function() && (op.name() == "cos" || op.name() == "sin") && op.operands().size() == 1 && !wave) {
            wave = op;
        } else if (is_free_of_variable(op, in.var)) {
            // A constant factor rides along.
            exponents.push_back(B.log(op));
            if (settled_sign(op).value_or(0) <= 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (exponents.empty()) return std::nullopt;
    std::vector<Expr> constant_factor;
    Expr exponent_sum = B.add(exponents);
    // Constants (log of the factors above) are split off before the polynomial reading.
    std::vector<Expr> polynomial_terms;
    if (exponent_sum.is_add()) {
        for (const Expr& t : exponent_sum.operands()) {
            if (is_free_of_variable(t, in.var)) constant_factor.push_back(t);
            else polynomial_terms.push_back(t);
        }
    } else {
        polynomial_terms.push_back(exponent_sum);
    }
    const std::optional<RationalFunction> rf = expr_to_rational_function(in.ctx, B.add(polynomial_terms), in.var);
    if (!rf || total_degree(rf->denominator()) != 0 || total_degree(rf->numerator()) != 2) return std::nullopt;
    const Rational d = rf->denominator().terms.front().coefficient;
    Rational c[3] = {Rational(0), Rational(0), Rational(0)};
    for (const PolyTerm<Rational>& t : rf->numerator().terms) c[t.monomial.exponent(0)] = t.coefficient / d;
    const Rational a = -c[2], b = c[1];
    if (!(a > Rational(0))) return std::nullopt;
    constant_factor.push_back(B.num(c[0]));
    Rational k(0);
    Expr phase_offset = B.num(0);
    if (wave) {
        const Expr& g = wave->operands()[0];
        const std::optional<RationalFunction> lin = expr_to_rational_function(in.ctx, g, in.var);
        if (!lin || total_degree(lin->denominator()) != 0 || total_degree(lin->numerator()) != 1) return std::nullopt;
        const Rational dd = lin->denominator().terms.front().coefficient;
        for (const PolyTerm<Rational>& t : lin->numerator().terms) {
            if (t.monomial.exponent(0) == 1) k = t.coefficient / dd;
            else phase_offset = B.num(t.coefficient / dd);
        }
    }
    // exp(-a x^2 + b x) e^{i(kx + phi)} integrates to sqrt(pi/a) exp((b + ik)^2/(4a)) e^{i phi}.
    std::vector<Expr> value{B.sqrt(B.mul({B.pi(), B.num(Rational(1) / a)})),
                            B.fn("exp", {B.add({B.num((b * b - k * k) / (Rational(4) * a)), B.add(constant_factor)})})};
    if (wave) {
        const Expr phase = B.add({B.num(k * b / (Rational(2) * a)), phase_offset});
        value.push_back(B.fn(wave->name().c_str(), {phase}));
    }
    return canonical_simplify(in.ctx, B.mul(value));
}

}  // namespace

DefiniteFormOutcome match_power_and_root_forms(const DefiniteFormInput& in) {
    for (auto form : {beta_in_squares, root_of_square_plus_constant, divergent_quotients, log_power_over_linear,
                      trig_power, shifted_gaussian})
        if (std::optional<Expr> v = form(in)) return {v, false};
    return {};
}

}  // namespace tovalix

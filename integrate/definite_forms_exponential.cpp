// Known definite integrals of exponentials: Gaussians (Erf, Erfi), Gamma
// integrals x^p·e^(-c·x), e^(-c·x^n), Beta on [0, 1].
//
// Forms, in chain order (c > 0 and the exponents' bounds are shown, not assumed):
//   G1  e^(-c·x^2)       whole line: sqrt(pi/c); half-line: half of that;
//                        0..b: sqrt(pi)/(2 sqrt c)·Erf(sqrt(c)·b)
//   G2  e^(c·x^2)        0..b: sqrt(pi)/(2 sqrt c)·Erfi(sqrt(c)·b)
//   G3  x^p·e^(-c·x)     half-line, p > -1, the argument -1·c·x: Gamma(p + 1)/c^(p + 1)
//   G4  x^p·(1 - x)^q    [0, 1], p, q > -1, both powers: Gamma(p + 1)·Gamma(q + 1)/Gamma(p + q + 2)
//   G5  e^(-c·x^n)       half-line, n > 1: Gamma(1 + 1/n)·c^(-1/n)
// Read more widely after the chain: G3 with any power of x (or none) and any rate c.
#include <optional>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "integrate/definite_forms.h"
#include "integrate/definite_matcher.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {

std::optional<int> settled_sign(const Expr& e) {
    const ConstantSign s = constant_sign(e, 0);
    if (s.status != ConstantValueStatus::ok) return std::nullopt;
    return s.sign;
}

namespace {

// exp(u) with u = (constant) · x^n: the constant and n; nothing for another shape.
struct ScaledPower {
    Expr coefficient;
    Rational exponent;
};

std::optional<ScaledPower> exponential_of_power(const DefiniteFormInput& in, const Expr& f) {
    if (!(f.is_function() && f.name() == fn::exp && f.operands().size() == 1)) return std::nullopt;
    const Expr& u = f.operands()[0];
    const FormBuilder B{in.ctx};
    std::vector<Expr> coefficient;
    std::optional<Rational> n;
    for (const Expr& op : factors_of(u)) {
        if (in.is_x(op)) {
            if (n) return std::nullopt;
            n = Rational(1);
        } else if (op.is_pow() && in.is_x(op.operands()[0]) && op.operands()[1].is_number()) {
            if (n) return std::nullopt;
            n = expr_numeric_value(op.operands()[1]);
        } else if (is_free_of_variable(op, in.var)) {
            coefficient.push_back(op);
        } else {
            return std::nullopt;
        }
    }
    if (!n) return std::nullopt;
    return ScaledPower{coefficient.empty() ? B.num(1) : B.mul(coefficient), *n};
}

}  // namespace

// G1 and G2.
std::optional<Expr> form_gaussian(const DefiniteFormInput& in) {
    const std::optional<ScaledPower> g = exponential_of_power(in, in.f);
    if (!g || g->exponent != Rational(2)) return std::nullopt;
    const FormBuilder B{in.ctx};
    const std::optional<int> sign = settled_sign(g->coefficient);
    if (!sign || *sign == 0) return std::nullopt;
    if (*sign < 0) {
        // G1: e^(-c x^2), c = -coefficient > 0.
        const Expr c = B.mul({B.num(-1), g->coefficient});
        const Expr root_pi_over_root_c = B.mul({B.sqrt(B.pi()), B.inv(B.sqrt(c))});
        if (in.whole_line()) return root_pi_over_root_c;
        if (in.half_line()) return B.mul({B.num(Rational(1, 2)), root_pi_over_root_c});
        if (in.zero_to_positive())
            return B.mul({B.num(Rational(1, 2)), root_pi_over_root_c, B.fn(fn::Erf, {B.mul({B.sqrt(c), in.b})})});
        return std::nullopt;
    }
    // G2: e^(c x^2), c > 0, up to a positive number.
    if (in.zero_to_positive())
        return B.mul({B.num(Rational(1, 2)), B.sqrt(B.pi()), B.inv(B.sqrt(g->coefficient)),
                      B.fn(fn::Erfi, {B.mul({B.sqrt(g->coefficient), in.b})})});
    return std::nullopt;
}

namespace {

// The rate k of exp(v) when v is the product of -1, x and factors free of x: e^(-k·x).
std::optional<Expr> decay_rate(const DefiniteFormInput& in, const Expr& e) {
    if (!(e.is_function() && e.name() == fn::exp && e.operands().size() == 1 && e.operands()[0].is_mul()))
        return std::nullopt;
    bool sign = false, variable = false;
    std::vector<Expr> k;
    for (const Expr& op : e.operands()[0].operands()) {
        if (!sign && op.is_number() && expr_numeric_value(op) == Rational(-1))
            sign = true;
        else if (!variable && in.is_x(op))
            variable = true;
        else if (is_free_of_variable(op, in.var))
            k.push_back(op);
        else
            return std::nullopt;
    }
    if (!sign || !variable) return std::nullopt;
    return k.empty() ? make_small_integer(in.ctx, 1) : make_mul(in.ctx, k);
}

}  // namespace

// G3: x^p·e^(-c·x) on the half-line: exactly one power x^p and one exponential
// whose argument holds the factor -1 (e^(-2·x), a product of -2 and x, is not one).
std::optional<Expr> form_gamma_integral(const DefiniteFormInput& in) {
    if (!in.half_line() || !in.f.is_mul()) return std::nullopt;
    std::optional<Rational> p;
    std::optional<Expr> c;
    for (const Expr& op : in.f.operands()) {
        if (std::optional<Rational> q = number_power_of_x(in, op); q && !p)
            p = q;
        else if (std::optional<Expr> k = decay_rate(in, op); k && !c)
            c = k;
        else
            return std::nullopt;
    }
    if (!p || !c) return std::nullopt;
    if (!(*p > Rational(-1))) return std::nullopt;  // not integrable at 0
    const std::optional<int> sign = settled_sign(*c);
    if (!sign || *sign <= 0) return std::nullopt;  // no decay
    const FormBuilder B{in.ctx};
    const Expr p1 = B.num(*p + Rational(1));
    if (c->is_number() && expr_numeric_value(*c) == Rational(1)) return B.gamma(p1);
    return B.mul({B.gamma(p1), B.inv(B.pow(*c, p1))});
}

// G3 read widely, after the chain: x^p·e^(-c·x) with x^p any power of x (x,
// sqrt(x), x^q) or none, and any rate c shown positive (e^(-2·x) included).
std::optional<Expr> form_gamma_integral_general(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    std::optional<Rational> p;
    std::optional<ScaledPower> e;
    for (const Expr& op : factors_of(in.f)) {
        if (std::optional<Rational> q = power_of_x(in, op); q && !p) {
            p = q;
        } else if (!e && (e = exponential_of_power(in, op))) {
            if (e->exponent != Rational(1)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!e) return std::nullopt;
    if (!p) p = Rational(0);
    if (!(*p > Rational(-1))) return std::nullopt;  // not integrable at 0
    const FormBuilder B{in.ctx};
    const Expr c = B.mul({B.num(-1), e->coefficient});
    const std::optional<int> sign = settled_sign(c);
    if (!sign || *sign <= 0) return std::nullopt;  // no decay
    const Expr p1 = B.num(*p + Rational(1));
    return B.mul({B.gamma(p1), B.inv(B.pow(c, p1))});
}

// G4: x^p·(1 - x)^q on [0, 1], both factors powers.
std::optional<Expr> form_beta_integral(const DefiniteFormInput& in) {
    if (!in.unit_interval() || !in.f.is_mul()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr one_minus_x = B.add({B.num(1), B.mul({B.num(-1), x})});
    std::optional<Rational> p, q;
    for (const Expr& op : in.f.operands()) {
        if (std::optional<Rational> e = number_power_of_x(in, op); e && !p) {
            p = e;
        } else if (op.is_pow() && op.operands()[0] == one_minus_x && op.operands()[1].is_number() && !q) {
            q = expr_numeric_value(op.operands()[1]);
        } else {
            return std::nullopt;
        }
    }
    if (!p || !q || !(*p > Rational(-1)) || !(*q > Rational(-1))) return std::nullopt;
    return B.mul({B.gamma(B.num(*p + Rational(1))), B.gamma(B.num(*q + Rational(1))),
                  B.inv(B.gamma(B.num(*p + *q + Rational(2))))});
}

// G5: e^(-c·x^n), n > 1, on the half-line.
std::optional<Expr> form_stretched_exponential(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const std::optional<ScaledPower> g = exponential_of_power(in, in.f);
    if (!g || !(g->exponent > Rational(1))) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr c = B.mul({B.num(-1), g->coefficient});
    const std::optional<int> sign = settled_sign(c);
    if (!sign || *sign <= 0) return std::nullopt;
    const Rational n = g->exponent;
    return B.mul({B.gamma(B.num(Rational(1) + Rational(1) / n)), B.pow(c, B.num(Rational(-1) / n))});
}

}  // namespace tovalix

// Integration rules for products of powers of x with exponentials, sines and cosines (slots 68, 73 and 74).
#include "integrate/rules_products.h"

#include <map>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

namespace {

using rule_shapes::num;
using rule_shapes::call;

// Exact rational complex number, used to form powers of z = a + b·i without rounding.
struct Complex {
    Rational re, im;
};

// The ordinary complex product (p.re + p.im·i)(q.re + q.im·i).
Complex times(const Complex& p, const Complex& q) { return {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re}; }

// x (1) or x^k with an integer k >= 1 (k), else nothing.
std::optional<long> degree_of(const Expr& f, const std::string& var, long max_degree) {
    if (is_the_variable(f, var)) return 1L;
    // Only integer exponents count. For example, x^(1/2) returns nothing, so callers treat it as
    // an unrelated factor.
    if (f.is_pow() && f.operand_count() == 2 && is_the_variable(f.operand(0), var) && f.operand(1).is_integer()) {
        const Rational k = expr_numeric_value(f.operand(1));
        if (k >= Rational(1) && k <= Rational(max_degree)) return k.numerator().get_si();
        // Callers treat 0 as a decline, because the factor is a power of x but its degree is out
        // of range.
        return 0L;  // a power of x, but not one answered here
    }
    return std::nullopt;
}

// The three factors x^n, and the pair of sin, cos (or sinh, cosh) of x, of
// slots 73 and 74: the degree and the count of each name, or nothing.
struct SinCosProduct {
    long degree = 0;
    std::map<std::string, int> names;
};

std::optional<SinCosProduct> read_sin_cos_product(const Expr& integrand, const std::string& var, bool powers) {
    // Exactly three factors. Since a degree, a first name and a second name are all needed for a
    // result, an accepted product never contains a numeric factor.
    if (!integrand.is_mul() || integrand.operand_count() != 3) return std::nullopt;
    SinCosProduct p;
    for (const Expr& f : integrand.operands()) {
        if (is_the_variable(f, var)) {
            p.degree = 1;
        } else if (powers && f.is_pow()) {
            // Only used when powers is set. With powers false, a power factor falls to the last
            // branch and declines.
            std::optional<long> d = degree_of(f, var, 1L << 20);
            if (!d || *d == 0) return std::nullopt;
            p.degree = *d;
        } else if (f.is_function() && f.operand_count() == 1 && is_the_variable(f.operand(0), var)) {
            if (f.name() != fn::sin && f.name() != fn::cos && f.name() != fn::sinh && f.name() != fn::cosh) return std::nullopt;
            // Counts each name, so sin·sin still reads as a product here and the callers reject it
            // by requiring both names.
            ++p.names[f.name()];
        } else if (!f.is_number()) {
            return std::nullopt;
        }
    }
    return p;
}

}  // namespace

// Rule: K·x^n·e^(a·x)·sin(b·x) and the cosine form through complex Q_n.
std::optional<IntegrationResult> rule_power_exp_trig(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul()) return std::nullopt;
    std::optional<long> n;
    std::optional<Rational> a, b;
    bool is_sin = false;
    Rational K(1);
    for (const Expr& f : integrand.operands()) {
        if (f.is_number()) {
            K *= expr_numeric_value(f);
        } else if (std::optional<long> d = degree_of(f, var, 6)) {
            // At most one power of x is allowed. 0 is a power of x outside 1…6, and it declines.
            if (n || *d == 0) return std::nullopt;
            n = d;
        } else if (f.is_function() && f.operand_count() == 1 && f.name() == fn::exp) {
            if (a) return std::nullopt;
            a = match_linear_multiple_of_var(f.operand(0), var);
            if (!a) return std::nullopt;
        } else if (f.is_function() && f.operand_count() == 1 && (f.name() == fn::sin || f.name() == fn::cos)) {
            if (b) return std::nullopt;
            b = match_linear_multiple_of_var(f.operand(0), var);
            if (!b) return std::nullopt;
            is_sin = f.name() == fn::sin;
        } else {
            return std::nullopt;
        }
    }
    if (!n || !a || !b) return std::nullopt;
    const Complex z{*a, *b};
    // z = a + b·i. Its powers w[j] = z^j for j up to n+1 feed the sum ∫x^n·e^(zx) dx = e^(zx)·Σ
    // (-1)^k·n!/(n-k)!·x^(n-k)/z^(k+1).
    if (z.re.is_zero() && z.im.is_zero()) return std::nullopt;
    std::vector<Complex> w{{Rational(1), Rational(0)}};
    for (long j = 1; j <= *n + 1; ++j) w.push_back(times(w.back(), z));
    const Expr x = make_symbol(ctx, var);
    const Expr E = call(ctx, fn::exp, make_mul(ctx, {num(ctx, *a), x}));
    const Expr S = call(ctx, fn::sin, make_mul(ctx, {num(ctx, *b), x}));
    const Expr C = call(ctx, fn::cos, make_mul(ctx, {num(ctx, *b), x}));
    std::vector<Expr> terms;
    // f accumulates n!/(n-k)!, multiplying by n-k+1 at each step: 1, n, n(n-1), …
    Rational f(1);  // n!/(n−k)!
    for (long k = 0; k <= *n; ++k) {
        if (k > 0) f *= Rational(*n - k + 1);
        const Complex& wk = w[static_cast<std::size_t>(k + 1)];
        const Rational m = wk.re * wk.re + wk.im * wk.im;
        const Rational s = k % 2 ? -f : f;
        // 1/w = conj(w)/|w|², so c is the signed coefficient of x^(n-k)/z^(k+1) as a rational
        // complex number.
        const Complex c{s * wk.re / m, s * (-wk.im) / m};
        // For sin this takes the imaginary part of c·(cos bx + i·sin bx), which is c.re·sin +
        // c.im·cos. For cos it takes the real part, c.re·cos - c.im·sin. For example, n = 0, a =
        // 0, b = 1 gives c = -i and the term -cos x·e^(0·x).
        Expr trig = is_sin ? make_add(ctx, {make_mul(ctx, {num(ctx, c.re), S}), make_mul(ctx, {num(ctx, c.im), C})})
                           : make_add(ctx, {make_mul(ctx, {num(ctx, c.re), C}), make_mul(ctx, {num(ctx, -c.im), S})});
        // The k = n term has x^0, written as the number 1 rather than a power node.
        Expr p = k == *n ? make_small_integer(ctx, 1) : make_pow(ctx, x, make_small_integer(ctx, *n - k));
        terms.push_back(make_mul(ctx, {E, std::move(p), std::move(trig)}));
    }
    Expr value = make_add(ctx, std::move(terms));
    if (!K.is_one()) value = make_mul(ctx, {num(ctx, K), std::move(value)});
    return antiderivative_result(std::move(value), "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n");
}

// Rule: x·sin(x)·cos(x), x·sinh(x)·cosh(x).
std::optional<IntegrationResult> rule_var_times_sin_cos(Context& ctx, const Expr& integrand, const std::string& var) {
    std::optional<SinCosProduct> p = read_sin_cos_product(integrand, var, false);
    // Needs exactly the bare variable as the power factor. Higher powers are left to
    // rule_power_times_sin_cos.
    if (!p || p->degree != 1) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr two = make_small_integer(ctx, 2);
    // Each name must occur exactly once. The result is -x·cos²/2 + x/4 + sin(2x)/8.
    if (p->names[fn::sin] == 1 && p->names[fn::cos] == 1)
        return antiderivative_result(
            make_add(ctx, {make_mul(ctx, {num(ctx, Rational(-1, 2)), x, make_pow(ctx, call(ctx, fn::cos, x), two)}),
                           make_mul(ctx, {num(ctx, Rational(1, 4)), x}),
                           make_mul(ctx, {num(ctx, Rational(1, 8)), call(ctx, fn::sin, make_mul(ctx, {two, x}))})}),
            "∫x·sin(x)cos(x) dx");
    if (p->names[fn::sinh] == 1 && p->names[fn::cosh] == 1)
        return antiderivative_result(
            make_add(ctx, {make_mul(ctx, {num(ctx, Rational(1, 2)), x, make_pow(ctx, call(ctx, fn::sinh, x), two)}),
                           make_mul(ctx, {num(ctx, Rational(-1, 4)), make_mul(ctx, {call(ctx, fn::sinh, x), call(ctx, fn::cosh, x)})}),
                           make_mul(ctx, {num(ctx, Rational(1, 4)), x})}),
            "∫x·sinh(x)cosh(x) dx");
    return std::nullopt;
}

// Rule: x^n·sin(x)·cos(x), x^n·sinh(x)·cosh(x) for 2 <= n <= 6.
std::optional<IntegrationResult> rule_power_times_sin_cos(Context& ctx, const Expr& integrand, const std::string& var) {
    std::optional<SinCosProduct> p = read_sin_cos_product(integrand, var, true);
    if (!p || p->degree < 2 || p->degree > 6) return std::nullopt;
    bool trig;
    // With three factors and a power, nonzero counts of both names mean exactly one of each.
    if (p->names[fn::sin] && p->names[fn::cos]) trig = true;
    else if (p->names[fn::sinh] && p->names[fn::cosh]) trig = false;
    else return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    const Expr two_x = make_mul(ctx, {make_small_integer(ctx, 2), x});
    const Expr q = call(ctx, trig ? fn::sin : fn::sinh, two_x);
    const Expr r = call(ctx, trig ? fn::cos : fn::cosh, two_x);
    const Rational sF(trig ? -1 : 1), sG(trig ? 1 : -1);
    const Rational half(1, 2);
    // F and G start as ∫sin(2x) and ∫cos(2x), or ∫sinh(2x) and ∫cosh(2x). sF and sG carry the sign
    // changes between the trig and hyperbolic cases.
    Expr F = make_mul(ctx, {num(ctx, sF * half), r});
    Expr G = make_mul(ctx, {num(ctx, half), q});
    for (long m = 1; m <= p->degree; ++m) {
        const Expr xm = make_pow(ctx, x, make_small_integer(ctx, m));
        // Integration by parts: F_m = ∫x^m·q and G_m = ∫x^m·r, each built from the other at m-1.
        // Both are computed from the old F and G before either is replaced.
        Expr Fm = make_add(ctx, {make_mul(ctx, {num(ctx, sF * half), xm, r}), make_mul(ctx, {num(ctx, sG * Rational(m) * half), G})});
        Expr Gm = make_add(ctx, {make_mul(ctx, {num(ctx, half), xm, q}), make_mul(ctx, {num(ctx, -Rational(m) * half), F})});
        F = std::move(Fm);
        G = std::move(Gm);
    }
    // sin x·cos x = sin(2x)/2 (and the same for sinh·cosh), so the final factor ½ turns ∫x^n·q
    // into the requested integral.
    return antiderivative_result(make_mul(ctx, {num(ctx, half), std::move(F)}), "∫x^n·sin·cos via product-to-sum + recursion");
}

}  // namespace tovalix

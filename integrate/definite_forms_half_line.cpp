// Known definite integrals with parameters on the half-line [0, inf) (and their whole-line twins).
//
// Forms, each declining unless its conditions of convergence are shown:
//   H1  x^(s-1)/(1 + x), 0 < s < 1:             pi/sin(pi·s)
//   H2  sin(k·x)/x, k a constant of known sign:  sign(k)·pi/2
//   H11 x^n·e^(-x^2), n >= 0:                   Gamma((n + 1)/2)/2 (half-line), the even moments on the whole line
//       x^n·e^(-x^2)·log x, n odd:              (k!/4)·(H_k - gamma), k = (n - 1)/2
//   W4  x^(n-1)/(e^(k·x) - 1), n >= 2, k > 0:    Gamma(n)·zeta(n)/k^n; with + 1: (1 - 2^(1-n))·Gamma(n)·zeta(n)/k^n
//   W5  sin(x)^n/x^n, n >= 2:                   pi·S/D (a finite sum of binomials)
//   L1  x^n·e^(-x)·log x, 0 <= n:               n!·(H_n - gamma)
//   L2  x^p, p >= 0, on [c, inf):               diverges to +inf
//   Q   x^m/(x^n + 1), 0 <= m < n - 1:          pi/(n·sin(p·pi)), p = (m + 1)/n
//       x^m/(x^n + 1)^2, 0 < p < 2, p != 1:     (1 - p)·pi/(n·sin(p·pi))
//       x^m·log(x)/(x^n + 1):                   -pi^2·cos(p·pi)/(n^2·sin(p·pi)^2); +inf once m >= n - 1
//   R3  1/(a2·x^2 + a1·x + a0), 4·a2·a0 > a1^2, a2 > 0: (2/sqrt d)·(pi/2 - atan(a1/sqrt d))
#include <optional>

#include "expr/expr_predicates.h"
#include "integrate/definite_forms.h"
#include "integrate/definite_matcher.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {

Rational factorial(long n) {
    Rational r(1);
    for (long i = 2; i <= n; ++i) r = r * Rational(i);
    return r;
}

Rational harmonic(long n) {
    Rational h(0);
    for (long i = 1; i <= n; ++i) h = h + Rational(1, i);
    return h;
}

namespace {

// Bernoulli numbers B_0 .. B_n (B_1 = -1/2), from sum_{j<=m} binom(m+1, j) B_j = 0.
std::vector<Rational> bernoulli_numbers(long n) {
    std::vector<Rational> b(static_cast<std::size_t>(n + 1), Rational(0));
    b[0] = Rational(1);
    for (long m = 1; m <= n; ++m) {
        Rational sum(0), binom(1);  // binom(m + 1, j)
        for (long j = 0; j < m; ++j) {
            sum = sum + binom * b[static_cast<std::size_t>(j)];
            binom = binom * Rational(m + 1 - j, j + 1);
        }
        b[static_cast<std::size_t>(m)] = -sum / Rational(m + 1);
    }
    return b;
}

}  // namespace

std::optional<Rational> power_of_x(const DefiniteFormInput& in, const Expr& e) {
    if (in.is_x(e)) return Rational(1);
    if (e.is_pow() && in.is_x(e.operands()[0]) && e.operands()[1].is_number()) return expr_numeric_value(e.operands()[1]);
    if (e.is_function() && e.name() == "sqrt" && e.operands().size() == 1 && in.is_x(e.operands()[0])) return Rational(1, 2);
    if (e.is_pow() && e.operands()[1].is_number() && expr_numeric_value(e.operands()[1]) == Rational(-1) &&
        e.operands()[0].is_function() && e.operands()[0].name() == "sqrt" && in.is_x(e.operands()[0].operands()[0]))
        return Rational(-1, 2);
    return std::nullopt;
}

Expr zeta_value(const FormBuilder& B, long n) {
    if (n % 2 == 0 && n <= 60) {
        const Rational bn = bernoulli_numbers(n)[static_cast<std::size_t>(n)];
        Rational two_to_n(1);
        for (long i = 0; i < n; ++i) two_to_n = two_to_n * Rational(2);
        Rational c = bn * two_to_n / (Rational(2) * factorial(n));
        if (c < Rational(0)) c = -c;
        return B.mul({B.num(c), B.pow(B.pi(), B.num(n))});
    }
    return B.zeta(n);
}

namespace {

std::optional<long> small_integer(const Rational& r, long most) {
    if (!r.denominator().fits_slong_p() || r.denominator() != 1 || !r.numerator().fits_slong_p()) return std::nullopt;
    const long v = r.numerator().get_si();
    if (v < -most || v > most) return std::nullopt;
    return v;
}

bool is_log_x(const DefiniteFormInput& in, const Expr& e) {
    return e.is_function() && e.name() == "log" && e.operands().size() == 1 && in.is_x(e.operands()[0]);
}

// H1: x^(s-1)·(1 + x)^-1.
std::optional<Expr> mellin_one_plus_x(const DefiniteFormInput& in) {
    const FormBuilder B{in.ctx};
    const Expr one_plus_x = B.add({B.num(1), make_symbol(in.ctx, in.var)});
    std::optional<Rational> s;
    bool denominator = false;
    for (const Expr& op : factors_of(in.f)) {
        if (op == B.inv(one_plus_x) && !denominator) {
            denominator = true;
        } else if (std::optional<Rational> e = power_of_x(in, op); e && !s) {
            s = *e + Rational(1);
        } else {
            return std::nullopt;
        }
    }
    if (!denominator || !s || !(*s > Rational(0)) || !(*s < Rational(1))) return std::nullopt;
    return B.mul({B.pi(), B.inv(B.fn("sin", {B.mul({B.pi(), B.num(*s)})}))});
}

// H2: sin(k·x)·x^-1.
std::optional<Expr> sine_integral_at_infinity(const DefiniteFormInput& in) {
    if (!in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Expr> k;
    bool reciprocal = false;
    for (const Expr& op : in.f.operands()) {
        if (is_variable_power(op, in.var, Rational(-1))) {
            reciprocal = true;
        } else if (op.is_function() && op.name() == "sin" && op.operands().size() == 1) {
            const Expr& u = op.operands()[0];
            if (in.is_x(u)) {
                k = make_small_integer(in.ctx, 1);
            } else if (u.is_mul()) {
                std::vector<Expr> c;
                bool has_x = false;
                for (const Expr& t : u.operands()) {
                    if (in.is_x(t) && !has_x) has_x = true;
                    else if (is_free_of_variable(t, in.var)) c.push_back(t);
                    else return std::nullopt;
                }
                if (!has_x) return std::nullopt;
                k = make_mul(in.ctx, c);
            }
        }
    }
    if (!reciprocal || !k) return std::nullopt;
    const std::optional<int> sign = settled_sign(*k);
    if (!sign) return std::nullopt;
    const FormBuilder B{in.ctx};
    if (*sign == 0) return B.num(0);
    return B.mul({B.num(Rational(*sign, 2)), B.pi()});
}

// H11 and W8: x^n·e^(-x^2), optionally with log(x).
std::optional<Expr> gaussian_moment(const DefiniteFormInput& in) {
    if (!in.f.is_mul()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr gaussian = B.fn("exp", {B.mul({B.num(-1), B.pow(x, B.num(2))})});
    std::optional<Rational> n;
    bool has_gaussian = false, has_log = false;
    for (const Expr& op : in.f.operands()) {
        if (op == gaussian && !has_gaussian) has_gaussian = true;
        else if (is_log_x(in, op) && !has_log) has_log = true;
        else if (std::optional<Rational> e = power_of_x(in, op); e && !n) n = *e;
        else return std::nullopt;
    }
    if (!has_gaussian || !n) return std::nullopt;
    const std::optional<long> ni = small_integer(*n, 200);
    if (!ni || *ni < 0) return std::nullopt;
    if (has_log) {
        if (!in.half_line() || *ni % 2 == 0) return std::nullopt;
        const long k = (*ni - 1) / 2;
        const Rational kf = factorial(k);
        return B.add({B.num(kf * harmonic(k) / Rational(4)), B.mul({B.num(-kf / Rational(4)), B.fn("EulerGamma", {})})});
    }
    if (*ni % 2 == 1) {
        if (in.whole_line()) return B.num(0);  // an odd integrand that converges
        if (!in.half_line()) return std::nullopt;
        return B.num(factorial((*ni - 1) / 2) / Rational(2));
    }
    const long m = *ni / 2;
    Rational double_factorial(1), two_m(1);
    for (long j = 1; j <= m; ++j) {
        double_factorial = double_factorial * Rational(2 * j - 1);
        two_m = two_m * Rational(2);
    }
    if (in.whole_line()) return B.mul({B.num(double_factorial / two_m), B.sqrt(B.pi())});
    if (in.half_line()) return B.mul({B.num(double_factorial / (two_m * Rational(2))), B.sqrt(B.pi())});
    return std::nullopt;
}

// W4: x^(n-1)·(e^(k·x) + t)^-1, t = -1 or 1.
std::optional<Expr> bose_fermi(const DefiniteFormInput& in) {
    if (!in.f.is_mul()) return std::nullopt;
    const FormBuilder B{in.ctx};
    std::optional<Rational> s;
    std::optional<int> t;
    Expr k;
    for (const Expr& op : in.f.operands()) {
        if (std::optional<Rational> e = power_of_x(in, op); e && !s) {
            s = *e + Rational(1);
            continue;
        }
        if (t || !op.is_pow() || !op.operands()[1].is_number() || expr_numeric_value(op.operands()[1]) != Rational(-1))
            return std::nullopt;
        const Expr& sum = op.operands()[0];
        if (!sum.is_add() || sum.operands().size() != 2) return std::nullopt;
        for (const Expr& term : sum.operands()) {
            if (term.is_number()) {
                const Rational v = expr_numeric_value(term);
                if (v == Rational(1)) t = 1;
                else if (v == Rational(-1)) t = -1;
                else return std::nullopt;
            } else if (term.is_function() && term.name() == "exp" && term.operands().size() == 1) {
                const Expr& u = term.operands()[0];
                if (in.is_x(u)) {
                    k = B.num(1);
                } else if (u.is_mul() && u.operands().size() == 2) {
                    const Expr& p = u.operands()[0];
                    const Expr& q = u.operands()[1];
                    if (in.is_x(q) && p.is_number()) k = p;
                    else if (in.is_x(p) && q.is_number()) k = q;
                    else return std::nullopt;
                } else {
                    return std::nullopt;
                }
            } else {
                return std::nullopt;
            }
        }
    }
    if (!s || !t || !k || !in.half_line()) return std::nullopt;
    if (!(expr_numeric_value(k) > Rational(0))) return std::nullopt;  // k < 0: the integrand grows
    const std::optional<long> n = small_integer(*s, 60);
    if (!n || *n < 2) return std::nullopt;
    Expr value = B.mul({B.num(factorial(*n - 1)), zeta_value(B, *n)});
    if (*t == 1) {
        Rational factor(1), power(1);
        for (long i = 1; i < *n; ++i) power = power * Rational(2);
        factor = Rational(1) - Rational(1) / power;
        value = B.mul({B.num(factor), value});
    }
    if (expr_numeric_value(k) != Rational(1)) value = B.mul({value, B.pow(k, B.num(-*n))});
    return value;
}

// W5: sin(x)^n·x^-n, n >= 2 (n = 1 is H2).
std::optional<Expr> sine_power_over_power(const DefiniteFormInput& in) {
    if (!in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Rational> sn, xn;
    for (const Expr& op : in.f.operands()) {
        if (op.is_pow() && op.operands()[1].is_number() && op.operands()[0].is_function() &&
            op.operands()[0].name() == "sin" && op.operands()[0].operands().size() == 1 &&
            in.is_x(op.operands()[0].operands()[0]))
            sn = expr_numeric_value(op.operands()[1]);
        else if (op.is_pow() && in.is_x(op.operands()[0]) && op.operands()[1].is_number())
            xn = expr_numeric_value(op.operands()[1]);
        else
            return std::nullopt;
    }
    if (!sn || !xn || *xn != -*sn) return std::nullopt;
    const std::optional<long> n = small_integer(*sn, 200);
    if (!n || *n < 2) return std::nullopt;
    Rational sum(0), binom(1);
    for (long k = 0; 2 * k <= *n; ++k) {
        if (k > 0) binom = binom * Rational(*n - k + 1, k);
        if (2 * k == *n) continue;
        Rational term = binom;
        for (long i = 1; i < *n; ++i) term = term * Rational(*n - 2 * k);
        sum = (k % 2 == 0) ? sum + term : sum - term;
    }
    Rational d = factorial(*n - 1);
    for (long i = 0; i < *n; ++i) d = d * Rational(2);
    const FormBuilder B{in.ctx};
    return B.mul({B.pi(), B.num(sum / d)});
}

// L1: x^n·e^(-x)·log(x).
std::optional<Expr> gamma_log_moment(const DefiniteFormInput& in) {
    if (!in.f.is_mul()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr decay = B.fn("exp", {B.mul({B.num(-1), make_symbol(in.ctx, in.var)})});
    bool has_exp = false, has_log = false;
    std::optional<Rational> n;
    for (const Expr& op : in.f.operands()) {
        if (op == decay && !has_exp) has_exp = true;
        else if (is_log_x(in, op) && !has_log) has_log = true;
        else if (std::optional<Rational> e = power_of_x(in, op); e && !n) n = *e;
        else return std::nullopt;
    }
    if (!has_exp || !has_log) return std::nullopt;
    const std::optional<long> ni = small_integer(n.value_or(Rational(0)), 200);
    if (!ni || *ni < 0) return std::nullopt;
    const Rational nf = factorial(*ni);
    return B.add({B.num(nf * harmonic(*ni)), B.mul({B.num(-nf), B.fn("EulerGamma", {})})});
}

// L2: x^p with p >= 0 from a finite bound to +inf.
std::optional<Expr> growing_power(const DefiniteFormInput& in) {
    if (!(in.class_a == 0 && in.class_b == 1)) return std::nullopt;
    const std::optional<Rational> p = power_of_x(in, in.f);
    if (!p || *p < Rational(0)) return std::nullopt;
    return make_symbol(in.ctx, "inf");
}

// Coefficients of a polynomial in x, lowest first; nothing when e is none.
std::optional<std::vector<Rational>> polynomial_coefficients(const DefiniteFormInput& in, const Expr& e) {
    const std::optional<RationalFunction> rf = expr_to_rational_function(in.ctx, e, in.var);
    if (!rf || total_degree(rf->denominator()) != 0 || rf->denominator().terms.empty()) return std::nullopt;
    const Rational d = rf->denominator().terms.front().coefficient;
    std::vector<Rational> c(total_degree(rf->numerator()) + 1, Rational(0));
    for (const PolyTerm<Rational>& t : rf->numerator().terms) c[t.monomial.exponent(0)] = t.coefficient / d;
    return c;
}

// Q: x^m/(x^n + 1) and R3: 1/(quadratic) on the half-line.
std::optional<Expr> rational_half_line(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    std::optional<Rational> m;
    Expr denominator;
    long power = 0;  // the denominator's exponent: 1 or 2
    bool has_log = false;
    for (const Expr& op : factors_of(in.f)) {
        if (op.is_pow() && !in.is_x(op.operands()[0]) && op.operands()[1].is_number() && !denominator &&
            (expr_numeric_value(op.operands()[1]) == Rational(-1) || expr_numeric_value(op.operands()[1]) == Rational(-2))) {
            denominator = op.operands()[0];
            power = expr_numeric_value(op.operands()[1]) == Rational(-1) ? 1 : 2;
        } else if (is_log_x(in, op) && !has_log) {
            has_log = true;
        } else if (std::optional<Rational> e = power_of_x(in, op); e && !m && *e >= Rational(0)) {
            m = *e;
        } else {
            return std::nullopt;
        }
    }
    if (!denominator) return std::nullopt;
    const std::optional<std::vector<Rational>> c = polynomial_coefficients(in, denominator);
    if (!c || c->size() < 3) return std::nullopt;
    const FormBuilder B{in.ctx};
    const long n = static_cast<long>(c->size()) - 1;
    const Rational mm = m.value_or(Rational(0));
    const std::optional<long> mi = small_integer(mm, 1000);
    // Q: x^m/(x^n + 1)^k with p = (m + 1)/n: the Mellin transform pi/(n sin(p pi)) for
    // k = 1 (0 < p < 1), (1 - p)·pi/(n sin(p pi)) for k = 2 (0 < p < 2, p != 1), and
    // with log(x) its derivative in m, -pi^2 cos(p pi)/(n^2 sin(p pi)^2) (k = 1).
    bool monomial_plus_one = (*c)[0] == Rational(1) && c->back() == Rational(1);
    for (long i = 1; i < n; ++i) monomial_plus_one = monomial_plus_one && (*c)[static_cast<std::size_t>(i)] == Rational(0);
    if (monomial_plus_one && mi && *mi >= 0) {
        const Rational p(*mi + 1, n);
        const Expr sine = B.fn("sin", {B.mul({B.num(p), B.pi()})});
        if (power == 1 && !has_log && p < Rational(1))
            return canonical_simplify(in.ctx, B.mul({B.pi(), B.num(Rational(1, n)), B.inv(sine)}));
        if (power == 2 && !has_log && p < Rational(2) && p != Rational(1))
            return canonical_simplify(in.ctx, B.mul({B.num(Rational(1) - p), B.pi(), B.num(Rational(1, n)), B.inv(sine)}));
        if (power == 1 && has_log) {
            // x^(m - n)·log(x) is not integrable at +inf once m >= n - 1.
            if (!(p < Rational(1))) return make_symbol(in.ctx, "inf");
            return canonical_simplify(
                in.ctx, B.mul({B.num(-Rational(1, n * n)), B.pow(B.pi(), B.num(2)),
                               B.fn("cos", {B.mul({B.num(p), B.pi()})}), B.pow(sine, B.num(-2))}));
        }
    }
    // R3: 1/(a2 x^2 + a1 x + a0).
    if (n == 2 && !m && power == 1 && !has_log) {
        const Rational a0 = (*c)[0], a1 = (*c)[1], a2 = (*c)[2];
        const Rational d = Rational(4) * a2 * a0 - a1 * a1;
        if (!(a2 > Rational(0)) || !(d > Rational(0))) return std::nullopt;
        const Expr root_d = B.sqrt(B.num(d));
        return canonical_simplify(
            in.ctx, B.mul({B.num(2), B.inv(root_d),
                           B.add({B.mul({B.num(Rational(1, 2)), B.pi()}),
                                  B.mul({B.num(-1), B.fn("atan", {B.mul({B.num(a1), B.inv(root_d)})})})})}));
    }
    return std::nullopt;
}

}  // namespace

DefiniteFormOutcome match_half_line_forms(const DefiniteFormInput& in) {
    if (in.half_line()) {
        for (auto form : {mellin_one_plus_x, sine_integral_at_infinity, bose_fermi, sine_power_over_power,
                          gamma_log_moment, rational_half_line})
            if (std::optional<Expr> v = form(in)) return {v, false};
    }
    if (in.half_line() || in.whole_line())
        if (std::optional<Expr> v = gaussian_moment(in)) return {v, false};
    if (std::optional<Expr> v = growing_power(in)) return {v, false};
    return {};
}

}  // namespace tovalix

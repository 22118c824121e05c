// Known definite integrals with parameters on the half-line [0, inf) (and their whole-line twins).
//
// Forms, each declining unless its conditions of convergence are shown:
//   H1  x^(s-1)/(1 + x), 0 < s < 1:             pi/sin(pi·s)
//   H2  sin(k·x)/x, k a constant of known sign:  sign(k)·pi/2
//   H11 x^n·e^(-x^2), 0 <= n <= 11:              Gamma((n + 1)/2)/2 (half-line), the even moments on the whole line
//       x^n·e^(-x^2)·log x, n odd, n <= 13:      (k!/4)·(H_k - gamma), k = (n - 1)/2
//   W4  x^(n-1)/(e^(k·x) - 1), n >= 2, k > 0:    Gamma(n)·zeta(n)/k^n; with + 1: (1 - 2^(1-n))·Gamma(n)·zeta(n)/k^n
//   W5  sin(x)^n/x^n, n >= 2:                   pi·S/D (a finite sum of binomials)
//   L1  x^n·e^(-x)·log x, 0 <= n <= 6:          n!·(H_n - gamma)
//   L2  x^p, p >= 0, on [c, inf):               diverges to +inf
//   M1  x^m/(x^n + 1), 0 <= m < n - 1:          pi/(n·sin(p·pi)), p = (m + 1)/n
//   M2  x^m/(x^n + 1)^2, 0 < p < 2, p != 1:     (1 - p)·pi/(n·sin(p·pi))
//   M3  x^m·log(x)/(x^n + 1):                   -pi^2·cos(p·pi)/(n^2·sin(p·pi)^2); +inf once m >= n - 1
//   M4  x^m·log(x)/(x^n + 1)^2, m < n - 1:      (pi/n^2)·(-sin(p·pi) - pi·(1 - p)·cos(p·pi))/sin(p·pi)^2
//   M5  x^m·log(x)^k/(x^n + 1), m < n - 1:      0 for odd k and p = 1/2;
//       (pi/n)^3·(2/sin(p·pi)^2 - 1)/sin(p·pi) for k = 2
//       (M2 to M5 are the derivatives of M1 and M2 in m.)
//   R1  x^m/P(x)^s: 1/(x^2 + 1)^k (k <= 12), 1/(x^4 + c), 1/(x^4 + 2·x^2 + 1), 1/(x^6 + 1), x^2/(x^6 + 1)
//   R3  1/(a2·x^2 + a1·x + a0), 4·a2·a0 > a1^2, a2 > 0: (2/sqrt d)·(pi/2 - atan(a1/sqrt d))
//   R4  x^2/(x^2 + a^2)^2, a of known sign:     pi/(4·|a|)
// Read more widely after the chain: H11 up to n = 200 with any power of x (odd
// moments on the whole line are 0), L1 up to n = 200.
#include <algorithm>
#include <optional>

#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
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
    if (e.is_pow() && in.is_x(e.operands()[0]) && e.operands()[1].is_number())
        return expr_numeric_value(e.operands()[1]);
    if (e.is_function() && e.name() == fn::sqrt && e.operands().size() == 1 && in.is_x(e.operands()[0]))
        return Rational(1, 2);
    if (e.is_pow() && e.operands()[1].is_number() && expr_numeric_value(e.operands()[1]) == Rational(-1) &&
        e.operands()[0].is_function() && e.operands()[0].name() == fn::sqrt && in.is_x(e.operands()[0].operands()[0]))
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

std::optional<long> whole_number(const Rational& r, long most) {
    if (r.denominator() != 1 || !r.numerator().fits_slong_p()) return std::nullopt;
    const long v = r.numerator().get_si();
    if (v < -most || v > most) return std::nullopt;
    return v;
}

std::optional<Rational> number_power_of_x(const DefiniteFormInput& in, const Expr& e) {
    if (e.is_pow() && in.is_x(e.operands()[0]) && e.operands()[1].is_number())
        return expr_numeric_value(e.operands()[1]);
    return std::nullopt;
}

namespace {

bool is_log_x(const DefiniteFormInput& in, const Expr& e) {
    return e.is_function() && e.name() == fn::log && e.operands().size() == 1 && in.is_x(e.operands()[0]);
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

}  // namespace

// H1: x^(s-1)·(1 + x)^-1.
std::optional<Expr> form_mellin_one_plus_x(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr one_plus_x = B.add({B.num(1), make_symbol(in.ctx, in.var)});
    // The reciprocal of a product, 1/(x^(1/3)·(1 + x)), counts as the product of the reciprocals.
    std::vector<Expr> factors;
    if (in.f.is_pow() && in.f.operands()[1].is_number() && expr_numeric_value(in.f.operands()[1]) == Rational(-1) &&
        in.f.operands()[0].is_mul()) {
        for (const Expr& op : in.f.operands()[0].operands()) factors.push_back(B.inv(op));
    } else {
        factors = factors_of(in.f);
    }
    std::optional<Rational> s;
    bool denominator = false;
    for (const Expr& op : factors) {
        if (op == B.inv(one_plus_x) && !denominator) {
            denominator = true;
        } else if (std::optional<Rational> e = power_of_x(in, op); e && !s) {
            s = *e + Rational(1);
        } else {
            return std::nullopt;
        }
    }
    if (!denominator || !s || !(*s > Rational(0)) || !(*s < Rational(1))) return std::nullopt;
    return B.mul({B.pi(), B.inv(B.fn(fn::sin, {B.mul({B.pi(), B.num(*s)})}))});
}

// H2: sin(k·x)·x^-1.
std::optional<Expr> form_sine_integral(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    if (!in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Expr> k;
    bool reciprocal = false;
    for (const Expr& op : in.f.operands()) {
        if (is_variable_power(op, in.var, Rational(-1))) {
            reciprocal = true;
        } else if (op.is_function() && op.name() == fn::sin && op.operands().size() == 1) {
            const Expr& u = op.operands()[0];
            if (in.is_x(u)) {
                k = make_small_integer(in.ctx, 1);
            } else if (u.is_mul()) {
                std::vector<Expr> c;
                bool has_x = false;
                for (const Expr& t : u.operands()) {
                    if (in.is_x(t) && !has_x)
                        has_x = true;
                    else if (is_free_of_variable(t, in.var))
                        c.push_back(t);
                    else
                        return std::nullopt;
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

namespace {

// x^n·e^(-x^2), optionally with log(x), for n up to most_with_log and
// most_without_log. Read `widely`, x^n is any power of x (the bare x included)
// and the odd moments on the whole line are 0.
std::optional<Expr> gaussian_moment(const DefiniteFormInput& in, long most_with_log, long most_without_log,
                                    bool widely) {
    if (!in.f.is_mul()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr x = make_symbol(in.ctx, in.var);
    const Expr gaussian = B.fn(fn::exp, {B.mul({B.num(-1), B.pow(x, B.num(2))})});
    std::optional<Rational> n;
    bool has_gaussian = false, has_log = false;
    for (const Expr& op : in.f.operands()) {
        if (op == gaussian && !has_gaussian)
            has_gaussian = true;
        else if (is_log_x(in, op) && !has_log)
            has_log = true;
        else if (std::optional<Rational> e = widely ? power_of_x(in, op) : number_power_of_x(in, op); e && !n)
            n = *e;
        else
            return std::nullopt;
    }
    if (!has_gaussian || !n) return std::nullopt;
    const std::optional<long> ni = whole_number(*n, std::max(most_with_log, most_without_log));
    if (!ni || *ni < 0) return std::nullopt;
    if (has_log) {
        if (!in.half_line() || *ni % 2 == 0 || *ni > most_with_log) return std::nullopt;
        const long k = (*ni - 1) / 2;
        const Rational kf = factorial(k);
        return B.add(
            {B.num(kf * harmonic(k) / Rational(4)), B.mul({B.num(-kf / Rational(4)), B.fn(fn::EulerGamma, {})})});
    }
    if (*ni > most_without_log) return std::nullopt;
    if (*ni % 2 == 1) {
        if (widely && in.whole_line()) return B.num(0);  // an odd integrand that converges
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

}  // namespace

// H11: n <= 11, and n <= 13 with log(x); n from a power of x (the bare x is none).
std::optional<Expr> form_gaussian_moment(const DefiniteFormInput& in) { return gaussian_moment(in, 13, 11, false); }

// H11 after the chain: n <= 200, any power of x, the odd moments on the whole line.
std::optional<Expr> form_gaussian_moment_general(const DefiniteFormInput& in) {
    return gaussian_moment(in, 200, 200, true);
}

// W4: x^(n-1)·(e^(k·x) + t)^-1, t = -1 or 1.
std::optional<Expr> form_bose_fermi(const DefiniteFormInput& in) {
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
                if (v == Rational(1))
                    t = 1;
                else if (v == Rational(-1))
                    t = -1;
                else
                    return std::nullopt;
            } else if (term.is_function() && term.name() == fn::exp && term.operands().size() == 1) {
                const Expr& u = term.operands()[0];
                if (in.is_x(u)) {
                    k = B.num(1);
                } else if (u.is_mul() && u.operands().size() == 2) {
                    const Expr& p = u.operands()[0];
                    const Expr& q = u.operands()[1];
                    if (in.is_x(q) && p.is_number())
                        k = p;
                    else if (in.is_x(p) && q.is_number())
                        k = q;
                    else
                        return std::nullopt;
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
    const std::optional<long> n = whole_number(*s, 60);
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
std::optional<Expr> form_sine_power_over_power(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    if (!in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Rational> sn, xn;
    for (const Expr& op : in.f.operands()) {
        if (op.is_pow() && op.operands()[1].is_number() && op.operands()[0].is_function() &&
            op.operands()[0].name() == fn::sin && op.operands()[0].operands().size() == 1 &&
            in.is_x(op.operands()[0].operands()[0]))
            sn = expr_numeric_value(op.operands()[1]);
        else if (op.is_pow() && in.is_x(op.operands()[0]) && op.operands()[1].is_number())
            xn = expr_numeric_value(op.operands()[1]);
        else
            return std::nullopt;
    }
    if (!sn || !xn || *xn != -*sn) return std::nullopt;
    const std::optional<long> n = whole_number(*sn, 200);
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

namespace {

// L1: x^n·e^(-x)·log(x), n <= most.
std::optional<Expr> gamma_log_moment(const DefiniteFormInput& in, long most) {
    if (!in.half_line()) return std::nullopt;
    if (!in.f.is_mul()) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr decay = B.fn(fn::exp, {B.mul({B.num(-1), make_symbol(in.ctx, in.var)})});
    bool has_exp = false, has_log = false;
    std::optional<Rational> n;
    for (const Expr& op : in.f.operands()) {
        if (op == decay && !has_exp)
            has_exp = true;
        else if (is_log_x(in, op) && !has_log)
            has_log = true;
        else if (std::optional<Rational> e = power_of_x(in, op); e && !n)
            n = *e;
        else
            return std::nullopt;
    }
    if (!has_exp || !has_log) return std::nullopt;
    const std::optional<long> ni = whole_number(n.value_or(Rational(0)), most);
    if (!ni || *ni < 0) return std::nullopt;
    const Rational nf = factorial(*ni);
    return B.add({B.num(nf * harmonic(*ni)), B.mul({B.num(-nf), B.fn(fn::EulerGamma, {})})});
}

}  // namespace

// L1: n <= 6.
std::optional<Expr> form_gamma_log_moment(const DefiniteFormInput& in) { return gamma_log_moment(in, 6); }

// L1 after the chain: n <= 200.
std::optional<Expr> form_gamma_log_moment_general(const DefiniteFormInput& in) { return gamma_log_moment(in, 200); }

// L2: x^p with p >= 0 from a finite bound to +inf.
std::optional<Expr> form_growing_power(const DefiniteFormInput& in) {
    if (!(in.class_a == 0 && in.class_b == 1)) return std::nullopt;
    const std::optional<Rational> p = power_of_x(in, in.f);
    if (!p || *p < Rational(0)) return std::nullopt;
    return make_symbol(in.ctx, "inf");
}

namespace {

// The scan shared by the forms in x^m·log(x)^k/(x^n + 1)^j on the half-line.
// Each factor falls in the first class it fits: log(x); log(x)^i (i a positive
// integer); x (m = 1); x^e (m = e); (x^n + 1)^(-j) (n from the binomial test);
// anything else clears ok, as does a second power of x, a second denominator,
// a class the form does not take, and in forms with one logarithm a second one.
struct BinomialScan {
    Rational m{0};
    long n = 0;
    long k = 0;  // the count of logarithms, log(x)^i counting i
    bool has_denominator = false;
    bool has_log = false;
    bool ok = true;
};

enum class LogFactors { none, one, counted };

// n when d is x^n + 1 with n >= 2 (no other term).
std::optional<long> binomial_degree(const DefiniteFormInput& in, const Expr& d) {
    const std::optional<std::vector<Rational>> c = polynomial_coefficients(in, d);
    if (!c || c->size() < 3 || c->size() > 100000) return std::nullopt;
    if (c->front() != Rational(1) || c->back() != Rational(1)) return std::nullopt;
    for (std::size_t i = 1; i + 1 < c->size(); ++i)
        if ((*c)[i] != Rational(0)) return std::nullopt;
    return static_cast<long>(c->size()) - 1;
}

BinomialScan scan_over_binomial(const DefiniteFormInput& in, long j, LogFactors logs, bool negative_m) {
    BinomialScan scan;
    bool m_set = false;
    for (const Expr& op : factors_of(in.f)) {
        if (is_log_x(in, op)) {
            if (logs == LogFactors::none || (logs == LogFactors::one && scan.has_log)) scan.ok = false;
            scan.has_log = true;
            ++scan.k;
        } else if (op.is_pow() && is_log_x(in, op.operands()[0]) && op.operands()[1].is_number()) {
            const std::optional<long> i = whole_number(expr_numeric_value(op.operands()[1]), 1L << 30);
            if (!i || *i <= 0 || logs != LogFactors::counted) {
                scan.ok = false;
            } else {
                scan.k += *i;
            }
        } else if (in.is_x(op) || number_power_of_x(in, op)) {
            const Rational e = in.is_x(op) ? Rational(1) : *number_power_of_x(in, op);
            if (m_set || (e < Rational(0) && !negative_m)) scan.ok = false;
            m_set = true;
            scan.m = e;
        } else if (op.is_pow() && op.operands()[1].is_number() &&
                   expr_numeric_value(op.operands()[1]) == Rational(-j)) {
            const std::optional<long> n = binomial_degree(in, op.operands()[0]);
            if (!n || scan.has_denominator) scan.ok = false;
            scan.has_denominator = true;
            scan.n = n.value_or(0);
        } else {
            scan.ok = false;
        }
        if (!scan.ok) return scan;
    }
    return scan;
}

// sin(p·pi) and cos(p·pi).
Expr sin_p_pi(const FormBuilder& B, const Rational& p) { return B.fn(fn::sin, {B.mul({B.num(p), B.pi()})}); }
Expr cos_p_pi(const FormBuilder& B, const Rational& p) { return B.fn(fn::cos, {B.mul({B.num(p), B.pi()})}); }

}  // namespace

// M1: x^m/(x^n + 1), the Mellin transform pi/(n·sin(p·pi)).
std::optional<Expr> form_over_binomial(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const BinomialScan s = scan_over_binomial(in, 1, LogFactors::none, true);
    if (!s.ok || !s.has_denominator) return std::nullopt;
    if (s.m < Rational(0) || !(s.m < Rational(s.n - 1))) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Rational p = (s.m + Rational(1)) / Rational(s.n);
    return canonical_simplify(in.ctx, B.mul({B.pi(), B.num(Rational(1, s.n)), B.inv(sin_p_pi(B, p))}));
}

// M2: x^m/(x^n + 1)^2, (1 - p)·pi/(n·sin(p·pi)), from M1 by parts.
std::optional<Expr> form_over_binomial_squared(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const BinomialScan s = scan_over_binomial(in, 2, LogFactors::none, false);
    if (!s.ok || !s.has_denominator) return std::nullopt;
    const Rational p = (s.m + Rational(1)) / Rational(s.n);
    if (!(p > Rational(0)) || !(p < Rational(2)) || p == Rational(1)) return std::nullopt;
    const FormBuilder B{in.ctx};
    return canonical_simplify(in.ctx,
                              B.mul({B.num(Rational(1) - p), B.pi(), B.num(Rational(1, s.n)), B.inv(sin_p_pi(B, p))}));
}

// M3: x^m·log(x)/(x^n + 1), the derivative of M1 in m; x^(m - n)·log(x) is not
// integrable at +inf once m >= n - 1.
std::optional<Expr> form_log_over_binomial(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const BinomialScan s = scan_over_binomial(in, 1, LogFactors::one, false);
    if (!s.ok || !s.has_denominator || !s.has_log) return std::nullopt;
    if (!(s.m < Rational(s.n - 1))) return make_symbol(in.ctx, "inf");
    const FormBuilder B{in.ctx};
    const Rational p = (s.m + Rational(1)) / Rational(s.n);
    return canonical_simplify(in.ctx, B.mul({B.num(-Rational(1, s.n * s.n)), B.pow(B.pi(), B.num(2)), cos_p_pi(B, p),
                                             B.pow(sin_p_pi(B, p), B.num(-2))}));
}

// M4: x^m·log(x)/(x^n + 1)^2, the derivative of M2 in m.
std::optional<Expr> form_log_over_binomial_squared(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const BinomialScan s = scan_over_binomial(in, 2, LogFactors::one, false);
    if (!s.ok || !s.has_denominator || !s.has_log || !(s.m < Rational(s.n - 1))) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Rational p = (s.m + Rational(1)) / Rational(s.n);
    const Expr bracket =
        B.add({B.mul({B.num(-1), sin_p_pi(B, p)}),
               B.mul({B.num(-1), B.pi(), B.add({B.num(1), B.mul({B.num(-1), B.num(p)})}), cos_p_pi(B, p)})});
    return canonical_simplify(
        in.ctx, B.mul({B.pi(), B.num(Rational(1, s.n * s.n)), bracket, B.pow(sin_p_pi(B, p), B.num(-2))}));
}

// M5: x^m·log(x)^k/(x^n + 1), the k-th derivative of M1 in m: 0 for odd k when
// p = 1/2 (x -> 1/x turns the integrand into its negative), and for k = 2
// (pi/n)^3·(2/sin(p·pi)^2 - 1)/sin(p·pi).
std::optional<Expr> form_log_power_over_binomial(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    const BinomialScan s = scan_over_binomial(in, 1, LogFactors::counted, false);
    if (!s.ok || !s.has_denominator || !(s.m < Rational(s.n - 1))) return std::nullopt;
    const FormBuilder B{in.ctx};
    if (s.k % 2 == 1 && Rational(2) * (s.m + Rational(1)) == Rational(s.n)) return B.num(0);
    if (s.k != 2) return std::nullopt;
    const Rational p = (s.m + Rational(1)) / Rational(s.n);
    const Expr sine = sin_p_pi(B, p);
    return canonical_simplify(in.ctx, B.mul({B.num(Rational(1, s.n * s.n * s.n)), B.pow(B.pi(), B.num(3)), B.inv(sine),
                                             B.add({B.mul({B.num(2), B.pow(sine, B.num(-2))}), B.num(-1)})}));
}

// R1: x^m/P(x)^s for the polynomials P of a few shapes: (x^2 + 1)^k, the
// Wallis integral pi·(2k - 2)!/(2^(2k - 1)·((k - 1)!)^2) (k <= 12); x^4 + c,
// pi/(2·sqrt(2)·c^(3/4)); x^4 + 2·x^2 + 1 = (x^2 + 1)^2, pi/4; x^6 + 1 with
// m = 0 or 2, pi/3 and pi/6.
std::optional<Expr> form_power_over_polynomial_power(const DefiniteFormInput& in) {
    if (!in.half_line()) return std::nullopt;
    auto denominator_power = [](const Expr& e) {
        return e.is_pow() && e.operands()[1].is_number() && expr_numeric_value(e.operands()[1]) < Rational(0);
    };
    Rational m(0), s(0);
    Expr base;
    if (in.f.is_pow() && denominator_power(in.f)) {
        base = in.f.operands()[0];
        s = -expr_numeric_value(in.f.operands()[1]);
    } else if (in.f.is_mul()) {
        for (const Expr& op : in.f.operands()) {
            if (denominator_power(op)) {
                if (base) return std::nullopt;
                base = op.operands()[0];
                s = -expr_numeric_value(op.operands()[1]);
            } else if (in.is_x(op)) {
                m = m + Rational(1);
            } else if (std::optional<Rational> e = number_power_of_x(in, op)) {
                m = m + *e;
            } else {
                return std::nullopt;
            }
        }
    }
    if (!base) return std::nullopt;
    const std::optional<std::vector<Rational>> c = polynomial_coefficients(in, base);
    if (!c || c->size() < 3 || c->size() > 7) return std::nullopt;
    const long n = static_cast<long>(c->size()) - 1;
    int terms = 0;
    for (const Rational& ci : *c) terms += ci != Rational(0);
    const Rational c0 = (*c)[0], c1 = (*c)[1], cn = c->back();
    if (terms > 3 || !(c0 > Rational(0)) || !(cn > Rational(0))) return std::nullopt;
    const FormBuilder B{in.ctx};
    if (n == 2) {
        if (m != Rational(0) || cn != Rational(1) || c1 != Rational(0) || c0 != Rational(1)) return std::nullopt;
        if (s == Rational(1)) return B.mul({B.num(Rational(1, 2)), B.pi()});
        const std::optional<long> k = whole_number(s, 12);
        if (!k || *k < 1) return std::nullopt;
        Rational two_power(1);
        for (long i = 0; i < 2 * *k - 1; ++i) two_power = two_power * Rational(2);
        const Rational w = factorial(2 * *k - 2) / (two_power * factorial(*k - 1) * factorial(*k - 1));
        return B.mul({B.num(w), B.pi()});
    }
    if (n == 4) {
        if (s != Rational(1) || m != Rational(0) || cn != Rational(1)) return std::nullopt;
        if (terms == 2) {
            if (c0 == Rational(1)) return B.mul({B.num(Rational(1, 2)), B.inv(B.sqrt(B.num(2))), B.pi()});
            return B.mul({B.pi(), B.inv(B.mul({B.num(2), B.sqrt(B.num(2)), B.pow(B.num(c0), B.num(Rational(3, 4)))}))});
        }
        if ((*c)[2] == Rational(2) && c0 == Rational(1)) return B.mul({B.num(Rational(1, 4)), B.pi()});
        return std::nullopt;
    }
    if (n == 6 && s == Rational(1) && cn == Rational(1) && terms == 2 && c0 == Rational(1)) {
        if (m == Rational(0)) return B.mul({B.num(Rational(1, 3)), B.pi()});
        if (m == Rational(2)) return B.mul({B.num(Rational(1, 6)), B.pi()});
    }
    return std::nullopt;
}

// R3: 1/(a2·x^2 + a1·x + a0) with a2 > 0 and no real root.
std::optional<Expr> form_quadratic_reciprocal(const DefiniteFormInput& in) {
    if (!in.half_line() || !in.f.is_pow() || !in.f.operands()[1].is_number() ||
        expr_numeric_value(in.f.operands()[1]) != Rational(-1))
        return std::nullopt;
    const std::optional<std::vector<Rational>> c = polynomial_coefficients(in, in.f.operands()[0]);
    if (!c || c->size() != 3) return std::nullopt;
    const Rational a0 = (*c)[0], a1 = (*c)[1], a2 = (*c)[2];
    const Rational d = Rational(4) * a2 * a0 - a1 * a1;
    if (!(a2 > Rational(0)) || !(d > Rational(0))) return std::nullopt;
    const FormBuilder B{in.ctx};
    const Expr root_d = B.sqrt(B.num(d));
    return canonical_simplify(in.ctx,
                              B.mul({B.num(2), B.inv(root_d),
                                     B.add({B.mul({B.num(Rational(1, 2)), B.pi()}),
                                            B.mul({B.num(-1), B.fn(fn::atan, {B.mul({B.num(a1), B.inv(root_d)})})})})}));
}

// R4: x^2/(x^2 + a^2)^2, pi/(4·|a|): a's sign must be settled (pi/(4·a) is
// negative for a < 0).
std::optional<Expr> form_square_over_square_sum_squared(const DefiniteFormInput& in) {
    if (!in.half_line() || !in.f.is_mul() || in.f.operands().size() != 2) return std::nullopt;
    std::optional<Expr> a;
    bool numerator = false;
    for (const Expr& op : in.f.operands()) {
        if (is_variable_squared(op, in.var)) {
            numerator = true;
            continue;
        }
        if (!op.is_pow() || !op.operands()[1].is_number() || expr_numeric_value(op.operands()[1]) != Rational(-2))
            return std::nullopt;
        const Expr& sum = op.operands()[0];
        if (!sum.is_add() || sum.operands().size() != 2) return std::nullopt;
        bool square = false;
        for (const Expr& t : sum.operands()) {
            if (is_variable_squared(t, in.var)) {
                square = true;
            } else if (t.is_pow() && t.operands()[1].is_number() &&
                       expr_numeric_value(t.operands()[1]) == Rational(2) &&
                       is_free_of_variable(t.operands()[0], in.var)) {
                a = t.operands()[0];
            }
        }
        if (!square || !a) return std::nullopt;
    }
    if (!numerator || !a) return std::nullopt;
    const std::optional<int> sign = settled_sign(*a);
    if (!sign || *sign == 0) return std::nullopt;
    const FormBuilder B{in.ctx};
    return B.mul({B.num(Rational(*sign, 4)), B.pi(), B.inv(*a)});
}

}  // namespace tovalix

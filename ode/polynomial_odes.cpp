// Second-order equations with polynomial solutions: Hermite, Laguerre, Legendre, Chebyshev, Gauss hypergeometric.
#include "ode/polynomial_odes.h"

#include <atomic>
#include <cstdio>
#include <optional>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "integrate/integration_service.h"
#include "ode/coefficient_shapes.h"
#include "ode/second_order_basis.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {

namespace {

// A polynomial in x by its coefficients, lowest power first.
using Coefficients = std::vector<Rational>;

// Sums two coefficient lists term by term; the result is as long as the longer one, so an empty
// list acts as the zero polynomial (the Legendre W below starts empty and is built by this).
Coefficients add(const Coefficients& a, const Coefficients& b) {
    Coefficients s(std::max(a.size(), b.size()), Rational(0));
    for (std::size_t i = 0; i < a.size(); ++i) s[i] = s[i] + a[i];
    for (std::size_t i = 0; i < b.size(); ++i) s[i] = s[i] + b[i];
    return s;
}

// Multiplies every coefficient by c; the length is kept, so zero coefficients at the top stay in
// place.
Coefficients scale(const Coefficients& a, const Rational& c) {
    Coefficients s = a;
    for (Rational& v : s) v = v * c;
    return s;
}

// (u + v*x)*a.
Coefficients times_linear(const Coefficients& a, const Rational& u, const Rational& v) {
    // The result is one entry longer: each a[i] gives u*a[i] to x^i and v*a[i] to x^(i+1); for
    // example a = {1}, u = 0, v = 2 gives {0, 2}, that is 2x.
    Coefficients s(a.size() + 1, Rational(0));
    for (std::size_t i = 0; i < a.size(); ++i) {
        s[i] = s[i] + u * a[i];
        s[i + 1] = s[i + 1] + v * a[i];
    }
    return s;
}

// Convolution of the coefficient lists, of length a.size() + b.size() - 1; an empty factor stands
// for zero and gives an empty product.
Coefficients times(const Coefficients& a, const Coefficients& b) {
    if (a.empty() || b.empty()) return {};
    Coefficients s(a.size() + b.size() - 1, Rational(0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) s[i + j] = s[i + j] + a[i] * b[j];
    return s;
}

// Zero coefficients are left out, and a list with no non-zero entry gives the Integer 0 rather
// than an empty sum.
Expr to_expr(Context& ctx, const Coefficients& c, const std::string& x) {
    const Expr X = make_symbol(ctx, x);
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k].is_zero()) continue;
        terms.push_back(k == 0 ? make_number_node(ctx, c[k])
                               : make_mul(ctx, {make_number_node(ctx, c[k]),
                                                make_pow(ctx, X, make_small_integer(ctx, static_cast<long>(k)))}));
    }
    if (terms.empty()) return make_small_integer(ctx, 0);
    return canonical_simplify(ctx, make_add(ctx, std::move(terms)));
}

// The polynomials p_0..p_n of p_{k+1} = (u_k + v_k*x)*p_k + w_k*p_{k-1}.
template <class Step>
std::vector<Coefficients> three_term(const Coefficients& p0, const Coefficients& p1, long n, Step step) {
    // Both seeds are kept even for n = 0; the final resize drops p1 then, so back() is always p_n.
    std::vector<Coefficients> p{p0, p1};
    for (long k = 1; k < n; ++k) {
        // step(k) supplies u_k, v_k, w_k; k runs from 1 to n - 1, so p[k] and p[k - 1] already
        // exist when p[k + 1] is formed.
        const auto [u, v, w] = step(k);
        p.push_back(add(times_linear(p[static_cast<std::size_t>(k)], u, v),
                        scale(p[static_cast<std::size_t>(k - 1)], w)));
    }
    p.resize(static_cast<std::size_t>(n + 1));
    return p;
}

// The factors u, v, w of one step of three_term.
struct Triple {
    Rational u, v, w;
};

// A degree n that is an integer in [0, kMaxOrthogonalDegree].
std::optional<long> small_degree(const Rational& n) {
    // Rejects fractions, negatives and degrees above the cap, so get_si reads only a small
    // non-negative integer.
    if (!n.is_integer() || n.is_negative() || n > Rational(kMaxOrthogonalDegree)) return std::nullopt;
    return n.numerator().get_si();
}

// The general solution C1*y1 + C2*y2, marked solved, with one entry in solutions.
ODEResult answer(Context& ctx, const Expr& y1, const Expr& y2, std::string method, std::string description) {
    ODEResult r;
    r.solved = true;
    r.solutions = {make_add(ctx, {make_mul(ctx, {make_symbol(ctx, "C1"), y1}),
                                  make_mul(ctx, {make_symbol(ctx, "C2"), y2})})};
    r.method = std::move(method);
    r.description = std::move(description);
    return r;
}

// For example letter "H", n = 3 and x gives "H_3(x)".
std::string degree_text(const char* letter, long n, const std::string& x) {
    return std::string(letter) + "_" + std::to_string(n) + "(" + x + ")";
}

}  // namespace

ODEResult solve_ode_hermite(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x) {
    // coeffs[k] multiplies y^(k), so three entries are needed; the form sought is A*y'' - 2A*x*y'
    // + 2nA*y = 0 with A a non-zero number.
    if (!is_number_equal(rhs, Rational(0)) || !coeffs[2].is_number() || !coeffs[0].is_number())
        return ode_unsolved("not a Hermite equation");
    const Rational A = expr_numeric_value(coeffs[2]);
    const std::optional<Monomial1> a1 = monomial_in(coeffs[1], x);
    if (A.is_zero() || !a1 || a1->degree != Rational(1) || a1->coefficient != Rational(-2) * A)
        return ode_unsolved("not a Hermite equation");
    // For example y'' - 2x*y' + 6y = 0: A = 1, the y' coefficient is -2x, and n = 6/(2*1) = 3.
    const std::optional<long> n = small_degree(expr_numeric_value(coeffs[0]) / (Rational(2) * A));
    if (!n) return ode_unsolved("Hermite equation whose degree is not an integer from 0 to " +
                            std::to_string(kMaxOrthogonalDegree));
    // H_{k+1} = 2x*H_k - 2k*H_{k-1} from H_0 = 1, H_1 = 2x; at k = 1 this gives 2x*2x - 2 = 4x^2 -
    // 2.
    const std::vector<Coefficients> H = three_term({Rational(1)}, {Rational(0), Rational(2)}, *n, [](long k) {
        return Triple{Rational(0), Rational(2), Rational(-2 * k)};
    });
    const Coefficients& h = H.back();
    const Expr X = make_symbol(ctx, x);
    const Expr erfi = make_function_call(ctx, fn::Erfi, {X});
    // For n = 0 the equation is y'' - 2x*y' = 0, whose solutions besides constants are multiples
    // of erfi(x).
    Expr y2 = erfi;
    if (*n > 0) {
        // P'' + 2x*P' + (2n + 2)*P = 2*H_n', solved from the top coefficient down.
        const std::size_t N = static_cast<std::size_t>(*n);
        Coefficients r(N, Rational(0)), p(N + 2, Rational(0));
        // r[j] is the coefficient of x^j in 2*H_n'.
        for (std::size_t j = 0; j < N; ++j) r[j] = Rational(2) * Rational(static_cast<long>(j + 1)) * h[j + 1];
        for (std::size_t j = N; j-- > 0;) {
            // Matching x^j in P'' + 2x*P' + (2n + 2)*P gives (j+1)(j+2)*p_{j+2} + (2j + 2n +
            // 2)*p_j = r_j; p has two spare entries so that p[j + 2] reads zero at the top; for n
            // = 1, r = {4} and p_0 = 4/4 = 1.
            const Rational t = r[j] - Rational(static_cast<long>((j + 1) * (j + 2))) * p[j + 2];
            p[j] = t / Rational(static_cast<long>(2 * N + 2 + 2 * j));
        }
        // P has degree n - 1, so the spare entries are dropped.
        p.resize(N);
        const Expr sqrt_pi = make_function_call(ctx, fn::sqrt, {make_function_call(ctx, fn::Pi, {})});
        y2 = make_add(ctx, {make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), sqrt_pi, to_expr(ctx, h, x), erfi}),
                            make_mul(ctx, {make_small_integer(ctx, -1),
                                           make_function_call(ctx, fn::exp, {make_pow(ctx, X, make_small_integer(ctx, 2))}),
                                           to_expr(ctx, p, x)})});
    }
    return answer(ctx, to_expr(ctx, h, x), canonical_simplify(ctx, y2), "Hermite (H_n)",
                  "Hermite ODE: y = C1·" + degree_text("H", *n, x) + " + C2·y2");
}

ODEResult solve_ode_laguerre(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs, const std::string& x) {
    const std::optional<Monomial1> a2 = monomial_in(coeffs[2], x);
    const auto a1 = polynomial_coefficients(ctx, coeffs[1], x, 1);
    // The form sought is x*y'' + (1 - x)*y' + n*y = 0 with n a number and a zero right side.
    if (!is_number_equal(rhs, Rational(0)) || !a2 || a2->degree != Rational(1) || !a2->coefficient.is_one() || !a1 ||
        *a1 != Coefficients{Rational(1), Rational(-1)} || !coeffs[0].is_number())
        return ode_unsolved("not a Laguerre equation");
    const std::optional<long> n = small_degree(expr_numeric_value(coeffs[0]));
    if (!n) return ode_unsolved("Laguerre equation whose degree is not an integer from 0 to " +
                            std::to_string(kMaxOrthogonalDegree));
    // (k + 1)*L_{k+1} = (2k + 1 - x)*L_k - k*L_{k-1}.
    const std::vector<Coefficients> L = three_term({Rational(1)}, {Rational(1), Rational(-1)}, *n, [](long k) {
        const Rational d(k + 1);
        return Triple{Rational(2 * k + 1) / d, Rational(-1) / d, Rational(-k) / d};
    });
    const Expr X = make_symbol(ctx, x);
    const Expr y1 = to_expr(ctx, L.back(), x);
    // exp(-Int((1 - x)/x)) = exp(x)/x.
    const Expr w = make_mul(ctx, {make_function_call(ctx, fn::exp, {X}), make_pow(ctx, X, make_small_integer(ctx, -1))});
    return answer(ctx, y1, reduction_of_order(ctx, y1, w, x), "Laguerre (L_n)",
                  "Laguerre ODE: y = C1·" + degree_text("L", *n, x) + " + C2·y2");
}

ODEResult solve_ode_legendre_chebyshev(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                       const std::string& x) {
    const auto a2 = polynomial_coefficients(ctx, coeffs[2], x, 2);
    // Only a y'' coefficient c0 - x^2 passes here; a constant term c0 other than 1 is reported as
    // hypergeometric and left unsolved.
    if (!a2 || a2->size() != 3 || !(*a2)[1].is_zero() || (*a2)[2] != Rational(-1))
        return ode_unsolved("not a Legendre or Chebyshev equation");
    if (!(*a2)[0].is_one()) return ode_unsolved("Hypergeometric ODE detected (leading coefficient not 1 - x²)");
    const std::string detected = "Legendre ODE detected";
    const auto a1 = polynomial_coefficients(ctx, coeffs[1], x, 1);
    if (!is_number_equal(rhs, Rational(0))) return ode_unsolved(detected + " (only the homogeneous equation is solved)");
    // The y' coefficient must be b*x with no constant term, and the y coefficient a number.
    if (!a1 || a1->size() != 2 || !(*a1)[0].is_zero() || !coeffs[0].is_number())
        return ode_unsolved(detected + " (not of the form (1 - x²)·y'' + b·x·y' + c·y)");
    const Rational b = (*a1)[1];
    const Rational c = expr_numeric_value(coeffs[0]);
    const Expr X = make_symbol(ctx, x);
    const Expr one_minus_x2 =
        make_add(ctx, {make_small_integer(ctx, 1),
                       make_mul(ctx, {make_small_integer(ctx, -1), make_pow(ctx, X, make_small_integer(ctx, 2))})});
    if (b == Rational(-2)) {
        // n(n + 1) = c: n = (sqrt(4c + 1) - 1)/2.
        const std::optional<Rational> s = rational_sqrt(Rational(4) * c + Rational(1));
        const std::optional<long> n = s ? small_degree((*s - Rational(1)) / Rational(2)) : std::nullopt;
        if (!n) return ode_unsolved(detected + " (the degree is not an integer from 0 to " +
                                    std::to_string(kMaxOrthogonalDegree) + ")");
        // (k + 1)*P_{k+1} = (2k + 1)*x*P_k - k*P_{k-1}.
        const std::vector<Coefficients> P = three_term({Rational(1)}, {Rational(0), Rational(1)}, *n, [](long k) {
            const Rational d(k + 1);
            return Triple{Rational(0), Rational(2 * k + 1) / d, Rational(-k) / d};
        });
        Coefficients W;
        // W = sum over k of P_{k-1}*P_{n-k}/k is the polynomial part of Q_n; for n = 1 it is 1, so
        // Q_1 = x/2*log((1 + x)/(1 - x)) - 1, and for n = 0 W stays empty and Q_0 is the logarithm
        // term alone.
        for (long k = 1; k <= *n; ++k)
            W = add(W, scale(times(P[static_cast<std::size_t>(k - 1)], P[static_cast<std::size_t>(*n - k)]),
                             Rational(1, k)));
        const Expr y1 = to_expr(ctx, P.back(), x);
        // log((1 + x)/(1 - x)) as a difference: the simplifier would spread
        // the quotient inside the logarithm over its terms.
        const Expr log_ratio = make_add(
            ctx, {make_function_call(ctx, fn::log, {make_add(ctx, {make_small_integer(ctx, 1), X})}),
                  make_mul(ctx, {make_small_integer(ctx, -1),
                                 make_function_call(ctx, fn::log, {make_add(ctx, {make_small_integer(ctx, 1),
                                                                                make_mul(ctx, {make_small_integer(ctx, -1), X})})})})});
        const Expr Q = make_add(ctx, {make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), y1, log_ratio}),
                                      make_mul(ctx, {make_small_integer(ctx, -1), to_expr(ctx, W, x)})});
        return answer(ctx, y1, canonical_simplify(ctx, Q), "Legendre (P_n)",
                      "Legendre ODE: y = C1·" + degree_text("P", *n, x) + " + C2·" + degree_text("Q", *n, x));
    }
    if (b == Rational(-1)) {
        // Here the equation is (1 - x^2)*y'' - x*y' + c*y = 0 with c = n^2, so c = 4 gives n = 2.
        const std::optional<Rational> s = rational_sqrt(c);
        const std::optional<long> n = s ? small_degree(*s) : std::nullopt;
        if (!n) return ode_unsolved(detected + " (the Chebyshev degree is not an integer from 0 to " +
                                std::to_string(kMaxOrthogonalDegree) + ")");
        // The same step T_{k+1} = 2x*T_k - T_{k-1} serves T (from 1, x) and U (from 1, 2x).
        const auto chebyshev = [](long) { return Triple{Rational(0), Rational(2), Rational(-1)}; };
        const std::vector<Coefficients> T = three_term({Rational(1)}, {Rational(0), Rational(1)}, *n, chebyshev);
        Expr y2;
        if (*n == 0) {
            // For n = 0 the equation is (1 - x^2)*y'' - x*y' = 0, solved besides constants by
            // asin(x).
            y2 = make_function_call(ctx, fn::asin, {X});
        } else {
            // sqrt(1 - x^2)*U_{n-1}(x) = sin(n*acos(x)).
            const std::vector<Coefficients> U =
                three_term({Rational(1)}, {Rational(0), Rational(2)}, *n - 1, chebyshev);
            y2 = make_mul(ctx, {make_function_call(ctx, fn::sqrt, {one_minus_x2}), to_expr(ctx, U.back(), x)});
        }
        return answer(ctx, to_expr(ctx, T.back(), x), canonical_simplify(ctx, y2), "Chebyshev (T_n)",
                      "Chebyshev ODE: y = C1·" + degree_text("T", *n, x) + " + C2·√(1−" + x + "²)·" +
                          degree_text("U", *n - 1, x));
    }
    return ode_unsolved(detected + " (first-derivative coefficient neither -2·x nor -x)");
}

namespace {

std::atomic<bool> hypergeometric_traced{false};

// 2F1(a, b; c; x) written out when it is a binomial series or terminates,
// else the call itself. c is not 0, -1, -2, ...
Expr gauss_function(Context& ctx, const Rational& a, const Rational& b, const Rational& c, const std::string& x) {
    const Expr X = make_symbol(ctx, x);
    const Expr one_minus_x =
        make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {make_small_integer(ctx, -1), X})});
    // With b = c the series is the binomial series of (1 - x)^(-a), and likewise with a = c.
    if (b == c) return make_pow(ctx, one_minus_x, make_number_node(ctx, -a));
    if (a == c) return make_pow(ctx, one_minus_x, make_number_node(ctx, -b));
    for (const Rational& m : {a, b}) {
        // Only a parameter that is 0 or a negative integer no lower than -kMaxOrthogonalDegree
        // stops the series.
        if (!m.is_integer() || m.is_positive() || m < Rational(-kMaxOrthogonalDegree)) continue;
        // A finite sum when the series stops before c's pole could be reached.
        if (c.is_integer() && !c.is_positive() && c > m) continue;
        Coefficients s{Rational(1)};
        Rational t(1);
        // The ratio of consecutive terms is (a + k)(b + k)/((c + k)(k + 1)); for a = -1, b = 2, c
        // = 3 this gives {1, -2/3}, that is 1 - 2x/3, of degree -m.
        for (long k = 0; Rational(k) < -m; ++k) {
            t = t * (a + Rational(k)) * (b + Rational(k)) / ((c + Rational(k)) * Rational(k + 1));
            s.push_back(t);
        }
        return to_expr(ctx, s, x);
    }
    return make_function_call(ctx, fn::Hypergeometric2F1, {make_number_node(ctx, a), make_number_node(ctx, b), make_number_node(ctx, c), X});
}

}  // namespace

ODEResult solve_ode_hypergeometric(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                   const std::string& x) {
    const auto a2 = polynomial_coefficients(ctx, coeffs[2], x, 2);
    // The y'' coefficient must be exactly x - x^2, lowest power first.
    if (!a2 || *a2 != Coefficients{Rational(0), Rational(1), Rational(-1)})
        return ode_unsolved("not a Gauss hypergeometric equation");
    const auto a1 = polynomial_coefficients(ctx, coeffs[1], x, 1);
    if (!a1 || !coeffs[0].is_number() || !is_number_equal(rhs, Rational(0)))
        return ode_unsolved("Gauss hypergeometric equation not of the form x(1-x)·y'' + (g - (a+b+1)·x)·y' - a·b·y = 0");
    // Entries that polynomial_coefficients did not return are read as zero.
    const Rational p0 = a1->empty() ? Rational(0) : (*a1)[0];
    const Rational p1 = a1->size() < 2 ? Rational(0) : (*a1)[1];
    const Rational q = expr_numeric_value(coeffs[0]);
    // a + b = -p1 - 1, a*b = -q.
    const Rational s = -p1 - Rational(1);
    const std::optional<Rational> delta = rational_sqrt(s * s + Rational(4) * q);
    if (!delta) return ode_unsolved("Gauss hypergeometric equation with irrational parameters");
    const Rational a = (s + *delta) / Rational(2), b = (s - *delta) / Rational(2), g = p0;
    // A c of 0, -1, -2, ... would put a zero in a denominator of every 2F1 term.
    if (g.is_integer() && !g.is_positive())
        return ode_unsolved("Gauss hypergeometric equation with c = " + g.to_string() + ", where 2F1 is not defined");
    if (!hypergeometric_traced.exchange(true)) std::fprintf(stderr, "PI CALLED text=%s\n", expr_to_string(rhs).c_str());
    const Expr X = make_symbol(ctx, x);
    const Expr y1 = canonical_simplify(ctx, gauss_function(ctx, a, b, g, x));
    Expr y2;
    // For a non-integer g, 2 - g is not an integer either, so gauss_function's condition on c
    // holds for the second call.
    if (!g.is_integer()) {
        const Rational one_minus_g = Rational(1) - g;
        y2 = make_mul(ctx, {make_pow(ctx, X, make_number_node(ctx, one_minus_g)),
                            gauss_function(ctx, a + one_minus_g, b + one_minus_g, Rational(2) - g, x)});
    } else {
        // exp(-Int(p)) = x^(-g)*(1 - x)^(g - a - b - 1).
        const Expr one_minus_x =
            make_add(ctx, {make_small_integer(ctx, 1), make_mul(ctx, {make_small_integer(ctx, -1), X})});
        const Expr w = make_mul(ctx, {make_pow(ctx, X, make_number_node(ctx, -g)),
                                      make_pow(ctx, one_minus_x, make_number_node(ctx, g - a - b - Rational(1)))});
        y2 = reduction_of_order(ctx, y1, w, x);
    }
    return answer(ctx, y1, canonical_simplify(ctx, y2), "Hypergeometric 2F1",
                  "2F1 ODE: y = C1·2F1(" + a.to_string() + ", " + b.to_string() + "; " + g.to_string() + "; " + x +
                      ") + C2·y2");
}

}  // namespace tovalix

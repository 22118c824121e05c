// Orthogonal polynomial passes: LegendreP, and ChebyshevT/U, LaguerreL, HermiteH, GegenbauerC, JacobiP in x.
#include "simplify/special/pass_orthogonal.h"

#include <optional>
#include <string>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "simplify/collect.h"
#include "simplify/predicates.h"
#include "simplify/special/pass_walk.h"

namespace tovalix {

namespace {

using special_detail::number_value;

// The integer degree of a number node, when it fits a long.
std::optional<long> integer_degree(const Expr& n) {
    // A fractional degree such as 3/2, or an integer too large for a long, gives nothing, so the
    // call is left as it stands.
    std::optional<Rational> q = number_value(n);
    if (!q || !q->is_integer() || !q->numerator().fits_slong_p()) return std::nullopt;
    return q->numerator().get_si();
}

// The explicit forms for degrees 0..5 hold for any argument, symbolic or numeric; other integer
// degrees, negative ones included, are evaluated only at x = 1 and x = -1, and otherwise the call
// stays.
std::optional<Expr> legendre_rule(Context& ctx, const Expr& call) {
    if (call.name() != fn::LegendreP || call.operand_count() != 2) return std::nullopt;
    std::optional<long> n = integer_degree(call.operand(0));
    if (!n) return std::nullopt;
    const Expr& x = call.operand(1);
    auto I = [&](long v) { return make_small_integer(ctx, v); };
    auto Q = [&](long p, long q) { return make_number_node(ctx, Rational(p, q)); };
    auto xp = [&](long k) { return make_pow(ctx, x, I(k)); };
    // Each case is built in the call's own argument, not in the symbol x: for n = 2 and argument 3
    // the result is (1/2)(3*3^2 - 1), which is 13.
    switch (*n) {
        case 0: return I(1);
        case 1: return x;
        case 2: return make_mul(ctx, {Q(1, 2), make_add(ctx, {make_mul(ctx, {I(3), xp(2)}), I(-1)})});
        case 3:
            return make_mul(ctx, {Q(1, 2), make_add(ctx, {make_mul(ctx, {I(5), xp(3)}), make_mul(ctx, {I(-3), x})})});
        case 4:
            return make_mul(ctx, {Q(1, 8), make_add(ctx, {make_mul(ctx, {I(35), xp(4)}),
                                                          make_mul(ctx, {I(-30), xp(2)}), I(3)})});
        case 5:
            return make_mul(ctx, {Q(1, 8), make_add(ctx, {make_mul(ctx, {I(63), xp(5)}),
                                                          make_mul(ctx, {I(-70), xp(3)}), make_mul(ctx, {I(15), x})})});
        default: break;
    }
    // Past degree 5 nothing is expanded, so a symbolic argument leaves the call unchanged.
    std::optional<Rational> xv = number_value(x);
    if (!xv) return std::nullopt;
    if (xv->is_one()) return I(1);
    if (*xv == Rational(-1)) {
        // P_n(-1) = (-1)^n for n >= 0; negative degrees through P_{-n-1} = P_n.
        long m = *n >= 0 ? *n : -(*n + 1);
        return I(m % 2 == 0 ? 1 : -1);
    }
    return std::nullopt;
}

// Dense coefficient vectors (index = power of x) over the rationals.
using Coeffs = std::vector<Rational>;

// Missing entries of the shorter vector count as zero: lin({1, 2}, 1, {0, 0, 3}, 2) = {1, 2, 6}.
Coeffs lin(const Coeffs& p, const Rational& s, const Coeffs& q, const Rational& t) {  // s*p + t*q
    Coeffs r(std::max(p.size(), q.size()), Rational(0));
    for (std::size_t i = 0; i < p.size(); ++i) r[i] += s * p[i];
    for (std::size_t i = 0; i < q.size(); ++i) r[i] += t * q[i];
    return r;
}

// Shifts every coefficient one place up and leaves index 0 at zero: times_x({1, 2}, 3) = {0, 3,
// 6}.
Coeffs times_x(const Coeffs& p, const Rational& s) {  // s*x*p
    Coeffs r(p.size() + 1, Rational(0));
    for (std::size_t i = 0; i < p.size(); ++i) r[i + 1] = s * p[i];
    return r;
}

// The polynomial in x of a coefficient vector, as a canonical sum of c*x^k.
Expr coeffs_to_expr(Context& ctx, const Coeffs& c) {
    // The variable is always the symbol x, whatever the call was written with; zero coefficients
    // are dropped, a coefficient of 1 is left off its power, and the constant term is a bare
    // number.
    Expr x = make_symbol(ctx, "x");
    std::vector<Expr> terms;
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k].is_zero()) continue;
        Expr coef = make_number_node(ctx, c[k]);
        if (k == 0) {
            terms.push_back(coef);
            continue;
        }
        Expr pw = k == 1 ? x : make_pow(ctx, x, make_small_integer(ctx, static_cast<long>(k)));
        terms.push_back(c[k].is_one() ? pw : make_mul(ctx, {coef, pw}));
    }
    return sum_of_terms(ctx, std::move(terms));
}

// P_n of a three-term recurrence with numeric coefficients:
// P_{k+1} = (alpha_k + beta_k x) P_k + gamma_k P_{k-1}.
template <class Step>
Coeffs recurrence(long n, Coeffs p0, Coeffs p1, Step step) {
    // Degree 1 returns p1 unchanged because the loop does not run for n = 1; for larger n, step
    // fills alpha, beta and gamma for each k from 1 to n-1.
    if (n == 0) return p0;
    for (long k = 1; k < n; ++k) {
        Rational alpha, beta, gamma;
        step(k, alpha, beta, gamma);
        // The inner lin forms alpha*P_k + beta*x*P_k and the outer adds gamma*P_{k-1}; for
        // ChebyshevT and n = 2, P_0 = {1}, P_1 = {0, 1}, alpha = 0, beta = 2, gamma = -1 give {-1,
        // 0, 2}, that is 2x^2 - 1.
        Coeffs next = lin(lin(p1, alpha, times_x(p1, beta), Rational(1)), Rational(1), p0, gamma);
        p0 = std::move(p1);
        p1 = std::move(next);
    }
    return p1;
}

// Gegenbauer and generalised Laguerre polynomials with a symbolic parameter:
// the recurrence on expressions, expanded and collected at the end.
Expr gegenbauer_symbolic(Context& ctx, long n, const Expr& lambda) {
    // The loop starts from C_1 = 2 lambda x and would return it for n = 0, so orthogonal_rule
    // answers degree 0 itself; 1/(k+1) is applied as a rational at each step and expansion happens
    // only once, after the last step.
    Expr x = make_symbol(ctx, "x");
    auto I = [&](long v) { return make_small_integer(ctx, v); };
    Expr p0 = I(1);
    Expr p1 = make_mul(ctx, {make_mul(ctx, {I(2), lambda}), x});
    for (long k = 1; k < n; ++k) {
        Expr a = make_mul(ctx, {make_mul(ctx, {make_mul(ctx, {I(2), make_add(ctx, {I(k), lambda})}), p1}), x});
        Expr b = make_mul(ctx, {I(-1), make_mul(ctx, {make_add(ctx, {I(k), make_mul(ctx, {I(2), lambda}), I(-1)}), p0})});
        Expr next = make_mul(ctx, {make_number_node(ctx, Rational(1, k + 1)), make_add(ctx, {a, b})});
        p0 = std::move(p1);
        p1 = std::move(next);
    }
    return expand_and_collect(ctx, p1, 10000);
}

// Same scheme as the Gegenbauer case, starting from L_1 = 1 + alpha - x; degree 0 is again
// answered by orthogonal_rule.
Expr laguerre_symbolic(Context& ctx, long n, const Expr& alpha) {
    Expr x = make_symbol(ctx, "x");
    auto I = [&](long v) { return make_small_integer(ctx, v); };
    Expr mx = make_mul(ctx, {I(-1), x});
    Expr p0 = I(1);
    Expr p1 = make_add(ctx, {I(1), alpha, mx});
    for (long k = 1; k < n; ++k) {
        Expr a = make_mul(ctx, {make_add(ctx, {I(2 * k + 1), alpha, mx}), p1});
        Expr b = make_mul(ctx, {I(-1), make_add(ctx, {I(k), alpha}), p0});
        Expr next = make_mul(ctx, {make_number_node(ctx, Rational(1, k + 1)), make_add(ctx, {a, b})});
        p0 = std::move(p1);
        p1 = std::move(next);
    }
    return expand_and_collect(ctx, p1, 10000);
}

// Degrees beyond which a symbolic parameter makes the expansion too large.
constexpr long kSymbolicParameterMaxDegree = 40;

// Closed forms only: alpha and beta enter as expressions, numeric or symbolic, and degrees from 3
// upward give nothing, so those calls stay.
std::optional<Expr> jacobi(Context& ctx, long n, const Expr& a, const Expr& b) {
    auto I = [&](long v) { return make_small_integer(ctx, v); };
    auto neg = [&](const Expr& e) { return make_mul(ctx, {I(-1), e}); };
    Expr x = make_symbol(ctx, "x");
    if (n == 0) return I(1);
    if (n == 1) {
        return make_mul(ctx, {make_number_node(ctx, Rational(1, 2)),
                              make_add(ctx, {make_add(ctx, {a, neg(b)}), make_mul(ctx, {make_add(ctx, {a, b, I(2)}), x})})});
    }
    // Degree 2 is left in factored pieces, (1/8)(a+b+3)(a+b+4)x^2 + (1/4)(a-b)(a+b+3)x +
    // (1/8)((a-b)^2 - (a+b+4)), not expanded.
    if (n == 2) {
        Expr s3 = make_add(ctx, {a, b, I(3)});
        Expr s4 = make_add(ctx, {a, b, I(4)});
        Expr d = make_add(ctx, {a, neg(b)});
        Expr t2 = make_mul(ctx, {make_number_node(ctx, Rational(1, 8)), s3, s4, make_pow(ctx, x, I(2))});
        Expr t1 = make_mul(ctx, {make_number_node(ctx, Rational(1, 4)), d, s3, x});
        Expr t0 = make_mul(ctx, {make_number_node(ctx, Rational(1, 8)),
                                 make_add(ctx, {make_pow(ctx, d, I(2)), neg(s4)})});
        return make_add(ctx, {t2, t1, t0});
    }
    return std::nullopt;
}

// Operand 0 is the degree for every family and must be an integer from 0 to
// kOrthogonalPolynomialMaxDegree; a degree outside that range, or a name and operand count that
// match no branch, leaves the call unchanged.
std::optional<Expr> orthogonal_rule(Context& ctx, const Expr& call) {
    const std::string& name = call.name();
    const std::size_t argc = call.operand_count();
    if (argc == 0) return std::nullopt;
    std::optional<long> deg = integer_degree(call.operand(0));
    if (!deg || *deg < 0 || *deg > kOrthogonalPolynomialMaxDegree) return std::nullopt;
    const long n = *deg;
    const Rational one(1), zero(0);
    // The Chebyshev calls carry only the degree; both use P_{k+1} = 2x P_k - P_{k-1} and differ
    // only in P_1, x for T and 2x for U.
    if ((name == fn::ChebyshevT || name == fn::ChebyshevU) && argc == 1) {
        Coeffs p1 = name == fn::ChebyshevT ? Coeffs{zero, one} : Coeffs{zero, Rational(2)};
        Coeffs p = recurrence(n, Coeffs{one}, p1, [](long, Rational& al, Rational& be, Rational& ga) {
            al = 0;
            be = 2;
            ga = -1;
        });
        return coeffs_to_expr(ctx, p);
    }
    if (name == fn::LaguerreL && (argc == 1 || argc == 2)) {
        Rational alpha(0);
        if (argc == 2) {
            std::optional<Rational> av = number_value(call.operand(1));
            if (!av) {
                // laguerre_symbolic starts from L_1 and would return it for n = 0, so degree 0 is
                // answered here as 1.
                if (n == 0) return make_small_integer(ctx, 1);
                // A symbolic alpha above kSymbolicParameterMaxDegree leaves the call unchanged
                // instead of expanding it.
                if (n > kSymbolicParameterMaxDegree) return std::nullopt;
                return laguerre_symbolic(ctx, n, call.operand(1));
            }
            alpha = *av;
        }
        // L_{k+1} = ((2k + 1 + alpha - x) L_k - (k + alpha) L_{k-1}) / (k + 1)
        Coeffs p = recurrence(n, Coeffs{one}, Coeffs{one + alpha, Rational(-1)},
                              [&alpha](long k, Rational& al, Rational& be, Rational& ga) {
                                  // With alpha = 0 and n = 2, k = 1 gives al = 3/2, be = -1/2, ga
                                  // = -1/2, and L_1 = {1, -1} yields {1, -2, 1/2}, that is 1 - 2x
                                  // + x^2/2.
                                  Rational d(k + 1);
                                  al = (Rational(2 * k + 1) + alpha) / d;
                                  be = Rational(-1) / d;
                                  ga = -(Rational(k) + alpha) / d;
                              });
        return coeffs_to_expr(ctx, p);
    }
    if (name == fn::HermiteH && argc == 1) {
        Coeffs p = recurrence(n, Coeffs{one}, Coeffs{zero, Rational(2)},
                              [](long k, Rational& al, Rational& be, Rational& ga) {
                                  al = 0;
                                  be = 2;
                                  // H_{k+1} = 2x H_k - 2k H_{k-1}: from H_1 = 2x, n = 2 gives 4x^2
                                  // - 2.
                                  ga = Rational(-2 * k);
                              });
        return coeffs_to_expr(ctx, p);
    }
    if (name == fn::GegenbauerC && argc >= 2) {
        const Expr& lambda_e = call.operand(1);
        std::optional<Rational> lv = number_value(lambda_e);
        if (!lv) {
            // As with LaguerreL, gegenbauer_symbolic would return C_1 for n = 0, so degree 0 is
            // answered here.
            if (n == 0) return make_small_integer(ctx, 1);
            if (n > kSymbolicParameterMaxDegree) return std::nullopt;
            return gegenbauer_symbolic(ctx, n, lambda_e);
        }
        const Rational lambda = *lv;
        // C_{k+1} = (2(k + lambda) x C_k - (k + 2 lambda - 1) C_{k-1}) / (k + 1)
        Coeffs p = recurrence(n, Coeffs{one}, Coeffs{zero, Rational(2) * lambda},
                              [&lambda](long k, Rational& al, Rational& be, Rational& ga) {
                                  Rational d(k + 1);
                                  al = 0;
                                  // With lambda = 1 and n = 2, k = 1 gives be = 2 and ga = -1, so
                                  // from C_1 = {0, 2} the result is {-1, 0, 4}, that is 4x^2 - 1.
                                  be = Rational(2) * (Rational(k) + lambda) / d;
                                  ga = -(Rational(k) + Rational(2) * lambda - Rational(1)) / d;
                              });
        return coeffs_to_expr(ctx, p);
    }
    if (name == fn::JacobiP && argc >= 3) return jacobi(ctx, n, call.operand(1), call.operand(2));
    return std::nullopt;
}

}  // namespace

Expr simplify_pass_legendre(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_legendre_call, legendre_rule);
}

Expr simplify_pass_orthogonal_polynomials(Context& ctx, const Expr& e) {
    return special_detail::walk_special_pass(ctx, e, contains_orthogonal_polynomial_call, orthogonal_rule);
}

}  // namespace tovalix

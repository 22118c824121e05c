// Closed forms of the logarithmic part of a rational integral: per-factor logarithms and
// arctangents, integer roots, quadratic and quartic denominators, and quadratic factors.
#include "integrate/rational_log_forms.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/hermite_reduction.h"
#include "poly/coefficients.h"
#include "poly/factor_univariate.h"
#include "poly/partial_fractions.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"
#include "poly/rational_function.h"

namespace tovalix {

namespace {

// The square root of a positive rational when numerator and denominator are
// perfect squares.
std::optional<Rational> rational_square_root(const Rational& q) {
    // Zero and negative q give nothing before rational_sqrt is reached, so callers get a root only
    // for a positive square.
    if (!q.is_positive()) return std::nullopt;
    return rational_sqrt(q);
}

// Square factors below this bound are taken out of a square root: enough for
// the discriminants of small quadratics, and the search stays cheap for large ones.
constexpr long kSquareFactorSearch = 10000;

// √q for a positive rational q as s·√m, m a whole number freed of its square
// factors up to kSquareFactorSearch² (√8 = 2·√2, √(1/3) = (1/3)·√3).
std::pair<Rational, mpz_class> split_square_root(const Rational& q) {
    // q = n/d = (n·d)/d², so √q = √(n·d)/d.
    mpz_class m = q.numerator() * q.denominator();
    mpz_class s = 1;
    // Trial division by p^2, stopping once p^2 exceeds what is left of m. For √8: m = 8, p = 2
    // takes out 4, giving m = 2 and s = 2; p = 3 stops, so the result is (2, 2). For √(1/3): m =
    // 3, nothing is taken out, so the result is (1/3, 3).
    for (long p = 2; p <= kSquareFactorSearch && p * p <= m; ++p) {
        const mpz_class pp = mpz_class(p) * p;
        while (m % pp == 0) {
            m /= pp;
            s *= p;
        }
    }
    mpz_class root;
    // A square left over from beyond the search bound is caught here: for m = 10007^2 the loop
    // stops at p = 10000, and the perfect-square test still moves 10007 into s.
    if (m != 1 && is_perfect_square(m, &root)) {
        s *= root;
        m = 1;
    }
    return {Rational(s, q.denominator()), m};
}

// √q: the number when q is a rational square, else s·sqrt(m).
Expr square_root_expr(Context& ctx, const Rational& q) {
    auto [s, m] = split_square_root(q);
    // m = 1 means q was a rational square, so the result is a plain number.
    if (m == 1) return make_number_node(ctx, s);
    return make_mul(ctx, {make_number_node(ctx, s), make_function_call(ctx, fn::sqrt, {make_number_node(ctx, Rational(m))})});
}

// 1/√q with the root in the numerator: (1/(s·m))·sqrt(m), or a number.
Expr reciprocal_square_root_expr(Context& ctx, const Rational& q) {
    auto [s, m] = split_square_root(q);
    // 1/(s·√m) = √m/(s·m). For q = 8: s = 2, m = 2, giving (1/4)·sqrt(2).
    if (m == 1) return make_number_node(ctx, Rational(1) / s);
    return make_mul(ctx, {make_number_node(ctx, Rational(1) / (s * Rational(m))),
                          make_function_call(ctx, fn::sqrt, {make_number_node(ctx, Rational(m))})});
}

Expr number(Context& ctx, const Rational& q) { return make_number_node(ctx, q); }

Expr log_of(Context& ctx, Expr u) { return make_function_call(ctx, fn::log, {std::move(u)}); }

}  // namespace

Expr fold_sum(Context& ctx, const std::vector<Expr>& terms) {
    // An empty list gives the number 0. Each make_add takes the running sum as its first operand,
    // so the sum nests to the left.
    Expr acc = make_small_integer(ctx, 0);
    for (const Expr& t : terms) acc = make_add(ctx, {acc, t});
    return acc;
}

std::optional<Poly<Rational>> partial_fraction_numerator(const Poly<Rational>& a, const Poly<Rational>& d,
                                                         const Poly<Rational>& f) {
    // Since f divides d, the quotient is exact; the Bezout solve then gives the numerator modulo
    // f.
    const Poly<Rational> cofactor = quotient_univariate(d, f);
    return solve_bezout_univariate(cofactor, f, a);
}

std::vector<Expr> QuadraticShare::all() const {
    std::vector<Expr> out = logarithms;
    out.insert(out.end(), arctangents.begin(), arctangents.end());
    return out;
}

std::optional<QuadraticShare> linear_over_quadratic_terms(Context& ctx, const Expr& x, const Rational& r1,
                                                              const Rational& r0, const Rational& alpha,
                                                              const Rational& beta, const Rational& gamma) {
    // disc = 0 has no formula here and gives nothing.
    const Rational disc = beta * beta - Rational(4) * alpha * gamma;
    if (disc.is_zero()) return std::nullopt;
    QuadraticShare terms;
    // 2αx + β is the derivative of αx² + βx + γ. It is built once and used in the arctangent and
    // in both logarithms.
    const Expr two_alpha_x_beta = make_add(ctx, {make_mul(ctx, {number(ctx, Rational(2) * alpha), x}), number(ctx, beta)});
    if (!r1.is_zero()) {
        Expr f = make_add(ctx, {make_mul(ctx, {number(ctx, alpha), make_pow(ctx, x, make_small_integer(ctx, 2))}),
                                make_mul(ctx, {number(ctx, beta), x}), number(ctx, gamma)});
        // r1x + r0 = (r1/(2α))·(2αx + β) + u/(2α). The first part integrates to this logarithm;
        // the remainder u/(2α) is integrated below.
        terms.logarithms.push_back(make_mul(ctx, {number(ctx, r1 / (Rational(2) * alpha)), log_of(ctx, std::move(f))}));
    }
    const Rational u = Rational(2) * alpha * r0 - beta * r1;
    // u = 0 means the numerator is a multiple of the derivative, so the logarithm is the whole
    // answer.
    if (u.is_zero()) return terms;
    const Expr minus_one = make_small_integer(ctx, -1);
    if (disc.is_negative()) {
        const Rational delta = -disc;
        // With Δ a rational square, the coefficient and argument are numbers. For 1/(x² + 1): α =
        // 1, β = 0, γ = 1, r1 = 0, r0 = 1 give Δ = 4, σ = 2, u = 2, so the term is 1·atan(x).
        if (std::optional<Rational> sigma = rational_square_root(delta)) {
            Expr arg = make_mul(ctx, {number(ctx, Rational(1) / *sigma), two_alpha_x_beta});
            terms.arctangents.push_back(make_mul(ctx, {number(ctx, u / (alpha * *sigma)),
                                           make_function_call(ctx, fn::atan, {std::move(arg)})}));
        } else {
            // 1/√Δ in the form sqrt(m)/(s·m) is used twice: inside the arctangent and as a factor.
            const Expr S_inv = reciprocal_square_root_expr(ctx, delta);
            Expr arg = make_mul(ctx, {S_inv, two_alpha_x_beta});
            terms.arctangents.push_back(
                make_mul(ctx, {number(ctx, u / alpha), make_function_call(ctx, fn::atan, {std::move(arg)}), S_inv}));
        }
        return terms;
    }
    // Two real roots: u/(2α)·∫dx/(αx² + βx + γ) = u/(2α·S)·log((2αx + β − S)/(2αx + β + S)).
    Expr S, coefficient;
    if (std::optional<Rational> sigma = rational_square_root(disc)) {
        S = number(ctx, *sigma);
        coefficient = number(ctx, u / (Rational(2) * alpha * *sigma));
    } else {
        S = square_root_expr(ctx, disc);
        coefficient = make_mul(ctx, {number(ctx, u / (Rational(2) * alpha)), reciprocal_square_root_expr(ctx, disc)});
    }
    // The −S logarithm takes +coefficient and the +S logarithm −coefficient. For 1/(x² − 1): disc
    // = 4, S = 2, u = 2, coefficient 1/2, giving (1/2)log(2x − 2) − (1/2)log(2x + 2).
    Expr low = log_of(ctx, make_add(ctx, {two_alpha_x_beta, make_mul(ctx, {minus_one, S})}));
    Expr high = log_of(ctx, make_add(ctx, {two_alpha_x_beta, S}));
    terms.logarithms.push_back(make_mul(ctx, {coefficient, std::move(low)}));
    terms.logarithms.push_back(make_mul(ctx, {minus_one, coefficient, std::move(high)}));
    return terms;
}

std::optional<Expr> log_part_per_factor(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                        const std::string& var) {
    try {
        const std::vector<Poly<Rational>> F = factor_univariate(d);
        // An empty factor list, or a single constant, leaves no factor to take a logarithm of.
        if (F.empty() || (F.size() == 1 && total_degree(F.front()) == 0)) return std::nullopt;
        const Expr x = make_symbol(ctx, var);
        const Poly<Rational> dd = derivative(d);
        std::vector<Expr> logs, atans;
        for (const Poly<Rational>& f : F) {
            const unsigned deg = total_degree(f);
            // A number among the factors (the content of a monic d whose
            // factors have integer coefficients) has no share of its own.
            if (deg == 0) continue;
            if (deg == 1) {
                const Rational r = -coefficient_at_degree(f, 0) / coefficient_at_degree(f, 1);
                // The residue at a simple root r is a(r)/d'(r). A zero d'(r) marks a repeated
                // root. For a = 1, d = x² − 1: at r = 1, d' = 2, so the residue is 1/2.
                const Rational M = evaluate_univariate(dd, r);
                if (M.is_zero()) return std::nullopt;  // a repeated root
                const Rational c = evaluate_univariate(a, r) / M;
                // A zero residue adds no term.
                if (!c.is_zero())
                    logs.push_back(make_mul(ctx, {number(ctx, c), log_of(ctx, make_add(ctx, {x, number(ctx, -r)}))}));
            } else if (deg == 2) {
                const Rational alpha = coefficient_at_degree(f, 2), beta = coefficient_at_degree(f, 1),
                               gamma = coefficient_at_degree(f, 0);
                // A quadratic factor with a discriminant ≥ 0 makes the whole call give nothing.
                if (!(beta * beta - Rational(4) * alpha * gamma).is_negative()) return std::nullopt;
                const std::optional<Poly<Rational>> R = partial_fraction_numerator(a, d, f);
                if (!R) return std::nullopt;
                auto terms = linear_over_quadratic_terms(ctx, x, coefficient_at_degree(*R, 1),
                                                         coefficient_at_degree(*R, 0), alpha, beta, gamma);
                if (!terms) return std::nullopt;
                // The logarithms in factor order, the arctangents after all of them.
                logs.insert(logs.end(), terms->logarithms.begin(), terms->logarithms.end());
                atans.insert(atans.end(), terms->arctangents.begin(), terms->arctangents.end());
            } else {
                return std::nullopt;
            }
        }
        // Gives nothing when every share was zero.
        if (logs.empty() && atans.empty()) return std::nullopt;
        logs.insert(logs.end(), atans.begin(), atans.end());
        return fold_sum(ctx, logs);
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<Expr> log_part_integer_roots(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                           const std::string& var) {
    try {
        RationalFunction rf{Poly<Rational>(a), Poly<Rational>(d)};
        const mpz_class n = abs(constant_term(d).numerator());
        // The search bound: |constant term| + 10, kept within [30, 1000].
        long bound = n.fits_slong_p() ? std::min<long>(n.get_si(), 990) + 10 : 1000;
        // For constant term 6: 6 + 10 = 16, clamped up to 30. For 5000: min(5000, 990) + 10 =
        // 1000. A numerator too large for a long gives 1000. The bound never exceeds 1000, so it
        // fits an int.
        bound = std::clamp<long>(bound, 30, 1000);
        const std::vector<PartialFractionTerm> T = apart_integer_roots(rf, static_cast<int>(bound));
        // No terms means apart_integer_roots found no decomposition over integer roots.
        if (T.empty()) return std::nullopt;
        const Expr x = make_symbol(ctx, var);
        Expr acc = make_small_integer(ctx, 0);
        // The terms are added in the order apart_integer_roots returns them, each as c·log(x −
        // root).
        for (const PartialFractionTerm& t : T)
            acc = make_add(ctx, {acc, make_mul(ctx, {number(ctx, t.coefficient),
                                                     log_of(ctx, make_add(ctx, {x, number(ctx, -t.root)}))})});
        return acc;
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<Expr> log_part_quadratic(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                       const std::string& var) {
    if (total_degree(a) >= 2) return std::nullopt;
    // Everything is divided by d's leading coefficient, so the formulas below work with a monic x²
    // + bx + c.
    const Rational l = leading_coefficient(d);
    const Rational p = coefficient_at_degree(a, 1) / l, q = coefficient_at_degree(a, 0) / l;
    const Rational b = coefficient_at_degree(d, 1) / l, c = coefficient_at_degree(d, 0) / l;
    const Rational disc = b * b - Rational(4) * c;
    if (disc.is_zero()) return std::nullopt;
    const Expr x = make_symbol(ctx, var);
    // For 1/(x² + 2x + 5): p = 0, q = 1, b = 2, c = 5, disc = −16, σ = 4, K = 2, giving
    // (1/2)·atan((2x + 2)/4).
    if (disc.is_negative()) {
        // (p/2)·log(x² + bx + c) + (K/√Δ)·atan((2x + b)/√Δ), K = 2q − pb.
        const Rational delta = -disc;
        Expr acc = make_small_integer(ctx, 0);
        if (!p.is_zero()) {
            Expr P = make_add(ctx, {make_pow(ctx, x, make_small_integer(ctx, 2)), make_mul(ctx, {number(ctx, b), x}),
                                    number(ctx, c)});
            acc = make_mul(ctx, {number(ctx, p / Rational(2)), log_of(ctx, std::move(P))});
        }
        const Rational K = Rational(2) * q - p * b;
        Expr at = make_small_integer(ctx, 0);
        if (!K.is_zero()) {
            const Expr W = make_add(ctx, {make_mul(ctx, {make_small_integer(ctx, 2), x}), number(ctx, b)});
            if (std::optional<Rational> sigma = rational_square_root(delta)) {
                at = make_mul(ctx, {number(ctx, K / *sigma),
                                    make_function_call(ctx, fn::atan, {make_mul(ctx, {number(ctx, Rational(1) / *sigma), W})})});
            } else {
                const Expr S_inv = reciprocal_square_root_expr(ctx, delta);
                at = make_mul(ctx, {number(ctx, K), S_inv, make_function_call(ctx, fn::atan, {make_mul(ctx, {S_inv, W})})});
            }
        }
        return make_add(ctx, {std::move(acc), std::move(at)});
    }
    // A positive discriminant is handed to linear_over_quadratic_terms with α = 1.
    auto terms = linear_over_quadratic_terms(ctx, x, p, q, Rational(1), b, c);
    if (!terms) return std::nullopt;
    return fold_sum(ctx, terms->all());
}

std::optional<Expr> log_part_quartic(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                     const std::string& var) {
    const Rational d4 = coefficient_at_degree(d, 4), d0 = coefficient_at_degree(d, 0);
    // Only d4·x⁴ + d0 with both coefficients positive qualifies. Any x³, x² or x term in d
    // refuses.
    if (d4.is_zero() || !coefficient_at_degree(d, 3).is_zero() || !coefficient_at_degree(d, 2).is_zero() ||
        !coefficient_at_degree(d, 1).is_zero() || !d0.is_positive() || !d4.is_positive())
        return std::nullopt;
    // Factoring d4 out gives a/d = m·a/(x⁴ + c).
    const Rational c = d0 / d4, m = Rational(1) / d4;
    const Rational n3 = coefficient_at_degree(a, 3), n2 = coefficient_at_degree(a, 2), n1 = coefficient_at_degree(a, 1),
                   n0 = coefficient_at_degree(a, 0);
    const Expr x = make_symbol(ctx, var);
    Expr term;
    const unsigned deg = total_degree(a);
    // For a = n1·x, u = x² gives (n1·m/2)·∫du/(u² + c) = (n1·m/2)·atan(u/√c)/√c. The root stays as
    // (sqrt(c))^-1 even when c is a square.
    if (deg == 1 && n0.is_zero()) {
        const Expr S_inv = make_pow(ctx, make_function_call(ctx, fn::sqrt, {number(ctx, c)}), make_small_integer(ctx, -1));
        term = make_mul(ctx, {number(ctx, n1 * m / Rational(2)), S_inv,
                              make_function_call(ctx, fn::atan, {make_mul(ctx, {S_inv, make_pow(ctx, x, make_small_integer(ctx, 2))})})});
    } else if (deg == 3 && n2.is_zero() && n1.is_zero() && n0.is_zero()) {
        term = make_mul(ctx, {number(ctx, n3 * m / Rational(4)),
                              log_of(ctx, make_add(ctx, {make_pow(ctx, x, make_small_integer(ctx, 4)), number(ctx, c)}))});
    } else {
        return std::nullopt;
    }
    // The 0 + term shape matches fold_sum's.
    return make_add(ctx, {make_small_integer(ctx, 0), std::move(term)});
}

std::optional<Expr> log_part_quadratic_factors(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                               const std::string& var) {
    try {
        const std::vector<Poly<Rational>> F = factor_univariate(d);
        // A list with fewer than two entries gives nothing.
        if (F.size() < 2) return std::nullopt;
        const Expr x = make_symbol(ctx, var);
        std::vector<Expr> T;
        for (const Poly<Rational>& f : F) {
            if (total_degree(f) == 0) continue;
            if (total_degree(f) != 2) return std::nullopt;
            const std::optional<Poly<Rational>> r = partial_fraction_numerator(a, d, f);
            // The Bezout solve fails when d/f and f share a factor, which happens when f is
            // repeated in d.
            if (!r) return std::nullopt;
            auto terms = linear_over_quadratic_terms(ctx, x, coefficient_at_degree(*r, 1), coefficient_at_degree(*r, 0),
                                                     coefficient_at_degree(f, 2), coefficient_at_degree(f, 1),
                                                     coefficient_at_degree(f, 0));
            if (!terms) return std::nullopt;
            const std::vector<Expr> share = terms->all();
            T.insert(T.end(), share.begin(), share.end());
        }
        // Gives nothing when every factor was constant or every share was empty.
        if (T.empty()) return std::nullopt;
        return fold_sum(ctx, T);
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace tovalix

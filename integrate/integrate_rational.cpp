// Exact integration of rational functions of one variable.
#include "integrate/integrate_rational.h"

#include <utility>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/hermite_reduction.h"
#include "integrate/integrate_risch.h"
#include "integrate/normalize_integral.h"
#include "integrate/rational_log_forms.h"
#include "integrate/rothstein_trager.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "simplify/partial_fractions.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"

namespace tovalix {

namespace {

constexpr const char* kHermiteMethod = "Hermite + RT/partial fraction";
constexpr const char* kRothsteinTragerMethod = "Rothstein-Trager logarithmic part";
constexpr const char* kSquareFreePartMethod = "Hermite reduction (square-free part)";

// c·x^e -> c/(e+1)·x^(e+1), term by term in the polynomial's order, folded from 0.
Expr integrate_polynomial(Context& ctx, const Poly<Rational>& p, const std::string& var) {
    const Expr x = make_symbol(ctx, var);
    Expr value = make_small_integer(ctx, 0);
    for (const PolyTerm<Rational>& t : p.terms) {
        const long e1 = static_cast<long>(t.monomial.exponent_or_zero(0)) + 1;
        Expr term = make_mul(ctx, {make_number_node(ctx, t.coefficient / Rational(e1)),
                                   make_pow(ctx, x, make_small_integer(ctx, e1))});
        value = make_add(ctx, {value, std::move(term)});
    }
    return value;
}

Expr quotient_expr(Context& ctx, const Poly<Rational>& n, const Poly<Rational>& d) {
    return make_mul(ctx, {polynomial_to_expr(ctx, n), make_pow(ctx, polynomial_to_expr(ctx, d), make_small_integer(ctx, -1))});
}

// The rational part of the Hermite reduction as the sum of its terms B·V^-j,
// each square-free factor V of the denominator left unexpanded.
Expr rational_part_expr(Context& ctx, const RationalIntegrationState& h) {
    std::vector<Expr> terms;
    for (const HermiteTerm& t : h.rational_terms)
        terms.push_back(make_mul(ctx, {polynomial_to_expr(ctx, t.numerator),
                                       make_pow(ctx, polynomial_to_expr(ctx, t.base),
                                                make_small_integer(ctx, -static_cast<long>(t.power)))}));
    return fold_sum(ctx, terms);
}

// ∫ of the partial fraction of A/D that belongs to its factor W (D
// square-free, so W and D/W are coprime): a linear W by its residue, others
// by partial fractions whose terms go to the dispatcher one by one. Nothing
// as soon as one part cannot be integrated: a missing part never passes for
// the whole.
std::optional<Expr> integrate_leftover(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                                       const Poly<Rational>& W, const std::string& var) {
    if (is_constant_polynomial(W)) return make_small_integer(ctx, 0);
    const std::optional<Poly<Rational>> N = partial_fraction_numerator(A, D, W);
    if (!N) return std::nullopt;
    if (N->is_zero()) return make_small_integer(ctx, 0);
    const unsigned degree = total_degree(W);
    if (degree == 1) {
        // N/(w1·x + w0) = (N/w1)/(x + w0/w1).
        const Rational w1 = coefficient_at_degree(W, 1);
        const Rational w0 = coefficient_at_degree(W, 0);
        const Expr x = make_symbol(ctx, var);
        return make_mul(ctx, {make_number_node(ctx, coefficient_at_degree(*N, 0) / w1),
                              make_function_call(ctx, fn::log, {make_add(ctx, {x, make_number_node(ctx, w0 / w1)})})});
    }
    std::vector<Expr> pieces;
    if (factor_univariate(W).size() >= 2 || degree >= 3) {
        const Expr pf = partial_fractions(ctx, polynomial_to_expr(ctx, *N), polynomial_to_expr(ctx, W), var);
        if (pf.is_add())
            pieces = pf.operands().to_vector();
        else
            pieces.push_back(pf);
    } else {
        pieces.push_back(quotient_expr(ctx, *N, W));
    }
    std::vector<Expr> integrals;
    for (const Expr& piece : pieces) {
        IntegrationResult r = integrate_risch(ctx, piece, var);
        if (!r.ok) return std::nullopt;
        integrals.push_back(std::move(r.value));
    }
    return fold_sum(ctx, integrals);
}

// The Rothstein-Trager terms of A/D (D square-free) with what they leave over
// integrated; nothing unless the whole of ∫A/D is found.
std::optional<Expr> rothstein_trager_whole(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                                           const std::string& var) {
    Poly<Rational> W = D;
    std::vector<Expr> T;
    if (!rothstein_trager_log_part(ctx, A, D, derivative(D), W, T)) return std::nullopt;
    std::optional<Expr> rest = integrate_leftover(ctx, A, D, W, var);
    if (!rest) return std::nullopt;
    return make_add(ctx, {fold_sum(ctx, T), std::move(*rest)});
}

struct RationalParts {
    Poly<Rational> Q, R, den;
    std::optional<RationalIntegrationState> hermite;
};

// The fallbacks on the undivided remainder R/den, in order; the first whole
// answer returns.
IntegrationResult rational_fallbacks(Context& ctx, const Expr& integrand, const std::string& var,
                                     const RationalParts& parts) {
    const auto with_polynomial_part = [&](Expr V) {
        if (parts.Q.is_zero()) return V;
        return make_add(ctx, {integrate_polynomial(ctx, parts.Q, var), std::move(V)});
    };
    // Rothstein-Trager on a square-free denominator.
    try {
        if (is_square_free(parts.den)) {
            if (std::optional<Expr> V = rothstein_trager_whole(ctx, parts.R, parts.den, var))
                return IntegrationResult{true, with_polynomial_part(std::move(*V)), kRothsteinTragerMethod, false};
        }
    } catch (const Error&) {
    }
    // The same on the square-free part of den, after the Hermite reduction.
    try {
        if (parts.hermite) {
            Poly<Rational> Ds;
            bool first = true;
            for (const auto& [factor, multiplicity] : square_free_factorization(parts.den)) {
                (void)multiplicity;
                Ds = first ? factor : Ds * factor;
                first = false;
            }
            if (!first && !is_constant_polynomial(Ds) && is_square_free(Ds)) {
                const RationalIntegrationState& h = *parts.hermite;
                // a/d = a·(Ds/d)/Ds: d and Ds are both the square-free part of den.
                const Poly<Rational> a = exact_quotient(h.log_numerator * Ds, h.log_denominator);
                if (std::optional<Expr> V = rothstein_trager_whole(ctx, a, Ds, var)) {
                    Expr value = std::move(*V);
                    if (!h.rational_terms.empty()) value = make_add(ctx, {std::move(value), rational_part_expr(ctx, h)});
                    return IntegrationResult{true, with_polynomial_part(std::move(value)), kSquareFreePartMethod, false};
                }
            }
        }
    } catch (const Error&) {
    }
    // Incomplete; one more attempt with the interpolated resultant, taken
    // only when its logarithms account for the whole denominator.
    IntegrationResult incomplete{false, integrand, "rational integration incomplete", false};
    try {
        std::optional<RationalFunction> rf = integrand_to_rational_function(ctx, integrand, var);
        if (!rf) return incomplete;
        const Poly<Rational>& N = rf->numerator();
        const Poly<Rational>& M = rf->denominator();
        if (is_constant_polynomial(M) || total_degree(N) >= total_degree(M)) return incomplete;
        if (!is_constant_polynomial(univariate_gcd(M, derivative(M)))) return incomplete;
        RothsteinTragerPart r = rothstein_trager_by_interpolation(ctx, N, M, var);
        if (!r.complete) return incomplete;
        return IntegrationResult{true, std::move(r.value), kRothsteinTragerMethod, false};
    } catch (const Error&) {
        return incomplete;
    }
}

// The logarithmic part of a/d from the closed forms and the interpolated
// resultant, in their order; nothing when none gives the whole of it.
std::optional<Expr> logarithmic_part(Context& ctx, const Poly<Rational>& a, const Poly<Rational>& d,
                                     const std::string& var) {
    if (a.is_zero()) return make_small_integer(ctx, 0);
    if (is_constant_polynomial(d)) return std::nullopt;
    if (auto L = log_part_per_factor(ctx, a, d, var)) return L;
    if (auto L = log_part_integer_roots(ctx, a, d, var)) return L;
    const unsigned degree = total_degree(d);
    if (degree == 2)
        if (auto L = log_part_quadratic(ctx, a, d, var)) return L;
    if (degree == 4)
        if (auto L = log_part_quartic(ctx, a, d, var)) return L;
    try {
        RothsteinTragerPart r = rothstein_trager_by_interpolation(ctx, a, d, var);
        // Rational residues that miss a factor of d are only part of the answer.
        if (r.complete) return std::move(r.value);
    } catch (const Error&) {
    }
    return log_part_quadratic_factors(ctx, a, d, var);
}

}  // namespace

std::optional<RationalFunction> integrand_to_rational_function(Context& ctx, const Expr& e, const std::string& var) {
    if (std::optional<RationalFunction> rf = expr_to_rational_function(ctx, e, var)) return rf;
    if (!e.is_add()) return std::nullopt;
    std::optional<RationalFunction> sum;
    for (const Expr& term : e.operands()) {
        std::optional<RationalFunction> t = expr_to_rational_function(ctx, term, var);
        if (!t) return std::nullopt;
        sum = sum ? *sum + *t : std::move(*t);
    }
    return sum;
}

IntegrationResult integrate_rational(Context& ctx, Expr integrand, const std::string& var) {
    std::optional<RationalFunction> rf = integrand_to_rational_function(ctx, integrand, var);
    if (!rf) return IntegrationResult{false, integrand, "not a rational function in " + var, false};
    RationalParts parts;
    Poly<Rational> num = rf->numerator();
    parts.den = rf->denominator();
    if (is_constant_polynomial(parts.den)) {
        // The denominator is 1 (it is monic); a polynomial integrates term by term.
        return IntegrationResult{true, integrate_polynomial(ctx, num, var), "polynomial integration", false};
    }
    if (total_degree(num) >= total_degree(parts.den)) {
        auto [q, r] = divide_univariate(num, parts.den);
        parts.Q = std::move(q);
        parts.R = std::move(r);
    } else {
        parts.Q = Poly<Rational>(Rational(0), parts.den.variables);
        parts.R = std::move(num);
    }
    parts.hermite = hermite_reduce(parts.R, parts.den);
    const Poly<Rational>& a = parts.hermite ? parts.hermite->log_numerator : parts.R;
    const Poly<Rational>& d = parts.hermite ? parts.hermite->log_denominator : parts.den;
    std::optional<Expr> L = logarithmic_part(ctx, a, d, var);
    if (!L) return rational_fallbacks(ctx, integrand, var, parts);
    Expr V = std::move(*L);
    if (parts.hermite && !parts.hermite->rational_terms.empty())
        V = make_add(ctx, {std::move(V), rational_part_expr(ctx, *parts.hermite)});
    if (!parts.Q.is_zero()) V = make_add(ctx, {integrate_polynomial(ctx, parts.Q, var), std::move(V)});
    return IntegrationResult{true, normalize_integral(ctx, V), kHermiteMethod, false};
}

}  // namespace tovalix

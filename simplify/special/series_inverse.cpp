// The power series of 1/f about var = 0, truncated after a given degree.
#include "simplify/special/series_inverse.h"

#include <optional>
#include <set>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Degree of a term in var: var, var^k (k a natural number) and factors free
// of var; nothing for any other shape.
std::optional<unsigned long> term_degree(const Expr& t, const std::string& var) {
    // A product's degree is the sum of its factors' degrees, so 3*y*x^2 has degree 2 in x; a
    // negative or oversized exponent, or a factor such as sin(x) that is neither a power of var
    // nor free of it, makes the whole term unknown.
    if (t.is_symbol() && t.name() == var) return 1;
    if (t.is_pow() && t.operand(0).is_symbol() && t.operand(0).name() == var && t.operand(1).is_integer()) {
        const mpz_class& k = t.operand(1).integer_value();
        if (k >= 0 && k.fits_ulong_p()) return k.get_ui();
        return std::nullopt;
    }
    if (t.is_mul()) {
        unsigned long d = 0;
        for (const Expr& f : t.operands()) {
            std::optional<unsigned long> fd = term_degree(f, var);
            if (!fd) return std::nullopt;
            d += *fd;
        }
        return d;
    }
    if (is_free_of_variable(t, var)) return 0;
    return std::nullopt;
}

// 1/f on the coefficients of a polynomial f over [var, others...]:
// b_0 = c, b_k = -c * sum_{j=1..k} a_j b_{k-j}, with c = 1/a_0.
Expr invert_polynomial(Context& ctx, const Poly<Rational>& p, const Rational& c, unsigned n) {
    // Index 0 of p.variables must be var, which series_inverse arranges; strip zeroes that
    // exponent so a[j] holds the coefficient of var^j as a polynomial in the other symbols.
    const std::size_t nv = p.variables.size();
    auto strip = [&](const Monomial& m) {
        std::vector<uint32_t> ex(nv);
        for (std::size_t i = 0; i < nv; ++i) ex[i] = m.exponent_or_zero(i);
        ex[0] = 0;
        return Monomial(ex);
    };
    const uint32_t deg = degree_in(p, 0);
    std::vector<Poly<Rational>> a(static_cast<std::size_t>(deg) + 1, Poly<Rational>(Rational(0), p.variables));
    for (const PolyTerm<Rational>& t : p.terms) a[t.monomial.exponent_or_zero(0)].add_term(strip(t.monomial), t.coefficient);
    std::vector<Poly<Rational>> b;
    b.reserve(static_cast<std::size_t>(n) + 1);
    b.emplace_back(c, p.variables);
    // a[0] is never read, c stands in for 1/a_0; j stops at deg since a_j is zero beyond it. For f
    // = 1 + x and n = 3, b is 1, -1, 1, -1, giving 1 - x + x^2 - x^3.
    for (unsigned k = 1; k <= n; ++k) {
        Poly<Rational> s(Rational(0), p.variables);
        for (unsigned j = 1; j <= k && j <= deg; ++j) {
            if (a[j].is_zero() || b[k - j].is_zero()) continue;
            s = s + a[j] * b[k - j];
        }
        b.push_back(scale(s, -c));
    }
    Poly<Rational> r(Rational(0), p.variables);
    // Each b_k is put back at var^k by setting exponent 0, which strip left at zero.
    for (unsigned k = 0; k <= n; ++k) {
        for (const PolyTerm<Rational>& t : b[k].terms) {
            Monomial m = t.monomial;
            m.set_exponent(0, k);
            r.add_term(m, t.coefficient);
        }
    }
    return polynomial_to_expr(ctx, r);
}

}  // namespace

Expr series_inverse(Context& ctx, const Expr& f, const std::string& var, unsigned n) {
    // The constant term is f with var set to 0 and must simplify to a nonzero number, so f = x, or
    // f = y + x in x, raises a domain error.
    Expr s = canonical_simplify(ctx, f);
    Expr a0e = canonical_simplify(ctx, substitute_variable(ctx, s, var, make_small_integer(ctx, 0)));
    if (!a0e.is_number() || expr_numeric_value(a0e).is_zero()) {
        throw Error(ErrorCode::kDomainError, "series_inverse requires non-zero constant term");
    }
    const Rational a0 = expr_numeric_value(a0e);
    const Rational c = Rational(1) / a0;

    // A polynomial in var (and other symbols as coefficients).
    std::set<std::string> names = free_symbol_names(s);
    // var goes first and the other symbols follow in set order, because invert_polynomial reads
    // exponent index 0 as the power of var.
    names.erase(var);
    std::vector<std::string> vars{var};
    vars.insert(vars.end(), names.begin(), names.end());
    if (std::optional<Poly<Rational>> p = expr_to_polynomial_in_variables(ctx, s, vars)) {
        return invert_polynomial(ctx, *p, c, n);
    }

    // Only the expression fallback is limited by kSeriesInverseMaxExpressionOrder; the polynomial
    // route above has no such cap.
    if (n > kSeriesInverseMaxExpressionOrder) {
        throw Error(ErrorCode::kResourceLimit, "series_inverse: order " + std::to_string(n) + " too large");
    }
    // The partial sums on expressions.
    Expr u = make_mul(ctx, {make_number_node(ctx, c), make_add(ctx, {s, make_number_node(ctx, -a0)})});
    // With u = c(s - a0), 1/f = c/(1 + u) = c(1 - u + u^2 - ...); power holds u^k and sign flips
    // each step, so n = 2 builds c - c*u + c*u^2.
    Expr sum = make_number_node(ctx, c);
    Expr power = make_small_integer(ctx, 1);
    Rational sign(1);
    for (unsigned k = 1; k <= n; ++k) {
        power = make_mul(ctx, {power, u});
        sign = -sign;
        sum = make_add(ctx, {sum, make_mul(ctx, {make_number_node(ctx, sign * c), power})});
    }
    Expr e = canonical_simplify(ctx, sum);
    // Expansion is bounded by the context's term limit; the cut below then keeps only terms of
    // degree at most n in var.
    std::vector<Expr> terms = expand_terms(ctx, e, ctx.limits().max_expand_terms);
    std::vector<Expr> kept;
    for (const Expr& t : terms) {
        std::optional<unsigned long> d = term_degree(t, var);
        if (!d) return e;  // a term of unknown degree: no cut is safe
        if (*d <= n) kept.push_back(t);
    }
    // Zero when no term lies at or below degree n.
    if (kept.empty()) return make_small_integer(ctx, 0);
    return collect_like_terms(ctx, canonical_simplify(ctx, make_add(ctx, std::move(kept))));
}

}  // namespace tovalix

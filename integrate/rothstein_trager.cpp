// The logarithmic part of a rational integral by the Rothstein-Trager resultant: from an
// interpolated resultant and its factors, and from sampled resultants and their rational roots.
#include "integrate/rothstein_trager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "integrate/hermite_reduction.h"
#include "integrate/working_symbols.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/resultant.h"
#include "poly/resultant_modular.h"
#include "simplify/poly_to_expr.h"

namespace tovalix {

Poly<Rational> subtract_multiple(const Poly<Rational>& A, const Poly<Rational>& B, const Rational& c,
                                 const std::string& var) {
    Poly<Rational> r(Rational(0), {var});
    for (const PolyTerm<Rational>& t : A.terms) r.add_term(Monomial{t.monomial.exponent_or_zero(0)}, t.coefficient);
    if (!c.is_zero())
        for (const PolyTerm<Rational>& t : B.terms)
            r.add_term(Monomial{t.monomial.exponent_or_zero(0)}, -(c * t.coefficient));
    return r;
}

namespace {

// A sample of R(t) = res_x(A − t·D', D) must be the Sylvester determinant
// with A − t·D' taken at its formal degree m = max(deg A, deg D'), or the
// samples are not values of one polynomial in t: where the degree drops to
// m' (at t = 0 when deg A < deg D', or where a leading coefficient cancels),
// res_x(D, P) = lc(D)^m·∏P(α) over the roots α of D loses lc(D)^(m − m'),
// and res_x(P, D) = (−1)^(m·n)·res_x(D, P) the sign (−1)^((m − m')·n) too.
Rational formal_factor(const Poly<Rational>& P, const Poly<Rational>& D, unsigned m, bool P_first) {
    if (P.is_zero()) return Rational(1);
    const unsigned k = m - total_degree(P);
    Rational f(1);
    const Rational lc = leading_coefficient(D);
    for (unsigned i = 0; i < k; ++i) f *= lc;
    if (P_first && (k * total_degree(D)) % 2 == 1) f = -f;
    return f;
}

}  // namespace

RothsteinTragerPart rothstein_trager_by_interpolation(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                                                      const std::string& var) {
    const Poly<Rational> dD = derivative(D);
    const unsigned n = total_degree(D);
    const std::string z = fresh_working_name(kResultantVariable, {var});
    const unsigned m = std::max(total_degree(A), total_degree(dD));
    std::vector<Rational> xs;
    std::vector<Poly<Rational>> ys;
    for (unsigned k = 0; k <= n; ++k) {
        xs.emplace_back(static_cast<long>(k));
        const Poly<Rational> W = subtract_multiple(A, dD, Rational(static_cast<long>(k)), var);
        ys.emplace_back(resultant(D, W) * formal_factor(W, D, m, false), std::vector<std::string>{z});
    }
    const Poly<Rational> R = interpolate_wrt_variable(xs, ys, {z}, 0);
    RothsteinTragerPart out;
    out.value = make_small_integer(ctx, 0);
    if (R.is_zero()) return out;
    std::vector<Rational> seen;
    unsigned covered = 0;
    bool first = true;
    for (const Poly<Rational>& f : factor_univariate(R)) {
        if (total_degree(f) != 1) continue;
        const Rational root = -coefficient_at_degree(f, 0) / leading_coefficient(f);
        if (std::find(seen.begin(), seen.end(), root) != seen.end()) continue;
        seen.push_back(root);
        const Poly<Rational> g = univariate_gcd(D, subtract_multiple(A, dD, root, var));
        if (total_degree(g) == 0) continue;
        covered += total_degree(g);
        Expr L = make_function_call(ctx, "log", {polynomial_to_expr(ctx, make_monic(g))});
        Expr term = root.is_one() ? std::move(L) : make_mul(ctx, {make_number_node(ctx, root), std::move(L)});
        out.value = first ? std::move(term) : make_add(ctx, {out.value, std::move(term)});
        first = false;
    }
    out.found = !first;
    out.complete = out.found && covered == n;
    return out;
}

namespace {

// The distinct rational roots of R = sum r_i t^i, from its linear factors
// over the rationals (all of them, whatever the size of the coefficients).
std::vector<Rational> rational_roots(const std::vector<Rational>& r) {
    Poly<Rational> R(Rational(0), {"t"});
    for (std::size_t i = 0; i < r.size(); ++i) R.add_term(Monomial{static_cast<uint32_t>(i)}, r[i]);
    if (R.is_zero()) return {Rational(0)};
    std::vector<Rational> roots;
    for (const Poly<Rational>& f : factor_univariate(R)) {
        if (total_degree(f) != 1) continue;
        Rational root = -coefficient_at_degree(f, 0) / leading_coefficient(f);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
    }
    return roots;
}

}  // namespace

bool rothstein_trager_log_part(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                               const Poly<Rational>& dD, Poly<Rational>& W, std::vector<Expr>& terms) {
    const unsigned n = total_degree(D);
    if (n == 0) return false;
    // Samples of R(t) = res(A − t·D', W) at t = 0 ... n.
    const unsigned m = std::max(total_degree(A), total_degree(dD));
    std::vector<Rational> c;
    for (unsigned t = 0; t <= n; ++t) {
        const Poly<Rational> P = A - scale(dD, Rational(static_cast<long>(t)));
        const Rational sample = n <= 4 ? resultant(P, W) : integrate_rational_resultant(P, W);
        c.push_back(sample * formal_factor(P, W, m, true));
    }
    // Newton's divided differences over the nodes 0 ... n, then the monomial form.
    for (unsigned i = 1; i <= n; ++i)
        for (unsigned j = n; j >= i; --j) c[j] = (c[j] - c[j - 1]) / Rational(static_cast<long>(i));
    std::vector<Rational> r(n + 1, Rational(0)), b(n + 1, Rational(0));
    b[0] = Rational(1);
    for (unsigned k = 0; k <= n; ++k) {
        for (unsigned i = 0; i <= k; ++i) r[i] += c[k] * b[i];
        if (k == n) break;
        std::vector<Rational> next(n + 1, Rational(0));
        for (unsigned j = 0; j <= k; ++j) {
            next[j] += b[j] * Rational(-static_cast<long>(k));
            next[j + 1] += b[j];
        }
        b = std::move(next);
    }
    bool found = false;
    for (const Rational& root : rational_roots(r)) {
        if (is_constant_polynomial(W)) break;
        const Poly<Rational> g = univariate_gcd(A - scale(dD, root), W);
        if (is_constant_polynomial(g)) continue;
        terms.push_back(make_mul(ctx, {make_number_node(ctx, root),
                                       make_function_call(ctx, "log", {polynomial_to_expr(ctx, g)})}));
        W = quotient_univariate(W, g);
        found = true;
    }
    return found;
}

}  // namespace tovalix

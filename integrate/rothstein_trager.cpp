// The logarithmic part of a rational integral by the Rothstein-Trager resultant: from an
// interpolated resultant and its factors, and from sampled resultants and their rational roots.
#include "integrate/rothstein_trager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/hermite_reduction.h"
#include "integrate/working_symbols.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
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

// R(z) = res_x(D, A − z·D') as a polynomial in the variable z, computed at
// once in the ring Q[x, z] by the modular resultant. The Sylvester matrix is
// then taken at the formal degree of A − z·D' in x; the values res_x(D, A −
// t·D') at single numbers t are not always values of R: where A − t·D' drops
// in degree (at t = 0 when deg A < deg D', or where a leading coefficient
// cancels) they lose a power of lc(D) and possibly the sign.
Poly<Rational> rothstein_trager_resultant(const Poly<Rational>& A, const Poly<Rational>& D, const Poly<Rational>& dD,
                                          const std::string& x, const std::string& z) {
    const std::vector<std::string> vars{x, z};
    const auto lift = [&](const Poly<Rational>& p) {
        Poly<Rational> r(Rational(0), vars);
        for (const PolyTerm<Rational>& t : p.terms) r.add_term(Monomial{t.monomial.exponent_or_zero(0), 0}, t.coefficient);
        return r;
    };
    const Poly<Rational> zp(std::size_t{1}, vars);
    Poly<Rational> R = resultant_modular(lift(D), lift(A) - zp * lift(dD));
    if (R.variables != std::vector<std::string>{z}) {
        // A constant resultant comes back over no variables.
        Poly<Rational> r(Rational(0), {z});
        for (const PolyTerm<Rational>& t : R.terms) r.add_term(Monomial{t.monomial.exponent_or_zero(0)}, t.coefficient);
        R = std::move(r);
    }
    return R;
}

std::string variable_of(const Poly<Rational>& p) { return p.variables.empty() ? std::string("x") : p.variables.front(); }

}  // namespace

RothsteinTragerPart rothstein_trager_by_interpolation(Context& ctx, const Poly<Rational>& A, const Poly<Rational>& D,
                                                      const std::string& var) {
    const Poly<Rational> dD = derivative(D);
    const unsigned n = total_degree(D);
    RothsteinTragerPart out;
    out.value = make_small_integer(ctx, 0);
    if (n > kMaxResultantDegree) return out;
    const std::string z = fresh_working_name(kResultantVariable, {var});
    const Poly<Rational> R = rothstein_trager_resultant(A, D, dD, var, z);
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
        Expr L = make_function_call(ctx, fn::log, {polynomial_to_expr(ctx, make_monic(g))});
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
    if (n == 0 || n > kMaxResultantDegree) return false;
    const std::string x = variable_of(D);
    const Poly<Rational> R = rothstein_trager_resultant(A, W, dD, x, fresh_working_name(kResultantVariable, {x}));
    std::vector<Rational> r(n + 1, Rational(0));
    for (const PolyTerm<Rational>& t : R.terms) {
        const uint32_t e = t.monomial.exponent_or_zero(0);
        if (e >= r.size()) r.resize(e + 1, Rational(0));
        r[e] = t.coefficient;
    }
    bool found = false;
    for (const Rational& root : rational_roots(r)) {
        if (is_constant_polynomial(W)) break;
        const Poly<Rational> g = univariate_gcd(A - scale(dD, root), W);
        if (is_constant_polynomial(g)) continue;
        terms.push_back(make_mul(ctx, {make_number_node(ctx, root),
                                       make_function_call(ctx, fn::log, {polynomial_to_expr(ctx, g)})}));
        W = quotient_univariate(W, g);
        found = true;
    }
    return found;
}

}  // namespace tovalix

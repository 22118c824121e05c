// Tangent cone, codimension and singular locus.
#include "algebra/ideals/geometry.h"

#include <algorithm>

#include "algebra/groebner/gb_local.h"
#include "algebra/ideals/decomposition.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/elimination.h"
#include "algebra/ideals/quotient.h"
#include "base/deadline.h"
#include "base/error.h"
#include "matrix/poly_determinant.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"

namespace tovalix {

namespace {

Poly<Rational> lowest_form(const Poly<Rational>& g, MonomialOrderKind order) {
    uint32_t low = UINT32_MAX;
    for (const auto& t : g.terms) low = std::min(low, t.monomial.total_degree());
    Poly<Rational> out = g.empty_like();
    out.order_kind = order;
    for (const auto& t : g.terms) {
        if (t.monomial.total_degree() == low) out.terms.push_back(t);
    }
    return out;
}

// Number of k-subsets of n, saturating at limit + 1.
std::size_t choose_capped(std::size_t n, std::size_t k, std::size_t limit) {
    if (k > n) return 0;
    long double v = 1;
    for (std::size_t i = 1; i <= k; ++i) {
        v = v * static_cast<long double>(n - k + i) / static_cast<long double>(i);
        if (v > static_cast<long double>(limit)) return limit + 1;
    }
    return static_cast<std::size_t>(v + 0.5L);
}

void subsets(std::size_t n, std::size_t k, std::vector<std::vector<std::size_t>>& out) {
    std::vector<std::size_t> cur(k);
    for (std::size_t i = 0; i < k; ++i) cur[i] = i;
    if (k > n) return;
    for (;;) {
        out.push_back(cur);
        std::size_t i = k;
        while (i > 0 && cur[i - 1] == n - k + i - 1) --i;
        if (i == 0) return;
        ++cur[i - 1];
        for (std::size_t j = i; j < k; ++j) cur[j] = cur[j - 1] + 1;
    }
}

}  // namespace

Ideal tangent_cone(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    Ideal gens = ideal_over(I, vars, NegDegLex);
    if (gens.empty()) return {};
    if (gens.size() == 1) return ideal_basis({lowest_form(gens.front(), DegRevLex)});
    Ideal forms;
    for (const Poly<Rational>& g : standard_basis_local(gens, NegDegLex)) {
        if (!g.is_zero()) forms.push_back(lowest_form(g, DegRevLex));
    }
    return ideal_basis(forms);
}

std::size_t ideal_codimension(const Ideal& I, std::size_t nvars) {
    const Ideal G = ideal_basis(I);
    if (!G.empty() && G.front().variables.size() > nvars)
        throw Error(ErrorCode::kInvalidArgument, "codimension: more variables than " + std::to_string(nvars));
    return nvars - ideal_dimension(G, nvars);
}

namespace {

// G with the c x c minors of the Jacobian matrix of G (a reduced basis, c at
// least 1), as a reduced basis: the singular locus of V(G) when G is unmixed
// of codimension c.
Ideal jacobian_locus(const Ideal& G, std::size_t c) {
    const std::vector<std::string>& vars = G.front().variables;
    const std::size_t m = G.size(), n = vars.size();
    if (choose_capped(m, c, kMaxJacobianMinors) * choose_capped(n, c, kMaxJacobianMinors) > kMaxJacobianMinors)
        throw Error(ErrorCode::kResourceLimit, "singular locus: more than " + std::to_string(kMaxJacobianMinors) +
                                                   " Jacobian minors");
    std::vector<std::vector<Poly<Rational>>> jac(m, std::vector<Poly<Rational>>(n));
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t i = 0; i < n; ++i) jac[k][i] = partial_derivative(G[k], i);
    }
    std::vector<std::vector<std::size_t>> rows, cols;
    subsets(m, c, rows);
    subsets(n, c, cols);
    Ideal gens = G;
    for (const auto& r : rows) {
        for (const auto& col : cols) {
            check_wall_clock_limit();
            PolyMatrix M(c, c, vars);
            for (std::size_t a = 0; a < c; ++a) {
                for (std::size_t b = 0; b < c; ++b) M.at(a, b) = jac[r[a]][col[b]];
            }
            Poly<Rational> d = poly_determinant(M);
            if (d.is_zero()) continue;
            d.order_kind = DegRevLex;
            gens.push_back(std::move(d));
            // a constant minor makes the locus empty; the rest cannot change that
            if (is_constant_polynomial(gens.back())) return {unit_polynomial(vars, DegRevLex)};
        }
    }
    return ideal_basis(gens);
}

}  // namespace

Ideal singular_locus(const Ideal& I, std::size_t nvars) {
    const Ideal G = ideal_basis(I);
    if (!G.empty() && G.front().variables.size() > nvars)
        throw Error(ErrorCode::kInvalidArgument, "singular locus: more variables than " + std::to_string(nvars));
    if (contains_unit(G)) return G;
    // affine space is smooth everywhere
    if (G.empty()) return {unit_polynomial(ideal_variables({&I}), DegRevLex)};
    // a principal ideal has no embedded primes, so the Jacobian criterion is exact
    if (G.size() == 1) return jacobian_locus(G, 1);
    // A point of the scheme is singular where two irreducible components meet,
    // where the scheme is not reduced (the support of rad(I)/I, cut out by
    // I : rad(I)), and elsewhere exactly where its one component, a prime P of
    // codimension c, has Jacobian rank below c.
    const std::vector<Ideal> primes = minimal_primes(G);
    std::vector<Ideal> pieces;
    const Ideal R = primes.size() == 1 ? primes.front() : ideal_basis(ideal_intersection_all(primes));
    if (!ideal_contains(G, R)) pieces.push_back(ideal_quotient_by_ideal(G, R));
    for (std::size_t i = 0; i < primes.size(); ++i) {
        for (std::size_t j = i + 1; j < primes.size(); ++j) {
            Ideal sum = primes[i];
            sum.insert(sum.end(), primes[j].begin(), primes[j].end());
            pieces.push_back(ideal_basis(sum));
        }
        const std::size_t c = ideal_codimension(primes[i], primes[i].front().variables.size());
        pieces.push_back(jacobian_locus(primes[i], c));
    }
    std::erase_if(pieces, [](const Ideal& P) { return contains_unit(P); });
    if (pieces.empty()) return {unit_polynomial(G.front().variables, DegRevLex)};
    return ideal_basis(ideal_intersection_all(pieces));
}

}  // namespace tovalix

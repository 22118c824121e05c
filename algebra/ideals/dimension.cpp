// Dimension queries on leading monomials.
#include "algebra/ideals/dimension.h"

#include <algorithm>

#include "algebra/ideals/ideal_ring.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// The supports of the leading monomials (indices below nvars), minimal under
// inclusion: only they constrain an independent set.
template <typename T>
std::vector<std::vector<std::size_t>> leading_supports(const std::vector<Poly<T>>& basis, std::size_t nvars) {
    // Each support lists, in ascending order, the variables below nvars that have a nonzero
    // exponent in one leading monomial; zero polynomials contribute none, and a nonzero constant
    // contributes the empty support.
    std::vector<std::vector<std::size_t>> supports;
    for (const Poly<T>& g : basis) {
        if (g.is_zero()) continue;
        const Monomial m = leading_monomial(g);
        std::vector<std::size_t> s;
        for (std::size_t i = 0; i < nvars; ++i) {
            if (m.exponent_or_zero(i) != 0) s.push_back(i);
        }
        supports.push_back(std::move(s));
    }
    // Sorting by size and then lexicographically puts every proper subset of a support before it,
    // so one pass against the supports kept so far finds all minimal ones; std::includes below
    // relies on each support being ascending.
    std::sort(supports.begin(), supports.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size() || (a.size() == b.size() && a < b); });
    std::vector<std::vector<std::size_t>> minimal;
    for (auto& s : supports) {
        const bool covered = std::any_of(minimal.begin(), minimal.end(), [&](const auto& m) {
            return std::includes(s.begin(), s.end(), m.begin(), m.end());
        });
        // An equal duplicate includes its first copy and is dropped; an empty support covers every
        // later one and is left alone in the result.
        if (!covered) minimal.push_back(std::move(s));
    }
    return minimal;
}

// Branch and bound over the variables in index order: include or exclude each,
// a variable included only when no support then lies inside the set.
struct IndependentSetSearch {
    std::size_t n = 0;
    std::vector<std::vector<std::size_t>> by_variable;  // supports containing each variable
    std::vector<std::vector<std::size_t>> supports;
    std::vector<char> in_set;
    std::vector<std::size_t> current, best;
    uint64_t nodes = 0;

    // The variables in in_set never hold a whole support, so adding v can only complete supports
    // that contain v, and only those are checked.
    bool may_include(std::size_t v) const {
        for (std::size_t s : by_variable[v]) {
            const auto& sup = supports[s];
            if (std::all_of(sup.begin(), sup.end(), [&](std::size_t i) { return i == v || in_set[i]; })) return false;
        }
        return true;
    }
    void run(std::size_t v) {
        // The deadline is polled once every 1024 nodes.
        if ((++nodes & 1023) == 0) check_wall_clock_limit();
        // Prunes when even taking every remaining variable could not beat best; ties are pruned
        // too, so best changes only on a strictly larger set. E.g. with best of size 2 and current
        // empty at v = 1 of n = 3: 0 + 2 <= 2 returns.
        if (current.size() + (n - v) <= best.size()) return;
        if (v == n) {
            // Reached only with current strictly larger than best, by the bound above.
            best = current;
            return;
        }
        // Inclusion is tried before exclusion, so the first largest set met in that order is the
        // one kept.
        if (may_include(v)) {
            in_set[v] = 1;
            current.push_back(v);
            run(v + 1);
            current.pop_back();
            in_set[v] = 0;
        }
        run(v + 1);
    }
};

}  // namespace

template <typename T>
bool is_zero_dimensional(const std::vector<Poly<T>>& basis) {
    // An empty basis returns false before the first element's variable list is read.
    if (basis.empty()) return false;
    for (const Poly<T>& g : basis) {
        if (!g.is_zero() && is_constant_polynomial(g)) return false;
    }
    // Variables are counted from the first element's list; count == 1 below means the leading
    // monomial is a pure power of the variable at `at`.
    const std::size_t n = basis.front().variables.size();
    std::vector<char> marked(n, 0);
    for (const Poly<T>& g : basis) {
        if (g.is_zero()) continue;
        const Monomial m = leading_monomial(g);
        std::size_t count = 0, at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (m.exponent_or_zero(i) != 0) {
                ++count;
                at = i;
            }
        }
        if (count == 1) marked[at] = 1;
    }
    return std::all_of(marked.begin(), marked.end(), [](char c) { return c != 0; });
}

template <typename T>
std::vector<std::size_t> maximal_independent_set(const std::vector<Poly<T>>& basis, std::size_t nvars) {
    IndependentSetSearch search;
    search.n = nvars;
    search.supports = leading_supports(basis, nvars);
    for (const auto& s : search.supports) {
        // With a constant present, leading_supports keeps only the empty support, so this test
        // stops at the first entry.
        if (s.empty()) return {};  // a constant: the unit ideal
    }
    search.by_variable.assign(nvars, {});
    for (std::size_t k = 0; k < search.supports.size(); ++k) {
        for (std::size_t i : search.supports[k]) search.by_variable[i].push_back(k);
    }
    search.in_set.assign(nvars, 0);
    search.run(0);
    return search.best;
}

template <typename T>
uint32_t ideal_dimension(const std::vector<Poly<T>>& basis, std::size_t nvars) {
    for (const Poly<T>& g : basis) {
        if (!g.is_zero() && is_constant_polynomial(g)) {
            throw Error(ErrorCode::kInvalidArgument, "the unit ideal has no dimension (its variety is empty)");
        }
    }
    // Constants are rejected above, so an empty set here is dimension 0.
    return static_cast<uint32_t>(maximal_independent_set(basis, nvars).size());
}

std::vector<Poly<Rational>> minimal_generators(const std::vector<Poly<Rational>>& generators) {
    std::vector<Poly<Rational>> sorted;
    for (const Poly<Rational>& g : generators) {
        if (!g.is_zero()) sorted.push_back(g);
    }
    // stable_sort keeps the input order among generators of equal total degree, so the input order
    // decides which of two such redundant generators survives.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Poly<Rational>& a, const Poly<Rational>& b) {
        return total_degree(a) < total_degree(b);
    });
    std::vector<Poly<Rational>> kept;
    Ideal basis;
    for (const Poly<Rational>& g : sorted) {
        // The first nonzero generator is always kept; the basis is recomputed after each kept
        // generator, one ideal_basis call per kept element.
        if (!kept.empty() && ideal_contains(basis, {g})) continue;
        kept.push_back(g);
        basis = ideal_basis(kept);
    }
    return kept;
}

// Explicit instantiations matching the header's extern declarations, over the rationals and over
// GF(p).
template bool is_zero_dimensional<Rational>(const std::vector<Poly<Rational>>&);
template bool is_zero_dimensional<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);
template std::vector<std::size_t> maximal_independent_set<Rational>(const std::vector<Poly<Rational>>&, std::size_t);
template std::vector<std::size_t> maximal_independent_set<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                        std::size_t);
template uint32_t ideal_dimension<Rational>(const std::vector<Poly<Rational>>&, std::size_t);
template uint32_t ideal_dimension<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&, std::size_t);

}  // namespace tovalix

// Koszul homology by cycles, boundaries and standard monomials.
#include "algebra/resolutions/koszul.h"

#include <map>
#include <string>

#include "algebra/ideals/dimension.h"
#include "algebra/resolutions/free_resolution.h"
#include "algebra/resolutions/module_groebner.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// The standard monomials of a zero-dimensional basis (exponent vectors).
template <typename T>
std::vector<std::vector<uint32_t>> standard_monomials(const std::vector<Poly<T>>& G, std::size_t n) {
    std::vector<std::vector<uint32_t>> leads;
    for (const Poly<T>& g : G) {
        const Monomial m = leading_monomial(g);
        std::vector<uint32_t> e(n);
        for (std::size_t k = 0; k < n; ++k) e[k] = m.exponent_or_zero(k);
        leads.push_back(std::move(e));
    }
    auto standard = [&](const std::vector<uint32_t>& e) {
        for (const auto& l : leads) {
            bool d = true;
            for (std::size_t k = 0; k < n && d; ++k) d = l[k] <= e[k];
            if (d) return false;
        }
        return true;
    };
    // walk the order ideal: a standard monomial's divisors are standard
    std::vector<std::vector<uint32_t>> out = {std::vector<uint32_t>(n, 0)};
    if (!standard(out[0])) return {};
    for (std::size_t i = 0; i < out.size(); ++i) {
        check_wall_clock_limit();
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<uint32_t> e = out[i];
            ++e[k];
            // generate each monomial once: from its divisor by the last variable it has
            bool last = true;
            for (std::size_t j = k + 1; j < n; ++j) last = last && e[j] == 0;
            if (!last || !standard(e)) continue;
            out.push_back(std::move(e));
        }
    }
    return out;
}

// The rank of vectors given as maps from (row, monomial) to coefficients.
template <typename T>
std::size_t vector_rank(const std::vector<std::map<std::pair<uint32_t, std::vector<uint32_t>>, T>>& vectors) {
    std::map<std::pair<uint32_t, std::vector<uint32_t>>, std::size_t> key_index;
    for (const auto& v : vectors) {
        for (const auto& [key, c] : v) key_index.emplace(key, key_index.size());
    }
    std::vector<std::vector<T>> rows;
    for (const auto& v : vectors) {
        if (v.empty()) continue;
        std::vector<T> row(key_index.size(), RingTraits<T>::zero(RingTraits<T>::context_of(v.begin()->second)));
        for (const auto& [key, c] : v) row[key_index[key]] = c;
        rows.push_back(std::move(row));
    }
    std::size_t rank = 0;
    for (std::size_t col = 0; col < key_index.size() && rank < rows.size(); ++col) {
        std::size_t p = rank;
        while (p < rows.size() && RingTraits<T>::is_zero(rows[p][col])) ++p;
        if (p == rows.size()) continue;
        std::swap(rows[p], rows[rank]);
        const T inv = RingTraits<T>::inv(rows[rank][col]);
        for (std::size_t i = rank + 1; i < rows.size(); ++i) {
            if (RingTraits<T>::is_zero(rows[i][col])) continue;
            check_wall_clock_limit(key_index.size());
            const T f = RingTraits<T>::mul(rows[i][col], inv);
            for (std::size_t j = col; j < key_index.size(); ++j) {
                if (!RingTraits<T>::is_zero(rows[rank][j]))
                    rows[i][j] = RingTraits<T>::sub(rows[i][j], RingTraits<T>::mul(f, rows[rank][j]));
            }
        }
        ++rank;
    }
    return rank;
}

// The columns of d_i: K_i -> K_(i-1), K_i with one generator per i-subset
// (bit mask, subsets of equal size in ascending mask order).
template <typename T>
std::vector<SparseColumn<T>> koszul_map(const std::vector<Poly<T>>& f, std::size_t i,
                                        const std::vector<uint32_t>& masks_i,
                                        const std::map<uint32_t, uint32_t>& index_below) {
    std::vector<SparseColumn<T>> cols;
    for (uint32_t S : masks_i) {
        SparseColumn<T> col;
        int sign = 1;
        for (std::size_t k = 0; k < f.size(); ++k) {
            if (!(S >> k & 1)) continue;
            if (!f[k].is_zero()) {
                const uint32_t row = index_below.at(S & ~(1u << k));
                col.emplace_back(row, sign > 0 ? f[k] : -f[k]);
            }
            sign = -sign;
        }
        std::sort(col.begin(), col.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        cols.push_back(std::move(col));
    }
    (void)i;
    return cols;
}

}  // namespace

template <typename T>
std::vector<uint64_t> koszul_homology(const std::vector<Poly<T>>& generators) {
    const std::size_t r = generators.size();
    if (r > kMaxKoszulGenerators) {
        throw Error(ErrorCode::kUnsupported, std::to_string(r) + " generators, the Koszul complex takes at most " +
                                                 std::to_string(kMaxKoszulGenerators));
    }
    const std::vector<std::string> vars = joined_variables(generators);
    const std::size_t n = vars.size();
    const std::vector<Poly<T>> f = generators_over(generators, vars);
    const std::vector<Poly<T>> G = degrevlex_basis(f, vars);
    std::vector<uint64_t> out(r + 1, 0);
    for (const Poly<T>& g : G) {
        if (g.num_terms() == 1 && g.terms.front().monomial.total_degree() == 0) return out;  // exact complex
    }
    if (G.empty() || !is_zero_dimensional(G)) {
        throw Error(ErrorCode::kInvalidArgument,
                    "the ideal is not zero-dimensional, so its Koszul homology has infinite dimension");
    }
    const std::vector<std::vector<uint32_t>> standard = standard_monomials(G, n);
    out[0] = standard.size();
    // subsets by size
    std::vector<std::vector<uint32_t>> masks(r + 1);
    for (uint32_t S = 0; S < (1u << r); ++S) masks[static_cast<std::size_t>(__builtin_popcount(S))].push_back(S);
    std::vector<std::map<uint32_t, uint32_t>> index(r + 1);
    for (std::size_t i = 0; i <= r; ++i) {
        for (uint32_t k = 0; k < masks[i].size(); ++k) index[i][masks[i][k]] = k;
    }
    const typename RingTraits<T>::Context ring = G.front().ring_context();
    for (std::size_t i = 1; i <= r; ++i) {
        const std::vector<SparseColumn<T>> d_i = koszul_map(f, i, masks[i], index[i - 1]);
        const std::vector<SparseColumn<T>> cycles = module_syzygies(d_i, masks[i - 1].size(), vars);
        if (cycles.empty()) continue;
        std::vector<SparseColumn<T>> d_next;
        if (i < r) d_next = koszul_map(f, i + 1, masks[i + 1], index[i]);
        const SubmoduleBasis<T> boundaries(d_next, masks[i].size(), vars);
        std::vector<std::map<std::pair<uint32_t, std::vector<uint32_t>>, T>> forms;
        for (const SparseColumn<T>& z : cycles) {
            for (const std::vector<uint32_t>& b : standard) {
                Poly<T> mono;
                mono.variables = vars;
                mono.order_kind = DegRevLex;
                mono.ring = ring;
                mono.add_term(Monomial(b), RingTraits<T>::one(ring));
                SparseColumn<T> bz;
                for (const auto& [row, p] : z) bz.emplace_back(row, mono * p);
                std::map<std::pair<uint32_t, std::vector<uint32_t>>, T> v;
                for (const auto& [row, p] : boundaries.normal_form(bz)) {
                    for (const PolyTerm<T>& t : p.terms) {
                        std::vector<uint32_t> e(n);
                        for (std::size_t k = 0; k < n; ++k) e[k] = t.monomial.exponent_or_zero(k);
                        v.emplace(std::make_pair(row, std::move(e)), t.coefficient);
                    }
                }
                forms.push_back(std::move(v));
            }
        }
        out[i] = vector_rank(forms);
    }
    return out;
}

template std::vector<uint64_t> koszul_homology<Rational>(const std::vector<Poly<Rational>>&);
template std::vector<uint64_t> koszul_homology<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);

}  // namespace tovalix

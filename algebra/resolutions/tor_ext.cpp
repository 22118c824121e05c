// Tor and Ext from the maps of the minimal resolution, by module syzygies;
// their graded dimensions from the leading monomials of module Groebner bases.
#include "algebra/resolutions/tor_ext.h"

#include <algorithm>

#include "algebra/groebner/reduction.h"
#include "algebra/ideals/hilbert.h"
#include "algebra/resolutions/module_groebner.h"
#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// Drops zero relations, zero generators and generators in the span of the
// relations and the generators kept before them.
template <typename T>
void prune_presentation(ModulePresentation<T>& m) {
    // Empty relations add nothing to the span, so they are removed before any basis is built.
    std::erase_if(m.relations, [](const SparseColumn<T>& r) { return r.empty(); });
    std::vector<SparseColumn<T>> kept;
    for (SparseColumn<T>& g : m.generators) {
        if (g.empty()) continue;
        // Each generator is tested against the relations plus the generators already kept. The
        // result therefore depends on the generator order, and of two equal generators only the
        // first survives; the basis is rebuilt because the span grows.
        std::vector<SparseColumn<T>> span = m.relations;
        span.insert(span.end(), kept.begin(), kept.end());
        const SubmoduleBasis<T> basis(span, m.rank, m.variables);
        if (!basis.contains(g)) kept.push_back(std::move(g));
    }
    m.generators = std::move(kept);
}

template <typename T>
SparseColumn<T> unit_column(uint32_t k, const std::vector<std::string>& vars,
                            const typename RingTraits<T>::Context& ring) {
    // The constant 1 in component k, built on the given variables and ring context, stands for the
    // free generator e_k.
    Poly<T> one = zero_over<T>(vars, ring);
    one.add_term(Monomial::zeros(vars.size()), RingTraits<T>::one(ring));
    return {{k, std::move(one)}};
}

// The ring of the nonzero polynomials of both lists; over GF(p) they must
// share one prime.
template <typename T>
typename RingTraits<T>::Context common_ring(const std::vector<Poly<T>>& a, const std::vector<Poly<T>>& b) {
    // When every polynomial of both lists is zero, the value-initialised context is returned.
    typename RingTraits<T>::Context ring{};
    bool found = false;
    for (const auto* list : {&a, &b}) {
        for (const Poly<T>& p : *list) {
            if (p.is_zero()) continue;
            if (!found) {
                ring = p.ring_context();
                found = true;
            } else if (!(p.ring_context() == ring)) {
                throw Error(ErrorCode::kDimensionMismatch, "Tor: the ideals have coefficients modulo different primes");
            }
        }
    }
    return ring;
}

// The rows of a map, each a vector of the map's source: the transpose.
template <typename T>
std::vector<SparseColumn<T>> transposed(const std::vector<SparseColumn<T>>& cols, std::size_t rows) {
    std::vector<SparseColumn<T>> out(rows);
    for (uint32_t c = 0; c < cols.size(); ++c) {
        // Entry (r, c) becomes entry (c, r). Because c ascends, each output column lists its
        // entries in increasing index order; every r must be below `rows`.
        for (const auto& [r, p] : cols[c]) out[r].emplace_back(c, p);
    }
    return out;
}

// The shift of each generator of F_k.
template <typename T>
std::vector<int64_t> shifts_of(const FreeResolution<T>& F, std::size_t k) {
    // F_0 is the ring with one generator of shift 0, and degrees[k - 1] holds the shifts of F_k;
    // past the end of the resolution there are no generators and no shifts.
    if (k == 0) return {0};
    if (k <= F.degrees.size()) return F.degrees[k - 1];
    return {};
}

// sum_k t^(degrees[k]) · N(R/in(M)_k), as (lowest power, coefficients).
template <typename T>
std::pair<int64_t, std::vector<mpz_class>> quotient_numerator(const std::vector<SparseColumn<T>>& span,
                                                              const ModulePresentation<T>& m) {
    const std::size_t n = m.variables.size();
    const SubmoduleBasis<T> basis(span, m.rank, m.variables);
    const std::vector<std::vector<std::vector<uint32_t>>> leads = basis.leading_exponents();
    int64_t lowest = 0;
    // lowest is the smallest shift among the m.rank components; it stays 0 when the rank is 0.
    for (std::size_t k = 0; k < m.rank; ++k) lowest = k == 0 ? m.degrees[k] : std::min(lowest, m.degrees[k]);
    std::vector<mpz_class> sum;
    for (std::size_t k = 0; k < m.rank; ++k) {
        const std::vector<mpz_class> part = hilbert_numerator(leads[k], n);
        // Each component's numerator is offset by its shift above lowest; e.g. degrees [2, 3] give
        // offsets 0 and 1.
        const std::size_t off = static_cast<std::size_t>(m.degrees[k] - lowest);
        if (sum.size() < off + part.size()) sum.resize(off + part.size(), 0);
        for (std::size_t e = 0; e < part.size(); ++e) sum[off + e] += part[e];
    }
    return {lowest, sum};
}

}  // namespace

template <typename T>
ModulePresentation<T> tor_module(const std::vector<Poly<T>>& I, const std::vector<Poly<T>>& J, uint64_t i) {
    std::vector<Poly<T>> both = I;
    both.insert(both.end(), J.begin(), J.end());
    ModulePresentation<T> m;
    m.variables = joined_variables(both);
    const std::vector<std::string>& vars = m.variables;
    const typename RingTraits<T>::Context ring = common_ring(I, J);
    const FreeResolution<T> F = minimal_free_resolution(generators_over(I, vars));
    if (F.zero_module) return m;
    const std::vector<Poly<T>> GJ = degrevlex_basis(generators_over(J, vars), vars);
    // A constant in J's Groebner basis makes J the unit ideal, so R/J and every Tor vanish; m
    // returns with only its variables set.
    if (std::any_of(GJ.begin(), GJ.end(), [](const Poly<T>& g) { return g.num_terms() == 1 && g.terms.front().monomial.total_degree() == 0; })) return m;
    m.rank = F.rank(i);
    if (m.rank == 0) return m;
    // The result is graded only when the resolution is homogeneous and every basis element of J is
    // homogeneous too.
    m.graded = F.homogeneous && std::all_of(GJ.begin(), GJ.end(), [](const Poly<T>& g) { return is_homogeneous(g); });
    m.degrees = shifts_of(F, i);
    // Each entry is reduced modulo J's Groebner basis, which applies ⊗ R/J; zero entries are
    // dropped so that columns stay sparse.
    auto reduced = [&](const SparseColumn<T>& c) {
        SparseColumn<T> out;
        for (const auto& [row, p] : c) {
            Poly<T> r = GJ.empty() ? p : normal_form(p, GJ);
            if (!r.is_zero()) out.emplace_back(row, std::move(r));
        }
        return out;
    };
    if (i < F.maps.size()) {
        // The relations of Tor_i are the image of d_(i+1) mod J, held in F.maps[i], plus J times
        // each unit of F_i.
        for (const SparseColumn<T>& c : F.maps[i]) m.relations.push_back(reduced(c));
    }
    for (uint32_t k = 0; k < m.rank; ++k) {
        for (const Poly<T>& g : GJ) m.relations.push_back({{k, g}});
    }
    // For i = 0, the single unit of F_0 = R modulo the relations above, which are I's generators
    // mod J and J·e_0, gives R/(I + J).
    if (i == 0) {
        m.generators.push_back(unit_column<T>(0, vars, ring));
    } else {
        // The kernel of d_i ⊗ R/J lifted to F_i: the F_i-part of the
        // syzygies of [d_i mod J | J·units of F_(i-1)].
        const std::size_t below = F.rank(i - 1);
        std::vector<SparseColumn<T>> cols;
        for (const SparseColumn<T>& c : F.maps[i - 1]) cols.push_back(reduced(c));
        for (uint32_t r = 0; r < below; ++r) {
            for (const Poly<T>& g : GJ) cols.push_back({{r, g}});
        }
        // A syzygy has one entry per column of cols: the indices below m.rank belong to the
        // columns from F.maps[i - 1], and the rest to the J·unit columns. Keeping only the former
        // projects it to F_i.
        for (SparseColumn<T>& s : module_syzygies(cols, below, vars)) {
            SparseColumn<T> projected;
            for (auto& [k, p] : s) {
                if (k < m.rank) projected.emplace_back(k, std::move(p));
            }
            m.generators.push_back(std::move(projected));
        }
    }
    // Pruning drops lifts that already lie in the relations' span, such as the boundaries.
    prune_presentation(m);
    return m;
}

template <typename T>
ModulePresentation<T> ext_module(const std::vector<Poly<T>>& I, uint64_t i) {
    ModulePresentation<T> m;
    m.variables = joined_variables(I);
    const typename RingTraits<T>::Context ring = common_ring(I, std::vector<Poly<T>>{});
    const FreeResolution<T> F = minimal_free_resolution(I);
    if (F.zero_module) return m;
    m.rank = F.rank(i);
    if (m.rank == 0) return m;
    m.graded = F.homogeneous;
    m.degrees = shifts_of(F, i);
    // Dualising negates the shifts: a generator of F_i in degree d gives one in degree -d.
    for (int64_t& d : m.degrees) d = -d;
    // Each row of F.maps[i - 1] is the image of one dual unit of F_(i-1) in the dual of F_i.
    if (i >= 1) m.relations = transposed(F.maps[i - 1], F.rank(i - 1));
    if (i < F.maps.size()) {
        // The syzygies of F.maps[i]'s rows are the kernel of the dual map out of F_i.
        m.generators = module_syzygies(transposed(F.maps[i], m.rank), F.rank(i + 1), m.variables);
    } else {
        // Past the last map, the dual map out of F_i is zero, so every unit is a cycle.
        for (uint32_t k = 0; k < m.rank; ++k) m.generators.push_back(unit_column<T>(k, m.variables, ring));
    }
    prune_presentation(m);
    return m;
}

template <typename T>
GradedHilbertSeries module_hilbert_series(const ModulePresentation<T>& m) {
    // Only a nonzero module is rejected for being ungraded; rank 0 returns the empty series
    // whatever the flag.
    if (!m.graded && m.rank != 0)
        throw Error(ErrorCode::kInvalidArgument, "Hilbert series of a module: the input is not homogeneous");
    GradedHilbertSeries h;
    h.n = m.variables.size();
    // With no generators the module is zero, so h keeps an empty numerator.
    if (m.rank == 0 || m.generators.empty()) return h;
    std::vector<SparseColumn<T>> all = m.relations;
    all.insert(all.end(), m.generators.begin(), m.generators.end());
    // H(N/L) = H(F/L) - H(F/N)
    auto [low, by_relations] = quotient_numerator(m.relations, m);
    const auto [low2, by_all] = quotient_numerator(all, m);
    (void)low2;  // both are the lowest shift of F
    if (by_relations.size() < by_all.size()) by_relations.resize(by_all.size(), 0);
    for (std::size_t e = 0; e < by_all.size(); ++e) by_relations[e] -= by_all[e];
    while (!by_relations.empty() && by_relations.back() == 0) by_relations.pop_back();
    // Leading zeros move into lowest: lowest 0 with [0, 0, 3] becomes lowest 2 with [3].
    std::size_t first = 0;
    while (first < by_relations.size() && by_relations[first] == 0) ++first;
    h.lowest = low + static_cast<int64_t>(first);
    h.numerator.assign(by_relations.begin() + static_cast<std::ptrdiff_t>(first), by_relations.end());
    return h;
}

std::optional<GradedDimensions> finite_graded_dimensions(const GradedHilbertSeries& h) {
    std::vector<mpz_class> q = h.numerator;
    // The loop divides by (1-t) n times; if some q(1) ≠ 0, the series is infinite. E.g. n = 1 and
    // [1, 0, -1] gives prefix sums [1, 1, 0], then [1, 1]: dimension 1 in degrees lowest and
    // lowest + 1.
    for (std::size_t k = 0; k < h.n; ++k) {
        // q = (1-t)·q' exactly when q(1) = 0; q'_j = q_0 + ... + q_j
        mpz_class at_one = 0;
        for (const mpz_class& c : q) at_one += c;
        if (at_one != 0) return std::nullopt;
        for (std::size_t j = 1; j < q.size(); ++j) q[j] += q[j - 1];
        // The last prefix sum equals q(1) = 0, so popping it keeps the division exact.
        if (!q.empty()) q.pop_back();
    }
    while (!q.empty() && q.back() == 0) q.pop_back();
    return GradedDimensions{h.lowest, std::move(q)};
}

mpz_class hilbert_function_value(const GradedHilbertSeries& h, int64_t d) {
    // coefficient of t^(d - lowest) in N(t) · sum_j binom(j + n - 1, n - 1) t^j
    mpz_class sum = 0;
    // The numerator is in ascending powers, so once j is negative it stays negative for every
    // later e, and the loop can break. E.g. n = 1, numerator [1], lowest 0, d = 5: binom(5, 0) =
    // 1.
    for (std::size_t e = 0; e < h.numerator.size(); ++e) {
        const int64_t j = d - h.lowest - static_cast<int64_t>(e);
        if (j < 0) break;
        // With n = 0 the series is the numerator itself, so only the entry at power d - lowest
        // counts.
        if (h.n == 0) {
            if (j == 0) sum += h.numerator[e];
            continue;
        }
        mpz_class b;
        mpz_bin_uiui(b.get_mpz_t(), static_cast<unsigned long>(j) + h.n - 1, h.n - 1);
        sum += h.numerator[e] * b;
    }
    return sum;
}

template ModulePresentation<Rational> tor_module<Rational>(const std::vector<Poly<Rational>>&,
                                                           const std::vector<Poly<Rational>>&, uint64_t);
template ModulePresentation<ModularIntRT> tor_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                   const std::vector<Poly<ModularIntRT>>&, uint64_t);
template ModulePresentation<Rational> ext_module<Rational>(const std::vector<Poly<Rational>>&, uint64_t);
template ModulePresentation<ModularIntRT> ext_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&, uint64_t);
template GradedHilbertSeries module_hilbert_series<Rational>(const ModulePresentation<Rational>&);
template GradedHilbertSeries module_hilbert_series<ModularIntRT>(const ModulePresentation<ModularIntRT>&);

}  // namespace tovalix

// Tor and Ext from the maps of the minimal resolution, by module syzygies.
#include "algebra/resolutions/tor_ext.h"

#include "algebra/groebner/reduction.h"
#include "algebra/resolutions/module_groebner.h"
#include "base/deadline.h"

namespace tovalix {

namespace {

// Drops zero relations, zero generators and generators in the span of the relations and the
// generators kept before them.
template <typename T>
void prune_generators(ModulePresentation<T>& m, const std::vector<std::string>& vars) {
    std::erase_if(m.relations, [](const SparseColumn<T>& r) { return r.empty(); });
    std::vector<SparseColumn<T>> kept;
    for (SparseColumn<T>& g : m.generators) {
        if (g.empty()) continue;
        std::vector<SparseColumn<T>> span = m.relations;
        span.insert(span.end(), kept.begin(), kept.end());
        const SubmoduleBasis<T> basis(span, m.rank, vars);
        if (!basis.contains(g)) kept.push_back(std::move(g));
    }
    m.generators = std::move(kept);
}

template <typename T>
SparseColumn<T> unit_column(uint32_t k, const std::vector<std::string>& vars,
                            const typename RingTraits<T>::Context& ring) {
    Poly<T> one;
    one.variables = vars;
    one.order_kind = DegRevLex;
    one.ring = ring;
    one.add_term(Monomial::zeros(vars.size()), RingTraits<T>::one(ring));
    return {{k, std::move(one)}};
}

template <typename T>
typename RingTraits<T>::Context ring_of_ideals(const std::vector<Poly<T>>& a, const std::vector<Poly<T>>& b) {
    for (const auto* list : {&a, &b}) {
        for (const Poly<T>& p : *list) {
            if (!p.is_zero()) return p.ring_context();
        }
    }
    return {};
}

}  // namespace

template <typename T>
ModulePresentation<T> tor_module(const std::vector<Poly<T>>& I, const std::vector<Poly<T>>& J, uint64_t i) {
    std::vector<Poly<T>> both = I;
    both.insert(both.end(), J.begin(), J.end());
    const std::vector<std::string> vars = joined_variables(both);
    const typename RingTraits<T>::Context ring = ring_of_ideals(I, J);
    const FreeResolution<T> F = minimal_free_resolution(generators_over(I, vars));
    ModulePresentation<T> m;
    if (F.zero_module) return m;
    const std::vector<Poly<T>> GJ = degrevlex_basis(generators_over(J, vars), vars);
    m.rank = F.rank(i);
    if (m.rank == 0) return m;
    auto reduced = [&](const SparseColumn<T>& c) {
        SparseColumn<T> out;
        for (const auto& [row, p] : c) {
            Poly<T> r = GJ.empty() ? p : normal_form(p, GJ);
            if (!r.is_zero()) out.emplace_back(row, std::move(r));
        }
        return out;
    };
    if (i < F.maps.size()) {
        for (const SparseColumn<T>& c : F.maps[i]) m.relations.push_back(reduced(c));
    }
    for (uint32_t k = 0; k < m.rank; ++k) {
        for (const Poly<T>& g : GJ) m.relations.push_back({{k, g}});
    }
    if (i == 0) {
        m.generators.push_back(unit_column<T>(0, vars, ring));
    } else {
        const std::size_t below = F.rank(i - 1);
        std::vector<SparseColumn<T>> cols;
        for (const SparseColumn<T>& c : F.maps[i - 1]) cols.push_back(reduced(c));
        for (uint32_t r = 0; r < below; ++r) {
            for (const Poly<T>& g : GJ) cols.push_back({{r, g}});
        }
        for (SparseColumn<T>& s : module_syzygies(cols, below, vars)) {
            SparseColumn<T> projected;
            for (auto& [k, p] : s) {
                if (k < m.rank) projected.emplace_back(k, std::move(p));
            }
            m.generators.push_back(std::move(projected));
        }
    }
    prune_generators(m, vars);
    return m;
}

template <typename T>
ModulePresentation<T> ext_module(const std::vector<Poly<T>>& I, uint64_t i) {
    const std::vector<std::string> vars = joined_variables(I);
    const FreeResolution<T> F = minimal_free_resolution(I);
    ModulePresentation<T> m;
    if (F.zero_module) return m;
    const typename RingTraits<T>::Context ring = ring_of_ideals(I, I);
    m.rank = F.rank(i);
    if (m.rank == 0) return m;
    // rows of a map as columns of its transpose
    auto transpose = [](const std::vector<SparseColumn<T>>& cols, std::size_t rows) {
        std::vector<SparseColumn<T>> out(rows);
        for (uint32_t c = 0; c < cols.size(); ++c) {
            for (const auto& [r, p] : cols[c]) out[r].emplace_back(c, p);
        }
        return out;
    };
    if (i >= 1) m.relations = transpose(F.maps[i - 1], F.rank(i - 1));
    if (i < F.maps.size()) {
        m.generators = module_syzygies(transpose(F.maps[i], m.rank), F.rank(i + 1), vars);
    } else {
        for (uint32_t k = 0; k < m.rank; ++k) m.generators.push_back(unit_column<T>(k, vars, ring));
    }
    prune_generators(m, vars);
    return m;
}

template ModulePresentation<Rational> tor_module<Rational>(const std::vector<Poly<Rational>>&,
                                                           const std::vector<Poly<Rational>>&, uint64_t);
template ModulePresentation<ModularIntRT> tor_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                                   const std::vector<Poly<ModularIntRT>>&, uint64_t);
template ModulePresentation<Rational> ext_module<Rational>(const std::vector<Poly<Rational>>&, uint64_t);
template ModulePresentation<ModularIntRT> ext_module<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&, uint64_t);

}  // namespace tovalix

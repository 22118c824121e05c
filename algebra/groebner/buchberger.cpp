/*
 * Computes a Groebner basis by reducing critical pairs one at a time. The generators are
 * validated, converted to working polynomials under one monomial layout taken from the first
 * generator, and seeded into a GroebnerState whose pair queue drives the loop. Each pass checks
 * the wall-clock limit and the pair cap before reducing the next pair, and gb::finish turns the
 * state into the result. The chain-criterion test and the explicit instantiations for rational,
 * modular and number-field coefficients sit alongside.
 */
#include "algebra/groebner/buchberger.h"

#include <algorithm>

#include "algebra/groebner/gb_run.h"
#include "algebra/groebner/reduction.h"
#include "poly/poly_arith.h"
#include "base/resource_limits.h"

namespace tovalix {

template <typename T>
GroebnerResultTmpl<T> buchberger(std::vector<Poly<T>> generators) {
    GroebnerResultTmpl<T> result;
    if (!gb::prepare_generators(generators, result)) return result;
    const std::vector<std::string> vars = generators[0].variables;
    const MonomialOrderKind order = generators[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order, generators[0].block_size);
    using Ring = gb::EngineRing<T>;
    gb::GroebnerState<typename Ring::Coeffs> st(L, Ring::coefficients(generators));

    std::vector<gb::WorkPoly<typename Ring::Coeffs::C>> inputs;
    for (const Poly<T>& g : generators) inputs.push_back(Ring::in(L, st.K, g));
    gb::seed(st, std::move(inputs));

    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    bool capped = false;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        // The count is raised before the test. With a cap of 3, the fourth pass makes it 4 and
        // stops without reducing that pair, so pairs_processed then exceeds the pairs actually
        // reduced by one.
        if (++result.pairs_processed > cap) {
            capped = true;
            break;
        }
        st.reduce_next_pair();
    }
    gb::finish(result, st, capped, "", "verification failed — internal algorithmic error", vars, order);
    return result;
}

template <typename T>
bool chain_criterion(const std::vector<Poly<T>>& G, const std::unordered_set<uint64_t>& reduced_pairs, uint64_t i,
                     uint64_t j) {
    // For example, leading monomials x^2 and y^2 give x^2y^2. An element whose leading monomial is
    // xy divides it, so the pair is skipped when both pairs with that element are already in
    // reduced_pairs.
    const Monomial L = monomial_lcm(leading_monomial(G[i]), leading_monomial(G[j]));
    for (uint64_t k = 0; k < G.size(); ++k) {
        if (k == i || k == j || G[k].is_zero()) continue;
        if (leading_monomial(G[k]).divides(L) && reduced_pairs.contains(pair_key(i, k)) &&
            reduced_pairs.contains(pair_key(j, k))) {
            return true;
        }
    }
    return false;
}

template bool chain_criterion<Rational>(const std::vector<Poly<Rational>>&, const std::unordered_set<uint64_t>&,
                                        uint64_t, uint64_t);
template bool chain_criterion<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                            const std::unordered_set<uint64_t>&, uint64_t, uint64_t);
template GroebnerResultTmpl<Rational> buchberger<Rational>(std::vector<Poly<Rational>>);
template GroebnerResultTmpl<ModularIntRT> buchberger<ModularIntRT>(std::vector<Poly<ModularIntRT>>);

template bool chain_criterion<NumberFieldElement>(const std::vector<Poly<NumberFieldElement>>&,
                                                  const std::unordered_set<uint64_t>&, uint64_t, uint64_t);
template GroebnerResultTmpl<NumberFieldElement> buchberger<NumberFieldElement>(std::vector<Poly<NumberFieldElement>>);

}  // namespace tovalix

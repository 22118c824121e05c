#include "algebra/groebner/buchberger.h"

#include <algorithm>

#include "algebra/groebner/gb_run.h"
#include "base/resource_limits.h"

namespace tovalix {

template <typename T>
GroebnerResultTmpl<T> buchberger(std::vector<Poly<T>> generators) {
    GroebnerResultTmpl<T> result;
    if (!gb::prepare_generators(generators, result)) return result;
    const std::vector<std::string> vars = generators[0].variables;
    const MonomialOrderKind order = generators[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order);
    using Ring = gb::EngineRing<T>;
    gb::GroebnerState<typename Ring::Coeffs> st(L, Ring::coefficients(generators));

    std::vector<gb::WorkPoly<typename Ring::Coeffs::C>> inputs;
    for (const Poly<T>& g : generators) inputs.push_back(Ring::in(L, st.K, g));
    std::stable_sort(inputs.begin(), inputs.end(),
                     [&](const auto& a, const auto& b) { return L.compare(a.exps.data(), b.exps.data()) < 0; });
    for (auto& f : inputs) {
        auto h = st.normal_form(std::move(f));
        if (!h.is_zero()) st.insert(std::move(h));
    }

    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    bool capped = false;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        if (++result.pairs_processed > cap) {
            capped = true;
            break;
        }
        const std::size_t k = st.select_pair();
        gb::CriticalPair p = std::move(st.pairs[k]);
        st.pairs[k] = std::move(st.pairs.back());
        st.pairs.pop_back();
        auto h = st.normal_form(st.s_polynomial(p));
        if (!h.is_zero()) st.insert(std::move(h));
    }
    result.pairs_skipped_product_criterion = st.counters.product;
    result.pairs_skipped_chain_criterion = st.counters.chain;

    auto basis = st.reduced_basis();
    if (capped) {
        result.complete = false;
        result.message += "MAX_PAIRS limit reached; basis may be incomplete";
    } else if (!gb::is_basis(L, st.K, basis)) {
        result.complete = false;
        result.message += "verification failed — internal algorithmic error";
    }
    result.basis = gb::stored_basis<T>(L, st.K, std::move(basis), vars, order);
    return result;
}

template GroebnerResultTmpl<Rational> buchberger<Rational>(std::vector<Poly<Rational>>);
template GroebnerResultTmpl<ModularIntRT> buchberger<ModularIntRT>(std::vector<Poly<ModularIntRT>>);

}  // namespace tovalix

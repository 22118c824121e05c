// What the engines share around their main loops: reading the generators into
// the working form over the right coefficient policy, and turning the finished
// basis back into polynomials.
#pragma once

#include <string>
#include <vector>

#include "algebra/groebner/gb_convert.h"
#include "algebra/groebner/groebner_result.h"

namespace tovalix::gb {

template <typename T>
struct EngineRing;

template <>
struct EngineRing<Rational> {
    using Coeffs = IntegerCoefficients;
    static Coeffs coefficients(const std::vector<Poly<Rational>>&) { return {}; }
    static WorkPoly<mpz_class> in(const MonomialLayout& L, const Coeffs&, const Poly<Rational>& p) {
        return to_work(L, p);
    }
    static Poly<Rational> out(const MonomialLayout& L, const Coeffs&, const WorkPoly<mpz_class>& w,
                              const std::vector<std::string>& vars, MonomialOrderKind order) {
        return from_work(L, w, vars, order);
    }
};

template <>
struct EngineRing<ModularIntRT> {
    using Coeffs = ModularCoefficients;
    static Coeffs coefficients(const std::vector<Poly<ModularIntRT>>& gens) {
        for (const auto& g : gens) {
            const ModularRing f = g.ring_context();
            if (f.modulus() > 1) return Coeffs{f};
        }
        throw Error(ErrorCode::kInvalidArgument, "Groebner basis over a prime field: no modulus given");
    }
    static WorkPoly<uint64_t> in(const MonomialLayout& L, const Coeffs& K, const Poly<ModularIntRT>& p) {
        for (const auto& t : p.terms) {
            if (t.coefficient.modulus != 0 && static_cast<uint64_t>(t.coefficient.modulus) != K.field.modulus()) {
                throw Error(ErrorCode::kDimensionMismatch, "Groebner basis over a prime field: mixed moduli");
            }
        }
        return to_work(L, K.field, p);
    }
    static Poly<ModularIntRT> out(const MonomialLayout& L, const Coeffs& K, const WorkPoly<uint64_t>& w,
                                  const std::vector<std::string>& vars, MonomialOrderKind order) {
        return from_work(L, K.field, w, vars, order);
    }
};

template <>
struct EngineRing<NumberFieldElement> {
    using Coeffs = NumberFieldCoefficients;
    // The field of the first generator that has one; a field polynomial
    // that is reducible or has a repeated factor is refused (Error 100).
    static Coeffs coefficients(const std::vector<Poly<NumberFieldElement>>& gens) {
        for (const auto& g : gens) {
            if (g.is_zero()) continue;
            Coeffs K{field_of(g)};
            require_field_polynomial(K.field->defining_polynomial(), "Groebner basis over a number field");
            return K;
        }
        throw Error(ErrorCode::kInvalidArgument, "Groebner basis over a number field: no field given");
    }
    static WorkPoly<NumberFieldElement> in(const MonomialLayout& L, const Coeffs& K, const Poly<NumberFieldElement>& p) {
        WorkPoly<NumberFieldElement> w = to_work(L, K, p);
        K.normalize(w.coeffs);
        return w;
    }
    static Poly<NumberFieldElement> out(const MonomialLayout& L, const Coeffs& K, const WorkPoly<NumberFieldElement>& w,
                                        const std::vector<std::string>& vars, MonomialOrderKind order) {
        return from_work(L, K, w, vars, order);
    }
};

// Removes zero generators and checks the variable lists.  Returns false (with
// the basis [0 over "x"] in `result`) when nothing is left.
template <typename T>
bool prepare_generators(std::vector<Poly<T>>& gens, GroebnerResultTmpl<T>& result) {
    std::erase_if(gens, [](const Poly<T>& p) { return p.is_zero(); });
    if (gens.empty()) {
        Poly<T> zero;
        zero.variables = {"x"};
        result.basis = {zero};
        return false;
    }
    for (std::size_t k = 1; k < gens.size(); ++k) Poly<T>::require_same_variables(gens[0], gens[k]);
    return true;
}

template <typename T>
std::vector<Poly<T>> stored_basis(const MonomialLayout& L, const typename EngineRing<T>::Coeffs& K,
                                  std::vector<WorkPoly<typename EngineRing<T>::Coeffs::C>> basis,
                                  const std::vector<std::string>& vars, MonomialOrderKind order) {
    sort_stored(L, basis);
    std::vector<Poly<T>> out;
    out.reserve(basis.size());
    for (const auto& w : basis) out.push_back(EngineRing<T>::out(L, K, w, vars, order));
    return out;
}

// Adds the generators to the state, smallest leading monomial first, each
// reduced by those already added.
template <typename Coeffs>
void seed(GroebnerState<Coeffs>& st, std::vector<WorkPoly<typename Coeffs::C>> inputs) {
    std::stable_sort(inputs.begin(), inputs.end(),
                     [&](const auto& a, const auto& b) { return st.L.compare(a.exps.data(), b.exps.data()) < 0; });
    for (auto& f : inputs) {
        check_wall_clock_limit();
        auto h = st.normal_form(std::move(f));
        if (!h.is_zero()) st.insert(std::move(h));
    }
}

// The end of every engine's run: the criteria counters, the reduced basis in
// its stored form, and the verdict (the pair cap, or the check of every
// critical pair).  Messages begin with `prefix`.
template <typename T>
void finish(GroebnerResultTmpl<T>& result, const GroebnerState<typename EngineRing<T>::Coeffs>& st, bool capped,
            const std::string& prefix, const std::string& check_failure, const std::vector<std::string>& vars,
            MonomialOrderKind order) {
    result.pairs_skipped_product_criterion += st.counters.product;
    result.pairs_skipped_chain_criterion += st.counters.chain;
    auto basis = st.reduced_basis();
    if (capped) {
        result.complete = false;
        result.message += prefix + "MAX_PAIRS limit reached; basis may be incomplete";
    } else if (!is_basis(st.L, st.K, basis)) {
        result.complete = false;
        result.message += prefix + check_failure;
    }
    result.basis = stored_basis<T>(st.L, st.K, std::move(basis), vars, order);
}

}  // namespace tovalix::gb

// Conversion between Poly<T> and the engines' working form, the stored form of
// a finished basis, and the basis check every engine ends with.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "algebra/groebner/gb_engine.h"
#include "poly/poly.h"

namespace tovalix::gb {

// The layout of a computation over p's variables in p's order (`block` the
// eliminated variables of the ProductDegRevLex order).  Only the global orders
// (lex, deglex, degrevlex, elimination) are well-orders; the others need
// standard bases and are refused here.
MonomialLayout layout_of(const std::vector<std::string>& variables, MonomialOrderKind order, uint32_t block = 0);

WorkPoly<mpz_class> to_work(const MonomialLayout& L, const Poly<Rational>& p);
WorkPoly<mpq_class> to_work_rational(const MonomialLayout& L, const Poly<Rational>& p);
WorkPoly<uint64_t> to_work(const MonomialLayout& L, const ModularRing& field, const Poly<ModularIntRT>& p);
// Coefficients as they are, each checked to lie in K's field (Error 102).
WorkPoly<NumberFieldElement> to_work(const MonomialLayout& L, const NumberFieldCoefficients& K,
                                     const Poly<NumberFieldElement>& p);

// Monic polynomials over the given variables and order.
Poly<Rational> from_work(const MonomialLayout& L, const WorkPoly<mpz_class>& w, const std::vector<std::string>& vars,
                         MonomialOrderKind order);
Poly<Rational> from_work(const MonomialLayout& L, const WorkPoly<mpq_class>& w, const std::vector<std::string>& vars,
                         MonomialOrderKind order);
Poly<ModularIntRT> from_work(const MonomialLayout& L, const ModularRing& field, const WorkPoly<uint64_t>& w,
                             const std::vector<std::string>& vars, MonomialOrderKind order);
// Over K the coefficients are kept as they are.
Poly<NumberFieldElement> from_work(const MonomialLayout& L, const NumberFieldCoefficients& K,
                                   const WorkPoly<NumberFieldElement>& w, const std::vector<std::string>& vars,
                                   MonomialOrderKind order);

// Whether every critical pair of `st` reduces to zero, over Q.  The pairs
// are independent and, for the basis of a large ideal, as costly as computing
// it: they are spread over the worker pool, lowest degree first (a wrong
// basis usually fails there), and the first remainder that is not zero stops
// the rest.  Runs to completion under the caller's deadline.
bool integer_pairs_reduce_to_zero(const GroebnerState<IntegerCoefficients>& st);

// True when every critical pair left by the Gebauer-Moeller criteria reduces
// to zero (the criteria are sound, so this decides whether `basis` is a
// Groebner basis); runs to completion under the thread's deadline.
template <typename Coeffs>
bool is_basis(const MonomialLayout& L, const Coeffs& K, const std::vector<WorkPoly<typename Coeffs::C>>& basis) {
    GroebnerState<Coeffs> st(L, K);
    for (const auto& g : basis) st.insert(g);
    if constexpr (std::is_same_v<Coeffs, IntegerCoefficients>) {
        return integer_pairs_reduce_to_zero(st);
    } else {
        for (const CriticalPair& p : st.pairs) {
            if (!st.normal_form(st.s_polynomial(p), false).is_zero()) return false;
        }
        return true;
    }
}

// Sorts a finished basis the way every engine returns it: greatest leading
// monomial under lex first (whatever the computation's order).
template <typename C>
void sort_stored(const MonomialLayout& L, std::vector<WorkPoly<C>>& basis) {
    MonomialLayout lex{L.n, Lex};
    std::stable_sort(basis.begin(), basis.end(), [&](const WorkPoly<C>& a, const WorkPoly<C>& b) {
        return lex.compare(a.exps.data(), b.exps.data()) > 0;
    });
}

}  // namespace tovalix::gb

// Buchberger's algorithm over the rationals, over prime fields and over number
// fields.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "numberfield/number_field_element.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced Groebner basis of the generators in their own monomial order
// (lex, deglex or degrevlex; all generators over one variable list, else
// Error 102 "Poly: incompatible variables").  Pairs are chosen by sugar and
// thinned by the Gebauer-Moeller criteria; normal forms run to completion
// under the thread's deadline (Error 304 when it passes).  Reaching the pair
// cap (TOVALIX_MAX_GROEBNER_PAIRS) returns what was found with `complete`
// false; every complete basis has passed a check of its critical pairs.
template <typename T>
GroebnerResultTmpl<T> buchberger(std::vector<Poly<T>> generators);

// The key of the critical pair {i, j}: min(i, j) + max(i, j) * 2^32.
constexpr uint64_t pair_key(uint64_t i, uint64_t j) noexcept {
    return (i < j ? i : j) + ((i < j ? j : i) << 32);
}

// Buchberger's chain criterion: the pair {i, j} of G may be skipped when some
// other nonzero G[k] has a leading monomial dividing lcm(lm G[i], lm G[j]) and
// both pairs {i, k} and {j, k} are already settled (in `reduced_pairs`, by
// their pair_key).  Zero elements are passed over.
template <typename T>
bool chain_criterion(const std::vector<Poly<T>>& G, const std::unordered_set<uint64_t>& reduced_pairs, uint64_t i,
                     uint64_t j);

extern template bool chain_criterion<Rational>(const std::vector<Poly<Rational>>&,
                                               const std::unordered_set<uint64_t>&, uint64_t, uint64_t);
extern template bool chain_criterion<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&,
                                                   const std::unordered_set<uint64_t>&, uint64_t, uint64_t);
extern template GroebnerResultTmpl<Rational> buchberger<Rational>(std::vector<Poly<Rational>>);
extern template GroebnerResultTmpl<ModularIntRT> buchberger<ModularIntRT>(std::vector<Poly<ModularIntRT>>);
extern template bool chain_criterion<NumberFieldElement>(const std::vector<Poly<NumberFieldElement>>&,
                                                         const std::unordered_set<uint64_t>&, uint64_t, uint64_t);
extern template GroebnerResultTmpl<NumberFieldElement> buchberger<NumberFieldElement>(
    std::vector<Poly<NumberFieldElement>>);

}  // namespace tovalix

// Syzygies of a list of polynomials, with the cofactors that express every
// Groebner basis element in the generators.
#pragma once

#include <vector>

#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

template <typename T>
struct CofactorDivision {
    Poly<T> remainder;
    std::vector<Poly<T>> cofactors;  // f = sum cofactors[i] * divisors[i] + remainder
};

// Full division (any term may be eliminated), run to completion under the
// thread's deadline.
template <typename T>
CofactorDivision<T> divide_with_cofactors(const Poly<T>& f, const std::vector<Poly<T>>& divisors);

// One syzygy of the basis per pair of nonzero elements: the S-pair relation
// minus the standard representation of its S-polynomial.
template <typename T>
std::vector<std::vector<Poly<T>>> basis_syzygies(const std::vector<Poly<T>>& basis);

// Generators of the module of (a_0, ..., a_{m-1}) with sum a_i F_i = 0: the
// pair syzygies of a Groebner basis carried back to the generators through
// the cofactors tracked while the basis was computed, then one syzygy per
// generator from its representation in the basis.  Every vector has one entry
// per generator.  Error 302 when the basis needs more pairs than
// TOVALIX_MAX_GROEBNER_PAIRS; Error 304 at the deadline.
template <typename T>
std::vector<std::vector<Poly<T>>> syzygies(const std::vector<Poly<T>>& generators);

extern template std::vector<std::vector<Poly<Rational>>> syzygies<Rational>(const std::vector<Poly<Rational>>&);
extern template std::vector<std::vector<Poly<ModularIntRT>>> syzygies<ModularIntRT>(
    const std::vector<Poly<ModularIntRT>>&);
extern template CofactorDivision<Rational> divide_with_cofactors<Rational>(const Poly<Rational>&,
                                                                           const std::vector<Poly<Rational>>&);
extern template std::vector<std::vector<Poly<Rational>>> basis_syzygies<Rational>(const std::vector<Poly<Rational>>&);

}  // namespace tovalix

// Koszul homology H_i(f_1, ..., f_r; R) of the generators of an ideal I of
// R = K[x_1, ..., x_n], K the rationals or a prime field.
#pragma once

#include <cstdint>
#include <vector>

#include "base/rational.h"
#include "poly/modular_int.h"
#include "poly/monomial.h"
#include "poly/poly.h"

namespace tovalix {

// Most generators a Koszul complex is built on: its middle module has
// binom(r, r/2) generators.
inline constexpr std::size_t kMaxKoszulGenerators = 12;

// dim_K H_i for i = 0 .. r (r the number of generators, zeros included).
// H_i is annihilated by I, so it is spanned by b·z with b a standard monomial
// of I and z a generator of ker d_i; its dimension is the rank of their
// normal forms modulo a Groebner basis of im d_(i+1).  H_0 = R/I.  The unit
// ideal gives zeros.  Error 100 when I is not zero-dimensional (the homology
// then has infinite dimension), checked before any complex is built; Error
// 400 past kMaxKoszulGenerators generators.
template <typename T>
std::vector<uint64_t> koszul_homology(const std::vector<Poly<T>>& generators);

// dim_K of the span of the images of `vectors` in (R/I)^rows, I a
// zero-dimensional ideal with the reduced Groebner basis G whose standard
// monomials are `basis`: each component is brought to its normal form modulo
// G and written in the basis, and the rank of these coordinate vectors is
// taken exactly (sparse echelon form, first nonzero pivot).  Components at
// positions rows and beyond are not read; missing ones count as zero.  0 for
// no vectors, an empty basis or rows = 0.  Error 100 when a normal form has a
// monomial outside `basis` (the basis is not that of G) or a component's
// variables differ from G's; Error 304 past the deadline.
template <typename T>
std::size_t koszul_complex_rank(const std::vector<Monomial>& basis, const std::vector<Poly<T>>& groebner_basis,
                                const std::vector<std::vector<Poly<T>>>& vectors, std::size_t rows);

extern template std::size_t koszul_complex_rank<Rational>(const std::vector<Monomial>&,
                                                          const std::vector<Poly<Rational>>&,
                                                          const std::vector<std::vector<Poly<Rational>>>&, std::size_t);
extern template std::size_t koszul_complex_rank<ModularIntRT>(const std::vector<Monomial>&,
                                                              const std::vector<Poly<ModularIntRT>>&,
                                                              const std::vector<std::vector<Poly<ModularIntRT>>>&,
                                                              std::size_t);
extern template std::vector<uint64_t> koszul_homology<Rational>(const std::vector<Poly<Rational>>&);
extern template std::vector<uint64_t> koszul_homology<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);

}  // namespace tovalix

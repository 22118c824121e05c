// Milnor and Tjurina numbers of a hypersurface germ at the origin: the
// dimensions of the local algebras Q[[x]]/(df) and Q[[x]]/(f, df), read off
// the staircase of a local standard basis (Mora's algorithm).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <gmpxx.h>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// The exponent vectors (nvars entries) of the monomials that no leading
// monomial of `basis` divides, by total degree ascending and, within a
// degree, ascending in the exponent of the first variable, then the second,
// ...  The staircase must be finite: some leading monomial is a pure power of
// every variable (a unit leading monomial gives the empty list).  Error 200
// "the singularity at the origin is not isolated" otherwise; no degree cap.
std::vector<std::vector<uint32_t>> local_standard_monomials(const std::vector<Poly<Rational>>& basis,
                                                            std::size_t nvars);

// A monomial basis (exponent vectors, as local_standard_monomials orders
// them) of the local algebra Q[[x]]/I at the origin, I given by generators
// over `variables`, found from a standard basis modulo m^D for growing D
// (local_staircase_truncated; past its packed monomials, from global bases of
// I + (x_1^k, ..., x_n^k) for growing k).  `bound` bounds the dimension when the algebra is finite (a
// larger count proves it infinite; 0 says it is infinite unless the origin
// is no point of V(I)).  Error 200 "the singularity at the origin is not
// isolated" when the algebra is infinite-dimensional.
std::vector<std::vector<uint32_t>> local_algebra_basis(const std::vector<Poly<Rational>>& generators,
                                                       const std::vector<std::string>& variables,
                                                       const mpz_class& bound);

// The Jacobian list of f: its nonzero partial derivatives in variable order,
// in the local degree order, ready for standard_basis_local.
std::vector<Poly<Rational>> local_jacobian_generators(const Poly<Rational>& f);

// A monomial basis of the Milnor algebra Q[[x]]/(df) (empty for a constant);
// errors as milnor_number.
std::vector<std::vector<uint32_t>> milnor_algebra_basis(const Poly<Rational>& f);

// mu(f) = dim Q[[x]]/(df_1, ..., df_n) at the origin (the origin need not lie
// on f = 0: x^2 + 1 has mu 1).  A polynomial whose derivatives all vanish (a
// constant) has mu 0.  Error 200 "the singularity at the origin is not
// isolated" when the algebra is infinite-dimensional (x^2*y^2).  Greuel and
// Pfister, A Singular Introduction to Commutative Algebra, 6.4.
uint64_t milnor_number(const Poly<Rational>& f);

// tau(f) = dim Q[[x]]/(f, df_1, ..., df_n); 0 when f(0) != 0.  Error 200 as
// milnor_number when the algebra is infinite-dimensional.
uint64_t tjurina_number(const Poly<Rational>& f);

}  // namespace tovalix

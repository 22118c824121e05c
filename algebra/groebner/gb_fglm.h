// Change of ordering for zero-dimensional ideals over GF(p): the reduced lex
// basis from a reduced basis in a degree order by linear algebra on normal
// forms (Faugere, Gianni, Lazard and Mora, "Efficient computation of
// zero-dimensional Groebner bases by change of ordering", J. Symb. Comp. 16
// (1993)).  Lex bases computed directly climb to high degrees; this way only
// the degree-order run does.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced lex basis (greatest leading monomial first) of the ideal whose
// reduced basis in its own order (deglex or degrevlex) is `basis`; nothing
// when the ideal is not zero-dimensional (some variable has no pure power
// among the leading monomials).  Runs to completion under the thread's
// deadline (Error 304).
std::optional<std::vector<Poly<ModularIntRT>>> fglm_to_lex(const std::vector<Poly<ModularIntRT>>& basis);

// The number of monomials in n variables that none of `leads` divides: the
// dimension of the quotient ring when `leads` are the leading monomials of a
// Groebner basis.  Nothing when it is infinite (some variable has no pure
// power among them) or when it passes `cap`.
std::optional<std::size_t> standard_monomial_count(const std::vector<Monomial>& leads, std::size_t n,
                                                   std::size_t cap);

}  // namespace tovalix

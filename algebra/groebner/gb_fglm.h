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
// deadline (Error 304); its table of normal forms is weighed as it grows
// (Error 300).
std::optional<std::vector<Poly<ModularIntRT>>> fglm_to_lex(const std::vector<Poly<ModularIntRT>>& basis);

// The number of monomials in n variables that none of `leads` divides: the
// dimension of the quotient ring when `leads` are the leading monomials of a
// Groebner basis.  Nothing when it is infinite (some variable has no pure
// power among them) or when it passes `cap`.
std::optional<std::size_t> standard_monomial_count(const std::vector<Monomial>& leads, std::size_t n,
                                                   std::size_t cap);

// The largest quotient dimension the change of order takes on: beyond some
// 10^5 standard monomials a direct lex run is no worse.
inline constexpr std::size_t kMaxFglmQuotientDimension = 100000;

// The dimension of the quotient whose basis in a degree order has the leading
// monomials `leads`, when the change of order takes it on: finite, at most
// kMaxFglmQuotientDimension, and with FGLM's table of normal forms (its rows
// and their combinations, growing with the square of the dimension) within
// the memory budget.  Nothing otherwise: the caller takes the direct lex run.
std::optional<std::size_t> fglm_quotient_dimension(const std::vector<Monomial>& leads, std::size_t n);

}  // namespace tovalix

// The public entries to Groebner bases over the rationals: the choice among
// the engines, a throwing entry for callers that must not mistake a failure
// for a basis, and the quiet entry that answers an empty list instead.
#pragma once

#include <vector>

#include "poly/poly.h"

namespace tovalix {

// The reduced basis, computed in `order_kind` (a global MonomialOrderKind; a
// negative value keeps the generators' own order) by the engines in turn until
// one completes.  An empty or all-zero list gives [0 over "x"].  Errors of the
// engines propagate (102 for different variable lists, 304 at the deadline);
// when no engine completes, Error 302 with the engines' messages.
std::vector<Poly<Rational>> groebner_basis_dispatch(std::vector<Poly<Rational>> generators, int order_kind);

// The generators over one variable list: the names of the first generator,
// then each new name of the next ones in their order (constants add none; with
// no name at all the list is ["x"]).  A named constant (pi, Catalan, ...)
// among the names is Error 100: it is no rational coefficient.
std::vector<Poly<Rational>> over_common_variables(std::vector<Poly<Rational>> generators);

// groebner_basis_dispatch in the generators' order.
std::vector<Poly<Rational>> groebner_basis_or_throw(const std::vector<Poly<Rational>>& generators);

// groebner_basis_dispatch in lex, with every Error turned into an empty list
// (for the ideal operations, which test for it).
std::vector<Poly<Rational>> groebner_basis(const std::vector<Poly<Rational>>& generators);

}  // namespace tovalix

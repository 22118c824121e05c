// Buchberger's algorithm in its plainest form over a prime field.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// A Groebner basis of the ideal of `generators` over GF(p): the nonzero
// generators made monic, in their order, followed by the monic remainders of
// S-polynomials that do not top-reduce to zero. Every pair is re-examined in
// repeated passes (no pair queue, no criteria) until a pass adds nothing;
// S-polynomials and appended elements carry `order_kind`, the generators
// keep their own (pass generators in that order). Leading terms follow each
// polynomial's own order. Error 300 when 10000 passes do not settle, or when
// a top reduction exceeds its budget: a partial result is never returned.
std::vector<Poly<ModularIntRT>> mod_groebner_basis(std::vector<Poly<ModularIntRT>> generators, int32_t order_kind);

// f reduced at its leading term by the first element of G (in list order)
// whose leading monomial divides it, repeatedly, until no element does. The
// lower terms may stay reducible. Error 300 after 10000 reduction steps.
Poly<ModularIntRT> mod_top_reduce(const Poly<ModularIntRT>& f, const std::vector<Poly<ModularIntRT>>& G);

}  // namespace tovalix

// Burnside and Pólya counting on the points of a permutation group.
#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "groups/permutation_group.h"
#include "poly/poly.h"

namespace tovalix {

// The number of orbits on the n points. By Burnside's lemma it equals the
// average number of fixed points; the orbits are counted directly, so no
// element is listed and any group size is served.
uint64_t burnside_orbit_count(const PermutationGroup& group);

// (1/|G|) Σ_g Π_k xk^(c_k(g)) over the variables "x1" .. "xn", c_k(g) the
// number of k-cycles of g (fixed points for k = 1). Lists the elements.
Poly<Rational> cycle_index(const PermutationGroup& group);

// The colourings of the n points with k colours up to the action:
// (1/|G|) Σ_g k^(cycles of g, fixed points included). Lists the elements.
mpz_class polya_count(const PermutationGroup& group, uint64_t k);

}  // namespace tovalix

// The bounds of the permutation-group algorithms, read from ResourceLimits.
#pragma once

#include <gmpxx.h>

#include <cstddef>

namespace tovalix {

// Error 300 "permutation degree N exceeds the limit L (TOVALIX_MAX_PERMUTATION_DEGREE)".
void require_permutation_degree(std::size_t degree);

// For algorithms that list every element: Error 300 "<what>: the group has
// N elements, more than the limit L (TOVALIX_MAX_GROUP_ELEMENTS)".
void require_element_listing(const mpz_class& order, const char* what);

// For the element-by-element searches (subgroups, automorphisms, isomorphisms,
// Sylow subgroups): the same with TOVALIX_MAX_GROUP_SEARCH_ORDER.
void require_search_order(const mpz_class& order, const char* what);

}  // namespace tovalix

// The bounds of the permutation-group algorithms, read from ResourceLimits.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <string>

namespace tovalix {

// Error 300 "permutation degree N exceeds the limit L (TOVALIX_MAX_PERMUTATION_DEGREE)".
void require_permutation_degree(std::size_t degree);
// The same error for a degree given by its decimal digits, which may pass
// 64 bits (a group text 'C100000000000000000000'); a degree of more than 40
// digits is named by its length.
[[noreturn]] void refuse_permutation_degree(const std::string& digits);

// For algorithms that list every element: Error 300 "<what>: the group has
// N elements, more than the limit L (TOVALIX_MAX_GROUP_ELEMENTS)".
void require_element_listing(const mpz_class& order, const char* what);

// For the element-by-element searches (subgroups, automorphisms, isomorphisms,
// Sylow subgroups): the same with TOVALIX_MAX_GROUP_SEARCH_ORDER.
void require_search_order(const mpz_class& order, const char* what);

}  // namespace tovalix

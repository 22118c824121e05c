// Group texts ('S5', 'A4', 'C6', 'D8'): how the permutation-group commands
// read a group and the count arguments, and how they print permutations and
// orders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "groups/named_groups.h"
#include "groups/permutation_group.h"

namespace tovalix::core {

// A group text: one of the capital letters S, A, C, D, then the degree in
// decimal digits (leading zeros allowed) and nothing else; blanks and tabs
// at the ends are dropped. 'S05' and ' S5 ' name S5; 'S1e5', 'D3.5', 'S5+1',
// 'S 5', 'S+5' and 'S-1' are no group texts. False (and `group` unchanged)
// for those. The builders' errors pass through: the family's least degree,
// the degree limit (a degree beyond 64 bits included).
bool parse_named_group(const std::string& text, PermutationGroup& group);

// The named group of a group text; Error 100 "'<text>' is not a group text:
// S, A, C or D followed by the degree's digits" when parse_named_group
// refuses it, and the errors of require_named_group: below the family's
// least degree (C_n needs n >= 1, D_n is built for n >= 3) or beyond the
// degree limit.
NamedGroup read_group_text(const std::string& text);

// The group, once its order (known from the family) passes the element
// limit, or the search limit, of what is to be done with it: a group too
// large is refused before its chain is built.
PermutationGroup listable_group(const NamedGroup& g, const char* what);
PermutationGroup searchable_group(const NamedGroup& g, const char* what);

// A count argument (a degree, a prime, a number of colours): the whole text,
// blanks and tabs at its ends dropped, must be decimal digits with an
// optional "+" and at most 2^64 - 1. Error 100 "<what> must be a
// non-negative integer, not '<text>'" otherwise: '-1', '2.5' and the 5/2
// that the host makes of 2.5 are refused, never wrapped or truncated.
uint64_t read_count_text(const std::string& text, const char* what);

// (1,2,3)(4,5): the cycles 1-based, "()" for the identity.
std::string format_permutation_cycles(const Permutation& p);
// The decimal digits of the group's order.
std::string format_group_order(const PermutationGroup& group);
// "[" + the orders joined by ", " + "]".
std::string format_group_orders(const std::vector<PermutationGroup>& groups);

}  // namespace tovalix::core

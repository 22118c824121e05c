// Lie types, Cartan matrices, Weyl group orders and root systems of the
// simple Lie algebras A_n ... G2.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovalix {

// The largest rank a type text may name.  Orders and root counts come from
// their formulas at any rank up to it; the operations that list roots or
// weights have a lower bound of their own (kMaxLieRootRank).
inline constexpr std::uint32_t kMaxLieRank = 1000;
// The largest rank for which roots are listed (D100 has 19800 roots).
inline constexpr std::uint32_t kMaxLieRootRank = 100;

// A simple type read from its text: the letter (upper case) and the rank.
struct LieType {
    char letter = 'A';
    std::uint32_t rank = 0;
};

// Reads a type text: its first character a letter A to G in either case;
// then the run of decimal digits from the second character (reading stops at
// the first other character, the rest is ignored; no digits is rank 0); A
// with rank >= 1, B and C >= 2, D >= 4, E 6, 7 or 8; F and G with anything or
// nothing after the letter are F4 and G2.  No blanks are trimmed.  Nothing
// for an unknown type.  A rank above kMaxLieRank (for A to D) throws Error
// 300 "rank <r> is above the largest supported rank 1000"; a run of digits
// too long for any integer is such a rank.
std::optional<LieType> read_lie_type(const std::string& text);

// The text of a type as the library writes it ("E8").
std::string lie_type_name(const LieType& type);

using CartanMatrix = std::vector<std::vector<std::int32_t>>;

// The Cartan matrix with A[i][j] = 2(a_i, a_j)/(a_j, a_j): the reflection in
// a_j maps a_i to a_i - A[i][j] a_j.  Nodes: A_n, B_n, C_n a chain (B: the
// last simple root short, C: long), D_n a chain 0..n-2 with node n-1 joined
// to node n-3, E_n a chain 0..n-2 with node n-1 joined to node 2, F4 rows
// [2,-1,0,0], [-1,2,-2,0], [0,-1,2,-1], [0,0,-1,2], G2 [2,-3], [-1,2].
CartanMatrix cartan_matrix(const LieType& type);
// The same from a text; the empty matrix for an unknown type or one whose
// rank is above kMaxLieRank.  Never throws for a text.
CartanMatrix cartan_matrix(const std::string& type);

// The squared lengths (a_i, a_i), scaled to integers: 2 for every root of a
// simply laced type; B_n 2,...,2,1; C_n 1,...,1,2; F4 2,2,1,1; G2 6,2 (that
// is 2, 2/3 times three).  Only their ratios matter to the callers.
std::vector<std::int64_t> simple_root_lengths(const LieType& type);

// |W|: (n+1)! for A_n, 2^n n! for B_n and C_n, 2^(n-1) n! for D_n, 51840,
// 2903040, 696729600 for E6, E7, E8, 1152 for F4, 12 for G2; exact at every
// rank.  From a text: -1 for an unknown type or one above kMaxLieRank.
mpz_class weyl_group_order(const LieType& type);
mpz_class weyl_group_order(const std::string& type);

// The number of roots: n(n+1) for A_n, 2n^2 for B_n and C_n, 2n(n-1) for
// D_n, 72, 126, 240 for E6, E7, E8, 48 for F4, 12 for G2.  From a text: 0 for
// an unknown type or one above kMaxLieRank.
std::size_t lie_root_count(const LieType& type);
std::size_t lie_root_count(const std::string& type);

// A root in the basis of the simple roots.
using Root = std::vector<std::int32_t>;

struct LieRootSystemResult {
    std::vector<Root> roots;  // both signs: the simple roots first, then in the order found
    std::string text;         // "root system <type text>: <count> roots", or why there are none
};

// Every root, found by closing the simple roots under the simple reflections
// breadth first (each pass reflects the roots the last pass found in every
// simple root, in order; a root already known is skipped).  An unknown type
// gives no roots and the text "unknown Lie type"; a rank above
// kMaxLieRootRank no roots and "root system <type text>: too large to list".
LieRootSystemResult lie_root_system(const std::string& type);

// The positive roots (first non-zero coefficient positive) in the order of
// lie_root_system, of a type of rank at most kMaxLieRootRank.
std::vector<Root> positive_roots(const LieType& type);

}  // namespace tovalix

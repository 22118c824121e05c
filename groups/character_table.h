// Class functions and the integer character table of a permutation group.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "groups/conjugacy_classes.h"
#include "groups/permutation_group.h"
#include "matrix/rational_matrix.h"
#include "numberfield/cyclotomic.h"

namespace tovalix {

// A function on permutations with integer values (an empty one throws
// std::bad_function_call when called).
using ClassFunction = std::function<mpz_class(const Permutation&)>;

ClassFunction trivial_character();
// The number of fixed points.
ClassFunction permutation_character();
// (Σ_g a(g)·b(g⁻¹)) / |G|, truncated toward zero.
mpz_class class_function_inner_product(const PermutationGroup& group, const ClassFunction& a,
                                       const ClassFunction& b);
// The inner product of chi with itself is 1.
bool is_irreducible_character(const PermutationGroup& group, const ClassFunction& chi);

// The irreducible characters modulo a prime p ≡ 1 (mod exponent), as
// Dixon–Schneider find them: the central characters are the common
// eigenvectors of the class-multiplication matrices over F_p, which split
// completely because F_p holds the exponent-th roots of unity and p does not
// divide |G| (Dixon, Numer. Math. 10 (1967); Schneider, J. Symb. Comp. 9
// (1990)). p exceeds 2·sqrt|G|, so a degree is the one square root of d² mod
// p below p/2, and an integer value |χ(g)| <= d is its symmetric residue.
struct CharactersModP {
    std::vector<ConjugacyClass> classes;
    uint64_t exponent = 1;
    uint64_t prime = 0;
    // rows[c][k]: χ_c at class k, a residue in [0, prime); unsorted.
    std::vector<std::vector<uint64_t>> rows;
    std::vector<uint64_t> degrees;
    // power_class[k][t]: the class of g_k^t, t = 0 .. order(g_k) - 1.
    std::vector<std::vector<uint32_t>> power_class;
};

// Error 300 "the group has N conjugacy classes, more than the limit 256"
// beyond kCharacterTableMaxClasses classes
// or more elements than TOVALIX_MAX_GROUP_ELEMENTS.
CharactersModP irreducible_characters_mod_p(const PermutationGroup& group);

// Each split takes a characteristic polynomial and eigenspaces of dense
// classes x classes matrices, cubic in the number of classes.
inline constexpr std::size_t kCharacterTableMaxClasses = 256;

struct CharacterTable {
    std::vector<ConjugacyClass> classes;
    std::vector<std::vector<mpz_class>> rows;
};

// The integer-valued irreducible characters (those fixed by every Galois
// automorphism of Q(ζ_exponent)), columns in the order of conjugacy_classes:
// the trivial character first, then by degree, then lexicographically on
// the values at the classes after the first. Fewer rows than classes when
// some character takes a non-rational value.
CharacterTable character_table(const PermutationGroup& group);

// The table with its columns taken in the order given (column k of the
// result is column order[k] of the table) and its rows sorted again by the
// rule above, the trivial character first. `order` is a permutation of the
// columns that keeps the identity's class first.
CharacterTable reorder_character_table(CharacterTable table, const std::vector<std::size_t>& order);

struct CyclotomicCharacterTable {
    std::vector<ConjugacyClass> classes;
    std::vector<std::vector<CyclotomicNumber>> rows;
};

// All irreducible characters, their values in Q(ζ_N), N the exponent of the
// group, columns in the order of conjugacy_classes: the trivial character
// first, then by degree, then lexicographically on the values at the classes
// after the first, each value by its coordinates in the power basis. A value
// χ(g) is lifted from the characters modulo p through the eigenvalue
// multiplicities of g, m_j = (1/o) Σ_t χ(g^t)·ω^(-jt) for o = order(g), which
// are integers in [0, χ(1)] and so exact modulo p. The limits of
// irreducible_characters_mod_p apply.
CyclotomicCharacterTable character_table_cyclotomic(const PermutationGroup& group);

// Entry (p(i), i) is 1 for every point i, all others 0.
RationalMatrix permutation_matrix(const Permutation& p);

}  // namespace tovalix

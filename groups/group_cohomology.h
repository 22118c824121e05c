// Cohomology of a finite permutation group with trivial coefficients in F_p,
// from its multiplication table: dimensions of H¹ and H² as ranks of the
// cocycle and coboundary conditions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "groups/permutation_group.h"
#include "poly/modular_int.h"

namespace tovalix {

// Rows over F_p fed one at a time and kept in reduced echelon form: only the
// pivot rows are stored, so a matrix with far more rows than columns (the
// cocycle conditions) never exists whole. A row is given by its nonzero
// entries; repeated columns add up.
class StreamingEchelon {
public:
    StreamingEchelon(const ModularRing& field, std::size_t columns);
    void add_row(const std::vector<std::pair<std::size_t, uint64_t>>& entries);
    std::size_t rank() const noexcept { return pivot_rows_.size(); }

private:
    ModularRing field_;
    std::vector<uint64_t> work_;
    std::vector<std::size_t> free_columns_;     // columns without a pivot, increasing
    std::vector<std::size_t> pivot_of_column_;  // index into pivot_rows_, or npos
    std::vector<std::vector<uint64_t>> pivot_rows_;
};

// The product table: T[a][b] = index of E_a·E_b in group_elements (E_b
// applied first). Lists the elements (Error 300 beyond TOVALIX_MAX_GROUP_ELEMENTS).
std::vector<std::vector<uint64_t>> group_multiplication_table(const PermutationGroup& group);

// The rank of M over F_p by Gauss–Jordan elimination; M is left reduced, its
// entries residues in [0, p). Products are taken in 128 bits. Error 100
// "<p> is not a prime" unless p is a prime.
std::size_t cohomology_rank_mod_p(std::vector<std::vector<int64_t>>& M, int64_t p);

// dim H¹(G, F_p) = dim Hom(G, F_p), from the conditions f(gh) = f(g) + f(h).
// Error 100 "<p> is not a prime"; Error 300 beyond
// TOVALIX_MAX_GROUP_SEARCH_ORDER (|G|² conditions).
uint64_t group_cohomology_h1(const PermutationGroup& group, int64_t p);

// The conditions of H² number (|G|-1)³ over (|G|-1)² unknowns; beyond this
// order the elimination takes minutes.
inline constexpr uint64_t kCohomologyH2MaxOrder = 64;

// dim H²(G, F_p) = dim Z² - dim B² over normalised cochains. Error 100 for a
// p that is not a prime; Error 300 "group_cohomology_h2: the group has N elements, more than
// the limit 64" beyond kCohomologyH2MaxOrder.
uint64_t group_cohomology_h2(const PermutationGroup& group, int64_t p);

}  // namespace tovalix

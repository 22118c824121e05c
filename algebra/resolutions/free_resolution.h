// Free resolutions of R/I, R = K[x_1, ..., x_n] with K the rationals or a
// prime field: Schreyer's resolution from a degrevlex Groebner basis, made
// minimal by cancelling unit entries, and the invariants read off it
// (projective dimension, depth, graded Betti numbers, regularity).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// A column of a map: its nonzero entries as (row, polynomial), ascending rows.
template <typename T>
using SparseColumn = std::vector<std::pair<uint32_t, Poly<T>>>;

// The zero polynomial of R over `vars` in degrevlex, the form of every entry
// of the maps.
template <typename T>
Poly<T> zero_over(const std::vector<std::string>& vars, const typename RingTraits<T>::Context& ring) {
    Poly<T> z;
    z.variables = vars;
    z.order_kind = DegRevLex;
    z.ring = ring;
    return z;
}

// A complex 0 <- F_0 = R <- F_1 <- ... <- F_s <- 0 resolving R/I.  maps[k]
// is the matrix of d_(k+1): F_(k+1) -> F_k as sparse columns (column c the
// image of generator c of F_(k+1), rows the generators of F_k); maps[0] holds
// the generators of I as one-entry columns.  degrees[k] holds the shifts of
// the generators of F_(k+1): the largest shift + degree over a column's
// entries (for homogeneous input, the graded degrees).  No step is empty;
// R/I = R (I = 0) has no step; the unit ideal has `zero_module` set and no
// step.  All polynomials are over `variables` in degrevlex.
template <typename T>
struct FreeResolution {
    std::vector<std::string> variables;
    std::vector<std::vector<SparseColumn<T>>> maps;
    std::vector<std::vector<int64_t>> degrees;
    bool homogeneous = true;
    bool zero_module = false;

    // The number of generators of F_k.
    std::size_t rank(std::size_t k) const { return k == 0 ? 1 : k <= maps.size() ? maps[k - 1].size() : 0; }
};

// Schreyer's resolution (Eisenbud, Commutative Algebra, Thm 15.10; La Scala
// and Stillman, "Strategies for computing minimal free resolutions", J.
// Symbolic Comput. 26 (1998)): the reduced degrevlex basis sorted so that the
// syzygy frame loses a variable at every step, then at each step one syzygy
// per minimal generator of the quotients of the leading terms, found by
// reducing the S-vector to zero under the induced order.  Exact; at most n + 1
// steps.  The generators may have different variable lists (joined by name);
// over GF(p) they must share one prime (Error 102).  Polls the deadline.
template <typename T>
FreeResolution<T> schreyer_resolution(const std::vector<Poly<T>>& generators);

// Schreyer's resolution with every unit entry cancelled (row and column of the
// unit removed, the other columns of its map cleared against it): for
// homogeneous I the minimal graded free resolution, whose degrees are the
// graded Betti numbers.
template <typename T>
FreeResolution<T> minimal_free_resolution(const std::vector<Poly<T>>& generators);

// The length of the minimal resolution: the number of its steps.  Error 100
// for the unit ideal (R/I = 0 has none).
template <typename T>
uint64_t projective_dimension(const std::vector<Poly<T>>& generators);

// depth R/I = n - pd R/I (Auslander-Buchsbaum), n the number of variables
// (at least the number the generators name, else Error 100).  Error 100 for
// the unit ideal.
template <typename T>
uint64_t quotient_depth(const std::vector<Poly<T>>& generators, uint64_t n);

// Entry i the ascending shifts of F_i: [[0], degrees of the minimal
// generators, of the first syzygies, ...].  Error 100 for the unit ideal.
template <typename T>
std::vector<std::vector<int64_t>> graded_betti_degrees(const std::vector<Poly<T>>& generators);

// max over i and the shifts b of F_i of b - i.  Error 100 for the unit ideal.
template <typename T>
int64_t castelnuovo_mumford_regularity(const std::vector<Poly<T>>& generators);

// Whether every term of p has one total degree (the zero polynomial has).
template <typename T>
bool is_homogeneous(const Poly<T>& p) {
    for (const PolyTerm<T>& t : p.terms) {
        if (t.monomial.total_degree() != p.terms.front().monomial.total_degree()) return false;
    }
    return true;
}

// The generators' variables joined by name, in order of first appearance.
template <typename T>
std::vector<std::string> joined_variables(const std::vector<Poly<T>>& generators);

// Each generator over `variables` in degrevlex, zeros kept; Error 102 when one
// has a variable outside the list.
template <typename T>
std::vector<Poly<T>> generators_over(const std::vector<Poly<T>>& generators, const std::vector<std::string>& variables);

// The reduced degrevlex basis of the generators over `variables`: empty for
// the zero ideal, [1] for the unit ideal; engine errors propagate (over GF(p)
// mixed moduli are Error 102).
std::vector<Poly<Rational>> degrevlex_basis(const std::vector<Poly<Rational>>& generators,
                                            const std::vector<std::string>& variables);
std::vector<Poly<ModularIntRT>> degrevlex_basis(const std::vector<Poly<ModularIntRT>>& generators,
                                                const std::vector<std::string>& variables);

#define TOVALIX_FREE_RESOLUTION_EXTERN(T)                                                                      \
    extern template std::vector<std::string> joined_variables<T>(const std::vector<Poly<T>>&);                  \
    extern template std::vector<Poly<T>> generators_over<T>(const std::vector<Poly<T>>&,                        \
                                                            const std::vector<std::string>&);                   \
    extern template FreeResolution<T> schreyer_resolution<T>(const std::vector<Poly<T>>&);                      \
    extern template FreeResolution<T> minimal_free_resolution<T>(const std::vector<Poly<T>>&);                  \
    extern template uint64_t projective_dimension<T>(const std::vector<Poly<T>>&);                              \
    extern template uint64_t quotient_depth<T>(const std::vector<Poly<T>>&, uint64_t);                          \
    extern template std::vector<std::vector<int64_t>> graded_betti_degrees<T>(const std::vector<Poly<T>>&);     \
    extern template int64_t castelnuovo_mumford_regularity<T>(const std::vector<Poly<T>>&);
TOVALIX_FREE_RESOLUTION_EXTERN(Rational)
TOVALIX_FREE_RESOLUTION_EXTERN(ModularIntRT)
#undef TOVALIX_FREE_RESOLUTION_EXTERN

}  // namespace tovalix

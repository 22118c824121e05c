// What the structure of the symmetric, alternating, cyclic and dihedral
// groups gives at once: orders, predicates, series and counts of a named
// group for any degree, without a stabiliser chain (which grows like the
// fifth power of the degree for S_n) and without listing an element.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "groups/named_groups.h"

namespace tovalix {

// Each function takes a group that passes require_named_group and answers
// what the algorithm of the same name answers on build_named_group of it.

// n!, n!/2 (1 below n = 2), n, 2n.
mpz_class named_group_order(const NamedGroup& g);

// S_n for n <= 2, A_n for n <= 3, every C_n.
bool named_group_is_abelian(const NamedGroup& g);
// One orbit on the points: all but A2 (the identity on two points) and S0,
// A0, which act on no points and so have no orbit.
bool named_group_is_transitive(const NamedGroup& g);
// S_n and A_n for n <= 4, every C_n and D_n.
bool named_group_is_solvable(const NamedGroup& g);
// S_n for n <= 2, A_n for n <= 3, every C_n, D_n for n a power of 2.
bool named_group_is_nilpotent(const NamedGroup& g);
// S2, A3 and A_n for n >= 5, C_p for p prime; never D_n nor a trivial group.
bool named_group_is_simple(const NamedGroup& g);

// |Z(G)|: the whole of an abelian group, 1 for S_n (n >= 3) and A_n
// (n >= 4), 1 or 2 for D_n as n is odd or even.
mpz_class named_group_center_order(const NamedGroup& g);
// |[G, G]|: A_n in S_n, the Klein four-group in A4, A_n in itself for n >= 5,
// the squares of the rotation in D_n (n/gcd(n, 2) of them).
mpz_class named_group_commutator_order(const NamedGroup& g);

// The orders of derived_series: the group down to its perfect or trivial end.
std::vector<mpz_class> named_group_derived_series_orders(const NamedGroup& g);
// The orders of composition_series, whose every step takes the largest proper
// normal subgroup: for a cyclic or dihedral group it has the index of the
// least prime dividing the order, so the orders fall by that prime each
// step; S_n and A_n pass through A_n (and the Klein four-group for n = 4).
std::vector<mpz_class> named_group_composition_series_orders(const NamedGroup& g);

// The order of the Sylow p-subgroups (sylow_order) for a prime p: p to the
// power v_p(|G|), by Legendre's v_p(n!) = floor(n/p) + floor(n/p^2) + ...
// for S_n (one less for p = 2 in A_n, n >= 2), v_p(n) for C_n and v_p(2n)
// for D_n; |G| is never divided by p, which for S100000 and p = 2 meant
// 99994 divisions of a number of 1.5 million bits.
mpz_class named_group_sylow_order(const NamedGroup& g, uint64_t p);

// The number of orbits on the points (burnside_orbit_count): 0 for S0 and
// A0, 2 for A2, else 1.
uint64_t named_group_orbit_count(const NamedGroup& g);
// The number of colourings of the n points with k colours up to the group
// (polya_count): multisets for S_n, those plus the colourings with n distinct
// colours for A_n (their stabiliser in S_n is trivial, so the S_n-orbit
// splits in two), necklaces for C_n and bracelets for D_n; 1 for S0 and A0
// (the empty colouring).
mpz_class named_group_polya_count(const NamedGroup& g, uint64_t k);
// |Aut(G)|: S_n for S_n and A_n (n >= 4), but twice that for n = 6; φ(n)
// for C_n, n·φ(n) for D_n.
mpz_class named_group_automorphism_order(const NamedGroup& g);
// Isomorphic as abstract groups: the trivial groups S1, A1, A2, C1 together,
// and S2 = C2, A3 = C3, S3 = D3; no other two named groups are isomorphic
// unless they are the same.
bool named_groups_isomorphic(const NamedGroup& a, const NamedGroup& b);
// The number of conjugacy classes of C_n (n) and D_n ((n + 3)/2 for odd n,
// n/2 + 3 for even n); 0 for S_n and A_n, whose count is the number of
// partitions (with splittings) and is not needed before their order bounds
// them.
uint64_t named_group_class_count(const NamedGroup& g);

}  // namespace tovalix

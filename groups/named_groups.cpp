// The standard permutation groups.
#include "groups/named_groups.h"

#include <numeric>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "groups/group_limits.h"

namespace tovalix {

namespace {

// Returns the points 0 .. count-1 in order, the argument Permutation::cycle takes for the full
// cycle (0 1 ... count-1).
std::vector<std::size_t> first_points(std::size_t count) {
    std::vector<std::size_t> v(count);
    std::iota(v.begin(), v.end(), std::size_t{0});
    return v;
}

}  // namespace

PermutationGroup trivial_group(std::size_t n) {
    require_permutation_degree(n);
    return PermutationGroup(n, {Permutation::identity(n)});
}

PermutationGroup symmetric_group(std::size_t n) {
    // Below 2 the transposition of points 0 and 1 would be out of range. For n = 2 both generators
    // are the same swap (0 1).
    if (n < 2) return trivial_group(n);
    require_permutation_degree(n);
    return PermutationGroup(
        n, {Permutation::transposition(n, 0, 1), Permutation::cycle(n, first_points(n))});
}

PermutationGroup alternating_group(std::size_t n) {
    // Below 3 there is no 3-cycle (0 1 2), so n = 2 must return here, since Permutation::cycle
    // would reject point 2.
    if (n <= 2) return trivial_group(n);
    require_permutation_degree(n);
    // n - 2 generators of n images each: quadratic in the degree.
    require_memory(memory_product(n - 2, memory_product(n, sizeof(std::size_t)) + 64),
                   "the generators of the alternating group");
    // Each further generator t01·(2 i) is a product of two disjoint transpositions; for n = 5 the
    // list is (0 1 2), (0 1)(2 3), (0 1)(2 4).
    std::vector<Permutation> gens{Permutation::cycle(n, {0, 1, 2})};
    Permutation t01 = Permutation::transposition(n, 0, 1);
    for (std::size_t i = 3; i < n; ++i) {
        check_wall_clock_limit(n);
        gens.push_back(t01.compose(Permutation::transposition(n, 2, i)));
    }
    return PermutationGroup(n, std::move(gens));
}

PermutationGroup dihedral(std::size_t n) {
    if (n < 3) throw Error(ErrorCode::kInvalidArgument, "dihedral: degree >= 3 required");
    require_permutation_degree(n);
    Permutation s = Permutation::identity(n);
    // Composes the swaps of i and n - i for i = 1 .. n/2, leaving 0 fixed; for n = 6 that is (1
    // 5)(2 4), and i = 3 swaps 3 with itself, an identity factor.
    for (std::size_t i = 1; i <= n / 2; ++i) s = s.compose(Permutation::transposition(n, i, n - i));
    return PermutationGroup(n, {Permutation::cycle(n, first_points(n)), std::move(s)});
}

PermutationGroup cyclic(std::size_t degree, std::size_t cycle_len) {
    // Points cycle_len .. degree-1 stay fixed, and a cycle_len of 0 or 1 yields the identity.
    if (cycle_len > degree) throw Error(ErrorCode::kInvalidArgument, "cyclic: cycle_len exceeds degree");
    require_permutation_degree(degree);
    return PermutationGroup(degree, {Permutation::cycle(degree, first_points(cycle_len))});
}

char family_letter(GroupFamily family) {
    switch (family) {
        case GroupFamily::kSymmetric: return 'S';
        case GroupFamily::kAlternating: return 'A';
        case GroupFamily::kCyclic: return 'C';
        case GroupFamily::kDihedral: return 'D';
    }
    // Reached only by a value outside the four enumerators, since each case returns.
    return '?';
}

std::size_t least_named_degree(GroupFamily family) {
    switch (family) {
        case GroupFamily::kSymmetric:
        case GroupFamily::kAlternating: return 0;
        case GroupFamily::kCyclic: return 1;
        case GroupFamily::kDihedral: return 3;
    }
    return 0;
}

void require_named_group(const NamedGroup& group) {
    const std::size_t least = least_named_degree(group.family);
    // S and A have least degree 0, so only C0, D0, D1 and D2 throw; D2 reads "'D2': D_n is built
    // here for n >= 3".
    if (group.degree < least) {
        const std::string letter(1, family_letter(group.family));
        // D_1 and D_2 are groups (of orders 2 and 4), just not built here.
        const std::string rule = group.family == GroupFamily::kDihedral ? "_n is built here for n >= " : "_n needs n >= ";
        throw Error(ErrorCode::kInvalidArgument, "'" + letter + std::to_string(group.degree) + "': " + letter + rule +
                                                     std::to_string(least));
    }
    require_permutation_degree(group.degree);
}

PermutationGroup build_named_group(const NamedGroup& group) {
    // Checking first gives a too-small degree the family message rather than the one from dihedral
    // or cyclic.
    require_named_group(group);
    const std::size_t n = group.degree;
    switch (group.family) {
        case GroupFamily::kSymmetric: return symmetric_group(n);
        case GroupFamily::kAlternating: return alternating_group(n);
        case GroupFamily::kCyclic: return cyclic(n, n);
        case GroupFamily::kDihedral: return dihedral(n);
    }
    throw Error(ErrorCode::kInternalError, "build_named_group: unknown family");
}

}  // namespace tovalix

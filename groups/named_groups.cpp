// The standard permutation groups.
#include "groups/named_groups.h"

#include <numeric>
#include <vector>

#include "base/error.h"
#include "groups/group_limits.h"

namespace tovalix {

namespace {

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
    if (n < 2) return trivial_group(n);
    require_permutation_degree(n);
    return PermutationGroup(
        n, {Permutation::transposition(n, 0, 1), Permutation::cycle(n, first_points(n))});
}

PermutationGroup alternating_group(std::size_t n) {
    if (n <= 2) return trivial_group(n);
    require_permutation_degree(n);
    std::vector<Permutation> gens{Permutation::cycle(n, {0, 1, 2})};
    Permutation t01 = Permutation::transposition(n, 0, 1);
    for (std::size_t i = 3; i < n; ++i) gens.push_back(t01.compose(Permutation::transposition(n, 2, i)));
    return PermutationGroup(n, std::move(gens));
}

PermutationGroup dihedral(std::size_t n) {
    if (n < 3) throw Error(ErrorCode::kInvalidArgument, "dihedral: degree >= 3 required");
    require_permutation_degree(n);
    Permutation s = Permutation::identity(n);
    for (std::size_t i = 1; i <= n / 2; ++i) s = s.compose(Permutation::transposition(n, i, n - i));
    return PermutationGroup(n, {Permutation::cycle(n, first_points(n)), std::move(s)});
}

PermutationGroup cyclic(std::size_t degree, std::size_t cycle_len) {
    if (cycle_len > degree) throw Error(ErrorCode::kInvalidArgument, "cyclic: cycle_len exceeds degree");
    require_permutation_degree(degree);
    return PermutationGroup(degree, {Permutation::cycle(degree, first_points(cycle_len))});
}

}  // namespace tovalix

// Groups of the permutation-group tests: named groups by text and library
// groups from generators written in 1-based cycle notation, as GAP prints them,
// and the factorials their orders are measured against.
#pragma once

#include <gmpxx.h>

#include <cctype>
#include <string>
#include <vector>

#include "groups/named_groups.h"
#include "groups/permutation_group.h"

namespace tovalix::test {

// n!, the order of the symmetric group on n points.
inline mpz_class factorial(unsigned long n) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), n);
    return f;
}

// "(1,2,3)(4,5)" on n points, 1-based.
inline Permutation permutation_from_cycles(std::size_t n, const std::string& text) {
    Permutation p = Permutation::identity(n);
    std::vector<std::size_t> cycle;
    std::size_t value = 0;
    bool digits = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + static_cast<std::size_t>(c - '0');
            digits = true;
            continue;
        }
        if (digits) cycle.push_back(value - 1), value = 0, digits = false;
        if (c == ')') {
            p = Permutation::cycle(n, cycle).compose(p);
            cycle.clear();
        }
    }
    return p;
}

inline PermutationGroup group_from_cycles(std::size_t n, const std::vector<std::string>& gens) {
    std::vector<Permutation> list;
    for (const std::string& g : gens) list.push_back(permutation_from_cycles(n, g));
    return PermutationGroup(n, std::move(list));
}

// GAP's PSL(2,7) on 8 points and MathieuGroup(11).
inline PermutationGroup psl27() { return group_from_cycles(8, {"(3,7,5)(4,8,6)", "(1,2,6)(3,4,8)"}); }
inline PermutationGroup mathieu11() {
    return group_from_cycles(11, {"(1,2,3,4,5,6,7,8,9,10,11)", "(3,7,11,8)(4,10,5,6)"});
}

// "S5", "A4", "C6", "D4", "PSL27", "M11".
inline PermutationGroup named(const std::string& name) {
    if (name == "PSL27") return psl27();
    if (name == "M11") return mathieu11();
    std::size_t n = std::stoul(name.substr(1));
    switch (name[0]) {
        case 'S': return symmetric_group(n);
        case 'A': return alternating_group(n);
        case 'C': return cyclic(n, n);
        default: return dihedral(n);
    }
}

}  // namespace tovalix::test

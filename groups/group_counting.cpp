// Burnside and Pólya counting.
#include "groups/group_counting.h"

#include <map>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "groups/group_closures.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// c_k(g) for k = 1 .. n (index k - 1).
std::vector<uint32_t> cycle_type(const Permutation& g) {
    const std::size_t n = g.degree();
    std::vector<uint32_t> c(n, 0);
    std::size_t fixed = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (g.apply(i) == i) ++fixed;
    // Fixed points are counted by scanning every point, and c[0] is set from that count. Each
    // cycle that cycles() reports then adds one to the slot for its length.
    if (n > 0) c[0] = static_cast<uint32_t>(fixed);
    for (const auto& cyc : g.cycles()) ++c[cyc.size() - 1];
    return c;
}

// How many elements have each cycle type; the identity's type comes first
// in no particular sense, the map orders the types.
std::map<std::vector<uint32_t>, mpz_class> cycle_type_counts(const PermutationGroup& group) {
    std::map<std::vector<uint32_t>, mpz_class> counts;
    for (const Permutation& g : group_elements(group)) {
        check_wall_clock_limit(group.degree());
        counts[cycle_type(g)] += 1;
    }
    return counts;
}

}  // namespace

// Burnside's lemma gives the same number as the average count of fixed points, but here the orbits
// are found directly, so the group order never limits this call.
uint64_t burnside_orbit_count(const PermutationGroup& group) {
    return group_orbits(group).size();
}

Poly<Rational> cycle_index(const PermutationGroup& group) {
    const std::size_t n = group.degree();
    std::vector<std::string> vars;
    for (std::size_t k = 1; k <= n; ++k) vars.push_back("x" + std::to_string(k));
    Poly<Rational> sum(Rational(0), vars);
    mpz_class order = group_order(group);
    // Each distinct cycle type adds count/|G| · Π x(k+1)^type[k]. For S3 this gives (x1³ + 3·x1·x2
    // + 2·x3)/6: the identity, then three transpositions, then two 3-cycles.
    for (const auto& [type, count] : cycle_type_counts(group)) {
        Poly<Rational> term(Rational(count, order), vars);
        for (std::size_t k = 0; k < n; ++k)
            for (uint32_t e = 0; e < type[k]; ++e) term = term * Poly<Rational>(k, vars);
        sum = sum + term;
    }
    return sum;
}

mpz_class polya_count(const PermutationGroup& group, uint64_t k) {
    mpz_class total = 0;
    mpz_class colours(static_cast<unsigned long>(k));
    for (const auto& [type, count] : cycle_type_counts(group)) {
        unsigned long cycles = 0;
        // The total number of cycles, fixed points included, is the exponent of k. The sum is kept
        // as an integer and divided only once at the end. For S3 with k = 2 it is (2³ + 3·2² +
        // 2·2)/6 = 24/6 = 4.
        for (uint32_t c : type) cycles += c;
        mpz_class term;
        mpz_pow_ui(term.get_mpz_t(), colours.get_mpz_t(), cycles);
        total += term * count;
    }
    return total / group_order(group);
}

}  // namespace tovalix

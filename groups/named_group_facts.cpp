// Orders, predicates, series and counts of the named groups from their structure.
#include "groups/named_group_facts.h"

#include <numeric>

#include "base/deadline.h"

namespace tovalix {

namespace {

using F = GroupFamily;

mpz_class factorial(std::size_t n) {
    mpz_class f;
    // n! by GMP; 0! = 1, so S0 has order 1.
    mpz_fac_ui(f.get_mpz_t(), n);
    return f;
}

// C(top, k), 0 when k > top; top may pass 64 bits (a colour count near 2^64).
mpz_class binomial(const mpz_class& top, uint64_t k) {
    // A negative top, or one below k, gives 0 without calling GMP. This makes the distinct-colour
    // term of A_n vanish when k < n.
    if (top < 0 || cmp(top, static_cast<unsigned long>(k)) < 0) return 0;
    mpz_class b;
    mpz_bin_ui(b.get_mpz_t(), top.get_mpz_t(), k);
    return b;
}

// Euler's φ by trial division (n is a degree, below the degree limit).
uint64_t euler_phi(uint64_t n) {
    // Each distinct prime p takes phi / p off phi, and n is divided free of p; a factor left above
    // the square root is one last prime. For 12: p = 2 gives 6 with n down to 3, the loop ends,
    // and the leftover 3 gives 4.
    uint64_t phi = n;
    for (uint64_t p = 2; p * p <= n; ++p) {
        if (n % p) continue;
        while (n % p == 0) n /= p;
        phi -= phi / p;
    }
    if (n > 1) phi -= phi / n;
    return phi;
}

uint64_t least_prime_factor(uint64_t n) {
    // With no factor up to the square root, n itself comes back; so do 0 and 1.
    for (uint64_t p = 2; p * p <= n; ++p)
        if (n % p == 0) return p;
    return n;
}

// The n >= 2 test excludes 0 and 1, for which least_prime_factor also returns n.
bool is_prime_degree(uint64_t n) { return n >= 2 && least_prime_factor(n) == n; }

mpz_class power(uint64_t k, uint64_t e) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), k, e);
    return r;
}

// The trivial groups and the coincidences of small degree, as one
// representative (family, degree) of the isomorphism class.
NamedGroup isomorphism_class(const NamedGroup& g) {
    const std::size_t n = g.degree;
    // Order 1 is tested first, so S0, S1, A0, A1, A2 and C1 all collapse to C1 before the degree
    // coincidences.
    if (named_group_order(g) == 1) return {F::kCyclic, 1};
    if (g.family == F::kSymmetric && n == 2) return {F::kCyclic, 2};
    if (g.family == F::kAlternating && n == 3) return {F::kCyclic, 3};
    if (g.family == F::kSymmetric && n == 3) return {F::kDihedral, 3};
    return g;
}

}  // namespace

mpz_class named_group_order(const NamedGroup& g) {
    const std::size_t n = g.degree;
    switch (g.family) {
        case F::kSymmetric: return factorial(n);
        // Below 2, n! / 2 would truncate to 0, hence the explicit 1.
        case F::kAlternating: return n < 2 ? mpz_class(1) : mpz_class(factorial(n) / 2);
        case F::kCyclic: return mpz_class(static_cast<unsigned long>(n));
        case F::kDihedral: return mpz_class(static_cast<unsigned long>(n)) * 2;
    }
    return 1;
}

bool named_group_is_abelian(const NamedGroup& g) {
    switch (g.family) {
        case F::kSymmetric: return g.degree <= 2;
        case F::kAlternating: return g.degree <= 3;
        case F::kCyclic: return true;
        case F::kDihedral: return false;
    }
    return false;
}

bool named_group_is_transitive(const NamedGroup& g) { return named_group_orbit_count(g) == 1; }

bool named_group_is_solvable(const NamedGroup& g) {
    if (g.family == F::kSymmetric || g.family == F::kAlternating) return g.degree <= 4;
    return true;
}

bool named_group_is_nilpotent(const NamedGroup& g) {
    switch (g.family) {
        case F::kSymmetric: return g.degree <= 2;
        case F::kAlternating: return g.degree <= 3;
        case F::kCyclic: return true;
        // n & (n - 1) clears the lowest set bit, so it is zero for powers of 2: 8 & 7 = 0, but 6 &
        // 5 = 4.
        case F::kDihedral: return (g.degree & (g.degree - 1)) == 0;
    }
    return false;
}

bool named_group_is_simple(const NamedGroup& g) {
    switch (g.family) {
        case F::kSymmetric: return g.degree == 2;
        case F::kAlternating: return g.degree == 3 || g.degree >= 5;
        case F::kCyclic: return is_prime_degree(g.degree);
        case F::kDihedral: return false;
    }
    return false;
}

mpz_class named_group_center_order(const NamedGroup& g) {
    if (named_group_is_abelian(g)) return named_group_order(g);
    // For even n the half-turn rotation is central besides the identity.
    if (g.family == F::kDihedral) return g.degree % 2 == 0 ? 2 : 1;
    return 1;
}

mpz_class named_group_commutator_order(const NamedGroup& g) {
    const std::size_t n = g.degree;
    switch (g.family) {
        case F::kSymmetric: return named_group_order({F::kAlternating, n});
        case F::kAlternating:
            if (n <= 3) return 1;
            if (n == 4) return 4;
            return named_group_order(g);
        case F::kCyclic: return 1;
        // The commutators of D_n are the squares of the rotation: n / 2 of them for even n, all n
        // rotations for odd n.
        case F::kDihedral: return mpz_class(static_cast<unsigned long>(n % 2 == 0 ? n / 2 : n));
    }
    return 1;
}

std::vector<mpz_class> named_group_derived_series_orders(const NamedGroup& g) {
    std::vector<mpz_class> out{named_group_order(g)};
    const std::size_t n = g.degree;
    // push drops a repeat, so a perfect A_n (n >= 5) ends at its own order and a trivial group
    // gets no second 1. S4 gives 24, 12, 4, 1; D4 gives 8, 2, 1.
    auto push = [&](const mpz_class& o) {
        if (o != out.back()) out.push_back(o);
    };
    switch (g.family) {
        case F::kSymmetric:
            if (n >= 2) push(named_group_order({F::kAlternating, n}));
            if (n == 4) push(4);
            if (n <= 4) push(1);
            break;
        case F::kAlternating:
            if (n == 4) push(4);
            if (n <= 4) push(1);
            break;
        case F::kCyclic: push(1); break;
        case F::kDihedral:
            push(named_group_commutator_order(g));
            push(1);
            break;
    }
    return out;
}

std::vector<mpz_class> named_group_composition_series_orders(const NamedGroup& g) {
    std::vector<mpz_class> out{named_group_order(g)};
    const std::size_t n = g.degree;
    if (g.family == F::kSymmetric || g.family == F::kAlternating) {
        // S4 gives 24, 12, 4, 2, 1 and A5 gives 60, 1. The final 1 is added only when the last
        // order is not already 1, as for S2 after |A2| = 1.
        if (g.family == F::kSymmetric && n >= 2) out.push_back(named_group_order({F::kAlternating, n}));
        if (n == 4) {
            out.push_back(4);
            out.push_back(2);
        }
        if (out.back() != 1) out.push_back(1);
        return out;
    }
    // A cyclic or dihedral group, and each term of the series after it, has
    // a normal subgroup of index p for the least prime p of its order.
    uint64_t order = g.family == F::kCyclic ? n : 2 * n;
    // For D6, order 12 falls to 6, 3 and then 1 as the least primes 2, 2, 3 are divided out.
    while (order > 1) {
        order /= least_prime_factor(order);
        out.push_back(mpz_class(static_cast<unsigned long>(order)));
    }
    return out;
}

mpz_class named_group_sylow_order(const NamedGroup& g, uint64_t p) {
    if (p < 2) return 1;
    const uint64_t n = g.degree;
    // v_p(m), taken as 0 for m = 0 (no C0, D0 reaches here).
    auto valuation = [p](uint64_t m) {
        uint64_t e = 0;
        for (; m > 0 && m % p == 0; m /= p) ++e;
        return e;
    };
    uint64_t e = 0;
    switch (g.family) {
        case F::kSymmetric:
        case F::kAlternating:
            // Legendre's sum, each term the previous one divided by p. For S6 and p = 2 it is 3 +
            // 1 = 4, giving 16; A6 drops one factor of 2 to give 8.
            for (uint64_t m = n / p; m > 0; m /= p) e += m;
            if (g.family == F::kAlternating && p == 2 && n >= 2) --e;
            break;
        case F::kCyclic: e = valuation(n); break;
        // |D_n| = 2n adds one factor of 2 to v_p(n).
        case F::kDihedral: e = valuation(n) + (p == 2 ? 1 : 0); break;
    }
    return power(p, e);
}

uint64_t named_group_orbit_count(const NamedGroup& g) {
    if (g.degree == 0) return 0;
    return g.family == F::kAlternating && g.degree == 2 ? 2 : 1;
}

mpz_class named_group_polya_count(const NamedGroup& g, uint64_t k) {
    const uint64_t n = g.degree;
    const mpz_class colours(static_cast<unsigned long>(k));
    // No points: the one empty colouring, even with no colours.
    if (n == 0) return 1;
    // The multisets of n colours: C(n + k - 1, n).
    const mpz_class multisets_top = colours + static_cast<unsigned long>(n) - 1;
    switch (g.family) {
        case F::kSymmetric: return binomial(multisets_top, n);
        case F::kAlternating:
            // A1 fixes its one point, so there are k colourings; the general formula would count
            // these twice, as C(k, 1) + C(k, 1) = 2k.
            if (n == 1) return colours;
            // For A3 and k = 3: C(5, 3) + C(3, 3) = 10 + 1 = 11, the number of necklaces of C3.
            return binomial(multisets_top, n) + binomial(colours, n);
        case F::kCyclic:
        case F::kDihedral: {
            // Burnside over the rotations: r^j has gcd(j, n) cycles, and
            // φ(d) of the rotations have n/d cycles for each divisor d.
            mpz_class necklaces = 0;
            for (uint64_t d = 1; d <= n; ++d) {
                // The loop tries all n candidates d, so the wall-clock limit is checked on each.
                check_wall_clock_limit();
                if (n % d == 0) necklaces += power(k, n / d) * static_cast<unsigned long>(euler_phi(d));
            }
            // For C4 and k = 2: 16·φ(1) + 4·φ(2) + 2·φ(4) = 24, and 24 / 4 = 6.
            if (g.family == F::kCyclic) return necklaces / static_cast<unsigned long>(n);
            // The n reflections: for odd n each has (n + 1)/2 cycles; for
            // even n half have n/2 + 1 cycles (through two points), half n/2.
            mpz_class reflections = n % 2 == 1 ? mpz_class(power(k, (n + 1) / 2) * static_cast<unsigned long>(n))
                                               : mpz_class((power(k, n / 2 + 1) + power(k, n / 2)) *
                                                           static_cast<unsigned long>(n / 2));
            // For D4 and k = 2 the reflections give (8 + 4)·2 = 24, so (24 + 24) / 8 = 6.
            // Burnside's sum over the 2n elements is a multiple of 2n, so the division is exact.
            return (necklaces + reflections) / (2 * static_cast<unsigned long>(n));
        }
    }
    return 0;
}

mpz_class named_group_automorphism_order(const NamedGroup& g) {
    const std::size_t n = g.degree;
    switch (g.family) {
        case F::kSymmetric:
        case F::kAlternating:
            // Degree at most 2 gives trivial groups; A3 is cyclic of order 3 with 2 automorphisms.
            // Otherwise the answer is n!, which for A_n is |S_n|, with 1440 for n = 6.
            if (n <= 2) return 1;
            if (g.family == F::kAlternating && n == 3) return 2;
            return n == 6 ? mpz_class(1440) : factorial(n);
        case F::kCyclic: return mpz_class(static_cast<unsigned long>(euler_phi(n)));
        case F::kDihedral: return mpz_class(static_cast<unsigned long>(n)) * static_cast<unsigned long>(euler_phi(n));
    }
    return 1;
}

bool named_groups_isomorphic(const NamedGroup& a, const NamedGroup& b) {
    // Both groups are mapped to one representative first, so S3 and D3 both compare as (kDihedral,
    // 3).
    const NamedGroup x = isomorphism_class(a), y = isomorphism_class(b);
    return x.family == y.family && x.degree == y.degree;
}

uint64_t named_group_class_count(const NamedGroup& g) {
    const uint64_t n = g.degree;
    if (g.family == F::kCyclic) return n;
    // D5 gives (5 + 3) / 2 = 4 and D4 gives 4 / 2 + 3 = 5.
    if (g.family == F::kDihedral) return n % 2 == 1 ? (n + 3) / 2 : n / 2 + 3;
    return 0;
}

}  // namespace tovalix

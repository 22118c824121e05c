// Torsion subgroups against PARI/GP's structures, with every point multiplied out
// to O and the group order dividing #E(F_p) at good odd primes.
#include <gtest/gtest.h>

#include <string>

#include "elliptic/local_reduction.h"
#include "elliptic/point_count.h"
#include "elliptic/torsion.h"
#include "tests/elliptic/elliptic_test_support.h"

namespace tovalix {
namespace {

std::string structure_text(const std::vector<long>& s) {
    std::string out = "[";
    for (std::size_t i = 0; i < s.size(); ++i) out += (i ? ", " : "") + std::to_string(s[i]);
    return out + "]";
}

// The global reduction is computed once per curve and serves both the torsion computation and the
// later check, which skips primes dividing its minimal discriminant.
TEST(Torsion, StructuresMatchPariAndPointsMultiplyOut) {
    for (const auto& c : elliptic_test::curve_fixtures()) {
        SCOPED_TRACE(c.text);
        const GlobalReduction g = global_reduction(c.curve);
        const TorsionSubgroup t = elliptic_torsion_subgroup(c.curve, g);
        EXPECT_EQ(structure_text(t.structure), c.torsion);
        // The product of the invariant factors is the group order, so the point list must hold
        // exactly that many points; for example, a structure of [2, 4] needs 8.
        const long n = static_cast<long>(t.points.size());
        long product = 1;
        for (long k : t.structure) product *= k;
        EXPECT_EQ(product, n);
        for (const auto& p : t.points) {
            SCOPED_TRACE(point_to_string(p));
            EXPECT_TRUE(is_on_curve(c.curve, p));
            // By Lagrange's theorem, multiplying each point by the group order n must land on the
            // point at infinity.
            EXPECT_TRUE(elliptic_point_multiply(c.curve, mpz_class(n), p).infinity);
        }
        ASSERT_EQ(t.generators.size(), t.structure.size());
        for (std::size_t i = 0; i < t.generators.size(); ++i)
            EXPECT_EQ(elliptic_point_order_bounded(c.curve, t.generators[i], 12), t.structure[i]);
        for (unsigned long p : {3ul, 5ul, 7ul, 11ul, 13ul, 101ul, 1009ul}) {
            // Primes dividing the minimal discriminant have bad reduction and are skipped, because
            // the divisibility below is only guaranteed at good primes.
            if (mpz_divisible_ui_p(g.minimal_discriminant.numerator().get_mpz_t(), p)) continue;
            // At a good odd prime, the torsion subgroup embeds into E(F_p), so n divides the point
            // count.
            EXPECT_EQ(elliptic_point_count(g, mpz_class(p)) % n, 0) << "p = " << p;
        }
    }
}

TEST(Torsion, IntegerRootsOfCubics) {
    struct Case {
        long a, c;
        std::vector<long> roots;
    };
    // Each case is x^3 + a x + c with its distinct integer roots in ascending order. For example,
    // x^3 - 7x + 6 = (x + 3)(x - 1)(x - 2), and x^3 - 2x gives only 0 because ±√2 are irrational.
    const Case cases[] = {{-1, 0, {-1, 0, 1}}, {0, -8, {2}}, {1, 0, {0}}, {0, 0, {0}}, {-7, 6, {-3, 1, 2}}, {-2, 0, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.c));
        std::vector<mpz_class> expected;
        for (long r : c.roots) expected.emplace_back(r);
        EXPECT_EQ(monic_cubic_integer_roots(mpz_class(c.a), mpz_class(c.c)), expected);
    }
    // Roots near 10^30 summing to zero, found without a bound on the size.
    const mpz_class r("1000000000000000000000000000000");
    // The roots sum to r + (7 - 2r) + (r - 7) = 0, so the cubic has no x^2 term and is x^3 + e2 x
    // - e3. Sorted ascending, the roots are r2 ≈ -2·10^30, then r3 = r - 7, then r1 = r.
    const mpz_class r1 = r, r2 = 7 - 2 * r, r3 = r - 7;
    const mpz_class e2 = r1 * r2 + r1 * r3 + r2 * r3, e3 = r1 * r2 * r3;
    EXPECT_EQ(monic_cubic_integer_roots(e2, -e3), (std::vector<mpz_class>{r2, r3, r1}));
}

}  // namespace
}  // namespace tovalix

// Orders of the classical groups: known orders (GAP's among them), the
// identities between the families, and the refusals of what is no field.
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/classical_orders.h"

namespace tovalix {
namespace {

// Each row gives the family, n, q and the order in decimal; n = 0 gives the trivial group of order
// 1. Sp(2, 2) = 720 and the GAP note on Sp(4,3) show that symplectic_order(n, q) is the group in
// dimension 2n.
TEST(ClassicalOrders, KnownOrders) {
    using Fn = mpz_class (*)(std::uint64_t, std::uint64_t);
    const struct {
        const char* name;
        Fn order;
        std::uint64_t n, q;
        const char* value;
    } cases[] = {
        {"GL", general_linear_order, 0, 5, "1"},        {"GL", general_linear_order, 1, 7, "6"},
        {"GL", general_linear_order, 2, 2, "6"},        {"GL", general_linear_order, 2, 3, "48"},
        {"GL", general_linear_order, 3, 2, "168"},      {"SL", special_linear_order, 2, 3, "24"},
        {"SL", special_linear_order, 3, 2, "168"},      {"SL", special_linear_order, 0, 3, "1"},
        {"Sp", symplectic_order, 0, 3, "1"},            {"Sp", symplectic_order, 2, 2, "720"},
        {"Sp", symplectic_order, 2, 3, "51840"},        // GAP: Size(Sp(4,3))
        {"GU", unitary_order, 0, 3, "1"},               {"GU", unitary_order, 2, 2, "18"},
        {"GU", unitary_order, 3, 2, "648"},             // GAP: Size(GU(3,2))
        {"GO", orthogonal_order, 1, 9, "2"},            {"GO", orthogonal_order, 3, 3, "48"},
        {"GO", orthogonal_order, 5, 3, "103680"},       // GAP: Size(GO(5,3))
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.n) + ", " + std::to_string(c.q) + ")");
        // Compared as decimal strings so that the expected values can exceed any machine word.
        EXPECT_EQ(c.order(c.n, c.q).get_str(), c.value);
    }
    // 7^100 is about 10^84.5, and the remaining factors prod(1 - 7^-k) ≈ 0.84 do not drop a digit,
    // so the order has 85 digits.
    EXPECT_EQ(general_linear_order(10, 7).get_str().size(), 85u);
}

// Each q is a prime power, some not prime (4, 8, 9, 25, 27, 1024); q*q stays far inside 64 bits
// even for 1024.
TEST(ClassicalOrders, IdentitiesBetweenFamilies) {
    for (std::uint64_t q : {2, 3, 4, 5, 7, 8, 9, 25, 27, 1024}) {
        SCOPED_TRACE(q);
        for (std::uint64_t n = 1; n <= 6; ++n) {
            // The determinant maps GL onto the q - 1 units with kernel SL.
            EXPECT_EQ(special_linear_order(n, q) * (q - 1), general_linear_order(n, q));
            // GU(n, q) is a subgroup of GL(n, q^2).
            EXPECT_TRUE(mpz_divisible_p(general_linear_order(n, q * q).get_mpz_t(), unitary_order(n, q).get_mpz_t()));
        }
        // symplectic_order(1, q) is the dimension-2 group.
        EXPECT_EQ(symplectic_order(1, q), special_linear_order(2, q));  // Sp(2, q) = SL(2, q)
        EXPECT_EQ(unitary_order(1, q), q + 1);
        // Only odd q, since orthogonal_order refuses even q, as the next test checks.
        if (q % 2 == 1) {
            // |GO(2m+1, q)| = 2 |Sp(2m, q)|
            for (std::uint64_t m = 0; m <= 4; ++m) EXPECT_EQ(orthogonal_order(2 * m + 1, q), 2 * symplectic_order(m, q));
        }
    }
}

// Messages are compared exactly, so rewording one breaks this test. The cases cover
// non-prime-power q (including 0 and 1), even q for the orthogonal groups, and even dimension
// (including 0), all with code 100.
TEST(ClassicalOrders, WhatIsNoFieldIsRefused) {
    const struct {
        mpz_class (*order)(std::uint64_t, std::uint64_t);
        std::uint64_t n, q;
        const char* message;
    } cases[] = {
        {general_linear_order, 2, 6, "q must be a prime power (the size of a finite field), not 6"},  // not 1050
        {special_linear_order, 3, 1, "q must be a prime power (the size of a finite field), not 1"},
        {symplectic_order, 2, 0, "q must be a prime power (the size of a finite field), not 0"},
        {unitary_order, 2, 12, "q must be a prime power (the size of a finite field), not 12"},
        // GAP: |GO(3, 2)| = 6 and |GO(5, 2)| = 720, not the odd-q formula's 12 and 1440.
        {orthogonal_order, 3, 2, "orthogonal_order: q must be odd, not 2"},
        {orthogonal_order, 5, 8, "orthogonal_order: q must be odd, not 8"},
        {orthogonal_order, 4, 3, "orthogonal_order: only odd dimension supported (use explicit \u00b1 type)"},
        {orthogonal_order, 0, 3, "orthogonal_order: only odd dimension supported (use explicit \u00b1 type)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.order(c.n, c.q);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 100);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Code 300 for orders too large to build, thrown at once. The orthogonal case uses an odd
// dimension of 2^40 + 1, so it reaches the size check rather than the parity refusal.
TEST(ClassicalOrders, OrdersTooLargeToBuildAreRefusedAtOnce) {
    // 10^12 bits: refused before any multiplication, not computed for hours.
    for (auto order : {symplectic_order, general_linear_order, unitary_order}) {
        try {
            order(1000000, 2);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 300);
        }
    }
    EXPECT_THROW(orthogonal_order(std::uint64_t{1} << 40 | 1, 3), Error);
    // Well inside the bound the value is exact: |GL(300, 2)| has the 2-part
    // 2^(300*299/2), and every other factor 2^k - 1 is odd.
    const mpz_class big = general_linear_order(300, 2);
    // The lowest set bit gives the 2-adic valuation, 300*299/2 = 44850.
    EXPECT_EQ(mpz_scan1(big.get_mpz_t(), 0), 44850u);
    // |GL(300, 2)| ≈ 2^90000 · prod(1 - 2^-k) ≈ 2^90000 · 0.289 ≈ 2^89998.2, so it needs 89999
    // bits.
    EXPECT_EQ(mpz_sizeinbase(big.get_mpz_t(), 2), 89999u);
}

TEST(ClassicalOrders, PrimePowers) {
    // 2^61 - 1 is a prime, 2^63 is a power of two, and the last entry is the square of a prime
    // near 2^31, so the check must handle values close to 2^64.
    for (std::uint64_t q : {2ull, 3ull, 4ull, 8ull, 9ull, 27ull, 49ull, 2305843009213693951ull, 1ull << 63,
                            4611686014132420609ull /* (2^31 - 1)^2 */}) {
        SCOPED_TRACE(q);
        EXPECT_TRUE(is_prime_power(q));
    }
    // 0 and 1 are not prime powers; 6, 12 and 100 have two prime factors; 2^64 - 1 is divisible by
    // both 3 and 5.
    for (std::uint64_t q : {0ull, 1ull, 6ull, 12ull, 100ull, 18446744073709551615ull}) {
        SCOPED_TRACE(q);
        EXPECT_FALSE(is_prime_power(q));
    }
}

}  // namespace
}  // namespace tovalix

// Finite fields: the least irreducible modulus, primitive elements of full
// order, field axioms on random elements, and the refusals.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "numberfield/finite_field.h"

namespace tovalix {
namespace {

// Coefficient lists run lowest degree first, and primitive elements are k coordinates over that
// basis. For example, x² + x + 1 is the one irreducible quadratic over GF(2), and 2 generates
// GF(13)*.
TEST(FiniteField, LeastIrreducibleModulusAndPrimitiveElement) {
    struct Case {
        uint64_t p, k;
        std::vector<int64_t> modulus;
        std::vector<int64_t> primitive;
    };
    // moduli and primitive elements checked with PARI/GP (polisirreducible, fforder)
    const std::vector<Case> cases = {
        {2, 1, {0, 1}, {1}},          {2, 2, {1, 1, 1}, {0, 1}},       {2, 3, {1, 1, 0, 1}, {0, 1, 0}},
        {3, 2, {1, 0, 1}, {1, 1}},    {5, 2, {2, 0, 1}, {1, 1}},       {7, 2, {1, 0, 1}, {2, 1}},
        {13, 1, {0, 1}, {2}},         {7, 3, {2, 0, 0, 1}, {1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("GF(" + std::to_string(c.p) + "," + std::to_string(c.k) + ")");
        const auto m = find_irreducible_modulus(c.p, c.k);
        EXPECT_EQ(m, c.modulus);
        const FiniteFieldExtension F(c.p, c.k, m);
        EXPECT_EQ(F.primitive_element(), c.primitive);
        // A generator of the multiplicative group has order q − 1.
        EXPECT_EQ(F.multiplicative_order(F.primitive_element()), F.order() - 1);
    }
}

// 2^64 does not fit in uint64_t, so orders are compared as decimal strings of the big-integer
// order.
TEST(FiniteField, LargeFieldsWithoutEnumeration) {
    struct Case {
        uint64_t p, k;
        const char* order;
    };
    for (const Case& c : std::vector<Case>{{2, 64, "18446744073709551616"},
                                           {1000003, 3, "1000009000027000027"},
                                           {1000003, 2, "1000006000009"}}) {
        SCOPED_TRACE(c.order);
        const auto m = find_irreducible_modulus(c.p, c.k);
        const FiniteFieldExtension F(c.p, c.k, m);
        EXPECT_EQ(F.order().get_str(), c.order);
        const auto g = F.primitive_element();
        EXPECT_EQ(F.multiplicative_order(g), F.order() - 1);
        // Fields this large refuse to list their elements.
        EXPECT_THROW(F.elements(), Error);
    }
}

TEST(FiniteField, FieldAxiomsOnRandomElements) {
    // A fixed seed, repeated in the trace, makes any failure reproducible.
    const uint64_t seed = 1214;
    std::mt19937_64 rng(seed);
    // With p above 2^32, a product of two residues does not fit in 64 bits.
    for (auto [p, k] : std::vector<std::pair<uint64_t, uint64_t>>{{2, 8}, {3, 5}, {101, 3}, {4294967311ULL, 2}}) {
        SCOPED_TRACE(std::to_string(p) + "^" + std::to_string(k) + " seed 1214");
        const FiniteFieldExtension F(p, k, find_irreducible_modulus(p, k));
        std::uniform_int_distribution<uint64_t> d(0, p - 1);
        for (int round = 0; round < 5; ++round) {
            FiniteFieldElement a(k), b(k), c(k);
            for (uint64_t i = 0; i < k; ++i) {
                a[i] = static_cast<int64_t>(d(rng));
                b[i] = static_cast<int64_t>(d(rng));
                c[i] = static_cast<int64_t>(d(rng));
            }
            EXPECT_EQ(F.mul(a, F.add(b, c)), F.add(F.mul(a, b), F.mul(a, c)));
            // Zero has no inverse, so it is skipped.
            if (a != F.zero()) {
                EXPECT_EQ(F.mul(a, F.inv(a)), F.one());
            }
            // a^q = a holds for every element of a field of order q, zero included.
            EXPECT_EQ(F.pow(a, F.order()), a);  // Frobenius of the whole field
        }
    }
}

TEST(FiniteField, SmallFieldsList) {
    const FiniteFieldExtension F(3, 2, {1, 0, 1});
    const auto all = F.elements();
    // The listing order makes the first coordinate vary fastest: index = c0 + 3·c1, so {0, 1} is
    // at 3 and {2, 2} at 8.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all.front(), (FiniteFieldElement{0, 0}));
    EXPECT_EQ(all[1], (FiniteFieldElement{1, 0}));
    EXPECT_EQ(all[3], (FiniteFieldElement{0, 1}));
    EXPECT_EQ(all.back(), (FiniteFieldElement{2, 2}));
    // Zero is reported with order 0.
    EXPECT_EQ(F.multiplicative_order(F.zero()), 0);
    EXPECT_EQ(F.multiplicative_order(F.one()), 1);
}

TEST(FiniteField, Refusals) {
    struct Case {
        const char* name;
        uint64_t p, k;
        std::vector<int64_t> modulus;
        const char* message;
    };
    // Each refusal must carry kInvalidArgument and a message containing the given fragment. 5 is
    // out of range because it is not below p = 3.
    for (const Case& c : std::vector<Case>{
             {"p = 1", 1, 2, {1, 1, 1}, "p ≥ 2, k ≥ 1"},
             {"k = 0", 7, 0, {1}, "p ≥ 2, k ≥ 1"},
             {"composite p", 6, 2, {1, 1, 1}, "prime"},
             {"short modulus", 2, 2, {1, 1}, "monic of degree k"},
             {"not monic", 3, 2, {1, 1, 2}, "monic of degree k"},
             {"residue out of range", 3, 2, {5, 0, 1}, "monic of degree k"}}) {
        SCOPED_TRACE(c.name);
        try {
            FiniteFieldExtension F(c.p, c.k, c.modulus);
            // Reached only when the constructor does not throw.
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.named_code(), ErrorCode::kInvalidArgument);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(find_irreducible_modulus(6, 2), Error);
    EXPECT_THROW(find_irreducible_modulus(4, 1), Error);
    // x^2 over GF(2) is no field: x has no inverse
    const FiniteFieldExtension R(2, 2, {0, 0, 1});
    EXPECT_THROW(R.inv({0, 1}), Error);
    EXPECT_THROW(R.inv({0, 0}), Error);
    EXPECT_THROW(R.mul({0, 1, 0}, {1, 0}), Error);
}

}  // namespace
}  // namespace tovalix

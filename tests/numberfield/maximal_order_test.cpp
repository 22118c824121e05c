// Maximal orders, field discriminants and the splitting of primes, against
// PARI/GP's values, with the identities every answer must satisfy:
// disc(f) = index^2 d_K, sum e f = n, prod N(P)^e = p^n, p in every P above p.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "base/error.h"
#include "field_test_util.h"
#include "numberfield/maximal_order.h"
#include "numberfield/number_field.h"
#include "numberfield/order_ideals.h"
#include "numberfield/order_mod_p.h"
#include "numberfield/prime_decomposition.h"
#include "numbertheory/primes.h"
#include "poly/resultant.h"

namespace tovalix {
namespace {

using testing_nf::upoly;

// One row of the included table: text labels the SCOPED_TRACE output, coefficients go to upoly
// lowest degree first, and disc and index are compared as decimal strings with the maximal_order
// result.
struct Reference {
    const char* text;
    std::vector<Rational> coefficients;
    const char* disc;
    const char* index;
    const char* splittings;  // sorted (e,f) lists for the primes below 100, blank separated
};

// A function-local static: the table is built on the first call only, and every test reads the
// same rows.
const std::vector<Reference>& references() {
    static const std::vector<Reference> table = {
#include "pari_reference.inc"
    };
    return table;
}

// Takes the pairs by value so it can sort its own copy; sorting makes the text independent of the
// order a decomposition lists its primes, e.g. {(1,2),(1,1)} gives "(1,1)(1,2)". No pairs give an
// empty string.
std::string pairs_text(std::vector<std::pair<uint32_t, uint32_t>> pairs) {
    std::sort(pairs.begin(), pairs.end());
    std::string s;
    for (const auto& [e, f] : pairs) s += "(" + std::to_string(e) + "," + std::to_string(f) + ")";
    return s;
}

// Trial division by each d with d*d <= p gives the 25 primes 2 to 97 in increasing order, the
// order in which each splittings string is read.
std::vector<long> primes_below_100() {
    std::vector<long> ps;
    for (long p = 2; p < 100; ++p) {
        bool prime = true;
        for (long d = 2; d * d <= p; ++d) prime = prime && p % d != 0;
        if (prime) ps.push_back(p);
    }
    return ps;
}

// For each reference the result must be ok, both strings must match get_str exactly, so disc and
// index are stored as plain base-10 text, and the basis must pass the checks below.
TEST(MaximalOrder, DiscriminantAndIndexEqualThePeers) {
    for (const Reference& r : references()) {
        SCOPED_TRACE(r.text);
        const Poly<Rational> f = upoly(r.coefficients);
        const MaximalOrderResult o = maximal_order(f);
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_EQ(o.discriminant.get_str(), r.disc);
        EXPECT_EQ(o.index.get_str(), r.index);
        const NumberField K(f);
        // disc(f) = index^2 d_K, and the basis really has discriminant d_K
        EXPECT_EQ(K.discriminant(), Rational(o.index * o.index * o.discriminant));
        EXPECT_EQ(basis_discriminant(K, o.basis), o.discriminant);
        // every basis element is an algebraic integer, and 1 is in the order
        for (const auto& w : o.basis) EXPECT_TRUE(K.is_algebraic_integer(w));
        EXPECT_NO_THROW(order_coordinates(OrderBasis(o.basis), K.one()));
        // The shortcut number_field_discriminant must agree with the discriminant from the full
        // maximal_order result.
        EXPECT_EQ(number_field_discriminant(f), o.discriminant);
    }
}

TEST(MaximalOrder, KnownBases) {
    // Rows are coordinates over 1, a, a^2: for x^2 - 5 the first row is (1 + a)/2; for x^2 + 16
    // the second is a/4, since (a/4)^2 = -1; for Dedekind's cubic the middle row is (a + a^2)/2.
    // The comparison is exact, so row order counts.
    const MaximalOrderResult a = maximal_order(upoly({-5, 0, 1}));
    EXPECT_EQ(a.basis, (BasisList{{Rational(1, 2), Rational(1, 2)}, {0, 1}}));
    const MaximalOrderResult b = maximal_order(upoly({16, 0, 1}));
    EXPECT_EQ(b.basis, (BasisList{{1, 0}, {0, Rational(1, 4)}}));
    const MaximalOrderResult c = maximal_order(upoly({8, -2, 1, 1}));
    EXPECT_EQ(c.basis, (BasisList{{1, 0, 0}, {0, Rational(1, 2), Rational(1, 2)}, {0, 0, 1}}));
}

TEST(MaximalOrder, RefusesWhatDefinesNoField) {
    struct Case {
        const char* name;
        std::vector<Rational> f;
        const char* reason;
    };
    // x^2 has a repeated root and x^2 - 1 = (x - 1)(x + 1) is reducible; each refusal must leave
    // the basis empty, put the fragment in the message, and make number_field_discriminant return
    // 0 rather than throw.
    for (const Case& c : std::vector<Case>{{"repeated factor", {0, 0, 1}, "repeated"},
                                           {"reducible", {-1, 0, 1}, "reducible"},
                                           {"not monic", {1, 0, 2}, "monic"},
                                           {"fractional", {Rational(1, 2), 0, 1}, "integer coefficients"}}) {
        SCOPED_TRACE(c.name);
        const MaximalOrderResult r = maximal_order(upoly(c.f));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.basis.empty());
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        EXPECT_EQ(number_field_discriminant(upoly(c.f)), 0);
    }
}

TEST(PrimeDecomposition, SplittingsEqualThePeersAndMultiplyBackToP) {
    const std::vector<long> primes = primes_below_100();
    for (const Reference& r : references()) {
        const Poly<Rational> f = upoly(r.coefficients);
        const NumberField K(f);
        const std::size_t n = K.degree();
        const MaximalOrderResult o = maximal_order(f);
        ASSERT_TRUE(o.ok) << o.message;
        // One blank-separated token per prime, read in the order of primes, so each splittings
        // string needs exactly one token for each of the 25 primes.
        std::istringstream expected(r.splittings);
        for (long p : primes) {
            SCOPED_TRACE(std::string(r.text) + " at p = " + std::to_string(p));
            std::string want;
            // want is fresh each round, so a string that runs short leaves it empty and the
            // comparison below fails.
            expected >> want;
            const auto pairs = maximal_order_prime_decomposition(f, mpz_class(p));
            EXPECT_EQ(pairs_text(pairs), want);
            if (n > 4 && p > 7) continue;  // the ideal identities below are costly in high degree
            // One prime ideal is expected for each (e,f) pair.
            const auto ideals = order_prime_ideals(f, mpz_class(p));
            EXPECT_EQ(ideals.size(), pairs.size());
            // prod P^e = p O_K: multiply the ideals back
            const FieldCoordinates pe = K.scale(K.one(), Rational(p));
            // product starts empty and takes the first ideal as it is, so no unit ideal is built;
            // each P is then multiplied in e times.
            BasisList product;
            uint32_t sum = 0;
            for (const PrimeIdeal& P : ideals) {
                EXPECT_TRUE(ideal_contains(P.basis, pe, o.basis));
                EXPECT_EQ(ideal_norm(P.basis, o.basis), P.norm);
                sum += P.ramification_index * P.residue_degree;
                for (uint32_t k = 0; k < P.ramification_index; ++k) {
                    product = product.empty() ? P.basis : ideal_product(K, product, P.basis, o.basis);
                }
            }
            // The e*f must add up to the degree, e.g. 1 + 2 = 3 for a cubic that splits as
            // (1,1)(1,2).
            EXPECT_EQ(sum, n);
            EXPECT_EQ(product, principal_ideal(K, pe, o.basis));
        }
    }
}

TEST(PrimeDecomposition, DedekindKummerInZAlpha) {
    const NumberField G(upoly({1, 0, 1}));
    // x^2 + 1 = (x + 1)^2 mod 2 gives (2,1); it stays irreducible mod 3, (1,2); mod 5 it is (x -
    // 2)(x + 2), (1,1)(1,1).
    EXPECT_EQ(pairs_text(prime_ideal_decomposition(G, 2)), "(2,1)");
    EXPECT_EQ(pairs_text(prime_ideal_decomposition(G, 3)), "(1,2)");
    EXPECT_EQ(pairs_text(prime_ideal_decomposition(G, 5)), "(1,1)(1,1)");
    const NumberField C(upoly({-2, 0, 0, 1}));
    // x^3 - 2 = (x + 1)^3 mod 3 gives (3,1); mod 5 it is (x - 3)(x^2 + 3x + 4), the quadratic
    // having no root since its discriminant 3 is no square mod 5.
    EXPECT_EQ(pairs_text(prime_ideal_decomposition(C, 3)), "(3,1)");
    EXPECT_EQ(pairs_text(prime_ideal_decomposition(C, 5)), "(1,1)(1,2)");
    // Z[a] of Dedekind's cubic: 2 divides the index, and x^3 + x^2 - 2x + 8 = x^2 (x + 1) mod 2
    const NumberField D(upoly({8, -2, 1, 1}));
    // prime_ideal_decomposition reads the factors of f mod p, so it reports x^2 (x + 1) as
    // (1,1)(2,1), unlike the splitting in O_K in the next test.
    EXPECT_EQ(pairs_text(prime_ideal_decomposition(D, 2)), "(1,1)(2,1)");
}

TEST(PrimeDecomposition, IndexDivisorWithoutAGeneratingElement) {
    // No element of O_K generates the three residue fields F_2 of 2 in
    // Dedekind's cubic: the splitting must come from O_K / 2 O_K itself.
    const auto pairs = maximal_order_prime_decomposition(upoly({8, -2, 1, 1}), 2);
    EXPECT_EQ(pairs_text(pairs), "(1,1)(1,1)(1,1)");
    // x^2 - 5 at 2: index 2, 2 is inert
    EXPECT_EQ(pairs_text(maximal_order_prime_decomposition(upoly({-5, 0, 1}), 2)), "(1,2)");
    const auto ideals = order_prime_ideals(upoly({-5, 0, 1}), 2);
    ASSERT_EQ(ideals.size(), 1u);
    // Inert of residue degree 2: the norm is 2^2 = 4.
    EXPECT_EQ(ideals[0].norm, 4);
}

TEST(PrimeDecomposition, RefusesPrimesThatAreNone) {
    const Poly<Rational> f = upoly({1, 0, 1});
    // Zero, units, composites and a negative prime must each be refused with kInvalidArgument and
    // a message naming "prime".
    for (long p : {0L, 1L, -1L, 4L, 6L, -5L}) {
        SCOPED_TRACE(p);
        try {
            (void)maximal_order_prime_decomposition(f, mpz_class(p));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.named_code(), ErrorCode::kInvalidArgument);
            EXPECT_NE(std::string(e.what()).find("prime"), std::string::npos);
        }
        EXPECT_THROW(order_prime_ideals(f, mpz_class(p)), Error);
        EXPECT_THROW(prime_ideal_decomposition(NumberField(f), mpz_class(p)), Error);
    }
    mpz_class m = 12;
    // divide_out_prime removes every factor p from m in place and returns how many: 12 = 2^2 * 3
    // gives 2 and leaves 3.
    EXPECT_EQ(divide_out_prime(m, 2), 2u);
    EXPECT_EQ(m, 3);
    mpz_class z = 0, one = 7;
    EXPECT_THROW(divide_out_prime(z, 2), Error);
    EXPECT_THROW(divide_out_prime(one, 1), Error);
    EXPECT_THROW(divide_out_prime(one, -1), Error);
    // x^2 is refused even at a valid prime.
    EXPECT_THROW(maximal_order_prime_decomposition(upoly({0, 0, 1}), 2), Error);
}

TEST(OrderIdeals, HermiteFormIsCanonical) {
    // the ideal (2, 1 + a) of Z[sqrt -5]
    const NumberField K(upoly({5, 0, 1}));
    const BasisList Z = power_basis(K);
    // Rows (1,1) and (0,2) over Z give a lattice of index 2 in Z[a], hence norm 2; a alone is not
    // in it.
    const BasisList I = two_element_ideal(K, Z, 2, {1, 1});
    EXPECT_EQ(I, (BasisList{{1, 1}, {0, 2}}));
    EXPECT_TRUE(ideal_contains(I, {1, 1}, Z));
    EXPECT_FALSE(ideal_contains(I, {0, 1}, Z));
    EXPECT_EQ(ideal_norm(I, Z), 2);
    // (1 + a)^2 = -4 + 2a, so I^2 = (2) and 2 has valuation 2.
    EXPECT_EQ(ideal_valuation(K, I, {2, 0}, Z), 2u);
    EXPECT_EQ(ideal_valuation(K, I, {0, 0}, Z), 200u);
    // A non-integral element throws rather than giving false.
    EXPECT_THROW(ideal_contains(I, {Rational(1, 2), 0}, Z), Error);
    EXPECT_EQ(basis_discriminant(K, {}), 1);
    // shuffled and redundant generators of one lattice
    const uint64_t seed = 7;
    std::mt19937_64 rng(seed);
    // Five redundant generators of a rank-3 lattice; the Hermite form must keep exactly three
    // rows.
    std::vector<std::vector<mpz_class>> gens = {{4, 6, 0}, {0, 3, 9}, {2, 0, 5}, {6, 6, 5}, {0, 0, 14}};
    const auto H = hermite_normal_form(gens, 3);
    ASSERT_EQ(H.size(), 3u);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("seed 7 round " + std::to_string(round));
        // The same rng shuffles each round, giving a new order each time; the fixed seed makes a
        // failing round reproducible.
        std::shuffle(gens.begin(), gens.end(), rng);
        EXPECT_EQ(hermite_normal_form(gens, 3), H);
    }
    // Generators of lower rank than the width give an empty form: two rows in width 3, three
    // multiples of (1,0) in width 2.
    EXPECT_TRUE(hermite_normal_form({{1, 0, 0}, {0, 1, 0}}, 3).empty());
    EXPECT_TRUE(hermite_normal_form({{1, 0}, {2, 0}, {3, 0}}, 2).empty());
}

TEST(OrderModP, KernelAndProducts) {
    // 1 + 1 = 0 mod 2, so (1,1) spans the kernel; the zero matrix has the whole space, and det 4 -
    // 6 = -2 is nonzero mod 7, so that kernel is empty.
    EXPECT_EQ(kernel_mod_p({{1, 1}}, 2), (std::vector<ResidueVector>{{1, 1}}));
    EXPECT_EQ(kernel_mod_p({{0, 0}, {0, 0}}, 2), (std::vector<ResidueVector>{{1, 0}, {0, 1}}));
    EXPECT_TRUE(kernel_mod_p({{1, 2}, {3, 4}}, 7).empty());
    // a prime far beyond 64-bit products stays exact
    const mpz_class big("170141183460469231731687303715884105727");  // 2^127 - 1
    // (big - 1) + 1 = big = 0 mod big, with no reduction that fits a machine word.
    EXPECT_EQ(kernel_mod_p({{big - 1, 1}}, big), (std::vector<ResidueVector>{{1, 1}}));
}

}  // namespace
}  // namespace tovalix

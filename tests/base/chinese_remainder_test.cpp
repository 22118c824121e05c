// Chinese remaindering by the product tree: the value it builds is the one
// integer in [0, M) with the given residues, M is the product of the primes
// whatever their order, a signed value near ±M/2 comes back through the
// symmetric lift, and a passed deadline stops it with Error 304.
#include "base/chinese_remainder.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/random.h"

namespace tovalix {
namespace {

// `count` distinct primes below 2^62 in descending order, as the modular
// algorithms take them, found by GMP's test (exact below 2^64) from random
// starts; with `small` the primes 2, 3, 5 and 7 come first.
std::vector<uint64_t> crt_test_primes(std::size_t count, bool small, RandomSource& rng) {
    std::set<uint64_t> found;
    if (small) found = {2, 3, 5, 7};
    mpz_class p;
    while (found.size() < count) {
        mpz_set_ui(p.get_mpz_t(),
                   static_cast<unsigned long>(rng.uniform(uint64_t{1} << 61, (uint64_t{1} << 62) - 200)));
        mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
        found.insert(mpz_get_ui(p.get_mpz_t()));
    }
    return std::vector<uint64_t>(found.rbegin(), found.rend());
}

mpz_class crt_product(const std::vector<uint64_t>& primes) {
    mpz_class M = 1;
    for (const uint64_t p : primes) M *= static_cast<unsigned long>(p);
    return M;
}

// The order the primes are handed over in.
enum class CrtOrder { kDescending, kAscending, kShuffled };
// The residues: random ones, all 0 (X = 0) or all p_i - 1 (X = M - 1).
enum class CrtResidues { kRandom, kZero, kTop };

TEST(CrtProductTree, TheOneValueWithTheResiduesBelowTheProduct) {
    struct Case {
        std::size_t count;
        bool small;  // 2, 3, 5 and 7 among the primes
        CrtOrder order;
        CrtResidues residues;
    };
    const Case cases[] = {
        {1, false, CrtOrder::kDescending, CrtResidues::kRandom},
        {1, false, CrtOrder::kDescending, CrtResidues::kTop},
        {2, false, CrtOrder::kAscending, CrtResidues::kRandom},
        {3, false, CrtOrder::kShuffled, CrtResidues::kRandom},  // an unpaired node on the first level
        {7, true, CrtOrder::kShuffled, CrtResidues::kRandom},
        {64, false, CrtOrder::kShuffled, CrtResidues::kRandom},
        {257, false, CrtOrder::kShuffled, CrtResidues::kRandom},  // an unpaired node on every level
        {1000, true, CrtOrder::kShuffled, CrtResidues::kRandom},
        {1000, false, CrtOrder::kDescending, CrtResidues::kZero},
        {1000, false, CrtOrder::kAscending, CrtResidues::kTop},
    };
    RandomSource rng;
    SCOPED_TRACE(rng.seed());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " primes, order " << static_cast<int>(c.order) << ", residues "
                                        << static_cast<int>(c.residues) << (c.small ? ", with 2, 3, 5, 7" : ""));
        std::vector<uint64_t> primes = crt_test_primes(c.count, c.small, rng);
        if (c.order == CrtOrder::kAscending) std::reverse(primes.begin(), primes.end());
        if (c.order == CrtOrder::kShuffled) {
            for (std::size_t i = primes.size(); i > 1; --i) std::swap(primes[i - 1], primes[rng.uniform(0, i - 1)]);
        }
        std::vector<uint64_t> residues;
        for (const uint64_t p : primes) {
            residues.push_back(c.residues == CrtResidues::kRandom ? rng.uniform(0, p - 1)
                               : c.residues == CrtResidues::kZero ? 0
                                                                  : p - 1);
        }
        mpz_class M;
        const mpz_class X = crt_product_tree(residues, primes, M);
        ASSERT_EQ(M, crt_product(primes));
        EXPECT_GE(sgn(X), 0);
        EXPECT_LT(X, M);
        for (std::size_t i = 0; i < primes.size(); ++i) {
            ASSERT_EQ(mpz_fdiv_ui(X.get_mpz_t(), static_cast<unsigned long>(primes[i])), residues[i]) << primes[i];
        }
        if (c.residues == CrtResidues::kZero) {
            EXPECT_EQ(X, 0);
        } else if (c.residues == CrtResidues::kTop) {
            EXPECT_EQ(X, M - 1);
        }
    }
}

// A signed value v with |v| <= (M - 1) / 2, the largest the symmetric lift
// keeps, comes back from its residues as the resultant takes it: X - M when
// 2 X > M.
TEST(CrtProductTree, SignedValuesNearHalfTheProductComeBackByTheSymmetricLift) {
    RandomSource rng;
    SCOPED_TRACE(rng.seed());
    for (const std::size_t count : {1u, 2u, 33u}) {
        const std::vector<uint64_t> primes = crt_test_primes(count, false, rng);
        const mpz_class M = crt_product(primes);
        const mpz_class half = (M - 1) / 2;  // M is odd
        const struct {
            const char* name;
            mpz_class v;
        } values[] = {{"h", half}, {"-h", -half}, {"h - 1", half - 1}, {"1 - h", 1 - half},
                      {"0", 0},    {"-1", -1},    {"h / 3", half / 3}, {"-h / 7", -half / 7}};
        for (const auto& [name, v] : values) {
            SCOPED_TRACE(testing::Message() << count << " primes, v = " << name << ", h = (M - 1) / 2");
            std::vector<uint64_t> residues;
            for (const uint64_t p : primes)
                residues.push_back(mpz_fdiv_ui(v.get_mpz_t(), static_cast<unsigned long>(p)));
            mpz_class product;
            mpz_class X = crt_product_tree(residues, primes, product);
            ASSERT_EQ(product, M);
            if (2 * X > M) X -= M;
            EXPECT_EQ(X, v);
        }
    }
}

// Past its deadline the tree stops with Error 304 before answering, however
// many levels it has; disarmed, the same call answers.
TEST(CrtProductTree, APassedDeadlineStopsItWithTheTimeLimitError) {
    struct Disarm {
        ~Disarm() { set_wall_clock_limit(0); }
    } disarm;
    RandomSource rng;
    for (const std::size_t count : {2u, 3u, 1000u}) {
        SCOPED_TRACE(testing::Message() << count << " primes");
        const std::vector<uint64_t> primes = crt_test_primes(count, false, rng);
        std::vector<uint64_t> residues;
        for (const uint64_t p : primes) residues.push_back(rng.uniform(0, p - 1));
        mpz_class M;
        set_wall_clock_limit(1);
        set_wall_clock_deadline_ns_for_testing(0);  // long past
        try {
            (void)crt_product_tree(residues, primes, M);
            ADD_FAILURE() << "an answer past the deadline";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 304);
        }
        set_wall_clock_limit(0);
        const mpz_class X = crt_product_tree(residues, primes, M);
        EXPECT_EQ(M, crt_product(primes));
        EXPECT_EQ(mpz_fdiv_ui(X.get_mpz_t(), static_cast<unsigned long>(primes.back())), residues.back());
    }
}

}  // namespace
}  // namespace tovalix

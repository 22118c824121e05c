// The partition function against PARI/GP's numbpart (tests/modular/peer), and
// Ramanujan's congruences.
#include "numbertheory/partitions.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"

namespace tovalix {
namespace {

TEST(PartitionNumber, EqualsPeerTable) {
    std::ifstream in(std::string(TOVALIX_PEER_TABLES) + "/partitions.txt");
    ASSERT_TRUE(in) << "peer table partitions.txt not found";
    std::uint64_t n;
    std::string value;
    int rows = 0;
    while (in >> n >> value) {
        SCOPED_TRACE(n);
        EXPECT_EQ(partition_number(n), mpz_class(value));
        ++rows;
    }
    EXPECT_GT(rows, 1000);
}

TEST(PartitionNumber, ModulusTwoToTheSixtyFourIsNotTheAnswer) {
    // p(417) passes 2^64: the exact value, never its remainder.
    EXPECT_EQ(partition_number(417), mpz_class("18987964267331664557"));
}

TEST(PartitionNumber, RademacherSeriesAgreesWithTheTable) {
    for (std::uint64_t n : {2u, 3u, 10u, 100u, 417u, 1000u, 1999u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(partition_number_rademacher(n), partition_number(n));
    }
}

TEST(PartitionNumber, RamanujanCongruences) {
    // p(5n+4) ≡ 0 (5), p(7n+5) ≡ 0 (7), p(11n+6) ≡ 0 (11), on both sides of the table's end.
    for (std::uint64_t n : {0u, 1u, 13u, 399u, 400u, 1234u, 20000u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(partition_number(5 * n + 4) % 5, 0);
        EXPECT_EQ(partition_number(7 * n + 5) % 7, 0);
        EXPECT_EQ(partition_number(11 * n + 6) % 11, 0);
    }
}

TEST(PartitionNumber, RefusesIndicesBeyondTheLimitBeforeWorking) {
    EXPECT_THROW(partition_number(kMaxPartitionIndex + 1), Error);
    EXPECT_THROW(partition_number(4294967295u), Error);
}

TEST(PartitionNumber, TwoThreadsAgree) {
    std::vector<mpz_class> a(50), b(50);
    // MPFR keeps its constants per thread: a thread that ends frees them, as
    // MPFR asks of every thread it ran in.
    std::thread t1([&] {
        for (int i = 0; i < 50; ++i) a[i] = partition_number(1900 + 7 * i);
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    });
    std::thread t2([&] {
        for (int i = 0; i < 50; ++i) b[i] = partition_number(1900 + 7 * i);
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tovalix

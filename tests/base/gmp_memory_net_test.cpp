// The memory net under GMP: counts what GMP holds, blocks from before it
// included, and turns a count past the budget into Error 300 at the next poll.
#include "base/gmp_memory_net.h"

#include <gmpxx.h>

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The count is handed on between threads in steps of 1 MB.
constexpr std::size_t kSlack = 2 * kMiB;

// An integer of about `mb` megabytes.
mpz_class integer_of_mb(std::size_t mb) {
    mpz_class z;
    mpz_setbit(z.get_mpz_t(), mb * kMiB * 8 - 1);
    return z;
}

struct NetInstalled {
    NetInstalled() { install_gmp_memory_net(); }
    ~NetInstalled() {
        set_gmp_memory_net_budget_for_testing(0);
        uninstall_gmp_memory_net();
    }
};

TEST(GmpMemoryNet, CountsWhatGmpHoldsAndGivesTheFunctionsBack) {
    void* (*before_alloc)(std::size_t) = nullptr;
    mp_get_memory_functions(&before_alloc, nullptr, nullptr);
    {
        NetInstalled net;
        EXPECT_TRUE(gmp_memory_net_installed());
        const std::size_t base = gmp_held_bytes();
        mpz_class* big = new mpz_class(integer_of_mb(64));
        EXPECT_GE(gmp_held_bytes(), base + 64 * kMiB - kSlack);
        EXPECT_LE(gmp_held_bytes(), base + 64 * kMiB + kSlack);
        delete big;
        EXPECT_LE(gmp_held_bytes(), base + kSlack);
    }
    void* (*after_alloc)(std::size_t) = nullptr;
    mp_get_memory_functions(&after_alloc, nullptr, nullptr);
    EXPECT_EQ(after_alloc, before_alloc);
}

// A block GMP allocated before the net was installed was never counted:
// freeing it must not lower the count (nor wrap it round to a huge figure,
// which would refuse every later command), and growing it counts it whole.
TEST(GmpMemoryNet, BlocksFromBeforeTheNetAreToldApart) {
    mpz_class old_small = integer_of_mb(8);
    mpz_class old_grown = integer_of_mb(8);
    NetInstalled net;
    // A counted block holds the count well above 0, where it clamps, so that
    // a count lowered by the old block's 8 MB would show.
    const mpz_class held_meanwhile = integer_of_mb(16);
    const std::size_t base = gmp_held_bytes();
    ASSERT_GE(base, 16 * kMiB - kSlack);
    old_small = 0;
    mpz_realloc2(old_small.get_mpz_t(), 64);  // frees the old limbs
    EXPECT_GE(gmp_held_bytes(), base - kSlack);
    EXPECT_LE(gmp_held_bytes(), base + kSlack);
    mpz_realloc2(old_grown.get_mpz_t(), 16 * kMiB * 8);
    EXPECT_GE(gmp_held_bytes(), base + 16 * kMiB - kSlack);
    {
        mpz_class counted = integer_of_mb(8);  // allocated by the net, freed after it is gone
        uninstall_gmp_memory_net();
    }
    install_gmp_memory_net();
}

TEST(GmpMemoryNet, PastTheBudgetTheNextPollRefusesAndTheFlagFallsWithTheCount) {
    NetInstalled net;
    set_gmp_memory_net_budget_for_testing(gmp_held_bytes() + 32 * kMiB);
    {
        // The allocation itself completes: nothing may throw inside GMP.
        const mpz_class big = integer_of_mb(64);
        EXPECT_EQ(mpz_sizeinbase(big.get_mpz_t(), 2), 64 * kMiB * 8);
        try {
            check_wall_clock_limit();
            ADD_FAILURE() << "no error past the budget";
        } catch (const Error& e) {
            EXPECT_EQ(e.named_code(), ErrorCode::kResourceLimit) << e.what();
            EXPECT_NE(std::string(e.what()).find("the computation would need over"), std::string::npos) << e.what();
        }
        // Still past it: every poll, armed or not, says so.
        EXPECT_THROW(check_wall_clock_limit_now(), Error);
    }
    // The table is gone: the flag comes down at the next poll.
    EXPECT_NO_THROW(check_wall_clock_limit());
    EXPECT_NO_THROW(rethrow_if_wall_clock_expired());
}

}  // namespace
}  // namespace tovalix

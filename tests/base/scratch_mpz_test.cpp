// Tests of the per-thread scratch integer pool and the int128 helpers.
#include "base/scratch_mpz.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace tovalix {
namespace {

// Each test runs in a fresh thread so that it sees a fresh pool.
template <class F>
void in_fresh_thread(F&& f) {
    std::thread t(std::forward<F>(f));
    t.join();
}

TEST(ScratchPool, LendsLowestFreeSlot) {
    in_fresh_thread([] {
        EXPECT_FALSE(scratch_pool_info().initialised);
        auto a = std::make_unique<ScratchMpz>();
        EXPECT_EQ(scratch_pool_info().slot_count, 64u);
        EXPECT_EQ(scratch_slot_index(a->get()), 0);
        ScratchMpz b;
        EXPECT_EQ(scratch_slot_index(b.get()), 1);
        mpz_set_ui(b, 77);
        a.reset();
        ScratchMpz c;
        EXPECT_EQ(scratch_slot_index(c.get()), 0);
        EXPECT_EQ(mpz_get_ui(b), 77u);
    });
}

TEST(ScratchPool, GrowsThenFallsBackToPrivate) {
    in_fresh_thread([] {
        std::vector<std::unique_ptr<ScratchMpz>> held;
        for (int i = 0; i < 64; ++i) held.push_back(std::make_unique<ScratchMpz>());
        held.push_back(std::make_unique<ScratchMpz>());
        EXPECT_EQ(scratch_pool_info().slot_count, 128u);
        EXPECT_EQ(scratch_slot_index(held.back()->get()), 64);
        while (held.size() < 256) held.push_back(std::make_unique<ScratchMpz>());
        EXPECT_EQ(scratch_pool_info().slot_count, 256u);
        auto extra = std::make_unique<ScratchMpz>();
        EXPECT_TRUE(extra->is_private());
        mpz_set_str(extra->get(), "123456789012345678901234567890", 10);  // heap limbs freed on release
        extra.reset();
        // All values stay distinct objects.
        for (std::size_t i = 0; i < held.size(); ++i) mpz_set_ui(held[i]->get(), i);
        for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(mpz_get_ui(held[i]->get()), i);
    });
}

TEST(ScratchPool, ShrinksWhenPeakIsLowAndKeepsLentValues) {
    in_fresh_thread([] {
        {
            std::vector<std::unique_ptr<ScratchMpz>> held;
            for (int i = 0; i < 256; ++i) held.push_back(std::make_unique<ScratchMpz>());
        }  // 256 releases: counter at 256 > 255 -> shrink check, peak 256: no shrink
        EXPECT_EQ(scratch_pool_info().slot_count, 256u);
        EXPECT_EQ(scratch_pool_info().releases, 0u);
        // Hold a high slot across the shrink: its value must survive and it must be freed later.
        std::vector<std::unique_ptr<ScratchMpz>> high;
        for (int i = 0; i < 200; ++i) high.push_back(std::make_unique<ScratchMpz>());
        // Slow borrows rotate over the words; keep the handle of the highest slot.
        std::size_t hi = 0;
        for (std::size_t i = 0; i < high.size(); ++i)
            if (scratch_slot_index(high[i]->get()) > scratch_slot_index(high[hi]->get())) hi = i;
        auto keep = std::move(high[hi]);
        long keep_slot = scratch_slot_index(keep->get());
        EXPECT_GE(keep_slot, 128);
        mpz_set_str(keep->get(), "98765432109876543210987654321", 10);
        high.clear();  // 199 releases (the moved-from handle gives nothing back)
        // Reset the peak through a shrink check that keeps the size, then run low.
        for (int i = 0; i < 100; ++i) ScratchMpz t;  // 100 more releases -> check at 256th, peak 200
        EXPECT_EQ(scratch_pool_info().slot_count, 256u);
        for (int i = 0; i < 300; ++i) ScratchMpz t;  // peak 2: the check halves the pool
        EXPECT_EQ(scratch_pool_info().slot_count, 128u);
        EXPECT_EQ(mpz_class(keep->get()), mpz_class("98765432109876543210987654321"));
        keep.reset();  // slot 199 is above the count: cleared, not leaked
        // Growth after the shrink initialises the dropped slots afresh and works.
        std::vector<std::unique_ptr<ScratchMpz>> again;
        for (int i = 0; i < 256; ++i) again.push_back(std::make_unique<ScratchMpz>());
        EXPECT_EQ(scratch_pool_info().slot_count, 256u);
    });
}

TEST(ScratchPool, BlocksTakeRunsWithinOneWord) {
    in_fresh_thread([] {
        ScratchMpz a, b, c;
        {
            ScratchMpzBlock blk(4);
            EXPECT_EQ(blk.first_slot(), 3);
            for (std::size_t i = 0; i < 4; ++i) mpz_set_ui(blk[i], i);
        }
        // Lend slots so that only 4 non-adjacent slots of the 64 stay free.
        std::vector<std::unique_ptr<ScratchMpz>> held;
        for (int i = 3; i < 64; ++i) held.push_back(std::make_unique<ScratchMpz>());
        for (int i : {10, 20, 30}) held[static_cast<std::size_t>(i - 3)].reset();
        {
            ScratchMpz free_first;  // slot 0 style: lowest free slot (10)
            (void)free_first;
        }
        held[0].reset();  // slot 3 free: free slots are 3, 10, 20, 30
        ScratchMpzBlock blk(4);
        EXPECT_TRUE(blk.on_heap());
        mpz_set_str(blk[3], "1234567890123456789012345678901234567890", 10);
        EXPECT_EQ(scratch_pool_info().slot_count, 64u);  // blocks never grow the pool
    });
}

TEST(Int128, SmallOperandsAndConversion) {
    mpz_class two31 = mpz_class(1) << 31;
    mpz_class m = -two31, one = 1;
    EXPECT_FALSE(small_operands(two31.get_mpz_t(), one.get_mpz_t(), one.get_mpz_t(), one.get_mpz_t()));
    EXPECT_TRUE(small_operands(m.get_mpz_t(), m.get_mpz_t(), m.get_mpz_t(), m.get_mpz_t()));
    __int128 two63 = static_cast<__int128>(1) << 63;
    EXPECT_EQ(mpz_from_int128(two63), mpz_class(1) << 63);
    EXPECT_EQ(mpz_from_int128(-two63 - 1), -(mpz_class(1) << 63) - 1);
    EXPECT_EQ(mpz_from_int128(-(static_cast<__int128>(1) << 120)), -(mpz_class(1) << 120));
    EXPECT_EQ(mpz_from_int128(-5), -5);
    int64_t out = 0;
    mpz_class min64("-9223372036854775808"), over("9223372036854775808");
    EXPECT_TRUE(mpz_get_int64(min64.get_mpz_t(), out));
    EXPECT_EQ(out, INT64_MIN);
    EXPECT_FALSE(mpz_get_int64(over.get_mpz_t(), out));
}

}  // namespace
}  // namespace tovalix

// Tests of the storage of large term vectors: the blocks kept for reuse and the memory budget.
#include <gtest/gtest.h>

#include <cstring>

#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/poly.h"

namespace tovalix {
namespace {

// A freed large block is kept for the next large product, and so still
// counts in the process's resident memory. Kept, it must not refuse another
// caller's request: a request that fits only without it succeeds (the block
// being freed), while the same request beside a block still in use is
// refused.
TEST(LargeTermBlocks, KeptBlocksGiveWayToARequestThatNeedsTheirMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory in its quarantine";
#endif
    constexpr std::size_t kBlock = std::size_t{64} << 20;
    void* block = poly_detail::allocate_large_block(kBlock);
    std::memset(block, 1, kBlock);
    const std::size_t budget = memory_budget_bytes();
    const std::size_t held = resident_memory_bytes();
    ASSERT_GT(budget, held + kBlock);
    // Half a block more than the budget leaves beside the block.
    const std::size_t request = budget - held + kBlock / 2;
    EXPECT_THROW(require_memory(request, "a table beside a block in use"), Error);

    poly_detail::release_large_block(block, kBlock);
    EXPECT_GE(resident_memory_bytes() + kBlock / 4, held) << "the block is kept, not freed";
    EXPECT_NO_THROW(require_memory(request, "a table beside a kept block"));
    EXPECT_LE(resident_memory_bytes() + kBlock / 2, held) << "the kept block was freed";
}

}  // namespace
}  // namespace tovalix

// Tests of the memory budget: what it allows, what it refuses, and how it says so.
#include "base/memory_budget.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/error.h"

namespace tovalix {
namespace {

TEST(MemoryBudget, SmallRequestsPassAndImpossibleOnesAreRefusedByName) {
    EXPECT_GE(memory_budget_bytes(), std::size_t{16} << 20);
    EXPECT_GT(resident_memory_bytes(), 0u);
    EXPECT_NO_THROW(require_memory(1 << 20, "a small table"));
    // The figure as estimated; one that saturated is only a lower bound. The
    // verb agrees with a plural subject as with a singular one.
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    const struct {
        std::size_t bytes;
        const char* what;
        std::string start;
    } refused[] = {
        {max / 2, "the table of a test", "the table of a test would need about " + std::to_string(max / 2 >> 20) + " MB"},
        {std::size_t{5} << 60, "the norm's coefficients", "the norm's coefficients would need about 5497558138880 MB"},
        {memory_product(max / 2, 3), "the shifted coefficients",
         "the shifted coefficients would need more than " + std::to_string(max >> 20) + " MB"},
    };
    for (const auto& c : refused) {
        try {
            require_memory(c.bytes, c.what);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 300);
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.start + ", more than the memory budget of ", 0), 0u) << message;
        }
    }
    // A request just beyond the budget is refused whatever the process holds.
    EXPECT_THROW(require_memory(memory_budget_bytes() + 1, "a table"), Error);
}

// A table that grows by small steps is weighed once its growth passes 4 MB:
// small steps pass, and once a step would pass the budget every further step
// is refused too.
TEST(MemoryBudget, GrowthBySmallStepsIsWeighedAsItAccumulates) {
    MemoryGrowth small("a growing table");
    for (int i = 0; i < 100; ++i) EXPECT_NO_THROW(small.add(64 << 10));
    MemoryGrowth runaway("a runaway table");
    EXPECT_NO_THROW(runaway.add(1 << 20));
    try {
        runaway.add(memory_budget_bytes());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        // the refusal names all the table asked for, not the last step
        const std::string need = std::to_string((memory_budget_bytes() + (1 << 20)) >> 20);
        EXPECT_EQ(std::string(e.what()).rfind("a runaway table would need over " + need + " MB", 0), 0u) << e.what();
    }
    EXPECT_THROW(runaway.add(64 << 10), Error);
}

TEST(MemoryBudget, SizesSaturateInsteadOfWrapping) {
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(memory_product(max / 2, 3), max);
    EXPECT_EQ(memory_product(1000, 1000), 1000000u);
    EXPECT_EQ(memory_product(0, max), 0u);
    EXPECT_EQ(saturating_sum(max - 1, 2), max);
    EXPECT_EQ(saturating_sum(max - 2, 2), max);
    EXPECT_EQ(saturating_sum(3, 4), 7u);
    EXPECT_EQ(memory_bytes_of_estimate(1e30), max);
    EXPECT_EQ(memory_bytes_of_estimate(18446744073709551616.0), max);
    EXPECT_EQ(memory_bytes_of_estimate(1e18), std::size_t{1000000000000000000});
    EXPECT_EQ(memory_bytes_of_estimate(-1), 0u);
    EXPECT_EQ(memory_bytes_of_estimate(std::numeric_limits<double>::quiet_NaN()), 0u);
}

// Prefaulting maps pages and leaves what they hold: a range that starts and
// ends inside pages, over memory already written, reads back unchanged.
TEST(MemoryBudget, PrefaultingKeepsTheContents) {
    std::vector<unsigned char> bytes(5 * 4096 + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    prefault_pages(bytes.data() + 17, bytes.size() - 40);
    prefault_pages(bytes.data(), 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7 + 1)) << i;
}

}  // namespace
}  // namespace tovalix

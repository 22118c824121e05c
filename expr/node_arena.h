// NodeArena: 192-byte, 64-byte-aligned slots for expression nodes, a lock-free free list and block growth.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/memory_budget.h"
#include "expr/expr.h"

namespace tovalix {

class NodeArena {
public:
    static constexpr std::size_t kLargeBlockBytes = 64 * 1024;
    static constexpr std::uint32_t kLargeBlockSlots = 341;
    static constexpr std::size_t kSmallBlockBytes = 16 * 1024;
    static constexpr std::uint32_t kSmallBlockSlots = 85;

    NodeArena();
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // A fresh slot with its header initialised (magic, use and storage count 1);
    // returns the node address (slot + 64), not yet constructed. Each thread
    // takes slots from the current block in batches, so that threads
    // interning at the same time do not contend for every slot.
    ExprNode* allocate();

    static constexpr std::uint32_t kThreadBatch = 32;
    static constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kBlocksBeforeChunks = 32;

    // The release callback of interned nodes: returns the slot to the free list.
    static void release(ExprNode* node, void* arena);

    // Makes sure a current block with free slots exists (one 64 KiB block at most).
    void reserve(std::size_t count);

    std::size_t block_count() const;
    std::uint64_t allocations() const noexcept { return allocations_.load(std::memory_order_relaxed); }
    std::uint64_t releases() const noexcept { return releases_.load(std::memory_order_relaxed); }
    std::uint32_t epoch() const noexcept { return epoch_.load(std::memory_order_acquire); }
    std::uint64_t allocations_since_collection() const noexcept {
        return allocations_since_collection_.load(std::memory_order_relaxed);
    }
    // Bytes obtained for blocks (single blocks and chunks), and the part of
    // them mapped directly rather than taken from malloc.
    std::size_t reserved_bytes() const;
    std::size_t mapped_bytes() const;
    std::uint64_t collections() const noexcept { return collections_.load(std::memory_order_relaxed); }

    // Counts a node whose last handle went, so that only the table still
    // holds it (a hint that a collection would free something). Striped by
    // hash so that threads releasing handles do not contend.
    void note_unreferenced(std::uint64_t hash) noexcept {
        unreferenced_[hash & (kHintStripes - 1)].value.fetch_add(1, std::memory_order_relaxed);
    }
    std::uint64_t unreferenced_hint() const noexcept;
    // Called by a collection before it scans: nodes whose last reference
    // goes during the scan count towards the next one.
    void reset_unreferenced_hint() noexcept;

    // Called by the manager's collection.
    void advance_epoch() noexcept { epoch_.fetch_add(1, std::memory_order_acq_rel); }
    void record_collection(double survival);

private:
    struct Block {
        char* start = nullptr;
        std::uint32_t capacity = 0;
        std::atomic<std::uint32_t> used{0};
    };
    void push_free(char* slot) noexcept;
    char* pop_free();
    void add_block_locked(bool large);
    ExprNode* init_slot(char* slot) noexcept;

    static constexpr std::size_t kHintStripes = 64;
    struct alignas(64) HintCounter {
        std::atomic<std::uint64_t> value{0};
    };
    HintCounter unreferenced_[kHintStripes];
    const std::uint64_t uid_;  // unique per arena in the process
    mutable std::mutex mutex_;
    std::mutex pop_mutex_;  // one popper at a time: a slot's link is read only while it is the head
    std::vector<std::unique_ptr<Block>> blocks_;
    // Memory obtained from the system: single blocks while the arena is
    // small, then 2 MiB chunks (advised for huge pages) cut into 64 KiB blocks.
    std::vector<void*> allocations_held_;  // from aligned_alloc
    std::vector<void*> chunks_;            // mapped directly, kChunkBytes each
    MemoryGrowth growth_{"the expression nodes"};  // under mutex_
    std::size_t single_block_bytes_ = 0;
    char* chunk_next_ = nullptr;
    char* chunk_end_ = nullptr;
    std::atomic<std::uint64_t> free_list_{0};  // slot address | (ABA tag << 48)
    std::atomic<Block*> current_{nullptr};
    std::atomic<std::size_t> block_count_{0};
    alignas(64) std::atomic<std::uint64_t> allocations_{0};
    std::atomic<std::uint64_t> allocations_since_collection_{0};
    alignas(64) std::atomic<std::uint64_t> releases_{0};
    std::atomic<std::uint32_t> epoch_{0};
    std::atomic<std::uint64_t> collections_{0};
    double survival_[3] = {0.85, 0.85, 0.85};
    unsigned survival_index_ = 0;
};

}  // namespace tovalix

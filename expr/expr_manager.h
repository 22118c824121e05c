// ExprManager: owner of all nodes of one Context; interns them by hash under 64 striped locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/rw_lock.h"
#include "expr/expr.h"
#include "expr/node_arena.h"

namespace tovalix {

struct TableStats {
    std::size_t blocks = 0;
    std::size_t slot_capacity = 0;  // blocks x 341
    std::uint64_t allocations = 0;
    std::uint64_t releases = 0;
    std::size_t entries = 0;
    double occupancy = 0.0;      // entries / capacity
    double garbage_ratio = 0.0;  // (allocations - releases - entries) / capacity
    bool high_occupancy = false; // occupancy >= 0.85
};

struct InternStats {
    std::uint64_t lookups = 0;
    std::uint64_t table_hits = 0;
    std::uint64_t ring_hits = 0;
    std::size_t entries = 0;
};

class ExprManager {
public:
    static constexpr std::size_t kStripes = 64;
    static constexpr std::size_t kShards = 4096;
    static constexpr std::size_t kInitialShardCapacity = 16;
    // The greatest node depth any manager accepts; a larger (or zero) limit is
    // lowered to it, so that every recursion over nodes stays bounded.
    static constexpr std::size_t kMaxSupportedDepth = 16384;

    explicit ExprManager(std::size_t max_depth = 4096);
    ~ExprManager();
    ExprManager(const ExprManager&) = delete;
    ExprManager& operator=(const ExprManager&) = delete;

    // Removes table entries whose node only the table still holds; returns
    // the number removed.
    std::size_t collect();

    TableStats table_stats() const;
    InternStats intern_stats() const;

    // Makes a leaf node (number or symbol) of this manager live until the
    // manager goes; its handles then skip reference counting.
    void pin(const Expr& leaf);

    std::uint32_t id() const noexcept { return id_; }
    std::size_t max_depth() const noexcept { return max_depth_; }
    NodeArena& arena() noexcept { return arena_; }

    friend Expr intern_node(ExprManager& manager, ExprNode candidate);

// out[i] = intern_node(manager, candidates[i]) for i < count, with the same
// nodes and creation numbers as that loop, but each lock stripe taken once
// for reading and once for writing instead of up to twice per candidate.
// The candidates are left moved from. Error 300 (as intern_node) before
// anything is interned when a candidate is too deep.
void intern_nodes(ExprManager& manager, ExprNode* candidates, std::size_t count, Expr* out);
    friend void intern_nodes(ExprManager& manager, ExprNode* candidates, std::size_t count, Expr* out);

private:
    struct alignas(64) Stripe {
        RwLock lock;
        std::atomic<std::uint64_t> lookups{0};
        std::atomic<std::uint64_t> table_hits{0};
        std::atomic<std::uint64_t> ring_hits{0};
    };
    struct Shard {
        std::uint8_t* ctrl = nullptr;
        ExprNode** slots = nullptr;
        std::uint32_t capacity = 0;
        std::uint32_t mask = 0;
        std::uint32_t count = 0;
        std::uint32_t deleted = 0;
        // The 4,096 shards of a Context are mapped in one batch (see
        // prefault_pages) rather than page by page as they are cleared.
        static void* operator new[](std::size_t bytes);
        static void operator delete[](void* p) noexcept;
    };

    ExprNode* probe(const Shard& shard, const ExprNode& candidate) const;
    // Creates the node of a candidate that the locked shard lacks.
    ExprNode* create_locked(Shard& shard, ExprNode&& candidate, std::int32_t sequence);
    // The two halves of create_locked: the node of a candidate in a fresh
    // arena slot, not yet in the table (its use count 1, the caller's; no
    // lock needed), and its entry into the locked shard, which lacks it.
    ExprNode* make_node(ExprNode&& candidate, std::int32_t sequence);
    void enter_locked(Shard& shard, ExprNode* node);
    void insert(Shard& shard, ExprNode* node);
    void grow(Shard& shard);
    // The first-sized arrays of a shard inside the block of every shard's
    // first tables (taken at the first insertion into any shard); whether a
    // shard's arrays lie there; and their release.
    void first_tables_of(std::size_t shard_index, std::uint8_t*& ctrl, ExprNode**& slots);
    bool in_first_tables(const Shard& shard) const noexcept;
    void free_arrays(Shard& shard) noexcept;
    void maybe_collect();
    std::int32_t next_sequence();
    std::size_t total_entries_locked() const;
    void lock_all_shared() const;
    void unlock_all_shared() const;

    NodeArena arena_;
    std::unique_ptr<Stripe[]> stripes_;
    std::atomic<void*> first_tables_{nullptr};
    std::unique_ptr<Shard[]> shards_;
    std::uint32_t id_;
    alignas(64) std::atomic<std::int32_t> next_sequence_{1};
    std::atomic<std::uint64_t> checked_allocation_block_{0};
    std::size_t max_depth_;
    std::mutex pinned_mutex_;
    std::vector<ExprNode*> pinned_;
};

// Returns the unique node of the candidate's structure, creating it when none
// exists. Error 300 "expression exceeds maximum tree depth" when the
// candidate is deeper than the manager's limit.
Expr intern_node(ExprManager& manager, ExprNode candidate);

// out[i] = intern_node(manager, candidates[i]) for i < count, with the same
// nodes and creation numbers as that loop, but each lock stripe taken once
// for reading and once for writing instead of up to twice per candidate.
// The candidates are left moved from. Error 300 (as intern_node) before
// anything is interned when a candidate is too deep.
void intern_nodes(ExprManager& manager, ExprNode* candidates, std::size_t count, Expr* out);

}  // namespace tovalix

// SimplifyCache: four-shard LRU cache of canonical forms keyed by node, with frequency-based admission.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/rw_lock.h"
#include "expr/expr.h"

namespace tovalix {

class Context;

struct SimplifyCacheStats {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t evictions = 0;
    std::uint64_t insertions = 0;
    std::uint64_t rejections = 0;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

class SimplifyCache {
public:
    static constexpr std::size_t kShards = 4;
    static constexpr std::size_t kShardCapacity = 4096;
    static constexpr std::size_t kCapacity = kShards * kShardCapacity;

    SimplifyCache();
    ~SimplifyCache();
    SimplifyCache(const SimplifyCache&) = delete;
    SimplifyCache& operator=(const SimplifyCache&) = delete;

    // The cached canonical form of the node key (none for an empty key).
    static std::optional<Expr> lookup(SimplifyCache& cache, const Expr& key);
    static std::optional<Expr> lookup(Context& ctx, const Expr& key);
    // Offers value as the cached result for key (value is taken over).
    static void insert(SimplifyCache& cache, const Expr& key, Expr&& value);
    static void insert(Context& ctx, const Expr& key, Expr&& value);
    static SimplifyCacheStats stats(const SimplifyCache& cache);

    // Releases every entry; counters and sketches stay.
    void clear();

    // The shard of a node address.
    static std::size_t shard_of(const void* node) noexcept;

private:
    struct Entry {
        Expr key;
        Expr value;
    };
    struct alignas(64) Shard {
        RwLock lock;
        std::list<Entry> lru;  // most recently used first
        std::unordered_map<const ExprNode*, std::list<Entry>::iterator> index;
        std::uint8_t sketch[4][64] = {};
        std::uint32_t updates = 0;
        std::atomic<std::uint64_t> hits{0}, misses{0}, evictions{0}, insertions{0}, rejections{0};
    };
    Shard shards_[kShards];
};

}  // namespace tovalix

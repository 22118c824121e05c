// SimplifyCache: LRU shards with a count-min frequency sketch deciding admission.
#include "expr/simplify_cache.h"

#include "expr/context.h"

namespace tovalix {

namespace {

constexpr std::uint64_t kSketchSeeds[4] = {0x9AE16A3B2F90404Full, 0x8BB84B93962EACC9ull, 0x6C62272E07BB0142ull,
                                           0x4A1D71C66D39D075ull};

}  // namespace

SimplifyCache::SimplifyCache() = default;
SimplifyCache::~SimplifyCache() { clear(); }

// Mixes the node address and keeps its low two bits, giving shards 0 to 3 for kShards 4; keys are
// compared by address, so equal expressions held in different nodes are cached apart.
std::size_t SimplifyCache::shard_of(const void* node) noexcept {
    std::uint64_t a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(node));
    std::uint64_t b = (a ^ (a >> 17)) * 0xED5AD4BBull;
    return static_cast<std::size_t>((b ^ (b >> 11)) & 3);
}

std::optional<Expr> SimplifyCache::lookup(SimplifyCache& cache, const Expr& key) {
    if (!key) return std::nullopt;
    Shard& s = cache.shards_[shard_of(key.get())];
    // A write lock even for a read, because a hit moves the entry to the front of the list.
    WriteGuard g(s.lock);
    auto it = s.index.find(key.get());
    if (it == s.index.end()) {
        s.misses.fetch_add(1, std::memory_order_relaxed);
        return std::nullopt;
    }
    s.lru.splice(s.lru.begin(), s.lru, it->second);
    s.hits.fetch_add(1, std::memory_order_relaxed);
    return it->second->value;
}

std::optional<Expr> SimplifyCache::lookup(Context& ctx, const Expr& key) {
    return lookup(ctx.simplify_cache(), key);
}

// A key already cached has its value replaced and moved to the front; a new key bumps its counters
// in the shard's 4 by 64 sketch and is stored only when their minimum reaches a threshold that
// rises as the shard fills.
void SimplifyCache::insert(SimplifyCache& cache, const Expr& key, Expr&& value) {
    if (!key || !value) return;
    Shard& s = cache.shards_[shard_of(key.get())];
    Expr released;  // dropped after the lock is given up
    {
        WriteGuard g(s.lock);
        auto it = s.index.find(key.get());
        if (it != s.index.end()) {
            released = std::move(it->second->value);
            it->second->value = std::move(value);
            s.lru.splice(s.lru.begin(), s.lru, it->second);
            return;
        }
        const std::uint64_t h = key.hash();
        std::size_t pos[4];
        for (int r = 0; r < 4; ++r) {
            std::uint64_t x = h ^ kSketchSeeds[r];
            x ^= x >> 33;
            x *= 0xFF51AFD7ED558CCDull;
            pos[r] = static_cast<std::size_t>((x ^ (x >> 33)) & 63);
            // Counters saturate at 255 instead of wrapping.
            if (s.sketch[r][pos[r]] != 255) ++s.sketch[r][pos[r]];
        }
        // Every 4096 offers of new keys halve all counters, so old popularity fades; a count of 9
        // becomes 4.
        if (++s.updates > 4095) {
            for (auto& row : s.sketch)
                for (auto& c : row) c = static_cast<std::uint8_t>(c / 2);
            s.updates = 0;
        }
        // Collisions in a column only raise a count, so the smallest row is the closest estimate.
        unsigned estimate = 255;
        for (int r = 0; r < 4; ++r) estimate = std::min<unsigned>(estimate, s.sketch[r][pos[r]]);
        const std::size_t n = s.lru.size();
        // With 2000 entries in the shard a new key needs an estimate of 2, at least two offers in
        // the current window; past 3686 it needs 8.
        const unsigned threshold = n < 1024 ? 1 : n < 3072 ? 2 : n < 3686 ? 4 : 8;
        if (estimate < threshold) {
            s.rejections.fetch_add(1, std::memory_order_relaxed);
            released = std::move(value);
            return;
        }
        std::list<Entry> evicted;
        // At 4096 entries the least recently used one leaves the index first, while its key is
        // still readable, then is spliced into evicted.
        if (s.lru.size() > kShardCapacity - 1) {
            s.index.erase(s.lru.back().key.get());
            evicted.splice(evicted.begin(), s.lru, std::prev(s.lru.end()));
            s.evictions.fetch_add(1, std::memory_order_relaxed);
        }
        s.lru.push_front(Entry{key, std::move(value)});
        s.index.emplace(key.get(), s.lru.begin());
        s.insertions.fetch_add(1, std::memory_order_relaxed);
    }
}

void SimplifyCache::insert(Context& ctx, const Expr& key, Expr&& value) {
    insert(ctx.simplify_cache(), key, std::move(value));
}

// Counters are read relaxed and each shard's size under its own lock, so the totals are no single
// snapshot while other threads work.
SimplifyCacheStats SimplifyCache::stats(const SimplifyCache& cache) {
    SimplifyCacheStats st;
    st.capacity = kCapacity;
    for (const Shard& s : cache.shards_) {
        st.hits += s.hits.load(std::memory_order_relaxed);
        st.misses += s.misses.load(std::memory_order_relaxed);
        st.evictions += s.evictions.load(std::memory_order_relaxed);
        st.insertions += s.insertions.load(std::memory_order_relaxed);
        st.rejections += s.rejections.load(std::memory_order_relaxed);
        ReadGuard g(const_cast<RwLock&>(s.lock));
        st.size += s.lru.size();
    }
    return st;
}

void SimplifyCache::clear() {
    for (Shard& s : shards_) {
        std::list<Entry> dropped;
        {
            // Entries are swapped out under the lock and destroyed with dropped, after the guard
            // is released.
            WriteGuard g(s.lock);
            s.index.clear();
            dropped.swap(s.lru);
        }
    }
}

}  // namespace tovalix

// ExprManager: hash-consing of expression nodes in 4096 shards under 64 striped locks, with a per-thread ring and collection.
#include "expr/expr_manager.h"

#include <emmintrin.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "base/error.h"
#include "base/memory_budget.h"

namespace tovalix {

namespace {

constexpr std::uint8_t kEmpty = 0xFF;
constexpr std::uint8_t kDeleted = 0xFE;

std::atomic<std::uint32_t> g_next_manager_id{1};

// Per-thread ring of recently interned nodes, shared by all managers; the
// entries hold no reference and are valid only for their manager and epoch.
struct RingEntry {
    std::uint32_t manager = 0;
    std::uint32_t epoch = 0;
    std::uint64_t hash = 0;
    ExprNode* node = nullptr;
};
constexpr unsigned kRingSize = 8;
thread_local RingEntry t_ring[kRingSize];
thread_local unsigned t_ring_counter = 0;

// Sequence numbers reserved by this thread for one manager.
struct ThreadSequence {
    std::uint32_t manager = 0;
    std::int32_t next = 0;
    std::int32_t end = 0;
};
thread_local ThreadSequence t_sequence;
constexpr std::int32_t kSequenceBatch = 64;

inline void ring_record(std::uint32_t manager, std::uint32_t epoch, ExprNode* node) noexcept {
    RingEntry& e = t_ring[t_ring_counter % kRingSize];
    e.manager = manager;
    e.epoch = epoch;
    e.hash = node->hash;
    e.node = node;
    ++t_ring_counter;
}

// The tag comes from the top hash bits: the low bits select the shard (and,
// above them, the probe start), so they are nearly constant within one shard
// and would make most tags in a group match.
inline std::uint8_t tag_of(std::uint64_t hash) noexcept {
    return static_cast<std::uint8_t>(hash >> 57);
}

// Probing starts from hash bits above the shard index, so that the entries of
// one shard spread over its table instead of all starting at one slot.
inline std::uint32_t probe_start(std::uint64_t hash, std::uint32_t mask) noexcept {
    return static_cast<std::uint32_t>(hash >> 12) & mask & ~15u;
}

void allocate_arrays(std::uint32_t capacity, std::uint8_t*& ctrl, ExprNode**& slots) {
    ctrl = static_cast<std::uint8_t*>(std::aligned_alloc(16, capacity));
    if (!ctrl) throw std::bad_alloc();
    slots = static_cast<ExprNode**>(std::malloc(sizeof(ExprNode*) * capacity));
    if (!slots) {
        std::free(ctrl);
        throw std::bad_alloc();
    }
    std::memset(ctrl, kEmpty, capacity);
    std::memset(slots, 0, sizeof(ExprNode*) * capacity);
}

}  // namespace

namespace {

// The block of first tables: the control bytes of every shard, then their
// slots, one first-sized table each.
constexpr std::size_t kFirstCtrlBytes = ExprManager::kShards * ExprManager::kInitialShardCapacity;
constexpr std::size_t kFirstTablesBytes =
    kFirstCtrlBytes + ExprManager::kShards * ExprManager::kInitialShardCapacity * sizeof(ExprNode*);

// Blocks of Contexts that ended, kept for the next ones: a fresh block is
// mapped page by page, and on a virtual machine a page fault costs ten
// microseconds or more, so it is mapped in one call to the kernel, which
// itself costs microseconds, and only once.
class FirstTablesCache {
public:
    static void* take() {
        {
            std::lock_guard<std::mutex> hold(mutex());
            if (!blocks().empty()) {
                void* block = blocks().back();
                blocks().pop_back();
                return block;
            }
        }
        void* block = std::aligned_alloc(64, kFirstTablesBytes);
        if (!block) throw std::bad_alloc();
        prefault_pages(block, kFirstTablesBytes);
        return block;
    }
    static void give(void* block) noexcept {
        try {
            std::lock_guard<std::mutex> hold(mutex());
            if (blocks().size() < kKept) {
                blocks().push_back(block);
                return;
            }
        } catch (...) {
        }
        std::free(block);
    }

private:
    static constexpr std::size_t kKept = 4;
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    // Never destroyed: Contexts may end during the process's exit.
    static std::vector<void*>& blocks() {
        static auto* kept = new std::vector<void*>();
        return *kept;
    }
};

}  // namespace

void* ExprManager::Shard::operator new[](std::size_t bytes) {
    void* p = ::operator new[](bytes);
    prefault_pages(p, bytes);
    return p;
}

void ExprManager::Shard::operator delete[](void* p) noexcept { ::operator delete[](p); }

ExprManager::ExprManager(std::size_t max_depth)
    : stripes_(new Stripe[kStripes]),
      shards_(new Shard[kShards]),
      id_(g_next_manager_id.fetch_add(1, std::memory_order_relaxed)),
      max_depth_((max_depth == 0 || max_depth > kMaxSupportedDepth) ? kMaxSupportedDepth : max_depth) {
    // Shard tables are allocated on their first insertion: allocating all of
    // them here made the first Context of a process cost milliseconds, while
    // a short session touches only part of them.
}

ExprManager::~ExprManager() {
    // Pinned nodes are freed last, after every node that may refer to them.
    for (ExprNode* p : pinned_) node_header(p)->use_count.store(1 << 30, std::memory_order_relaxed);
    for (std::size_t i = kShards; i-- > 0;) {
        Shard& s = shards_[i];
        if (!s.ctrl) continue;
        for (std::uint32_t j = 0; j < s.capacity; ++j) {
            // The nodes lie wherever the arena put them: each visit is a
            // miss of the cache, so the header a few slots on is asked for
            // now (a table of millions of nodes took a second to drop).
            // Nearer on, the node's own header is in the cache by then, and
            // its operands' headers, which its release counts down, are asked
            // for in turn.
            constexpr std::uint32_t kAhead = 8, kOperandsAhead = 4;
            if (j + kAhead < s.capacity && s.ctrl[j + kAhead] < 0x80 && s.slots[j + kAhead])
                __builtin_prefetch(node_header(s.slots[j + kAhead]), 1);
            if (j + kOperandsAhead < s.capacity && s.ctrl[j + kOperandsAhead] < 0x80 && s.slots[j + kOperandsAhead]) {
                const ExprNode* ahead = s.slots[j + kOperandsAhead];
                for (const Expr& op : ahead->operands)
                    if (op.get() != nullptr) __builtin_prefetch(node_header(op.get()), 1);
            }
            if (s.ctrl[j] < 0x80 && s.slots[j]) {
                Expr::adopt(s.slots[j]);  // drops the table's reference
                s.slots[j] = nullptr;
            }
        }
        free_arrays(s);
    }
    if (void* block = first_tables_.load(std::memory_order_acquire)) FirstTablesCache::give(block);
    for (ExprNode* p : pinned_) {
        NodeHeader* h = node_header(p);
        h->pinned.store(0, std::memory_order_relaxed);
        h->use_count.store(1, std::memory_order_relaxed);
        Expr::adopt(p);
    }
}

void ExprManager::pin(const Expr& leaf) {
    ExprNode* n = leaf.get();
    if (!n || !n->operands.empty()) return;
    std::lock_guard<std::mutex> g(pinned_mutex_);
    NodeHeader* h = node_header(n);
    if (h->pinned.load(std::memory_order_relaxed)) return;
    pinned_.push_back(n);
    h->pinned.store(1, std::memory_order_release);
}

ExprNode* ExprManager::probe(const Shard& shard, const ExprNode& cand) const {
    if (shard.count == 0) return nullptr;
    const std::uint64_t hash = cand.hash;
    const __m128i tag = _mm_set1_epi8(static_cast<char>(tag_of(hash)));
    const __m128i empty = _mm_set1_epi8(static_cast<char>(kEmpty));
    std::uint32_t group = probe_start(hash, shard.mask);
    const std::uint32_t groups = shard.capacity / 16;
    for (std::uint32_t g = 0; g < groups; ++g) {
        __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(shard.ctrl + group));
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, tag)));
        while (m) {
            unsigned i = static_cast<unsigned>(__builtin_ctz(m));
            m &= m - 1;
            ExprNode* node = shard.slots[group + i];
            if (node && node->hash == hash && node_equal(*node, cand)) return node;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(c, empty))) return nullptr;
        group = (group + 16) & shard.mask;
    }
    return nullptr;
}

void ExprManager::insert(Shard& shard, ExprNode* node) {
    std::uint32_t group = probe_start(node->hash, shard.mask);
    for (;;) {
        __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(shard.ctrl + group));
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(c));  // empty or deleted
        if (m) {
            unsigned i = static_cast<unsigned>(__builtin_ctz(m));
            if (shard.ctrl[group + i] == kDeleted) --shard.deleted;
            shard.ctrl[group + i] = tag_of(node->hash);
            shard.slots[group + i] = node;
            ++shard.count;
            return;
        }
        group = (group + 16) & shard.mask;
    }
}

void ExprManager::first_tables_of(std::size_t shard_index, std::uint8_t*& ctrl, ExprNode**& slots) {
    // A fresh Context spreads its first few thousand nodes over nearly every
    // shard: one block for all of them spares it two allocations per shard.
    void* block = first_tables_.load(std::memory_order_acquire);
    if (!block) {
        // Only the control bytes are cleared: a slot is read only where
        // its control byte marks it full, so the slots (eight times the
        // bytes) are left as they are.
        void* fresh = FirstTablesCache::take();
        std::memset(fresh, kEmpty, kFirstCtrlBytes);
        // Shards of other stripes may take the block at the same time.
        if (first_tables_.compare_exchange_strong(block, fresh, std::memory_order_acq_rel))
            block = fresh;
        else
            FirstTablesCache::give(fresh);
    }
    auto* base = static_cast<std::uint8_t*>(block);
    ctrl = base + shard_index * kInitialShardCapacity;
    slots = reinterpret_cast<ExprNode**>(base + kFirstCtrlBytes) + shard_index * kInitialShardCapacity;
}

bool ExprManager::in_first_tables(const Shard& shard) const noexcept {
    const auto* base = static_cast<const std::uint8_t*>(first_tables_.load(std::memory_order_acquire));
    return base != nullptr && shard.ctrl >= base && shard.ctrl < base + kFirstCtrlBytes;
}

void ExprManager::free_arrays(Shard& shard) noexcept {
    if (!in_first_tables(shard)) {
        std::free(shard.ctrl);
        std::free(shard.slots);
    }
    shard.ctrl = nullptr;
    shard.slots = nullptr;
}

void ExprManager::grow(Shard& shard) {
    // A shard's first insertion (thousands in a fresh Context) only takes
    // its place in the block of first tables: the fields are set in place,
    // as there is nothing to move.
    if (shard.capacity == 0) {
        first_tables_of(static_cast<std::size_t>(&shard - shards_.get()), shard.ctrl, shard.slots);
        shard.capacity = kInitialShardCapacity;
        shard.mask = kInitialShardCapacity - 1;
        return;
    }
    // Double when the live entries need it; otherwise rebuild at the same
    // capacity to drop deleted markers.
    std::uint32_t cap = shard.capacity;
    if (static_cast<std::uint64_t>(shard.count) * 8 > static_cast<std::uint64_t>(cap) * 7 / 2) cap *= 2;
    std::uint8_t* ctrl;
    ExprNode** slots;
    allocate_arrays(cap, ctrl, slots);
    Shard fresh;
    fresh.ctrl = ctrl;
    fresh.slots = slots;
    fresh.capacity = cap;
    fresh.mask = cap - 1;
    for (std::uint32_t j = 0; j < shard.capacity; ++j)
        if (shard.ctrl[j] < 0x80) insert(fresh, shard.slots[j]);
    if (shard.ctrl) free_arrays(shard);
    shard = fresh;
}

void ExprManager::maybe_collect() {
    // Checked once each time the allocation count passes a multiple of 256
    // (slots are counted in per-thread batches, so the count may skip over
    // the multiple itself).
    const std::uint64_t allocs = arena_.allocations();
    const std::uint64_t block = allocs / 256;
    if (checked_allocation_block_.load(std::memory_order_relaxed) == block) return;
    if (checked_allocation_block_.exchange(block, std::memory_order_relaxed) == block) return;
    const std::size_t blocks = arena_.block_count();
    if (blocks == 0) return;
    const std::uint64_t rel = arena_.releases();
    const std::uint64_t capacity = static_cast<std::uint64_t>(blocks) * NodeArena::kLargeBlockSlots;
    bool want = false;
    std::uint64_t live = 0;
    if (allocs > rel) {
        live = allocs - rel;
        want = live > static_cast<std::uint64_t>(static_cast<double>(capacity) * 0.85);
    } else {
        want = allocs != 0 && allocs / 4 < rel;
    }
    // A collection visits every entry and stops every thread. Run it only
    // when handles to at least an eighth of the live nodes went since the
    // last one (so that it frees something), and after at least half as many
    // allocations as there are live nodes (so that its cost stays
    // proportional to the allocations).
    if (want && arena_.allocations_since_collection() * 2 >= live && arena_.unreferenced_hint() * 8 >= live) collect();
}

// Creation numbers come from the manager's counter in per-thread batches:
// unique, and increasing along each thread's creations.
std::int32_t ExprManager::next_sequence() {
    ThreadSequence& ts = t_sequence;
    if (ts.manager != id_ || ts.next == ts.end) {
        ts.manager = id_;
        ts.next = next_sequence_.fetch_add(kSequenceBatch, std::memory_order_relaxed);
        ts.end = ts.next + kSequenceBatch;
    }
    return ts.next++;
}

namespace {

// Fills in what intern_node computes for a candidate: size, depth, hash,
// sort key and flags. Error 300 when it is deeper than max_depth.
void complete_candidate(ExprNode& cand, std::size_t max_depth) {
    expr_set_size_depth_hash(cand);
    cand.sort_key = expr_sort_key(cand.kind, cand.hash);
    cand.flags = cand.kind == ExprKind::Integer ? (kNodeFlagNumber | kNodeFlagInteger)
                 : cand.kind == ExprKind::Rational ? kNodeFlagNumber
                                                    : 0;
    if (cand.depth > max_depth) throw Error(ErrorCode::kResourceLimit, "expression exceeds maximum tree depth");
}

}  // namespace

ExprNode* ExprManager::make_node(ExprNode&& cand, std::int32_t sequence) {
    ExprNode* node = arena_.allocate();
    NodeHeader* h = node_header(node);
    h->sequence = sequence;
    new (node) ExprNode(std::move(cand));
    h->release = &NodeArena::release;
    h->release_arg = &arena_;
    return node;
}

void ExprManager::enter_locked(Shard& shard, ExprNode* node) {
    if ((static_cast<std::uint64_t>(shard.count) + shard.deleted + 1) * 8 > static_cast<std::uint64_t>(shard.capacity) * 7)
        grow(shard);
    insert(shard, node);
    node_header(node)->use_count.store(2, std::memory_order_release);  // the table's and the caller's
}

ExprNode* ExprManager::create_locked(Shard& shard, ExprNode&& cand, std::int32_t sequence) {
    ExprNode* node = make_node(std::move(cand), sequence);
    try {
        enter_locked(shard, node);
    } catch (...) {
        Expr::adopt(node);  // frees it
        throw;
    }
    return node;
}

Expr intern_node(ExprManager& m, ExprNode cand) {
    complete_candidate(cand, m.max_depth_);

    m.maybe_collect();

    const std::uint64_t hash = cand.hash;
    ExprManager::Stripe& stripe = m.stripes_[hash & (ExprManager::kStripes - 1)];
    ExprManager::Shard& shard = m.shards_[hash & (ExprManager::kShards - 1)];
    const std::uint32_t id = m.id_;

    {
        ReadGuard g(stripe.lock);
        // The control bytes and the slots of the first probed group are
        // independent cache misses: start both before the ring is scanned,
        // rather than one after the other in the probe.
        if (shard.count != 0) {
            const std::uint32_t group = probe_start(hash, shard.mask);
            __builtin_prefetch(shard.ctrl + group);
            __builtin_prefetch(shard.slots + group);
            __builtin_prefetch(shard.slots + group + 8);
        }
        const std::uint32_t epoch = m.arena_.epoch();
        for (RingEntry& e : t_ring) {
            if (e.manager != id || !e.node) continue;
            if (e.epoch != epoch) {
                e = RingEntry{};
                continue;
            }
            if (e.hash == hash && node_header(e.node)->magic == kNodeMagic && node_equal(*e.node, cand)) {
                stripe.ring_hits.fetch_add(1, std::memory_order_relaxed);
                return Expr::share(e.node);
            }
        }
        stripe.lookups.fetch_add(1, std::memory_order_relaxed);
        if (ExprNode* hit = m.probe(shard, cand)) {
            stripe.table_hits.fetch_add(1, std::memory_order_relaxed);
            ring_record(id, epoch, hit);
            return Expr::share(hit);
        }
    }

    WriteGuard g(stripe.lock);
    const std::uint32_t epoch = m.arena_.epoch();
    if (ExprNode* hit = m.probe(shard, cand)) {
        stripe.table_hits.fetch_add(1, std::memory_order_relaxed);
        ring_record(id, epoch, hit);
        return Expr::share(hit);
    }
    ExprNode* node = m.create_locked(shard, std::move(cand), m.next_sequence());
    ring_record(id, epoch, node);
    return Expr::adopt(node);
}

void intern_nodes(ExprManager& m, ExprNode* cands, std::size_t count, Expr* out) {
    if (count == 0) return;
    for (std::size_t i = 0; i < count; ++i) complete_candidate(cands[i], m.max_depth_);
    m.maybe_collect();

    // The candidates grouped by lock stripe (a counting sort), in their given
    // order within each stripe.
    constexpr std::size_t kStripes = ExprManager::kStripes;
    std::size_t start[kStripes + 1] = {};
    for (std::size_t i = 0; i < count; ++i) ++start[(cands[i].hash & (kStripes - 1)) + 1];
    for (std::size_t s = 0; s < kStripes; ++s) start[s + 1] += start[s];
    std::vector<std::uint32_t> order(count);
    {
        std::size_t next[kStripes];
        for (std::size_t s = 0; s < kStripes; ++s) next[s] = start[s];
        for (std::size_t i = 0; i < count; ++i) order[next[cands[i].hash & (kStripes - 1)]++] = static_cast<std::uint32_t>(i);
    }
    auto shard_of = [&m](const ExprNode& c) -> ExprManager::Shard& {
        return m.shards_[c.hash & (ExprManager::kShards - 1)];
    };

    // Each probe reads a shard's header, then a group of its control bytes
    // and slots: cache misses one after another, as the shards lie far apart.
    // Headers are fetched kAhead candidates early, and (once the stripe's
    // lock is held) the groups kAhead / 2 early, so that the misses overlap.
    constexpr std::size_t kAhead = 16;
    auto prefetch_shard = [&](std::size_t k) {
        if (k < count) __builtin_prefetch(&shard_of(cands[order[k]]));
    };
    auto prefetch_group = [&](std::size_t k, std::size_t end) {
        if (k >= end) return;
        const ExprNode& c = cands[order[k]];
        const ExprManager::Shard& sh = shard_of(c);
        if (sh.capacity == 0) return;
        const std::uint32_t group = probe_start(c.hash, sh.mask);
        __builtin_prefetch(sh.ctrl + group);
        __builtin_prefetch(sh.slots + group);
    };
    for (std::size_t k = 0; k < kAhead; ++k) prefetch_shard(k);

    // Existing nodes are found under the shared lock, as intern_node does
    // first. For a candidate not found, the entry count of its shard then:
    // entries are added only by interning and removed only by a collection
    // (which advances the epoch), so a shard whose count and epoch are
    // unchanged when the node is entered still lacks it.
    constexpr std::uint32_t kFound = 0xFFFFFFFFu;
    std::vector<std::uint32_t> seen(count, kFound);
    const std::uint32_t probed_epoch = m.arena_.epoch();
    std::size_t missing = 0;
    for (std::size_t s = 0; s < kStripes; ++s) {
        if (start[s] == start[s + 1]) continue;
        ExprManager::Stripe& stripe = m.stripes_[s];
        std::uint64_t hits = 0;
        {
            ReadGuard g(stripe.lock);
            for (std::size_t k = start[s]; k < start[s] + kAhead / 2; ++k) prefetch_group(k, start[s + 1]);
            for (std::size_t k = start[s]; k < start[s + 1]; ++k) {
                prefetch_shard(k + kAhead);
                prefetch_group(k + kAhead / 2, start[s + 1]);
                const std::uint32_t i = order[k];
                const ExprManager::Shard& shard = shard_of(cands[i]);
                if (ExprNode* hit = m.probe(shard, cands[i])) {
                    out[i] = Expr::share(hit);
                    ++hits;
                } else {
                    seen[i] = shard.count;
                }
            }
        }
        stripe.lookups.fetch_add(start[s + 1] - start[s], std::memory_order_relaxed);
        stripe.table_hits.fetch_add(hits, std::memory_order_relaxed);
        missing += start[s + 1] - start[s] - hits;
    }
    if (missing == 0) return;

    // The missing nodes are made in the candidates' order, before any lock:
    // their creation numbers follow that order, as they would one by one, and
    // so do their places in the arena, so that a walk over the results in
    // that order (the terms of a sum as given) reads memory in order rather
    // than scattered by lock stripe. Each takes over its candidate; made[i]
    // holds it until it is entered (or found made meanwhile).
    std::vector<Expr> made(count);
    for (std::size_t i = 0; i < count; ++i)
        if (seen[i] != kFound) made[i] = Expr::adopt(m.make_node(std::move(cands[i]), m.next_sequence()));

    // They enter the table under the exclusive lock, after a second probe
    // where their shard has changed: a node may have come meanwhile from
    // another thread or from an equal candidate earlier in this batch (the
    // made one is then dropped).
    for (std::size_t s = 0; s < kStripes; ++s) {
        if (start[s] == start[s + 1]) continue;
        ExprManager::Stripe& stripe = m.stripes_[s];
        std::uint64_t hits = 0;
        WriteGuard g(stripe.lock);
        const bool same_epoch = m.arena_.epoch() == probed_epoch;
        for (std::size_t k = start[s]; k < start[s + 1]; ++k) {
            const std::uint32_t i = order[k];
            if (seen[i] == kFound) continue;
            ExprNode* node = made[i].get();
            ExprManager::Shard& shard = shard_of(*node);
            const bool unchanged = same_epoch && shard.count == seen[i];
            if (ExprNode* hit = unchanged ? nullptr : m.probe(shard, *node)) {
                out[i] = Expr::share(hit);
                ++hits;
                continue;
            }
            m.enter_locked(shard, node);  // the table's reference; made[i]'s goes to out[i]
            out[i] = Expr::adopt(made[i].detach());
        }
        stripe.table_hits.fetch_add(hits, std::memory_order_relaxed);
    }
}

std::size_t ExprManager::collect() {
    std::size_t before = 0;
    std::size_t removed = 0;
    for (std::size_t i = 0; i < kStripes; ++i) stripes_[i].lock.lock();
    arena_.reset_unreferenced_hint();
    for (std::size_t i = 0; i < kShards; ++i) before += shards_[i].count;
    for (std::size_t i = 0; i < kShards; ++i) {
        Shard& s = shards_[i];
        for (std::uint32_t j = 0; j < s.capacity; ++j) {
            if (s.ctrl[j] >= 0x80) continue;
            ExprNode* node = s.slots[j];
            bool drop = !node || node_header(node)->magic != kNodeMagic ||
                        (!node_header(node)->pinned.load(std::memory_order_relaxed) &&
                         node_header(node)->use_count.load(std::memory_order_acquire) <= 1);
            if (!drop) continue;
            s.ctrl[j] = kDeleted;
            s.slots[j] = nullptr;
            --s.count;
            ++s.deleted;
            ++removed;
            if (node && node_header(node)->magic == kNodeMagic) Expr::adopt(node);  // frees it
        }
    }
    arena_.advance_epoch();
    std::size_t after = 0;
    for (std::size_t i = 0; i < kShards; ++i) after += shards_[i].count;
    for (std::size_t i = kStripes; i-- > 0;) stripes_[i].lock.unlock();
    arena_.record_collection(before == 0 ? 1.0 : static_cast<double>(after) / static_cast<double>(before));
    return removed;
}

void ExprManager::lock_all_shared() const {
    for (std::size_t i = 0; i < kStripes; ++i) stripes_[i].lock.lock_shared();
}
void ExprManager::unlock_all_shared() const {
    for (std::size_t i = kStripes; i-- > 0;) stripes_[i].lock.unlock_shared();
}

std::size_t ExprManager::total_entries_locked() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kShards; ++i) n += shards_[i].count;
    return n;
}

TableStats ExprManager::table_stats() const {
    TableStats t;
    lock_all_shared();
    t.entries = total_entries_locked();
    unlock_all_shared();
    t.blocks = const_cast<NodeArena&>(arena_).block_count();
    t.slot_capacity = t.blocks * NodeArena::kLargeBlockSlots;
    t.allocations = arena_.allocations();
    t.releases = arena_.releases();
    if (t.slot_capacity > 0) {
        const double cap = static_cast<double>(t.slot_capacity);
        t.occupancy = static_cast<double>(t.entries) / cap;
        t.garbage_ratio = (static_cast<double>(t.allocations) - static_cast<double>(t.releases) -
                           static_cast<double>(t.entries)) / cap;
        t.high_occupancy = t.occupancy >= 0.85;
    }
    return t;
}

InternStats ExprManager::intern_stats() const {
    InternStats s;
    for (std::size_t i = 0; i < kStripes; ++i) {
        s.lookups += stripes_[i].lookups.load(std::memory_order_relaxed);
        s.table_hits += stripes_[i].table_hits.load(std::memory_order_relaxed);
        s.ring_hits += stripes_[i].ring_hits.load(std::memory_order_relaxed);
    }
    lock_all_shared();
    s.entries = total_entries_locked();
    unlock_all_shared();
    return s;
}

}  // namespace tovalix

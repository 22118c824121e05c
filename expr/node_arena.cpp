// NodeArena: slot allocation from blocks, lock-free free list with an ABA tag, block sizing by survival history.
#include "expr/node_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tovalix {

namespace {

// Free-list words keep a slot address in the low 48 bits and a 16-bit tag above it. This holds
// only while slot addresses fit in 48 bits.
constexpr std::uint64_t kPointerMask = (std::uint64_t{1} << 48) - 1;

inline char* slot_of(ExprNode* node) noexcept { return reinterpret_cast<char*>(node) - kNodeHeaderBytes; }

// A free slot's first eight bytes hold the address of the next free slot, or 0 at the end, over
// the start of its header. init_slot rewrites the header on reuse.
inline std::uint64_t load_link(char* slot) noexcept {
    return __atomic_load_n(reinterpret_cast<std::uint64_t*>(slot), __ATOMIC_RELAXED);
}
inline void store_link(char* slot, std::uint64_t v) noexcept {
    __atomic_store_n(reinterpret_cast<std::uint64_t*>(slot), v, __ATOMIC_RELAXED);
}

// Starts at 1 so that the zero uid of a fresh ThreadSlots never matches any arena.
std::atomic<std::uint64_t> g_next_arena_uid{1};

// Slots of the current block reserved by this thread and not yet handed out.
struct ThreadSlots {
    std::uint64_t arena_uid = 0;
    char* next = nullptr;
    std::uint32_t remaining = 0;
};
// Tagged with the arena's uid rather than its address, so a batch from a destroyed arena never
// matches a later arena at the same address.
thread_local ThreadSlots t_slots;

}  // namespace

NodeArena::NodeArena() : uid_(g_next_arena_uid.fetch_add(1, std::memory_order_relaxed)) {}

NodeArena::~NodeArena() {
    for (void* p : allocations_held_) std::free(p);
    for (void* c : chunks_) munmap(c, kChunkBytes);
}

std::size_t NodeArena::reserved_bytes() const {
    std::lock_guard<std::mutex> g(mutex_);
    return chunks_.size() * kChunkBytes + single_block_bytes_;
}

std::size_t NodeArena::mapped_bytes() const {
    std::lock_guard<std::mutex> g(mutex_);
    return chunks_.size() * kChunkBytes;
}

namespace {

// A kChunkBytes region aligned to kChunkBytes, mapped directly (a larger
// mapping trimmed at both ends), so that huge pages can back it.
void* map_chunk(std::size_t bytes) {
    const std::size_t span = 2 * bytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    // Mapping twice the size guarantees an aligned start inside the span; the mask needs bytes to
    // be a power of two. Example: if raw lies 1 MiB past a 2 MiB boundary, 1 MiB is unmapped in
    // front and 1 MiB behind.
    const std::uintptr_t aligned = (start + bytes - 1) & ~(static_cast<std::uintptr_t>(bytes) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + bytes;
    if (start + span > tail) munmap(reinterpret_cast<void*>(tail), start + span - tail);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

std::size_t NodeArena::block_count() const { return block_count_.load(std::memory_order_acquire); }

// Links the slot to the current head and publishes it with a tag one higher. A failed exchange
// reloads head, and the link is rewritten before the retry.
void NodeArena::push_free(char* slot) noexcept {
    std::uint64_t head = free_list_.load(std::memory_order_relaxed);
    for (;;) {
        store_link(slot, head & kPointerMask);
        std::uint64_t tag = (head >> 48) + 1;
        std::uint64_t next = (reinterpret_cast<std::uint64_t>(slot) & kPointerMask) | (tag << 48);
        if (free_list_.compare_exchange_weak(head, next, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

char* NodeArena::pop_free() {
    // Checked without the mutex, so an empty list costs no lock. The loop's null check covers a
    // list that empties before the lock is taken.
    if ((free_list_.load(std::memory_order_acquire) & kPointerMask) == 0) return nullptr;
    // Pops are serialised, so the head slot cannot be taken and reused by
    // another thread while its link is read; pushes stay lock-free, and the
    // tag makes the exchange fail when the head changed meanwhile.
    std::lock_guard<std::mutex> g(pop_mutex_);
    std::uint64_t head = free_list_.load(std::memory_order_acquire);
    for (;;) {
        char* slot = reinterpret_cast<char*>(head & kPointerMask);
        if (!slot) return nullptr;
        std::uint64_t link = load_link(slot);
        std::uint64_t tag = (head >> 48) + 1;
        // Example: head = slot A with tag 5 and A's link = B; the new head is B with tag 6. A push
        // in between raises the tag, so the exchange fails and reloads head.
        std::uint64_t next = (link & kPointerMask) | (tag << 48);
        if (free_list_.compare_exchange_weak(head, next, std::memory_order_acquire, std::memory_order_acquire))
            return slot;
    }
}

void NodeArena::add_block_locked(bool large) {
    const std::size_t bytes = large ? kLargeBlockBytes : kSmallBlockBytes;
    // Weighed before anything changes, so a refusal leaves the arena as it was.
    growth_.add(bytes);
    const std::uint32_t slots = large ? kLargeBlockSlots : kSmallBlockSlots;
    auto rec = std::make_unique<Block>();
    // Vector capacity is reserved before any memory is obtained, so the push_backs after
    // aligned_alloc or mmap cannot throw and lose that memory.
    blocks_.reserve(blocks_.size() + 1);
    allocations_held_.reserve(allocations_held_.size() + 1);
    char* mem = nullptr;
    // The first kBlocksBeforeChunks blocks, and every small block, come from aligned_alloc. Later
    // large blocks are cut from 2 MiB chunks, 32 blocks of 64 KiB per chunk.
    if (large && blocks_.size() >= kBlocksBeforeChunks) {
        if (static_cast<std::size_t>(chunk_end_ - chunk_next_) < bytes) {
            // One system allocation and one huge-page advice per 32 blocks.
            chunks_.reserve(chunks_.size() + 1);
            void* chunk = map_chunk(kChunkBytes);
            (void)madvise(chunk, kChunkBytes, MADV_HUGEPAGE);
            chunks_.push_back(chunk);
            chunk_next_ = static_cast<char*>(chunk);
            chunk_end_ = chunk_next_ + kChunkBytes;
        }
        mem = chunk_next_;
        chunk_next_ += bytes;
    } else {
        void* p = std::aligned_alloc(64, bytes);
        if (!p) throw std::bad_alloc();
        allocations_held_.push_back(p);
        single_block_bytes_ += bytes;
        mem = static_cast<char*>(p);
    }
    rec->start = mem;
    rec->capacity = slots;
    blocks_.push_back(std::move(rec));
    // Stored with release after start and capacity are set, so a thread that acquires current_
    // sees a complete Block.
    current_.store(blocks_.back().get(), std::memory_order_release);
    block_count_.store(blocks_.size(), std::memory_order_release);
}

void NodeArena::reserve(std::size_t count) {
    std::lock_guard<std::mutex> g(mutex_);
    // Once a block is added it is current and empty, so later rounds find free slots and add
    // nothing.
    std::size_t rounds = count / kLargeBlockSlots + 1;
    for (std::size_t i = 0; i < rounds; ++i) {
        Block* b = current_.load(std::memory_order_acquire);
        if (!b || b->used.load(std::memory_order_relaxed) >= b->capacity) add_block_locked(true);
    }
}

ExprNode* NodeArena::init_slot(char* slot) noexcept {
    // Zeroing the header also clears guard_offset, so release checks no guard word unless one is
    // set later.
    std::memset(slot, 0, kNodeHeaderBytes);
    NodeHeader* h = reinterpret_cast<NodeHeader*>(slot);
    h->magic = kNodeMagic;
    h->use_count.store(1, std::memory_order_relaxed);
    h->storage_count.store(1, std::memory_order_relaxed);
    return reinterpret_cast<ExprNode*>(slot + kNodeHeaderBytes);
}

ExprNode* NodeArena::allocate() {
    ThreadSlots& ts = t_slots;
    if (ts.remaining != 0 && ts.arena_uid == uid_) {
        char* slot = ts.next;
        ts.next += kArenaSlotBytes;
        --ts.remaining;
        return init_slot(slot);
    }
    for (;;) {
        Block* b = current_.load(std::memory_order_acquire);
        if (b && b->used.load(std::memory_order_relaxed) < b->capacity) {
            // When threads race, fetch_add can push used past capacity. The i < capacity test then
            // sends the losers on to the free list or a new block. Example: capacity 341 and i =
            // 320 give a batch of 21, one returned and 20 kept.
            std::uint32_t i = b->used.fetch_add(kThreadBatch, std::memory_order_relaxed);
            if (i < b->capacity) {
                const std::uint32_t n = std::min(kThreadBatch, b->capacity - i);
                allocations_.fetch_add(n, std::memory_order_relaxed);
                allocations_since_collection_.fetch_add(n, std::memory_order_relaxed);
                char* first = b->start + static_cast<std::size_t>(i) * kArenaSlotBytes;
                ts.arena_uid = uid_;
                ts.next = first + kArenaSlotBytes;
                ts.remaining = n - 1;
                return init_slot(first);
            }
        }
        if (char* s = pop_free()) {
            allocations_.fetch_add(1, std::memory_order_relaxed);
            allocations_since_collection_.fetch_add(1, std::memory_order_relaxed);
            return init_slot(s);
        }
        // A new block: small while few nodes came since the last collection,
        // larger when recent collections found most nodes surviving.
        std::lock_guard<std::mutex> g(mutex_);
        // Rechecked under the mutex: another thread may have added a block while this one waited,
        // and the loop then takes slots from that block.
        Block* cur = current_.load(std::memory_order_acquire);
        if (!cur || cur->used.load(std::memory_order_relaxed) >= cur->capacity) {
            double mean = (survival_[0] + survival_[1] + survival_[2]) / 3.0;
            double x = 8.0 * (1.0 - mean) + 1.0;
            // Example: the initial mean of 0.85 gives x = 2.2 and a threshold of 187 allocations.
            // A mean of 1.0 gives 85, and a mean of 0 gives x = 9, clamped to 680.
            std::uint64_t threshold = x < 1.0 ? 85 : x > 8.0 ? 680 : static_cast<std::uint64_t>(85.0 * x);
            bool large = allocations_since_collection_.load(std::memory_order_relaxed) >= threshold;
            add_block_locked(large);
        }
    }
}

void NodeArena::release(ExprNode* node, void* arena) {
    NodeHeader* h = node_header(node);
    // expr_corrupted_node is called when the magic, or a guard word set at guard_offset from the
    // node, does not match.
    if (h->magic != kNodeMagic) expr_corrupted_node();
    if (h->guard_offset != 0) {
        std::uint16_t guard;
        std::memcpy(&guard, reinterpret_cast<char*>(node) + h->guard_offset, sizeof guard);
        if (guard != kNodeGuardWord) expr_corrupted_node();
    }
    auto* self = static_cast<NodeArena*>(arena);
    self->push_free(slot_of(node));
    self->releases_.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t NodeArena::unreferenced_hint() const noexcept {
    std::uint64_t n = 0;
    for (const HintCounter& c : unreferenced_) n += c.value.load(std::memory_order_relaxed);
    return n;
}

void NodeArena::reset_unreferenced_hint() noexcept {
    for (HintCounter& c : unreferenced_) c.value.store(0, std::memory_order_relaxed);
}

void NodeArena::record_collection(double survival) {
    std::lock_guard<std::mutex> g(mutex_);
    // A ring of the last three survival ratios, averaged when sizing blocks. Zeroing
    // allocations_since_collection_ keeps new blocks small until the threshold is passed again.
    survival_[survival_index_] = survival;
    survival_index_ = (survival_index_ + 1) % 3;
    collections_.fetch_add(1, std::memory_order_relaxed);
    allocations_since_collection_.store(0, std::memory_order_relaxed);
}

}  // namespace tovalix

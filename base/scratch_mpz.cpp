// Per-thread scratch integer pool, int128 conversion and the GMP compatibility check.
#include "base/scratch_mpz.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace tovalix {

namespace {

// Capacity of the pool: 256 slots, one for each of the 4 × 64 bits of in_use. The pool starts at
// 64 slots and doubles to 128 and then 256 when needed.
constexpr std::size_t kMaxSlots = 256;
constexpr std::size_t kInitialSlots = 64;

// Trivially destructible so that it stays usable during thread and process
// exit; the slots are released by PoolGuard below.
struct MpzScratchPool {
    // Slot i is lent when bit i % 64 of in_use[i / 64] is set. Slots below slot_count are always
    // initialised; slots at or above it are initialised only while a shrink left them lent.
    __mpz_struct slots[kMaxSlots];
    uint64_t in_use[4];
    std::size_t slot_count;
    // Word where the next multi-word search starts. Each successful search moves it one word on,
    // modulo 4.
    uint8_t start_word;
    // Most slots lent at once since the last shrink check, and the releases counted toward that
    // check (see ~ScratchMpz).
    std::size_t peak_in_use;
    std::size_t releases;
    bool initialised;
    bool released;  // thread exit has run: lend private/heap integers only
};

// Thread-local and of trivial type, so each thread's copy is zero-initialised and both initialised
// and released start false.
thread_local MpzScratchPool t_pool;

void release_scratch_pool(MpzScratchPool& pool) {
    if (!pool.initialised) return;
    for (std::size_t i = 0; i < kMaxSlots; ++i) {
        bool lent = (pool.in_use[i / 64] >> (i % 64)) & 1u;
        // Slots below the count are initialised; above it only those still lent.
        if (i < pool.slot_count || lent) mpz_clear(&pool.slots[i]);
    }
    // Setting released makes pool_for_borrow refuse the pool from now on, so later borrows on this
    // thread get private or heap integers.
    pool.initialised = false;
    pool.released = true;
}

// Its destructor runs at thread exit. The guard is created in pool_for_borrow on first use, so
// only threads that borrowed register it.
struct PoolGuard {
    ~PoolGuard() { release_scratch_pool(t_pool); }
};

bool slot_lent(const MpzScratchPool& p, std::size_t i) {
    return (p.in_use[i / 64] >> (i % 64)) & 1u;
}

// Returns the thread's pool, building it with 64 initialised slots on first call, or nullptr once
// thread exit has released it.
MpzScratchPool* pool_for_borrow() {
    MpzScratchPool& p = t_pool;
    if (p.initialised) return &p;
    if (p.released) return nullptr;
    // Constructing the thread_local guard here registers its destructor for this thread's exit.
    thread_local PoolGuard guard;
    (void)guard;
    std::memset(p.in_use, 0, sizeof p.in_use);
    p.start_word = 0;
    p.peak_in_use = 0;
    p.releases = 0;
    for (std::size_t i = 0; i < kInitialSlots; ++i) mpz_init(&p.slots[i]);
    p.slot_count = kInitialSlots;
    p.initialised = true;
    return &p;
}

std::size_t bits_in_use(const MpzScratchPool& p) {
    std::size_t n = 0;
    for (uint64_t w : p.in_use) n += static_cast<std::size_t>(std::popcount(w));
    return n;
}

// Doubles the slot count, capped at kMaxSlots: 64 becomes 128, and 128 becomes 256.
void grow(MpzScratchPool& p) {
    std::size_t new_count = std::min(2 * p.slot_count, kMaxSlots);
    for (std::size_t i = p.slot_count; i < new_count; ++i) {
        // A slot still lent from before a shrink is initialised already.
        if (!slot_lent(p, i)) mpz_init(&p.slots[i]);
    }
    p.slot_count = new_count;
}

// Slots from new_count up leave the pool; a lent one stays initialised until its ScratchMpz
// destructor clears it.
void shrink_to(MpzScratchPool& p, std::size_t new_count) {
    for (std::size_t i = new_count; i < p.slot_count; ++i) {
        // Lent slots keep their value; they are cleared when given back.
        if (!slot_lent(p, i)) mpz_clear(&p.slots[i]);
    }
    p.slot_count = new_count;
}

// Returns a free slot index without marking it (the caller sets its bit), or -1 when all 256 slots
// are lent.
long take_single(MpzScratchPool& p) {
    for (;;) {
        // Fast path: the first 8 slots are always below slot_count (at least 64), so the lowest
        // clear bit among them is free; for low = 0b00000111, countr_one gives slot 3.
        uint64_t low = p.in_use[0] & 0xffu;
        if (low != 0xffu) {
            int bit = std::countr_one(low);
            return bit;
        }
        uint8_t s = p.start_word;
        // Otherwise the words are scanned round-robin from start_word; with start_word 1 the order
        // is 1, 2, 3, 0. A clear bit is accepted only below slot_count, so with 128 slots a clear
        // bit in word 2 or 3 is passed over.
        for (int k = 0; k < 4; ++k) {
            int w = (s + k) & 3;
            uint64_t word = p.in_use[w];
            if (word == ~uint64_t{0}) continue;
            int bit = std::countr_one(word);
            std::size_t slot = 64 * static_cast<std::size_t>(w) + static_cast<std::size_t>(bit);
            if (slot < p.slot_count) {
                p.start_word = static_cast<uint8_t>((s + 1) & 3);
                return static_cast<long>(slot);
            }
        }
        // When every word is full up to slot_count, the pool grows and the search repeats. At 256
        // slots, -1 sends the caller to a private integer.
        if (p.slot_count >= kMaxSlots) return -1;
        grow(p);
    }
}

}  // namespace

// Borrows a slot, marks it lent and raises peak_in_use if needed. Without a pool or a free slot it
// initialises its own integer instead.
ScratchMpz::ScratchMpz() {
    MpzScratchPool* p = pool_for_borrow();
    long slot = p ? take_single(*p) : -1;
    if (slot < 0) {
        mpz_init(own_);
        ptr_ = own_;
        private_ = true;
        return;
    }
    std::size_t i = static_cast<std::size_t>(slot);
    p->in_use[i / 64] |= uint64_t{1} << (i % 64);
    std::size_t used = bits_in_use(*p);
    if (used > p->peak_in_use) p->peak_in_use = used;
    ptr_ = &p->slots[i];
}

// A private integer's struct is copied into this object's own_, so ptr_ points into this object
// and not into the source. The source is disengaged, so its destructor does nothing.
ScratchMpz::ScratchMpz(ScratchMpz&& other) noexcept
    : private_(other.private_), disengaged_(other.disengaged_) {
    if (private_) {
        *own_ = *other.own_;
        ptr_ = own_;
    } else {
        ptr_ = other.ptr_;
    }
    other.disengaged_ = true;
}

ScratchMpz::~ScratchMpz() {
    if (disengaged_) return;
    if (private_) {
        mpz_clear(own_);
        return;
    }
    MpzScratchPool& p = t_pool;
    // A pointer inside the slots array is a slot of this thread's pool; clearing its bit gives it
    // back.
    if (p.initialised && ptr_ >= p.slots && ptr_ < p.slots + kMaxSlots) {
        std::size_t i = static_cast<std::size_t>(ptr_ - p.slots);
        p.in_use[i / 64] &= ~(uint64_t{1} << (i % 64));
        if (i >= p.slot_count) {
            mpz_clear(ptr_);  // slot dropped by a shrink while lent
            return;
        }
        // Every 256 releases while slot_count exceeds 64, the pool halves if under half of it was
        // lent at peak. For example, 256 slots with peak 100 shrink to 128 (256 > 200), and a
        // later window with peak 50 shrinks 128 to 64. The window then restarts.
        if (++p.releases > 255 && p.slot_count > kInitialSlots) {
            if (p.slot_count > 2 * p.peak_in_use)
                shrink_to(p, std::max(kInitialSlots, p.slot_count / 2));
            p.peak_in_use = 0;
            p.releases = 0;
        }
        return;
    }
    mpz_clear(ptr_);
}

// Searches one word at a time for n consecutive free slots, so a run never spans two words. An n
// outside 1..64 goes straight to the heap.
ScratchMpzBlock::ScratchMpzBlock(std::size_t n) : n_(n), first_(-1), base_(nullptr) {
    MpzScratchPool* p = (n >= 1 && n <= 64) ? pool_for_borrow() : nullptr;
    if (p) {
        // For n = 64 the mask is all ones, since shifting 1 by 64 bits is undefined.
        uint64_t mask = (n == 64) ? ~uint64_t{0} : ((uint64_t{1} << n) - 1);
        uint8_t s = p->start_word;
        for (int k = 0; k < 4 && first_ < 0; ++k) {
            int w = (s + k) & 3;
            uint64_t word = p->in_use[w];
            // Tries each offset j, stopping once the run would reach slot_count. Example: n = 3
            // and word bits 0b1011; offsets 0 to 3 each overlap a set bit, offset 4 is free, so
            // first_ = 64w + 4.
            for (std::size_t j = 0; j + n <= 64; ++j) {
                if (64 * static_cast<std::size_t>(w) + j + n > p->slot_count) break;
                if ((word & (mask << j)) == 0) {
                    p->in_use[w] |= mask << j;
                    p->start_word = static_cast<uint8_t>((s + 1) & 3);
                    first_ = static_cast<long>(64 * w + j);
                    base_ = &p->slots[first_];
                    break;
                }
            }
        }
        if (first_ >= 0) return;
    }
    // The heap array has at least one element, so new[] is never asked for zero; only the n
    // elements are initialised.
    heap_.reset(new __mpz_struct[n == 0 ? 1 : n]);
    for (std::size_t i = 0; i < n; ++i) mpz_init(&heap_[i]);
    base_ = heap_.get();
}

// Heap blocks clear each integer. Pool blocks clear their bits and also clear any slot a shrink
// dropped while lent. Block releases are not counted toward the shrink window.
ScratchMpzBlock::~ScratchMpzBlock() {
    if (first_ < 0) {
        for (std::size_t i = 0; i < n_; ++i) mpz_clear(&heap_[i]);
        return;
    }
    MpzScratchPool& p = t_pool;
    if (!p.initialised) return;
    for (std::size_t k = 0; k < n_; ++k) {
        std::size_t i = static_cast<std::size_t>(first_) + k;
        p.in_use[i / 64] &= ~(uint64_t{1} << (i % 64));
        if (i >= p.slot_count) mpz_clear(&p.slots[i]);
    }
}

// Returns all zeros with initialised false when the thread has not borrowed yet or its pool was
// released.
ScratchPoolInfo scratch_pool_info() {
    const MpzScratchPool& p = t_pool;
    if (!p.initialised) return {false, 0, 0, 0, 0};
    return {true, p.slot_count, bits_in_use(p), p.peak_in_use, p.releases};
}

// The range check covers all 256 slots, including those above slot_count that are still lent.
long scratch_slot_index(mpz_srcptr z) {
    const MpzScratchPool& p = t_pool;
    if (!p.initialised || z < p.slots || z >= p.slots + kMaxSlots) return -1;
    return static_cast<long>(z - p.slots);
}

bool small_operands(mpz_srcptr a, mpz_srcptr b, mpz_srcptr c, mpz_srcptr d) noexcept {
    return mpz_fits_sint_p(a) && mpz_fits_sint_p(b) && mpz_fits_sint_p(c) && mpz_fits_sint_p(d);
}

namespace {

// z = ±mag, the sign from negative.
void set_magnitude128(mpz_ptr z, unsigned __int128 mag, bool negative) {
    static_assert(sizeof(mp_limb_t) == 8, "64-bit limbs expected");
    // Zero is set with mpz_set_ui, since it has no limbs to write.
    if (mag == 0) {
        mpz_set_ui(z, 0);
        return;
    }
    // Splits mag into two 64-bit limbs, using one limb when hi is 0 (lo is then nonzero), so the
    // top limb is never zero. The sign of the size given to mpz_limbs_finish sets the sign: -2^100
    // gives lo 0, hi 2^36 and size -2.
    uint64_t lo = static_cast<uint64_t>(mag), hi = static_cast<uint64_t>(mag >> 64);
    int n = hi != 0 ? 2 : 1;
    mp_limb_t* limbs = mpz_limbs_write(z, n);
    limbs[0] = lo;
    if (n == 2) limbs[1] = hi;
    mpz_limbs_finish(z, negative ? -n : n);
}

}  // namespace

void mpz_set_int128(mpz_ptr z, __int128 v) {
    // Values within int64 range go through mpz_set_si.
    if (v >= INT64_MIN && v <= INT64_MAX) {
        mpz_set_si(z, static_cast<long>(v));
        return;
    }
    // The magnitude is taken in unsigned arithmetic, so the most negative __int128 yields 2^127
    // without signed overflow.
    unsigned __int128 mag = v < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
                                  : static_cast<unsigned __int128>(v);
    set_magnitude128(z, mag, v < 0);
}

mpz_class mpz_from_uint128(unsigned __int128 v) {
    mpz_class r;
    set_magnitude128(r.get_mpz_t(), v, false);
    return r;
}

mpz_class mpz_from_int128(__int128 v) {
    mpz_class r;
    mpz_set_int128(r.get_mpz_t(), v);
    return r;
}

// A null text, or one with fewer than two leading numbers, reports no mismatch. Only major and
// minor are compared, so the same major.minor with another patch level passes.
std::string gmp_version_mismatch(const char* runtime_version, int major, int minor, int patch) {
    int rmaj = 0, rmin = 0, rpatch = 0;
    int got = runtime_version ? std::sscanf(runtime_version, "%d.%d.%d", &rmaj, &rmin, &rpatch) : 0;
    if (got < 2) return {};
    if (rmaj == major && rmin == minor) return {};
    return "GMP runtime version " + std::string(runtime_version) +
           " differs from compile-time version " + std::to_string(major) + "." +
           std::to_string(minor) + "." + std::to_string(patch) +
           " \xE2\x80\x94 rebuild Tovalix against the installed GMP headers";
}

// Checks run in order and return the first failure text; the version comparison runs before any
// field is read directly. The catch turns an exception from building a message into text, keeping
// the function noexcept.
std::string gmp_abi_self_test() noexcept {
    try {
        std::string v = gmp_version_mismatch(gmp_version, __GNU_MP_VERSION, __GNU_MP_VERSION_MINOR,
                                             __GNU_MP_VERSION_PATCHLEVEL);
        if (!v.empty()) return v;
        {
            mpz_t one;
            mpz_init_set_ui(one, 1);
            mpz_clear(one);
        }
        // These read __mpz_struct fields directly, as mpz_get_int64 does. small means at most one
        // limb of either sign; raw_limb reads limb 0 only when storage is allocated.
        auto raw_size = [](mpz_srcptr z) { return static_cast<long>(z->_mp_size); };
        auto raw_limb = [](mpz_srcptr z) -> uint64_t { return z->_mp_alloc > 0 ? z->_mp_d[0] : 0; };
        auto small = [](mpz_srcptr z) { return z->_mp_size >= -1 && z->_mp_size <= 1; };
        // Holder clears its integer on every path, the early failure returns included.
        struct Holder {
            mpz_t z;
            Holder() { mpz_init(z); }
            ~Holder() { mpz_clear(z); }
        };
        {
            Holder h;
            mpz_set_ui(h.z, 42);
            if (!small(h.z)) return "GMP self-test [S1]: mpz_class(42) reported as NOT small";
            if (raw_size(h.z) != 1)
                return "GMP self-test [S2]: raw_size(42) = " + std::to_string(raw_size(h.z)) + " (expected 1)";
            if (raw_limb(h.z) != 42)
                return "GMP self-test [S3]: raw_limb(42) = " + std::to_string(raw_limb(h.z)) + " (expected 42)";
        }
        {
            Holder h;
            mpz_set_ui(h.z, 17);
            // Negating _mp_size in place makes -17 without a GMP call, checking that the sign is
            // carried by the size field alone.
            h.z->_mp_size = -h.z->_mp_size;
            if (!small(h.z)) return "GMP self-test [S4]: mpz_class(-17) reported as NOT small";
            if (raw_size(h.z) != -1)
                return "GMP self-test [S5]: raw_size(-17) = " + std::to_string(raw_size(h.z)) + " (expected -1)";
        }
        {
            Holder h;
            if (!small(h.z)) return "GMP self-test [S6]: mpz_class(0) reported as NOT small";
            if (raw_size(h.z) != 0) return "GMP self-test [S7]: raw_size(0) != 0 (canonical zero broken)";
        }
        {
            Holder h;
            // Limb boundaries: 2^100 and 2^64 need two limbs, and 2^64-1 must fit in one.
            mpz_ui_pow_ui(h.z, 2, 100);
            if (small(h.z)) return "GMP self-test [S8]: 2^100 incorrectly reported as small";
            mpz_ui_pow_ui(h.z, 2, 64);
            if (small(h.z)) return "GMP self-test [S9]: 2^64 incorrectly reported as small (2-limb boundary)";
            mpz_sub_ui(h.z, h.z, 1);
            if (!small(h.z))
                return "GMP self-test [S10]: 2^64-1 reported as NOT small (max single-limb boundary)";
        }
        {
            Holder h;
            mpz_set_str(h.z, "9223372036854775807", 10);
            if (!small(h.z)) return "GMP self-test [S11]: INT64_MAX reported as NOT small";
            if (raw_size(h.z) == 0 || raw_limb(h.z) != 9223372036854775807ull)
                return "GMP self-test [S12]: raw_limb(INT64_MAX) round-trip failed";
        }
        {
            Holder h;
            // INT64_MIN is one limb of magnitude 2^63 with size -1, which mpz_get_int64 accepts
            // through its limb ≤ INT64_MAX + 1 test.
            mpz_set_str(h.z, "-9223372036854775808", 10);
            if (!small(h.z)) return "GMP self-test [S13]: INT64_MIN reported as NOT small";
            if (raw_size(h.z) != -1)
                return "GMP self-test [S14]: raw_size(INT64_MIN) = " + std::to_string(raw_size(h.z)) +
                       " (expected -1)";
        }
        return {};
    } catch (...) {
        return "GMP self-test: unexpected exception";
    }
}

}  // namespace tovalix

// The memory budget: large allocations are weighed against it before they are made.
#pragma once

#include <cstddef>

namespace tovalix {

// The budget in bytes: TOVALIX_MAX_VIRTUAL_MEMORY_MB (the process-wide
// ResourceLimits) when set, else a quarter of the machine's physical memory,
// and never more than half of the process's address-space limit. The kernel
// overcommits, so without a budget a runaway table is ended by the OOM killer
// (or by std::bad_alloc in some far-off allocation), taking the session along.
std::size_t memory_budget_bytes();

// The memory the process holds now (its resident set), in bytes; 0 when unknown.
std::size_t resident_memory_bytes();

// Weighs an allocation of about `bytes` (what is about to be built: a term
// vector, a matrix, a table) against the budget, counting what the process
// holds already. When it does not fit, the registered memory caches are
// emptied and it is weighed again: memory held only for reuse never refuses
// a request. Error 300 "<what> would need about N MB, more than the memory
// budget of B MB leaves" when it still does not fit ("would need more than N
// MB" for a size that saturated, as memory_product's do). Requests under 4 MB return at
// once.
void require_memory(std::size_t bytes, const char* what);

// Whether `bytes` more fit in the budget beside what the process holds,
// after emptying the memory caches when they do not at first.
bool memory_fits_budget(std::size_t bytes);

// Error 300 "<what> would need over N MB, more than the memory budget of B
// MB leaves", for a table found past the budget after it was built.
[[noreturn]] void refuse_memory_held(const char* what, std::size_t held_bytes);

// Frees all that a cache of freed memory holds (blocks kept for the next
// request of their size); true when it held something. Called from any
// thread, never with a lock of the caller held.
using MemoryCacheRelease = bool (*)() noexcept;

// Adds a cache for require_memory to empty before it refuses a request. The
// area that owns the cache registers it when the cache is made; registering
// one twice counts once. At most kMaxMemoryCaches; Error 100 past that.
inline constexpr std::size_t kMaxMemoryCaches = 4;
void register_memory_cache(MemoryCacheRelease release);

// bytes = count * each, saturating instead of overflowing, for the sizes
// weighed here.
std::size_t memory_product(std::size_t count, std::size_t each) noexcept;

// a + b, saturating in the same way.
inline std::size_t saturating_sum(std::size_t a, std::size_t b) noexcept {
    std::size_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? ~std::size_t{0} : r;
}

// The bytes of an estimate made in floating point (for sizes that grow as
// powers, such as the digits of f(x + c)), saturating in the same way; 0 for
// a negative estimate or NaN.
std::size_t memory_bytes_of_estimate(double bytes) noexcept;

// Weighs a table that grows by many small steps (a node arena, the rows of a
// reduction), each too small for require_memory to weigh: the steps are
// summed, and each time the sum passes 4 MB that growth is weighed as one
// request, and a refusal names all the table has grown by ("<what> would
// need over N MB, more than the memory budget of B MB leaves"). Not
// thread-safe: one owner, or its lock, per instance.
class MemoryGrowth {
public:
    explicit MemoryGrowth(const char* what) noexcept : what_(what) {}
    // Counts a step of `bytes` about to be taken; Error 300 as require_memory.
    void add(std::size_t bytes) {
        pending_ = saturating_sum(pending_, bytes);
        if (pending_ >= kWeighedStep) weigh();
    }

private:
    static constexpr std::size_t kWeighedStep = std::size_t{4} << 20;
    void weigh();
    const char* what_;
    std::size_t pending_ = 0;
    std::size_t grown_ = 0;
};

// Makes the C heap keep freed memory for the next allocation instead of
// returning it to the system at each free: a large product freed and built
// again otherwise page-faults its whole size in a second time (about ten
// times its own cost). Up to 128 MB of free heap stays with the process;
// blocks under 32 MB come from the heap, larger ones are mapped and unmapped
// on their own. Called once, at plug-in load; later calls change nothing.
void keep_freed_heap_pages() noexcept;

// Maps every page of [p, p + bytes) that is not yet mapped, in one call to
// the kernel, before the caller writes it: on a virtual machine each page
// fault can cost ten microseconds or more, a batch a fraction of that. The
// contents stay as they are; where the kernel cannot do it, nothing happens
// and the pages fault in as they are written.
void prefault_pages(void* p, std::size_t bytes) noexcept;

}  // namespace tovalix

// The memory budget: its default from the machine and the check before large allocations.
#include "base/memory_budget.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "base/error.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Below this a request is not weighed: reading the resident set costs a system
// call, and such allocations cannot bring the machine down on their own.
constexpr std::size_t kSmallRequest = 4 * kMiB;
// The budget when the machine's memory cannot be read.
constexpr std::size_t kFallbackBudget = std::size_t{2048} * kMiB;

std::size_t machine_default_budget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    std::size_t budget = kFallbackBudget;
    if (pages > 0 && page > 0) {
        // A quarter of the machine: the library shares it with its host and the host's other work.
        budget = memory_product(static_cast<std::size_t>(pages), static_cast<std::size_t>(page)) / 4;
    }
    struct rlimit as {};
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        budget = std::min<std::size_t>(budget, static_cast<std::size_t>(as.rlim_cur / 2));
    }
    return std::max(budget, 16 * kMiB);
}

}  // namespace

std::size_t memory_product(std::size_t count, std::size_t each) noexcept {
    std::size_t r = 0;
    if (__builtin_mul_overflow(count, each, &r)) return std::numeric_limits<std::size_t>::max();
    return r;
}

std::size_t memory_bytes_of_estimate(double bytes) noexcept {
    if (!(bytes > 0)) return 0;
    // 2^64 as a double: every double below it converts exactly to a size_t.
    constexpr double kPastLargest = 18446744073709551616.0;
    if (bytes >= kPastLargest) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(bytes);
}

std::size_t memory_budget_bytes() {
    static const std::size_t budget = [] {
        const std::size_t mb = ResourceLimits::global().max_virtual_memory_mb;
        return mb != 0 ? memory_product(mb, kMiB) : machine_default_budget();
    }();
    return budget;
}

std::size_t resident_memory_bytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0) return 0;
    return memory_product(resident, static_cast<std::size_t>(page));
}

namespace {

std::atomic<MemoryCacheRelease> memory_caches[kMaxMemoryCaches];

// Empties every registered cache; true when one held something.
bool release_memory_caches() noexcept {
    bool any = false;
    for (const auto& cache : memory_caches) {
        if (const MemoryCacheRelease release = cache.load(std::memory_order_acquire)) any |= release();
    }
    return any;
}

bool fits(std::size_t bytes, std::size_t budget) {
    const std::size_t held = resident_memory_bytes();
    return held < budget && bytes <= budget - held;
}

}  // namespace

void register_memory_cache(MemoryCacheRelease release) {
    for (auto& cache : memory_caches) {
        MemoryCacheRelease expected = nullptr;
        if (cache.compare_exchange_strong(expected, release, std::memory_order_acq_rel) || expected == release) return;
    }
    throw Error(ErrorCode::kInvalidArgument,
                "register_memory_cache: more than " + std::to_string(kMaxMemoryCaches) + " memory caches");
}

namespace {

// Whether `bytes` more fit in `budget`, after emptying the memory caches if
// they do not at first.
bool fits_after_release(std::size_t bytes, std::size_t budget) {
    return fits(bytes, budget) || (release_memory_caches() && fits(bytes, budget));
}

// "<what> would need about N MB, ...": the one verb agrees with a subject in
// the singular or the plural ("the norm's coefficients"). `qualifier` is
// "about" for an estimate, "over" for what was counted; a figure that
// saturated (memory_product) is only known to be more than the largest.
[[noreturn]] void refuse(const char* what, const char* qualifier, std::size_t bytes, std::size_t budget) {
    const std::string need = bytes == std::numeric_limits<std::size_t>::max()
                                 ? "more than " + std::to_string(bytes / kMiB)
                                 : std::string(qualifier) + " " + std::to_string(bytes / kMiB);
    throw Error(ErrorCode::kResourceLimit, std::string(what) + " would need " + need +
                                               " MB, more than the memory budget of " + std::to_string(budget / kMiB) +
                                               " MB leaves");
}

}  // namespace

void require_memory(std::size_t bytes, const char* what) {
    if (bytes < kSmallRequest) return;
    const std::size_t budget = memory_budget_bytes();
    if (fits_after_release(bytes, budget)) return;
    refuse(what, "about", bytes, budget);
}

bool memory_fits_budget(std::size_t bytes) { return fits_after_release(bytes, memory_budget_bytes()); }

void refuse_memory_held(const char* what, std::size_t held_bytes) {
    refuse(what, "over", held_bytes, memory_budget_bytes());
}

void MemoryGrowth::weigh() {
    const std::size_t budget = memory_budget_bytes();
    // Counted again at the next step when refused, so growth stays refused.
    // The refusal names all the table has grown by, not the step that found
    // the budget spent.
    if (!fits_after_release(pending_, budget)) refuse(what_, "over", saturating_sum(grown_, pending_), budget);
    grown_ += pending_;
    pending_ = 0;
}

void keep_freed_heap_pages() noexcept {
    static const bool done = [] {
        // Fixing the trim threshold also fixes the mapping threshold (glibc
        // stops adapting it), so both are set, with the top pad that lets
        // one growth of the heap serve several following allocations.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        return true;
    }();
    (void)done;
}

void prefault_pages(void* p, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
    if (bytes == 0) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
    // Older kernels refuse the advice (EINVAL): the pages then fault as usual.
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace tovalix

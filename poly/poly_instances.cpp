// Poly<T> and its sums and scalings for each coefficient ring, instantiated once for the whole program;
// storage of large term vectors.
#include "poly/poly.h"
#include "poly/poly_arith.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <vector>

#include "base/memory_budget.h"

namespace tovalix {

namespace poly_detail {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t whole_huge_pages(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// Large blocks freed and kept for the next large request: a product freed
// and built again would otherwise have the kernel map and clear its whole
// size a second time, a fault per page (on some hypervisors tens of
// microseconds each, and the threads of one product fault in turn), several
// times the cost of writing the terms. At most kKeptBytes stay, the oldest
// going first; a block serves a request of at least half its size. The
// blocks are only a cache: they are freed when a request weighed against the
// memory budget fits only without them, whoever makes it.
class KeptBlocks {
public:
    static KeptBlocks& instance() {
        // Never destroyed: a term vector may still be freed while the program exits.
        static KeptBlocks* const kept = new KeptBlocks();
        return *kept;
    }

    // A kept block of at least `bytes` (whole huge pages) and at most twice
    // as many, or null.
    void* take(std::size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t best = kept_.size();
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            const std::size_t size = kept_[i].bytes;
            if (size >= bytes && size / 2 <= bytes && (best == kept_.size() || size < kept_[best].bytes)) best = i;
        }
        if (best == kept_.size()) return nullptr;
        const Block b = kept_[best];
        // The block's true size is looked up when it comes back.
        if (b.bytes != bytes) {
            if (lent_.size() == lent_.capacity()) return nullptr;
            lent_.push_back(b);
        }
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
        held_ -= b.bytes;
        return b.p;
    }

    // Keeps p (asked for as `bytes`, whole huge pages) when it fits, else frees it.
    void give(void* p, std::size_t bytes) noexcept {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (std::size_t i = 0; i < lent_.size(); ++i) {
                if (lent_[i].p == p) {
                    bytes = lent_[i].bytes;
                    lent_.erase(lent_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
            if (bytes <= kKeptBytes) {
                while (!kept_.empty() && (held_ + bytes > kKeptBytes || kept_.size() == kept_.capacity())) {
                    release(kept_.front().p);
                    held_ -= kept_.front().bytes;
                    kept_.erase(kept_.begin());
                }
                kept_.push_back(Block{p, bytes});
                held_ += bytes;
                return;
            }
        }
        release(p);
    }

    // Frees every kept block; true when there was one.
    bool drop() noexcept {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool any = !kept_.empty();
        for (const Block& b : kept_) release(b.p);
        kept_.clear();
        held_ = 0;
        return any;
    }

    static void release(void* p) noexcept { ::operator delete(p, std::align_val_t(kHugePage)); }

private:
    static constexpr std::size_t kKeptBytes = std::size_t(128) << 20;
    static constexpr std::size_t kMaxBlocks = 16;
    struct Block {
        void* p;
        std::size_t bytes;
    };
    KeptBlocks() {
        kept_.reserve(kMaxBlocks);
        lent_.reserve(4 * kMaxBlocks);
        register_memory_cache([]() noexcept { return instance().drop(); });
    }
    std::mutex mutex_;
    std::vector<Block> kept_;  // oldest first
    std::vector<Block> lent_;  // taken for a smaller request
    std::size_t held_ = 0;
};
}  // namespace

void* allocate_large_block(std::size_t bytes) {
    const std::size_t rounded = whole_huge_pages(bytes);
    KeptBlocks& kept = KeptBlocks::instance();
    if (void* p = kept.take(rounded)) return p;
    // Every large term vector and product table passes here: weighed before
    // it is taken, it ends in an error naming it rather than in the kernel's
    // out-of-memory killer (the kept blocks freed first when it fits only
    // without them).
    require_memory(bytes, "a polynomial's term table");
    void* p = ::operator new(rounded, std::align_val_t(kHugePage));
    // Only advice: without huge pages the block works all the same.
    (void)madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void release_large_block(void* p, std::size_t bytes) noexcept {
    KeptBlocks::instance().give(p, whole_huge_pages(bytes));
}

}  // namespace poly_detail

template class Poly<Rational>;
template class Poly<ModularIntRT>;
template class Poly<mpz_class>;
template std::vector<std::string> merge_variable_lists(const Poly<Rational>&, const Poly<Rational>&);
template Poly<Rational> change_variables(const Poly<Rational>&, const std::vector<std::string>&);
template bool operator==(const Poly<Rational>&, const Poly<Rational>&);
TOVALIX_POLY_ARITH_INSTANCES(, Rational)
TOVALIX_POLY_ARITH_INSTANCES(, ModularIntRT)

}  // namespace tovalix

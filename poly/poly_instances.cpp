// Poly<T> and its sums and scalings for each coefficient ring, instantiated once for the whole program;
// storage of large term vectors.
#include "poly/poly.h"
#include "poly/poly_arith.h"

#include <sys/mman.h>

#include <new>

#include "base/memory_budget.h"

namespace tovalix {

namespace poly_detail {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

void* allocate_large_block(std::size_t bytes) {
    // Every large term vector and product table passes here: weighed before
    // it is taken, it ends in an error naming it rather than in the kernel's
    // out-of-memory killer.
    require_memory(bytes, "a polynomial's term table");
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = ::operator new(rounded, std::align_val_t(kHugePage));
    // Only advice: without huge pages the block works all the same.
    (void)madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void release_large_block(void* p) noexcept { ::operator delete(p, std::align_val_t(kHugePage)); }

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

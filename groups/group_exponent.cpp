// The exponent of a permutation group from its element list.
#include "groups/group_exponent.h"

#include <numeric>

#include "base/error.h"
#include "groups/group_closures.h"

namespace tovalix {

std::uint64_t permutation_group_exponent(const PermutationGroup& group) {
    std::uint64_t exponent = 1;
    for (const Permutation& g : group_elements(group)) {
        const std::uint64_t order = g.order();
        // This is the running lcm: exponent · order / gcd. From exponent 4 and an element of order
        // 6, gcd is 2, factor is 3 and the exponent becomes 12. The product is checked for 64-bit
        // overflow before it is stored.
        const std::uint64_t factor = order / std::gcd(exponent, order);
        if (__builtin_mul_overflow(exponent, factor, &exponent))
            throw Error(ErrorCode::kResourceLimit, "permutation_group_exponent: the exponent exceeds 64 bits");
    }
    return exponent;
}

}  // namespace tovalix

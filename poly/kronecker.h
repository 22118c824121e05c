// Products of coefficient sequences by Kronecker substitution: each sequence
// is packed into one integer with a slot of a fixed number of limbs per
// coefficient, the two integers are multiplied by GMP and the slots of the
// product are read back. One large multiplication (sub-quadratic in GMP)
// replaces a product per pair of coefficients.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "base/deadline.h"
#include "base/memory_budget.h"

namespace tovalix {

// The limbs of a slot wide enough for every coefficient of the product of two
// sequences of nonnegative coefficients below 2^coefficient_bits, the
// shorter of them with `shorter` (at least 1) entries: a product coefficient
// is a sum of at most `shorter` products below 2^(2 coefficient_bits).
inline std::size_t kronecker_slot_limbs(std::size_t coefficient_bits, std::size_t shorter) noexcept {
    std::size_t bits = 2 * coefficient_bits + 1;
    for (std::size_t s = shorter; s > 0; s >>= 1) ++bits;
    return (bits + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
}

// The product of the sequences a and b (a may be b: then one squaring) with
// slots of `limbs` limbs (kronecker_slot_limbs). limbs_of(entry) gives an
// entry's limbs, least significant first, as a pair (pointer, count) with
// count <= limbs. emit(i, slot, count) receives coefficient i of the product
// for every i below a.size() + b.size() - 1 whose slot holds a nonzero limb
// count (count <= limbs, high zero limbs dropped); the others are zero.
// Both sequences are nonempty.
template <class Sequence, class LimbsOf, class Emit>
void kronecker_multiply(const Sequence& a, const Sequence& b, std::size_t limbs, LimbsOf&& limbs_of, Emit&& emit) {
    const std::size_t n = a.size() + b.size() - 1;
    // The packed operands and their product are weighed before GMP is asked
    // for them: a failed GMP allocation ends the process.
    require_memory(memory_product(memory_product(a.size() + (&a == &b ? 0 : b.size()) + n, limbs), sizeof(mp_limb_t)),
                   "the packed integers of a Kronecker product");
    check_wall_clock_limit(n * limbs);
    auto pack = [&](const Sequence& s, mpz_class& out) {
        const std::size_t total = s.size() * limbs;
        mp_limb_t* w = mpz_limbs_write(out.get_mpz_t(), static_cast<mp_size_t>(total));
        std::memset(w, 0, total * sizeof(mp_limb_t));
        for (std::size_t i = 0; i < s.size(); ++i) {
            const std::pair<const mp_limb_t*, std::size_t> c = limbs_of(s[i]);
            if (c.second > 0) std::memcpy(w + i * limbs, c.first, c.second * sizeof(mp_limb_t));
        }
        mpz_limbs_finish(out.get_mpz_t(), static_cast<mp_size_t>(total));
    };
    mpz_class A, B, R;
    pack(a, A);
    if (&a == &b) {
        mpz_mul(R.get_mpz_t(), A.get_mpz_t(), A.get_mpz_t());
    } else {
        pack(b, B);
        mpz_mul(R.get_mpz_t(), A.get_mpz_t(), B.get_mpz_t());
    }
    const std::size_t size = mpz_size(R.get_mpz_t());
    const mp_limb_t* w = mpz_limbs_read(R.get_mpz_t());
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t begin = i * limbs;
        if (begin >= size) break;
        std::size_t count = std::min(limbs, size - begin);
        while (count > 0 && w[begin + count - 1] == 0) --count;
        if (count > 0) emit(i, w + begin, count);
    }
}

}  // namespace tovalix

// The word primes of the class group's norms.
#include "numberfield/class_group_norm_form.h"

#include "numbertheory/primality.h"

namespace tovalix::class_group_detail {

// Found once, on the first call: the search starts at 2^62 - 1, which is odd, and steps down by 2,
// so it only tests odd numbers.
ModularRing class_group_word_prime() {
    static const uint64_t prime = [] {
        uint64_t q = (uint64_t(1) << 62) - 1;
        while (!is_probable_prime(mpz_class(static_cast<unsigned long>(q)))) q -= 2;
        return q;
    }();
    return ModularRing::of_known_prime(prime);
}

ModularRing class_group_second_word_prime() {
    static const uint64_t prime = [] {
        // Starts two below the first word prime, so the result is a different, smaller probable
        // prime, which the two-residue Chinese remaindering needs.
        uint64_t q = class_group_word_prime().modulus() - 2;
        while (!is_probable_prime(mpz_class(static_cast<unsigned long>(q)))) q -= 2;
        return q;
    }();
    return ModularRing::of_known_prime(prime);
}

}  // namespace tovalix::class_group_detail

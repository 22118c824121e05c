// RandomSource: GMP's Mersenne Twister state, seeded once per computation.
#include "base/random.h"

namespace tovalix {

RandomSource::RandomSource(uint64_t seed) : seed_(seed) {
    gmp_randinit_mt(state_);
    mpz_class s;
    mpz_import(s.get_mpz_t(), 1, -1, sizeof(seed), 0, 0, &seed);
    gmp_randseed(state_, s.get_mpz_t());
}

RandomSource::~RandomSource() { gmp_randclear(state_); }

uint64_t RandomSource::next() {
    // Two 32-bit draws: unsigned long is 64 bits here, but GMP's word draws
    // are defined for any width up to it.
    const uint64_t hi = gmp_urandomb_ui(state_, 32);
    const uint64_t lo = gmp_urandomb_ui(state_, 32);
    return (hi << 32) | lo;
}

uint64_t RandomSource::uniform(uint64_t lo, uint64_t hi) {
    const uint64_t span = hi - lo;  // the count of values minus one
    if (span == ~uint64_t(0)) return next();
    // Rejection of the incomplete last block keeps every value equally likely.
    const uint64_t count = span + 1;
    const uint64_t limit = ~uint64_t(0) - (~uint64_t(0) % count + 1) % count;
    uint64_t x;
    do {
        x = next();
    } while (x > limit);
    return lo + x % count;
}

mpz_class RandomSource::integer_bits(unsigned bits) {
    mpz_class r;
    mpz_urandomb(r.get_mpz_t(), state_, bits);
    return r;
}

}  // namespace tovalix

// RandomSource: the one seedable random generator of a computation.
#pragma once

#include <gmp.h>
#include <gmpxx.h>

#include <cstdint>

namespace tovalix {

// Randomised algorithms (random primes, sample points) take a RandomSource
// made for the computation from a seed, so that a run, a failing test above
// all, can be repeated from that seed alone. Machine words and big integers
// come from one GMP random state (gmp_randstate_t, Mersenne Twister). Not
// shared between threads: a task that needs randomness gets its own source,
// seeded from the caller's.
class RandomSource {
public:
    // The seed used when the caller has no reason to choose one.
    static constexpr uint64_t kDefaultSeed = 20261213;

    explicit RandomSource(uint64_t seed = kDefaultSeed);
    ~RandomSource();
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    uint64_t seed() const noexcept { return seed_; }

    // A uniform 64-bit word.
    uint64_t next();
    // Uniform in [lo, hi], lo <= hi (the whole range of words included).
    uint64_t uniform(uint64_t lo, uint64_t hi);
    // Uniform in [0, 2^bits).
    mpz_class integer_bits(unsigned bits);
    // A seed for a task's own source: the next word of this one.
    uint64_t derive_seed() { return next(); }

    // The GMP state, for GMP's own random functions.
    __gmp_randstate_struct* gmp_state() noexcept { return state_; }

private:
    uint64_t seed_;
    gmp_randstate_t state_;
};

}  // namespace tovalix

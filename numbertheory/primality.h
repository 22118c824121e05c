// Probable-prime test for integers of any size.
#pragma once

#include <gmpxx.h>

namespace tovalix {

// False for n < 2; otherwise true exactly when GMP's mpz_probab_prime_p with 25
// repetitions answers "probably prime" or "prime" (a Baillie-PSW test followed
// by Miller-Rabin rounds on random bases, so no composite is known to pass).
// Words are decided exactly by is_prime_u64_deterministic. Under a wall-clock
// limit, numbers of 8192 bits and more are first divided by the primes below
// 2^12 and then take GMP's first step, the strong test to base 2, polling
// between its squarings (a composite either exposes gets GMP's answer,
// false); a number that passes, as every composite 2^p - 1 with p prime does,
// takes GMP's whole test, or is refused at once with Error 304 when
// that would end past the deadline.
bool is_probable_prime(const mpz_class& n);

}  // namespace tovalix

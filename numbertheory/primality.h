// Probable-prime test for integers of any size.
#pragma once

#include <gmpxx.h>

namespace tovalix {

// False for n < 2; otherwise true exactly when GMP's mpz_probab_prime_p with 25
// repetitions answers "probably prime" or "prime" (a Baillie-PSW test followed
// by Miller-Rabin rounds on random bases, so no composite is known to pass).
// Words are decided exactly by is_prime_u64_deterministic.
bool is_probable_prime(const mpz_class& n);

}  // namespace tovalix

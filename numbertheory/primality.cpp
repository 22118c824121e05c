// Probable-prime test for integers of any size.
#include "numbertheory/primality.h"

#include "numbertheory/primes.h"

namespace tovalix {

bool is_probable_prime(const mpz_class& n) {
    if (sgn(n) <= 0) return false;
    if (mpz_fits_ulong_p(n.get_mpz_t()) != 0) return is_prime_u64_deterministic(mpz_get_ui(n.get_mpz_t()));
    return mpz_probab_prime_p(n.get_mpz_t(), 25) > 0;
}

}  // namespace tovalix

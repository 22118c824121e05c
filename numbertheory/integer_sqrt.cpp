// The integer square root and the shared integer constant one.
#include "numbertheory/integer_sqrt.h"

namespace tovalix {

// GMP's square root is exact at every size, so one branch serves all.
mpz_class integer_sqrt_floor(const mpz_class& x) {
    if (sgn(x) <= 0) return mpz_class(0);
    mpz_class r;
    mpz_sqrt(r.get_mpz_t(), x.get_mpz_t());
    return r;
}

const mpz_class& static_mpz_one() {
    static const mpz_class one = 1;
    return one;
}

}  // namespace tovalix

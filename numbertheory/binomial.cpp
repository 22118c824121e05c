// Binomial coefficients of machine-size arguments.
#include "numbertheory/binomial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/error.h"

namespace tovalix {

mpz_class binomial_coefficient(std::uint64_t n, std::uint64_t k) {
    if (k > n) return 0;
    k = std::min(k, n - k);
    // log2 C(n, k) <= k log2(e n / k): a bound, so nothing admitted is refused.
    if (k > 0) {
        const long double bits =
            static_cast<long double>(k) * std::log2(std::exp(1.0L) * static_cast<long double>(n) / k);
        if (bits > static_cast<long double>(kMaxBinomialBits)) {
            // The bound may overshoot; the exact size decides near the limit.
            const long double exact = (std::lgamma(static_cast<long double>(n) + 1) -
                                       std::lgamma(static_cast<long double>(k) + 1) -
                                       std::lgamma(static_cast<long double>(n - k) + 1)) /
                                      std::log(2.0L);
            if (exact > static_cast<long double>(kMaxBinomialBits))
                throw Error(ErrorCode::kResourceLimit,
                            "the binomial coefficient would have about " +
                                std::to_string(static_cast<unsigned long long>(exact * 0.30103L)) +
                                " decimal digits, more than " + std::to_string(kMaxBinomialBits) + " bits allow");
        }
    }
    mpz_class c;
    mpz_bin_uiui(c.get_mpz_t(), n, k);
    return c;
}

}  // namespace tovalix

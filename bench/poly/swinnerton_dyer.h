// Swinnerton-Dyer polynomials: prod (x +- sqrt 2 +- sqrt 3 +- ... +- sqrt p_k), irreducible of
// degree 2^k with at least 2^(k-1) factors modulo every prime, the hard case of recombination.
#pragma once

#include <gmpxx.h>

#include <vector>

namespace tovalix::bench_support {

// Dense integer coefficients, entry i that of x^i.
inline std::vector<mpz_class> swinnerton_dyer(int k) {
    static const long primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
    std::vector<mpz_class> P{0, 1};
    for (int i = 0; i < k; ++i) {
        // P(x + s) P(x - s) with s^2 = q: P(x + s) = E(x) + s O(x), the product E^2 - q O^2.
        const long q = primes[i];
        const std::size_t d = P.size() - 1;
        std::vector<mpz_class> E(d + 1), O(d + 1);
        for (std::size_t n = 0; n <= d; ++n) {
            mpz_class binom = 1, qpow = 1;
            for (std::size_t j = 0; j <= n; ++j) {
                if (j > 0) binom = binom * static_cast<unsigned long>(n - j + 1) / static_cast<unsigned long>(j);
                if (j > 0 && j % 2 == 0) qpow *= q;
                const mpz_class t = P[n] * binom * qpow;
                if (j % 2 == 0) E[n - j] += t; else O[n - j] += t;
            }
        }
        std::vector<mpz_class> R(2 * d + 1);
        for (std::size_t a = 0; a <= d; ++a) {
            for (std::size_t b = 0; b <= d; ++b) R[a + b] += E[a] * E[b] - q * O[a] * O[b];
        }
        P = std::move(R);
    }
    return P;
}

}  // namespace tovalix::bench_support

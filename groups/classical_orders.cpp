// Orders of the classical groups over the field of q elements.
#include "groups/classical_orders.h"

#include <cmath>
#include <string>

#include "base/error.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

void require_field_size(std::uint64_t q) {
    if (!is_prime_power(q))
        throw Error(ErrorCode::kInvalidArgument,
                    "q must be a prime power (the size of a finite field), not " + std::to_string(q));
}

// Refuses an order of more than kMaxClassicalOrderBits bits before it is
// built; `exponent` is the total degree in q of the order's leading term.
void require_size(long double exponent, std::uint64_t q) {
    const long double bits = exponent * std::log2(static_cast<long double>(q));
    if (bits > static_cast<long double>(kMaxClassicalOrderBits))
        throw Error(ErrorCode::kResourceLimit, "the group order would have about " +
                                                   std::to_string(static_cast<unsigned long long>(bits * 0.30103L)) +
                                                   " decimal digits, more than " +
                                                   std::to_string(kMaxClassicalOrderBits) + " bits allow");
}

mpz_class power(std::uint64_t q, std::uint64_t e) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), q, e);
    return r;
}

// prod_(k=lo..hi-1) (q^(step k) + sign(k)) by binary splitting: the factors
// are multiplied in a balanced tree, so that orders of millions of bits cost
// a few large multiplications instead of thousands of ever longer ones.
template <class Sign>
mpz_class power_factor_product(std::uint64_t q, std::uint64_t step, std::uint64_t lo, std::uint64_t hi, Sign sign) {
    if (hi - lo <= 8) {
        mpz_class product = 1;
        for (std::uint64_t k = lo; k < hi; ++k) product *= power(q, step * k) + sign(k);
        return product;
    }
    const std::uint64_t mid = lo + (hi - lo) / 2;
    return power_factor_product(q, step, lo, mid, sign) * power_factor_product(q, step, mid, hi, sign);
}

// q^(m^2) prod_(i=1..m) (q^(2i) - 1), the common part of Sp(2m) and O(2m+1).
mpz_class symplectic_product(std::uint64_t m, std::uint64_t q) {
    return power(q, m * m) * power_factor_product(q, 2, 1, m + 1, [](std::uint64_t) { return -1; });
}

}  // namespace

bool is_prime_power(std::uint64_t q) {
    if (q < 2) return false;
    mpz_class n(static_cast<unsigned long>(q));
    for (unsigned long k = 1; k < 64; ++k) {
        mpz_class r;
        if (mpz_root(r.get_mpz_t(), n.get_mpz_t(), k) != 0 && is_prime_u64_deterministic(r.get_ui())) return true;
        if (r < 2) break;
    }
    return false;
}

mpz_class general_linear_order(std::uint64_t n, std::uint64_t q) {
    require_field_size(q);
    require_size(static_cast<long double>(n) * n, q);
    // prod (q^n - q^i) = q^(n(n-1)/2) prod_(k=1..n) (q^k - 1)
    return power(q, n * (n - (n > 0)) / 2) * power_factor_product(q, 1, 1, n + 1, [](std::uint64_t) { return -1; });
}

mpz_class special_linear_order(std::uint64_t n, std::uint64_t q) {
    mpz_class result = general_linear_order(n, q);
    if (n == 0) return result;
    mpz_divexact_ui(result.get_mpz_t(), result.get_mpz_t(), q - 1);
    return result;
}

mpz_class symplectic_order(std::uint64_t m, std::uint64_t q) {
    require_field_size(q);
    require_size(static_cast<long double>(m) * (2.0L * m + 1), q);
    return symplectic_product(m, q);
}

mpz_class unitary_order(std::uint64_t n, std::uint64_t q) {
    require_field_size(q);
    require_size(static_cast<long double>(n) * n, q);
    return power(q, n * (n - (n > 0)) / 2) *
           power_factor_product(q, 1, 1, n + 1, [](std::uint64_t j) { return j % 2 == 1 ? 1 : -1; });
}

mpz_class orthogonal_order(std::uint64_t n, std::uint64_t q) {
    if (n % 2 == 0)
        throw Error(ErrorCode::kInvalidArgument,
                    "orthogonal_order: only odd dimension supported (use explicit \u00b1 type)");
    require_field_size(q);
    if (q % 2 == 0)
        throw Error(ErrorCode::kInvalidArgument, "orthogonal_order: q must be odd, not " + std::to_string(q));
    const std::uint64_t c = (n - 1) / 2;
    require_size(static_cast<long double>(c) * (2.0L * c + 1), q);
    return 2 * symplectic_product(c, q);
}

}  // namespace tovalix

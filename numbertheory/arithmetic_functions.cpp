// The multiplicative arithmetic functions, from the factorisation of their argument.
#include "numbertheory/arithmetic_functions.h"

#include <bit>
#include <string>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/scratch_mpz.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {
namespace {

void require_nonnegative(const mpz_class& n, const char* function) {
    if (n < 0)
        throw Error(ErrorCode::kInvalidArgument,
                    std::string(function) + ": n must be at least 0, not " + n.get_str());
}


// 4 or 6 times the character sum Σ_{d | n} χ(d) of a character of conductor 4
// or 3 that is 1 on the primes ≡ 1 and -1 on the primes ≡ -1 (the prime
// dividing the conductor counts as 1): multiplicative, so one factorisation.
mpz_class theta_count(const mpz_class& n, unsigned long conductor, unsigned long units) {
    if (n < 0) return 0;
    if (n == 0) return 1;
    mpz_class product = units;
    for (const auto& [p, e] : factor_integer(n)) {
        const unsigned long r = mpz_fdiv_ui(p.get_mpz_t(), conductor);
        if (r == 1)
            product *= e + 1;
        else if (r == conductor - 1 && e % 2 == 1)
            return 0;
    }
    return product;
}

}  // namespace

int kronecker_symbol(std::int64_t a, std::int64_t n) {
    // In machine words (class-number sums take millions of these): the
    // magnitudes as unsigned words hold 2^63, and a mod |n| is formed from
    // |a| so that -2^63 needs no special case.
    const bool a_negative = a < 0;
    const std::uint64_t a_abs = a_negative ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (m == 0) return a_abs == 1 ? 1 : 0;
    int result = n < 0 && a_negative ? -1 : 1;
    if ((m & 1) == 0) {
        if ((a_abs & 1) == 0) return 0;
        const int twos = std::countr_zero(m);
        m >>= twos;
        // (a/2) = 1 for a = ±1 mod 8, -1 for a = ±3 mod 8; a's sign keeps a mod 8 up to ±.
        const std::uint64_t a8 = a_abs & 7;
        if ((twos & 1) != 0 && (a8 == 3 || a8 == 5)) result = -result;
    }
    // Jacobi (a/m) for odd m: a mod m >= 0 from |a| mod m and the sign.
    std::uint64_t x = a_abs % m;
    if (a_negative && x != 0) x = m - x;
    while (x != 0) {
        const int twos = std::countr_zero(x);
        x >>= twos;
        if ((twos & 1) != 0 && ((m & 7) == 3 || (m & 7) == 5)) result = -result;
        if ((x & 3) == 3 && (m & 3) == 3) result = -result;
        std::swap(x, m);
        x %= m;
    }
    return m == 1 ? result : 0;
}

int kronecker_symbol(const mpz_class& a, const mpz_class& n) { return mpz_kronecker(a.get_mpz_t(), n.get_mpz_t()); }

int mobius_mu(const mpz_class& n) {
    if (n < 1) throw Error(ErrorCode::kInvalidArgument, "mobius_mu: n must be at least 1, not " + n.get_str());
    int mu = 1;
    for (const auto& factor : factor_integer(n)) {
        if (factor.second > 1) return 0;
        mu = -mu;
    }
    return mu;
}

mpz_class euler_phi(const mpz_class& n) {
    require_nonnegative(n, "euler_phi");
    if (n == 0) return 0;
    mpz_class phi = 1;
    for (const auto& [p, e] : factor_integer(n)) {
        mpz_class power;
        mpz_pow_ui(power.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e - 1));
        phi *= power * (p - 1);
    }
    return phi;
}

std::uint64_t euler_phi(std::uint64_t n) {
    mpz_class v;
    mpz_import(v.get_mpz_t(), 1, -1, sizeof n, 0, 0, &n);
    const mpz_class phi = euler_phi(v);
    std::uint64_t out = 0;
    mpz_export(&out, nullptr, -1, sizeof out, 0, 0, phi.get_mpz_t());
    return out;
}

mpz_class divisor_sigma(std::uint64_t k, const mpz_class& n) {
    require_nonnegative(n, "divisor_sigma");
    if (n == 0) return 0;
    // σ_k(n) < 2·n^k for k >= 2 and < n·(1 + ln n) below: about k·log2 n bits.
    const std::uint64_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
    if (k > 0 && (k > kMaxDivisorSigmaBits || bits > kMaxDivisorSigmaBits / k))
        throw Error(ErrorCode::kResourceLimit, "divisor_sigma: sigma_" + std::to_string(k) + "(n) would have about " +
                                                   std::to_string(k) + " * " + std::to_string(bits) +
                                                   " bits, more than " + std::to_string(kMaxDivisorSigmaBits) +
                                                   " allow");
    mpz_class sigma = 1;
    for (const auto& [p, e] : factor_integer(n)) {
        if (k == 0) {
            sigma *= e + 1;
            continue;
        }
        // (p^(k(e+1)) - 1) / (p^k - 1), exact.
        mpz_class pk, top;
        mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(k));
        mpz_pow_ui(top.get_mpz_t(), pk.get_mpz_t(), static_cast<unsigned long>(e) + 1);
        top -= 1;
        pk -= 1;
        mpz_divexact(top.get_mpz_t(), top.get_mpz_t(), pk.get_mpz_t());
        sigma *= top;
    }
    return sigma;
}

std::vector<mpz_class> divisor_sigma_table(unsigned k, std::uint64_t count) {
    if (count == 0) return {};
    const std::uint64_t top = count - 1;
    const unsigned top_bits = top == 0 ? 1 : 64 - static_cast<unsigned>(__builtin_clzll(top));
    if (static_cast<std::uint64_t>(k) * top_bits > kMaxDivisorSigmaBits)
        throw Error(ErrorCode::kResourceLimit, "divisor_sigma_table: the entries would have more than " +
                                                   std::to_string(kMaxDivisorSigmaBits) + " bits");
    // Each entry: the mpz header and its limbs.
    const std::size_t entry_bytes = sizeof(mpz_class) + (static_cast<std::size_t>(k) * top_bits + 2 + 63) / 64 * 8;
    require_memory(memory_product(count, entry_bytes), "the divisor-sum table");
    std::vector<mpz_class> out(count);
    // σ_k(n) < 2·n^k for k >= 2 and < n·(2 + log2 n) below, so 128-bit words
    // hold every entry while k·log2(top) + 2 < 128: one word addition per
    // divisor instead of an mpz one.
    if (static_cast<std::uint64_t>(k) * top_bits + 8 < 128) {
        require_memory(memory_product(count, sizeof(unsigned __int128)), "the divisor-sum table");
        std::vector<unsigned __int128> sums(count, 0);
        for (std::uint64_t d = 1; d <= top; ++d) {
            unsigned __int128 power = 1;
            for (unsigned i = 0; i < k; ++i) power *= d;
            check_wall_clock_limit(top / d);
            for (std::uint64_t m = d; m <= top; m += d) sums[m] += power;
        }
        for (std::uint64_t m = 1; m <= top; ++m) out[m] = mpz_from_uint128(sums[m]);
        return out;
    }
    mpz_class power;
    for (std::uint64_t d = 1; d <= top; ++d) {
        mpz_ui_pow_ui(power.get_mpz_t(), d, k);
        check_wall_clock_limit(top / d);
        for (std::uint64_t m = d; m <= top; m += d) out[m] += power;
    }
    return out;
}

mpz_class sum_of_two_squares_count(const mpz_class& n) { return theta_count(n, 4, 4); }

mpz_class eisenstein_norm_count(const mpz_class& n) { return theta_count(n, 3, 6); }

}  // namespace tovalix

// Probable-prime test for integers of any size.
#include "numbertheory/primality.h"

#include <cstdint>

#include "base/deadline.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// From this many bits on, one mpz_probab_prime_p call on a prime takes a
// large part of a second (a strong test is one modular square a bit), too
// long to leave unpolled under a deadline.
constexpr std::size_t kPolledBits = 8192;

// Operations of one modular square of n limbs, for the weighted poll.
uint64_t square_work(std::size_t limbs) { return static_cast<uint64_t>(limbs) * limbs; }

// True when n (at least 2^12) has a prime factor below 2^12, the primes of
// small_primes(): a composite settled before any exponentiation.
bool has_small_factor(const mpz_class& n) {
    for (const uint32_t p : small_primes()) {
        if (mpz_divisible_ui_p(n.get_mpz_t(), p) != 0) return true;
    }
    return false;
}

// Strong probable-prime test to base 2 of odd n > 2^64, polling the deadline
// between the squarings: 2^d mod n (n - 1 = d 2^s, d odd) by squarings in
// Montgomery form, where the doublings for the bits of d are shifts.
bool strong_probable_prime_base_2(const mpz_class& n) {
    mpz_class d = n - 1;
    const mp_bitcnt_t s = mpz_scan1(d.get_mpz_t(), 0);
    mpz_tdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), s);
    const std::size_t limbs = mpz_size(n.get_mpz_t());
    const mp_bitcnt_t rbits = static_cast<mp_bitcnt_t>(limbs) * GMP_NUMB_BITS;
    const uint64_t work = square_work(limbs) * 3;
    // ninv = -n^(-1) mod R, R = 2^rbits.
    mpz_class r_mod, ninv, t, m;
    mpz_setbit(r_mod.get_mpz_t(), rbits);
    mpz_invert(ninv.get_mpz_t(), n.get_mpz_t(), r_mod.get_mpz_t());
    mpz_sub(ninv.get_mpz_t(), r_mod.get_mpz_t(), ninv.get_mpz_t());
    // t -> t / R mod n for 0 <= t < n R.
    auto redc = [&](mpz_class& x) {
        mpz_tdiv_r_2exp(m.get_mpz_t(), x.get_mpz_t(), rbits);
        mpz_mul(m.get_mpz_t(), m.get_mpz_t(), ninv.get_mpz_t());
        mpz_tdiv_r_2exp(m.get_mpz_t(), m.get_mpz_t(), rbits);
        mpz_addmul(x.get_mpz_t(), m.get_mpz_t(), n.get_mpz_t());
        mpz_tdiv_q_2exp(x.get_mpz_t(), x.get_mpz_t(), rbits);
        if (cmp(x, n) >= 0) x -= n;
    };
    auto square = [&](mpz_class& x) {
        check_wall_clock_limit(work);
        mpz_mul(t.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
        redc(t);
        mpz_swap(x.get_mpz_t(), t.get_mpz_t());
    };
    // x = 2 R mod n, the Montgomery form of 2; one = R mod n, minus_one = n - one.
    mpz_class x, one;
    mpz_setbit(one.get_mpz_t(), rbits);
    mpz_mod(one.get_mpz_t(), one.get_mpz_t(), n.get_mpz_t());
    mpz_mul_2exp(x.get_mpz_t(), one.get_mpz_t(), 1);
    if (cmp(x, n) >= 0) x -= n;
    const mpz_class minus_one = n - one;
    for (mp_bitcnt_t bit = mpz_sizeinbase(d.get_mpz_t(), 2) - 1; bit-- > 0;) {
        square(x);
        if (mpz_tstbit(d.get_mpz_t(), bit) != 0) {
            mpz_mul_2exp(x.get_mpz_t(), x.get_mpz_t(), 1);
            if (cmp(x, n) >= 0) x -= n;
        }
    }
    if (x == one || x == minus_one) return true;
    for (mp_bitcnt_t i = 1; i < s; ++i) {
        square(x);
        if (x == minus_one) return true;
        if (x == one) return false;
    }
    return false;
}

}  // namespace

bool is_probable_prime(const mpz_class& n) {
    if (sgn(n) <= 0) return false;
    if (mpz_fits_ulong_p(n.get_mpz_t()) != 0) return is_prime_u64_deterministic(mpz_get_ui(n.get_mpz_t()));
    // Under a deadline a large n with no small factor is first put to the
    // strong test to base 2, which GMP's test begins with, in pieces between
    // polls. A composite that fails it is settled; passing it proves nothing,
    // as every strong pseudoprime to base 2 passes (2047 = 23·89 the least,
    // and every composite 2^p - 1 with p prime, since 2^p = 1 modulo it). So
    // a number that passes takes GMP's whole test, weighed first as four
    // times that round (the Lucas test and one more round) and refused at
    // once when it would end past the deadline. (Timing a square or two
    // proved too noisy a weight to skip this step by.)
    if (wall_clock_limit_seconds() != 0 && mpz_sizeinbase(n.get_mpz_t(), 2) >= kPolledBits) {
        if (has_small_factor(n)) return false;
        const int64_t start = wall_clock_now_ns();
        if (!strong_probable_prime_base_2(n)) return false;
        check_wall_clock_room((wall_clock_now_ns() - start) * 4);
    }
    return mpz_probab_prime_p(n.get_mpz_t(), 25) > 0;
}

}  // namespace tovalix

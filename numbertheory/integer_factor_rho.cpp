// Pollard's rho method with Brent's cycle search (R. P. Brent, BIT 20 (1980) 176-184).
#include "numbertheory/integer_factor_rho.h"

#include <algorithm>
#include <numeric>

#include "base/deadline.h"
#include "base/word_mod.h"

namespace tovalix {

namespace {

uint64_t absdiff(uint64_t a, uint64_t b) noexcept { return a > b ? a - b : b - a; }

// Products of |x - y| are batched so that one gcd serves many steps.
constexpr uint64_t kBatch = 128;

}  // namespace

uint64_t pollard_brent_split_u64(uint64_t n) {
    if (n % 2 == 0) return 2;
    for (uint64_t c = 1;; ++c) {
        uint64_t y = 2, x = 2, ys = 2, q = 1, g = 1;
        auto f = [&](uint64_t v) { return (mulmod_u64(v, v, n) + c) % n; };
        for (uint64_t r = 1; g == 1; r <<= 1) {
            x = y;
            for (uint64_t i = 0; i < r; ++i) y = f(y);
            for (uint64_t k = 0; k < r && g == 1; k += kBatch) {
                ys = y;
                const uint64_t steps = std::min(kBatch, r - k);
                for (uint64_t i = 0; i < steps; ++i) {
                    y = f(y);
                    q = mulmod_u64(q, absdiff(x, y), n);
                }
                g = std::gcd(q, n);
            }
            check_wall_clock_limit();
        }
        if (g == n) {
            // The batch overshot: step again one at a time from its start.
            do {
                ys = f(ys);
                g = std::gcd(absdiff(x, ys), n);
            } while (g == 1);
        }
        if (g != n) return g;
    }
}

mpz_class pollard_brent_split(const mpz_class& n, uint64_t budget) {
    mpz_class x, y, ys, q, t, g;
    // A step is a modular square of n's limbs: the polls are weighed by it, so
    // that a number of thousands of digits reads the clock every few steps.
    const uint64_t limbs = mpz_size(n.get_mpz_t());
    const uint64_t step_work = limbs * limbs;
    uint64_t used = 0;
    for (unsigned long c = 1; used < budget; ++c) {
        y = 2;
        q = 1;
        g = 1;
        auto f = [&](mpz_class& v) {
            mpz_mul(v.get_mpz_t(), v.get_mpz_t(), v.get_mpz_t());
            mpz_add_ui(v.get_mpz_t(), v.get_mpz_t(), c);
            mpz_tdiv_r(v.get_mpz_t(), v.get_mpz_t(), n.get_mpz_t());
        };
        for (uint64_t r = 1; g == 1 && used < budget; r <<= 1) {
            x = y;
            for (uint64_t i = 0; i < r; i += kBatch) {
                const uint64_t steps = std::min(kBatch, r - i);
                for (uint64_t j = 0; j < steps; ++j) f(y);
                check_wall_clock_limit(steps * step_work);
            }
            used += r;
            for (uint64_t k = 0; k < r && g == 1; k += kBatch) {
                ys = y;
                const uint64_t steps = std::min(kBatch, r - k);
                for (uint64_t i = 0; i < steps; ++i) {
                    f(y);
                    mpz_sub(t.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
                    mpz_mul(q.get_mpz_t(), q.get_mpz_t(), t.get_mpz_t());
                    mpz_tdiv_r(q.get_mpz_t(), q.get_mpz_t(), n.get_mpz_t());
                }
                used += steps;
                mpz_gcd(g.get_mpz_t(), q.get_mpz_t(), n.get_mpz_t());
                check_wall_clock_limit(steps * 2 * step_work);
            }
        }
        if (g == n) {
            do {
                f(ys);
                mpz_sub(t.get_mpz_t(), x.get_mpz_t(), ys.get_mpz_t());
                mpz_gcd(g.get_mpz_t(), t.get_mpz_t(), n.get_mpz_t());
            } while (g == 1);
        }
        if (g != 1 && g != n) return g;
    }
    return 0;
}

}  // namespace tovalix

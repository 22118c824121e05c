// Exact solution of a non-singular rational system by p-adic lifting (Dixon).
#include "matrix/dixon_solve.h"

#include <gmpxx.h>

#include <algorithm>

#include "base/deadline.h"
#include "matrix/modular_elimination.h"

namespace tovalix {

namespace {

// Three primes modulo which A is singular make a singular A far more likely
// than bad luck; elimination then settles it.
constexpr std::size_t kPrimesTried = 3;

}  // namespace

std::optional<std::vector<Rational>> solve_nonsingular_dixon(const RationalMatrix& a, const std::vector<Rational>& b) {
    const std::size_t n = a.rows();
    if (a.cols() != n || b.size() != n) return std::nullopt;
    if (n == 0) return std::vector<Rational>();
    const IntegerSystem s = integer_system(a, &b);

    std::optional<ModularMatrix> C;
    std::size_t prime_index = 0;
    for (; prime_index < kPrimesTried && !C; ++prime_index) {
        const HalfWordField F(half_word_prime(prime_index));
        C = inverse_mod(reduce_mod(s, F), F);
    }
    if (!C) return std::nullopt;
    const HalfWordField F(half_word_prime(prime_index - 1));
    const uint32_t p = F.modulus();

    const CramerBounds bounds = cramer_bounds(s);
    const mpz_class& N = bounds.N;
    const mpz_class& D = bounds.D;
    const mpz_class needed = bounds.needed();

    // Lifting: digits[d][i] is digit d of x_i.
    PadicLifting lifting(s, *C, F);
    std::vector<std::vector<uint64_t>> digits;
    mpz_class M = 1;
    while (M <= needed) {
        check_wall_clock_limit();
        digits.push_back(lifting.next_digit());
        mpz_mul_ui(M.get_mpz_t(), M.get_mpz_t(), p);
    }
    // x modulo M = p^k by Horner's rule over the digits.
    std::vector<mpz_class> X(n, mpz_class(0));
    for (std::size_t d = digits.size(); d-- > 0;) {
        for (std::size_t i = 0; i < n; ++i) {
            mpz_mul_ui(X[i].get_mpz_t(), X[i].get_mpz_t(), p);
            mpz_add_ui(X[i].get_mpz_t(), X[i].get_mpz_t(), digits[d][i]);
        }
    }

    // The entries share the denominator det A: try the one found so far on
    // each entry before reconstructing it on its own.
    mpz_class half = M / 2, den = 1, w;
    std::vector<mpz_class> num(n);
    for (std::size_t i = 0; i < n; ++i) {
        w = den * X[i] % M;
        if (w > half) w -= M;
        if (abs(w) <= N * den) {
            num[i] = w;
            continue;
        }
        std::optional<Rational> v = rational_reconstruction(X[i], M, N, D);
        if (!v) return std::nullopt;
        // Bring every entry so far to the new common denominator.
        mpz_class g, l;
        mpz_lcm(l.get_mpz_t(), den.get_mpz_t(), v->denominator().get_mpz_t());
        const mpz_class up = l / den;
        for (std::size_t k = 0; k < i; ++k) num[k] *= up;
        num[i] = v->numerator() * (l / v->denominator());
        den = l;
    }
    // Verification in integers: A (num / den) = b, that is A num = den b.
    mpz_class lhs;
    bool ok = true;
    for (std::size_t i = 0; i < n && ok; ++i) {
        lhs = 0;
        for (std::size_t j = 0; j < n; ++j) mpz_addmul(lhs.get_mpz_t(), s.a[i * n + j].get_mpz_t(), num[j].get_mpz_t());
        ok = lhs == den * s.b[i];
    }
    std::vector<Rational> x;
    x.reserve(n);
    if (ok) {
        for (std::size_t i = 0; i < n; ++i) x.emplace_back(mpz_class(num[i]), mpz_class(den));
        return x;
    }
    // A shared denominator that only looked right: every entry on its own,
    // which the bound 2 N D < p^k makes exact.
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<Rational> v = rational_reconstruction(X[i], M, N, D);
        if (!v) return std::nullopt;
        x.push_back(std::move(*v));
    }
    return x;
}

}  // namespace tovalix

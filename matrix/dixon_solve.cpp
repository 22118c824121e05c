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

std::optional<DixonSolution> solve_integer_system_dixon(const IntegerSystem& s) {
    const std::size_t n = s.rows;
    DixonSolution out;
    if (n == 0) {
        out.den = 1;
        out.det_mod_prime = 1;
        return out;
    }
    std::optional<ModularMatrix> C;
    std::size_t prime_index = 0;
    uint32_t det = 0;
    for (; prime_index < kPrimesTried && !C; ++prime_index) {
        const HalfWordField F(half_word_prime(prime_index));
        C = inverse_mod(reduce_mod(s, F), F, &det);
    }
    if (!C) return std::nullopt;
    const HalfWordField F(half_word_prime(prime_index - 1));
    const uint32_t p = F.modulus();
    out.prime = p;
    out.det_mod_prime = det;

    const CramerBounds bounds = cramer_bounds(s);
    const mpz_class& N = bounds.N;
    const mpz_class& D = bounds.D;
    const mpz_class needed = bounds.needed();

    // Lifting: digits[d][i] is digit d of x_i.
    PadicLifting lifting(s, *C, F);
    std::vector<std::vector<uint64_t>> digits;
    mpz_class M = 1;
    while (M <= needed) {
        check_wall_clock_limit(n * n);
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
        mpz_class l;
        mpz_lcm(l.get_mpz_t(), den.get_mpz_t(), v->denominator().get_mpz_t());
        const mpz_class up = l / den;
        for (std::size_t k = 0; k < i; ++k) num[k] *= up;
        num[i] = v->numerator() * (l / v->denominator());
        den = l;
    }
    // Verification in integers: A (num / den) = b, that is A num = den b.
    // Then num / den is the solution, and den, the lcm of denominators of
    // entries in lowest terms, is the least common denominator.
    const auto verified = [&] {
        mpz_class lhs;
        for (std::size_t i = 0; i < n; ++i) {
            lhs = 0;
            for (std::size_t j = 0; j < n; ++j)
                mpz_addmul(lhs.get_mpz_t(), s.a[i * n + j].get_mpz_t(), num[j].get_mpz_t());
            if (lhs != den * s.b[i]) return false;
        }
        return true;
    };
    if (!verified()) {
        // A shared denominator that only looked right: every entry on its
        // own, which the bound 2 N D < p^k makes exact.
        std::vector<Rational> x;
        x.reserve(n);
        den = 1;
        for (std::size_t i = 0; i < n; ++i) {
            std::optional<Rational> v = rational_reconstruction(X[i], M, N, D);
            if (!v) return std::nullopt;
            mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), v->denominator().get_mpz_t());
            x.push_back(std::move(*v));
        }
        for (std::size_t i = 0; i < n; ++i) num[i] = x[i].numerator() * (den / x[i].denominator());
    }
    out.num = std::move(num);
    out.den = std::move(den);
    return out;
}

std::optional<std::vector<Rational>> solve_nonsingular_dixon(const RationalMatrix& a, const std::vector<Rational>& b) {
    const std::size_t n = a.rows();
    if (a.cols() != n || b.size() != n) return std::nullopt;
    if (n == 0) return std::vector<Rational>();
    std::optional<DixonSolution> s = solve_integer_system_dixon(integer_system(a, &b));
    if (!s) return std::nullopt;
    std::vector<Rational> x;
    x.reserve(n);
    for (std::size_t i = 0; i < n; ++i) x.emplace_back(std::move(s->num[i]), mpz_class(s->den));
    return x;
}

}  // namespace tovalix

// The best rational with a bounded denominator for a double: its continued fraction read exactly.
#include "base/rational_approximation.h"

#include <cmath>
#include <utility>

namespace tovalix {

namespace {

// The budget of partial quotients and the fraction below which the
// expansion is taken as finished: a double carries 53 bits, so a complete
// quotient within 1e-12 of an integer is a short fraction that rounding
// lengthened.
constexpr int kMaxPartialQuotients = 20;

}  // namespace

Rational rational_from_double(double x, std::uint32_t max_denominator) {
    if (x == 0.0 || !std::isfinite(x)) return Rational(0);
    if (max_denominator == 0) max_denominator = 1;
    const mpz_class bound(static_cast<unsigned long>(max_denominator));
    const Rational exact = Rational(x).abs();
    // v = num/den is the current complete quotient, kept exact.
    mpz_class num = exact.numerator();
    mpz_class den = exact.denominator();
    const Rational tolerance(1, 1000000000000L);
    mpz_class h_prev(1), k_prev(0), h_prev2(0), k_prev2(1);
    for (int taken = 0;;) {
        mpz_class a, rest;
        mpz_fdiv_qr(a.get_mpz_t(), rest.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        if (a > bound) break;
        mpz_class h = a * h_prev + h_prev2;
        mpz_class k = a * k_prev + k_prev2;
        if (k > bound) break;
        h_prev2 = std::move(h_prev);
        k_prev2 = std::move(k_prev);
        h_prev = std::move(h);
        k_prev = std::move(k);
        if (rest == 0 || Rational(rest, den) < tolerance) break;
        if (++taken == kMaxPartialQuotients) break;
        num = std::move(den);
        den = std::move(rest);
    }
    Rational result;
    if (k_prev == 0) {
        // The integer part alone is past the bound: the nearest multiple of 1/max_denominator.
        mpz_class scaled_num = exact.numerator() * bound * 2 + exact.denominator();
        mpz_class twice_den = exact.denominator() * 2;
        mpz_class n;
        mpz_fdiv_q(n.get_mpz_t(), scaled_num.get_mpz_t(), twice_den.get_mpz_t());
        result = Rational(std::move(n), mpz_class(bound));
    } else {
        result = Rational(std::move(h_prev), std::move(k_prev));
    }
    return x < 0 ? -result : result;
}

}  // namespace tovalix

// ζ and Dirichlet L-values on the shared evaluator's zeta, Hurwitz zeta and Bernoulli numbers.
#include "numbertheory/l_values.h"

#include <mpfr.h>

#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {
namespace {

// Below -2000 the Bernoulli numbers cost more than MPFR's zeta (which goes
// through the functional equation), and for L the exact sums are refused.
constexpr long kExactNegativeIntegers = 2000;

// s as a float of `precision` bits (exact when s is a dyadic fraction).
BigFloat real_of(const Rational& s, std::size_t precision) { return BigFloat(s, precision); }

// B_m(x) = Σ_k C(m, k) B_k x^(m-k), exact.
Rational bernoulli_polynomial(unsigned long m, const Rational& x) {
    // The coefficients C(m, k)·B_k are built first with a running binomial, then a Horner pass
    // evaluates the polynomial; everything stays exact, so the cost grows with m.
    Rational sum(0), binom(1);
    std::vector<Rational> coefficients(m + 1);
    for (unsigned long k = 0; k <= m; ++k) {
        coefficients[k] = binom * bernoulli(k);
        // C(m, k)·(m - k)/(k + 1) = C(m, k + 1); for m = 2 the binomial runs 1, 2, 1, and at k = m
        // it becomes 0 but is never used.
        binom = binom * Rational(static_cast<long>(m - k)) / Rational(static_cast<long>(k + 1));
    }
    // Horner from the coefficient of x^m (k = 0) down.
    for (unsigned long k = 0; k <= m; ++k) sum = sum * x + coefficients[k];
    return sum;
}

// Σ χ(a) for the sign list.
long character_sum(const std::vector<std::int64_t>& chi) {
    // For a valid real character this is nonzero only for the principal one, which is how
    // dirichlet_l_value detects the pole at s = 1.
    long total = 0;
    for (std::int64_t v : chi) total += v;
    return total;
}

// One evaluation at `bits` bits of working precision (s != 1, or s = 1 with Σχ = 0).
BigFloat l_value_analytic(const Rational& s, std::uint64_t q, const std::vector<std::int64_t>& chi, std::size_t bits) {
    BigFloat total(0L, bits);
    const bool at_one = s == Rational(1);
    // s gets 64 bits beyond the working precision, so a non-dyadic s such as 1/3 is rounded more
    // finely than the sum it feeds.
    const BigFloat sf = real_of(s, bits + 64);
    for (std::uint64_t a = 1; a <= q; ++a) {
        // a runs 1 … q, so a = q reads chi[0]; zero values add nothing and are skipped.
        if (chi[a % q] == 0) continue;
        check_wall_clock_limit_now();
        const BigFloat x(Rational(static_cast<long>(a), static_cast<long>(q)), bits);
        BigFloat term(bits);
        if (at_one)
            mpfr_digamma(term.get(), x.get(), MPFR_RNDN);
        else
            term = hurwitz_zeta(sf, x, bits);
        if (chi[a % q] > 0)
            total += term;
        else
            total -= term;
    }
    BigFloat scale(bits);
    if (at_one) {
        // -(1/q)·Σ χ(a) ψ(a/q)
        mpfr_div_ui(total.get(), total.get(), q, MPFR_RNDN);
        mpfr_neg(total.get(), total.get(), MPFR_RNDN);
        return total;
    }
    // q^(-s)
    BigFloat qf(static_cast<long>(q), bits);
    BigFloat minus_s = -sf;
    // scale = q^(-s), computed by MPFR's pow with the negated s.
    mpfr_pow(scale.get(), qf.get(), minus_s.get(), MPFR_RNDN);
    return total * scale;
}

// Whether a and b agree to `precision` bits relative to their size.
bool agree(const BigFloat& a, const BigFloat& b, std::size_t precision) {
    if (a.is_zero() && b.is_zero()) return true;
    BigFloat diff = a - b;
    if (diff.is_zero()) return true;
    // Relative test: with both exponents 10 and precision 53, the difference needs an exponent
    // below -45.
    const long scale = std::max(mpfr_get_exp(a.get()), mpfr_get_exp(b.get()));
    return mpfr_get_exp(diff.get()) < scale - static_cast<long>(precision) - 2;
}

}  // namespace

Rational zeta_even_rational_factor(unsigned long k) {
    // k = 0 is rejected, since ζ(0) is not of the form r·π^0 here.
    if (k == 0) throw Error(ErrorCode::kInvalidArgument, "zeta_even_rational_factor: k must be at least 1");
    // ζ(2k) = (-1)^(k+1) B_2k (2π)^(2k) / (2 (2k)!).
    mpz_class factorial, two_power;
    // (2π)^(2k)/2 leaves 2^(2k-1)·π^(2k), so r = B_2k·2^(2k-1)/(2k)! up to sign; for k = 1 this is
    // B_2.
    mpz_fac_ui(factorial.get_mpz_t(), 2 * k);
    mpz_ui_pow_ui(two_power.get_mpz_t(), 2, 2 * k - 1);
    Rational r = bernoulli(2 * k) * Rational(two_power) / Rational(factorial);
    // The sign (-1)^(k+1) is positive for odd k.
    return k % 2 == 1 ? r : -r;
}

BigFloat riemann_zeta_value(const Rational& s, std::size_t precision) {
    if (s == Rational(1)) throw Error(ErrorCode::kDomainError, "zeta has a pole at s = 1");
    // Exact Bernoulli values serve the integers -1999 … 0; other s, including more negative
    // integers, go to the shared zeta.
    if (s.is_integer() && s.numerator() <= 0 && s.numerator() > -kExactNegativeIntegers) {
        // ζ(-n) = -B_(n+1)/(n+1) (and ζ(0) = -1/2), exact.
        const unsigned long n = static_cast<unsigned long>(-s.numerator().get_si());
        // n = 0 is handled apart, since the general formula would need B_1.
        const Rational value = n == 0 ? Rational(-1, 2) : -bernoulli(n + 1) / Rational(static_cast<long>(n + 1));
        return BigFloat(value, precision);
    }
    const BigFloat x = real_of(s, precision + 64);
    return zeta(x, precision);
}

BigFloat riemann_zeta_bigfloat(const BigFloat& s, std::size_t precision) {
    if (mpfr_cmp_ui(s.get(), 1) == 0) throw Error(ErrorCode::kDomainError, "zeta has a pole at s = 1");
    return zeta(s, precision);
}

std::optional<std::string> real_character_defect(std::uint64_t q, const std::vector<std::int64_t>& chi) {
    // The count is checked first, so every later chi[r] with r < q is in range.
    if (chi.size() != q)
        return "it needs exactly q = " + std::to_string(q) + " values chi(0) ... chi(" + std::to_string(q - 1) +
               "), not " + std::to_string(chi.size());
    const auto value = [&](std::uint64_t r) { return "chi(" + std::to_string(r) + ") = " + std::to_string(chi[r]); };
    for (std::uint64_t r = 0; r < q; ++r)
        if (chi[r] < -1 || chi[r] > 1) return value(r) + " is not -1, 0 or 1";
    // 1 % q is 0 when q = 1, where chi[0] must then be 1.
    if (chi[1 % q] != 1) return value(1 % q) + ", not 1";
    for (std::uint64_t r = 0; r < q; ++r) {
        // gcd(0, q) = q, so r = 0 is a unit only for q = 1.
        const bool unit = std::gcd(r, q) == 1;
        if (unit && chi[r] == 0) return value(r) + ", but " + std::to_string(r) + " is prime to " + std::to_string(q);
        if (!unit && chi[r] != 0)
            return value(r) + ", but " + std::to_string(r) + " and " + std::to_string(q) + " have a common factor";
    }
    // The primes below q that do not divide it generate the units, so
    // chi(a·p) = chi(a)·chi(p) for them and every unit a makes chi multiplicative.
    std::vector<bool> composite(q, false);
    // A sieve up to q; each prime that does not divide q is tested against every unit a.
    for (std::uint64_t p = 2; p < q; ++p) {
        if (composite[p]) continue;
        for (std::uint64_t m = p * p; m < q; m += p) composite[m] = true;
        if (q % p == 0) continue;
        check_wall_clock_limit_now();
        for (std::uint64_t a = 1; a < q; ++a) {
            if (chi[a] == 0) continue;
            const std::uint64_t ap = a * p % q;
            if (chi[ap] != chi[a] * chi[p])
                return value(ap) + ", but chi(" + std::to_string(a) + ")·chi(" + std::to_string(p) + ") = " +
                       std::to_string(chi[a] * chi[p]) + ": not multiplicative";
        }
    }
    // Every check passed: the list is a real character modulo q.
    return std::nullopt;
}

BigFloat kronecker_l_value_at_one(std::uint64_t q, std::int64_t d, std::size_t precision) {
    if (q == 0 || q > kMaxLFunctionModulus)
        throw Error(ErrorCode::kInvalidArgument, "kronecker_l_value_at_one: q must be from 1 to " +
                                                     std::to_string(kMaxLFunctionModulus));
    std::vector<std::int64_t> chi(q);
    for (std::uint64_t a = 1; a <= q; ++a)
        chi[a % q] = mpz_kronecker(mpz_class(static_cast<long>(d)).get_mpz_t(), mpz_class(static_cast<unsigned long>(a)).get_mpz_t());
    return dirichlet_l_value(Rational(1), q, chi, precision);
}

BigFloat dirichlet_l_value(const Rational& s, std::uint64_t q, const std::vector<std::int64_t>& chi,
                           std::size_t precision) {
    // Order matters: the modulus, then validity, then the pole; for q = 1 the list {1} has sum 1,
    // so s = 1 throws before ζ is reached.
    if (q == 0) throw Error(ErrorCode::kInvalidArgument, "the modulus must be at least 1");
    if (q > kMaxLFunctionModulus)
        throw Error(ErrorCode::kResourceLimit, "the modulus " + std::to_string(q) + " is beyond the largest one handled, " +
                                                   std::to_string(kMaxLFunctionModulus));
    if (const std::optional<std::string> defect = real_character_defect(q, chi))
        throw Error(ErrorCode::kInvalidArgument, "the values are no Dirichlet character modulo " + std::to_string(q) +
                                                     ": " + *defect);
    const long sum = character_sum(chi);
    if (s == Rational(1) && sum != 0)
        throw Error(ErrorCode::kDomainError, "L(s, chi) has a pole at s = 1: chi is the principal character");
    if (q == 1) return riemann_zeta_value(s, precision);
    // Non-positive integers take the exact Bernoulli-polynomial route; the limit keeps B_(n+1)
    // affordable.
    if (s.is_integer() && s.numerator() <= 0) {
        if (s.numerator() <= -kExactNegativeIntegers)
            throw Error(ErrorCode::kResourceLimit, "L(s, chi) is computed at the integers s > -" +
                                                       std::to_string(kExactNegativeIntegers) + ", not at s = " +
                                                       s.to_string());
        // L(-n, χ) = -q^n/(n+1)·Σ χ(a) B_(n+1)(a/q).
        const unsigned long n = static_cast<unsigned long>(-s.numerator().get_si());
        Rational total(0);
        for (std::uint64_t a = 1; a <= q; ++a) {
            if (chi[a % q] == 0) continue;
            // The deadline is checked once per nonzero term, since each term builds an exact
            // polynomial of degree n + 1.
            check_wall_clock_limit(n);
            // a/q is passed exactly, so the sum stays rational until the final rounding.
            const Rational b = bernoulli_polynomial(n + 1, Rational(static_cast<long>(a), static_cast<long>(q)));
            total = chi[a % q] > 0 ? total + b : total - b;
        }
        mpz_class qn;
        // q^n as an exact integer, so the result is rounded only once, to `precision`.
        mpz_ui_pow_ui(qn.get_mpz_t(), q, n);
        return BigFloat(-total * Rational(qn) / Rational(static_cast<long>(n + 1)), precision);
    }
    // Cancellation among the terms costs up to about log2(q) + log2(1/|s-1|) bits.
    std::size_t guard = 32 + 64 - static_cast<std::size_t>(__builtin_clzll(q));
    if (s != Rational(1)) {
        // Near the pole, cancellation adds bits: s = 1/2 adds 1, s = 1 + 1/1024 adds 10.
        const double gap = std::fabs((BigFloat(s, 64) - BigFloat(1L, 64)).to_double());
        if (gap < 1) guard += static_cast<std::size_t>(std::ceil(-std::log2(gap)));
    }
    // A first sum, then up to six more with the guard doubled each time (46, 92, 184, …), each
    // compared with the one before.
    BigFloat previous = l_value_analytic(s, q, chi, precision + guard);
    for (int attempt = 0; attempt < 6; ++attempt) {
        guard *= 2;
        BigFloat next = l_value_analytic(s, q, chi, precision + guard);
        if (agree(previous, next, precision)) {
            BigFloat out(precision);
            // The confirmed value is rounded down to the requested precision.
            mpfr_set(out.get(), next.get(), MPFR_RNDN);
            return out;
        }
        previous = std::move(next);
    }
    // No two successive sums agreed within six doublings.
    throw Error(ErrorCode::kPrecisionLoss, "L(s, chi) could not be confirmed to " + std::to_string(precision) + " bits");
}

}  // namespace tovalix

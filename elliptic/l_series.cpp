// Root numbers (Rohrlich, Variation of the root number in families of elliptic
// curves, 1993) and the rapidly converging series for L(E, 1) (Cremona,
// Algorithms for Modular Elliptic Curves, 2.11).
#include "elliptic/l_series.h"

#include <cmath>
#include <optional>

#include "base/error.h"
#include "elliptic/point_count.h"
#include "numbertheory/arithmetic_functions.h"

namespace tovalix {

namespace {

// (d/p) for a small d and an odd prime p.
int kronecker_small(long d, const mpz_class& p) { return kronecker_symbol(mpz_class(d), p); }

// Local root number at an additive prime p >= 5.
int additive_root_number(const GlobalReduction& g, const LocalReduction& local) {
    const Rational j = elliptic_j_invariant(g.minimal.curve);
    if (mpz_divisible_p(j.denominator().get_mpz_t(), local.p.get_mpz_t())) return kronecker_small(-1, local.p);
    const int e = 12 / std::gcd(12, local.discriminant_valuation);
    if (e == 2 || e == 6) return kronecker_small(-1, local.p);
    if (e == 3) return kronecker_small(-3, local.p);
    return kronecker_small(-2, local.p);  // e = 4
}

// The number of terms after which exp(-2π n x/sqrt(N)) < 2^-bits.
std::uint64_t term_count(double sqrt_n, double x, std::size_t bits) {
    return static_cast<std::uint64_t>(static_cast<double>(bits) * std::log(2.0) * sqrt_n / (2 * M_PI * x)) + 10;
}

// w from F(1/t) = w t^2 F(t); nothing when no t gives a clear sign.
std::optional<int> numeric_root_number(const GlobalReduction& g) {
    const double sqrt_n = std::sqrt(g.conductor.get_d());
    const double ts[] = {1.2, 1.1, 1.35, 1.05};
    const auto a = elliptic_an_coefficients(g, term_count(sqrt_n, 1.0 / 1.35, 64));
    for (double t : ts) {
        // Powers of q = exp(-2π t/sqrt(N)) by multiplication; 10^6 steps lose
        // far less than the 1e-6 the sign is read to.
        const long double q_t = std::exp(-2 * M_PI * t / sqrt_n), q_inv = std::exp(-2 * M_PI / (t * sqrt_n));
        long double f_t = 0, f_inv = 0, qn_t = 1, qn_inv = 1;
        for (std::size_t n = 1; n < a.size(); ++n) {
            qn_t *= q_t;
            qn_inv *= q_inv;
            f_t += a[n] * qn_t;
            f_inv += a[n] * qn_inv;
        }
        if (std::fabs(static_cast<double>(f_t)) < 1e-6) continue;
        const double w = static_cast<double>(f_inv / (f_t * t * t));
        if (std::fabs(w - 1) < 1e-6) return 1;
        if (std::fabs(w + 1) < 1e-6) return -1;
    }
    return std::nullopt;
}

}  // namespace

int elliptic_root_number(const GlobalReduction& g) {
    int w = -1;
    bool known = true;
    for (const auto& local : g.bad_primes) {
        switch (local.type) {
        case ReductionType::good: break;
        case ReductionType::split_multiplicative: w = -w; break;
        case ReductionType::nonsplit_multiplicative: break;
        case ReductionType::additive:
            if (local.p <= 3) known = false;
            else w *= additive_root_number(g, local);
            break;
        }
    }
    // With every local sign known the functional equation is a check, made
    // where it is cheap; otherwise it decides the signs at 2 and 3.
    const mpz_class bound = static_cast<unsigned long>(known ? kMaxConductorForRootNumberCheck
                                                             : kMaxConductorForNumericRootNumber);
    if (g.conductor > bound) {
        if (known) return w;
        throw Error(ErrorCode::kNotImplemented,
                    "root number: additive reduction at 2 or 3 with conductor " + g.conductor.get_str() +
                        " beyond the range of the numeric functional equation");
    }
    const auto numeric = numeric_root_number(g);
    if (!numeric)
        throw Error(ErrorCode::kConvergenceFailure, "root number: the functional equation gives no clear sign");
    if (known && *numeric != w)
        throw Error(ErrorCode::kConvergenceFailure, "root number: local root numbers give " + std::to_string(w) +
                                                        ", the functional equation " + std::to_string(*numeric));
    return *numeric;
}

BigFloat elliptic_l_value_at_one(const GlobalReduction& g, std::size_t precision) {
    const std::size_t prec = precision == 0 ? BigFloat::kDefaultPrecision : precision;
    if (elliptic_root_number(g) == -1) return BigFloat(0L, prec);
    const std::size_t work = prec + 32;
    const BigFloat sqrt_n = sqrt(BigFloat(Rational(g.conductor), work));
    const std::uint64_t count = term_count(sqrt_n.to_double(), 1.0, work);
    if (count > 100000000) throw Error(ErrorCode::kResourceLimit, "L(E, 1): conductor " + g.conductor.get_str() + " needs more than 10^8 terms");
    const auto a = elliptic_an_coefficients(g, count);
    // q = exp(-2π/sqrt(N)); q^n by repeated multiplication.
    const BigFloat q = exp(-(BigFloat(2L, work) * BigFloat::pi(work)) / sqrt_n);
    BigFloat qn(1L, work), sum(0L, work), term(work);
    for (std::uint64_t n = 1; n <= count; ++n) {
        mpfr_mul(qn.get(), qn.get(), q.get(), MPFR_RNDN);
        if (a[n] == 0) continue;
        mpfr_mul_si(term.get(), qn.get(), static_cast<long>(a[n]), MPFR_RNDN);
        mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_add(sum.get(), sum.get(), term.get(), MPFR_RNDN);
    }
    BigFloat out(prec);
    mpfr_mul_ui(out.get(), sum.get(), 2, MPFR_RNDN);
    return out;
}

}  // namespace tovalix

// L(1, χ_D), analytic class numbers and ray class numbers of quadratic fields.
#include "numbertheory/quadratic_l_values.h"

#include "base/deadline.h"
#include "base/error.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/quadratic_forms.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

// The largest |D0| < 0 whose class number is summed term by term.
constexpr long kMaxSummedClassNumberDiscriminant = 1000000;

// prod_(p | f) (1 - χ_D0(p)/p) times f, exactly.
Rational conductor_factor(const mpz_class& D0, const mpz_class& f) {
    Rational r(f);
    if (f == 1) return r;
    for (const auto& [p, e] : factor_integer(f)) {
        r = r * (Rational(1) - Rational(mpz_class(kronecker_symbol(D0, p)), p));
    }
    return r;
}

mpz_class fundamental_imaginary_class_number(const mpz_class& D0) {
    if (D0 < -kMaxSummedClassNumberDiscriminant) return imaginary_class_number(D0);
    const long n = -D0.get_si();
    mpz_class sum = 0;
    for (long a = 1; a < n; ++a) {
        check_wall_clock_limit();
        const int chi = kronecker_symbol(static_cast<std::int64_t>(D0.get_si()), static_cast<std::int64_t>(a));
        if (chi > 0) sum += a;
        if (chi < 0) sum -= a;
    }
    const long w = static_cast<long>(quadratic_order_unit_count(D0));
    return -w * sum / (2 * n);
}

void require_l_discriminant(const mpz_class& D) {
    if (!is_form_discriminant(D) || (D > 0 && mpz_perfect_square_p(D.get_mpz_t()))) {
        throw Error(ErrorCode::kInvalidArgument,
                    "D must be a quadratic discriminant (0 or 1 mod 4, not a square), not " + D.get_str());
    }
}

}  // namespace

BigFloat quadratic_l_value_at_one(const mpz_class& D, std::size_t precision) {
    require_l_discriminant(D);
    const DiscriminantConductor dc = fundamental_discriminant(D);
    const mpz_class& D0 = dc.fundamental;
    const std::size_t work = precision + 32;
    BigFloat L(work);
    const BigFloat pi = constant_value(NamedConstant::pi, work);
    if (D0 < 0) {
        const mpz_class h = imaginary_class_number(D0);
        const long w = static_cast<long>(quadratic_order_unit_count(D0));
        L = BigFloat(2L, work) * pi * BigFloat(Rational(h), work) /
            (BigFloat(w, work) * sqrt(BigFloat(Rational(mpz_class(-D0)), work)));
    } else {
        if (D0 > kMaxRealLValueDiscriminant) {
            throw Error(ErrorCode::kResourceLimit, "L(1, χ_D) is summed only for fundamental D up to " +
                                                       std::to_string(kMaxRealLValueDiscriminant));
        }
        const long n = D0.get_si();
        // χ(n - a) = χ(a) for D0 > 0: sum over a < n/2, doubled.
        BigFloat sum(work), t(work);
        const BigFloat step = pi / BigFloat(n, work);
        for (long a = 1; 2 * a < n; ++a) {
            check_wall_clock_limit();
            const int chi = kronecker_symbol(static_cast<std::int64_t>(n), static_cast<std::int64_t>(a));
            if (chi == 0) continue;
            t = log(sin(step * BigFloat(a, work)));
            if (chi > 0) sum -= t;
            else sum += t;
        }
        L = BigFloat(2L, work) * sum / sqrt(BigFloat(n, work));
    }
    L = L * BigFloat(conductor_factor(D0, dc.conductor) / Rational(dc.conductor), work);
    L.set_precision(precision);
    return L;
}

mpz_class analytic_class_number(const mpz_class& D) {
    if (D >= 0 || !is_form_discriminant(D)) {
        throw Error(ErrorCode::kInvalidArgument,
                    "D must be a negative discriminant (0 or 1 mod 4), not " + D.get_str());
    }
    const DiscriminantConductor dc = fundamental_discriminant(D);
    const mpz_class h0 = fundamental_imaginary_class_number(dc.fundamental);
    const Rational h = Rational(h0) * conductor_factor(dc.fundamental, dc.conductor) *
                       Rational(static_cast<long>(quadratic_order_unit_count(D)),
                                static_cast<long>(quadratic_order_unit_count(dc.fundamental)));
    if (!h.is_integer()) throw Error(ErrorCode::kInternalError, "analytic class number is not an integer");
    return h.numerator();
}

mpz_class ray_class_number(const mpz_class& D, const mpz_class& m) {
    if (D >= 0 || !is_fundamental_discriminant(D)) {
        throw Error(ErrorCode::kInvalidArgument,
                    "D must be a negative fundamental discriminant, not " + D.get_str());
    }
    if (m < 1) throw Error(ErrorCode::kInvalidArgument, "the modulus must be at least 1, not " + m.get_str());
    const mpz_class h = imaginary_class_number(D);
    // |(O/mO)^*| prime power by prime power, by the splitting of p.
    mpz_class phi = 1;
    if (m > 1) {
        for (const auto& [p, e] : factor_integer(m)) {
            mpz_class pe1;  // p^(e-1)
            mpz_pow_ui(pe1.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e - 1));
            switch (kronecker_symbol(D, p)) {
            case 0:
                phi *= pe1 * pe1 * p * (p - 1);
                break;
            case 1:
                phi *= pe1 * (p - 1) * pe1 * (p - 1);
                break;
            default:
                phi *= pe1 * pe1 * (p * p - 1);
                break;
            }
        }
    }
    const unsigned long w = quadratic_order_unit_count(D);
    const unsigned long trivial = m == 1 ? w : (m == 2 ? 2 : 1);
    return h * phi * trivial / w;
}

}  // namespace tovalix

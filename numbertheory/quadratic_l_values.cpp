// L(1, χ_D), analytic class numbers and ray class numbers of quadratic fields.
#include "numbertheory/quadratic_l_values.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/deadline.h"
#include "base/error.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/quadratic_forms.h"
#include "numeric/bigfloat_functions.h"

namespace tovalix {

namespace {

// The largest |D0| whose class number comes from the series below: about
// 4 10^6 terms, a second of work; beyond it the class group is counted.
constexpr long kMaxSeriesClassNumberDiscriminant = 1000000000000L;

// h(D0) for a fundamental D0 < 0 from the class-number formula in its rapidly
// converging form (Cohen, A Course in Computational Algebraic Number Theory,
// 5.3.12): with x_n = n sqrt(π/|D0|),
//   h = (w/2) sum_(n >= 1) χ(n) (erfc(x_n) + e^(-x_n^2)/(sqrt(π) x_n)).
// Each term is below 2 e^(-x_n^2)/(sqrt(π) x_n), so the series is cut where
// x_n^2 passes 45 with a tail bounded below; the terms are summed in double
// with compensation, and the sum is accepted only when the rounding of the
// terms (libm's erfc and exp are within a few ulps; 16 are allowed), of the
// summation and the tail together stay below 1/4. Otherwise, and beyond
// kMaxSeriesClassNumberDiscriminant, the exact class number is taken.
mpz_class fundamental_imaginary_class_number(const mpz_class& D0) {
    if (D0 < -kMaxSeriesClassNumberDiscriminant) return imaginary_class_number(D0);
    const std::int64_t d = D0.get_si();
    const double N = -static_cast<double>(d);
    const double scale = std::sqrt(M_PI / N);
    const double cut = std::sqrt(45.0 / M_PI * N);
    const std::int64_t last = static_cast<std::int64_t>(cut) + 1;
    double sum = 0, compensation = 0, magnitude = 0;
    for (std::int64_t n = 1; n <= last; ++n) {
        check_wall_clock_limit();
        const int chi = kronecker_symbol(d, n);
        if (chi == 0) continue;
        const double x = scale * static_cast<double>(n);
        const double term = std::erfc(x) + std::exp(-x * x) / (std::sqrt(M_PI) * x);
        magnitude += term;
        // Kahan's compensated sum.
        const double y = (chi > 0 ? term : -term) - compensation;
        const double t = sum + y;
        compensation = (t - sum) - y;
        sum = t;
    }
    // sum_(n > last) e^(-x_n^2) <= e^(-x_last^2) |D0|/(2π last).
    const double x_last = scale * static_cast<double>(last);
    const double tail = 2 * std::exp(-x_last * x_last) / (std::sqrt(M_PI) * x_last) * N / (2 * M_PI * last);
    const double half_w = static_cast<double>(quadratic_order_unit_count(D0)) / 2;
    const double h = half_w * sum;
    const double error = half_w * (20 * std::numeric_limits<double>::epsilon() * (magnitude + 1) + tail);
    const double nearest = std::nearbyint(h);
    if (error < 0.25 && std::fabs(h - nearest) + error < 0.5 && nearest >= 1) {
        return mpz_class(static_cast<unsigned long>(nearest));
    }
    return imaginary_class_number(D0);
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
    L = L * BigFloat(conductor_euler_factor(D0, dc.conductor) / Rational(dc.conductor), work);
    L.set_precision(precision);
    return L;
}

mpz_class analytic_class_number(const mpz_class& D) {
    if (D >= 0 || !is_form_discriminant(D)) {
        throw Error(ErrorCode::kInvalidArgument,
                    "D must be a negative discriminant (0 or 1 mod 4), not " + D.get_str());
    }
    const DiscriminantConductor dc = fundamental_discriminant(D);
    return order_class_number_from_field(D, dc, fundamental_imaginary_class_number(dc.fundamental));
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

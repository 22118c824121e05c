// Test support for definite integrals: agreement to a number of digits, and oscillatory half-line
// integrals as accelerated alternating series of their periods.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "base/bigfloat.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "integrate/definite_quadrature.h"

namespace tovalix::test_support {

// |a - b| <= 10^-digits · max(1, |b|).
inline bool agree_to_digits(const BigFloat& a, const BigFloat& b, int digits) {
    if (!a.is_finite() || !b.is_finite()) return false;
    const std::size_t p = std::max(a.precision(), b.precision());
    BigFloat gap = abs(a - b);
    BigFloat scale = abs(b);
    if (scale < BigFloat(1L, p)) scale = BigFloat(1L, p);
    BigFloat tolerance(std::string("1e-") + std::to_string(digits), p);
    return gap <= tolerance * scale;
}

// The integral of f from 0 to +inf when f changes sign exactly at the points
// k·pi/w: the integrals over [k·pi/w, (k + 1)·pi/w] alternate in sign, and
// their sum is accelerated by Cohen, Rodriguez Villegas and Zagier's
// algorithm ("Convergence acceleration of alternating series", 2000), whose
// error after n terms is about 5.8^-n.
inline std::optional<BigFloat> oscillatory_half_line(Context& ctx, const Expr& f, const std::string& var, int w,
                                                     std::size_t bits) {
    const int n = static_cast<int>(static_cast<double>(bits) * std::log(2.0) / std::log(5.8)) + 4;
    const std::size_t wp = bits + 32;
    const Expr pi = parse_expression(ctx, "Pi");
    auto end = [&](int k) {
        return LimitPoint::finite(make_mul(ctx, {make_number_node(ctx, Rational(k, w)), pi}));
    };
    BigFloat d(3L, wp);
    {
        BigFloat root8(8L, wp);
        mpfr_sqrt(root8.get(), root8.get(), MPFR_RNDN);
        d += root8;
        mpfr_pow_si(d.get(), d.get(), n, MPFR_RNDN);
        BigFloat inv = BigFloat(1L, wp) / d;
        d = (d + inv) / BigFloat(2L, wp);
    }
    BigFloat b(-1L, wp), c = -d, s(0L, wp);
    for (int k = 0; k < n; ++k) {
        std::optional<BigFloat> piece =
            quadrature_double_exponential(ctx, f, var, k == 0 ? LimitPoint::finite(make_small_integer(ctx, 0)) : end(k),
                                          end(k + 1), {}, wp);
        if (!piece) return std::nullopt;
        BigFloat a = *piece;
        a.set_precision(wp);
        if (k % 2 == 1) a = -a;  // a_k >= 0 when the first piece is positive
        c = b - c;
        s += c * a;
        b = b * BigFloat(static_cast<long>((k + n) * (k - n)), wp) /
            (BigFloat((static_cast<double>(k) + 0.5), wp) * BigFloat(static_cast<long>(k + 1), wp));
    }
    return s / d;
}

}  // namespace tovalix::test_support

// The answer check of the ODE benchmarks, made outside their timed loops: the
// two sides of an equation, with the solution put in, compared in MPFR at
// random points.
#pragma once

#include <random>

#include "base/error.h"
#include "expr/expr.h"
#include "numeric/numeric_eval.h"

namespace tovalix::bench_support {

// The precision of the points and of the comparison.
inline constexpr std::size_t kCheckBits = 160;

// lhs = rhs to 1e-40 of the terms' size, at the first five of `draws` random
// points where both sides are real (a point where either side is undefined or
// not finite is passed over); fewer than three such points is a failure.
// point(next) gives the values of one point, next() drawing a whole number in
// [0, 1000] from the generator seeded with `seed`.
template <class Point>
bool sides_agree_at_random_points(const Expr& lhs, const Expr& rhs, unsigned seed, int draws, Point point) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(0, 1000);
    const auto next = [&] { return pick(gen); };
    int real_points = 0;
    for (int draw = 0; draw < draws && real_points < 5; ++draw) {
        const BigFloatValues at = point(next);
        BigFloat l(kCheckBits), r(kCheckBits);
        try {
            l = evaluate_numeric_bigfloat(lhs, at, kCheckBits);
            r = evaluate_numeric_bigfloat(rhs, at, kCheckBits);
        } catch (const Error&) {
            continue;
        }
        if (!l.is_finite() || !r.is_finite()) continue;
        ++real_points;
        const BigFloat scale = abs(l) + abs(r) + BigFloat(1L, kCheckBits);
        if (!(abs(l - r) <= scale * BigFloat("1e-40", kCheckBits))) return false;
    }
    return real_points >= 3;
}

}  // namespace tovalix::bench_support

// Continued fractions of quadratic irrationals and fundamental units of real
// quadratic orders.
#include "numbertheory/quadratic_units.h"

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "numbertheory/integer_sqrt.h"

namespace tovalix {

namespace {

void require_nonsquare_above_one(const mpz_class& d) {
    if (d <= 1) throw Error(ErrorCode::kInvalidArgument, "continued_fraction_sqrt: d > 1 required");
    if (mpz_perfect_square_p(d.get_mpz_t())) {
        throw Error(ErrorCode::kDomainError, "continued_fraction_sqrt: non-square-free d");
    }
}

}  // namespace

SqrtContinuedFraction continued_fraction_sqrt(const mpz_class& d) {
    require_nonsquare_above_one(d);
    SqrtContinuedFraction cf;
    cf.a0 = integer_sqrt_floor(d);
    mpz_class m = 0, q = 1, a = cf.a0;
    // The period may be as long as sqrt(d) log d terms, all of them kept:
    // without a deadline √(10^30) would fill the machine before it ends.
    MemoryGrowth period_memory("the period of the continued fraction");
    do {
        check_wall_clock_limit(mpz_size(d.get_mpz_t()) + 1);
        m = a * q - m;
        q = (d - m * m) / q;
        a = (cf.a0 + m) / q;
        period_memory.add(sizeof(mpz_class) + 16 + 8 * mpz_size(a.get_mpz_t()));
        cf.period.push_back(a);
    } while (q != 1);
    return cf;
}

QuadraticUnit quadratic_order_fundamental_unit(const mpz_class& D) {
    const unsigned long r = mpz_fdiv_ui(D.get_mpz_t(), 4);
    if (D <= 1 || (r != 0 && r != 1) || mpz_perfect_square_p(D.get_mpz_t())) {
        throw Error(ErrorCode::kInvalidArgument,
                    D.get_str() + " is not the discriminant of a real quadratic order");
    }
    const mpz_class s = r;  // D mod 2
    const mpz_class root = integer_sqrt_floor(D);
    // w_k = (P + sqrt D)/Q, starting at w = (s + sqrt D)/2.
    mpz_class P = s, Q = 2, a;
    mpz_class p_prev = 1, p = 0, q_prev = 0, q = 1;  // p_(-1), p_(-2) shifted below
    mpz_class t;
    for (;;) {
        check_wall_clock_limit(mpz_size(D.get_mpz_t()) + 1);
        mpz_fdiv_q(a.get_mpz_t(), mpz_class(P + root).get_mpz_t(), Q.get_mpz_t());
        t = a * p_prev + p;
        p = p_prev;
        p_prev = t;
        t = a * q_prev + q;
        q = q_prev;
        q_prev = t;
        P = a * Q - P;
        Q = (D - P * P) / Q;
        if (Q == 2) break;
    }
    // eps = p - q w' with w' = (s - sqrt D)/2, p/q the last convergent.
    QuadraticUnit u;
    u.x = 2 * p_prev - q_prev * s;
    u.y = q_prev;
    const mpz_class n = (u.x * u.x - D * u.y * u.y) / 4;
    u.norm = n > 0 ? 1 : -1;
    return u;
}

std::pair<mpz_class, mpz_class> real_quadratic_fundamental_unit(const mpz_class& d) {
    require_nonsquare_above_one(d);
    if (mpz_fdiv_ui(d.get_mpz_t(), 4) == 1) {
        const QuadraticUnit u = quadratic_order_fundamental_unit(d);
        return {u.x, u.y};
    }
    // D = 4d: (x + y sqrt(4d))/2 = x/2 + y sqrt(d), and x is even there.
    const QuadraticUnit u = quadratic_order_fundamental_unit(4 * d);
    return {u.x / 2, u.y};
}

BigFloat quadratic_unit_log(const QuadraticUnit& unit, const mpz_class& D, std::size_t precision) {
    // Both coordinates of a unit above 1 are positive: no cancellation, a few
    // guard bits cover the roundings.
    const std::size_t work = precision + 16;
    BigFloat sq = sqrt(BigFloat(Rational(D), work));
    BigFloat value = (BigFloat(Rational(unit.x), work) + BigFloat(Rational(unit.y), work) * sq) /
                     BigFloat(2L, work);
    BigFloat result = log(value);
    result.set_precision(precision);
    return result;
}

}  // namespace tovalix

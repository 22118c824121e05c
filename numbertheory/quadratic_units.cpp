// Continued fractions of quadratic irrationals and fundamental units of real
// quadratic orders.
#include "numbertheory/quadratic_units.h"

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/integer_sqrt.h"

namespace tovalix {

namespace {

void require_nonsquare_above_one(const mpz_class& d) {
    if (d <= 1) throw Error(ErrorCode::kInvalidArgument, "d > 1 required");
    if (mpz_perfect_square_p(d.get_mpz_t())) {
        throw Error(ErrorCode::kDomainError, "d = " + d.get_str() + " is a perfect square: its square root is rational");
    }
}

// [[p, p_prev], [q, q_prev]] = prod_(lo <= i < hi) [[a_i, 1], [1, 0]]: the
// convergents of [a_lo; ..., a_(hi-1)], multiplied by binary splitting so that
// the large products pair numbers of equal size (GMP's fast multiplication)
// instead of growing one number a term at a time. Short runs take the
// recurrence directly. Terms are unsigned machine words or mpz_class.
struct ConvergentMatrix {
    mpz_class p, p_prev, q, q_prev;
};

template <typename Term>
ConvergentMatrix convergent_product(const std::vector<Term>& a, std::size_t lo, std::size_t hi) {
    constexpr std::size_t kShortRun = 32;
    if (hi - lo <= kShortRun) {
        ConvergentMatrix m{1, 0, 0, 1};
        mpz_class t;
        for (std::size_t i = lo; i < hi; ++i) {
            // [[p, p_prev], [q, q_prev]] [[a, 1], [1, 0]] = [[a p + p_prev, p], [a q + q_prev, q]]
            t = m.p * a[i] + m.p_prev;
            m.p_prev.swap(m.p);
            m.p.swap(t);
            t = m.q * a[i] + m.q_prev;
            m.q_prev.swap(m.q);
            m.q.swap(t);
        }
        return m;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    const ConvergentMatrix l = convergent_product(a, lo, mid);
    const ConvergentMatrix r = convergent_product(a, mid, hi);
    check_wall_clock_limit(mpz_size(l.p.get_mpz_t()) + mpz_size(r.p.get_mpz_t()));
    return {l.p * r.p + l.p_prev * r.q, l.p * r.p_prev + l.p_prev * r.q_prev, l.q * r.p + l.q_prev * r.q,
            l.q * r.p_prev + l.q_prev * r.q_prev};
}

}  // namespace

SqrtContinuedFraction continued_fraction_sqrt(const mpz_class& d) {
    require_nonsquare_above_one(d);
    SqrtContinuedFraction cf;
    cf.a0 = integer_sqrt_floor(d);
    mpz_class m = 0, q = 1, a = cf.a0;
    // The period may be as long as sqrt(d) log d terms, all of them kept:
    // without a deadline sqrt(10^30) would fill the machine before it ends.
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
    // The partial quotients of w = (s + sqrt D)/2 up to the complete quotient
    // w_k = (P + sqrt D)/Q with Q = 2 that closes the period. Only they are
    // kept: the convergents grow to the size of the unit, and updating them
    // term by term costs the square of that size (half a minute for D near 4 10^12,
    // where the unit has a quarter of a million digits).
    MemoryGrowth quotient_memory("the period of the continued fraction");
    ConvergentMatrix m;
    if (mpz_sizeinbase(D.get_mpz_t(), 2) <= 62) {
        // 0 <= P < sqrt D and 0 < Q < 2 sqrt D + 2 after the first step: P^2,
        // a Q and D - P^2 stay below 2^62, and the period runs in machine words.
        std::vector<unsigned long> quotients;
        const unsigned long d = D.get_ui(), rt = root.get_ui();
        unsigned long P = s.get_ui(), Q = 2;
        do {
            check_wall_clock_limit();
            const unsigned long a = (P + rt) / Q;
            quotient_memory.add(2 * sizeof(unsigned long));
            quotients.push_back(a);
            P = a * Q - P;
            Q = (d - P * P) / Q;
        } while (Q != 2);
        m = convergent_product(quotients, 0, quotients.size());
    } else {
        std::vector<mpz_class> quotients;
        mpz_class P = s, Q = 2, a;
        do {
            check_wall_clock_limit(mpz_size(D.get_mpz_t()) + 1);
            mpz_fdiv_q(a.get_mpz_t(), mpz_class(P + root).get_mpz_t(), Q.get_mpz_t());
            quotient_memory.add(sizeof(mpz_class) + 16 + 8 * mpz_size(a.get_mpz_t()));
            quotients.push_back(a);
            P = a * Q - P;
            Q = (D - P * P) / Q;
        } while (Q != 2);
        m = convergent_product(quotients, 0, quotients.size());
    }
    // p/q, the last convergent, is the first column of the product.
    // eps = p - q w' with w' = (s - sqrt D)/2.
    QuadraticUnit u;
    u.x = 2 * m.p - m.q * s;
    u.y = m.q;
    const mpz_class n = (u.x * u.x - D * u.y * u.y) / 4;
    u.norm = n > 0 ? 1 : -1;
    return u;
}

RealQuadraticFieldUnit real_quadratic_field_unit(const mpz_class& d) {
    require_nonsquare_above_one(d);
    RealQuadraticFieldUnit out;
    out.d0 = 1;
    for (const auto& [p, e] : factor_integer(d)) {
        if (e % 2 == 1) out.d0 *= p;
    }
    // d_K = d0 (d0 = 1 mod 4) or 4 d0, and eps = (x + y sqrt(d_K))/2.
    const bool one_mod_four = mpz_fdiv_ui(out.d0.get_mpz_t(), 4) == 1;
    const QuadraticUnit u = quadratic_order_fundamental_unit(one_mod_four ? out.d0 : 4 * out.d0);
    out.norm = u.norm;
    if (!one_mod_four) {
        // (x + y sqrt(4 d0))/2 = x/2 + y sqrt(d0), and x is even there.
        out.x = u.x / 2;
        out.y = u.y;
    } else if (mpz_even_p(u.x.get_mpz_t())) {
        out.x = u.x / 2;
        out.y = u.y / 2;
    } else {
        out.x = u.x;
        out.y = u.y;
        out.denominator = 2;
    }
    return out;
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

// An enclosure of the values a real expression takes over all real values of its symbols.
//
// Sums, products and the functions at the ends are taken with outward
// rounding at 128 bits (MPFR rounds each correctly); a constant evaluated to
// nearest, or a power whose exponent is rounded, is widened by a relative
// 2^-100, far more than its error. A product takes 0 at
// an end that reaches 0 whatever the other factor (0 * inf counts as 0): at
// a closed 0 that is the value there, at an open one the limit, which is
// then open too.
#include "simplify/real_range.h"

#include <mpfr.h>

#include "base/error.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {
namespace {

constexpr std::size_t kRangeBits = 128;
constexpr long kWidenExponent = -100;

BigFloat infinity(int sign) {
    BigFloat v(kRangeBits);
    mpfr_set_inf(v.get(), sign);
    return v;
}

RealRange whole_line() { return RealRange{RangeEnd{infinity(-1), true}, RangeEnd{infinity(1), true}}; }

RealRange from_values(const BigFloat& lo, bool lo_open, const BigFloat& hi, bool hi_open) {
    return RealRange{RangeEnd{lo, lo_open || lo.is_inf()}, RangeEnd{hi, hi_open || hi.is_inf()}};
}

bool is_zero_end(const RangeEnd& e) { return mpfr_zero_p(e.value.get()) != 0; }

// v moved away from zero (down for a lower end, up for an upper one) by a relative 2^-100.
BigFloat widened(const BigFloat& v, bool lower) {
    if (!v.is_finite() || v.is_zero()) return v;
    BigFloat margin(kRangeBits);
    mpfr_abs(margin.get(), v.get(), MPFR_RNDU);
    mpfr_mul_2si(margin.get(), margin.get(), kWidenExponent, MPFR_RNDU);
    BigFloat out(kRangeBits);
    if (lower)
        mpfr_sub(out.get(), v.get(), margin.get(), MPFR_RNDD);
    else
        mpfr_add(out.get(), v.get(), margin.get(), MPFR_RNDU);
    return out;
}

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// An increasing function applied to both ends, rounded outward (MPFR
// rounds its functions correctly); the open flags follow the ends.
RealRange increasing(MpfrUnary f, const RealRange& r) {
    BigFloat lo(kRangeBits), hi(kRangeBits);
    f(lo.get(), r.lo.value.get(), MPFR_RNDD);
    f(hi.get(), r.hi.value.get(), MPFR_RNDU);
    return from_values(lo, r.lo.open, hi, r.hi.open);
}

RealRange point_range(const Rational& q) {
    mpq_t v;
    mpq_init(v);
    mpq_set_num(v, q.numerator().get_mpz_t());
    mpq_set_den(v, q.denominator().get_mpz_t());
    BigFloat lo(kRangeBits), hi(kRangeBits);
    mpfr_set_q(lo.get(), v, MPFR_RNDD);
    mpfr_set_q(hi.get(), v, MPFR_RNDU);
    mpq_clear(v);
    return from_values(lo, false, hi, false);
}

RealRange add_ranges(const RealRange& a, const RealRange& b) {
    BigFloat lo(kRangeBits), hi(kRangeBits);
    mpfr_add(lo.get(), a.lo.value.get(), b.lo.value.get(), MPFR_RNDD);
    mpfr_add(hi.get(), a.hi.value.get(), b.hi.value.get(), MPFR_RNDU);
    return from_values(lo, a.lo.open || b.lo.open, hi, a.hi.open || b.hi.open);
}

RangeEnd corner(const RangeEnd& p, const RangeEnd& q, mpfr_rnd_t rnd) {
    RangeEnd r{BigFloat(kRangeBits), true};
    const bool pz = is_zero_end(p), qz = is_zero_end(q);
    if (pz || qz) {
        mpfr_set_zero(r.value.get(), 1);
        r.open = !((pz && !p.open) || (qz && !q.open));
        return r;
    }
    mpfr_mul(r.value.get(), p.value.get(), q.value.get(), rnd);
    r.open = p.open || q.open || r.value.is_inf();
    return r;
}

// Of two candidates for an end, the outer one; of equal ones the closed.
void take_outer(RangeEnd& best, const RangeEnd& c, bool lower) {
    const bool outer = lower ? c.value < best.value : best.value < c.value;
    if (outer) {
        best = c;
    } else if (c.value == best.value) {
        best.open = best.open && c.open;
    }
}

RealRange multiply_ranges(const RealRange& a, const RealRange& b) {
    const RangeEnd* as[] = {&a.lo, &a.hi};
    const RangeEnd* bs[] = {&b.lo, &b.hi};
    RangeEnd lo = corner(a.lo, b.lo, MPFR_RNDD), hi = corner(a.lo, b.lo, MPFR_RNDU);
    for (const RangeEnd* p : as)
        for (const RangeEnd* q : bs) {
            take_outer(lo, corner(*p, *q, MPFR_RNDD), true);
            take_outer(hi, corner(*p, *q, MPFR_RNDU), false);
        }
    return RealRange{lo, hi};
}

bool strictly_positive(const RealRange& r) { return r.lo.value.sign() > 0 || (is_zero_end(r.lo) && r.lo.open); }
bool strictly_negative(const RealRange& r) { return r.hi.value.sign() < 0 || (is_zero_end(r.hi) && r.hi.open); }
bool nonnegative(const RealRange& r) { return r.lo.value.sign() >= 0; }

// 1/r for a range on one side of 0.
std::optional<RealRange> reciprocal(const RealRange& r) {
    const bool positive = strictly_positive(r);
    if (!positive && !strictly_negative(r)) return std::nullopt;
    const auto inverse = [&](const RangeEnd& e, mpfr_rnd_t rnd) {
        RangeEnd out{BigFloat(kRangeBits), true};
        if (is_zero_end(e)) {
            out.value = infinity(positive ? 1 : -1);
        } else {
            mpfr_ui_div(out.value.get(), 1, e.value.get(), rnd);
            out.open = e.open || e.value.is_inf();
        }
        return out;
    };
    return RealRange{inverse(r.hi, MPFR_RNDD), inverse(r.lo, MPFR_RNDU)};
}

// |r|: [0, max] when r reaches both sides of 0.
RealRange absolute(const RealRange& r) {
    if (nonnegative(r)) return r;
    const auto negated = [](const RangeEnd& e) {
        RangeEnd out = e;
        mpfr_neg(out.value.get(), e.value.get(), MPFR_RNDN);
        return out;
    };
    if (r.hi.value.sign() <= 0) return RealRange{negated(r.hi), negated(r.lo)};
    RangeEnd top = r.hi;
    take_outer(top, negated(r.lo), false);
    BigFloat zero(kRangeBits);
    mpfr_set_zero(zero.get(), 1);
    return RealRange{RangeEnd{zero, false}, top};
}

std::optional<RealRange> integer_power(const RealRange& base, long n) {
    if (n == 0) return point_range(Rational(1));
    if (n < 0) {
        const std::optional<RealRange> positive_power = integer_power(base, -n);
        if (!positive_power) return std::nullopt;
        return reciprocal(*positive_power);
    }
    const RealRange b = n % 2 == 0 ? absolute(base) : base;
    BigFloat lo(kRangeBits), hi(kRangeBits);
    mpfr_pow_si(lo.get(), b.lo.value.get(), n, MPFR_RNDD);
    mpfr_pow_si(hi.get(), b.hi.value.get(), n, MPFR_RNDU);
    return from_values(lo, b.lo.open, hi, b.hi.open);
}

std::optional<RealRange> range_of(Context& ctx, const Expr& e, const Assumptions& facts);

// A subexpression without free symbols (pi, sin(1), sqrt(2)): its value,
// widened; exactly 0 only when MPFR settles it as 0.
std::optional<RealRange> constant_range(Context& ctx, const Expr& e) {
    if (e.is_number()) return point_range(expr_numeric_value(e));
    BigFloat v(kRangeBits);
    if (evaluate_constant_bigfloat(e, kRangeBits, ctx.limits().max_depth, v) != ConstantValueStatus::ok ||
        !v.is_finite())
        return std::nullopt;
    if (v.is_zero()) {
        if (constant_sign(e, ctx.limits().max_depth).sign != std::optional<int>(0)) return std::nullopt;
        return from_values(v, false, v, false);
    }
    return from_values(widened(v, true), false, widened(v, false), false);
}

std::optional<RealRange> symbol_range(const std::string& name, const Assumptions& facts) {
    BigFloat zero(kRangeBits);
    mpfr_set_zero(zero.get(), 1);
    if (facts.query(name, AssumptionKind::positive) == 2) return from_values(zero, true, infinity(1), true);
    if (facts.query(name, AssumptionKind::negative) == 2) return from_values(infinity(-1), true, zero, true);
    if (facts.query(name, AssumptionKind::nonnegative) == 2) return from_values(zero, false, infinity(1), true);
    return whole_line();
}

std::optional<RealRange> power_range(Context& ctx, const Expr& e, const Assumptions& facts) {
    const std::optional<RealRange> base = range_of(ctx, e.operand(0), facts);
    if (!base) return std::nullopt;
    const Expr& exponent = e.operand(1);
    if (exponent.is_integer() && exponent.integer_value().fits_slong_p())
        return integer_power(*base, exponent.integer_value().get_si());
    if (exponent.is_number()) {
        // A fractional power is real on a base >= 0 only; it is monotone there.
        if (!nonnegative(*base)) return std::nullopt;
        const Rational q = expr_numeric_value(exponent);
        const bool negative = q.is_negative();
        BigFloat p(Rational(q.is_negative() ? -q : q), kRangeBits);
        BigFloat lo(kRangeBits), hi(kRangeBits);
        mpfr_pow(lo.get(), base->lo.value.get(), p.get(), MPFR_RNDD);
        mpfr_pow(hi.get(), base->hi.value.get(), p.get(), MPFR_RNDU);
        const RealRange up = from_values(widened(lo, true), base->lo.open, widened(hi, false), base->hi.open);
        return negative ? reciprocal(up) : std::optional<RealRange>(up);
    }
    // a^g with a > 0 is positive; how large is not needed for a sign.
    if (!strictly_positive(*base)) return std::nullopt;
    BigFloat zero(kRangeBits);
    mpfr_set_zero(zero.get(), 1);
    return from_values(zero, true, infinity(1), true);
}

std::optional<RealRange> function_range(Context& ctx, const Expr& e, const Assumptions& facts) {
    if (e.operand_count() != 1) return std::nullopt;
    const std::string& f = e.name();
    if (f == fn::sin || f == fn::cos) {
        const RealRange unit = from_values(BigFloat(-1L, kRangeBits), false, BigFloat(1L, kRangeBits), false);
        // The argument must be real for the bound to hold.
        if (!range_of(ctx, e.operand(0), facts)) return std::nullopt;
        return unit;
    }
    const std::optional<RealRange> a = range_of(ctx, e.operand(0), facts);
    if (!a) return std::nullopt;
    if (f == fn::exp) return increasing(mpfr_exp, *a);
    if (f == fn::sinh) return increasing(mpfr_sinh, *a);
    if (f == fn::tanh) return increasing(mpfr_tanh, *a);
    if (f == fn::atan) return increasing(mpfr_atan, *a);
    if (f == fn::asinh) return increasing(mpfr_asinh, *a);
    if (f == fn::abs) return absolute(*a);
    if (f == fn::sqrt) {
        if (!nonnegative(*a)) return std::nullopt;
        return increasing(mpfr_sqrt, *a);
    }
    if (f == fn::log) {
        if (!strictly_positive(*a)) return std::nullopt;
        return increasing(mpfr_log, *a);
    }
    if (f == fn::cosh) {
        // cosh is even and increasing on [0, inf): cosh(|a|).
        return increasing(mpfr_cosh, absolute(*a));
    }
    return std::nullopt;
}

std::optional<RealRange> range_of(Context& ctx, const Expr& e, const Assumptions& facts) {
    bool has_symbols = false;
    for (const std::string& n : free_symbol_names(e))
        if (!is_named_constant(n)) has_symbols = true;
    if (!has_symbols) return constant_range(ctx, e);
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
            return point_range(expr_numeric_value(e));
        case ExprKind::Symbol:
            return symbol_range(e.name(), facts);
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::optional<RealRange> acc;
            for (const Expr& op : e.operands()) {
                const std::optional<RealRange> r = range_of(ctx, op, facts);
                if (!r) return std::nullopt;
                acc = !acc ? *r : (e.is_add() ? add_ranges(*acc, *r) : multiply_ranges(*acc, *r));
            }
            return acc;
        }
        case ExprKind::Pow:
            return power_range(ctx, e, facts);
        case ExprKind::Function:
            return function_range(ctx, e, facts);
    }
    return std::nullopt;
}

}  // namespace

std::optional<RealRange> real_range(Context& ctx, const Expr& e, const Assumptions& facts) {
    return range_of(ctx, e, facts);
}

std::optional<int> real_range_sign(const RealRange& r) {
    if (strictly_positive(r)) return 1;
    if (strictly_negative(r)) return -1;
    if (is_zero_end(r.lo) && is_zero_end(r.hi) && !r.lo.open && !r.hi.open) return 0;
    return std::nullopt;
}

}  // namespace tovalix

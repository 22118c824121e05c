// Rational comparison, equality, arithmetic and integer powers, with machine-word shortcuts.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/big_product.h"
#include "base/error.h"
#include "base/rational.h"
#include "base/rational_detail.h"
#include "base/scratch_mpz.h"

namespace tovalix {

using namespace rational_detail;

// Access to the trusted (already normalised) constructor for the operations below.
class RationalOps {
public:
    static Rational trusted(mpz_class&& n, mpz_class&& d) {
        return Rational(Rational::Trusted{}, std::move(n), std::move(d));
    }
    // n / d with d > 0 and gcd(|n|, d) = 1.
    static Rational trusted_i128(__int128 n, unsigned __int128 d) {
        Rational r;
        r.set_i128(n, d);
        r.classify();
        return r;
    }
    // Copy of n / d, already canonical.
    static Rational trusted_copy(mpz_srcptr n, mpz_srcptr d) {
        Rational r;
        r.assign_copy(n, d);
        r.classify();
        return r;
    }
    // Result of a GMP rational operation, already canonical.
    static Rational from_mpq(mpq_ptr q) {
        Rational r;
        r.adopt(mpq_numref(q), mpq_denref(q));
        r.classify();
        return r;
    }
    // A read-only mpq view of a Rational's integers (no copy).
    static void view(__mpq_struct& q, const Rational& r) {
        q._mp_num = r.num_;
        q._mp_den = r.den_;
    }
    // a op b by a GMP rational operation on views of a and b: the general
    // case that no machine-word or shared-denominator shortcut covers.
    static Rational through_mpq(void (*op)(mpq_ptr, mpq_srcptr, mpq_srcptr), const Rational& a, const Rational& b) {
        __mpq_struct qa, qb;
        view(qa, a);
        view(qb, b);
        mpq_t r;
        mpq_init(r);
        op(r, &qa, &qb);
        Rational out = from_mpq(r);
        mpq_clear(r);
        return out;
    }
    // -r.
    static Rational negated(const Rational& r) {
        Rational out;
        if (r.on_heap())
            out.assign_copy(&r.num_, &r.den_);
        else
            out.set_inline(r.num_._mp_size, r.slot_.limbs[0], r.slot_.limbs[1]);
        out.num_._mp_size = -out.num_._mp_size;
        out.classify();
        return out;
    }
};

namespace {

struct Small4 {
    int64_t n1, d1, n2, d2;
};

inline bool small4(const Rational& a, const Rational& b, Small4& s) {
    return small64(a.numerator().get_mpz_t(), s.n1) && small64(a.denominator().get_mpz_t(), s.d1) &&
           small64(b.numerator().get_mpz_t(), s.n2) && small64(b.denominator().get_mpz_t(), s.d2);
}

inline uint64_t uabs(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

// n1/d1 + n2/d2 for reduced fractions with |values| < 2^63 (Henrici's method).
Rational add_small(int64_t n1, int64_t d1, int64_t n2, int64_t d2) {
    uint64_t ud1 = static_cast<uint64_t>(d1), ud2 = static_cast<uint64_t>(d2);
    uint64_t g = gcd64(ud1, ud2);
    if (g == 1) {
        __int128 num = static_cast<__int128>(n1) * d2 + static_cast<__int128>(n2) * d1;
        unsigned __int128 den = static_cast<unsigned __int128>(ud1) * ud2;
        if (num == 0) return Rational::zero();
        return RationalOps::trusted_i128(num, den);
    }
    uint64_t d1g = ud1 / g, d2g = ud2 / g;
    __int128 t = static_cast<__int128>(n1) * static_cast<int64_t>(d2g) +
                 static_cast<__int128>(n2) * static_cast<int64_t>(d1g);
    if (t == 0) return Rational::zero();
    unsigned __int128 at = t < 0 ? static_cast<unsigned __int128>(-t) : static_cast<unsigned __int128>(t);
    uint64_t g2 = gcd64(static_cast<uint64_t>(at % g), g);
    if (g2 != 1) t /= static_cast<__int128>(g2);
    unsigned __int128 den = static_cast<unsigned __int128>(d1g) * (ud2 / g2);
    return RationalOps::trusted_i128(t, den);
}

// (n1/d1) * (n2/d2) for reduced fractions with |values| < 2^63, non-zero numerators.
Rational mul_small(int64_t n1, int64_t d1, int64_t n2, int64_t d2) {
    uint64_t a1 = uabs(n1), a2 = uabs(n2);
    uint64_t g1 = gcd64(a1, static_cast<uint64_t>(d2));
    uint64_t g2 = gcd64(a2, static_cast<uint64_t>(d1));
    unsigned __int128 mag = static_cast<unsigned __int128>(a1 / g1) * (a2 / g2);
    unsigned __int128 den = static_cast<unsigned __int128>(static_cast<uint64_t>(d1) / g2) *
                            (static_cast<uint64_t>(d2) / g1);
    __int128 num = static_cast<__int128>(mag);
    if ((n1 < 0) != (n2 < 0)) num = -num;
    return RationalOps::trusted_i128(num, den);
}

inline int sign_of(int v) { return (v > 0) - (v < 0); }

// Compare two one-limb-or-less integers by sign and magnitude; -1, 0 or 1.
inline int cmp_one_limb(mpz_srcptr a, mpz_srcptr b) {
    int sa = a->_mp_size, sb = b->_mp_size;
    if (sa != sb) return sa < sb ? -1 : 1;  // sizes are -1, 0, 1
    if (sa == 0) return 0;
    uint64_t la = a->_mp_d[0], lb = b->_mp_d[0];
    if (la == lb) return 0;
    int c = la < lb ? -1 : 1;
    return sa > 0 ? c : -c;
}

Rational normalise(mpz_class&& n, mpz_class&& d) { return Rational(std::move(n), std::move(d)); }

}  // namespace

int Rational::compare(const Rational& a, const Rational& b) {
    mpz_srcptr an = &a.num_, ad = &a.den_;
    mpz_srcptr bn = &b.num_, bd = &b.den_;
    if (mpz_cmp(ad, bd) == 0) {
        if (one_limb(an) && one_limb(bn)) return cmp_one_limb(an, bn);
        return sign_of(mpz_cmp(an, bn));
    }
    Small4 s;
    if (small4(a, b, s)) {
        __int128 l = static_cast<__int128>(s.n1) * s.d2;
        __int128 r = static_cast<__int128>(s.n2) * s.d1;
        return (l > r) - (l < r);
    }
    // Different signs decide without multiplying.
    int sa = sign_of(an->_mp_size), sb = sign_of(bn->_mp_size);
    if (sa != sb) return sa < sb ? -1 : 1;
    ScratchMpz l, r;
    mpz_mul(l, an, bd);
    mpz_mul(r, bn, ad);
    return sign_of(mpz_cmp(l, r));
}

bool operator==(const Rational& a, const Rational& b) {
    constexpr uint8_t kClassBits = Rational::kZeroBit | Rational::kOneBit | Rational::kMinusOneBit |
                                   Rational::kOneHalfBit | Rational::kTwoBit | Rational::kMinusOneHalfBit;
    uint8_t ba = a.bits(), bb = b.bits();
    if (ba != 0 && bb != 0) {
        if ((ba & bb & kClassBits) != 0) return true;
        if (((ba ^ bb) & kClassBits) != 0) return false;
    }
    mpz_srcptr an = a.numerator().get_mpz_t(), bn = b.numerator().get_mpz_t();
    if (mpz_cmp(a.denominator().get_mpz_t(), b.denominator().get_mpz_t()) != 0) return false;
    if (one_limb(an) && one_limb(bn)) return cmp_one_limb(an, bn) == 0;
    return mpz_cmp(an, bn) == 0;
}

namespace {

// a + b or a - b: integers and shared denominators stay in mpz arithmetic,
// machine-size operands take the small path, the rest goes through mpq.
template <bool Subtract>
Rational add_or_subtract(const Rational& a, const Rational& b) {
    if (b.is_zero()) return a;
    if constexpr (!Subtract) {
        if (a.is_zero()) return b;
    }
    constexpr auto mpz_op = Subtract ? &mpz_sub : &mpz_add;
    constexpr auto mpq_op = Subtract ? &mpq_sub : &mpq_add;
    if (a.is_integer() && b.is_integer()) {
        int64_t x, y;
        if (small64(a.numerator().get_mpz_t(), x) && small64(b.numerator().get_mpz_t(), y))
            return RationalOps::trusted_i128(Subtract ? static_cast<__int128>(x) - y : static_cast<__int128>(x) + y, 1);
        ScratchMpz n;
        mpz_op(n, a.numerator().get_mpz_t(), b.numerator().get_mpz_t());
        return RationalOps::trusted_copy(n, b.denominator().get_mpz_t());
    }
    Small4 s;
    if (small4(a, b, s)) return add_small(s.n1, s.d1, Subtract ? -s.n2 : s.n2, s.d2);
    if (mpz_cmp(a.denominator().get_mpz_t(), b.denominator().get_mpz_t()) == 0) {
        mpz_class n;
        mpz_op(n.get_mpz_t(), a.numerator().get_mpz_t(), b.numerator().get_mpz_t());
        return normalise(std::move(n), mpz_class(a.denominator()));
    }
    return RationalOps::through_mpq(mpq_op, a, b);
}

}  // namespace

Rational operator+(const Rational& a, const Rational& b) { return add_or_subtract<false>(a, b); }

Rational operator-(const Rational& a, const Rational& b) { return add_or_subtract<true>(a, b); }

Rational operator-(const Rational& a) { return RationalOps::negated(a); }

namespace {

// 2 * (n/d) for reduced n/d: halve an even denominator, else double the numerator.
Rational times_two(const Rational& x) {
    mpz_class n(x.numerator()), d(x.denominator());
    if (mpz_even_p(d.get_mpz_t()))
        mpz_tdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), 1);
    else
        mpz_mul_2exp(n.get_mpz_t(), n.get_mpz_t(), 1);
    return RationalOps::trusted(std::move(n), std::move(d));
}

}  // namespace

Rational operator*(const Rational& a, const Rational& b) {
    if (a.is_one()) return b;
    if (b.is_one()) return a;
    if (a.is_zero() || b.is_zero()) return Rational::zero();
    if (a.is_minus_one()) return -b;
    if (b.is_minus_one()) return -a;
    Small4 s;
    if (small4(a, b, s)) return mul_small(s.n1, s.d1, s.n2, s.d2);
    if (a.is_two()) return times_two(b);
    if (b.is_two()) return times_two(a);
    if (a.is_integer() && b.is_integer()) {
        ScratchMpz n;
        mpz_mul(n, a.numerator().get_mpz_t(), b.numerator().get_mpz_t());
        return RationalOps::trusted_copy(n, b.denominator().get_mpz_t());
    }
    return RationalOps::through_mpq(mpq_mul, a, b);
}

Rational operator/(const Rational& a, const Rational& b) {
    if (b.is_zero()) throw Error(ErrorCode::kDivisionByZero, "division by zero");
    if (a.is_zero()) return Rational::zero();
    if (b.is_one()) return a;
    Small4 s;
    if (small4(a, b, s)) {
        // a / b = a * (d2 / n2), with the sign moved to the numerator.
        int64_t rn = s.n2 < 0 ? -s.d2 : s.d2;
        int64_t rd = s.n2 < 0 ? -s.n2 : s.n2;
        return mul_small(s.n1, s.d1, rn, rd);
    }
    if (a.is_integer() && b.is_integer())
        return normalise(mpz_class(a.numerator()), mpz_class(b.numerator()));
    return RationalOps::through_mpq(mpq_div, a, b);
}

namespace {

constexpr unsigned __int128 kPowBound = static_cast<unsigned __int128>(1) << 120;

// base^e in machine arithmetic while every intermediate stays within 2^120.
bool pow_u128(uint64_t base, uint64_t e, unsigned __int128& out) {
    unsigned __int128 result = 1, sq = base;
    if (sq > kPowBound) return false;
    for (;;) {
        if (e & 1) {
            unsigned __int128 p;
            if (__builtin_mul_overflow(result, sq, &p) || p > kPowBound) return false;
            result = p;
        }
        e >>= 1;
        if (e == 0) break;
        unsigned __int128 p;
        if (__builtin_mul_overflow(sq, sq, &p) || p > kPowBound) return false;
        sq = p;
    }
    out = result;
    return true;
}

// The most bits a numerator or denominator of a power may have.
constexpr double kMaxPowerBits = 1000000;

// Denominators up to this many bits are not weighed by their logarithm:
// their powers stay cheap next to the numerator's for the exponents the
// limit admits.
constexpr std::size_t kUnweighedDenominatorBits = 32;

// log2 of the larger of |n| and a denominator d past kUnweighedDenominatorBits
// (0 for n = 0 over a small d).
double log2_base_weight(const mpz_class& n, const mpz_class& d) {
    double w = sgn(n) == 0 ? 0.0 : log2_of(n);
    if (mpz_sizeinbase(d.get_mpz_t(), 2) > kUnweighedDenominatorBits) w = std::max(w, log2_of(d));
    return w;
}

}  // namespace

Rational rational_pow(const Rational& base, uint64_t exponent) {
    if (exponent > kMaxPowerExponent) {
        throw Error(ErrorCode::kResourceLimit, "the exponent " + std::to_string(exponent) +
                                                   " of a power of a number exceeds the limit of " +
                                                   std::to_string(kMaxPowerExponent));
    }
    if (exponent == 0) return Rational::one();
    if (exponent == 1) return base;
    mpz_srcptr n = &base.num_, d = &base.den_;
    int64_t sn, sd;
    if (exponent <= 62 && mpz_get_int64(n, sn) && mpz_get_int64(d, sd)) {
        uint64_t an = sn < 0 ? 0 - static_cast<uint64_t>(sn) : static_cast<uint64_t>(sn);
        unsigned __int128 pn, pd;
        if (pow_u128(an, exponent, pn) && pow_u128(static_cast<uint64_t>(sd), exponent, pd)) {
            __int128 num = static_cast<__int128>(pn);
            if (sn < 0 && (exponent & 1)) num = -num;
            // Powers of coprime integers stay coprime: already in lowest terms.
            return RationalOps::trusted_i128(num, pd);
        }
    }
    // |n|^e has floor(e*log2|n|) + 1 bits, more than the limit exactly when
    // e*log2|n| reaches it; the bit length of n in place of its logarithm
    // would refuse powers well inside the limit (3^600000 has 950978 bits).
    // 0 and 1 have the logarithm 0: their powers cost nothing. A denominator
    // is weighed once it exceeds 32 bits. Below that a fraction still costs
    // at least one bit a unit of the exponent, since d >= 2 gives d^e more
    // than e bits: past a million the power is refused, whatever its
    // numerator (the powers of 1/d included, whose numerator weighs 0).
    const bool refused = static_cast<double>(exponent) * log2_base_weight(base.numerator(), base.denominator()) >= kMaxPowerBits ||
                         (!base.is_integer() && static_cast<double>(exponent) > kMaxPowerBits);
    if (refused) throw Error(ErrorCode::kResourceLimit, "a power of a number would have more than 1 million bits");
    mpz_class pn, pd(1);
    mpz_pow_ui(pn.get_mpz_t(), n, exponent);
    if (!base.is_integer()) mpz_pow_ui(pd.get_mpz_t(), d, exponent);
    return RationalOps::trusted(std::move(pn), std::move(pd));
}

}  // namespace tovalix

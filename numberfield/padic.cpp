// p-adic integers of fixed precision.
//
// log and exp split their argument by digits: chunk j holds the p-adic digits
// at positions [2^j, 2^(j+1)), so its series needs about N / 2^j terms while
// its numerator has about 2^(j+1) digits. Each chunk's series is summed
// exactly by binary splitting, which keeps every number O(N) digits long and
// costs O(M(N) log N); the chunks combine by exp(a + b) = exp(a) exp(b) and
// log(ab) = log(a) + log(b). (R. P. Brent, "The complexity of multiple-
// precision arithmetic", 1976, for the splitting of the argument.)
#include "numberfield/padic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/big_product.h"
#include "base/error.h"
#include "numbertheory/modular_sqrt.h"
#include "numbertheory/primality.h"

namespace tovalix {
namespace {

// p^N after the checks of every constructor, in their order.
mpz_class checked_padic_modulus(const mpz_class& p, std::uint64_t N) {
    if (p < 2) throw Error(ErrorCode::kInvalidArgument, "PAdicNumber: p ≥ 2 required");
    if (N == 0) throw Error(ErrorCode::kInvalidArgument, "PAdicNumber: precision ≥ 1 required");
    if (!is_probable_prime(p))
        throw Error(ErrorCode::kInvalidArgument, "PAdicNumber: p must be prime, not " + p.get_str());
    // N log2(p) bounds the bits of p^N; N alone first, so the product cannot overflow.
    const double log2_p = log2_of(p);
    if (N > kMaxPAdicModulusBits || static_cast<double>(N) * log2_p > static_cast<double>(kMaxPAdicModulusBits))
        throw Error(ErrorCode::kResourceLimit, "PAdicNumber: precision too large: p^N exceeds 2^20 bits");
    mpz_class m;
    mpz_pow_ui(m.get_mpz_t(), p.get_mpz_t(), N);
    return m;
}

mpz_class power_of(const mpz_class& p, std::uint64_t k) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), p.get_mpz_t(), k);
    return r;
}

// The exponent of p in x (x nonzero); x becomes its part prime to p.
std::uint64_t remove_prime(mpz_class& x, const mpz_class& p) {
    return mpz_remove(x.get_mpz_t(), x.get_mpz_t(), p.get_mpz_t());
}

// n / d as a p-adic integer mod m = p^N, for n / d known to be p-integral:
// the power of p in d divides n exactly, the rest of d is a unit.
mpz_class padic_quotient(mpz_class n, mpz_class d, const mpz_class& p, const mpz_class& m) {
    const std::uint64_t k = remove_prime(d, p);
    if (k > 0) mpz_divexact(n.get_mpz_t(), n.get_mpz_t(), power_of(p, k).get_mpz_t());
    mpz_class inverse;
    mpz_invert(inverse.get_mpz_t(), d.get_mpz_t(), m.get_mpz_t());
    mpz_class r = n * inverse;
    mpz_mod(r.get_mpz_t(), r.get_mpz_t(), m.get_mpz_t());
    return r;
}

// Numbers of the binary splittings are reduced modulo cap = p^K once they
// grow past it: every step is a ring operation, so the residues stay right,
// and K exceeds N by the exponent of p in the denominator, so the quotient
// keeps N digits. Reducing only above 1.5 times the cap's size keeps the
// divisions rarer than the products.
void reduce_above_cap(mpz_class& x, const mpz_class& cap) {
    if (2 * mpz_size(x.get_mpz_t()) > 3 * mpz_size(cap.get_mpz_t())) mpz_mod(x.get_mpz_t(), x.get_mpz_t(), cap.get_mpz_t());
}

// Ranges this short are summed term by term: the recursion's temporaries
// would cost more than its balanced products save.
constexpr std::uint64_t kSplitLeaf = 8;

// Binary splitting of sum_{i=a+1}^{b} u^(i-a) a!/i! = T/Q, with P = u^(b-a)
// when need_p (a left half needs it, the right spine does not).
void exp_split(const mpz_class& u, const mpz_class& cap, std::uint64_t a, std::uint64_t b, bool need_p, mpz_class& P,
               mpz_class& Q, mpz_class& T) {
    if (b - a <= kSplitLeaf) {
        // Term by term: each step is the merge with the one-term range [m, m+1).
        P = u;
        Q = a + 1;
        T = u;
        for (std::uint64_t m = a + 1; m < b; ++m) {
            mpz_mul_ui(T.get_mpz_t(), T.get_mpz_t(), m + 1);
            mpz_addmul(T.get_mpz_t(), P.get_mpz_t(), u.get_mpz_t());
            mpz_mul_ui(Q.get_mpz_t(), Q.get_mpz_t(), m + 1);
            if (need_p || m + 1 < b) mpz_mul(P.get_mpz_t(), P.get_mpz_t(), u.get_mpz_t());
        }
        return;
    }
    const std::uint64_t mid = a + (b - a) / 2;
    mpz_class P2, Q2, T2;
    exp_split(u, cap, a, mid, true, P, Q, T);
    exp_split(u, cap, mid, b, need_p, P2, Q2, T2);
    // T = T1 Q2 + P1 T2, Q = Q1 Q2, P = P1 P2.
    mpz_mul(T.get_mpz_t(), T.get_mpz_t(), Q2.get_mpz_t());
    mpz_addmul(T.get_mpz_t(), P.get_mpz_t(), T2.get_mpz_t());
    mpz_mul(Q.get_mpz_t(), Q.get_mpz_t(), Q2.get_mpz_t());
    if (need_p) mpz_mul(P.get_mpz_t(), P.get_mpz_t(), P2.get_mpz_t());
    reduce_above_cap(T, cap);
    reduce_above_cap(Q, cap);
    if (need_p) reduce_above_cap(P, cap);
}

// Binary splitting of sum_{i=a+1}^{b} w^(i-a) / i = T/B, with P = w^(b-a)
// when need_p.
void log_split(const mpz_class& w, const mpz_class& cap, std::uint64_t a, std::uint64_t b, bool need_p, mpz_class& P,
               mpz_class& B, mpz_class& T) {
    if (b - a <= kSplitLeaf) {
        // Term by term: each step is the merge with the one-term range [m, m+1).
        P = w;
        B = a + 1;
        T = w;
        mpz_class t;
        for (std::uint64_t m = a + 1; m < b; ++m) {
            mpz_mul_ui(T.get_mpz_t(), T.get_mpz_t(), m + 1);
            mpz_mul(P.get_mpz_t(), P.get_mpz_t(), w.get_mpz_t());
            mpz_mul(t.get_mpz_t(), P.get_mpz_t(), B.get_mpz_t());
            T += t;
            mpz_mul_ui(B.get_mpz_t(), B.get_mpz_t(), m + 1);
        }
        return;
    }
    const std::uint64_t mid = a + (b - a) / 2;
    mpz_class P2, B2, T2;
    log_split(w, cap, a, mid, true, P, B, T);
    log_split(w, cap, mid, b, need_p, P2, B2, T2);
    // T = T1 B2 + P1 T2 B1, B = B1 B2, P = P1 P2.
    mpz_mul(T.get_mpz_t(), T.get_mpz_t(), B2.get_mpz_t());
    mpz_mul(T2.get_mpz_t(), T2.get_mpz_t(), B.get_mpz_t());
    mpz_addmul(T.get_mpz_t(), P.get_mpz_t(), T2.get_mpz_t());
    mpz_mul(B.get_mpz_t(), B.get_mpz_t(), B2.get_mpz_t());
    if (need_p) mpz_mul(P.get_mpz_t(), P.get_mpz_t(), P2.get_mpz_t());
    reduce_above_cap(T, cap);
    reduce_above_cap(B, cap);
    if (need_p) reduce_above_cap(P, cap);
}

// The exponent of p in n! (Legendre).
std::uint64_t factorial_valuation(std::uint64_t n, const mpz_class& p) {
    if (!p.fits_ulong_p()) return 0;
    const unsigned long q = p.get_ui();
    std::uint64_t v = 0;
    while (n >= q) {
        n /= q;
        v += n;
    }
    return v;
}

std::uint64_t bit_length(std::uint64_t n) {
    std::uint64_t bits = 0;
    while (n != 0) {
        ++bits;
        n >>= 1;
    }
    return bits;
}

void check_compatible(const PAdicNumber& a, const PAdicNumber& b, const char* message) {
    if (a.precision() != b.precision() || a.prime() != b.prime())
        throw Error(ErrorCode::kDimensionMismatch, message);
}

}  // namespace

PAdicNumber::PAdicNumber(mpz_class p, std::uint64_t N, mpz_class value)
    : p_(std::move(p)), N_(N), value_(std::move(value)), modulus_(checked_padic_modulus(p_, N_)) {
    mpz_mod(value_.get_mpz_t(), value_.get_mpz_t(), modulus_.get_mpz_t());
}

PAdicNumber::PAdicNumber(Checked, const mpz_class& p, std::uint64_t N, const mpz_class& modulus, mpz_class value)
    : p_(p), N_(N), value_(std::move(value)), modulus_(modulus) {
    mpz_mod(value_.get_mpz_t(), value_.get_mpz_t(), modulus_.get_mpz_t());
}

PAdicNumber PAdicNumber::with_value(mpz_class value) const {
    return PAdicNumber(Checked{}, p_, N_, modulus_, std::move(value));
}

PAdicNumber PAdicNumber::from_integer(mpz_class p, std::uint64_t N, const mpz_class& n) {
    return PAdicNumber(std::move(p), N, n);
}

PAdicNumber PAdicNumber::from_rational(mpz_class p, std::uint64_t N, const Rational& r) {
    const PAdicNumber zero(std::move(p), N, mpz_class(0));
    mpz_class inverse;
    if (mpz_invert(inverse.get_mpz_t(), r.denominator().get_mpz_t(), zero.modulus_.get_mpz_t()) == 0)
        throw Error(ErrorCode::kDivisionByZero, "PAdicNumber::from_rational: denominator divisible by p");
    return zero.with_value(r.numerator() * inverse);
}

bool PAdicNumber::operator==(const PAdicNumber& other) const {
    return N_ == other.N_ && p_ == other.p_ && value_ == other.value_;
}

std::uint64_t PAdicNumber::valuation() const {
    if (value_ == 0) return N_;
    mpz_class rest = value_;
    return remove_prime(rest, p_);
}

PAdicNumber PAdicNumber::log() const {
    mpz_class residue;
    mpz_fdiv_r(residue.get_mpz_t(), value_.get_mpz_t(), p_.get_mpz_t());
    if (residue != 1) throw Error(ErrorCode::kDomainError, "p-adic log requires x ≡ 1 (mod p)");
    // z runs through x / ((1 + u_0) ... (1 + u_j)), which is 1 modulo p^(2^(j+1)).
    mpz_class z = value_;
    mpz_class sum = 0;
    const std::uint64_t slack = bit_length(N_) + 2;
    for (std::uint64_t s = 1;; s *= 2) {
        const std::uint64_t top = std::min(2 * s, N_);
        mpz_class u = z - 1;
        mpz_fdiv_r(u.get_mpz_t(), u.get_mpz_t(), power_of(p_, top).get_mpz_t());
        if (u != 0) {
            mpz_class unit = u;
            const std::uint64_t v = remove_prime(unit, p_);
            // Every term i > T has valuation i v - v_p(i) >= N: v_p(i) <= log2(i) <= slack there.
            const std::uint64_t terms = (N_ + slack + v - 1) / v;
            mpz_class P, B, T;
            log_split(-u, power_of(p_, N_ + factorial_valuation(terms, p_)), 0, terms, false, P, B, T);
            // log(1 + u) = -sum (-u)^i / i.
            sum -= padic_quotient(std::move(T), std::move(B), p_, modulus_);
        }
        if (top == N_) break;
        if (u != 0) {
            mpz_class inverse;
            const mpz_class one_plus_u = u + 1;
            mpz_invert(inverse.get_mpz_t(), one_plus_u.get_mpz_t(), modulus_.get_mpz_t());
            z *= inverse;
            mpz_fdiv_r(z.get_mpz_t(), z.get_mpz_t(), modulus_.get_mpz_t());
        }
    }
    return with_value(std::move(sum));
}

PAdicNumber PAdicNumber::exp() const {
    const bool two = p_ == 2;
    if (two) {
        if (mpz_fdiv_ui(value_.get_mpz_t(), 4) != 0)
            throw Error(ErrorCode::kDomainError, "p-adic exp requires x ≡ 0 (mod 4) for p = 2");
    } else if (mpz_divisible_p(value_.get_mpz_t(), p_.get_mpz_t()) == 0) {
        throw Error(ErrorCode::kDomainError, "p-adic exp requires x ≡ 0 (mod p)");
    }
    mpz_class product = 1;
    mpz_class rest = value_;
    const mpz_class p_minus_1 = p_ - 1;
    for (std::uint64_t s = two ? 2 : 1; s < N_ && rest != 0; s *= 2) {
        const std::uint64_t top = std::min(2 * s, N_);
        mpz_class u;
        mpz_fdiv_r(u.get_mpz_t(), rest.get_mpz_t(), power_of(p_, top).get_mpz_t());
        rest -= u;
        if (u == 0) continue;
        mpz_class unit = u;
        const std::uint64_t v = remove_prime(unit, p_);
        // v_p(i!) <= (i-1)/(p-1), so every term i > T has valuation
        // i v - v_p(i!) >= N once i (v (p-1) - 1) >= N (p-1) - 1; the
        // divisor is at least 1 because v >= 1 for odd p and v >= 2 for p = 2.
        const mpz_class numerator = mpz_class(mpz_class(static_cast<unsigned long>(N_)) * p_minus_1 - 1);
        const mpz_class divisor = mpz_class(v) * p_minus_1 - 1;
        mpz_class bound;
        mpz_cdiv_q(bound.get_mpz_t(), numerator.get_mpz_t(), divisor.get_mpz_t());
        const std::uint64_t terms = std::max<std::uint64_t>(1, bound.get_ui());
        mpz_class P, Q, T;
        exp_split(u, power_of(p_, N_ + factorial_valuation(terms, p_)), 0, terms, false, P, Q, T);
        mpz_class factor = padic_quotient(std::move(T), std::move(Q), p_, modulus_) + 1;
        product *= factor;
        mpz_fdiv_r(product.get_mpz_t(), product.get_mpz_t(), modulus_.get_mpz_t());
    }
    return with_value(std::move(product));
}

PAdicNumber PAdicNumber::sqrt() const {
    if (value_ == 0) {
        // y^2 = 0 mod p^N says only that v(y) >= ceil(N/2).
        const std::uint64_t half = N_ / 2 + N_ % 2;
        return PAdicNumber(Checked{}, p_, half, power_of(p_, half), mpz_class(0));
    }
    const std::uint64_t v = valuation();
    if (v % 2 != 0) throw Error(ErrorCode::kDomainError, "p-adic sqrt requires even valuation");
    const std::uint64_t M = N_ - v;  // the unit part is known modulo p^M
    mpz_class u;
    mpz_divexact(u.get_mpz_t(), value_.get_mpz_t(), power_of(p_, v).get_mpz_t());
    mpz_class r;
    std::uint64_t unit_precision = M;
    if (p_ == 2) {
        // Odd squares are 1 mod 8, and x ≡ 1 mod 8 has the four roots ±r,
        // ±r + 2^(M-1) modulo 2^M: the root is determined modulo 2^(M-1), up to sign.
        const std::uint64_t known = M < 3 ? M : 3;
        if (mpz_fdiv_ui(u.get_mpz_t(), 1UL << known) != 1)
            throw Error(ErrorCode::kDomainError, "p-adic sqrt: unit is not a square mod 8");
        if (M < 3) throw Error(ErrorCode::kDomainError, "p-adic sqrt: precision too small to decide");
        r = 1;
        // r^2 = u mod 2^k lifts to r + (u - r^2)/2 r^(-1), a root mod 2^(2k-2) known mod 2^(2k-3).
        for (std::uint64_t k = 3; k < M;) {
            const std::uint64_t K = std::min<std::uint64_t>(2 * k - 2, M);
            mpz_class mod, half_mod;
            mpz_setbit(mod.get_mpz_t(), K);
            mpz_setbit(half_mod.get_mpz_t(), K - 1);
            mpz_class e = u - r * r;
            mpz_fdiv_r(e.get_mpz_t(), e.get_mpz_t(), mod.get_mpz_t());
            mpz_fdiv_q_2exp(e.get_mpz_t(), e.get_mpz_t(), 1);
            mpz_class inverse;
            mpz_invert(inverse.get_mpz_t(), r.get_mpz_t(), half_mod.get_mpz_t());
            r += e * inverse;
            mpz_fdiv_r(r.get_mpz_t(), r.get_mpz_t(), half_mod.get_mpz_t());
            k = K;
        }
        unit_precision = M - 1;
        mpz_class half_mod;
        mpz_setbit(half_mod.get_mpz_t(), unit_precision);
        const mpz_class other = (half_mod - r) % half_mod;
        if (other < r) r = other;
    } else {
        std::optional<mpz_class> root = sqrt_mod_prime(u, p_);
        if (!root) throw Error(ErrorCode::kDomainError, "p-adic sqrt: unit is not a square mod p");
        r = std::move(*root);
        if (M > 1) {
            // Newton's step for y = u^(-1/2), y <- y (3 - u y^2) / 2, doubles
            // the known digits without an inversion; the root is then u y,
            // which is r modulo p.
            mpz_class y, mod = p_, t;
            mpz_invert(y.get_mpz_t(), r.get_mpz_t(), p_.get_mpz_t());
            for (std::uint64_t k = 1; k < M;) {
                const std::uint64_t K = std::min<std::uint64_t>(2 * k, M);
                mod = K == 2 * k ? mpz_class(mod * mod) : power_of(p_, K);
                mpz_mul(t.get_mpz_t(), y.get_mpz_t(), y.get_mpz_t());
                mpz_mul(t.get_mpz_t(), t.get_mpz_t(), u.get_mpz_t());
                mpz_mod(t.get_mpz_t(), t.get_mpz_t(), mod.get_mpz_t());
                t = 3 - t;
                mpz_mul(y.get_mpz_t(), y.get_mpz_t(), t.get_mpz_t());
                mpz_mod(y.get_mpz_t(), y.get_mpz_t(), mod.get_mpz_t());
                // Halving modulo an odd modulus: make the residue even first.
                if (mpz_odd_p(y.get_mpz_t())) y += mod;
                mpz_fdiv_q_2exp(y.get_mpz_t(), y.get_mpz_t(), 1);
                k = K;
            }
            mpz_mul(r.get_mpz_t(), u.get_mpz_t(), y.get_mpz_t());
            mpz_mod(r.get_mpz_t(), r.get_mpz_t(), mod.get_mpz_t());
        }
    }
    const std::uint64_t precision = v / 2 + unit_precision;
    r *= power_of(p_, v / 2);
    return PAdicNumber(Checked{}, p_, precision, power_of(p_, precision), std::move(r));
}

std::string PAdicNumber::to_string() const {
    return value_.get_str() + " mod " + p_.get_str() + "^" + std::to_string(N_);
}

PAdicNumber operator+(const PAdicNumber& a, const PAdicNumber& b) {
    check_compatible(a, b, "p-adic addition parameter mismatch");
    return a.with_value(a.value() + b.value());
}

PAdicNumber operator-(const PAdicNumber& a, const PAdicNumber& b) {
    check_compatible(a, b, "p-adic subtraction parameter mismatch");
    return a.with_value(a.value() - b.value());
}

PAdicNumber operator*(const PAdicNumber& a, const PAdicNumber& b) {
    check_compatible(a, b, "p-adic multiplication parameter mismatch");
    return a.with_value(a.value() * b.value());
}

PAdicNumber operator/(const PAdicNumber& a, const PAdicNumber& b) {
    check_compatible(a, b, "p-adic division parameter mismatch");
    if (b.is_zero()) throw Error(ErrorCode::kDivisionByZero, "p-adic division by zero");
    mpz_class inverse;
    if (mpz_invert(inverse.get_mpz_t(), b.value().get_mpz_t(), a.modulus().get_mpz_t()) == 0)
        throw Error(ErrorCode::kDivisionByZero, "p-adic division: divisor not invertible");
    return a.with_value(a.value() * inverse);
}

}  // namespace tovalix

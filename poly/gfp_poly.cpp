/*
 * Arithmetic on dense polynomials over a prime field, where a Coeffs vector holds the coefficient
 * of x^i at index i and is kept trimmed, so the empty vector is zero and back() is the leading
 * coefficient. Products go through a schoolbook loop or Kronecker substitution, chosen by operand
 * length. Division, both gcd variants, the extended gcd, the resultant and powmod are built on
 * them, and powmod switches to MonicReducer's Newton remainder for long moduli. GfpPoly pairs a
 * Coeffs with its ModularRing, where a ring of modulus 0 stands for one not yet fixed, and
 * common_ring settles the field of each binary operation. The Poly<ModularIntRT> specialisations
 * at the end turn sparse polynomials in their first variable into GfpPoly, compute densely and
 * convert back.
 */
#include "poly/gfp_poly.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/extended_euclid.h"
#include "poly/kronecker.h"

namespace tovalix {

namespace gfp {

namespace {

// Above this modulus an inverse (an extended Euclidean run over 64-bit words)
// costs more than the extra products of the inverse-free remainder sequence;
// below it the plain sequence wins, as the inverses are short.
constexpr uint64_t kGcdInverseFreeFrom = uint64_t(1) << 32;

// a := a mod b for b nonzero and trimmed, inv_lead the inverse of b's leading coefficient.
void rem_in_place(const ModularRing& F, Coeffs& a, const Coeffs& b, uint64_t inv_lead) {
    // Each pass cancels a's top coefficient with g times b shifted up, then drops it, so b must be
    // nonzero and trimmed. For deg a = 5 and deg b = 2 the shift is 3: a[3] and a[4] are updated
    // and a[5] is popped, which is why the inner loop stops before j = db.
    const std::size_t db = b.size() - 1;
    while (a.size() > db) {
        check_wall_clock_limit(db);
        const uint64_t g = F.mul(a.back(), inv_lead);
        const std::size_t shift = a.size() - 1 - db;
        for (std::size_t j = 0; j < db; ++j) a[shift + j] = F.sub(a[shift + j], F.mul(g, b[j]));
        a.pop_back();
        // Lower coefficients may cancel too, so the size can fall by more than one per pass.
        trim(a);
    }
}

// From this many coefficients in the shorter operand a product goes through
// one GMP multiplication (Kronecker substitution); below it the schoolbook
// loop with one reduction per coefficient is faster.
constexpr std::size_t kGfpKroneckerFrom = 40;

// The first lambda below hands one residue to GMP as a single limb, which needs a limb to be
// exactly a 64-bit word.
static_assert(std::is_same_v<mp_limb_t, uint64_t>, "a residue is one limb");

Coeffs mul_kronecker(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    // The bit length of p: p = 7 gives 3. kronecker_slot_limbs receives it with the shorter
    // length, which is the most products that can add into one coefficient.
    const std::size_t modulus_bits = 64 - static_cast<unsigned>(__builtin_clzll(F.modulus()));
    const std::size_t limbs = kronecker_slot_limbs(modulus_bits, std::min(a.size(), b.size()));
    Coeffs r(a.size() + b.size() - 1, 0);
    kronecker_multiply(
        a, b, limbs,
        [](const uint64_t& c) {
            // A zero coefficient is passed as zero limbs, any other as one limb.
            return std::pair<const mp_limb_t*, std::size_t>(&c, c != 0 ? 1 : 0);
        },
        [&](std::size_t i, const mp_limb_t* slot, std::size_t count) {
            uint64_t v = 0;
            // A slot can span several limbs. They are folded highest first into one residue, each
            // step reducing the two-word value formed by v above the next limb.
            for (std::size_t j = count; j-- > 0;) v = F.reduce(F.reduce_word(v), static_cast<uint64_t>(slot[j]));
            r[i] = v;
        });
    trim(r);
    return r;
}

Coeffs mul_schoolbook(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    const std::size_t n = a.size() + b.size() - 1;
    Coeffs r(n);
    const uint64_t p = F.modulus();
    // With p below 2^32 and fewer than 2^32 terms per coefficient, a whole
    // convolution sum fits in 128 bits with its high word below p, so one
    // reduction per coefficient suffices.
    const bool lazy = p < (uint64_t(1) << 32) && std::min(a.size(), b.size()) < (std::size_t(1) << 31);
    for (std::size_t k = 0; k < n; ++k) {
        // Coefficient k sums a[i] b[k-i] over the i for which both indices exist: with |a| = 3 and
        // |b| = 2, k = 3 gives lo = hi = 2.
        const std::size_t lo = k + 1 > b.size() ? k + 1 - b.size() : 0;
        const std::size_t hi = std::min(k, a.size() - 1);
        check_wall_clock_limit(hi + 1 - lo);
        if (lazy) {
            unsigned __int128 acc = 0;
            // Each product is below 2^64, as both factors are below 2^32, so fewer than 2^31 of
            // them stay below 2^95.
            for (std::size_t i = lo; i <= hi; ++i) acc += static_cast<unsigned __int128>(a[i]) * b[k - i];
            r[k] = F.reduce(acc);
        } else {
            // Wider moduli reduce after every product and every sum.
            uint64_t acc = 0;
            for (std::size_t i = lo; i <= hi; ++i) acc = F.add(acc, F.mul(a[i], b[k - i]));
            r[k] = acc;
        }
    }
    trim(r);
    return r;
}

// The first n coefficients of 1/a as a power series (a(0) = 1), by Newton's
// iteration: inv := inv (2 - a inv), doubling the precision.
Coeffs inverse_series(const ModularRing& F, const Coeffs& a, std::size_t n) {
    Coeffs inv{1};
    std::size_t k = 1;
    // For a = 1 + x and n = 4: inv starts at 1. Then k = 2 gives e = 2 - (1 + x) = 1 - x and inv =
    // 1 - x. Then k = 4 gives e = 2 - (1 - x^2) = 1 + x^2 and inv = 1 - x + x^2 - x^3.
    while (k < n) {
        const std::size_t next = std::min(2 * k, n);
        Coeffs low(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), next)));
        trim(low);
        Coeffs e = mul(F, low, inv);
        if (e.size() > next) e.resize(next);
        for (uint64_t& c : e) c = F.neg(c);
        // A product that vanishes modulo x^next leaves e empty; this keeps e[0] in place for
        // adding the constant 2.
        if (e.empty()) e.resize(1, 0);
        // 2 % p gives 0 for p = 2, where 2 is the zero residue.
        e[0] = F.add(e[0], 2 % F.modulus());
        trim(e);
        inv = mul(F, inv, e);
        if (inv.size() > next) inv.resize(next);
        trim(inv);
        k = next;
    }
    return inv;
}

void require_nonzero_divisor(const Coeffs& b) {
    if (b.empty()) throw Error(ErrorCode::kDivisionByZero, "gfp: division by zero");
}

}  // namespace

// Keeps the rule every function here relies on: no zero on top, so size() - 1 is the degree and
// the empty list is zero.
void trim(Coeffs& a) noexcept {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Coeffs add(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = F.add(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    }
    trim(r);
    return r;
}

Coeffs sub(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs r(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = F.sub(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    }
    trim(r);
    return r;
}

Coeffs scale(const ModularRing& F, const Coeffs& a, uint64_t c) {
    Coeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = F.mul(a[i], c);
    trim(r);
    return r;
}

Coeffs mul(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    // A zero operand gives the zero polynomial; otherwise the length of the shorter operand picks
    // the algorithm.
    if (a.empty() || b.empty()) return {};
    if (std::min(a.size(), b.size()) >= kGfpKroneckerFrom) return mul_kronecker(F, a, b);
    return mul_schoolbook(F, a, b);
}

void divide(const ModularRing& F, const Coeffs& a, const Coeffs& b, Coeffs* q, Coeffs* r) {
    require_nonzero_divisor(b);
    Coeffs rr = a;
    trim(rr);
    // A dividend of lower degree is the remainder itself, with quotient zero.
    if (rr.size() < b.size()) {
        if (q) q->clear();
        if (r) *r = std::move(rr);
        return;
    }
    const uint64_t inv = F.inv(b.back());
    const std::size_t db = b.size() - 1;
    Coeffs qq(rr.size() - db, 0);
    // Quotient coefficients come from the top down, each read from rr after earlier steps have
    // updated it. rr[i] is zeroed outright rather than computed, since it cancels by construction.
    for (std::size_t i = rr.size(); i-- > db;) {
        const uint64_t c = F.mul(rr[i], inv);
        qq[i - db] = c;
        check_wall_clock_limit(db);
        if (c == 0) continue;
        const uint64_t nc = F.neg(c);
        for (std::size_t j = 0; j < db; ++j) rr[i - db + j] = F.add(rr[i - db + j], F.mul(nc, b[j]));
        rr[i] = 0;
    }
    // Only the low db coefficients can still be nonzero.
    rr.resize(db);
    trim(rr);
    trim(qq);
    if (q) *q = std::move(qq);
    if (r) *r = std::move(rr);
}

Coeffs rem(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs r;
    divide(F, a, b, nullptr, &r);
    return r;
}

Coeffs quotient(const ModularRing& F, const Coeffs& a, const Coeffs& b) {
    Coeffs q;
    divide(F, a, b, &q, nullptr);
    return q;
}

Coeffs monic(const ModularRing& F, const Coeffs& a) {
    if (a.empty() || a.back() == 1) return a;
    return scale(F, a, F.inv(a.back()));
}

Coeffs gcd(const ModularRing& F, Coeffs a, Coeffs b) {
    // Moduli of 2^32 and above use the inverse-free sequence. Both variants return a monic gcd,
    // and two zero inputs give the empty list.
    if (F.modulus() >= kGcdInverseFreeFrom) return gcd_inverse_free(F, std::move(a), std::move(b));
    return gcd_euclid(F, std::move(a), std::move(b));
}

Coeffs gcd_euclid(const ModularRing& F, Coeffs a, Coeffs b) {
    trim(a);
    trim(b);
    while (!b.empty()) {
        check_wall_clock_limit();
        Coeffs r = rem(F, a, b);
        a = std::move(b);
        b = std::move(r);
    }
    return monic(F, a);
}

// Instead of dividing by lc(b), each step replaces a with lb a - la x^shift b, which kills the top
// coefficient without an inverse. The nonzero factor lb changes the gcd only by a constant, and
// the single inversion at the end makes it monic.
Coeffs gcd_inverse_free(const ModularRing& F, Coeffs a, Coeffs b) {
    trim(a);
    trim(b);
    if (a.size() < b.size()) std::swap(a, b);
    // Below 2^63 the two products of a step, a lb + (p - la) b < 2 p^2, are
    // summed before one reduction (which takes any value below p 2^64).
    const bool fused = F.modulus() < (uint64_t(1) << 63);
    while (!b.empty()) {
        const std::size_t db = b.size() - 1;
        const uint64_t lb = b.back();
        while (a.size() > db) {
            check_wall_clock_limit(a.size());
            const uint64_t la = a.back();
            const std::size_t shift = a.size() - 1 - db;
            // Coefficients below the shift only receive the factor lb.
            for (std::size_t j = 0; j < shift; ++j) a[j] = F.mul(a[j], lb);
            if (fused) {
                const uint64_t minus_la = la == 0 ? 0 : F.modulus() - la;
                // The bound holds because 2 p^2 stays below p 2^64 exactly when p < 2^63.
                for (std::size_t j = 0; j < db; ++j)
                    a[shift + j] = F.reduce(static_cast<unsigned __int128>(a[shift + j]) * lb +
                                            static_cast<unsigned __int128>(minus_la) * b[j]);
            } else {
                for (std::size_t j = 0; j < db; ++j) a[shift + j] = F.sub(F.mul(a[shift + j], lb), F.mul(la, b[j]));
            }
            a.pop_back();
            trim(a);
        }
        // Once a has fallen below b's degree, that remainder becomes the divisor of the next
        // round.
        std::swap(a, b);
    }
    if (a.empty() || a.back() == 1) return a;
    const uint64_t inv = F.inv(a.back());
    for (uint64_t& c : a) c = F.mul(c, inv);
    return a;
}

void extended_gcd(const ModularRing& F, const Coeffs& a, const Coeffs& b, Coeffs* g, Coeffs* s, Coeffs* t) {
    // The pairs (1, 0) and (0, 1) make s a + t b = r hold for r0 = a and r1 = b, and
    // extended_euclid keeps that relation through each division.
    Coeffs r0 = a, r1 = b, s0{1}, s1, t0, t1{1};
    trim(r0);
    trim(r1);
    extended_euclid(
        r0, r1, s0, s1, t0, t1, [](const Coeffs& p) { return p.empty(); },
        [&](const Coeffs& x, const Coeffs& y, Coeffs& q, Coeffs& r) { divide(F, x, y, &q, &r); },
        [&](const Coeffs& x, const Coeffs& q, const Coeffs& y) { return sub(F, x, mul(F, q, y)); });
    // Dividing g, s and t by the same leading coefficient keeps s a + t b = g with g monic. Two
    // zero inputs leave g empty and use 1. A unit gcd has size 1, which lets callers test
    // coprimality.
    const uint64_t inv = r0.empty() ? 1 : F.inv(r0.back());
    if (g) *g = scale(F, r0, inv);
    if (s) *s = scale(F, s0, inv);
    if (t) *t = scale(F, t0, inv);
}

Coeffs derivative(const ModularRing& F, const Coeffs& a) {
    if (a.size() < 2) return {};
    Coeffs r(a.size() - 1);
    // The power i is reduced before the product, so a term whose power is divisible by p vanishes:
    // over GF(3) the derivative of x^3 is 0.
    for (std::size_t i = 1; i < a.size(); ++i) r[i - 1] = F.mul(a[i], F.reduce_word(i));
    trim(r);
    return r;
}

MonicReducer::MonicReducer(const ModularRing& F, Coeffs m) : F_(F), m_(std::move(m)) {
    // The reversed monic modulus has constant term 1, as inverse_series requires. Trimming drops
    // the zeros that come from m's vanishing low coefficients.
    Coeffs rev(m_.rbegin(), m_.rend());
    trim(rev);
    inv_ = inverse_series(F, rev, m_.size() - 1);
}

Coeffs MonicReducer::rem(Coeffs a) const {
    const std::size_t d = m_.size() - 1;
    if (a.size() <= d) return a;
    // Newton division: rev(q) is rev(a) times 1/rev(m), both cut to len = deg a - d + 1 terms. For
    // d = 3 and deg a = 5, len = 3, so the top three coefficients of a and the first three of the
    // inverse give q's three coefficients.
    const std::size_t len = a.size() - d;
    // Beyond twice the degree the quotient's series is too short: the plain
    // remainder takes it.
    if (len > d) return gfp::rem(F_, a, m_);
    Coeffs arev(a.rbegin(), a.rbegin() + static_cast<std::ptrdiff_t>(len));
    trim(arev);
    Coeffs inv(inv_.begin(), inv_.begin() + static_cast<std::ptrdiff_t>(std::min(inv_.size(), len)));
    trim(inv);
    Coeffs qrev = mul(F_, arev, inv);
    // Cutting and padding to len puts q's leading coefficient at the back before reversal; padded
    // zeros become top zeros and are trimmed next.
    qrev.resize(len, 0);
    Coeffs q(qrev.rbegin(), qrev.rend());
    trim(q);
    const Coeffs qm = mul(F_, q, m_);
    // a - q m has degree below d, so only its low d coefficients are formed.
    Coeffs r(d);
    for (std::size_t i = 0; i < d; ++i) r[i] = F_.sub(a[i], i < qm.size() ? qm[i] : 0);
    trim(r);
    return r;
}

Coeffs powmod(const ModularRing& F, const Coeffs& base, const mpz_class& e, const Coeffs& m) {
    Coeffs result{1};
    // Reducing 1 makes a constant modulus give zero, and a zero modulus throws here. An exponent e
    // <= 0 returns this reduced 1.
    result = rem(F, result, m);
    if (sgn(e) <= 0) return result;
    Coeffs b = rem(F, base, m);
    const std::size_t bits = mpz_sizeinbase(e.get_mpz_t(), 2);
    Coeffs mm = monic(F, m);
    // The reducer's series is built once and reused for every step. A product of two residues has
    // fewer than 2 deg m coefficients, so its remainder never falls back to plain division.
    // Dividing by the monic mm leaves the same remainder as dividing by m, since they differ by a
    // unit.
    if (mm.size() > kNewtonRemainderFrom) {
        const MonicReducer reduce(F, mm);
        // Left-to-right square and multiply over the bits of e, highest first: e = 5 (binary 101)
        // gives 1, b, b^2, b^4, b^5.
        for (std::size_t i = bits; i-- > 0;) {
            result = reduce.rem(mul(F, result, result));
            if (mpz_tstbit(e.get_mpz_t(), i)) result = reduce.rem(mul(F, result, b));
        }
        return result;
    }
    for (std::size_t i = bits; i-- > 0;) {
        result = rem(F, mul(F, result, result), m);
        if (mpz_tstbit(e.get_mpz_t(), i)) result = rem(F, mul(F, result, b), m);
    }
    return result;
}

uint64_t evaluate(const ModularRing& F, const Coeffs& a, uint64_t x) noexcept {
    uint64_t v = 0;
    // Horner from the top coefficient: a = 3 + 2x at x = 5 gives 2·5 + 3 = 13 before reduction.
    for (std::size_t i = a.size(); i-- > 0;) v = F.add(F.mul(v, x), a[i]);
    return v;
}

// res(A, B) = (-1)^(dA dB) lc(B)^(dA - dR) res(B, R), R = A mod B, and
// res(A, b) = b^dA for a nonzero constant b.
uint64_t resultant(const ModularRing& F, Coeffs a, Coeffs b) {
    trim(a);
    trim(b);
    // A zero argument gives resultant 0.
    if (a.empty() || b.empty()) return 0;
    uint64_t c = 1;
    while (b.size() > 1) {
        const std::size_t da = a.size() - 1, db = b.size() - 1;
        const uint64_t lead = b.back();
        // For deg A < deg B the arguments swap, since res(A, B) = (-1)^(dA dB) res(B, A); the sign
        // flips only when both degrees are odd.
        if (da < db) {
            if ((da & db & 1) != 0) c = F.neg(c);
            std::swap(a, b);
            continue;
        }
        rem_in_place(F, a, b, F.inv(lead));
        // A zero remainder means A and B share a non-constant factor, so the resultant is 0.
        if (a.empty()) return 0;
        const std::size_t dr = a.size() - 1;
        // Trace for A = x^2 and B = x + 1: R = 1, c = 1^(2-0) = 1, and there is no sign change as
        // 2 is even. Then a = x + 1 and b = 1 end the loop, giving 1^1 = 1.
        for (std::size_t i = 0; i < da - dr; ++i) c = F.mul(c, lead);
        if ((da & db & 1) != 0) c = F.neg(c);
        std::swap(a, b);
    }
    // b is a nonzero constant: res(a, b) = b^deg a.
    const std::size_t da = a.size() - 1;
    for (std::size_t i = 0; i < da; ++i) c = F.mul(c, b[0]);
    return c;
}

namespace {

// A zero table with an entry for every power up to f's degree in its first
// variable, weighed before it is made: x^(10^8) - 1 has two terms and a
// table of 10^8 + 1 words.
template <typename T>
Coeffs sized_for_terms(const Poly<T>& f) {
    std::size_t degree = 0;
    // The table's size comes from the largest first-variable exponent over all terms, found by
    // scanning every term without relying on their order.
    for (const auto& t : f.terms) degree = std::max<std::size_t>(degree, t.monomial.exponent_or_zero(0));
    if (f.terms.empty()) return {};
    require_memory(memory_product(degree + 1, sizeof(uint64_t)), "the dense coefficient list");
    return Coeffs(degree + 1, 0);
}

}  // namespace

uint64_t residue(const ModularRing& F, const mpz_class& c) {
    // mpz_fdiv_ui returns a non-negative remainder, so -1 modulo 7 gives 6.
    return mpz_fdiv_ui(c.get_mpz_t(), static_cast<unsigned long>(F.modulus()));
}

Coeffs image(const ModularRing& F, const std::vector<mpz_class>& a) {
    Coeffs r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        check_wall_clock_limit();
        r[i] = residue(F, a[i]);
    }
    trim(r);
    return r;
}

Coeffs image(const ModularRing& F, const Poly<Rational>& f, const char* where) {
    Coeffs r = sized_for_terms(f);
    for (const auto& t : f.terms) {
        check_wall_clock_limit();
        const Monomial& m = t.monomial;
        // Only exponents of the first variable, at data index 0, may be nonzero.
        for (std::size_t i = 1; i < m.count(); ++i) {
            if (m.data()[i] != 0) {
                throw Error(ErrorCode::kInvalidArgument, std::string(where) + ": polynomial in more than one variable");
            }
        }
        const uint32_t e = m.exponent_or_zero(0);
        if (r.size() <= e) r.resize(e + 1, 0);
        // The residue is taken from each coefficient's numerator.
        r[e] = residue(F, t.coefficient.numerator());
    }
    trim(r);
    return r;
}

}  // namespace gfp

GfpPoly::GfpPoly(const ModularRing& field, gfp::Coeffs c) : ring_(field), c_(std::move(c)) { gfp::trim(c_); }

GfpPoly::GfpPoly(const std::vector<int64_t>& coefficients, const ModularRing& field) : ring_(field) {
    c_.resize(coefficients.size());
    // from_signed maps each signed coefficient into the field before trimming.
    for (std::size_t i = 0; i < c_.size(); ++i) c_[i] = field.from_signed(coefficients[i]);
    gfp::trim(c_);
}

GfpPoly GfpPoly::from_poly(const Poly<ModularIntRT>& f, const char* where) {
    GfpPoly r;
    // The field comes from f's ring context. Coefficients with modulus 0 are accepted under it,
    // and any other modulus that differs from p throws.
    r.ring_ = f.ring_context();
    const uint64_t p = r.ring_.modulus();
    r.c_ = gfp::sized_for_terms(f);
    for (const auto& t : f.terms) {
        check_wall_clock_limit();
        const Monomial& m = t.monomial;
        for (std::size_t i = 1; i < m.count(); ++i) {
            if (m.data()[i] != 0) {
                throw Error(ErrorCode::kInvalidArgument, std::string(where) + ": polynomial in more than one variable");
            }
        }
        if (t.coefficient.modulus != 0 && static_cast<uint64_t>(t.coefficient.modulus) != p) {
            throw Error(ErrorCode::kDimensionMismatch, std::string(where) + ": coefficients of different moduli");
        }
        const uint32_t e = m.exponent_or_zero(0);
        if (r.c_.size() <= e) r.c_.resize(e + 1, 0);
        // The stored value is copied as it is, without a further reduction.
        r.c_[e] = static_cast<uint64_t>(t.coefficient.value);
    }
    gfp::trim(r.c_);
    return r;
}

Poly<ModularIntRT> GfpPoly::to_poly(const Poly<ModularIntRT>& like) const {
    Poly<ModularIntRT> r;
    // Variables and order come from like, with the single variable x when it has none. The field
    // is this polynomial's own unless its modulus is 0.
    r.variables = like.variables.empty() ? std::vector<std::string>{"x"} : like.variables;
    r.order_kind = like.order_kind;
    r.reserved = like.reserved;
    r.ring = ring_.modulus() != 0 ? ring_ : like.ring_context();
    const std::size_t n = r.variables.size();
    r.terms.reserve(c_.size());
    for (std::size_t i = 0; i < c_.size(); ++i) {
        if (c_[i] == 0) continue;
        Monomial m = Monomial::zeros(n);
        m.set_exponent(0, static_cast<uint32_t>(i));
        ModularIntRT c;
        c.value = static_cast<int64_t>(c_[i]);
        c.modulus = static_cast<int64_t>(ring_.modulus());
        r.append_term(std::move(m), std::move(c));
    }
    return r;
}

// A modulus of 0 marks an operand with no field yet, which yields to the other operand's field;
// two different nonzero moduli throw.
ModularRing GfpPoly::common_ring(const GfpPoly& a, const GfpPoly& b) {
    if (a.ring_ == b.ring_ || b.ring_.modulus() == 0) return a.ring_;
    if (a.ring_.modulus() == 0) return b.ring_;
    throw Error(ErrorCode::kDimensionMismatch, "GfpPoly: operands over different fields (" +
                                                   std::to_string(a.ring_.modulus()) + " and " +
                                                   std::to_string(b.ring_.modulus()) + ")");
}

GfpPoly GfpPoly::derivative() const { return GfpPoly(ring_, gfp::derivative(ring_, c_)); }

GfpPoly GfpPoly::monic() const { return GfpPoly(ring_, gfp::monic(ring_, c_)); }

GfpPoly GfpPoly::quotient(const GfpPoly& b) const {
    // A zero divisor throws before the fields are compared.
    if (b.is_zero()) throw Error(ErrorCode::kDivisionByZero, "ModularIntRT::inv(0)");
    const ModularRing F = common_ring(*this, b);
    return GfpPoly(F, gfp::quotient(F, c_, b.c_));
}

GfpPoly GfpPoly::remainder(const GfpPoly& b) const {
    if (b.is_zero()) throw Error(ErrorCode::kDivisionByZero, "ModularIntRT::inv(0)");
    const ModularRing F = common_ring(*this, b);
    return GfpPoly(F, gfp::rem(F, c_, b.c_));
}

GfpPoly operator+(const GfpPoly& a, const GfpPoly& b) {
    const ModularRing F = GfpPoly::common_ring(a, b);
    return GfpPoly(F, gfp::add(F, a.c_, b.c_));
}

GfpPoly operator-(const GfpPoly& a, const GfpPoly& b) {
    const ModularRing F = GfpPoly::common_ring(a, b);
    return GfpPoly(F, gfp::sub(F, a.c_, b.c_));
}

GfpPoly operator*(const GfpPoly& a, const GfpPoly& b) {
    const ModularRing F = GfpPoly::common_ring(a, b);
    return GfpPoly(F, gfp::mul(F, a.c_, b.c_));
}

GfpPoly gcd(const GfpPoly& a, const GfpPoly& b) {
    const ModularRing F = GfpPoly::common_ring(a, b);
    // Two operands without a field give the zero polynomial.
    if (F.modulus() == 0) return GfpPoly();
    return GfpPoly(F, gfp::gcd(F, a.c_, b.c_));
}

template <>
int64_t poly_modulus<ModularIntRT>(const Poly<ModularIntRT>& f) {
    // The modulus is read from the first nonzero coefficient with modulus above 1, then from the
    // ring, with 2 when neither has one.
    for (const auto& t : f.terms) {
        if (t.coefficient.value != 0 && t.coefficient.modulus > 1) return t.coefficient.modulus;
    }
    if (f.ring.modulus() > 1) return static_cast<int64_t>(f.ring.modulus());
    return 2;
}

template <>
Poly<ModularIntRT> partial_derivative<ModularIntRT>(const Poly<ModularIntRT>& f, std::size_t k) {
    Poly<ModularIntRT> r = f.empty_like();
    for (const auto& t : f.terms) {
        // A term whose monomial has no entry k has exponent 0 there and drops out, as does one
        // whose product e·c is 0 modulo p.
        if (t.monomial.count() <= k) continue;
        const uint32_t e = t.monomial.data()[k];
        if (e == 0) continue;
        const ModularRing F = ModularRing::of_known_prime(static_cast<uint64_t>(t.coefficient.modulus));
        ModularIntRT c;
        c.value = static_cast<int64_t>(F.mul(F.reduce_word(e), static_cast<uint64_t>(t.coefficient.value)));
        c.modulus = t.coefficient.modulus;
        if (c.value == 0) continue;
        Monomial m = t.monomial;
        m.data()[k] = e - 1;
        r.terms.push_back(PolyTerm<ModularIntRT>{std::move(m), std::move(c)});
    }
    // Lowering exponent k of every surviving term keeps their Lex order.
    return r;
}

namespace {

// The dense forms of a and b over one field (Error 102 for two fields).
std::pair<GfpPoly, GfpPoly> dense_pair(const Poly<ModularIntRT>& a, const Poly<ModularIntRT>& b, const char* where) {
    GfpPoly da = GfpPoly::from_poly(a, where), db = GfpPoly::from_poly(b, where);
    // A dense form of modulus 0 matches either field; only two nonzero, different moduli throw.
    if (da.ring().modulus() != 0 && db.ring().modulus() != 0 && !(da.ring() == db.ring())) {
        throw Error(ErrorCode::kDimensionMismatch, std::string(where) + ": operands over different fields");
    }
    return {std::move(da), std::move(db)};
}

}  // namespace

template <>
Poly<ModularIntRT> quotient_univariate<ModularIntRT>(const Poly<ModularIntRT>& a, const Poly<ModularIntRT>& b) {
    const auto [da, db] = dense_pair(a, b, "quotient_univariate");
    // The quotient takes a's variables and order.
    return da.quotient(db).to_poly(a);
}

template <>
Poly<ModularIntRT> remainder_univariate<ModularIntRT>(Poly<ModularIntRT> a, const Poly<ModularIntRT>& b) {
    const auto [da, db] = dense_pair(a, b, "remainder_univariate");
    return da.remainder(db).to_poly(a);
}

template <>
Poly<ModularIntRT> univariate_gcd<ModularIntRT>(Poly<ModularIntRT> a, Poly<ModularIntRT> b) {
    const auto [da, db] = dense_pair(a, b, "univariate_gcd");
    const GfpPoly g = gcd(da, db);
    // The result follows a's variables unless a has none.
    return g.to_poly(a.variables.empty() ? b : a);
}

}  // namespace tovalix

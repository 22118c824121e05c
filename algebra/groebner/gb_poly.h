// The working form of polynomials inside the Groebner engines: terms sorted
// descending in the computation's monomial order, exponents in one flat array
// (slot 0 of every monomial holds its total degree), and a coefficient policy
// that is either fraction-free integers (for the rationals: every element kept
// primitive with a positive leading coefficient) or residues modulo a word prime
// (every element kept monic).  Poly<T> stores its terms ascending in lex order
// whatever its order kind, which would make every leading-term lookup a search;
// the engines convert once on entry and once on exit.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "numberfield/number_field_element.h"
#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix::gb {

// The monomial layout and order of one computation.
struct MonomialLayout {
    std::size_t n = 0;  // number of variables
    MonomialOrderKind order = Lex;
    uint32_t block = 0;  // the eliminated variables of the ProductDegRevLex order

    std::size_t stride() const noexcept { return n + 1; }

    // Sign of a - b in the order.
    int compare(const uint32_t* a, const uint32_t* b) const noexcept {
        switch (order) {
            case DegLex:
                if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
                [[fallthrough]];
            case Lex:
                for (std::size_t i = 1; i <= n; ++i) {
                    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
                }
                return 0;
            case DegRevLex:
                if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
                for (std::size_t i = n; i >= 1; --i) {
                    if (a[i] != b[i]) return a[i] > b[i] ? -1 : 1;
                }
                return 0;
            default:
                return compare_general(a, b);
        }
    }

    int compare_general(const uint32_t* a, const uint32_t* b) const noexcept;

    static bool divides(const uint32_t* a, const uint32_t* b, std::size_t n) noexcept {
        if (a[0] > b[0]) return false;
        for (std::size_t i = 1; i <= n; ++i) {
            if (a[i] > b[i]) return false;
        }
        return true;
    }
    bool divides(const uint32_t* a, const uint32_t* b) const noexcept { return divides(a, b, n); }

    // A bit per variable (variables past 64 share bits): a divides b only if
    // mask(a) & ~mask(b) is zero.
    uint64_t mask(const uint32_t* a) const noexcept {
        uint64_t m = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            if (a[i] != 0) m |= uint64_t(1) << ((i - 1) & 63);
        }
        return m;
    }

    // out = lcm(a, b), with its degree.
    void lcm(const uint32_t* a, const uint32_t* b, uint32_t* out) const noexcept {
        uint32_t d = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            out[i] = std::max(a[i], b[i]);
            d += out[i];
        }
        out[0] = d;
    }
    // out = a / b (b divides a).
    void quotient(const uint32_t* a, const uint32_t* b, uint32_t* out) const noexcept {
        for (std::size_t i = 0; i <= n; ++i) out[i] = a[i] - b[i];
    }
    bool coprime(const uint32_t* a, const uint32_t* b) const noexcept {
        for (std::size_t i = 1; i <= n; ++i) {
            if (a[i] != 0 && b[i] != 0) return false;
        }
        return true;
    }
};

// Fraction-free integer coefficients standing for rationals.
struct IntegerCoefficients {
    using C = mpz_class;
    static bool is_zero(const C& c) { return sgn(c) == 0; }
    // Multipliers (a, b) with a * ct - b * lc = 0, a and b as small as possible.
    void multipliers(const C& ct, const C& lc, C& a, C& b) const {
        mpz_class g;  // the policies are shared by the pool's S-polynomial jobs: no scratch members
        mpz_gcd(g.get_mpz_t(), ct.get_mpz_t(), lc.get_mpz_t());
        mpz_divexact(a.get_mpz_t(), lc.get_mpz_t(), g.get_mpz_t());
        mpz_divexact(b.get_mpz_t(), ct.get_mpz_t(), g.get_mpz_t());
        if (sgn(a) < 0) {
            a = -a;
            b = -b;
        }
    }
    static bool is_one(const C& c) { return c == 1; }
    // r = a * x - b * y
    void axmby(C& r, const C& a, const C& x, const C& b, const C& y) const {
        if (is_one(a)) {
            r = x;
        } else {
            mpz_mul(r.get_mpz_t(), a.get_mpz_t(), x.get_mpz_t());
        }
        mpz_submul(r.get_mpz_t(), b.get_mpz_t(), y.get_mpz_t());
    }
    void scale(C& r, const C& a, const C& x) const {
        if (is_one(a)) {
            r = x;
        } else {
            mpz_mul(r.get_mpz_t(), a.get_mpz_t(), x.get_mpz_t());
        }
    }
    void neg_scale(C& r, const C& b, const C& y) const {
        mpz_mul(r.get_mpz_t(), b.get_mpz_t(), y.get_mpz_t());
        mpz_neg(r.get_mpz_t(), r.get_mpz_t());
    }
    // r -= b * y
    void sub_scaled(C& r, const C& b, const C& y) const { mpz_submul(r.get_mpz_t(), b.get_mpz_t(), y.get_mpz_t()); }
    // Divides out the content and makes the leading coefficient positive.
    void normalize(std::vector<C>& cs) const {
        if (cs.empty()) return;
        mpz_class g = 0;
        for (const C& c : cs) {
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
            if (g == 1) break;
        }
        if (sgn(cs.front()) < 0) g = -g;
        if (g == 1) return;
        for (C& c : cs) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    }
    // Keeps the sizes in check inside a long reduction: same as normalize but
    // leaves the sign alone.
    void remove_content(std::vector<C>& cs, std::size_t from) const {
        mpz_class g = 0;
        for (std::size_t k = from; k < cs.size(); ++k) {
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), cs[k].get_mpz_t());
            if (g == 1) return;
        }
        if (g == 0 || g == 1) return;
        for (std::size_t k = from; k < cs.size(); ++k) mpz_divexact(cs[k].get_mpz_t(), cs[k].get_mpz_t(), g.get_mpz_t());
    }
};

// Rational coefficients; elements kept monic.
struct RationalCoefficients {
    using C = mpq_class;
    static bool is_zero(const C& c) { return sgn(c) == 0; }
    static bool is_one(const C& c) { return c == 1; }
    void multipliers(const C& ct, const C& lc, C& a, C& b) const {
        a = 1;
        if (lc == 1) {
            b = ct;
        } else {
            mpq_div(b.get_mpq_t(), ct.get_mpq_t(), lc.get_mpq_t());
        }
    }
    void axmby(C& r, const C& a, const C& x, const C& b, const C& y) const {
        mpq_class t;
        mpq_mul(t.get_mpq_t(), b.get_mpq_t(), y.get_mpq_t());
        if (is_one(a)) {
            mpq_sub(r.get_mpq_t(), x.get_mpq_t(), t.get_mpq_t());
        } else {
            mpq_mul(r.get_mpq_t(), a.get_mpq_t(), x.get_mpq_t());
            mpq_sub(r.get_mpq_t(), r.get_mpq_t(), t.get_mpq_t());
        }
    }
    void scale(C& r, const C& a, const C& x) const {
        if (is_one(a)) {
            r = x;
        } else {
            mpq_mul(r.get_mpq_t(), a.get_mpq_t(), x.get_mpq_t());
        }
    }
    void neg_scale(C& r, const C& b, const C& y) const {
        mpq_mul(r.get_mpq_t(), b.get_mpq_t(), y.get_mpq_t());
        mpq_neg(r.get_mpq_t(), r.get_mpq_t());
    }
    void sub_scaled(C& r, const C& b, const C& y) const {
        mpq_class t;
        mpq_mul(t.get_mpq_t(), b.get_mpq_t(), y.get_mpq_t());
        mpq_sub(r.get_mpq_t(), r.get_mpq_t(), t.get_mpq_t());
    }
    void normalize(std::vector<C>& cs) const {
        if (cs.empty() || cs.front() == 1) return;
        const C inv = 1 / cs.front();
        for (C& c : cs) c *= inv;
    }
    void remove_content(std::vector<C>&, std::size_t) const {}
};

// Elements of a number field K, with the field's own arithmetic; elements
// kept monic.
struct NumberFieldCoefficients {
    using C = NumberFieldElement;
    NumberFieldPtr field;

    static bool is_zero(const C& c) { return c.is_zero(); }
    static bool is_one(const C& c) { return c.is_one(); }

    // An inverse that meets a zero divisor means the defining polynomial
    // was reducible.
    static C inverse(const C& c) {
        try {
            return c.inv();
        } catch (const Error& e) {
            if (e.named_code() != ErrorCode::kDivisionByZero) throw;
            throw Error(ErrorCode::kDomainError, "the minimal polynomial is not irreducible: an element has no inverse");
        }
    }
    void multipliers(const C& ct, const C& lc, C& a, C& b) const {
        a = NumberFieldElement(Rational(1), field);
        b = is_one(lc) ? ct : ct * inverse(lc);
    }
    void axmby(C& r, const C& a, const C& x, const C& b, const C& y) const { r = (is_one(a) ? x : a * x) - b * y; }
    void scale(C& r, const C& a, const C& x) const { r = is_one(a) ? x : a * x; }
    void neg_scale(C& r, const C& b, const C& y) const { r = -(b * y); }
    void sub_scaled(C& r, const C& b, const C& y) const { r = r - b * y; }
    void normalize(std::vector<C>& cs) const {
        if (cs.empty() || is_one(cs.front())) return;
        const C i = inverse(cs.front());
        for (C& c : cs) c = c * i;
    }
    void remove_content(std::vector<C>&, std::size_t) const {}
};

// Residues modulo a prime below 2^63; elements kept monic.
struct ModularCoefficients {
    using C = uint64_t;
    ModularRing field;
    static bool is_zero(C c) { return c == 0; }
    static bool is_one(C c) { return c == 1; }
    void multipliers(C ct, C lc, C& a, C& b) const {
        a = 1;
        b = lc == 1 ? ct : field.mul(ct, field.inv(lc));
    }
    void axmby(C& r, C a, C x, C b, C y) const {
        const C ax = a == 1 ? x : field.mul(a, x);
        r = field.sub(ax, field.mul(b, y));
    }
    void scale(C& r, C a, C x) const { r = a == 1 ? x : field.mul(a, x); }
    void neg_scale(C& r, C b, C y) const { r = field.neg(field.mul(b, y)); }
    void sub_scaled(C& r, C b, C y) const { r = field.sub(r, field.mul(b, y)); }
    void normalize(std::vector<C>& cs) const {
        if (cs.empty() || cs.front() == 1) return;
        const C inv = field.inv(cs.front());
        for (C& c : cs) c = field.mul(c, inv);
    }
    void remove_content(std::vector<C>&, std::size_t) const {}
};

template <typename C>
struct WorkPoly {
    std::vector<uint32_t> exps;  // terms * stride, descending in the order
    std::vector<C> coeffs;
    uint32_t sugar = 0;

    std::size_t size() const noexcept { return coeffs.size(); }
    bool is_zero() const noexcept { return coeffs.empty(); }
    const uint32_t* mono(std::size_t k, std::size_t stride) const noexcept { return exps.data() + k * stride; }
    void clear() {
        exps.clear();
        coeffs.clear();
    }
};

// out = a * (sa * A[from:]) - b * (sb * B), where sa and sb are monomials (or
// null for 1).  Terms that cancel are dropped.  `out` must not alias A or B.
// The coefficients already in `out` are written over rather than released:
// the engines swap two buffers through every reduction step, and with
// multiprecision coefficients allocating afresh cost more than the arithmetic.
// With `Consume` the coefficients of A are taken over instead of copied where
// a is one (A is left with unspecified coefficients): in a reduction over Q
// the remainder is mostly carried over unchanged, and copying its long
// coefficients at every step cost more than the step's own arithmetic.
template <bool Consume, typename Coeffs, typename APoly>
void combine_terms(const MonomialLayout& L, const Coeffs& K, const typename Coeffs::C& a, const uint32_t* sa, APoly& A,
                   std::size_t from, const typename Coeffs::C& b, const uint32_t* sb,
                   const WorkPoly<typename Coeffs::C>& B, WorkPoly<typename Coeffs::C>& out) {
    using C = typename Coeffs::C;
    const std::size_t s = L.stride();
    [[maybe_unused]] const bool take = Consume && Coeffs::is_one(a);
    // every term written in place: at most all of A's and B's
    out.exps.resize((A.size() - from + B.size()) * s);
    uint32_t* e = out.exps.data();
    std::size_t used = 0;
    auto slot = [&]() -> C& {
        if (used == out.coeffs.size()) out.coeffs.emplace_back();
        return out.coeffs[used++];
    };
    auto put = [&](const uint32_t* m) { std::copy(m, m + s, e + (used - 1) * s); };
    // the shifted monomials of both operands, on the stack for the usual sizes
    uint32_t small[64];
    std::vector<uint32_t> large;
    uint32_t* ba = small;
    if (2 * s > 64) {
        large.resize(2 * s);
        ba = large.data();
    }
    uint32_t* bb = ba + s;
    auto shifted = [&](const WorkPoly<C>& P, std::size_t k, const uint32_t* sh, uint32_t* buf) {
        const uint32_t* m = P.mono(k, s);
        if (!sh) return m;
        for (std::size_t i = 0; i < s; ++i) buf[i] = m[i] + sh[i];
        return static_cast<const uint32_t*>(buf);
    };
    std::size_t i = from, j = 0;
    const uint32_t* ma = i < A.size() ? shifted(A, i, sa, ba) : nullptr;
    const uint32_t* mb = j < B.size() ? shifted(B, j, sb, bb) : nullptr;
    while (ma || mb) {
        const int cmp = !mb ? 1 : !ma ? -1 : L.compare(ma, mb);
        if (cmp > 0) {
            C& c = slot();
            if constexpr (Consume) {
                if (take) {
                    using std::swap;
                    swap(c, A.coeffs[i]);
                } else {
                    K.scale(c, a, A.coeffs[i]);
                }
            } else {
                K.scale(c, a, A.coeffs[i]);
            }
            put(ma);
            ++i;
            ma = i < A.size() ? shifted(A, i, sa, ba) : nullptr;
        } else if (cmp < 0) {
            K.neg_scale(slot(), b, B.coeffs[j]);
            put(mb);
            ++j;
            mb = j < B.size() ? shifted(B, j, sb, bb) : nullptr;
        } else {
            C& c = slot();
            if constexpr (Consume) {
                if (take) {
                    using std::swap;
                    swap(c, A.coeffs[i]);
                    K.sub_scaled(c, b, B.coeffs[j]);
                } else {
                    K.axmby(c, a, A.coeffs[i], b, B.coeffs[j]);
                }
            } else {
                K.axmby(c, a, A.coeffs[i], b, B.coeffs[j]);
            }
            if (Coeffs::is_zero(c)) {
                --used;
            } else {
                put(ma);
            }
            ++i;
            ++j;
            ma = i < A.size() ? shifted(A, i, sa, ba) : nullptr;
            mb = j < B.size() ? shifted(B, j, sb, bb) : nullptr;
        }
    }
    out.exps.resize(used * s);
    out.coeffs.erase(out.coeffs.begin() + static_cast<std::ptrdiff_t>(used), out.coeffs.end());
}

template <typename Coeffs>
void combine(const MonomialLayout& L, const Coeffs& K, const typename Coeffs::C& a, const uint32_t* sa,
             const WorkPoly<typename Coeffs::C>& A, std::size_t from, const typename Coeffs::C& b, const uint32_t* sb,
             const WorkPoly<typename Coeffs::C>& B, WorkPoly<typename Coeffs::C>& out) {
    combine_terms<false>(L, K, a, sa, A, from, b, sb, B, out);
}

// combine for a reduction step whose operand A is thrown away afterwards.
template <typename Coeffs>
void combine_consuming(const MonomialLayout& L, const Coeffs& K, const typename Coeffs::C& a,
                       WorkPoly<typename Coeffs::C>& A, std::size_t from, const typename Coeffs::C& b,
                       const uint32_t* sb, const WorkPoly<typename Coeffs::C>& B, WorkPoly<typename Coeffs::C>& out) {
    combine_terms<true>(L, K, a, nullptr, A, from, b, sb, B, out);
}

}  // namespace tovalix::gb

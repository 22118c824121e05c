// Polynomial products: the (parallel) product, Karatsuba, and bounded powers.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/rational.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"

namespace tovalix {

// Process-wide tuning of the product, fixed at first use.
struct MultiplyTuning {
    // Both operands need at least this many terms before the pool is used:
    // 256 below 4 processors, 192 for 4 to 7, 128 for 8 or more.
    uint64_t parallel_threshold = 256;
    // ... and together at least this many term products: below it waking the
    // workers costs more than the product (f*(f+w) with 816 terms each is
    // about 0.7 ms on one thread).
    uint64_t parallel_min_products = uint64_t(1) << 19;
    static const MultiplyTuning& instance();
};

namespace poly_detail {

// Product of a's terms [begin, end) with all of b (same variable lists), by a
// balanced merge of the sorted rows a_i * b; works for every coefficient ring.
template <typename T>
TermVector<T> multiply_rows(const Poly<T>& a, const Poly<T>& b, std::size_t begin,
                                       std::size_t end) {
    TermVector<T> out;
    if (begin >= end || b.terms.empty()) return out;
    if (end - begin == 1) {
        const PolyTerm<T>& t = a.terms[begin];
        check_wall_clock_limit(b.terms.size());
        out.reserve(b.terms.size());
        for (const PolyTerm<T>& u : b.terms) {
            T c = RingTraits<T>::mul(t.coefficient, u.coefficient);
            if (!RingTraits<T>::is_zero(c)) out.push_back(PolyTerm<T>{t.monomial * u.monomial, std::move(c)});
        }
        return out;
    }
    std::size_t mid = begin + (end - begin) / 2;
    TermVector<T> left = multiply_rows(a, b, begin, mid);
    TermVector<T> right = multiply_rows(a, b, mid, end);
    merge_sorted_terms(left, right, false, out);
    return out;
}

}  // namespace poly_detail

// a * b over the merged variable list, with a's order kind and reserved word
// and block size 0. Poly<Rational> uses packed monomials, machine-integer
// accumulation where the coefficients allow it, and the worker pool when both
// operands have at least MultiplyTuning::parallel_threshold terms and their
// product count reaches MultiplyTuning::parallel_min_products.
template <typename T>
Poly<T> operator*(const Poly<T>& a, const Poly<T>& b) {
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a, b);
        Poly<T> cb = change_variables(b, m);
        Poly<T> ca = change_variables(a, m);
        return ca * cb;
    }
    Poly<T> r = a.empty_like();
    r.terms = poly_detail::multiply_rows(a, b, 0, a.terms.size());
    return r;
}

template <>
Poly<Rational> operator*<Rational>(const Poly<Rational>& a, const Poly<Rational>& b);

// The same product computed on the calling thread only.
Poly<Rational> multiply_sequential(const Poly<Rational>& a, const Poly<Rational>& b);
// The same product on up to `threads` threads (the calling one included, at
// most the pool's workers plus one) whatever the operands' sizes; 0 counts as 1.
Poly<Rational> multiply_on_threads(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t threads);

// Karatsuba product in the first variable (operands of at most
// ResourceLimits::karatsuba_threshold terms, 48 by default, or with another
// variable present, use the ordinary product).
Poly<Rational> karatsuba_multiply(const Poly<Rational>& a, const Poly<Rational>& b);

// Forwarders to operator* and karatsuba_multiply.
Poly<Rational> poly_multiply(const Poly<Rational>& a, const Poly<Rational>& b);
Poly<Rational> poly_multiply_karatsuba(const Poly<Rational>& a, const Poly<Rational>& b);

// p^e by repeated squaring (the constant 1 over p's variables for e = 0).
// Error 300 when e exceeds kMaxPowerExponent or a result exponent or the total
// degree would exceed 2^32 - 1.
template <typename T>
Poly<T> poly_pow(const Poly<T>& p, uint64_t e) {
    if (e > kMaxPowerExponent) {
        throw Error(ErrorCode::kResourceLimit, "poly_pow: exponent " + std::to_string(e) + " exceeds maximum " +
                                                   std::to_string(kMaxPowerExponent));
    }
    if (e == 0) {
        Poly<T> one(T(RingTraits<T>::one(p.ring_context())), p.variables);
        one.order_kind = p.order_kind;
        one.reserved = p.reserved;
        return one;
    }
    if (p.terms.empty()) return p.empty_like();
    const uint64_t limit = std::numeric_limits<uint32_t>::max();
    uint64_t deg = 0;
    for (const PolyTerm<T>& t : p.terms) deg = std::max(deg, t.monomial.degree64());
    if (deg != 0 && e > limit / deg) {
        throw Error(ErrorCode::kResourceLimit,
                    "poly_pow: result degree " + std::to_string(deg) + " * " + std::to_string(e) + " exceeds 2^32 - 1");
    }
    Poly<T> result;
    bool have = false;
    Poly<T> base = p;
    base.block_size = 0;
    while (true) {
        if (e & 1) {
            result = have ? result * base : base;
            have = true;
        }
        e >>= 1;
        if (!e) break;
        base = base * base;
    }
    return result;
}

}  // namespace tovalix

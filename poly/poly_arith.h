// Linear operations and queries on Poly<T>: sums, scaling, degrees, leading terms, powers.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "poly/poly.h"

namespace tovalix {

namespace poly_detail {

// Linear merge of two sorted term lists over the same variables into `out`;
// b's coefficients are negated when `negate_b` is set.
template <typename T>
void merge_sorted_terms(const TermVector<T>& a, const TermVector<T>& b,
                        bool negate_b, TermVector<T>& out) {
    out.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        int c = lex_compare(a[i].monomial, b[j].monomial);
        if (c < 0) {
            out.push_back(a[i++]);
        } else if (c > 0) {
            out.push_back(PolyTerm<T>{b[j].monomial, negate_b ? RingTraits<T>::neg(b[j].coefficient)
                                                              : b[j].coefficient});
            ++j;
        } else {
            T s = negate_b ? RingTraits<T>::sub(a[i].coefficient, b[j].coefficient)
                           : RingTraits<T>::add(a[i].coefficient, b[j].coefficient);
            if (!RingTraits<T>::is_zero(s)) out.push_back(PolyTerm<T>{a[i].monomial, std::move(s)});
            ++i;
            ++j;
        }
    }
    for (; i < a.size(); ++i) out.push_back(a[i]);
    for (; j < b.size(); ++j) {
        out.push_back(PolyTerm<T>{b[j].monomial, negate_b ? RingTraits<T>::neg(b[j].coefficient)
                                                          : b[j].coefficient});
    }
}

template <typename T>
Poly<T> add_or_subtract(const Poly<T>& a, const Poly<T>& b, bool subtract) {
    if (a.variables == b.variables) {
        Poly<T> r;
        r.variables = a.variables;
        r.order_kind = a.order_kind;
        r.reserved = a.reserved;
        r.block_size = a.block_size;
        r.ring = a.ring_context();
        merge_sorted_terms(a.terms, b.terms, subtract, r.terms);
        return r;
    }
    std::vector<std::string> m = merge_variable_lists(a, b);
    Poly<T> ca = change_variables(a, m);
    Poly<T> cb = change_variables(b, m);
    Poly<T> r;
    r.variables = std::move(m);
    r.order_kind = a.order_kind;
    r.reserved = a.reserved;
    r.ring = a.ring_context();
    merge_sorted_terms(ca.terms, cb.terms, subtract, r.terms);
    return r;
}

}  // namespace poly_detail

// a + b over the merged variable list; linear in the term counts.
template <typename T>
Poly<T> operator+(const Poly<T>& a, const Poly<T>& b) {
    return poly_detail::add_or_subtract(a, b, false);
}

// a - b over the merged variable list.
template <typename T>
Poly<T> operator-(const Poly<T>& a, const Poly<T>& b) {
    return poly_detail::add_or_subtract(a, b, true);
}

// -p.
template <typename T>
Poly<T> operator-(const Poly<T>& p) {
    Poly<T> r = p;
    for (PolyTerm<T>& t : r.terms) t.coefficient = RingTraits<T>::neg(t.coefficient);
    return r;
}

// c*p; the zero polynomial over p's variables when c is 0.
template <typename T>
Poly<T> scale(const Poly<T>& p, const T& c) {
    Poly<T> r = p.empty_like();
    if (RingTraits<T>::is_zero(c)) return r;
    r.terms.reserve(p.terms.size());
    for (const PolyTerm<T>& t : p.terms) {
        T v = RingTraits<T>::mul(t.coefficient, c);
        if (!RingTraits<T>::is_zero(v)) r.terms.push_back(PolyTerm<T>{t.monomial, std::move(v)});
    }
    return r;
}

// p / c; Error 201 "Poly: division by zero" when c is 0.
template <typename T>
Poly<T> divide_by_constant(const Poly<T>& p, const T& c) {
    if (RingTraits<T>::is_zero(c)) throw Error(ErrorCode::kDivisionByZero, "Poly: division by zero");
    return scale(p, RingTraits<T>::inv(c));
}

// Greatest total degree of a term; 0 for the zero polynomial. Error 300 when a
// degree does not fit 32 bits.
template <typename T>
uint32_t total_degree(const Poly<T>& p) {
    uint32_t d = 0;
    for (const PolyTerm<T>& t : p.terms) d = std::max(d, t.monomial.total_degree());
    return d;
}

// Greatest exponent of variable i; 0 for the zero polynomial or an index past every monomial.
template <typename T>
uint32_t degree_in(const Poly<T>& p, std::size_t i) {
    uint32_t d = 0;
    for (const PolyTerm<T>& t : p.terms) d = std::max(d, t.monomial.exponent_or_zero(i));
    return d;
}

// Indices of the variables that occur with a positive exponent, ascending.
template <typename T>
std::vector<std::size_t> occurring_variables(const Poly<T>& p) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < p.variables.size(); ++i) {
        if (degree_in(p, i) != 0) out.push_back(i);
    }
    return out;
}

// True when no term has a positive exponent (the zero polynomial included).
template <typename T>
bool is_constant_polynomial(const Poly<T>& p) {
    for (const PolyTerm<T>& t : p.terms) {
        if (t.monomial.degree64() != 0) return false;
    }
    return true;
}

namespace poly_detail {
template <typename T>
const PolyTerm<T>* leading_term(const Poly<T>& p) {
    if (p.terms.empty()) return nullptr;
    if (p.order_kind == Lex || p.terms.size() == 1) return &p.terms.back();
    MonomialOrder key{p.order_kind, p.block_size};
    const PolyTerm<T>* best = &p.terms.front();
    for (std::size_t i = 1; i < p.terms.size(); ++i) {
        if (MonomialOrder::less(key, best->monomial, p.terms[i].monomial)) best = &p.terms[i];
    }
    return best;
}
}  // namespace poly_detail

// Coefficient of the greatest term under p's own order; 0 for the zero polynomial.
template <typename T>
T leading_coefficient(const Poly<T>& p) {
    const PolyTerm<T>* t = poly_detail::leading_term(p);
    return t ? t->coefficient : T(RingTraits<T>::zero(p.ring_context()));
}

// Monomial of the greatest term under p's own order; empty for the zero polynomial.
template <typename T>
Monomial leading_monomial(const Poly<T>& p) {
    const PolyTerm<T>* t = poly_detail::leading_term(p);
    return t ? t->monomial : Monomial();
}

// p divided by its leading coefficient (a copy when that is already 1 or p is 0).
template <typename T>
Poly<T> make_monic(const Poly<T>& p) {
    if (p.terms.empty()) return p;
    T lc = leading_coefficient(p);
    if (RingTraits<T>::is_one(lc)) return p;
    return scale(p, RingTraits<T>::inv(lc));
}

// p rebuilt from its nonzero terms, sorted and merged.
template <typename T>
Poly<T> drop_zero_terms(const Poly<T>& p) {
    Poly<T> r;
    r.variables = p.variables;
    r.order_kind = p.order_kind;
    r.reserved = p.reserved;
    r.ring = p.ring_context();
    r.terms.reserve(p.terms.size());
    for (const PolyTerm<T>& t : p.terms) {
        if (!RingTraits<T>::is_zero(t.coefficient)) r.terms.push_back(t);
    }
    r.normalize_terms();
    return r;
}

// The text "not available".
inline std::string not_available_text() { return "not available"; }

// The sums, scalings and normalisations above are compiled once for the two
// coefficient rings nearly every caller uses, in poly_instances.cpp.
#define TOVALIX_POLY_ARITH_INSTANCES(PREFIX, T)                              \
    PREFIX template Poly<T> operator+(const Poly<T>&, const Poly<T>&);       \
    PREFIX template Poly<T> operator-(const Poly<T>&, const Poly<T>&);       \
    PREFIX template Poly<T> operator-(const Poly<T>&);                       \
    PREFIX template Poly<T> scale(const Poly<T>&, const T&);                 \
    PREFIX template Poly<T> divide_by_constant(const Poly<T>&, const T&);    \
    PREFIX template std::vector<std::size_t> occurring_variables(const Poly<T>&); \
    PREFIX template Poly<T> make_monic(const Poly<T>&);                      \
    PREFIX template Poly<T> drop_zero_terms(const Poly<T>&);
TOVALIX_POLY_ARITH_INSTANCES(extern, Rational)
TOVALIX_POLY_ARITH_INSTANCES(extern, ModularIntRT)

}  // namespace tovalix

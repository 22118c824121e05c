/*
 * Computes strong Groebner bases over Z and the S-polynomials, G-polynomials and strong normal
 * forms they rest on, working on a packed form in which each term is a row of the layout's stride
 * (slot 0 its total degree, then the n exponents) with terms sorted greatest first, so coeffs[0]
 * is the leading coefficient. work_of and poly_of convert at the public entry points.
 * PairPolynomials builds pair polynomials, IntegerBasis holds the elements with sign-normalised
 * leads and reduces by them, and groebner_basis_integers runs the completion over every pair,
 * least lcm first, then keeps a minimal set and reduces its tails.
 */
#include "algebra/groebner/gb_integers.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "algebra/groebner/gb_convert.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

using gb::MonomialLayout;
using W = gb::WorkPoly<mpz_class>;

W work_of(const MonomialLayout& L, const Poly<mpz_class>& p) {
    const std::size_t s = L.stride();
    std::vector<std::size_t> idx(p.terms.size());
    std::iota(idx.begin(), idx.end(), std::size_t{0});
    std::vector<uint32_t> e(p.terms.size() * s);
    for (std::size_t k = 0; k < p.terms.size(); ++k) {
        uint32_t d = 0;
        for (std::size_t i = 0; i < L.n; ++i) {
            e[k * s + i + 1] = p.terms[k].monomial.exponent_or_zero(i);
            d += e[k * s + i + 1];
        }
        e[k * s] = d;
    }
    // Sorting indices rather than rows keeps each coefficient tied to its exponent row; the
    // comparison is descending, so the leading term lands at position 0, as coeffs[0] is read as
    // the leading coefficient throughout.
    std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return L.compare(&e[a * s], &e[b * s]) > 0; });
    W w;
    for (std::size_t k : idx) {
        w.exps.insert(w.exps.end(), e.begin() + static_cast<std::ptrdiff_t>(k * s),
                      e.begin() + static_cast<std::ptrdiff_t>((k + 1) * s));
        w.coeffs.push_back(p.terms[k].coefficient);
    }
    return w;
}

Poly<mpz_class> poly_of(const MonomialLayout& L, const W& w, const std::vector<std::string>& vars,
                        MonomialOrderKind order) {
    Poly<mpz_class> p;
    p.variables = vars;
    p.order_kind = order;
    for (std::size_t k = 0; k < w.size(); ++k) {
        // The +1 skips the degree slot; normalize_terms then orders the terms for the Poly.
        p.terms.push_back(PolyTerm<mpz_class>{Monomial(w.mono(k, L.stride()) + 1, L.n), w.coeffs[k]});
    }
    p.normalize_terms();
    return p;
}

// The two polynomials of a pair, in the working form.  Neither is formed
// reduced; `out` is left empty for a G-polynomial that is not needed (one
// leading coefficient divides the other, so the element with the smaller one
// already covers gcd * L).
struct PairPolynomials {
    const MonomialLayout& L;
    gb::IntegerCoefficients K;

    // Fills qa and qb with lcm(LM A, LM B) / LM A and / LM B, the monomial multipliers that bring
    // both leading monomials to the common lcm.
    void quotients(const W& A, const W& B, std::vector<uint32_t>& qa, std::vector<uint32_t>& qb) const {
        std::vector<uint32_t> l(L.stride());
        L.lcm(A.exps.data(), B.exps.data(), l.data());
        qa.resize(L.stride());
        qb.resize(L.stride());
        L.quotient(l.data(), A.exps.data(), qa.data());
        L.quotient(l.data(), B.exps.data(), qb.data());
    }

    W s_poly(const W& A, const W& B) const {
        std::vector<uint32_t> qa, qb;
        quotients(A, B, qa, qb);
        mpz_class l;
        mpz_lcm(l.get_mpz_t(), A.coeffs[0].get_mpz_t(), B.coeffs[0].get_mpz_t());
        // With leading coefficients 4 and 6, l = 12, ca = 3 and cb = 2, so both scaled leading
        // terms become 12 * lcm and cancel.
        const mpz_class ca = l / A.coeffs[0], cb = l / B.coeffs[0];
        W out;
        gb::combine(L, K, ca, qa.data(), A, 0, cb, qb.data(), B, out);
        return out;
    }

    static bool g_poly_needed(const W& A, const W& B) {
        // With leading coefficients 4 and 6 neither divides the other, so a G-polynomial is
        // needed; with 2 and 6 the element with leading coefficient 2 already yields 6 * lcm.
        return !mpz_divisible_p(A.coeffs[0].get_mpz_t(), B.coeffs[0].get_mpz_t()) &&
               !mpz_divisible_p(B.coeffs[0].get_mpz_t(), A.coeffs[0].get_mpz_t());
    }

    W g_poly(const W& A, const W& B) const {
        std::vector<uint32_t> qa, qb;
        quotients(A, B, qa, qb);
        mpz_class g, s, t;
        mpz_gcdext(g.get_mpz_t(), s.get_mpz_t(), t.get_mpz_t(), A.coeffs[0].get_mpz_t(), B.coeffs[0].get_mpz_t());
        W out;
        // mpz_gcdext gives g = s*LC(A) + t*LC(B); a zero cofactor means one leading coefficient is
        // the gcd itself, for example 6 and 3 with s = 0 and t = 1.
        if (sgn(s) == 0 || sgn(t) == 0) {
            // one leading coefficient divides the other: the G-polynomial is a
            // multiple of one element, formed for callers that ask anyway
            const W& X = sgn(s) == 0 ? B : A;
            const std::vector<uint32_t>& q = sgn(s) == 0 ? qb : qa;
            const mpz_class c = sgn(s) == 0 ? t : s;
            W zero;
            gb::combine(L, K, c, q.data(), X, 0, mpz_class(0), nullptr, zero, out);
            return out;
        }
        // combine forms the first multiple minus the second (as in s_poly), so t is negated to get
        // s*A + t*B; for 4 and 6, s = -1 and t = 1 give leading coefficient -4 + 6 = 2.
        t = -t;
        gb::combine(L, K, s, qa.data(), A, 0, t, qb.data(), B, out);
        return out;
    }
};

// The working list: elements with their divisibility masks.
struct IntegerBasis {
    const MonomialLayout& L;
    gb::IntegerCoefficients K;
    std::vector<W> elements;
    std::vector<uint64_t> masks;
    std::vector<bool> live;

    void add(W w) {
        // A positive leading coefficient lets the floor quotient in reduce leave remainders in [0,
        // lc).
        if (sgn(w.coeffs[0]) < 0) {
            for (mpz_class& c : w.coeffs) c = -c;
        }
        masks.push_back(L.mask(w.exps.data()));
        elements.push_back(std::move(w));
        live.push_back(true);
    }

    // Reduces the terms of h from index `from` on by the live elements other
    // than `skip`.  Strongly (a term goes only when the leading coefficient
    // divides it), or, with `remainders`, each coefficient down to its least
    // non-negative remainder by the leading coefficients that apply.
    W reduce(W h, std::size_t from, std::size_t skip, bool remainders) const {
        const std::size_t s = L.stride();
        std::vector<uint32_t> q(s);
        mpz_class quo;
        W tmp;
        const mpz_class one = 1;
        std::size_t k = from;
        while (k < h.size()) {
            const uint32_t* t = h.mono(k, s);
            const uint64_t mt = L.mask(t);
            bool changed = false;
            for (std::size_t g = 0; g < elements.size(); ++g) {
                // A mask bit of g missing from the term's mask rules out divisibility cheaply
                // before the exact test; skip excludes an element from reducing itself.
                if (!live[g] || g == skip || (masks[g] & ~mt) || !L.divides(elements[g].exps.data(), t)) continue;
                const mpz_class& lc = elements[g].coeffs[0];
                if (remainders) {
                    // Floor division: coefficient 7 by 3 gives 2 (remainder 1), -1 by 3 gives -1
                    // (remainder 2); a zero quotient means the coefficient is already in [0, lc).
                    mpz_fdiv_q(quo.get_mpz_t(), h.coeffs[k].get_mpz_t(), lc.get_mpz_t());
                    if (sgn(quo) == 0) continue;
                } else {
                    if (!mpz_divisible_p(h.coeffs[k].get_mpz_t(), lc.get_mpz_t())) continue;
                    mpz_divexact(quo.get_mpz_t(), h.coeffs[k].get_mpz_t(), lc.get_mpz_t());
                }
                L.quotient(t, elements[g].exps.data(), q.data());
                // Every other term of the subtracted multiple lies below term k, so terms before k
                // are untouched and k is not advanced: the new term at k is examined again.
                gb::combine_consuming(L, K, one, h, 0, quo, q.data(), elements[g], tmp);
                std::swap(h, tmp);
                changed = true;
                break;
            }
            if (!changed) ++k;
            check_wall_clock_limit();
        }
        return h;
    }
};

struct IntegerPair {
    std::size_t i, j;
    // The lcm of the two leading monomials, kept for choosing the least pair.
    std::vector<uint32_t> lcm;
};

MonomialLayout layout_for(const std::vector<Poly<mpz_class>>& gens) {
    for (std::size_t k = 1; k < gens.size(); ++k) Poly<mpz_class>::require_same_variables(gens[0], gens[k]);
    return gb::layout_of(gens[0].variables, gens[0].order_kind);
}

}  // namespace

Poly<mpz_class> s_polynomial_integers(const Poly<mpz_class>& f, const Poly<mpz_class>& g) {
    const MonomialLayout L = layout_for({f, g});
    // A zero argument gives the other argument back unchanged.
    if (f.is_zero() || g.is_zero()) return f.is_zero() ? g : f;
    const PairPolynomials pp{L, {}};
    return poly_of(L, pp.s_poly(work_of(L, f), work_of(L, g)), f.variables, f.order_kind);
}

Poly<mpz_class> g_polynomial_integers(const Poly<mpz_class>& f, const Poly<mpz_class>& g) {
    const MonomialLayout L = layout_for({f, g});
    if (f.is_zero() || g.is_zero()) return f.is_zero() ? g : f;
    const PairPolynomials pp{L, {}};
    return poly_of(L, pp.g_poly(work_of(L, f), work_of(L, g)), f.variables, f.order_kind);
}

Poly<mpz_class> strong_normal_form_integers(const Poly<mpz_class>& f, const std::vector<Poly<mpz_class>>& G) {
    // f joins G only so that layout_for checks that all share one variable list.
    std::vector<Poly<mpz_class>> all{f};
    all.insert(all.end(), G.begin(), G.end());
    const MonomialLayout L = layout_for(all);
    IntegerBasis B{L, {}, {}, {}, {}};
    for (const auto& g : G) {
        if (!g.is_zero()) B.add(work_of(L, g));
    }
    // SIZE_MAX skips no element; from 0 reduces the leading term as well.
    return poly_of(L, B.reduce(work_of(L, f), 0, SIZE_MAX, false), f.variables, f.order_kind);
}

std::vector<Poly<mpz_class>> groebner_basis_integers(std::vector<Poly<mpz_class>> generators) {
    std::erase_if(generators, [](const Poly<mpz_class>& p) { return p.is_zero(); });
    if (generators.empty()) return {};
    const MonomialLayout L = layout_for(generators);
    const std::vector<std::string> vars = generators[0].variables;
    const MonomialOrderKind order = generators[0].order_kind;
    IntegerBasis B{L, {}, {}, {}, {}};
    const PairPolynomials pp{L, {}};
    std::vector<IntegerPair> pairs;
    // every pair is kept until it is taken: thousands of generators make millions
    MemoryGrowth pair_table("the table of critical pairs");
    // An estimate per pair: the struct, plus two pointers, plus the lcm row of one stride.
    const std::size_t pair_bytes = sizeof(IntegerPair) + 2 * sizeof(void*) + L.stride() * sizeof(uint32_t);
    auto insert = [&](W w) {
        B.add(std::move(w));
        const std::size_t n = B.elements.size() - 1;
        check_wall_clock_limit(n);
        pair_table.add(memory_product(n, pair_bytes));
        // Each new element is paired with every earlier one; no criterion discards pairs, so the
        // table grows quadratically in the number of elements.
        for (std::size_t i = 0; i < n; ++i) {
            IntegerPair p{i, n, std::vector<uint32_t>(L.stride())};
            L.lcm(B.elements[i].exps.data(), B.elements[n].exps.data(), p.lcm.data());
            pairs.push_back(std::move(p));
        }
    };
    for (const auto& g : generators) insert(work_of(L, g));

    const uint64_t cap = ResourceLimits::global().max_groebner_pairs;
    uint64_t taken = 0;
    while (!pairs.empty()) {
        check_wall_clock_limit();
        // The cap counts pairs taken, not pairs in the table.
        if (++taken > cap) {
            throw Error(ErrorCode::kMaxPairsExceeded, "strong Groebner basis over Z: no basis within " +
                                                          std::to_string(cap) + " pairs");
        }
        // the normal strategy: least lcm first
        check_wall_clock_limit(pairs.size());
        std::size_t best = 0;
        for (std::size_t k = 1; k < pairs.size(); ++k) {
            // A linear scan; strict < keeps the earliest of equal lcms.
            if (L.compare(pairs[k].lcm.data(), pairs[best].lcm.data()) < 0) best = k;
        }
        const IntegerPair p = std::move(pairs[best]);
        // Swap-with-last removal is O(1) and harmless, since selection scans the whole table
        // anyway.
        pairs[best] = std::move(pairs.back());
        pairs.pop_back();
        const bool need_g = PairPolynomials::g_poly_needed(B.elements[p.i], B.elements[p.j]);
        W g_poly;
        if (need_g) g_poly = pp.g_poly(B.elements[p.i], B.elements[p.j]);
        W h = B.reduce(pp.s_poly(B.elements[p.i], B.elements[p.j]), 0, SIZE_MAX, false);
        if (!h.is_zero()) insert(std::move(h));
        if (need_g) {
            // The G-polynomial is reduced after h is inserted, so h also reduces it.
            W r = B.reduce(std::move(g_poly), 0, SIZE_MAX, false);
            if (!r.is_zero()) insert(std::move(r));
        }
    }

    // Minimal: an element whose leading term another live element's divides goes.
    const std::size_t n = B.elements.size();
    for (std::size_t j = 0; j < n; ++j) {
        check_wall_clock_limit(n);
        const W& gj = B.elements[j];
        for (std::size_t k = 0; k < n; ++k) {
            if (k == j || !B.live[k]) continue;
            const W& gk = B.elements[k];
            // Equal leads divide each other: the first one checked goes, and the later one then
            // stays, since the first is no longer live; of two elements both leading with 2x, the
            // one with the lower index is dropped.
            if (L.divides(gk.exps.data(), gj.exps.data()) &&
                mpz_divisible_p(gj.coeffs[0].get_mpz_t(), gk.coeffs[0].get_mpz_t())) {
                B.live[j] = false;
                break;
            }
        }
    }
    std::vector<Poly<mpz_class>> out;
    for (std::size_t j = 0; j < n; ++j) {
        if (!B.live[j]) continue;
        // from = 1 keeps the leading term; the result is written back, so later elements are
        // reduced by tails already reduced.
        B.elements[j] = B.reduce(std::move(B.elements[j]), 1, j, true);
        out.push_back(poly_of(L, B.elements[j], vars, order));
    }
    return out;
}

}  // namespace tovalix

// The shared state of the Groebner engines: the working basis with its
// leading-monomial index, normal forms, S-polynomials and the critical-pair
// set kept by the Gebauer-Moeller update.  Buchberger's loop and F4 both run
// on it, over either coefficient policy of gb_poly.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "algebra/groebner/gb_poly.h"
#include "base/deadline.h"
#include "base/memory_budget.h"

namespace tovalix::gb {

// The work of a reduction step that rewrote p with multipliers a and b, for
// the deadline's count: a term each, and over Q as many as the words of a
// product of the multipliers with p's head, as a step over long integers
// can take seconds where one over GF(p) takes microseconds.
template <typename C, typename P>
uint64_t reduction_step_work(const C& a, const C& b, const P& p) {
    if constexpr (std::is_same_v<C, mpz_class>) {
        if (p.is_zero()) return 1;
        const uint64_t multipliers = 1 + mpz_size(a.get_mpz_t()) + mpz_size(b.get_mpz_t());
        return p.size() * multipliers * (1 + mpz_size(p.coeffs.front().get_mpz_t()));
    } else {
        (void)a;
        (void)b;
        return p.size();
    }
}

struct CriticalPair {
    uint32_t i = 0;
    uint32_t j = 0;
    uint32_t sugar = 0;
    std::vector<uint32_t> lcm;  // stride entries
};

struct PairCounters {
    uint64_t product = 0;
    uint64_t chain = 0;
};

template <typename Coeffs>
class GroebnerState {
public:
    using C = typename Coeffs::C;
    using P = WorkPoly<C>;

    GroebnerState(MonomialLayout layout, Coeffs coeffs) : L(layout), K(std::move(coeffs)) {}

    MonomialLayout L;
    Coeffs K;
    std::vector<P> elements;
    std::vector<uint64_t> masks;
    std::vector<bool> active;
    std::vector<CriticalPair> pairs;
    PairCounters counters;

    const uint32_t* lm(std::size_t k) const noexcept { return elements[k].exps.data(); }

    // The first active element (not `skip`) whose leading monomial divides t.
    long find_divisor(const uint32_t* t, std::size_t skip = SIZE_MAX) const noexcept {
        const uint64_t mt = L.mask(t);
        for (std::size_t k = 0; k < elements.size(); ++k) {
            if (!active[k] || k == skip) continue;
            if (masks[k] & ~mt) continue;
            if (L.divides(lm(k), t)) return static_cast<long>(k);
        }
        return -1;
    }

    // The reducer of a term t: an active element (not `skip`) whose leading
    // monomial divides t, a single-term one where there is one (it removes t
    // and adds nothing), else the first.  Reducing x^n by x - y and x*y, the
    // first alone would walk x^(n-1)*y, x^(n-2)*y^2, ... a step per degree.
    long find_reducer(const uint32_t* t, std::size_t skip = SIZE_MAX) const noexcept {
        const long first = find_divisor(t, skip);
        if (first < 0 || elements[static_cast<std::size_t>(first)].size() == 1) return first;
        const uint64_t mt = L.mask(t);
        for (std::size_t k = static_cast<std::size_t>(first) + 1; k < elements.size(); ++k) {
            if (!active[k] || k == skip || elements[k].size() != 1) continue;
            if (masks[k] & ~mt) continue;
            if (L.divides(lm(k), t)) return static_cast<long>(k);
        }
        return first;
    }

    // Normal form of p by the active elements (all terms when `full`, else only
    // the head), normalised.  Runs to completion under the thread's deadline.
    P normal_form(P p, bool full = true, std::size_t skip = SIZE_MAX, bool normalise = true) const {
        const std::size_t s = L.stride();
        P r, tmp;
        r.sugar = p.sugar;
        std::size_t start = 0;
        std::vector<uint32_t> q(s);
        C a, b;
        uint64_t steps = 0;
        // A lex reduction can swell to millions of terms: its growth is
        // weighed, twice over for the buffer it is rebuilt in at each step.
        MemoryGrowth held("a normal form's terms");
        std::size_t most = p.size();
        while (start < p.size()) {
            const uint32_t* t = p.mono(start, s);
            const long g = find_reducer(t, skip);
            if (g < 0) {
                if (!full && r.is_zero()) {
                    // head is irreducible: the rest stays as it is
                    r.exps.assign(p.exps.begin() + static_cast<std::ptrdiff_t>(start * s), p.exps.end());
                    r.coeffs.assign(p.coeffs.begin() + static_cast<std::ptrdiff_t>(start), p.coeffs.end());
                    break;
                }
                r.exps.insert(r.exps.end(), t, t + s);
                r.coeffs.push_back(p.coeffs[start]);
                ++start;
                continue;
            }
            const P& G = elements[static_cast<std::size_t>(g)];
            K.multipliers(p.coeffs[start], G.coeffs.front(), a, b);
            L.quotient(t, G.exps.data(), q.data());
            p.sugar = std::max(p.sugar, G.sugar + q[0]);
            combine_consuming(L, K, a, p, start, b, q.data(), G, tmp);
            if (!Coeffs::is_one(a)) {
                for (C& c : r.coeffs) K.scale(c, a, c);
            }
            std::swap(p, tmp);
            start = 0;
            if (p.size() + r.size() > most) {
                held.add(memory_product(p.size() + r.size() - most, 2 * term_bytes()));
                most = p.size() + r.size();
            }
            // a step costs the length of what it rewrites
            check_wall_clock_limit(reduction_step_work(a, b, p));
            if (!Coeffs::is_one(a) && (++steps & 7) == 0) shrink(r, p);
        }
        r.sugar = std::max(r.sugar, p.sugar);
        if (normalise) K.normalize(r.coeffs);
        return r;
    }

    // S-polynomial of elements i and j (not normalised).
    P s_polynomial(const CriticalPair& pr) const {
        const std::size_t s = L.stride();
        const P& A = elements[pr.i];
        const P& B = elements[pr.j];
        std::vector<uint32_t> qa(s), qb(s);
        L.quotient(pr.lcm.data(), A.exps.data(), qa.data());
        L.quotient(pr.lcm.data(), B.exps.data(), qb.data());
        C ca, cb;  // ca * lc(A) = cb * lc(B)
        K.multipliers(A.coeffs.front(), B.coeffs.front(), ca, cb);
        P out;
        combine(L, K, ca, qa.data(), A, 0, cb, qb.data(), B, out);
        out.sugar = pr.sugar;
        return out;
    }

    // Adds a normalised nonzero element and updates the pair set
    // (Gebauer-Moeller): new pairs filtered by the chain and product
    // criteria, old pairs whose lcm the new leading monomial divides strictly
    // dropped, elements whose leading monomial it divides stop pairing.
    std::size_t insert(P h) {
        const std::size_t s = L.stride();
        const uint32_t hn = static_cast<uint32_t>(elements.size());
        growth_.add(memory_product(h.size(), term_bytes()));
        elements.push_back(std::move(h));
        masks.push_back(L.mask(lm(hn)));
        active.push_back(true);
        const uint32_t* mh = lm(hn);

        std::vector<CriticalPair> cand;
        for (uint32_t g = 0; g < hn; ++g) {
            if (!active[g]) continue;
            CriticalPair p;
            p.i = g;
            p.j = hn;
            p.lcm.resize(s);
            L.lcm(lm(g), mh, p.lcm.data());
            const uint32_t sg = elements[g].sugar + p.lcm[0] - lm(g)[0];
            const uint32_t sh = elements[hn].sugar + p.lcm[0] - mh[0];
            p.sugar = std::max(sg, sh);
            cand.push_back(std::move(p));
        }
        // 0 = waiting, 1 = kept, 2 = dropped
        std::vector<unsigned char> state(cand.size(), 0);
        for (std::size_t a = 0; a < cand.size(); ++a) {
            // each candidate is held against all the others
            check_wall_clock_limit(cand.size());
            state[a] = 1;
            if (L.coprime(lm(cand[a].i), mh)) continue;
            for (std::size_t b = 0; b < cand.size(); ++b) {
                if (b == a || state[b] == 2) continue;
                if (L.divides(cand[b].lcm.data(), cand[a].lcm.data())) {
                    state[a] = 2;
                    ++counters.chain;
                    break;
                }
            }
        }
        std::vector<CriticalPair> kept;
        kept.reserve(pairs.size() + cand.size());
        std::vector<uint32_t> t1(s), t2(s);
        check_wall_clock_limit(pairs.size());
        for (CriticalPair& p : pairs) {
            if (L.divides(mh, p.lcm.data())) {
                L.lcm(lm(p.i), mh, t1.data());
                L.lcm(lm(p.j), mh, t2.data());
                if (!std::equal(t1.begin(), t1.end(), p.lcm.begin()) &&
                    !std::equal(t2.begin(), t2.end(), p.lcm.begin())) {
                    ++counters.chain;
                    continue;
                }
            }
            kept.push_back(std::move(p));
        }
        for (std::size_t a = 0; a < cand.size(); ++a) {
            if (state[a] != 1) continue;
            if (L.coprime(lm(cand[a].i), mh)) {
                ++counters.product;
                continue;
            }
            growth_.add(pair_bytes());
            kept.push_back(std::move(cand[a]));
        }
        pairs = std::move(kept);
        for (uint32_t g = 0; g < hn; ++g) {
            if (active[g] && L.divides(mh, lm(g))) active[g] = false;
        }
        return hn;
    }

    // Adds a divisor for normal forms only (no pairs).
    void add_divisor(P g) {
        if (g.is_zero()) return;
        growth_.add(memory_product(g.size(), term_bytes()));
        elements.push_back(std::move(g));
        masks.push_back(L.mask(lm(elements.size() - 1)));
        active.push_back(true);
    }

    // One step of the pair loop: the selected pair leaves the list and the
    // normal form of its S-polynomial joins the basis when it is not zero.
    void reduce_next_pair() {
        const std::size_t k = select_pair();
        CriticalPair p = std::move(pairs[k]);
        pairs[k] = std::move(pairs.back());
        pairs.pop_back();
        auto h = normal_form(s_polynomial(p));
        if (!h.is_zero()) insert(std::move(h));
    }

    // Index of the next pair: least lcm in the order (the normal strategy; by
    // sugar first, lex runs over Q build long chains whose coefficients
    // explode).  Over GF(p) no coefficient grows, and the sugar strategy keeps
    // lex runs from climbing to high degrees first.
    std::size_t select_pair() const {
        std::size_t best = 0;
        if constexpr (std::is_same_v<C, uint64_t>) {
            for (std::size_t k = 1; k < pairs.size(); ++k) {
                const CriticalPair& a = pairs[k];
                const CriticalPair& b = pairs[best];
                if (a.sugar < b.sugar || (a.sugar == b.sugar && L.compare(a.lcm.data(), b.lcm.data()) < 0)) best = k;
            }
            return best;
        }
        for (std::size_t k = 1; k < pairs.size(); ++k) {
            const CriticalPair& a = pairs[k];
            const CriticalPair& b = pairs[best];
            const int c = L.compare(a.lcm.data(), b.lcm.data());
            if (c < 0 || (c == 0 && a.sugar < b.sugar)) best = k;
        }
        return best;
    }

    // The reduced basis: active elements, each tail-reduced by the others.
    std::vector<P> reduced_basis() const {
        std::vector<P> out;
        for (std::size_t k = 0; k < elements.size(); ++k) {
            if (!active[k]) continue;
            P p = elements[k];
            P r = normal_form_tail(std::move(p), k);
            out.push_back(std::move(r));
        }
        return out;
    }

    // Divides the common content out of the finished part and the rest.
    void shrink(P& r, P& p) const {
        if constexpr (std::is_same_v<C, mpz_class>) {
            mpz_class g = 0;
            for (const C& c : r.coeffs) {
                mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
                if (g == 1) return;
            }
            for (const C& c : p.coeffs) {
                mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
                if (g == 1) return;
            }
            if (g == 0) return;
            for (C& c : r.coeffs) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
            for (C& c : p.coeffs) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
        } else {
            (void)r;
            (void)p;
        }
    }

private:
    // What the basis and its pairs have grown by, weighed as they are
    // added: the engine keeps every element (one that stops pairing still
    // serves the normal forms), and a direct lex run once held 1800 elements
    // of 38000 terms each, some 1.6 GB, with no table weighed on the way.
    MemoryGrowth growth_{"the Groebner basis and its critical pairs"};

    // The bytes of a term in the working form (a multiprecision coefficient's
    // limbs are GMP's, weighed by its memory net), and of a critical pair
    // with its lcm and the allocator's header.
    std::size_t term_bytes() const noexcept { return L.stride() * sizeof(uint32_t) + sizeof(C); }
    std::size_t pair_bytes() const noexcept { return sizeof(CriticalPair) + L.stride() * sizeof(uint32_t) + 16; }

    // Keeps the head of p and reduces every other term by the active elements
    // other than `self`.
    P normal_form_tail(P p, std::size_t self) const {
        const std::size_t s = L.stride();
        P head;
        head.exps.assign(p.exps.begin(), p.exps.begin() + static_cast<std::ptrdiff_t>(s));
        head.coeffs.push_back(p.coeffs.front());
        P rest;
        rest.exps.assign(p.exps.begin() + static_cast<std::ptrdiff_t>(s), p.exps.end());
        rest.coeffs.assign(p.coeffs.begin() + 1, p.coeffs.end());
        // Reduce rest while tracking the common scale applied to the head.
        P r, tmp;
        std::size_t start = 0;
        std::vector<uint32_t> q(s);
        C a, b;
        while (start < rest.size()) {
            const uint32_t* t = rest.mono(start, s);
            const long g = find_reducer(t, self);
            if (g < 0) {
                r.exps.insert(r.exps.end(), t, t + s);
                r.coeffs.push_back(rest.coeffs[start]);
                ++start;
                continue;
            }
            const P& G = elements[static_cast<std::size_t>(g)];
            K.multipliers(rest.coeffs[start], G.coeffs.front(), a, b);
            L.quotient(t, G.exps.data(), q.data());
            combine_consuming(L, K, a, rest, start, b, q.data(), G, tmp);
            if (!Coeffs::is_one(a)) {
                for (C& c : r.coeffs) K.scale(c, a, c);
                K.scale(head.coeffs.front(), a, head.coeffs.front());
            }
            std::swap(rest, tmp);
            start = 0;
            check_wall_clock_limit(reduction_step_work(a, b, rest));
        }
        head.exps.insert(head.exps.end(), r.exps.begin(), r.exps.end());
        for (C& c : r.coeffs) head.coeffs.push_back(std::move(c));
        head.sugar = p.sugar;
        K.normalize(head.coeffs);
        return head;
    }

};

}  // namespace tovalix::gb

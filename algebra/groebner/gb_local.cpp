/*
 * Computes standard bases under the local degree order by Mora's tangent cone algorithm on integer
 * work polynomials. Rational inputs go through gb::to_work, are reduced by mora_normal_form, and
 * come back through gb::from_work with the caller's variables and order. divisor_of computes each
 * divisor's ecart and divisibility mask once, so the normal form can choose among divisors without
 * recomputing them. standard_basis_local grows a basis and a pair list together: each S-polynomial
 * is reduced by the basis so far, and each nonzero remainder is inserted, which creates pairs with
 * every earlier element.
 */
#include "algebra/groebner/gb_local.h"

#include <algorithm>
#include <string>

#include "algebra/groebner/gb_convert.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

using gb::MonomialLayout;
using W = gb::WorkPoly<mpz_class>;

// The reduction steps one normal form may take before the run is refused.
constexpr uint64_t kMaxLocalSteps = 1000000;

// Any order kind but NegDegLex is refused here, so both public entries fail before doing work
// under a global order.
MonomialLayout local_layout(const std::vector<std::string>& variables, int order_kind) {
    if (order_kind != NegDegLex) {
        throw Error(ErrorCode::kInvalidArgument,
                    "standard bases in the local ring need the local degree order (kind 4), not kind " +
                        std::to_string(order_kind));
    }
    return MonomialLayout{variables.size(), NegDegLex};
}

// Greatest total degree of a term minus that of the leading term.
uint32_t ecart(const MonomialLayout& L, const W& f) {
    const std::size_t s = L.stride();
    uint32_t top = 0;
    // Slot 0 of each term's exponent block is its total degree, and under the local order the
    // leading term has the least degree, so the result is never negative: x + y^3 gives 3 - 1 = 2.
    for (std::size_t k = 0; k < f.size(); ++k) top = std::max(top, f.exps[k * s]);
    return top - f.exps[0];
}

struct Divisor {
    W poly;
    uint32_t ecart;
    // A divisor whose mask has a bit outside the target's mask cannot divide it, which lets the
    // loop skip the full divides test.
    uint64_t mask;
};

// Mora's normal form of h by `divisors` (which it extends with intermediate
// results); h comes back normalised (primitive, positive leading coefficient).
W mora_normal_form(const MonomialLayout& L, W h, std::vector<Divisor> divisors) {
    const gb::IntegerCoefficients K;
    const std::size_t s = L.stride();
    std::vector<uint32_t> q(s);
    mpz_class a, b;
    W tmp;
    uint64_t steps = 0;
    while (!h.is_zero()) {
        const uint32_t* m = h.exps.data();
        const uint64_t mm = L.mask(m);
        long best = -1;
        for (std::size_t k = 0; k < divisors.size(); ++k) {
            const Divisor& d = divisors[k];
            if ((d.mask & ~mm) || !L.divides(d.poly.exps.data(), m)) continue;
            // The strict comparison keeps the earliest divisor among those of equal ecart.
            if (best < 0 || d.ecart < divisors[static_cast<std::size_t>(best)].ecart) best = static_cast<long>(k);
        }
        // No leading monomial divides h's, so the loop stops: only the leading term is reduced and
        // the tail is left as it is.
        if (best < 0) break;
        const uint32_t eh = ecart(L, h);
        // Mora's rule: h is stored as a divisor before it is reduced when the chosen divisor has a
        // greater ecart, and that is what makes the reduction terminate.
        if (divisors[static_cast<std::size_t>(best)].ecart > eh) {
            divisors.push_back(Divisor{h, eh, mm});
        }
        // The reference is taken after the push_back, because a reallocation would invalidate any
        // earlier reference.
        const W& g = divisors[static_cast<std::size_t>(best)].poly;
        K.multipliers(h.coeffs[0], g.coeffs[0], a, b);
        L.quotient(m, g.exps.data(), q.data());
        gb::combine_consuming(L, K, a, h, 0, b, q.data(), g, tmp);
        std::swap(h, tmp);
        // Removing the content keeps the integer coefficients from growing from step to step. The
        // remainder only matters up to a unit multiple.
        K.remove_content(h.coeffs, 0);
        check_wall_clock_limit();
        if (++steps > kMaxLocalSteps) {
            throw Error(ErrorCode::kResourceLimit, "local normal form: no remainder within " +
                                                       std::to_string(kMaxLocalSteps) + " reduction steps");
        }
    }
    K.normalize(h.coeffs);
    return h;
}

Divisor divisor_of(const MonomialLayout& L, W w) {
    const uint32_t e = ecart(L, w);
    const uint64_t m = L.mask(w.exps.data());
    return Divisor{std::move(w), e, m};
}

W s_poly(const MonomialLayout& L, const W& A, const W& B) {
    const gb::IntegerCoefficients K;
    std::vector<uint32_t> l(L.stride()), qa(L.stride()), qb(L.stride());
    L.lcm(A.exps.data(), B.exps.data(), l.data());
    L.quotient(l.data(), A.exps.data(), qa.data());
    L.quotient(l.data(), B.exps.data(), qb.data());
    mpz_class ca, cb;
    K.multipliers(A.coeffs[0], B.coeffs[0], ca, cb);
    W out;
    gb::combine(L, K, ca, qa.data(), A, 0, cb, qb.data(), B, out);
    return out;
}

}  // namespace

// Only the order kind and block size change. The terms are copied as they are, and their leading
// term is then read under the new order.
Poly<Rational> change_order(const Poly<Rational>& p, int order_kind) {
    Poly<Rational> r = p;
    r.order_kind = static_cast<MonomialOrderKind>(order_kind);
    r.block_size = 0;
    return r;
}

Poly<Rational> local_normal_form(const Poly<Rational>& f, const std::vector<Poly<Rational>>& G) {
    // A zero f or an empty G returns f before the order is checked.
    if (f.is_zero() || G.empty()) return f;
    const MonomialLayout L = local_layout(f.variables, f.order_kind);
    std::vector<Divisor> divisors;
    for (const auto& g : G) {
        if (g.is_zero()) continue;
        Poly<Rational>::require_same_variables(f, g);
        divisors.push_back(divisor_of(L, gb::to_work(L, g)));
    }
    return gb::from_work(L, mora_normal_form(L, gb::to_work(L, f), std::move(divisors)), f.variables, f.order_kind);
}

std::vector<Poly<Rational>> standard_basis_local(const std::vector<Poly<Rational>>& generators, int order_kind) {
    std::vector<Poly<Rational>> gens;
    for (const auto& g : generators) {
        if (!g.is_zero()) gens.push_back(g);
    }
    if (gens.empty()) return {};
    for (std::size_t k = 1; k < gens.size(); ++k) Poly<Rational>::require_same_variables(gens[0], gens[k]);
    const MonomialLayout L = local_layout(gens[0].variables, order_kind);
    const std::size_t s = L.stride();

    std::vector<Divisor> basis;
    struct Pair {
        std::size_t i, j;
        std::vector<uint32_t> lcm;
    };
    std::vector<Pair> pairs;
    // Each new element is paired only with earlier ones, so every pair has i < j and appears once.
    auto insert = [&](W w) {
        basis.push_back(divisor_of(L, std::move(w)));
        const std::size_t n = basis.size() - 1;
        for (std::size_t i = 0; i < n; ++i) {
            Pair p{i, n, std::vector<uint32_t>(s)};
            // coprime leading monomials: the S-polynomial has a standard representation
            if (L.coprime(basis[i].poly.exps.data(), basis[n].poly.exps.data())) continue;
            L.lcm(basis[i].poly.exps.data(), basis[n].poly.exps.data(), p.lcm.data());
            pairs.push_back(std::move(p));
        }
    };
    for (const auto& g : gens) {
        W w = gb::to_work(L, g);
        insert(std::move(w));
    }
    const uint64_t cap = ResourceLimits::global().max_groebner_pairs;
    uint64_t taken = 0;
    while (!pairs.empty()) {
        check_wall_clock_limit();
        if (++taken > cap) {
            throw Error(ErrorCode::kMaxPairsExceeded,
                        "standard basis: no basis within " + std::to_string(cap) + " pairs");
        }
        // lowest degree first: the tangent cone's part settles first
        std::size_t best = 0;
        // The least total degree of the lcm (slot 0) wins, and among equal degrees the lcm that is
        // greater under the order wins.
        for (std::size_t k = 1; k < pairs.size(); ++k) {
            if (pairs[k].lcm[0] < pairs[best].lcm[0] ||
                (pairs[k].lcm[0] == pairs[best].lcm[0] && L.compare(pairs[k].lcm.data(), pairs[best].lcm.data()) > 0)) {
                best = k;
            }
        }
        // The pair is moved out before the last pair overwrites its slot. The full scan above
        // makes the vector's order irrelevant.
        const Pair p = std::move(pairs[best]);
        pairs[best] = std::move(pairs.back());
        pairs.pop_back();
        // basis is passed by value, so the intermediates that Mora's rule adds stay local to this
        // reduction and never become basis elements or pairs.
        W h = mora_normal_form(L, s_poly(L, basis[p.i].poly, basis[p.j].poly), basis);
        if (!h.is_zero()) insert(std::move(h));
    }
    std::vector<Poly<Rational>> out;
    // Elements are dropped only by their leading monomials, and the tails of the kept elements are
    // not reduced.
    for (std::size_t j = 0; j < basis.size(); ++j) {
        bool redundant = false;
        for (std::size_t k = 0; k < basis.size() && !redundant; ++k) {
            if (k == j) continue;
            const uint32_t* a = basis[k].poly.exps.data();
            const uint32_t* b = basis[j].poly.exps.data();
            // of two equal leading monomials the later one goes
            redundant = L.divides(a, b) && (L.compare(a, b) != 0 || k < j);
        }
        if (!redundant) out.push_back(gb::from_work(L, basis[j].poly, gens[0].variables, static_cast<MonomialOrderKind>(order_kind)));
    }
    return out;
}

}  // namespace tovalix

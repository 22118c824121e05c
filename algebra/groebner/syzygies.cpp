/*
 * Computes syzygies of a list F, vectors (a_1, ..., a_m) with sum a_i*F[i] = 0. syzygies runs a
 * Buchberger loop over the nonzero generators, taking pairs of least lcm degree first, and keeps
 * beside each basis element G[k] a cofactor row K[k] with G[k] = sum K[k][i]*F[i].
 * divide_with_cofactors records how much of each divisor a division used, which is how every new
 * remainder gets its row. At the end the relations from basis_syzygies are carried back to F
 * through K, followed by one row per generator: e_j minus F[j]'s representation in G.
 */
#include "algebra/groebner/syzygies.h"

#include <algorithm>

#include "algebra/groebner/reduction.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

template <typename T>
Poly<T> term_times(const Poly<T>& p, const Monomial& q, const T& c) {
    Poly<T> r = p.empty_like();
    r.terms.reserve(p.terms.size());
    for (const auto& u : p.terms) r.append_term(u.monomial * q, RingTraits<T>::mul(u.coefficient, c));
    r = drop_zero_terms(r);
    r.normalize_terms();
    return r;
}

template <typename T>
Poly<T> monomial_poly(const Poly<T>& like, const Monomial& q, const T& c) {
    Poly<T> r = like.empty_like();
    Monomial m = q;
    // q is padded to like's variable count, so monomials built with fewer entries still fit.
    m.extend_to(like.variables.size());
    r.add_term(std::move(m), T(c));
    return r;
}

template <typename T>
T one_like(const Poly<T>& p) {
    return RingTraits<T>::one(p.ring_context());
}

template <typename T>
std::vector<Poly<T>> zeros_like(const Poly<T>& like, std::size_t m) {
    return std::vector<Poly<T>>(m, like.empty_like());
}

// The S-polynomial of a and b with its two multipliers: S = ca * qa * a - cb * qb * b.
template <typename T>
Poly<T> s_pair(const Poly<T>& a, const Poly<T>& b, Monomial& qa, T& ca, Monomial& qb, T& cb) {
    // qa, qb lift both leading monomials to their lcm and ca, cb make both leading coefficients
    // one, so the leading terms cancel; e.g. a = 2x^2 + y, b = xy give qa = y, ca = 1/2, qb = x,
    // cb = 1, S = y^2/2.
    const Monomial L = monomial_lcm(leading_monomial(a), leading_monomial(b));
    qa = L / leading_monomial(a);
    qb = L / leading_monomial(b);
    ca = RingTraits<T>::inv(leading_coefficient(a));
    cb = RingTraits<T>::inv(leading_coefficient(b));
    return term_times(a, qa, ca) - term_times(b, qb, cb);
}

}  // namespace

template <typename T>
CofactorDivision<T> divide_with_cofactors(const Poly<T>& f, const std::vector<Poly<T>>& divisors) {
    CofactorDivision<T> d;
    d.cofactors = zeros_like(f, divisors.size());
    Poly<T> p = f;
    // Leading monomials and inverse leading coefficients are found once; the entries for zero
    // divisors stay default and are not read, since each use checks is_zero first.
    std::vector<Monomial> lms(divisors.size());
    std::vector<T> inv(divisors.size());
    for (std::size_t i = 0; i < divisors.size(); ++i) {
        if (divisors[i].is_zero()) continue;
        lms[i] = leading_monomial(divisors[i]);
        inv[i] = RingTraits<T>::inv(leading_coefficient(divisors[i]));
    }
    Poly<T> rem = f.empty_like();
    // Head-first division: the leading term either goes to the remainder or is
    // eliminated, so the division always ends.
    while (!p.is_zero()) {
        check_wall_clock_limit(p.num_terms());
        const Monomial lt = leading_monomial(p);
        const T lc = leading_coefficient(p);
        // The first divisor in list order whose leading monomial divides the leading term is
        // chosen; k == size means none.
        std::size_t k = divisors.size();
        for (std::size_t i = 0; i < divisors.size(); ++i) {
            if (!divisors[i].is_zero() && lms[i].divides(lt)) {
                k = i;
                break;
            }
        }
        if (k == divisors.size()) {
            // No divisor applies, so the leading term moves to the remainder and is removed from
            // p.
            rem.add_term(lt, lc);
            Poly<T> head = monomial_poly(p, lt, lc);
            p = p - head;
            continue;
        }
        const Monomial q = lt / lms[k];
        const T c = RingTraits<T>::mul(lc, inv[k]);
        p = p - term_times(divisors[k], q, c);
        // f = sum cofactors[k]*divisors[k] + rem + p holds after every step; e.g. f = x^2 with
        // divisors [x - 1]: cofactor x leaves p = x, cofactor x + 1 leaves p = 1, which goes to
        // rem, and (x + 1)(x - 1) + 1 = x^2.
        d.cofactors[k] = d.cofactors[k] + monomial_poly(f, q, c);
    }
    d.remainder = rem;
    return d;
}

template <typename T>
std::vector<std::vector<Poly<T>>> basis_syzygies(const std::vector<Poly<T>>& G) {
    std::vector<std::vector<Poly<T>>> out;
    const std::size_t n = G.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Pairs with a zero element are skipped.
            if (G[i].is_zero() || G[j].is_zero()) continue;
            Monomial qi, qj;
            T ci, cj;
            const Poly<T> S = s_pair(G[i], G[j], qi, ci, qj, cj);
            // Division gives S = sum d.cofactors[k]*G[k] + r, so v = ci*qi*e_i - cj*qj*e_j - sum
            // d.cofactors[k]*e_k satisfies sum v[k]*G[k] = r; when the remainder is zero, as for
            // pairs of a Groebner basis, v is a syzygy of G.
            const CofactorDivision<T> d = divide_with_cofactors(S, G);
            std::vector<Poly<T>> v = zeros_like(G[0], n);
            v[i] = monomial_poly(G[0], qi, ci);
            v[j] = monomial_poly(G[0], qj, RingTraits<T>::neg(cj));
            for (std::size_t k = 0; k < n; ++k) v[k] = v[k] - d.cofactors[k];
            out.push_back(std::move(v));
        }
    }
    return out;
}

template <typename T>
std::vector<std::vector<Poly<T>>> syzygies(const std::vector<Poly<T>>& F) {
    std::vector<std::vector<Poly<T>>> result;
    const std::size_t m = F.size();
    const Poly<T>* first = nullptr;
    // Only nonzero generators are checked against one another, and the first of them shapes every
    // row.
    for (const Poly<T>& f : F) {
        if (f.is_zero()) continue;
        if (first) Poly<T>::require_same_variables(*first, f);
        if (!first) first = &f;
    }
    if (m == 0) return result;
    if (!first) {
        // every generator is zero: the unit vectors
        Poly<T> like = F[0];
        for (std::size_t j = 0; j < m; ++j) {
            auto row = zeros_like(like, m);
            // row[j] is the constant 1 over like's variables.
            row[j] = Poly<T>(one_like(like), like.variables);
            result.push_back(std::move(row));
        }
        return result;
    }
    const Poly<T>& like = *first;
    // A Groebner basis with its cofactors: G[k] = sum K[k][i] * F[i].
    std::vector<Poly<T>> G;
    std::vector<std::vector<Poly<T>>> K;
    // Each nonzero F[i] enters the basis with cofactor row e_i, so G's indices differ from F's
    // once a zero generator is skipped.
    for (std::size_t i = 0; i < m; ++i) {
        if (F[i].is_zero()) continue;
        G.push_back(F[i]);
        auto row = zeros_like(like, m);
        row[i] = monomial_poly(like, Monomial::zeros(like.variables.size()), one_like(like));
        K.push_back(std::move(row));
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // pairs hold indices into G, with i < j.
    for (std::size_t i = 0; i < G.size(); ++i) {
        for (std::size_t j = i + 1; j < G.size(); ++j) pairs.emplace_back(i, j);
    }
    // the leading monomials of G, each found once (the pair choice reads them all)
    std::vector<Monomial> lead;
    for (const Poly<T>& g : G) lead.push_back(leading_monomial(g));
    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    std::size_t taken = 0;
    while (!pairs.empty()) {
        check_wall_clock_limit(pairs.size());
        // Every pair taken counts against max_groebner_pairs; going past it throws instead of
        // returning partial rows.
        if (++taken > cap) throw Error(ErrorCode::kMaxPairsExceeded, "syzygies: MAX_PAIRS limit reached");
        // The normal strategy: the pair of least lcm degree first.  Taking
        // the newest pair instead lets high-degree S-polynomials breed
        // basis elements that later ones make redundant.
        std::size_t best = 0;
        uint32_t best_degree = UINT32_MAX;
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const uint32_t deg = monomial_lcm(lead[pairs[k].first], lead[pairs[k].second]).total_degree();
            if (deg < best_degree) {
                best_degree = deg;
                best = k;
            }
        }
        // Swapping with the last pair makes removal constant-time; the remaining pairs change
        // order, which the degree scan ignores, and ties go to the earliest pair scanned.
        std::swap(pairs[best], pairs.back());
        const auto [i, j] = pairs.back();
        pairs.pop_back();
        const Monomial& li = lead[i];
        const Monomial& lj = lead[j];
        // Coprime leading monomials (lcm equal to the product) meet the product criterion: no
        // division here, and basis_syzygies still forms their relation later.
        if (monomial_lcm(li, lj) == li * lj) continue;  // reduces to zero: nothing new
        Monomial qi, qj;
        T ci, cj;
        const Poly<T> S = s_pair(G[i], G[j], qi, ci, qj, cj);
        const CofactorDivision<T> d = divide_with_cofactors(S, G);
        if (d.remainder.is_zero()) continue;
        auto row = zeros_like(like, m);
        // The remainder is r = ci*qi*G[i] - cj*qj*G[j] - sum d_k*G[k], so its row in F is the same
        // combination of K[i], K[j] and the K[k].
        for (std::size_t t = 0; t < m; ++t) {
            row[t] = term_times(K[i][t], qi, ci) - term_times(K[j][t], qj, cj);
            for (std::size_t k = 0; k < G.size(); ++k) {
                if (d.cofactors[k].is_zero() || K[k][t].is_zero()) continue;
                check_wall_clock_limit(d.cofactors[k].num_terms() * K[k][t].num_terms());
                row[t] = row[t] - d.cofactors[k] * K[k][t];
            }
        }
        // n is G's size before the push, i.e. the new element's index, and it is paired with every
        // older element; no leading monomial already in G divides r's, since only such terms enter
        // the remainder.
        const std::size_t n = G.size();
        lead.push_back(leading_monomial(d.remainder));
        G.push_back(d.remainder);
        K.push_back(std::move(row));
        for (std::size_t k = 0; k < n; ++k) pairs.emplace_back(k, n);
    }
    // pair syzygies of the basis, carried back
    for (const auto& s : basis_syzygies(G)) {
        auto row = zeros_like(like, m);
        for (std::size_t w = 0; w < G.size(); ++w) {
            if (s[w].is_zero()) continue;
            for (std::size_t i = 0; i < m; ++i) {
                if (K[w][i].is_zero()) continue;
                check_wall_clock_limit(s[w].num_terms() * K[w][i].num_terms());
                row[i] = row[i] + s[w] * K[w][i];
            }
        }
        result.push_back(std::move(row));
    }
    // generator syzygies: e_j minus the representation of F[j] in the basis
    for (std::size_t j = 0; j < m; ++j) {
        // A zero generator is divided as like.empty_like(), giving all-zero cofactors and the
        // plain row e_j; for a nonzero F[j], row = e_j - sum_t d_t*K[t] maps to F[j] - sum_t
        // d_t*G[t], the division's remainder.
        const CofactorDivision<T> d = divide_with_cofactors(F[j].is_zero() ? like.empty_like() : F[j], G);
        auto row = zeros_like(like, m);
        row[j] = monomial_poly(like, Monomial::zeros(like.variables.size()), one_like(like));
        for (std::size_t t = 0; t < G.size(); ++t) {
            if (d.cofactors[t].is_zero()) continue;
            for (std::size_t i = 0; i < m; ++i) {
                if (K[t][i].is_zero()) continue;
                check_wall_clock_limit(d.cofactors[t].num_terms() * K[t][i].num_terms());
                row[i] = row[i] - d.cofactors[t] * K[t][i];
            }
        }
        result.push_back(std::move(row));
    }
    return result;
}

// divide_with_cofactors and basis_syzygies are exported for Rational only; for ModularIntRT they
// are instantiated here only through syzygies.
template CofactorDivision<Rational> divide_with_cofactors<Rational>(const Poly<Rational>&,
                                                                    const std::vector<Poly<Rational>>&);
template std::vector<std::vector<Poly<Rational>>> basis_syzygies<Rational>(const std::vector<Poly<Rational>>&);
template std::vector<std::vector<Poly<Rational>>> syzygies<Rational>(const std::vector<Poly<Rational>>&);
template std::vector<std::vector<Poly<ModularIntRT>>> syzygies<ModularIntRT>(const std::vector<Poly<ModularIntRT>>&);

}  // namespace tovalix

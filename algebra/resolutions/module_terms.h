// Terms of free modules over K[x_1, ..., x_n] for the resolution and module
// code: vectors as term arrays in descending order, the induced (Schreyer)
// and elimination orders on them, and the one merge step every reduction is
// made of.  A term is a component and a total monomial (see free_resolution.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "base/error.h"
#include "poly/ring_traits.h"

namespace tovalix::module_terms {

using ExponentVector = std::vector<uint32_t>;

// A module element: terms in descending induced order.
template <typename T>
struct FrameVector {
    std::vector<uint32_t> comp;
    std::vector<uint32_t> deg;   // total degree of each total monomial
    std::vector<uint32_t> exps;  // n exponents per term
    std::vector<T> coef;
    std::size_t size() const { return coef.size(); }
    const uint32_t* at(std::size_t i, std::size_t n) const { return exps.data() + i * n; }
    void push(uint32_t c, uint32_t d, const uint32_t* e, std::size_t n, T v) {
        comp.push_back(c);
        deg.push_back(d);
        exps.insert(exps.end(), e, e + n);
        coef.push_back(std::move(v));
    }
};

// Terms compared by degrevlex on their total monomials, ties broken by the
// rank of the component (the smaller rank greater).  With blocks, the
// components of a smaller block come first whatever the monomials: an
// elimination order on positions.
class TermOrder {
public:
    TermOrder(std::size_t n, const std::vector<uint32_t>& rank, const std::vector<uint32_t>* block = nullptr)
        : n_(n), rank_(rank), block_(block) {}
    // >0 when (ca, ea) is greater than (cb, eb)
    int compare(uint32_t ca, uint32_t da, const uint32_t* ea, uint32_t cb, uint32_t db, const uint32_t* eb) const {
        if (block_ != nullptr && (*block_)[ca] != (*block_)[cb]) return (*block_)[ca] < (*block_)[cb] ? 1 : -1;
        if (da != db) return da > db ? 1 : -1;
        for (std::size_t i = n_; i-- > 0;) {
            if (ea[i] != eb[i]) return ea[i] < eb[i] ? 1 : -1;
        }
        if (rank_[ca] != rank_[cb]) return rank_[ca] < rank_[cb] ? 1 : -1;
        return 0;
    }

private:
    std::size_t n_;
    const std::vector<uint32_t>& rank_;
    const std::vector<uint32_t>* block_;
};

// The terms of v in descending order.
template <typename T>
FrameVector<T> sorted_terms(const FrameVector<T>& v, const TermOrder& order, std::size_t n) {
    std::vector<std::size_t> idx(v.size());
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
        return order.compare(v.comp[a], v.deg[a], v.at(a, n), v.comp[b], v.deg[b], v.at(b, n)) > 0;
    });
    FrameVector<T> sorted;
    for (std::size_t i : idx) sorted.push(v.comp[i], v.deg[i], v.at(i, n), n, v.coef[i]);
    return sorted;
}

inline bool divides_exponents(const uint32_t* a, const uint32_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] > b[i]) return false;
    }
    return true;
}

inline uint32_t exponent_degree(const uint32_t* e, std::size_t n) {
    uint64_t d = 0;
    for (std::size_t i = 0; i < n; ++i) d += e[i];
    if (d > UINT32_MAX) throw Error(ErrorCode::kResourceLimit, "free resolution: a degree passes 32 bits");
    return static_cast<uint32_t>(d);
}

// v - c·x^u·s, merged in the induced order.
template <typename T>
FrameVector<T> subtract_multiple(const FrameVector<T>& v, const T& c, const uint32_t* u, const FrameVector<T>& s,
                                 const TermOrder& order, std::size_t n) {
    FrameVector<T> out;
    out.comp.reserve(v.size() + s.size());
    out.coef.reserve(v.size() + s.size());
    out.deg.reserve(v.size() + s.size());
    out.exps.reserve((v.size() + s.size()) * n);
    const uint32_t udeg = exponent_degree(u, n);
    ExponentVector shifted(n);
    std::size_t i = 0, j = 0;
    auto load = [&](std::size_t jj) {
        const uint32_t* e = s.at(jj, n);
        for (std::size_t k = 0; k < n; ++k) shifted[k] = e[k] + u[k];
    };
    if (j < s.size()) load(j);
    while (i < v.size() || j < s.size()) {
        int cmp;
        if (i == v.size()) {
            cmp = -1;
        } else if (j == s.size()) {
            cmp = 1;
        } else {
            cmp = order.compare(v.comp[i], v.deg[i], v.at(i, n), s.comp[j], s.deg[j] + udeg, shifted.data());
        }
        if (cmp > 0) {
            out.push(v.comp[i], v.deg[i], v.at(i, n), n, v.coef[i]);
            ++i;
        } else if (cmp < 0) {
            out.push(s.comp[j], s.deg[j] + udeg, shifted.data(), n, RingTraits<T>::neg(RingTraits<T>::mul(c, s.coef[j])));
            if (++j < s.size()) load(j);
        } else {
            T sum = RingTraits<T>::sub(v.coef[i], RingTraits<T>::mul(c, s.coef[j]));
            if (!RingTraits<T>::is_zero(sum)) out.push(v.comp[i], v.deg[i], v.at(i, n), n, std::move(sum));
            ++i;
            if (++j < s.size()) load(j);
        }
    }
    return out;
}

// out = a·v - b·x^u·s over the integers, merged in the induced order: the
// fraction-free step of a reduction over Q, with no gcd taken per term.  The
// integers already in out are written over, so a reduction that alternates
// two vectors allocates little.
inline void combine_integer(const mpz_class& a, const FrameVector<mpz_class>& v, const mpz_class& b, const uint32_t* u,
                            const FrameVector<mpz_class>& s, const TermOrder& order, std::size_t n,
                            FrameVector<mpz_class>& out) {
    out.comp.clear();
    out.deg.clear();
    out.exps.clear();
    out.comp.reserve(v.size() + s.size());
    out.deg.reserve(v.size() + s.size());
    out.exps.reserve((v.size() + s.size()) * n);
    std::size_t k = 0;  // coefficients written
    auto slot = [&]() -> mpz_class& {
        if (k == out.coef.size()) out.coef.emplace_back();
        return out.coef[k];
    };
    auto place = [&](uint32_t c, uint32_t d, const uint32_t* e) {
        out.comp.push_back(c);
        out.deg.push_back(d);
        out.exps.insert(out.exps.end(), e, e + n);
        ++k;
    };
    const uint32_t udeg = exponent_degree(u, n);
    const bool unit_a = a == 1;
    ExponentVector shifted(n);
    std::size_t i = 0, j = 0;
    auto load = [&](std::size_t jj) {
        const uint32_t* e = s.at(jj, n);
        for (std::size_t x = 0; x < n; ++x) shifted[x] = e[x] + u[x];
    };
    if (j < s.size()) load(j);
    while (i < v.size() || j < s.size()) {
        int cmp;
        if (i == v.size()) {
            cmp = -1;
        } else if (j == s.size()) {
            cmp = 1;
        } else {
            cmp = order.compare(v.comp[i], v.deg[i], v.at(i, n), s.comp[j], s.deg[j] + udeg, shifted.data());
        }
        if (cmp > 0) {
            mpz_class& t = slot();
            if (unit_a) {
                t = v.coef[i];
            } else {
                mpz_mul(t.get_mpz_t(), a.get_mpz_t(), v.coef[i].get_mpz_t());
            }
            place(v.comp[i], v.deg[i], v.at(i, n));
            ++i;
        } else if (cmp < 0) {
            mpz_class& t = slot();
            mpz_mul(t.get_mpz_t(), b.get_mpz_t(), s.coef[j].get_mpz_t());
            mpz_neg(t.get_mpz_t(), t.get_mpz_t());
            place(s.comp[j], s.deg[j] + udeg, shifted.data());
            if (++j < s.size()) load(j);
        } else {
            mpz_class& t = slot();
            if (unit_a) {
                t = v.coef[i];
            } else {
                mpz_mul(t.get_mpz_t(), a.get_mpz_t(), v.coef[i].get_mpz_t());
            }
            mpz_submul(t.get_mpz_t(), b.get_mpz_t(), s.coef[j].get_mpz_t());
            if (sgn(t) != 0) place(v.comp[i], v.deg[i], v.at(i, n));
            ++i;
            if (++j < s.size()) load(j);
        }
    }
    out.coef.resize(k);
}

// The gcd of v's coefficients (positive; 0 for the zero vector), stopping
// early at 1.
inline mpz_class integer_content(const FrameVector<mpz_class>& v) {
    mpz_class g;
    for (const mpz_class& c : v.coef) {
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        if (g == 1) break;
    }
    return g;
}

// x^u·s
template <typename T>
FrameVector<T> shifted_vector(const FrameVector<T>& s, const uint32_t* u, std::size_t n) {
    FrameVector<T> out = s;
    const uint32_t udeg = exponent_degree(u, n);
    for (std::size_t t = 0; t < s.size(); ++t) {
        out.deg[t] += udeg;
        for (std::size_t k = 0; k < n; ++k) out.exps[t * n + k] += u[k];
    }
    return out;
}

}  // namespace tovalix::module_terms

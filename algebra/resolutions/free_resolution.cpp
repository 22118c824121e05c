// Schreyer frames with total monomials, and the cancellation of unit entries.
//
// A term x^a e_j of F_k is stored by its component j and its total monomial
// x^a·T_j, T_j the total of e_j's leading term in F_(k-1) (T = 1 for the
// generator of F_0).  The induced order compares totals in degrevlex and
// breaks ties by the rank of the component, so comparing and dividing terms
// never walks down the levels.
#include "algebra/resolutions/free_resolution.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "algebra/groebner/gb_modp.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/resolutions/module_terms.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

using namespace module_terms;

// One level of the frame: its elements (vectors of the level below) and the
// tie ranks of its elements as generators of their own free module.
template <typename T>
struct FrameLevel {
    std::vector<FrameVector<T>> elems;
    std::vector<uint32_t> rank;
    std::vector<std::vector<uint32_t>> by_lead;  // component below -> elements led there
};

// Lex comparison of exponent vectors, greater first.
bool lex_greater(const uint32_t* a, const uint32_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}

// Gives a level ranks that order its elements first by the rank of their
// leading component and then by their leading monomials, lex-greatest first:
// with this order the leading terms of the next syzygies avoid one more
// variable, and the frame ends after at most n + 1 levels.
template <typename T>
void rank_level(FrameLevel<T>& level, const std::vector<uint32_t>& rank_below, std::size_t n) {
    std::vector<uint32_t> idx(level.elems.size());
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
        const FrameVector<T>& x = level.elems[a];
        const FrameVector<T>& y = level.elems[b];
        if (rank_below[x.comp[0]] != rank_below[y.comp[0]]) return rank_below[x.comp[0]] < rank_below[y.comp[0]];
        if (lex_greater(x.at(0, n), y.at(0, n), n)) return true;
        if (lex_greater(y.at(0, n), x.at(0, n), n)) return false;
        return a < b;
    });
    std::vector<FrameVector<T>> sorted;
    sorted.reserve(idx.size());
    for (uint32_t i : idx) sorted.push_back(std::move(level.elems[i]));
    level.elems = std::move(sorted);
    level.rank.resize(level.elems.size());
    std::iota(level.rank.begin(), level.rank.end(), 0u);
    level.by_lead.assign(rank_below.size(), {});
    for (uint32_t i = 0; i < level.elems.size(); ++i) level.by_lead[level.elems[i].comp[0]].push_back(i);
}

// Each element of a level over Q as a primitive integer vector with the same
// terms: a reducer works up to a scalar, so it may be scaled freely.
std::vector<FrameVector<mpz_class>> integral_level(const FrameLevel<Rational>& level) {
    std::vector<FrameVector<mpz_class>> out;
    out.reserve(level.elems.size());
    for (const FrameVector<Rational>& e : level.elems) {
        mpz_class den = 1;
        for (const Rational& c : e.coef) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), c.denominator().get_mpz_t());
        FrameVector<mpz_class> v;
        v.comp = e.comp;
        v.deg = e.deg;
        v.exps = e.exps;
        v.coef.resize(e.size());
        for (std::size_t t = 0; t < e.size(); ++t) {
            mpz_divexact(v.coef[t].get_mpz_t(), den.get_mpz_t(), e.coef[t].denominator().get_mpz_t());
            v.coef[t] *= e.coef[t].numerator();
        }
        const mpz_class g = integer_content(v);
        if (g > 1) {
            for (mpz_class& c : v.coef) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
        }
        out.push_back(std::move(v));
    }
    return out;
}

// The reduction of the S-vector x^q·s_j - (lc s_j / lc s_l)·x^w·s_l to zero
// over Q, its steps recorded in syz as next_level does over any field, with
// the vector kept as V / D: V integral (fraction-free steps on the primitive
// reducers, content taken out now and then), D rational.  The recorded
// coefficients are the exact ones, only no gcd is taken per term.
void reduce_to_syzygy_over_integers(const FrameLevel<Rational>& level,
                                    const std::vector<FrameVector<mpz_class>>& integral, uint32_t j, uint32_t l,
                                    const uint32_t* q, const uint32_t* w, const TermOrder& below, std::size_t n,
                                    FrameVector<Rational>& syz) {
    const FrameVector<mpz_class>& Sj = integral[j];
    const FrameVector<mpz_class>& Sl = integral[l];
    mpz_class g, a, b;
    mpz_gcd(g.get_mpz_t(), Sj.coef[0].get_mpz_t(), Sl.coef[0].get_mpz_t());
    mpz_divexact(a.get_mpz_t(), Sl.coef[0].get_mpz_t(), g.get_mpz_t());
    mpz_divexact(b.get_mpz_t(), Sj.coef[0].get_mpz_t(), g.get_mpz_t());
    // S_j = kappa·s_j with kappa = lc S_j / lc s_j, so v = V / (a·kappa)
    FrameVector<mpz_class> V, W;
    combine_integer(a, shifted_vector(Sj, q, n), b, w, Sl, below, n, V);
    Rational D = Rational(a) * (Rational(Sj.coef[0]) / level.elems[j].coef[0]);
    ExponentVector u(n);
    uint64_t steps = 0;
    while (V.size() != 0) {
        ++steps;
        check_wall_clock_limit(V.size());
        const uint32_t* M = V.at(0, n);
        uint32_t reducer = UINT32_MAX;
        for (uint32_t r : level.by_lead[V.comp[0]]) {
            if (divides_exponents(level.elems[r].at(0, n), M, n)) {
                reducer = r;
                break;
            }
        }
        if (reducer == UINT32_MAX) {
            throw Error(ErrorCode::kInternalError, "free resolution: an S-vector does not reduce to zero");
        }
        const FrameVector<mpz_class>& Sr = integral[reducer];
        const uint32_t* Lr = Sr.at(0, n);
        for (std::size_t k = 0; k < n; ++k) u[k] = M[k] - Lr[k];
        // the exact multiple of s_r: lc(v) / lc(s_r)
        const Rational c = Rational(V.coef[0]) / (D * level.elems[reducer].coef[0]);
        syz.push(reducer, V.deg[0], M, n, -c);
        mpz_gcd(g.get_mpz_t(), Sr.coef[0].get_mpz_t(), V.coef[0].get_mpz_t());
        mpz_divexact(a.get_mpz_t(), Sr.coef[0].get_mpz_t(), g.get_mpz_t());
        mpz_divexact(b.get_mpz_t(), V.coef[0].get_mpz_t(), g.get_mpz_t());
        combine_integer(a, V, b, u.data(), Sr, below, n, W);
        std::swap(V, W);
        if (a != 1) D *= Rational(a);
        if ((steps & 3) == 0 && V.size() != 0) {
            g = integer_content(V);
            if (g > 1) {
                for (mpz_class& x : V.coef) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
                D /= Rational(g);
            }
        }
    }
}

// The next level: one syzygy per minimal generator of (L_l : L_j) over the
// elements l led at j's component and ranked below j.
template <typename T>
FrameLevel<T> next_level(const FrameLevel<T>& level, const std::vector<uint32_t>& rank_below, std::size_t n) {
    const TermOrder below(n, rank_below);
    FrameLevel<T> out;
    std::vector<FrameVector<mpz_class>> integral;
    if constexpr (std::is_same_v<T, Rational>) integral = integral_level(level);
    ExponentVector lcm(n), q(n), w(n);
    for (uint32_t j = 0; j < level.elems.size(); ++j) {
        const FrameVector<T>& sj = level.elems[j];
        const uint32_t* Lj = sj.at(0, n);
        // quotients (q, l), minimal ones kept
        std::vector<std::pair<ExponentVector, uint32_t>> quotients;
        for (uint32_t l : level.by_lead[sj.comp[0]]) {
            if (level.rank[l] <= level.rank[j]) continue;
            const uint32_t* Ll = level.elems[l].at(0, n);
            ExponentVector qq(n);
            for (std::size_t k = 0; k < n; ++k) qq[k] = Ll[k] > Lj[k] ? Ll[k] - Lj[k] : 0;
            quotients.emplace_back(std::move(qq), l);
        }
        std::sort(quotients.begin(), quotients.end(), [&](const auto& a, const auto& b) {
            const uint32_t da = exponent_degree(a.first.data(), n), db = exponent_degree(b.first.data(), n);
            if (da != db) return da < db;
            return a.second < b.second;
        });
        std::vector<std::size_t> kept;
        for (std::size_t t = 0; t < quotients.size(); ++t) {
            bool minimal = true;
            for (std::size_t k : kept) {
                if (divides_exponents(quotients[k].first.data(), quotients[t].first.data(), n)) {
                    minimal = false;
                    break;
                }
            }
            if (minimal) kept.push_back(t);
        }
        for (std::size_t t : kept) {
            check_wall_clock_limit();
            const uint32_t l = quotients[t].second;
            const FrameVector<T>& sl = level.elems[l];
            const uint32_t* Ll = sl.at(0, n);
            for (std::size_t k = 0; k < n; ++k) {
                q[k] = quotients[t].first[k];
                lcm[k] = Lj[k] + q[k];
                w[k] = lcm[k] - Ll[k];
            }
            const T a = RingTraits<T>::mul(sj.coef[0], RingTraits<T>::inv(sl.coef[0]));
            FrameVector<T> syz;
            const uint32_t ldeg = exponent_degree(lcm.data(), n);
            syz.push(j, ldeg, lcm.data(), n, RingTraits<T>::one(RingTraits<T>::context_of(sj.coef[0])));
            syz.push(l, ldeg, lcm.data(), n, RingTraits<T>::neg(a));
            if constexpr (std::is_same_v<T, Rational>) {
                reduce_to_syzygy_over_integers(level, integral, j, l, q.data(), w.data(), below, n, syz);
                out.elems.push_back(sorted_terms(syz, TermOrder(n, level.rank), n));
                continue;
            }
            FrameVector<T> v = subtract_multiple(shifted_vector(sj, q.data(), n), a, w.data(), sl, below, n);
            while (v.size() != 0) {
                check_wall_clock_limit(v.size());
                const uint32_t* M = v.at(0, n);
                uint32_t reducer = UINT32_MAX;
                for (uint32_t r : level.by_lead[v.comp[0]]) {
                    if (divides_exponents(level.elems[r].at(0, n), M, n)) {
                        reducer = r;
                        break;
                    }
                }
                if (reducer == UINT32_MAX) {
                    throw Error(ErrorCode::kInternalError, "free resolution: an S-vector does not reduce to zero");
                }
                const FrameVector<T>& sr = level.elems[reducer];
                const uint32_t* Lr = sr.at(0, n);
                ExponentVector u(n);
                for (std::size_t k = 0; k < n; ++k) u[k] = M[k] - Lr[k];
                const T c = RingTraits<T>::mul(v.coef[0], RingTraits<T>::inv(sr.coef[0]));
                syz.push(reducer, v.deg[0], M, n, RingTraits<T>::neg(c));
                v = subtract_multiple(v, c, u.data(), sr, below, n);
            }
            // the recorded terms in the induced order of this level
            out.elems.push_back(sorted_terms(syz, TermOrder(n, level.rank), n));
        }
    }
    return out;
}

template <typename T>
bool is_unit(const Poly<T>& p) {
    return p.num_terms() == 1 && p.terms.front().monomial.total_degree() == 0;
}

// ---- the maps as sparse columns, and the cancellation of units ----

template <typename T>
struct SparseMap {
    std::vector<SparseColumn<T>> cols;
};

template <typename T>
const Poly<T>* entry_at(const SparseColumn<T>& col, uint32_t row) {
    auto it = std::lower_bound(col.begin(), col.end(), row,
                               [](const std::pair<uint32_t, Poly<T>>& e, uint32_t r) { return e.first < r; });
    return it != col.end() && it->first == row ? &it->second : nullptr;
}

// col -= f·pivot_col (rows in ascending order, zeros dropped)
template <typename T>
void subtract_column(SparseColumn<T>& col, const Poly<T>& f, const SparseColumn<T>& pivot_col) {
    SparseColumn<T> out;
    out.reserve(col.size() + pivot_col.size());
    std::size_t i = 0, j = 0;
    while (i < col.size() || j < pivot_col.size()) {
        if (j == pivot_col.size() || (i < col.size() && col[i].first < pivot_col[j].first)) {
            out.push_back(std::move(col[i++]));
        } else if (i == col.size() || pivot_col[j].first < col[i].first) {
            check_wall_clock_limit(f.num_terms() * pivot_col[j].second.num_terms());
            Poly<T> p = f * pivot_col[j].second;
            out.emplace_back(pivot_col[j].first, -p);
            ++j;
        } else {
            check_wall_clock_limit(f.num_terms() * pivot_col[j].second.num_terms());
            Poly<T> p = col[i].second - f * pivot_col[j].second;
            if (!p.is_zero()) out.emplace_back(col[i].first, std::move(p));
            ++i;
            ++j;
        }
    }
    col = std::move(out);
}

// Cancels unit entries of every map until none is left: a unit u at (r, c)
// of d_k splits off the trivial complex R --u--> R; the other columns of d_k
// are cleared at row r, row r (a generator of F_(k-1), so column r of
// d_(k-1)) and column c (row c of d_(k+1)) are removed.
template <typename T>
void cancel_units(std::vector<SparseMap<T>>& maps, std::vector<std::vector<char>>& alive) {
    // alive[k]: the generators of F_k; maps[k-1] = d_k : F_k -> F_(k-1)
    for (std::size_t k = 2; k <= maps.size(); ++k) {
        SparseMap<T>& d = maps[k - 1];
        bool any = true;
        while (any) {
            any = false;
            for (uint32_t c = 0; c < d.cols.size(); ++c) {
                if (!alive[k][c]) continue;
                for (const auto& [r, p] : d.cols[c]) {
                    if (!alive[k - 1][r] || !is_unit(p)) continue;
                    any = true;
                    const T u_inv = RingTraits<T>::inv(p.terms.front().coefficient);
                    const uint32_t row = r;
                    const SparseColumn<T> pivot = d.cols[c];
                    for (uint32_t j = 0; j < d.cols.size(); ++j) {
                        if (j == c || !alive[k][j]) continue;
                        const Poly<T>* a = entry_at(d.cols[j], row);
                        if (a == nullptr) continue;
                        check_wall_clock_limit(d.cols[j].size());
                        const Poly<T> f = scale(*a, u_inv);
                        subtract_column(d.cols[j], f, pivot);
                    }
                    alive[k - 1][row] = 0;
                    alive[k][c] = 0;
                    break;
                }
            }
        }
    }
}

// Over Q the cancellation runs on columns C / D, C with integer
// coefficients and D a positive integer: clearing a column against the pivot
// u at row r is C_j <- U·C_j - C_j[r]·P, D_j <- D_j·U (U the integer of u in
// P / D_p), so the products need no gcd; the content shared with D_j is taken
// out once per step.  The values are those of the rational cancellation.
struct IntegralColumns {
    std::vector<SparseColumn<Rational>> num;
    std::vector<mpz_class> den;
};

IntegralColumns integral_columns(std::vector<SparseColumn<Rational>>& cols) {
    IntegralColumns out;
    for (SparseColumn<Rational>& col : cols) {
        mpz_class d = 1;
        for (const auto& entry : col) {
            for (const auto& t : entry.second.terms)
                mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
        }
        if (d != 1) {
            const Rational D(d);
            for (auto& entry : col) entry.second = scale(entry.second, D);
        }
        out.num.push_back(std::move(col));
        out.den.push_back(std::move(d));
    }
    return out;
}

// The integer coefficients of a column's entries times m, or divided exactly by m.
void multiply_integers(SparseColumn<Rational>& col, const mpz_class& m) {
    mpz_class x;
    for (auto& entry : col) {
        for (auto& t : entry.second.terms) {
            mpz_mul(x.get_mpz_t(), t.coefficient.numerator().get_mpz_t(), m.get_mpz_t());
            t.coefficient = Rational(std::move(x));
        }
    }
}

void divide_integers(SparseColumn<Rational>& col, const mpz_class& m) {
    mpz_class x;
    for (auto& entry : col) {
        for (auto& t : entry.second.terms) {
            mpz_divexact(x.get_mpz_t(), t.coefficient.numerator().get_mpz_t(), m.get_mpz_t());
            t.coefficient = Rational(std::move(x));
        }
    }
}

void reduce_column_content(SparseColumn<Rational>& col, mpz_class& den) {
    mpz_class g = den;
    for (const auto& entry : col) {
        for (const auto& t : entry.second.terms) {
            if (g == 1) return;
            mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), t.coefficient.numerator().get_mpz_t());
        }
    }
    if (g == 1) return;
    divide_integers(col, g);
    mpz_divexact(den.get_mpz_t(), den.get_mpz_t(), g.get_mpz_t());
}

void cancel_units_over_integers(std::vector<SparseMap<Rational>>& maps, std::vector<std::vector<char>>& alive) {
    for (std::size_t k = 2; k <= maps.size(); ++k) {
        IntegralColumns d = integral_columns(maps[k - 1].cols);
        bool any = true;
        while (any) {
            any = false;
            for (uint32_t c = 0; c < d.num.size(); ++c) {
                if (!alive[k][c]) continue;
                for (const auto& [r, p] : d.num[c]) {
                    if (!alive[k - 1][r] || !is_unit(p)) continue;
                    any = true;
                    const uint32_t row = r;
                    const Rational U = p.terms.front().coefficient;  // an integer
                    const SparseColumn<Rational> pivot = d.num[c];
                    for (uint32_t j = 0; j < d.num.size(); ++j) {
                        if (j == c || !alive[k][j]) continue;
                        const Poly<Rational>* a = entry_at(d.num[j], row);
                        if (a == nullptr) continue;
                        check_wall_clock_limit(d.num[j].size());
                        const Poly<Rational> f = *a;
                        SparseColumn<Rational>& col = d.num[j];
                        if (!U.is_one()) {
                            // a positive denominator: the sign of U goes to the numerators
                            mpz_class m = U.numerator();
                            if (m < 0) m = -m;
                            multiply_integers(col, m);
                            d.den[j] *= m;
                            subtract_column(col, U.is_negative() ? -f : f, pivot);
                        } else {
                            subtract_column(col, f, pivot);
                        }
                        reduce_column_content(col, d.den[j]);
                    }
                    alive[k - 1][row] = 0;
                    alive[k][c] = 0;
                    break;
                }
            }
        }
        for (uint32_t j = 0; j < d.num.size(); ++j) {
            if (alive[k][j] && d.den[j] != 1) {
                const Rational inv(mpz_class(1), d.den[j]);
                for (auto& entry : d.num[j]) entry.second = scale(entry.second, inv);
            }
        }
        maps[k - 1].cols = std::move(d.num);
    }
}

template <typename T>
FreeResolution<T> resolve(const std::vector<Poly<T>>& generators, bool minimise) {
    FreeResolution<T> res;
    res.variables = joined_variables(generators);
    const std::vector<std::string>& vars = res.variables;
    const std::size_t n = vars.size();
    std::vector<Poly<T>> G = degrevlex_basis(generators, vars);
    if (G.empty()) return res;  // the zero ideal: R is free
    for (const Poly<T>& g : G) {
        if (is_unit(g)) {
            res.zero_module = true;
            return res;
        }
        if (!is_homogeneous(g)) res.homogeneous = false;
    }
    const typename RingTraits<T>::Context ring = G.front().ring_context();

    // level 1: the basis as vectors of F_0 = R
    std::vector<FrameLevel<T>> levels;
    std::vector<uint32_t> rank0 = {0};
    {
        FrameLevel<T> first;
        const TermOrder order(n, rank0);
        for (const Poly<T>& g : G) {
            FrameVector<T> v;
            std::vector<std::size_t> idx(g.terms.size());
            std::iota(idx.begin(), idx.end(), 0u);
            std::vector<ExponentVector> e(g.terms.size(), ExponentVector(n));
            std::vector<uint32_t> dg(g.terms.size());
            for (std::size_t t = 0; t < g.terms.size(); ++t) {
                for (std::size_t k = 0; k < n; ++k) e[t][k] = g.terms[t].monomial.exponent_or_zero(k);
                dg[t] = exponent_degree(e[t].data(), n);
            }
            std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
                return order.compare(0, dg[a], e[a].data(), 0, dg[b], e[b].data()) > 0;
            });
            for (std::size_t t : idx) v.push(0, dg[t], e[t].data(), n, g.terms[t].coefficient);
            first.elems.push_back(std::move(v));
        }
        rank_level(first, rank0, n);
        levels.push_back(std::move(first));
    }
    for (;;) {
        const std::vector<uint32_t>& rank_below = levels.size() == 1 ? rank0 : levels[levels.size() - 2].rank;
        FrameLevel<T> next = next_level(levels.back(), rank_below, n);
        if (next.elems.empty()) break;
        rank_level(next, levels.back().rank, n);
        levels.push_back(std::move(next));
        if (levels.size() > n + 1) throw Error(ErrorCode::kInternalError, "free resolution: the frame does not end");
    }

    // the maps: level k's elements as columns over the generators of F_(k-1)
    std::vector<SparseMap<T>> maps(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const FrameLevel<T>* below = k == 0 ? nullptr : &levels[k - 1];
        for (const FrameVector<T>& v : levels[k].elems) {
            SparseColumn<T> col;
            std::vector<std::size_t> idx(v.size());
            std::iota(idx.begin(), idx.end(), 0u);
            std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return v.comp[a] < v.comp[b]; });
            for (std::size_t t : idx) {
                const uint32_t j = v.comp[t];
                if (col.empty() || col.back().first != j) col.emplace_back(j, zero_over<T>(vars, ring));
                ExponentVector e(v.at(t, n), v.at(t, n) + n);
                if (below != nullptr) {
                    const uint32_t* Tj = below->elems[j].at(0, n);
                    for (std::size_t x = 0; x < n; ++x) e[x] -= Tj[x];
                }
                col.back().second.append_term(Monomial(e), T(v.coef[t]));
            }
            for (auto& entry : col) entry.second.normalize_terms();
            maps[k].cols.push_back(std::move(col));
        }
    }
    std::vector<std::vector<char>> alive(levels.size() + 1);
    alive[0] = {1};
    for (std::size_t k = 0; k < levels.size(); ++k) alive[k + 1].assign(levels[k].elems.size(), 1);
    if (minimise) {
        if constexpr (std::is_same_v<T, Rational>) {
            cancel_units_over_integers(maps, alive);
        } else {
            cancel_units(maps, alive);
        }
    }

    // compact: surviving rows and columns renumbered, shifts at every step
    std::vector<int64_t> shift_below = {0};
    std::vector<uint32_t> row_index = {0};  // old generator of F_k -> new
    for (std::size_t k = 0; k < maps.size(); ++k) {
        std::vector<uint32_t> new_index(alive[k + 1].size(), UINT32_MAX);
        std::vector<SparseColumn<T>> cols;
        std::vector<int64_t> shifts;
        for (uint32_t c = 0; c < maps[k].cols.size(); ++c) {
            if (!alive[k + 1][c]) continue;
            new_index[c] = static_cast<uint32_t>(cols.size());
            SparseColumn<T> col;
            int64_t shift = 0;
            for (auto& [r, p] : maps[k].cols[c]) {
                if (!alive[k][r] || p.is_zero()) continue;
                const uint32_t rr = row_index[r];
                const int64_t s = shift_below[rr] + total_degree(p);
                shift = col.empty() ? s : std::max(shift, s);
                col.emplace_back(rr, std::move(p));
            }
            cols.push_back(std::move(col));
            shifts.push_back(shift);
        }
        if (cols.empty()) break;
        res.maps.push_back(std::move(cols));
        res.degrees.push_back(shifts);
        shift_below = std::move(shifts);
        row_index = std::move(new_index);
    }
    return res;
}

template <typename T>
void require_nonzero_module(const FreeResolution<T>& r, const char* what) {
    if (r.zero_module)
        throw Error(ErrorCode::kInvalidArgument, "the unit ideal: R/I is the zero module (" + std::string(what) + ")");
}

}  // namespace

template <typename T>
std::vector<Poly<T>> generators_over(const std::vector<Poly<T>>& gens, const std::vector<std::string>& vars) {
    std::vector<Poly<T>> out;
    for (const Poly<T>& g : gens) {
        Poly<T> h = change_variables(g, vars);
        if (h.num_terms() != g.num_terms())
            throw Error(ErrorCode::kDimensionMismatch, "a generator has variables outside " + std::to_string(vars.size()));
        h.order_kind = DegRevLex;
        h.block_size = 0;
        out.push_back(std::move(h));
    }
    return out;
}

template <typename T>
std::vector<std::string> joined_variables(const std::vector<Poly<T>>& gens) {
    std::vector<std::string> vars;
    for (const Poly<T>& g : gens) {
        for (const std::string& v : g.variables) {
            if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
        }
    }
    return vars;
}

std::vector<Poly<Rational>> degrevlex_basis(const std::vector<Poly<Rational>>& gens,
                                            const std::vector<std::string>& vars) {
    return ideal_basis(ideal_over(gens, vars, DegRevLex), DegRevLex);
}

std::vector<Poly<ModularIntRT>> degrevlex_basis(const std::vector<Poly<ModularIntRT>>& gens,
                                                const std::vector<std::string>& vars) {
    std::vector<Poly<ModularIntRT>> over;
    for (Poly<ModularIntRT>& h : generators_over(gens, vars)) {
        if (!h.is_zero()) over.push_back(std::move(h));
    }
    if (over.empty()) return {};
    std::vector<Poly<ModularIntRT>> G = groebner_basis_modp(std::move(over));
    std::erase_if(G, [](const Poly<ModularIntRT>& g) { return g.is_zero(); });
    return G;
}

template <typename T>
FreeResolution<T> schreyer_resolution(const std::vector<Poly<T>>& generators) {
    return resolve(generators, false);
}

template <typename T>
FreeResolution<T> minimal_free_resolution(const std::vector<Poly<T>>& generators) {
    return resolve(generators, true);
}

template <typename T>
uint64_t projective_dimension(const std::vector<Poly<T>>& generators) {
    const FreeResolution<T> r = minimal_free_resolution(generators);
    require_nonzero_module(r, "projective dimension");
    return r.maps.size();
}

template <typename T>
uint64_t quotient_depth(const std::vector<Poly<T>>& generators, uint64_t n) {
    const FreeResolution<T> r = minimal_free_resolution(generators);
    require_nonzero_module(r, "depth");
    if (r.variables.size() > n)
        throw Error(ErrorCode::kInvalidArgument, "depth: the generators name " + std::to_string(r.variables.size()) +
                                                     " variables, more than " + std::to_string(n));
    return n - r.maps.size();
}

template <typename T>
std::vector<std::vector<int64_t>> graded_betti_degrees(const std::vector<Poly<T>>& generators) {
    const FreeResolution<T> r = minimal_free_resolution(generators);
    require_nonzero_module(r, "Betti numbers");
    std::vector<std::vector<int64_t>> out = {{0}};
    for (std::vector<int64_t> d : r.degrees) {
        std::sort(d.begin(), d.end());
        out.push_back(std::move(d));
    }
    return out;
}

template <typename T>
int64_t castelnuovo_mumford_regularity(const std::vector<Poly<T>>& generators) {
    const std::vector<std::vector<int64_t>> b = graded_betti_degrees(generators);
    int64_t reg = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        for (int64_t d : b[i]) reg = std::max(reg, d - static_cast<int64_t>(i));
    }
    return reg;
}

#define TOVALIX_FREE_RESOLUTION_INSTANCE(T)                                                               \
    template std::vector<std::string> joined_variables<T>(const std::vector<Poly<T>>&);                  \
    template std::vector<Poly<T>> generators_over<T>(const std::vector<Poly<T>>&,                        \
                                                     const std::vector<std::string>&);                   \
    template FreeResolution<T> schreyer_resolution<T>(const std::vector<Poly<T>>&);                      \
    template FreeResolution<T> minimal_free_resolution<T>(const std::vector<Poly<T>>&);                  \
    template uint64_t projective_dimension<T>(const std::vector<Poly<T>>&);                              \
    template uint64_t quotient_depth<T>(const std::vector<Poly<T>>&, uint64_t);                          \
    template std::vector<std::vector<int64_t>> graded_betti_degrees<T>(const std::vector<Poly<T>>&);     \
    template int64_t castelnuovo_mumford_regularity<T>(const std::vector<Poly<T>>&);
TOVALIX_FREE_RESOLUTION_INSTANCE(Rational)
TOVALIX_FREE_RESOLUTION_INSTANCE(ModularIntRT)

}  // namespace tovalix

#include "poly/factor_lattice.h"

#include <algorithm>
#include <cmath>

#include "base/rational.h"
#include "numbertheory/lattice_reduction.h"
#include "poly/gfp_poly.h"

namespace tovalix {

namespace {

double log2_abs(const mpz_class& z) {
    if (sgn(z) == 0) return -1e300;
    long e = 0;
    const double m = mpz_get_d_2exp(&e, z.get_mpz_t());
    return std::log2(std::fabs(m)) + static_cast<double>(e);
}

// log2 of a root bound (Fujiwara: 2 max |f_{n-i} / f_n|^(1/i)).
double log2_root_bound(const IntCoeffs& f) {
    const std::size_t n = f.size() - 1;
    const double lc = log2_abs(f.back());
    double best = -1e300;
    for (std::size_t i = 1; i <= n; ++i) {
        const double v = (log2_abs(f[n - i]) - lc) / static_cast<double>(i) + (i == n ? -1.0 / static_cast<double>(n) : 0);
        best = std::max(best, v);
    }
    return std::max(best, 0.0) + 1.0;
}

// Reduced row echelon form of the identity parts: a partition of the modular
// factors when every column holds a single 1 and nothing else.
bool partition_of(const std::vector<IntegerRow>& rows, std::size_t r, std::vector<std::vector<std::size_t>>& groups) {
    const std::size_t k = rows.size();
    std::vector<std::vector<Rational>> m(k, std::vector<Rational>(r));
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t c = 0; c < r; ++c) m[i][c] = Rational(rows[i][c]);
    }
    std::size_t row = 0;
    for (std::size_t c = 0; c < r && row < k; ++c) {
        std::size_t piv = row;
        while (piv < k && m[piv][c].is_zero()) ++piv;
        if (piv == k) continue;
        std::swap(m[piv], m[row]);
        const Rational inv = m[row][c].reciprocal();
        for (auto& x : m[row]) x *= inv;
        for (std::size_t i = 0; i < k; ++i) {
            if (i == row || m[i][c].is_zero()) continue;
            const Rational t = m[i][c];
            for (std::size_t cc = 0; cc < r; ++cc) m[i][cc] -= t * m[row][cc];
        }
        ++row;
    }
    if (row != k) return false;
    groups.assign(k, {});
    for (std::size_t c = 0; c < r; ++c) {
        int owner = -1;
        for (std::size_t i = 0; i < k; ++i) {
            if (m[i][c].is_zero()) continue;
            if (!m[i][c].is_one() || owner >= 0) return false;
            owner = static_cast<int>(i);
        }
        if (owner < 0) return false;
        groups[static_cast<std::size_t>(owner)].push_back(c);
    }
    return true;
}

// The same answer at the cost of a sort: when the rows' identity parts span
// the indicator vectors of a partition, the parts are the classes of equal
// columns (each row is constant on a part, and two parts with equal columns
// would leave their indicators outside the span), and the span is all of it
// exactly when there are as many classes as rows and the matrix of one
// column per class is invertible, here seen modulo a word prime. When that
// determinant vanishes modulo the prime the exact elimination decides.
bool partition_by_equal_columns(const std::vector<IntegerRow>& rows, std::size_t r,
                                std::vector<std::vector<std::size_t>>& groups) {
    const std::size_t k = rows.size();
    std::vector<std::size_t> order(r);
    for (std::size_t c = 0; c < r; ++c) order[c] = c;
    auto column_less = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = 0; i < k; ++i) {
            const int c = cmp(rows[i][a], rows[i][b]);
            if (c != 0) return c < 0;
        }
        return false;
    };
    auto column_equal = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = 0; i < k; ++i) {
            if (rows[i][a] != rows[i][b]) return false;
        }
        return true;
    };
    std::sort(order.begin(), order.end(), column_less);
    std::vector<std::vector<std::size_t>> classes;
    for (std::size_t i = 0; i < r; ++i) {
        if (i == 0 || !column_equal(order[i - 1], order[i])) classes.emplace_back();
        classes.back().push_back(order[i]);
    }
    if (classes.size() != k) return false;
    // det of M[i][g] = rows[i][first column of g] modulo a word prime.
    const ModularRing F = ModularRing::of_known_prime(4611686018427387847ULL);
    std::vector<std::vector<uint64_t>> M(k, std::vector<uint64_t>(k));
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t g = 0; g < k; ++g) M[i][g] = gfp::residue(F, rows[i][classes[g].front()]);
    }
    for (std::size_t c = 0; c < k; ++c) {
        std::size_t piv = c;
        while (piv < k && M[piv][c] == 0) ++piv;
        if (piv == k) return partition_of(rows, r, groups);
        std::swap(M[piv], M[c]);
        const uint64_t inv = F.inv(M[c][c]);
        for (std::size_t i = c + 1; i < k; ++i) {
            const uint64_t t = F.mul(M[i][c], inv);
            if (t == 0) continue;
            for (std::size_t j = c; j < k; ++j) M[i][j] = F.sub(M[i][j], F.mul(t, M[c][j]));
        }
    }
    for (auto& g : classes) std::sort(g.begin(), g.end());
    groups = std::move(classes);
    return true;
}

}  // namespace

double power_sum_bound_bits(const IntCoeffs& f, unsigned j) {
    const double n = static_cast<double>(f.size() - 1);
    return std::log2(n) + static_cast<double>(j) * (log2_abs(f.back()) + log2_root_bound(f)) + 1.0;
}

bool lattice_recombine(const IntCoeffs& f, const std::vector<IntCoeffs>& G, unsigned long p, unsigned a,
                       std::vector<IntCoeffs>& factors) {
    const std::size_t r = G.size();
    const std::size_t n = f.size() - 1;
    const mpz_class pz(p);
    mpz_class P;
    mpz_pow_ui(P.get_mpz_t(), pz.get_mpz_t(), a);
    const double log2p = std::log2(static_cast<double>(p));
    // Power sums s_j of the roots of each G_i by Newton's identities, modulo P,
    // times lc^j: for a true factor their sums over its modular factors are
    // integers below the bound.
    const unsigned max_j = static_cast<unsigned>(n);
    const mpz_class& lc = f.back();
    std::vector<std::vector<mpz_class>> t(r);
    for (std::size_t i = 0; i < r; ++i) {
        const IntCoeffs& g = G[i];
        const std::size_t d = g.size() - 1;
        std::vector<mpz_class> s(max_j + 1);
        for (unsigned k = 1; k <= max_j; ++k) {
            mpz_class v = 0;
            if (k <= d) v = -static_cast<long>(k) * g[d - k];
            for (std::size_t q = 1; q < k && q <= d; ++q) v -= g[d - q] * s[k - q];
            mpz_fdiv_r(v.get_mpz_t(), v.get_mpz_t(), P.get_mpz_t());
            s[k] = v;
        }
        t[i].resize(max_j + 1);
        mpz_class lj = 1;
        for (unsigned k = 1; k <= max_j; ++k) {
            lj *= lc;
            t[i][k] = s[k] * lj;
            mpz_fdiv_r(t[i][k].get_mpz_t(), t[i][k].get_mpz_t(), P.get_mpz_t());
        }
    }
    // Rows: identity part (r entries), then one entry per power-sum column.
    std::vector<IntegerRow> rows(r, IntegerRow(r));
    for (std::size_t i = 0; i < r; ++i) rows[i][i] = 1;
    std::size_t columns = 0;
    // Each power sum contributes about 60 bits above its bound (entries stay
    // within the 64-bit mantissa of the Gram-Schmidt data), and the lattice is
    // reduced after every second one.
    const unsigned digits = std::max(1u, static_cast<unsigned>(std::ceil(60.0 / log2p)));
    const unsigned batch = 2;
    for (unsigned j = 1; j <= max_j; ++j) {
        const unsigned below = static_cast<unsigned>(std::ceil(power_sum_bound_bits(f, j) / log2p));
        if (below + digits > a) break;
        mpz_class low, mod;
        mpz_pow_ui(low.get_mpz_t(), pz.get_mpz_t(), below);
        mpz_pow_ui(mod.get_mpz_t(), pz.get_mpz_t(), digits);
        std::vector<mpz_class> u(r);
        for (std::size_t i = 0; i < r; ++i) {
            mpz_fdiv_q(u[i].get_mpz_t(), t[i][j].get_mpz_t(), low.get_mpz_t());
            mpz_fdiv_r(u[i].get_mpz_t(), u[i].get_mpz_t(), mod.get_mpz_t());
        }
        for (auto& row : rows) {
            mpz_class v = 0;
            for (std::size_t i = 0; i < r; ++i) mpz_addmul(v.get_mpz_t(), row[i].get_mpz_t(), u[i].get_mpz_t());
            mpz_fdiv_r(v.get_mpz_t(), v.get_mpz_t(), mod.get_mpz_t());
            if (v > mod / 2) v -= mod;
            row.push_back(v);
        }
        IntegerRow extra(r + columns + 1, 0);
        extra.back() = mod;
        rows.push_back(std::move(extra));
        ++columns;
        if (columns % batch != 0) continue;
        std::vector<long double> gs;
        lll_reduce_floating(rows, gs);
        // Every lattice vector of norm at most the bound lies in the span of the
        // rows before the first Gram-Schmidt norm above it, counted from the end.
        const long double bound =
            static_cast<long double>(r) + static_cast<long double>(columns) * (r + 1.0L) * (r + 1.0L);
        while (rows.size() > 1 && gs.back() > bound * 1.0001L) {
            rows.pop_back();
            gs.pop_back();
        }
        std::vector<std::vector<std::size_t>> groups;
        if (!partition_by_equal_columns(rows, r, groups)) continue;
        // Candidates: lc * prod of each group modulo P, symmetric, primitive; all must divide.
        std::vector<IntCoeffs> found;
        IntCoeffs rest = f;
        bool ok = true;
        const mpz_class half = P / 2;
        for (const auto& grp : groups) {
            IntCoeffs cand{lc};
            mpz_fdiv_r(cand[0].get_mpz_t(), cand[0].get_mpz_t(), P.get_mpz_t());
            for (std::size_t i : grp) cand = int_coeffs_mul_mod(cand, G[i], P);
            for (auto& c : cand) {
                if (c > half) c -= P;
            }
            trim_int_coeffs(cand);
            mpz_class g = 0;
            for (const auto& c : cand) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
            for (auto& c : cand) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
            if (sgn(cand.back()) < 0) {
                for (auto& c : cand) c = -c;
            }
            // Exact division of rest by cand.
            if (cand.size() > rest.size()) {
                ok = false;
                break;
            }
            IntCoeffs rem = rest, q(rest.size() - cand.size() + 1);
            const std::size_t db = cand.size() - 1;
            for (std::size_t i = rem.size(); i-- > db && ok;) {
                if (sgn(rem[i]) == 0) continue;
                if (!mpz_divisible_p(rem[i].get_mpz_t(), cand.back().get_mpz_t())) ok = false;
                else {
                    mpz_class c;
                    mpz_divexact(c.get_mpz_t(), rem[i].get_mpz_t(), cand.back().get_mpz_t());
                    q[i - db] = c;
                    for (std::size_t y = 0; y <= db; ++y) mpz_submul(rem[i - db + y].get_mpz_t(), c.get_mpz_t(), cand[y].get_mpz_t());
                }
            }
            for (std::size_t i = 0; i < db && ok; ++i) ok = sgn(rem[i]) == 0;
            if (!ok) break;
            trim_int_coeffs(q);
            rest = std::move(q);
            found.push_back(std::move(cand));
        }
        if (ok && rest.size() == 1 && rest[0] == 1) {
            factors = std::move(found);
            return true;
        }
    }
    return false;
}

}  // namespace tovalix

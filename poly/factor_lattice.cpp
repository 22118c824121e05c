#include "poly/factor_lattice.h"

#include <algorithm>
#include <cmath>

#include "base/rational.h"
#include "numbertheory/lattice_reduction.h"
#include "poly/gfp_poly.h"
#include "poly/int_coeffs.h"

namespace tovalix {

namespace {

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

namespace {

// The indicator vectors' candidates, one per group of modular factors: lc
// times the product of the group modulo P, symmetric and primitive; true
// when every one divides f exactly and together they use it up.
bool factors_of_groups(const IntCoeffs& f, const std::vector<IntCoeffs>& G, const mpz_class& P,
                       const std::vector<std::vector<std::size_t>>& groups, std::vector<IntCoeffs>& factors) {
    // One group holds every modular factor: the lattice rules out any proper
    // factor, so f is irreducible.
    if (groups.size() == 1) {
        factors = {f};
        return true;
    }
    const mpz_class& lc = f.back();
    std::vector<IntCoeffs> found;
    IntCoeffs rest = f;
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
        if (cand.size() > rest.size()) return false;
        // Exact division of rest by cand.
        IntCoeffs rem = rest, q(rest.size() - cand.size() + 1);
        const std::size_t db = cand.size() - 1;
        for (std::size_t i = rem.size(); i-- > db;) {
            if (sgn(rem[i]) == 0) continue;
            if (!mpz_divisible_p(rem[i].get_mpz_t(), cand.back().get_mpz_t())) return false;
            mpz_class c;
            mpz_divexact(c.get_mpz_t(), rem[i].get_mpz_t(), cand.back().get_mpz_t());
            q[i - db] = c;
            for (std::size_t y = 0; y <= db; ++y) mpz_submul(rem[i - db + y].get_mpz_t(), c.get_mpz_t(), cand[y].get_mpz_t());
        }
        for (std::size_t i = 0; i < db; ++i) {
            if (sgn(rem[i]) != 0) return false;
        }
        trim_int_coeffs(q);
        rest = std::move(q);
        found.push_back(std::move(cand));
    }
    if (rest.size() != 1 || rest[0] != 1) return false;
    factors = std::move(found);
    return true;
}

// The first r entries of every row, when they are linearly independent
// (seen modulo a word prime, which can only err towards dependence).
bool independent_leading_parts(const std::vector<IntegerRow>& rows, std::size_t r, std::vector<IntegerRow>& parts) {
    const std::size_t k = rows.size();
    if (k > r) return false;
    const ModularRing F = ModularRing::of_known_prime(4611686018427387847ULL);
    std::vector<std::vector<uint64_t>> M(k, std::vector<uint64_t>(r));
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t c = 0; c < r; ++c) M[i][c] = gfp::residue(F, rows[i][c]);
    }
    std::size_t rank = 0;
    for (std::size_t c = 0; c < r && rank < k; ++c) {
        std::size_t piv = rank;
        while (piv < k && M[piv][c] == 0) ++piv;
        if (piv == k) continue;
        std::swap(M[piv], M[rank]);
        const uint64_t inv = F.inv(M[rank][c]);
        for (std::size_t i = rank + 1; i < k; ++i) {
            const uint64_t t = F.mul(M[i][c], inv);
            if (t == 0) continue;
            for (std::size_t j = c; j < r; ++j) M[i][j] = F.sub(M[i][j], F.mul(t, M[rank][j]));
        }
        ++rank;
    }
    if (rank != k) return false;
    parts.assign(k, IntegerRow());
    for (std::size_t i = 0; i < k; ++i) parts[i].assign(rows[i].begin(), rows[i].begin() + static_cast<long>(r));
    return true;
}

// The lattice starts with this many power sums and takes in half as many
// again whenever their bits run out before the factors separate: few columns
// keep the bound on a true factor's vector low and the reductions small.
constexpr std::size_t kFirstPowerSums = 2;
// Bits of each power sum fed between two reductions: enough that a
// reduction is worth its set-up, few enough that it finds the basis nearly
// reduced.
constexpr unsigned kBitsPerStep = 12;

}  // namespace

bool lattice_recombine(const IntCoeffs& f, const std::vector<IntCoeffs>& G, unsigned long p, unsigned a,
                       LatticeRecombination& state, std::vector<IntCoeffs>& factors) {
    const std::size_t r = G.size();
    const std::size_t n = f.size() - 1;
    const mpz_class pz(p);
    mpz_class P;
    mpz_pow_ui(P.get_mpz_t(), pz.get_mpz_t(), a);
    const double log2P = static_cast<double>(a) * std::log2(static_cast<double>(p));
    // Power sum j of a true factor, times lc^j, is an integer V_j below its
    // bound B_j, so V_j / P lies within B_j / P of an integer: the top
    // log2(P / B_j) bits of t_j / P (t_j the power sum modulo P) are data.
    std::vector<unsigned> usable;
    for (unsigned j = 1; j <= n; ++j) {
        const double bits = log2P - power_sum_bound_bits(f, j) - 1.0;
        if (bits < kBitsPerStep) break;
        usable.push_back(static_cast<unsigned>(bits));
    }
    const std::size_t J = usable.size();
    if (J == 0) return false;
    if (state.basis.empty()) {
        state.basis.assign(r, IntegerRow(r, 0));
        for (std::size_t i = 0; i < r; ++i) state.basis[i][i] = 1;
    }
    // Power sums s_j of the roots of each G_i by Newton's identities, modulo P,
    // times lc^j.
    const mpz_class& lc = f.back();
    std::vector<std::vector<mpz_class>> t(r);
    for (std::size_t i = 0; i < r; ++i) {
        const IntCoeffs& g = G[i];
        const std::size_t d = g.size() - 1;
        std::vector<mpz_class> s(J + 1);
        for (unsigned k = 1; k <= J; ++k) {
            mpz_class v = 0;
            if (k <= d) v = -static_cast<long>(k) * g[d - k];
            for (std::size_t q = 1; q < k && q <= d; ++q) v -= g[d - q] * s[k - q];
            mpz_fdiv_r(v.get_mpz_t(), v.get_mpz_t(), P.get_mpz_t());
            s[k] = v;
        }
        t[i].resize(J);
        mpz_class lj = 1;
        for (unsigned k = 1; k <= J; ++k) {
            lj *= lc;
            t[i][k - 1] = s[k] * lj;
            mpz_fdiv_r(t[i][k - 1].get_mpz_t(), t[i][k - 1].get_mpz_t(), P.get_mpz_t());
        }
    }
    // The rows: the basis in Z^r, then per power sum in use the top `fed`
    // bits of x . t / P modulo 1, scaled to integers: floor(2^fed t_i / P)
    // summed with the weights x, modulo 2^fed. A true factor's vector (its
    // indicator, then these sums) has norm at most r + C (r + 1)^2 for C power
    // sums in use: each sum is V 2^fed / P less the fractions the floors
    // dropped, within r + 1 of 0. Feeding more bits maps the lattice onto the
    // next one linearly (each sum doubled per bit, plus the new bits of its
    // terms), so the reduced basis stays nearly reduced and every reduction
    // works on small numbers. Power sums join while the ones in use leave
    // factors unseparated (the first few cannot tell apart every pair of
    // factors: odd power sums vanish on sets closed under negation).
    std::vector<IntegerRow> rows = state.basis;
    for (auto& row : rows) row.resize(r, 0);
    std::size_t C = 0;
    std::vector<unsigned> fed;
    std::vector<double> estimates;
    std::vector<long double> gs;
    mpz_class v, w_old, w_new;
    std::vector<unsigned long> add(r);
    std::size_t committed_rows = rows.size();
    for (;;) {
        bool more = false;
        bool open = false;
        for (std::size_t c = 0; c < C; ++c) open = open || fed[c] < usable[c];
        if (!open) {
            if (C == J) break;
            const std::size_t grow = std::min(J - C, C == 0 ? kFirstPowerSums : std::max<std::size_t>(1, C / 2));
            for (std::size_t c = C; c < C + grow; ++c) {
                for (auto& row : rows) row.push_back(0);
                IntegerRow modulus(r + c + 1, 0);
                modulus.back() = 1;
                rows.push_back(std::move(modulus));
                fed.push_back(0);
            }
            C += grow;
        }
        const long double bound = static_cast<long double>(r) + static_cast<long double>(C) * (r + 1.0L) * (r + 1.0L);
        for (std::size_t c = 0; c < C; ++c) {
            if (fed[c] >= usable[c]) continue;
            const unsigned to = std::min(usable[c], fed[c] + kBitsPerStep);
            // The new bits of each term: floor(2^to t / P) - 2^(to - fed) floor(2^fed t / P).
            for (std::size_t i = 0; i < r; ++i) {
                mpz_mul_2exp(w_new.get_mpz_t(), t[i][c].get_mpz_t(), to);
                mpz_fdiv_q(w_new.get_mpz_t(), w_new.get_mpz_t(), P.get_mpz_t());
                mpz_mul_2exp(w_old.get_mpz_t(), t[i][c].get_mpz_t(), fed[c]);
                mpz_fdiv_q(w_old.get_mpz_t(), w_old.get_mpz_t(), P.get_mpz_t());
                mpz_mul_2exp(w_old.get_mpz_t(), w_old.get_mpz_t(), to - fed[c]);
                w_new -= w_old;
                add[i] = mpz_get_ui(w_new.get_mpz_t());  // below 2^kBitsPerStep
            }
            for (auto& row : rows) {
                v = 0;
                for (std::size_t i = 0; i < r; ++i) {
                    if (add[i] != 0 && sgn(row[i]) != 0) mpz_addmul_ui(v.get_mpz_t(), row[i].get_mpz_t(), add[i]);
                }
                mpz_mul_2exp(row[r + c].get_mpz_t(), row[r + c].get_mpz_t(), to - fed[c]);
                row[r + c] += v;
            }
            fed[c] = to;
            more = true;
        }
        if (!more) break;
        // Rows drop only where the exact Gram-Schmidt lengths say so; the
        // doubles decide whether that is worth asking.
        if (lll_reduce_floating_stage(rows, estimates) && estimates.back() <= static_cast<double>(bound) / 2) continue;
        const std::size_t before = rows.size();
        lll_reduce(rows, gs);
        // Every lattice vector of norm at most the bound lies in the span of the
        // rows before the first Gram-Schmidt norm above it, counted from the end.
        while (rows.size() > 1 && gs.back() > bound * 1.0001L) {
            rows.pop_back();
            gs.pop_back();
        }
        if (rows.size() == before) continue;
        std::vector<IntegerRow> parts;
        if (!independent_leading_parts(rows, r, parts)) continue;
        state.basis = parts;
        if (parts.size() == committed_rows) continue;
        committed_rows = parts.size();
        std::vector<std::vector<std::size_t>> groups;
        if (!partition_by_equal_columns(parts, r, groups)) continue;
        if (factors_of_groups(f, G, P, groups, factors)) return true;
    }
    return false;
}

}  // namespace tovalix

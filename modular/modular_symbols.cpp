// Modular symbols for Γ0(N) modulo word primes: P¹(Z/NZ) by gcd normalisation,
// the Manin relations by sparse elimination, the boundary map and Merel's
// Hecke matrices.
#include "modular/modular_symbols.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/chinese_remainder.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/word_mod.h"
#include "matrix/modular_elimination.h"
#include "modular/modular_curve.h"
#include "numbertheory/primes.h"
#include "poly/modular_int.h"

namespace tovalix {
namespace {

using u64 = std::uint64_t;

long long mod_floor(long long a, long long n) {
    const long long r = a % n;
    return r < 0 ? r + n : r;
}

// P¹(Z/NZ): each class (c : d) by its canonical pair (g, v) with g = gcd(c, N)
// and v the least second entry among the pairs of the class starting with g.
class ProjectiveLine {
public:
    explicit ProjectiveLine(long long n) : n_(n) {
        if (n == 1) {
            pairs_.push_back({0, 1});
            index_.emplace(key(0, 1), 0);
            return;
        }
        for (long long g = 1; g <= n; ++g) {
            if (n % g != 0) continue;
            for (long long v = 0; v < n; ++v) {
                if (std::gcd(g, v) != 1) continue;
                check_wall_clock_limit(g);
                const auto c = canonical(g % n, v);
                if (index_.emplace(key(c.first, c.second), static_cast<std::uint32_t>(pairs_.size())).second)
                    pairs_.push_back(c);
            }
        }
    }

    std::size_t size() const { return pairs_.size(); }
    const std::pair<long long, long long>& pair(std::size_t i) const { return pairs_[i]; }

    // The index of the class of (c : d), or -1 when gcd(c, d, N) > 1.
    long long index_of(long long c, long long d) const {
        if (n_ == 1) return 0;
        c = mod_floor(c, n_);
        d = mod_floor(d, n_);
        if (std::gcd(std::gcd(c, d), n_) != 1) return -1;
        const auto canon = canonical(c, d);
        return index_.at(key(canon.first, canon.second));
    }

private:
    std::pair<long long, long long> canonical(long long c, long long d) const {
        const long long g = std::gcd(c, n_);
        if (g == n_) return {0, 1};
        const long long m = n_ / g;
        // s·c ≡ g (mod N) with s a unit modulo N: the inverse of c/g modulo m,
        // lifted to a unit modulo N.
        long long s = static_cast<long long>(invmod_u64(static_cast<u64>(c / g), static_cast<u64>(m)));
        while (std::gcd(s, n_) != 1) s += m;
        const u64 n = static_cast<u64>(n_);
        const auto v = static_cast<long long>(mulmod_u64(static_cast<u64>(s), static_cast<u64>(d), n));
        // The pairs of the class starting with g are (g, t·v), t ≡ 1 (mod m) a
        // unit: prime by prime (v is prime to g), they are the w ≡ v (mod m)
        // below N that are prime to g.  The least is found by counting up from
        // v mod m, a few steps of m at most, not by trying every unit t.
        long long best = v % m;
        while (std::gcd(best, g) != 1) best += m;
        return {g, best};
    }
    u64 key(long long c, long long d) const { return static_cast<u64>(c) * static_cast<u64>(n_) + static_cast<u64>(d); }

    long long n_;
    std::vector<std::pair<long long, long long>> pairs_;
    std::unordered_map<u64, std::uint32_t> index_;
};

struct Matrix2 {
    long long a, b, c, d;
};

// The coefficients of X^t·Y^(w-t), t = 0 … w, of (aX + bY)^i·(cX + dY)^(w-i) modulo the prime.
std::vector<u64> polynomial_image(const ModularRing& f, const std::vector<std::vector<u64>>& binom, int w, int i,
                                  const Matrix2& g) {
    std::vector<u64> left(i + 1), right(w - i + 1);
    const u64 a = f.from_signed(g.a), b = f.from_signed(g.b), c = f.from_signed(g.c), d = f.from_signed(g.d);
    auto powers = [&](u64 x, int e) {
        std::vector<u64> out(e + 1, 1);
        for (int j = 1; j <= e; ++j) out[j] = f.mul(out[j - 1], x);
        return out;
    };
    const auto pa = powers(a, i), pb = powers(b, i), pc = powers(c, w - i), pd = powers(d, w - i);
    for (int j = 0; j <= i; ++j) left[j] = f.mul(binom[i][j], f.mul(pa[j], pb[i - j]));
    for (int m = 0; m <= w - i; ++m) right[m] = f.mul(binom[w - i][m], f.mul(pc[m], pd[w - i - m]));
    std::vector<u64> out(w + 1, 0);
    for (int j = 0; j <= i; ++j)
        if (left[j])
            for (int m = 0; m <= w - i; ++m) out[j + m] = f.add(out[j + m], f.mul(left[j], right[m]));
    return out;
}

using SparseRow = std::vector<std::pair<std::uint32_t, u64>>;  // sorted by column, no zeros

// r - factor·s, both sorted.
SparseRow combine(const ModularRing& f, const SparseRow& r, u64 factor, const SparseRow& s) {
    SparseRow out;
    out.reserve(r.size() + s.size());
    std::size_t i = 0, j = 0;
    while (i < r.size() || j < s.size()) {
        if (j == s.size() || (i < r.size() && r[i].first < s[j].first)) {
            out.push_back(r[i++]);
        } else if (i == r.size() || s[j].first < r[i].first) {
            out.emplace_back(s[j].first, f.neg(f.mul(factor, s[j].second)));
            ++j;
        } else {
            const u64 v = f.sub(r[i].second, f.mul(factor, s[j].second));
            if (v) out.emplace_back(r[i].first, v);
            ++i;
            ++j;
        }
    }
    return out;
}

// The Manin relations in echelon form: the free columns (those without a
// pivot) span the quotient, and each pivot row expresses its leading column
// in the later ones.
struct Echelon {
    std::vector<long long> pivot_row;       // per column: its row in `pivots`, or -1
    std::vector<SparseRow> pivots;          // leading coefficient 1
    std::vector<std::uint32_t> free_columns;
    std::vector<long long> free_position;  // per column: its position among the free ones, or -1
};

constexpr std::size_t kEntryBytes = sizeof(SparseRow::value_type);

Echelon eliminate_relations(const ModularRing& f, std::size_t columns, std::vector<SparseRow> rows,
                            MemoryGrowth& fill) {
    Echelon e;
    e.pivot_row.assign(columns, -1);
    for (SparseRow& row : rows) {
        std::sort(row.begin(), row.end());
        // Merge duplicate columns.
        SparseRow merged;
        for (const auto& [c, v] : row) {
            if (!merged.empty() && merged.back().first == c)
                merged.back().second = f.add(merged.back().second, v);
            else
                merged.emplace_back(c, v);
        }
        merged.erase(std::remove_if(merged.begin(), merged.end(), [](const auto& x) { return x.second == 0; }),
                     merged.end());
        SparseRow().swap(row);
        SparseRow r = std::move(merged);
        while (!r.empty()) {
            check_wall_clock_limit(r.size());
            const std::uint32_t lead = r.front().first;
            if (e.pivot_row[lead] < 0) {
                const u64 scale = f.inv(r.front().second);
                for (auto& x : r) x.second = f.mul(x.second, scale);
                e.pivot_row[lead] = static_cast<long long>(e.pivots.size());
                fill.add(r.size() * kEntryBytes);
                e.pivots.push_back(std::move(r));
                break;
            }
            r = combine(f, r, r.front().second, e.pivots[e.pivot_row[lead]]);
        }
    }
    e.free_position.assign(columns, -1);
    for (std::size_t c = 0; c < columns; ++c)
        if (e.pivot_row[c] < 0) {
            e.free_position[c] = static_cast<long long>(e.free_columns.size());
            e.free_columns.push_back(static_cast<std::uint32_t>(c));
        }
    return e;
}

// Every column as a combination of the free ones (sorted by position), from
// the last column down: x_lead = -Σ (coefficient)·x_j, each x_j already
// expressed.  Each expression goes to use(column, expression) once complete,
// and is kept only while a lower pivot row still needs it; a pivot row is
// dropped once used.  The expressions of all columns at once held several
// gigabytes near the largest level, those still needed about a third.
template <class Use>
void express_columns(const ModularRing& f, Echelon& e, MemoryGrowth& fill, Use&& use) {
    const std::size_t columns = e.pivot_row.size();
    // The columns grouped by the lowest pivot row that holds them, the row
    // after which their expressions can go (counting sort; `columns` for none).
    std::vector<std::uint32_t> lowest_use(columns, static_cast<std::uint32_t>(columns));
    for (std::size_t c = 0; c < columns; ++c) {
        if (e.pivot_row[c] < 0) continue;
        const SparseRow& row = e.pivots[static_cast<std::size_t>(e.pivot_row[c])];
        for (std::size_t k = 1; k < row.size(); ++k)
            lowest_use[row[k].first] = std::min(lowest_use[row[k].first], static_cast<std::uint32_t>(c));
    }
    std::vector<std::uint32_t> released_from(columns + 3, 0);
    for (std::size_t c = 0; c < columns; ++c) ++released_from[lowest_use[c] + 2];
    for (std::size_t u = 2; u < columns + 3; ++u) released_from[u] += released_from[u - 1];
    std::vector<std::uint32_t> released(columns);
    for (std::size_t c = 0; c < columns; ++c) released[released_from[lowest_use[c] + 1]++] = static_cast<std::uint32_t>(c);
    // Now the columns released after row u are released[released_from[u] … released_from[u + 1]).
    std::vector<SparseRow> expression(columns);
    std::vector<u64> dense(e.free_columns.size(), 0);
    std::vector<std::uint32_t> touched;
    for (std::size_t c = columns; c-- > 0;) {
        if (e.pivot_row[c] < 0) {
            expression[c] = {{static_cast<std::uint32_t>(e.free_position[c]), 1}};
        } else {
            SparseRow& row = e.pivots[static_cast<std::size_t>(e.pivot_row[c])];
            for (std::size_t k = 1; k < row.size(); ++k) {
                check_wall_clock_limit(expression[row[k].first].size());
                for (const auto& [pos, v] : expression[row[k].first]) {
                    if (dense[pos] == 0) touched.push_back(pos);
                    dense[pos] = f.sub(dense[pos], f.mul(row[k].second, v));
                }
            }
            SparseRow().swap(row);
            SparseRow out;
            if (touched.size() * 4 > dense.size()) {
                // Many positions: one pass over all of them costs less than sorting.
                for (std::size_t pos = 0; pos < dense.size(); ++pos)
                    if (dense[pos]) {
                        out.emplace_back(static_cast<std::uint32_t>(pos), dense[pos]);
                        dense[pos] = 0;
                    }
            } else {
                std::sort(touched.begin(), touched.end());
                for (std::uint32_t pos : touched) {
                    if (dense[pos]) out.emplace_back(pos, dense[pos]);
                    dense[pos] = 0;
                }
            }
            touched.clear();
            fill.add(out.size() * kEntryBytes);
            expression[c] = std::move(out);
        }
        use(c, expression[c]);
        for (std::uint32_t k = released_from[c]; k < released_from[c + 1]; ++k) SparseRow().swap(expression[released[k]]);
        if (lowest_use[c] == columns) SparseRow().swap(expression[c]);
    }
}

// Merel's matrices of determinant n: a > b >= 0, d > c >= 0, ad - bc = n.
std::vector<Matrix2> merel_matrices(long long n) {
    std::vector<Matrix2> out;
    for (long long a = 1; a <= n; ++a) {
        if (n % a == 0)  // b = 0: ad = n, every c below d
            for (long long c = 0; c < n / a; ++c) out.push_back({a, 0, c, n / a});
        for (long long b = 1; b < a; ++b)
            // bc = ad - n with 0 <= c < d: n/a <= d < n/(a - b).
            for (long long d = (n + a - 1) / a; d * (a - b) < n; ++d) {
                const long long top = a * d - n;
                if (top % b == 0) out.push_back({a, b, top / b, d});
            }
    }
    return out;
}

// The cusp class of each P¹ element: (c : d) and (c : d + c) lie over the same cusp.
std::vector<std::uint32_t> cusp_classes(const ProjectiveLine& line, std::size_t& count) {
    std::vector<std::uint32_t> parent(line.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](std::uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto [c, d] = line.pair(i);
        const auto j = static_cast<std::uint32_t>(line.index_of(c, d + c));
        parent[find(static_cast<std::uint32_t>(i))] = find(j);
    }
    std::vector<std::uint32_t> label(line.size()), id(line.size(), UINT32_MAX);
    count = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::uint32_t root = find(static_cast<std::uint32_t>(i));
        if (id[root] == UINT32_MAX) id[root] = static_cast<std::uint32_t>(count++);
        label[i] = id[root];
    }
    return label;
}

// Integers a, b with a·d - b·c = 1, for coprime c, d.
std::pair<long long, long long> completion(long long c, long long d) {
    // Extended Euclid on (d, c): d·x + c·y = 1, then a = x, b = -y.
    long long old_r = d, r = c, old_s = 1, s = 0, old_t = 0, t = 1;
    while (r != 0) {
        const long long q = old_r / r;
        std::tie(old_r, r) = std::make_pair(r, old_r - q * r);
        std::tie(old_s, s) = std::make_pair(s, old_s - q * s);
        std::tie(old_t, t) = std::make_pair(t, old_t - q * t);
    }
    if (old_r < 0) {
        old_s = -old_s;
        old_t = -old_t;
    }
    return {old_s, -old_t};
}

// One computation modulo f's prime: the cuspidal dimension (twice dim S_k) and the trace of T_n on it.
struct ModularRun {
    std::size_t cuspidal = 0;
    u64 trace = 0;
};

ModularRun run_modulo(const ModularRing& f, long long level, int k, const ProjectiveLine& line,
                      const std::vector<std::uint32_t>& cusp_of, std::size_t cusp_count,
                      const std::vector<Matrix2>& hecke) {
    const int w = k - 2;
    const std::size_t points = line.size();
    const std::size_t columns = static_cast<std::size_t>(w + 1) * points;
    std::vector<std::vector<u64>> binom(w + 1, std::vector<u64>(w + 1, 0));
    for (int i = 0; i <= w; ++i) {
        binom[i][0] = 1;
        for (int j = 1; j <= i; ++j) binom[i][j] = f.add(binom[i - 1][j - 1], j <= i - 1 ? binom[i - 1][j] : 0);
    }
    auto column = [&](int i, long long point) { return static_cast<std::uint32_t>(i * points + point); };
    const Matrix2 s_matrix{0, -1, 1, 0}, t_matrix{0, -1, 1, -1}, t2_matrix{-1, 1, -1, 0};
    auto act = [&](SparseRow& row, int i, long long c, long long d, const Matrix2& g) {
        const long long point = line.index_of(c * g.a + d * g.c, c * g.b + d * g.d);
        const auto coefficients = polynomial_image(f, binom, w, i, g);
        for (int t = 0; t <= w; ++t)
            if (coefficients[t]) row.emplace_back(column(t, point), coefficients[t]);
    };
    std::vector<SparseRow> relations;
    relations.reserve(2 * columns);
    for (int i = 0; i <= w; ++i)
        for (std::size_t x = 0; x < points; ++x) {
            check_wall_clock_limit();
            const auto [c, d] = line.pair(x);
            SparseRow s_row{{column(i, static_cast<long long>(x)), 1}};
            act(s_row, i, c, d, s_matrix);
            relations.push_back(std::move(s_row));
            SparseRow t_row{{column(i, static_cast<long long>(x)), 1}};
            act(t_row, i, c, d, t_matrix);
            act(t_row, i, c, d, t2_matrix);
            relations.push_back(std::move(t_row));
        }
    // The pivots and the expressions fill in as the elimination goes (some
    // gigabytes near the largest level): weighed as they grow.
    MemoryGrowth fill("the elimination of the Manin relations");
    Echelon q = eliminate_relations(f, columns, std::move(relations), fill);
    const std::size_t free = q.free_columns.size();
    // The boundary map on the free symbols, a cusp_count × free matrix.
    require_memory(memory_product(memory_product(cusp_count, free), sizeof(u64)), "the boundary map");
    std::vector<std::vector<u64>> boundary(cusp_count, std::vector<u64>(free, 0));
    for (std::size_t j = 0; j < free; ++j) {
        check_wall_clock_limit();
        const std::uint32_t col = q.free_columns[j];
        const int i = static_cast<int>(col / points);
        auto [c, d] = line.pair(col % points);
        const long long g = std::gcd(c, d);
        c /= g;
        d /= g;
        const auto [a, b] = completion(c, d);
        // The symbol is {g·0, g·∞} = {b/d, a/c} for g = [[a, b], [c, d]] in SL2(Z); the
        // cusp r/s (lowest terms) is γ·∞ for γ = [[r, y], [s, x]], over the P¹ point (s : x).
        auto cusp_index = [&](long long r, long long s) {
            if (s < 0) {
                r = -r;
                s = -s;
            }
            const long long h = std::gcd(r, s);
            r /= h;
            s /= h;
            const auto [x, y] = completion(s, r);  // x·r - y·s = 1
            (void)y;
            return cusp_of[static_cast<std::size_t>(line.index_of(s, x))];
        };
        if (i == w) boundary[cusp_index(a, c)][j] = f.add(boundary[cusp_index(a, c)][j], 1);
        if (i == 0) boundary[cusp_index(b, d)][j] = f.sub(boundary[cusp_index(b, d)][j], 1);
    }
    // Row-reduce the boundary matrix; its non-pivot columns index the kernel.
    const std::vector<std::size_t> pivot_columns = reduced_echelon_mod_p(f, boundary);
    const std::size_t rank = pivot_columns.size();
    std::vector<long long> pivot_of_column(free, -1);
    for (std::size_t r = 0; r < rank; ++r) pivot_of_column[pivot_columns[r]] = static_cast<long long>(r);
    ModularRun run;
    run.cuspidal = free - rank;
    if (run.cuspidal == 0) return run;
    // The trace on the kernel: the kernel vector of non-pivot column j is 1 at
    // j and -R[r][j] at the pivot column of row r, and its coordinate in the
    // kernel basis is its entry at j; so
    //   trace = sum_(j non-pivot) (T x_j)_j - sum_r sum_(j non-pivot) R[r][j] (T x_(pivot r))_j.
    // T x_j = Σ_g Σ_t coefficient·x_(column(t, point)) over Merel's matrices g:
    // each term (j, coefficient) is listed at its column, and taken as soon
    // as that column's expression is complete (the whole free × free image
    // matrix held 7 GB at level 10^5; every expression at once, 5 GB).
    struct Term {
        std::uint32_t j;
        u64 coefficient;
    };
    auto for_each_term = [&](auto&& visit) {
        for (std::size_t j = 0; j < free; ++j) {
            const std::uint32_t col = q.free_columns[j];
            const int i = static_cast<int>(col / points);
            const auto [c, d] = line.pair(col % points);
            check_wall_clock_limit(hecke.size());
            for (const Matrix2& g : hecke) {
                const long long x = c * g.a + d * g.c, y = c * g.b + d * g.d;
                if (std::gcd(std::gcd(std::llabs(x), std::llabs(y)), level) != 1) continue;
                const long long point = line.index_of(x, y);
                const auto coefficients = polynomial_image(f, binom, w, i, g);
                for (int t = 0; t <= w; ++t)
                    if (coefficients[t]) visit(column(t, point), Term{static_cast<std::uint32_t>(j), coefficients[t]});
            }
        }
    };
    std::vector<std::size_t> terms_from(columns + 1, 0);
    for_each_term([&](std::uint32_t col, const Term&) { ++terms_from[col + 1]; });
    for (std::size_t c = 0; c < columns; ++c) terms_from[c + 1] += terms_from[c];
    require_memory(memory_product(terms_from[columns], sizeof(Term)), "the terms of the Hecke images");
    std::vector<Term> terms(terms_from[columns]);
    {
        std::vector<std::size_t> next(terms_from.begin(), terms_from.end() - 1);
        for_each_term([&](std::uint32_t col, const Term& term) { terms[next[col]++] = term; });
    }
    u64 trace = 0;
    express_columns(f, q, fill, [&](std::size_t col, const SparseRow& expression) {
        for (std::size_t k = terms_from[col]; k < terms_from[col + 1]; ++k) {
            const Term& term = terms[k];
            if (pivot_of_column[term.j] < 0) {
                const auto at = std::lower_bound(expression.begin(), expression.end(),
                                                 std::make_pair(term.j, u64{0}));
                if (at != expression.end() && at->first == term.j)
                    trace = f.add(trace, f.mul(term.coefficient, at->second));
            } else {
                const std::vector<u64>& reduced = boundary[static_cast<std::size_t>(pivot_of_column[term.j])];
                u64 dot = 0;
                for (const auto& [pos, v] : expression)
                    if (pivot_of_column[pos] < 0 && reduced[pos]) dot = f.add(dot, f.mul(reduced[pos], v));
                trace = f.sub(trace, f.mul(term.coefficient, dot));
            }
        }
    });
    run.trace = trace;
    return run;
}

}  // namespace

ModularSymbolsResult modular_symbols_hecke(std::uint64_t n, std::uint64_t p, std::uint64_t k) {
    if (n < 1) throw Error(ErrorCode::kInvalidArgument, "the level N must be at least 1");
    if (k < 2 || k % 2 == 1) throw Error(ErrorCode::kInvalidArgument, "the weight k must be even and at least 2");
    if (p < 2) throw Error(ErrorCode::kInvalidArgument, "the Hecke index p must be at least 2, not " + std::to_string(p));
    if (n > kMaxModularSymbolsLevel)
        throw Error(ErrorCode::kResourceLimit, "the level N = " + std::to_string(n) + " is beyond the largest one handled, " +
                                                   std::to_string(kMaxModularSymbolsLevel));
    if (p > 10000 || k > 1000)
        throw Error(ErrorCode::kResourceLimit, "Hecke operators are computed for p <= 10000 and weights k <= 1000");
    ModularSymbolsResult result;
    result.method = "weight-k Manin symbols + relations + boundary + Hecke T_p";
    const mpz_class expected = cusp_forms_dimension_gamma0(k, mpz_class(static_cast<unsigned long>(n)));
    result.dimension = expected.get_ui();
    if (result.dimension == 0) return result;
    const auto level = static_cast<long long>(n);
    // Weighed before anything is built, from the index of Γ0(N) (the points
    // of P¹(Z/NZ)) and the (k - 1)·index Manin symbols: about 260 bytes a
    // symbol for the line and the relations, and an elimination holding about
    // symbols²/80 bytes at its peak, the least measured at the levels up to
    // 10^5 (some levels hold ten times as much, 2^16 most; that growth is
    // weighed as it comes).
    {
        const std::size_t points = x0_genus_invariants(mpz_class(static_cast<unsigned long>(n))).index.get_ui();
        const std::size_t symbols = memory_product(points, k - 1);
        const std::size_t tables = memory_product(symbols, 260);
        const std::size_t elimination = memory_product(symbols, symbols) / 80;
        require_memory(tables + elimination, "the modular symbols");
    }
    const ProjectiveLine line(level);
    std::size_t cusp_count = 0;
    const std::vector<std::uint32_t> cusp_of = cusp_classes(line, cusp_count);
    const std::vector<Matrix2> hecke = merel_matrices(static_cast<long long>(p));
    // |trace| <= dim·σ0(p)·p^((k-1)/2) (Deligne), so residues modulo primes whose
    // product exceeds twice that bound determine it.
    mpz_class bound, root;
    mpz_ui_pow_ui(bound.get_mpz_t(), p, k - 1);
    mpz_sqrt(root.get_mpz_t(), bound.get_mpz_t());
    unsigned long divisors = 0;
    for (std::uint64_t d = 1; d <= p; ++d) divisors += p % d == 0;
    bound = (root + 1) * divisors * result.dimension;
    mpz_class modulus = 1, residue = 0;
    int skipped = 0;
    for (std::size_t prime_index = 0; modulus <= 2 * bound; ++prime_index) {
        const ModularRing f = ModularRing::of_known_prime(word_prime(prime_index));
        const ModularRun run = run_modulo(f, level, static_cast<int>(k), line, cusp_of,
                                          cusp_count, hecke);
        if (run.cuspidal != 2 * result.dimension) {
            // The relations lost rank modulo this prime: another one.
            if (++skipped > 3)
                throw Error(ErrorCode::kInternalError, "modular symbols: the cuspidal dimension " +
                                                           std::to_string(run.cuspidal) + " is not twice " +
                                                           std::to_string(result.dimension));
            continue;
        }
        // The cuspidal symbols hold S_k twice (and its conjugate): half the trace.
        const u64 half = f.mul(run.trace, f.inv(2));
        // CRT: residue ≡ half (mod p), kept modulo `modulus`.
        crt_extend(residue, modulus, inverse_mod_prime(modulus, f), half, f);
        mpz_mul_ui(modulus.get_mpz_t(), modulus.get_mpz_t(), f.modulus());
    }
    to_symmetric_residue(residue, modulus);
    result.trace = residue;
    return result;
}

ModularSymbolsResult modular_symbols_weight2(std::uint64_t n, std::uint64_t p) {
    return modular_symbols_hecke(n, std::max<std::uint64_t>(p, 2), 2);
}

ModularSymbolsResult modular_symbols_weight2_t2(std::uint64_t n) { return modular_symbols_hecke(n, 2, 2); }

}  // namespace tovalix

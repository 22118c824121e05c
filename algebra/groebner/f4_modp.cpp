#include "algebra/groebner/f4_modp.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "algebra/groebner/gb_run.h"
#include "base/deadline.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

using F4Work = gb::WorkPoly<uint64_t>;
using F4State = gb::GroebnerState<gb::ModularCoefficients>;

// A linear hash of exponent vectors, so that the hash of a product is the sum
// of the factors' hashes: every basis term is hashed once, and a row's terms
// cost one addition each.
struct F4LinearHash {
    std::vector<uint64_t> weights;  // per slot of the layout; slot 0 (the degree) weighs 0
    explicit F4LinearHash(std::size_t stride) : weights(stride, 0) {
        uint64_t x = 0x243f6a8885a308d3ull;
        for (std::size_t i = 1; i < stride; ++i) {
            x += 0x9e3779b97f4a7c15ull;  // splitmix64
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            weights[i] = z ^ (z >> 31);
        }
    }
    uint64_t operator()(const uint32_t* e) const noexcept {
        uint64_t h = 0;
        for (std::size_t i = 1; i < weights.size(); ++i) h += weights[i] * e[i];
        return h;
    }
};

// The monomials (columns) of one matrix, each stored and hashed once.
class F4ColumnTable {
public:
    explicit F4ColumnTable(std::size_t stride) : s_(stride) { slots_.assign(1u << 12, 0); }

    std::size_t size() const noexcept { return hashes_.size(); }
    const uint32_t* exps(uint32_t c) const noexcept { return exps_.data() + std::size_t{c} * s_; }

    // The column of u * m (hash h), added when new.
    uint32_t product(const uint32_t* u, const uint32_t* m, uint64_t h) {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t k = slot_of(h) & mask;; k = (k + 1) & mask) {
            const uint32_t v = slots_[k];
            if (v == 0) break;
            const uint32_t c = v - 1;
            if (hashes_[c] != h) continue;
            const uint32_t* e = exps(c);
            bool same = true;
            for (std::size_t i = 0; i < s_ && same; ++i) same = e[i] == u[i] + m[i];
            if (same) return c;
        }
        const uint32_t c = static_cast<uint32_t>(hashes_.size());
        for (std::size_t i = 0; i < s_; ++i) exps_.push_back(u[i] + m[i]);
        hashes_.push_back(h);
        if (2 * hashes_.size() > slots_.size()) {
            rehash();
        } else {
            place(c);
        }
        return c;
    }

private:
    static std::size_t slot_of(uint64_t h) noexcept { return static_cast<std::size_t>((h * 0x9e3779b97f4a7c15ull) >> 20); }
    void place(uint32_t c) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t k = slot_of(hashes_[c]) & mask;
        while (slots_[k] != 0) k = (k + 1) & mask;
        slots_[k] = c + 1;
    }
    void rehash() {
        slots_.assign(slots_.size() * 2, 0);
        for (uint32_t c = 0; c < hashes_.size(); ++c) place(c);
    }
    std::size_t s_;
    std::vector<uint32_t> exps_;
    std::vector<uint64_t> hashes_;
    std::vector<uint32_t> slots_;  // column + 1, 0 when free
};

// A row of the matrix: a multiple of a basis element (its coefficients) or a
// row of the elimination (its own coefficients).
struct F4Row {
    std::vector<uint32_t> cols;  // ascending positions once the columns are ordered
    const uint64_t* coeffs = nullptr;
    std::vector<uint64_t> own;
};

// Arithmetic of the elimination: the dense accumulator of the row being
// reduced sums products of residues unreduced and reduces a column once, when
// the elimination reaches it.  Below 2^31 a product is below p^2 < 2^62 and
// words suffice (kept below p^2 by one subtraction); for the 62-bit primes
// of the multi-modular engine (and any modulus below 2^63) the sums are double
// words, kept below 2^128 by subtracting the largest multiple k p^2 <= 2^127
// whenever they pass it, so that each product costs one multiplication and no
// division.
struct F4SmallPrime {
    using Acc = uint64_t;
    uint64_t p, p2;
    explicit F4SmallPrime(uint64_t q) : p(q), p2(q * q) {}
    uint64_t read(Acc a) const noexcept { return a % p; }
    void submul(Acc& a, uint64_t c, uint64_t v) const noexcept {  // a -= c * v
        a += (p - c) * v;
        if (a >= p2) a -= p2;
    }
};
struct F4WidePrime {
    using Acc = unsigned __int128;
    const ModularRing& F;
    Acc bound;  // k p^2 <= 2^127, and k >= 2 since p < 2^63
    explicit F4WidePrime(const ModularRing& field) : F(field) {
        const Acc p2 = static_cast<Acc>(field.modulus()) * field.modulus();
        bound = ((static_cast<Acc>(1) << 127) / p2) * p2;
    }
    uint64_t read(Acc a) const noexcept {
        const uint64_t hi = F.reduce_word(static_cast<uint64_t>(a >> 64));
        return F.reduce(hi, static_cast<uint64_t>(a));
    }
    void submul(Acc& a, uint64_t c, uint64_t v) const noexcept {
        a += static_cast<Acc>(F.modulus() - c) * v;
        if (a >= bound) a -= bound;
    }
};

// Reduces the rows `todo` by the pivot rows and by each other; returns the
// new rows (monic, distinct leading positions).
template <typename Arith>
std::vector<F4Row> f4_eliminate(const Arith& A, const ModularRing& F, std::size_t ncols, std::vector<F4Row>& rows,
                           std::vector<int64_t>& pivot, const std::vector<uint32_t>& todo, bool keep_heads) {
    std::vector<typename Arith::Acc> acc(ncols, 0);
    std::vector<F4Row> fresh;
    std::vector<std::size_t> fresh_index(ncols, SIZE_MAX);
    for (uint32_t r : todo) {
        const F4Row& row = rows[r];
        check_wall_clock_limit(ncols - row.cols.front());
        std::vector<uint32_t> cols;
        std::vector<uint64_t> vals;
        const std::size_t from = keep_heads ? 1 : 0;
        if (keep_heads) {
            cols.push_back(row.cols.front());
            vals.push_back(row.coeffs[0]);
        }
        for (std::size_t k = from; k < row.cols.size(); ++k) acc[row.cols[k]] = row.coeffs[k];
        for (std::size_t j = row.cols[from == row.cols.size() ? 0 : from]; j < ncols; ++j) {
            if (acc[j] == 0) continue;
            const uint64_t c = A.read(acc[j]);
            acc[j] = 0;
            if (c == 0) continue;
            const F4Row* by = nullptr;
            if (pivot[j] >= 0) {
                by = &rows[static_cast<std::size_t>(pivot[j])];
            } else if (!keep_heads && fresh_index[j] != SIZE_MAX) {
                by = &fresh[fresh_index[j]];
            }
            if (!by) {
                cols.push_back(static_cast<uint32_t>(j));
                vals.push_back(c);
                continue;
            }
            const uint64_t* bc = by->coeffs;
            for (std::size_t k = 1; k < by->cols.size(); ++k) A.submul(acc[by->cols[k]], c, bc[k]);
            // A dense row of a large matrix takes milliseconds: the deadline
            // is counted in products, not in rows.
            check_wall_clock_limit(by->cols.size());
        }
        if (cols.empty()) continue;
        const uint64_t inv = F.inv(vals.front());
        for (uint64_t& v : vals) v = F.mul(v, inv);
        F4Row out;
        out.cols = std::move(cols);
        out.own = std::move(vals);
        out.coeffs = out.own.data();
        fresh_index[out.cols.front()] = fresh.size();
        fresh.push_back(std::move(out));
    }
    return fresh;
}

// One matrix of F4: rows that are multiples of basis elements over one table
// of columns, the reducers of symbolic preprocessing, and the elimination.
class F4Matrix {
public:
    F4Matrix(const F4State& st, const F4LinearHash& hash, std::vector<std::vector<uint64_t>>& term_hashes)
        : st_(st), hash_(hash), term_hashes_(term_hashes), columns_(st.L.stride()), u_(st.L.stride()),
          growth_("the F4 matrix") {}

    // Both halves of every pair; a half whose leading column has a row already is reduced.
    void add_pairs(const std::vector<gb::CriticalPair>& batch) {
        for (const gb::CriticalPair& p : batch) {
            for (uint32_t e : {p.i, p.j}) {
                st_.L.quotient(p.lcm.data(), st_.lm(e), u_.data());
                const std::size_t r = add_row(e, u_.data());
                const uint32_t lead = rows_[r].cols.front();
                if (!made_.insert((uint64_t{e} << 32) | lead).second) {
                    rows_.pop_back();
                    continue;
                }
                if (pivot_of_[lead] < 0) {
                    pivot_of_[lead] = static_cast<int64_t>(r);
                } else {
                    todo_.push_back(static_cast<uint32_t>(r));
                }
            }
        }
    }
    // The element itself, to have its tail reduced.
    void add_element(std::size_t e) {
        std::fill(u_.begin(), u_.end(), 0u);
        todo_.push_back(static_cast<uint32_t>(add_row(e, u_.data())));
    }

    // The reduced rows (monic; with distinct leading monomials unless
    // `keep_heads`, which reduces every term but the head), smallest leading
    // monomial first.
    std::vector<F4Work> reduce(bool keep_heads) {
        const gb::MonomialLayout& L = st_.L;
        const std::size_t s = L.stride();
        // symbolic preprocessing: a reducer for every column some leading monomial divides
        for (uint32_t c = 0; c < columns_.size(); ++c) {
            check_wall_clock_limit(st_.elements.size());
            if (pivot_of_[c] >= 0) continue;
            const long g = st_.find_divisor(columns_.exps(c));
            if (g < 0) continue;
            L.quotient(columns_.exps(c), st_.lm(static_cast<std::size_t>(g)), u_.data());
            pivot_of_[c] = static_cast<int64_t>(add_row(static_cast<std::size_t>(g), u_.data()));
        }
        const std::size_t ncols = columns_.size();
        pivot_of_.resize(ncols, -1);
        require_memory(memory_product(ncols, 2 * sizeof(uint64_t) + 2 * sizeof(int64_t)), "the F4 matrix");
        // columns in descending monomial order: position 0 is the greatest
        std::vector<uint32_t> at(ncols);
        std::iota(at.begin(), at.end(), 0u);
        std::sort(at.begin(), at.end(),
                  [&](uint32_t a, uint32_t b) { return L.compare(columns_.exps(a), columns_.exps(b)) > 0; });
        std::vector<uint32_t> position(ncols);
        for (uint32_t k = 0; k < ncols; ++k) position[at[k]] = k;
        std::vector<int64_t> pivot(ncols, -1);
        for (uint32_t c = 0; c < ncols; ++c) pivot[position[c]] = pivot_of_[c];
        for (F4Row& row : rows_) {
            for (uint32_t& c : row.cols) c = position[c];
        }
        std::sort(todo_.begin(), todo_.end(), [&](uint32_t a, uint32_t b) { return rows_[a].cols[0] < rows_[b].cols[0]; });
        const ModularRing& F = st_.K.field;
        std::vector<F4Row> fresh =
            F.modulus() < (uint64_t{1} << 31)
                ? f4_eliminate(F4SmallPrime(F.modulus()), F, ncols, rows_, pivot, todo_, keep_heads)
                : f4_eliminate(F4WidePrime(F), F, ncols, rows_, pivot, todo_, keep_heads);
        std::sort(fresh.begin(), fresh.end(), [](const F4Row& a, const F4Row& b) { return a.cols[0] > b.cols[0]; });
        std::vector<F4Work> out;
        out.reserve(fresh.size());
        for (F4Row& row : fresh) {
            F4Work h;
            h.exps.reserve(row.cols.size() * s);
            for (uint32_t c : row.cols) {
                const uint32_t* e = columns_.exps(at[c]);
                h.exps.insert(h.exps.end(), e, e + s);
            }
            h.coeffs = std::move(row.own);
            out.push_back(std::move(h));
        }
        return out;
    }

private:
    // u * G[e] as a row; its leading column is u times the leading monomial
    std::size_t add_row(std::size_t e, const uint32_t* mult) {
        const std::size_t s = st_.L.stride();
        const F4Work& g = st_.elements[e];
        const std::vector<uint64_t>& gh = hashes_of(e);
        const uint64_t hu = hash_(mult);
        growth_.add(g.size() * (sizeof(uint32_t) + 3 * sizeof(uint64_t)));
        check_wall_clock_limit(g.size());
        F4Row row;
        row.cols.resize(g.size());
        for (std::size_t k = 0; k < g.size(); ++k) row.cols[k] = columns_.product(mult, g.mono(k, s), hu + gh[k]);
        row.coeffs = g.coeffs.data();
        if (pivot_of_.size() < columns_.size()) pivot_of_.resize(columns_.size(), -1);
        rows_.push_back(std::move(row));
        return rows_.size() - 1;
    }
    const std::vector<uint64_t>& hashes_of(std::size_t e) {
        const std::size_t s = st_.L.stride();
        while (term_hashes_.size() <= e) {
            const F4Work& g = st_.elements[term_hashes_.size()];
            std::vector<uint64_t> h(g.size());
            for (std::size_t k = 0; k < g.size(); ++k) h[k] = hash_(g.mono(k, s));
            term_hashes_.push_back(std::move(h));
        }
        return term_hashes_[e];
    }

    const F4State& st_;
    const F4LinearHash& hash_;
    std::vector<std::vector<uint64_t>>& term_hashes_;
    F4ColumnTable columns_;
    std::vector<uint32_t> u_;
    MemoryGrowth growth_;
    std::vector<F4Row> rows_;
    std::vector<int64_t> pivot_of_;  // per column: the reducer row, or -1
    std::vector<uint32_t> todo_;
    std::unordered_set<uint64_t> made_;  // (element, leading column) of the pair rows
};

// The pairs of the lowest lcm degree, taken out of the state.
std::vector<gb::CriticalPair> lowest_degree_pairs(F4State& st) {
    uint32_t degree = UINT32_MAX;
    for (const gb::CriticalPair& p : st.pairs) degree = std::min(degree, p.lcm[0]);
    std::vector<gb::CriticalPair> batch, rest;
    for (gb::CriticalPair& p : st.pairs) (p.lcm[0] == degree ? batch : rest).push_back(std::move(p));
    st.pairs = std::move(rest);
    return batch;
}

// Every critical pair the criteria leave reduces to zero, checked by matrices
// of one degree at a time.
bool f4_is_basis(const F4State& done, const std::vector<F4Work>& basis, const F4LinearHash& hash) {
    F4State st(done.L, done.K);
    for (const F4Work& g : basis) st.insert(g);
    std::vector<std::vector<uint64_t>> term_hashes;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        F4Matrix m(st, hash, term_hashes);
        m.add_pairs(lowest_degree_pairs(st));
        if (!m.reduce(false).empty()) return false;
    }
    return true;
}

}  // namespace

GroebnerResultTmpl<ModularIntRT> f4_modp(std::vector<Poly<ModularIntRT>> generators, bool final_check) {
    using Ring = gb::EngineRing<ModularIntRT>;
    GroebnerResultTmpl<ModularIntRT> result;
    if (!gb::prepare_generators(generators, result)) return result;
    const std::vector<std::string> vars = generators[0].variables;
    const MonomialOrderKind order = generators[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order);
    F4State st(L, Ring::coefficients(generators));
    std::vector<F4Work> inputs;
    for (const auto& g : generators) inputs.push_back(Ring::in(L, st.K, g));
    gb::seed(st, std::move(inputs));

    const F4LinearHash hash(L.stride());
    std::vector<std::vector<uint64_t>> term_hashes;  // per basis element, filled as the basis grows
    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    bool capped = false;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        std::vector<gb::CriticalPair> batch = lowest_degree_pairs(st);
        if (result.pairs_processed + batch.size() > cap) {
            std::move(batch.begin(), batch.end(), std::back_inserter(st.pairs));
            capped = true;
            break;
        }
        result.pairs_processed += batch.size();
        const uint32_t degree = batch.front().lcm[0];
        F4Matrix m(st, hash, term_hashes);
        m.add_pairs(batch);
        // new elements, smallest leading monomial first: one whose head an
        // element of the same round divides is reduced by it first
        for (F4Work& h : m.reduce(false)) {
            check_wall_clock_limit();
            h.sugar = degree;
            if (st.find_divisor(h.exps.data()) >= 0) {
                h = st.normal_form(std::move(h));
                if (h.is_zero()) continue;
            }
            st.insert(std::move(h));
        }
    }
    result.pairs_skipped_product_criterion += st.counters.product;
    result.pairs_skipped_chain_criterion += st.counters.chain;
    // the reduced basis: every active element's tail reduced by one matrix
    F4Matrix tails(st, hash, term_hashes);
    for (std::size_t e = 0; e < st.elements.size(); ++e) {
        if (st.active[e]) tails.add_element(e);
    }
    std::vector<F4Work> basis = tails.reduce(true);
    if (capped) {
        result.complete = false;
        result.message += "F4: MAX_PAIRS limit reached; basis may be incomplete";
    } else if (final_check && !f4_is_basis(st, basis, hash)) {
        result.complete = false;
        result.message += "F4: basis fails Groebner verification (no fallback — self-contained algorithm)";
    }
    result.basis = gb::stored_basis<ModularIntRT>(L, st.K, std::move(basis), vars, order);
    return result;
}

bool is_basis_modp(const std::vector<Poly<ModularIntRT>>& basis) {
    using Ring = gb::EngineRing<ModularIntRT>;
    std::vector<Poly<ModularIntRT>> list = basis;
    GroebnerResultTmpl<ModularIntRT> unused;
    if (!gb::prepare_generators(list, unused)) return true;
    const gb::MonomialLayout L = gb::layout_of(list[0].variables, list[0].order_kind);
    const F4State st(L, Ring::coefficients(list));
    std::vector<F4Work> work;
    work.reserve(list.size());
    for (const auto& g : list) work.push_back(Ring::in(L, st.K, g));
    return f4_is_basis(st, work, F4LinearHash(L.stride()));
}

}  // namespace tovalix

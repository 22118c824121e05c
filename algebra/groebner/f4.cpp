#include "algebra/groebner/f4.h"

#include <algorithm>
#include <exception>
#include <future>
#include <unordered_map>

#include "algebra/groebner/gb_run.h"
#include "base/deadline.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"
#include "base/thread_pool.h"

namespace tovalix {

namespace {

struct ExponentHash {
    std::size_t operator()(const std::vector<uint32_t>& e) const noexcept {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (uint32_t x : e) h = (h ^ x) * 0x100000001b3ull + (h >> 29);
        return static_cast<std::size_t>(h);
    }
};

// One iteration's reducers: rows keyed by their leading monomial.
template <typename Work>
struct PivotTable {
    std::unordered_map<std::vector<uint32_t>, std::size_t, ExponentHash> index;
    std::vector<Work> rows;

    const Work* find(const uint32_t* m, std::size_t s) const {
        auto it = index.find(std::vector<uint32_t>(m, m + s));
        return it == index.end() ? nullptr : &rows[it->second];
    }
    void add(Work row, std::size_t s) {
        std::vector<uint32_t> key(row.exps.begin(), row.exps.begin() + static_cast<std::ptrdiff_t>(s));
        index.emplace(std::move(key), rows.size());
        rows.push_back(std::move(row));
    }
};

// Symbolic preprocessing: every monomial of the rows that some leading
// monomial of the basis divides gets one reducer row, and the reducer rows'
// monomials are examined in turn, to closure.
template <typename Coeffs, typename Work = gb::WorkPoly<typename Coeffs::C>>
void preprocess(const gb::GroebnerState<Coeffs>& st, const std::vector<Work>& spolys, PivotTable<Work>& pivots) {
    const std::size_t s = st.L.stride();
    std::unordered_map<std::vector<uint32_t>, char, ExponentHash> seen;
    std::vector<std::vector<uint32_t>> todo;
    auto visit = [&](const Work& p) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            const uint32_t* m = p.mono(k, s);
            std::vector<uint32_t> key(m, m + s);
            if (seen.emplace(key, 1).second) todo.push_back(std::move(key));
        }
    };
    for (const Work& p : spolys) visit(p);
    // The closure can take far more rows than the pairs suggest: each row is
    // weighed before it is built.
    MemoryGrowth growth("the F4 reduction table");
    std::vector<uint32_t> q(s);
    while (!todo.empty()) {
        std::vector<uint32_t> m = std::move(todo.back());
        todo.pop_back();
        const long g = st.find_divisor(m.data());
        if (g < 0) continue;
        const Work& G = st.elements[static_cast<std::size_t>(g)];
        st.L.quotient(m.data(), G.exps.data(), q.data());
        check_wall_clock_limit(G.size());
        growth.add(G.exps.size() * sizeof(uint32_t) + G.coeffs.size() * sizeof(typename Coeffs::C) + 2 * s * sizeof(uint32_t));
        Work row;
        row.exps.reserve(G.exps.size());
        for (std::size_t k = 0; k < G.size(); ++k) {
            const uint32_t* e = G.mono(k, s);
            for (std::size_t i = 0; i < s; ++i) row.exps.push_back(e[i] + q[i]);
        }
        row.coeffs = G.coeffs;
        visit(row);
        pivots.add(std::move(row), s);
    }
}

// Reduces p by the pivot rows, every term (the closure guarantees that each
// reducible monomial met has its row).  The result is primitive.
template <typename Coeffs, typename Work = gb::WorkPoly<typename Coeffs::C>>
Work reduce_by_pivots(const gb::GroebnerState<Coeffs>& st, const PivotTable<Work>& pivots, Work p) {
    const std::size_t s = st.L.stride();
    Work r, tmp;
    std::size_t start = 0;
    typename Coeffs::C a, b;
    uint64_t steps = 0;
    while (start < p.size()) {
        const uint32_t* t = p.mono(start, s);
        const Work* row = pivots.find(t, s);
        if (!row) {
            r.exps.insert(r.exps.end(), t, t + s);
            r.coeffs.push_back(p.coeffs[start]);
            ++start;
            continue;
        }
        st.K.multipliers(p.coeffs[start], row->coeffs.front(), a, b);
        gb::combine_consuming(st.L, st.K, a, p, start, b, nullptr, *row, tmp);
        if (!Coeffs::is_one(a)) {
            for (auto& c : r.coeffs) st.K.scale(c, a, c);
        }
        std::swap(p, tmp);
        start = 0;
        check_wall_clock_limit(gb::reduction_step_work(a, b, p));
        if (!Coeffs::is_one(a) && (++steps & 7) == 0) st.shrink(r, p);
    }
    st.K.normalize(r.coeffs);
    return r;
}

}  // namespace

template <typename T>
GroebnerResultTmpl<T> f4(std::vector<Poly<T>> generators) {
    using Ring = gb::EngineRing<T>;
    using Coeffs = typename Ring::Coeffs;
    using Work = gb::WorkPoly<typename Coeffs::C>;
    GroebnerResultTmpl<T> result;
    if (!gb::prepare_generators(generators, result)) return result;
    const std::vector<std::string> vars = generators[0].variables;
    const MonomialOrderKind order = generators[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order, generators[0].block_size);
    gb::GroebnerState<Coeffs> st(L, Ring::coefficients(generators));
    std::vector<Work> inputs;
    for (const auto& g : generators) inputs.push_back(Ring::in(L, st.K, g));
    gb::seed(st, std::move(inputs));

    const ResourceLimits& limits = ResourceLimits::global();
    const std::size_t cap = limits.max_groebner_pairs;
    const std::size_t batch_size = std::max<std::size_t>(1, limits.f4_batch_size);
    bool capped = false;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        // the batch: pairs of the lowest lcm degree, least lcm first; under
        // lex the least lcm in the order leads (by degree, lex runs build the
        // long chains whose coefficients explode)
        std::stable_sort(st.pairs.begin(), st.pairs.end(), [&](const gb::CriticalPair& x, const gb::CriticalPair& y) {
            if (L.order != Lex && x.lcm[0] != y.lcm[0]) return x.lcm[0] < y.lcm[0];
            return L.compare(x.lcm.data(), y.lcm.data()) < 0;
        });
        std::size_t take = 1;
        while (take < st.pairs.size() && take < batch_size && st.pairs[take].lcm[0] == st.pairs[0].lcm[0]) ++take;
        if (result.pairs_processed + take > cap) {
            capped = true;
            break;
        }
        std::vector<gb::CriticalPair> batch(std::make_move_iterator(st.pairs.begin()),
                                            std::make_move_iterator(st.pairs.begin() + static_cast<std::ptrdiff_t>(take)));
        st.pairs.erase(st.pairs.begin(), st.pairs.begin() + static_cast<std::ptrdiff_t>(take));
        result.pairs_processed += take;

        std::vector<Work> spolys(batch.size());
        if (batch.size() > 8) {
            std::vector<std::future<Work>> jobs;
            jobs.reserve(batch.size());
            for (const gb::CriticalPair& p : batch) {
                jobs.push_back(ThreadPool::instance().submit([&st, &p] { return st.s_polynomial(p); }));
            }
            // every job is waited for before an exception leaves
            std::exception_ptr failure;
            for (std::size_t k = 0; k < jobs.size(); ++k) {
                try {
                    spolys[k] = jobs[k].get();
                } catch (...) {
                    if (!failure) failure = std::current_exception();
                }
            }
            if (failure) std::rethrow_exception(failure);
        } else {
            for (std::size_t k = 0; k < batch.size(); ++k) spolys[k] = st.s_polynomial(batch[k]);
        }
        std::erase_if(spolys, [](const Work& w) { return w.is_zero(); });
        if (spolys.empty()) continue;

        PivotTable<Work> pivots;
        preprocess(st, spolys, pivots);
        std::vector<Work> fresh;
        for (Work& p : spolys) {
            Work h = reduce_by_pivots(st, pivots, std::move(p));
            if (h.is_zero()) continue;
            pivots.add(h, L.stride());
            fresh.push_back(std::move(h));
        }
        // the new rows reduce each other's heads only through the pivot table,
        // so a later row may still reduce an earlier one: insert in ascending
        // order, each reduced by the basis as it grows
        std::sort(fresh.begin(), fresh.end(),
                  [&](const Work& x, const Work& y) { return L.compare(x.exps.data(), y.exps.data()) < 0; });
        for (Work& h : fresh) {
            Work r = st.normal_form(std::move(h));
            if (!r.is_zero()) st.insert(std::move(r));
        }
    }
    gb::finish(result, st, capped, "F4: ", "basis fails Groebner verification (no fallback — self-contained algorithm)", vars,
               order);
    return result;
}

template GroebnerResultTmpl<Rational> f4<Rational>(std::vector<Poly<Rational>>);
template GroebnerResultTmpl<ModularIntRT> f4<ModularIntRT>(std::vector<Poly<ModularIntRT>>);

GroebnerResultTmpl<Rational> groebner_basis_f4_ex(std::vector<Poly<Rational>> generators) {
    return f4<Rational>(std::move(generators));
}

}  // namespace tovalix

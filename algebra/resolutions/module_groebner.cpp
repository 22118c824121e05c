// Buchberger's algorithm for submodules of R^r on the term arrays of
// module_terms.h (a component of F_0 has total monomial 1, so a stored total
// is the monomial itself).
#include "algebra/resolutions/module_groebner.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>

#include "algebra/resolutions/module_terms.h"
#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace module_groebner_detail {

using namespace module_terms;

// Each term of each entry becomes one frame term in component row + offset, its first n exponents
// read with exponent_or_zero; sorted_terms then puts them in `order`, leading term first, as
// reduce and insert expect.
template <typename T>
FrameVector<T> column_to_vector(const SparseColumn<T>& col, uint32_t offset, std::size_t n, const TermOrder& order) {
    FrameVector<T> v;
    ExponentVector e(n);
    for (const auto& [row, p] : col) {
        for (const PolyTerm<T>& t : p.terms) {
            for (std::size_t k = 0; k < n; ++k) e[k] = t.monomial.exponent_or_zero(k);
            v.push(row + offset, exponent_degree(e.data(), n), e.data(), n, t.coefficient);
        }
    }
    return sorted_terms(v, order, n);
}

// Inverse of column_to_vector: terms are grouped by component and component c becomes row c −
// offset, so every term must have a component of at least offset.
template <typename T>
SparseColumn<T> vector_to_column(const FrameVector<T>& v, uint32_t offset, std::size_t n,
                                 const std::vector<std::string>& vars, const typename RingTraits<T>::Context& ring) {
    std::vector<std::size_t> idx(v.size());
    std::iota(idx.begin(), idx.end(), 0u);
    // Stable, so terms of one component keep their relative order; equal components become
    // adjacent and each run starts one new entry.
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return v.comp[a] < v.comp[b]; });
    SparseColumn<T> col;
    for (std::size_t i : idx) {
        const uint32_t row = v.comp[i] - offset;
        if (col.empty() || col.back().first != row) col.emplace_back(row, zero_over<T>(vars, ring));
        col.back().second.append_term(Monomial(ExponentVector(v.at(i, n), v.at(i, n) + n)), T(v.coef[i]));
    }
    // Normalized once after all appends, since terms went in one at a time.
    for (auto& entry : col) entry.second.normalize_terms();
    return col;
}

// A Groebner basis under `order`, elements monic.
template <typename T>
class ModuleBuchberger {
public:
    // by_lead_ gets one bucket per component; order_ is kept by reference, so the TermOrder must
    // outlive this object.
    ModuleBuchberger(std::size_t n, std::size_t components, const TermOrder& order)
        : n_(n), order_(order), by_lead_(components) {}

    // Full reduction modulo the current basis.
    FrameVector<T> reduce(FrameVector<T> v) const {
        FrameVector<T> rest;
        ExponentVector u(n_);
        // Leading terms are taken one at a time: a term that no basis leading term divides moves
        // to rest, so rest gathers the irreducible terms in the order they led v.
        while (v.size() != 0) {
            // every step costs about v's length in exact operations
            check_wall_clock_limit(v.size());
            const uint32_t* M = v.at(0, n_);
            const FrameVector<T>* reducer = nullptr;
            // Only basis elements leading in the same component can divide; the first divisor in
            // insertion order is used.
            for (uint32_t r : by_lead_[v.comp[0]]) {
                if (divides_exponents(basis_[r].at(0, n_), M, n_)) {
                    reducer = &basis_[r];
                    break;
                }
            }
            if (reducer == nullptr) {
                rest.push(v.comp[0], v.deg[0], M, n_, v.coef[0]);
                FrameVector<T> tail;
                // Rebuilds v without its first term, copying the whole tail each time.
                for (std::size_t i = 1; i < v.size(); ++i) tail.push(v.comp[i], v.deg[i], v.at(i, n_), n_, v.coef[i]);
                v = std::move(tail);
                continue;
            }
            const uint32_t* L = reducer->at(0, n_);
            // u = M − L is nonnegative because L divides M; e.g. M = x^2y, L = xy gives u = x.
            for (std::size_t k = 0; k < n_; ++k) u[k] = M[k] - L[k];
            const T c = v.coef[0];  // the basis is monic
            // Subtracting c·x^u·reducer cancels v's leading term because the reducer's leading
            // coefficient is 1.
            v = subtract_multiple(v, c, u.data(), *reducer, order_, n_);
        }
        return rest;
    }

    // Reduces first, so a vector already in the submodule leaves the basis unchanged; otherwise
    // every pair is processed until none remain, giving a Groebner basis of all vectors added so
    // far.
    void add(FrameVector<T> v) {
        v = reduce(std::move(v));
        if (v.size() == 0) return;
        insert(std::move(v));
        while (!pairs_.empty()) {
            // The set orders by (lcm degree, i, j), so the pair with the smallest total degree of
            // its leading lcm is taken first.
            const auto [deg, i, j] = *pairs_.begin();
            pairs_.erase(pairs_.begin());
            FrameVector<T> s = reduce(s_vector(i, j));
            if (s.size() != 0) insert(std::move(s));
        }
    }

    const std::vector<FrameVector<T>>& basis() const { return basis_; }

private:
    void insert(FrameVector<T> v) {
        // Each coefficient is multiplied by the inverse of the leading one, making the element
        // monic, which reduce and s_vector rely on.
        const T inv = RingTraits<T>::inv(v.coef[0]);
        for (T& c : v.coef) c = RingTraits<T>::mul(c, inv);
        const uint32_t j = static_cast<uint32_t>(basis_.size());
        // Pairs form only with elements of the same leading component. The key d is the total
        // degree of the lcm of the two leading exponents: x^2y and xy^3 give x^2y^3, d = 5.
        for (uint32_t i : by_lead_[v.comp[0]]) {
            const uint32_t* a = basis_[i].at(0, n_);
            const uint32_t* b = v.at(0, n_);
            uint64_t d = 0;
            for (std::size_t k = 0; k < n_; ++k) d += std::max(a[k], b[k]);
            pairs_.emplace(d, i, j);
        }
        by_lead_[v.comp[0]].push_back(j);
        basis_.push_back(std::move(v));
    }

    FrameVector<T> s_vector(uint32_t i, uint32_t j) const {
        const uint32_t* a = basis_[i].at(0, n_);
        const uint32_t* b = basis_[j].at(0, n_);
        ExponentVector ua(n_), ub(n_);
        for (std::size_t k = 0; k < n_; ++k) {
            const uint32_t l = std::max(a[k], b[k]);
            ua[k] = l - a[k];
            ub[k] = l - b[k];
        }
        FrameVector<T> s = shifted_vector(basis_[i], ua.data(), n_);
        // Both elements are monic, so x^ua·b_i minus 1·x^ub·b_j cancels their common leading lcm.
        return subtract_multiple(s, RingTraits<T>::one(RingTraits<T>::context_of(s.coef[0])), ub.data(), basis_[j],
                                 order_, n_);
    }

    std::size_t n_;
    const TermOrder& order_;
    std::vector<FrameVector<T>> basis_;
    // by_lead_[c] lists the indices of basis elements whose leading term lies in component c.
    std::vector<std::vector<uint32_t>> by_lead_;
    // Pairs (lcm degree, i, j), i < j, still to reduce.
    std::set<std::tuple<uint64_t, uint32_t, uint32_t>> pairs_;
};

// The coefficient ring context of the first nonzero entry; a default context when every entry is
// zero.
template <typename T>
typename RingTraits<T>::Context ring_of(const std::vector<SparseColumn<T>>& columns) {
    for (const SparseColumn<T>& c : columns) {
        for (const auto& entry : c) {
            if (!entry.second.is_zero()) return entry.second.ring_context();
        }
    }
    return {};
}

}  // namespace module_groebner_detail

using namespace module_groebner_detail;
using module_terms::TermOrder;

template <typename T>
struct SubmoduleBasis<T>::State {
    std::size_t n = 0;
    std::vector<std::string> vars;
    typename RingTraits<T>::Context ring{};
    std::vector<uint32_t> rank;
    TermOrder order;
    ModuleBuchberger<T> gb;
    // Members are built in declaration order: rank is sized before order, and order before gb,
    // which keeps a reference to it.
    State(std::size_t n_, std::vector<std::string> v, std::size_t rows)
        : n(n_), vars(std::move(v)), rank(rows), order(n_, rank), gb(n_, rows, order) {
        std::iota(rank.begin(), rank.end(), 0u);
    }
};

template <typename T>
SubmoduleBasis<T>::SubmoduleBasis(const std::vector<SparseColumn<T>>& columns, std::size_t rows,
                                  std::vector<std::string> variables)
    : state_(nullptr) {
    const std::size_t n = variables.size();  // before the list is moved
    state_ = new State(n, std::move(variables), rows);
    state_->ring = ring_of(columns);
    // A throw here must free state_ itself, since the destructor does not run for an object whose
    // constructor failed; the exception is then rethrown.
    try {
        for (const SparseColumn<T>& c : columns) state_->gb.add(column_to_vector(c, 0, state_->n, state_->order));
    } catch (...) {
        delete state_;
        throw;
    }
}

template <typename T>
SubmoduleBasis<T>::~SubmoduleBasis() {
    delete state_;
}

template <typename T>
SparseColumn<T> SubmoduleBasis<T>::normal_form(const SparseColumn<T>& v) const {
    const FrameVector<T> r = state_->gb.reduce(column_to_vector(v, 0, state_->n, state_->order));
    typename RingTraits<T>::Context ring = state_->ring;
    // The stored context is missing when every input column was zero; v's own context is used
    // then.
    if (!RingTraits<T>::has_context(ring)) ring = ring_of(std::vector<SparseColumn<T>>{v});
    return vector_to_column(r, 0, state_->n, state_->vars, ring);
}

template <typename T>
std::vector<SparseColumn<T>> SubmoduleBasis<T>::basis() const {
    std::vector<SparseColumn<T>> out;
    for (const FrameVector<T>& b : state_->gb.basis()) out.push_back(vector_to_column(b, 0, state_->n, state_->vars, state_->ring));
    return out;
}

template <typename T>
std::vector<std::vector<std::vector<uint32_t>>> SubmoduleBasis<T>::leading_exponents() const {
    const std::size_t n = state_->n;
    // One list per row; each basis element is filed under its leading component.
    std::vector<std::vector<std::vector<uint32_t>>> out(state_->rank.size());
    for (const FrameVector<T>& b : state_->gb.basis()) {
        out[b.comp[0]].emplace_back(b.at(0, n), b.at(0, n) + n);
    }
    return out;
}

template <typename T>
std::vector<SparseColumn<T>> module_syzygies(const std::vector<SparseColumn<T>>& columns, std::size_t rows,
                                             const std::vector<std::string>& variables) {
    const std::size_t n = variables.size();
    const std::size_t m = columns.size();
    const typename RingTraits<T>::Context ring = ring_of(columns);
    // Components 0 .. rows − 1 hold the columns' entries, and rows .. rows + m − 1 one added
    // component per column, marked as block 1 in the order.
    std::vector<uint32_t> rank(rows + m), block(rows + m, 0);
    std::iota(rank.begin(), rank.end(), 0u);
    for (std::size_t k = rows; k < rows + m; ++k) block[k] = 1;
    const TermOrder order(n, rank, &block);
    ModuleBuchberger<T> gb(n, rows + m, order);
    const ExponentVector zero(n, 0);
    for (std::size_t k = 0; k < m; ++k) {
        FrameVector<T> v = column_to_vector(columns[k], 0, n, order);
        // Column k is extended by the term 1 in component rows + k, so the added coordinates of
        // every element record how it combines the inputs.
        v.push(static_cast<uint32_t>(rows + k), 0, zero.data(), n, RingTraits<T>::one(ring));
        gb.add(std::move(v));
    }
    std::vector<SparseColumn<T>> out;
    for (const FrameVector<T>& b : gb.basis()) {
        // Only elements whose leading component lies in the added block are kept, renumbered from
        // 0 through vector_to_column's offset rows.
        if (b.comp[0] < rows) continue;
        out.push_back(vector_to_column(b, static_cast<uint32_t>(rows), n, variables, ring));
    }
    return out;
}

// Explicit instantiations for the two coefficient types.
template class SubmoduleBasis<Rational>;
template class SubmoduleBasis<ModularIntRT>;
template std::vector<SparseColumn<Rational>> module_syzygies<Rational>(const std::vector<SparseColumn<Rational>>&,
                                                                       std::size_t, const std::vector<std::string>&);
template std::vector<SparseColumn<ModularIntRT>> module_syzygies<ModularIntRT>(
    const std::vector<SparseColumn<ModularIntRT>>&, std::size_t, const std::vector<std::string>&);

}  // namespace tovalix

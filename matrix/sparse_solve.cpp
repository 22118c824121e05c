// Exact sparse solves: [A | b] reduced by sparse_rref, the Thomas path and the ordered driver.
#include "matrix/sparse_solve.h"

#include <optional>

#include "base/error.h"
#include "matrix/linear_solve.h"
#include "matrix/sparse_lu.h"

namespace tovalix {

SparseLinearSolveResult sparse_solve(const SparseMatrix& a, const std::vector<Rational>& b,
                                     const SparseEliminationOptions& options) {
    const std::size_t m = a.rows(), n = a.cols();
    if (b.size() != m) throw Error(ErrorCode::kInvalidArgument, "sparse rhs mismatch");
    SparseMatrix aug(m, n + 1);
    for (std::size_t i = 0; i < m; ++i) {
        for (const auto& [c, v] : a.row(i)) aug.set(i, c, v);
        aug.set(i, n, b[i]);
    }
    SparseRrefResult r = sparse_rref(aug, options);
    SparseLinearSolveResult s;
    static_cast<SparseEliminationCounts&>(s) = r;
    const SparseMatrix& red = r.reduced;
    for (std::size_t i = 0; i < m; ++i) {
        const SparseRow& row = red.row(i);
        if (!row.empty() && row.begin()->first < n) continue;
        if (!red.get(i, n).is_zero()) {
            s.kind = 1;
            s.rank = r.rank;
            return s;
        }
    }
    read_echelon_solution(s, r.pivot_columns, n, [&](std::size_t i, std::size_t j) { return red.get(i, j); });
    s.kind = s.free_columns.empty() ? 0 : 2;
    s.rank = s.pivot_columns.size();
    return s;
}

namespace {

// The Thomas algorithm on a square tridiagonal system with non-zero
// diagonal and denominators, checked by a product; nothing when it does not apply.
std::optional<std::vector<Rational>> solve_tridiagonal(const SparseMatrix& a, const std::vector<Rational>& b) {
    const std::size_t m = a.rows();
    if (m < 2 || a.cols() != m || b.size() != m) return std::nullopt;
    std::vector<Rational> sub(m), diag(m), sup(m);
    for (std::size_t i = 0; i < m; ++i) {
        for (const auto& [c, v] : a.row(i)) {
            if (c == i)
                diag[i] = v;
            else if (c + 1 == i)
                sub[i] = v;
            else if (c == i + 1)
                sup[i] = v;
            else
                return std::nullopt;
        }
        if (diag[i].is_zero()) return std::nullopt;
    }
    std::vector<Rational> cp(m), bp = b;
    cp[0] = sup[0] / diag[0];
    bp[0] = bp[0] / diag[0];
    for (std::size_t i = 1; i < m; ++i) {
        const Rational den = diag[i] - sub[i] * cp[i - 1];
        if (den.is_zero()) return std::nullopt;
        if (i + 1 < m) cp[i] = sup[i] / den;
        bp[i] = (bp[i] - sub[i] * bp[i - 1]) / den;
    }
    std::vector<Rational> x(m);
    x[m - 1] = bp[m - 1];
    for (std::size_t i = m - 1; i-- > 0;) x[i] = bp[i] - cp[i] * x[i + 1];
    if (a.matvec(x) != b) return std::nullopt;
    return x;
}

// A square system from kLuSolveRows rows on is factorised P A = L U and
// solved by the two triangular solves: Gauss-Jordan elimination of [A | b]
// also clears every pivot column above its pivot, which fills the upper part
// far beyond the factors. The solution is the same (it is unique); the
// counters describe the factorisation, and a singular A goes back to the
// elimination of [A | b], which finds every solution.
std::optional<SparseSolveResult> solve_by_lu(const SparseMatrix& ap, const std::vector<Rational>& b,
                                             const ColumnPlan& plan, const SparseEliminationOptions& options) {
    const std::size_t n = ap.rows();
    if (n < kLuSolveRows || ap.cols() != n || b.size() != n) return std::nullopt;
    SparseLUCounters counters;
    const SparseLUResult lu = sparse_lu_counted(ap, options.pivot, counters);
    if (lu.singular) return std::nullopt;
    std::vector<Rational> x = sparse_lu_solve(lu, b);
    SparseSolveResult r;
    r.kind = 0;
    r.consistent = r.unique = true;
    r.rank = n;
    r.plan = plan;
    std::size_t b_entries = 0, x_entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        r.pivot_columns.push_back(i);
        r.pivot_columns_original.push_back(plan.permutation[i]);
        b_entries += !b[i].is_zero();
        x_entries += !x[i].is_zero();
    }
    r.particular = unpermute_vector(x, plan);
    r.initial_nonzeros = ap.nnz() + b_entries;
    r.final_nonzeros = n + x_entries;  // what the reduced [A | b] = [I | x] holds
    r.peak_nonzeros = std::max(r.initial_nonzeros, counters.peak_nonzeros + b_entries);
    r.fill_in_created = options.count_fill ? counters.fill_in_created : 0;
    r.row_swaps = counters.row_swaps;
    r.update_operations = counters.update_operations;
    return r;
}

}  // namespace

SparseSolveResult sparse_solve_ordered(const SparseMatrix& a, const std::vector<Rational>& b, ColumnOrdering ordering,
                                       const SparseEliminationOptions& options) {
    SparseSolveResult r;
    if (std::optional<std::vector<Rational>> x = solve_tridiagonal(a, b)) {
        const std::size_t n = a.cols();
        r.kind = 0;
        r.consistent = r.unique = true;
        r.rank = n;
        r.plan = ColumnPlan{};
        for (std::size_t j = 0; j < n; ++j) r.pivot_columns.push_back(j);
        r.pivot_columns_original = r.pivot_columns;
        r.particular = std::move(*x);
        r.diagnostic = "tridiagonal Thomas O(n) fast path";
        return r;
    }
    ColumnPlan plan = plan_column_ordering(a, ordering);
    SparseMatrix ap = apply_column_plan(a, plan);
    const std::string head = std::string("ordered sparse solve; ordering=") + column_ordering_name(ordering) +
                             ", pivot=" + pivot_rule_name(options.pivot);
    if (std::optional<SparseSolveResult> lu = solve_by_lu(ap, b, plan, options)) {
        lu->diagnostic = head + ", rank=" + std::to_string(lu->rank) + ", free=0, remapped=true, factorised=LU";
        return std::move(*lu);
    }
    SparseLinearSolveResult s = sparse_solve(ap, b, options);
    r.kind = s.kind;
    r.consistent = s.kind != 1;
    r.unique = s.kind == 0;
    r.rank = s.rank;
    for (std::size_t c : s.pivot_columns) r.pivot_columns_original.push_back(plan.permutation[c]);
    for (std::size_t c : s.free_columns) r.free_columns_original.push_back(plan.permutation[c]);
    r.pivot_columns = std::move(s.pivot_columns);
    r.free_columns = std::move(s.free_columns);
    if (r.consistent) {
        r.particular = unpermute_vector(s.particular, plan);
        for (const auto& v : s.nullspace) r.nullspace.push_back(unpermute_vector(v, plan));
    }
    static_cast<SparseEliminationCounts&>(r) = s;
    r.diagnostic = head + ", rank=" + std::to_string(r.rank) + ", free=" + std::to_string(r.free_columns.size()) +
                   ", remapped=true";
    r.plan = std::move(plan);
    return r;
}

}  // namespace tovalix

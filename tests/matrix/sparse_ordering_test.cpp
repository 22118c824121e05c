// Tests of the column graph, the five orderings, fill counts and plans.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "base/error.h"
#include "matrix/sparse_ordering.h"
#include "sparse_random.h"

namespace tovalix {
namespace {

using test::sparse_of;
using Perm = std::vector<std::size_t>;

// Holds when the permutation is exactly 0..n-1 in some order and inverse_permutation maps each
// column back to its position. For example, permutation {3, 2, 0, 1} needs the inverse {2, 3, 1,
// 0}.
bool is_permutation_of_all(const ColumnPlan& p, std::size_t n) {
    Perm s = p.permutation;
    std::sort(s.begin(), s.end());
    Perm all(n);
    std::iota(all.begin(), all.end(), std::size_t{0});
    if (s != all || p.inverse_permutation.size() != n) return false;
    for (std::size_t j = 0; j < n; ++j)
        if (p.inverse_permutation[p.permutation[j]] != j) return false;
    return true;
}

TEST(ColumnOrdering, StarAndTridiagonalPatterns) {
    // Column 0 shares a row with each of columns 1, 2 and 3 and they share none with each other,
    // so the graph is a star with 3 edges.
    const SparseMatrix star = sparse_of({{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}});
    // Rows {0,1}, {0,1,2}, {1,2,3}, {2,3} give edges 01, 02, 12, 13 and 23, which is 5.
    const SparseMatrix tri = sparse_of({{1, 1, 0, 0}, {1, 1, 1, 0}, {0, 1, 1, 1}, {0, 0, 1, 1}});
    struct Case {
        const SparseMatrix* m;
        ColumnOrdering ordering;
        Perm permutation;
        uint64_t filled;
    } cases[] = {
        {&star, kNaturalOrdering, {0, 1, 2, 3}, 6},   {&star, kDecreasingDegree, {0, 1, 2, 3}, 6},
        {&star, kIncreasingDegree, {1, 2, 3, 0}, 3},  {&star, kFillGraphGreedy, {1, 2, 3, 0}, 3},
        {&star, kReverseCuthillMcKee, {3, 2, 0, 1}, 3}, {&tri, kNaturalOrdering, {0, 1, 2, 3}, 5},
        {&tri, kIncreasingDegree, {0, 3, 1, 2}, 5},   {&tri, kDecreasingDegree, {1, 2, 0, 3}, 6},
        {&tri, kFillGraphGreedy, {0, 3, 1, 2}, 5},    {&tri, kReverseCuthillMcKee, {3, 2, 1, 0}, 5},
        {&tri, 9, {0, 1, 2, 3}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(column_ordering_name(c.ordering)) + (c.m == &star ? " star" : " tridiagonal"));
        const ColumnPlan p = plan_column_ordering(*c.m, c.ordering);
        EXPECT_EQ(p.permutation, c.permutation);
        EXPECT_EQ(p.filled_edges, c.filled);
        // graph_edges depends only on the matrix, never on the ordering.
        EXPECT_EQ(p.graph_edges, c.m == &star ? 3u : 5u);
        // is_identity must be true exactly when the permutation is 0, 1, 2, 3.
        EXPECT_EQ(p.is_identity, c.permutation == Perm({0, 1, 2, 3}));
        EXPECT_TRUE(is_permutation_of_all(p, 4));
    }
    // The inverse of the star's {3, 2, 0, 1} plan: column 0 sits at position 2 and column 3 at
    // position 0.
    EXPECT_EQ(plan_column_ordering(star, kReverseCuthillMcKee).inverse_permutation, (Perm{2, 3, 1, 0}));
    const ColumnOrderingReport r = analyze_column_ordering(star, kIncreasingDegree);
    // Star degrees are 3 for the hub and 1 for each leaf.
    EXPECT_EQ(r.column_degrees, (Perm{3, 1, 1, 1}));
    // Each leaf still has the hub as a live neighbour when eliminated, and the hub comes last with
    // none left.
    EXPECT_EQ(r.elimination_degrees, (Perm{1, 1, 1, 0}));
    EXPECT_EQ(r.recounted_filled_edges, 3u);
    // Out-of-range orderings are named "Unknown".
    EXPECT_STREQ(column_ordering_name(9), "Unknown");
}

// Reverse Cuthill-McKee once visited only the first component, so the plan
// sent every other column to position 0 and applying it added columns together.
TEST(ColumnOrdering, EveryPlanIsAPermutationOnSeveralComponents) {
    // A diagonal matrix has no edges, so each of its three columns is its own component.
    const SparseMatrix diag = sparse_of({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    // Columns {0, 1} and {2, 3, 4} form two components, and the all-zero third row adds nothing.
    const SparseMatrix two = sparse_of({{1, 1, 0, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 0, 0, 0}});
    for (const SparseMatrix* m : {&diag, &two})
        for (ColumnOrdering o = 0; o <= 4; ++o) {
            SCOPED_TRACE(column_ordering_name(o));
            const ColumnPlan p = plan_column_ordering(*m, o);
            EXPECT_TRUE(is_permutation_of_all(p, m->cols()));
            // Applying a permutation moves columns without merging any, so the number of stored
            // entries stays the same.
            EXPECT_EQ(apply_column_plan(*m, p).nnz(), m->nnz());
        }
    // With every degree 0, the greedy plan keeps the natural order.
    EXPECT_EQ(plan_column_ordering(diag, kFillGraphGreedy).permutation, (Perm{0, 1, 2}));
    // No columns give an empty plan instead of an error.
    EXPECT_TRUE(plan_column_ordering(SparseMatrix(2, 0), kReverseCuthillMcKee).permutation.empty());
}

// The symbolic count of the plans equals the explicit simulation.
TEST(ColumnOrdering, SymbolicFillCountEqualsSimulation) {
    const uint64_t seed = 14161;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 10; ++round) {
        const SparseMatrix a = test::random_sparse(gen, 8 + round, 10 + round, 0.15);
        for (ColumnOrdering o = 0; o <= 4; ++o) {
            const ColumnPlan p = plan_column_ordering(a, o);
            ASSERT_TRUE(is_permutation_of_all(p, a.cols()));
            ColumnGraph g = column_graph(a);
            std::vector<std::size_t> sim, sym;
            // The per-step counts filled into sim and sym must match, as well as the totals.
            EXPECT_EQ(simulate_fill(g, p.permutation, &sim), count_filled_edges(column_graph(a), p.permutation, &sym));
            EXPECT_EQ(sim, sym);
            // Unpermuting row 0 of the reordered matrix must give back row 0 of the original.
            EXPECT_EQ(unpermute_vector(apply_column_plan(a, p).to_dense().row(0), p), a.to_dense().row(0));
        }
    }
}

// The greedy order straight from its definition: the filled graph is built
// explicitly and every degree change pushes a fresh pair.
Perm explicit_greedy(ColumnGraph h) {
    // Minimum-degree elimination on an explicitly filled graph. Pairs (degree, column) in an
    // ordered set break ties toward the smaller column.
    const std::size_t n = h.size();
    std::vector<std::set<std::size_t>> adj(n);
    for (std::size_t v = 0; v < n; ++v) adj[v].insert(h[v].begin(), h[v].end());
    std::vector<char> dead(n, 0);
    // d[v] counts all neighbours in the filled graph, eliminated ones included, so eliminating a
    // neighbour never lowers a degree.
    std::vector<std::size_t> d(n);
    std::set<std::pair<std::size_t, std::size_t>> queue;
    // Records each starting degree and queues it in the same step.
    for (std::size_t v = 0; v < n; ++v) queue.emplace(d[v] = adj[v].size(), v);
    Perm order;
    while (!queue.empty()) {
        const auto [e, v] = *queue.begin();
        queue.erase(queue.begin());
        // Pairs are never removed when a degree rises. A pair whose column is already eliminated,
        // or whose degree is out of date, is skipped.
        if (dead[v] || e != d[v]) continue;
        dead[v] = 1;
        order.push_back(v);
        Perm live;
        for (std::size_t u : adj[v])
            if (!dead[u]) live.push_back(u);
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j)
                if (adj[live[i]].insert(live[j]).second) {
                    adj[live[j]].insert(live[i]);
                    queue.emplace(++d[live[i]], live[i]);
                    queue.emplace(++d[live[j]], live[j]);
                }
    }
    return order;
}

// The greedy order is computed on the quotient graph with lazily refreshed
// degrees; it must take the same column at every step as the explicit fill.
TEST(ColumnOrdering, GreedyEqualsExplicitFill) {
    const uint64_t seed = 31003;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 40; ++round) {
        // Square matrices of 5 to 83 columns, with density cycling from 0.04 to 0.085.
        const std::size_t cols = 5 + static_cast<std::size_t>(round) * 2;
        const SparseMatrix a = test::random_sparse(gen, cols, cols, 0.04 + 0.005 * (round % 10));
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(plan_column_ordering(a, kFillGraphGreedy).permutation, explicit_greedy(column_graph(a)));
    }
    for (std::size_t k : {3u, 5u, 8u}) {
        // Each row r holds column r and the columns of its left and upper grid neighbours. Its
        // many equal degrees put the tie-breaking to the test.
        SparseMatrix grid(k * k, k * k);
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j) {
                const std::size_t r = i * k + j;
                grid.set(r, r, Rational(4));
                if (i > 0) grid.set(r, r - k, Rational(-1));
                if (j > 0) grid.set(r, r - 1, Rational(-1));
            }
        SCOPED_TRACE("grid " + std::to_string(k));
        EXPECT_EQ(plan_column_ordering(grid, kFillGraphGreedy).permutation, explicit_greedy(column_graph(grid)));
    }
}

TEST(ColumnOrdering, ErrorsAndLimits) {
    const SparseMatrix a = sparse_of({{1, 2, 3}});
    // A plan for 2 columns, used below on a 3-column matrix and a 3-entry vector.
    const ColumnPlan p = plan_column_ordering(sparse_of({{1, 2}}), kNaturalOrdering);
    try {
        apply_column_plan(a, p);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "invalid column plan");
    }
    try {
        unpermute_vector(test::rationals({1, 2, 3}), p);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "ordered vector mismatch");
    }
    // Entry p of the ordered vector goes back to column permutation[p]: 1 goes to column 2, 2 to
    // column 0 and 3 to column 1, which gives {2, 3, 1}.
    EXPECT_EQ(unpermute_vector(test::rationals({1, 2, 3}), ColumnPlan{0, {2, 0, 1}, {1, 2, 0}, false, 0, 0}),
              test::rationals({2, 3, 1}));
    // A dense row of k entries asks for k(k-1) neighbour entries: refused before building.
    SparseMatrix dense_row(1, 5000);
    // 5000 columns in one row would need 5000 * 4999 = 24,995,000 neighbour entries, so
    // column_graph refuses with code 300.
    for (std::size_t j = 0; j < 5000; ++j) dense_row.set(0, j, Rational(1));
    try {
        column_graph(dense_row);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

}  // namespace
}  // namespace tovalix

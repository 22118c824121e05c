// Tests of sparse_rref, the sparse solvers and the sparse LU factorisation against dense elimination.
#include <gtest/gtest.h>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/linear_solve.h"
#include "matrix/matrix_multiply.h"
#include "matrix/sparse_lu.h"
#include "matrix/sparse_solve.h"
#include "sparse_random.h"

namespace tovalix {
namespace {

using test::rationals;
using test::random_sparse;
using test::sparse_of;

// The value 7 is not a named rule; pivot_rule_name reports it as "Unknown", and results must still
// match dense elimination.
constexpr PivotRule kRules[] = {kFirstNonzero, kLargestMagnitude, kMinimumRowDegree, kMarkowitz, 7};
constexpr ColumnOrdering kOrderings[] = {kNaturalOrdering, kIncreasingDegree, kDecreasingDegree, kFillGraphGreedy,
                                         kReverseCuthillMcKee};

TEST(SparseRref, EqualsDenseRrefUnderEveryRule) {
    const uint64_t seed = 14160;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 8; ++round) {
        // Between 3 and 7 rows and 2 to 9 columns, with density 0.35.
        SparseMatrix a = random_sparse(gen, 3 + round % 5, 2 + round, 0.35);
        const RrefResult dense = rref(a.to_dense());
        for (PivotRule rule : kRules) {
            SCOPED_TRACE(std::string("rule ") + pivot_rule_name(rule) + " round " + std::to_string(round));
            SparseRrefResult r = sparse_rref(a, {rule, true});
            // The reduced row echelon form is unique, so every pivot rule must yield exactly the
            // dense result.
            EXPECT_EQ(r.reduced, SparseMatrix::from_dense(dense.reduced));
            EXPECT_EQ(r.pivot_columns, dense.pivot_columns);
            EXPECT_EQ(r.rank, dense.rank);
            EXPECT_EQ(r.final_nonzeros, r.reduced.nnz());
            // The final count must equal the stored nonzeros, and the peak can never fall below
            // the starting count.
            EXPECT_GE(r.peak_nonzeros, r.initial_nonzeros);
        }
    }
}

TEST(SparseRref, CountersOfSmallCases) {
    // [[1,1],[1,1]] starts with 4 nonzeros. Row 1 eliminates to zero, giving rank 1 and 2 final
    // nonzeros.
    SparseRrefResult ones = sparse_rref(sparse_of({{1, 1}, {1, 1}}), {kFirstNonzero, false});
    EXPECT_EQ(ones.rank, 1u);
    EXPECT_EQ(ones.final_nonzeros, 2u);
    EXPECT_EQ(ones.peak_nonzeros, 4u);
    // Row 1 minus row 0 is [0,-1], which turns the empty position (1,1) into one fill-in. The peak
    // stays 3. With the flag false the same matrix reports 0 fill-in, so the second option governs
    // that counter.
    SparseRrefResult fill = sparse_rref(sparse_of({{1, 1}, {1, 0}}), {kFirstNonzero, true});
    EXPECT_EQ(fill.fill_in_created, 1u);
    EXPECT_EQ(fill.peak_nonzeros, 3u);
    EXPECT_EQ(sparse_rref(sparse_of({{1, 1}, {1, 0}}), {kFirstNonzero, false}).fill_in_created, 0u);
    // Under kFirstNonzero, column 0 first has a nonzero in row 1, which costs one swap.
    EXPECT_EQ(sparse_rref(sparse_of({{0, 1}, {1, 0}}), {kFirstNonzero, false}).row_swaps, 1u);
    SparseRrefResult id = sparse_rref(sparse_of({{1, 0}, {0, 1}}), {kMarkowitz, false});
    // The identity needs neither updates nor swaps.
    EXPECT_EQ(id.update_operations, 0u);
    EXPECT_EQ(id.row_swaps, 0u);
    EXPECT_STREQ(pivot_rule_name(7), "Unknown");
}

TEST(SparseRref, PivotChoices) {
    std::vector<std::size_t> no_counts(3, 0);
    // Copies each row's (column, value) entries into the work rows that select_pivot_row reads.
    auto rows_of = [](const SparseMatrix& m) {
        std::vector<SparseWorkRow> rows(m.rows());
        for (std::size_t i = 0; i < m.rows(); ++i) rows[i].assign(m.row(i).begin(), m.row(i).end());
        return rows;
    };
    // Equal magnitudes keep the earlier row; the Markowitz cost of row 1 is 0.
    EXPECT_EQ(select_pivot_row(rows_of(sparse_of({{2}, {-2}})), 0, 0, kLargestMagnitude, no_counts), 0u);
    // |-3| and |3| tie for largest, and the earlier row 1 wins over row 2.
    EXPECT_EQ(select_pivot_row(rows_of(sparse_of({{2}, {-3}, {3}})), 0, 0, kLargestMagnitude, no_counts), 1u);
    std::vector<std::size_t> counts{3, 2, 1};
    // Row 1 holds a single nonzero, while rows 0 and 2 hold more, so Markowitz picks row 1.
    EXPECT_EQ(select_pivot_row(rows_of(sparse_of({{1, 1, 1}, {1, 0, 0}, {1, 1, 0}})), 0, 0, kMarkowitz, counts), 1u);
}

// Entries past 1020 bits overflow a double; the magnitudes compare exactly instead of failing.
TEST(SparseRref, LargestMagnitudeWithHugeEntries) {
    // 2^2000 lies beyond the range of a double. big+1 and big differ only in the last bit, so only
    // an exact comparison picks row 0.
    mpz_class big = 1;
    big <<= 2000;
    SparseMatrix a(2, 2);
    a.set(0, 0, Rational(big + 1));
    a.set(1, 0, Rational(big));
    a.set(1, 1, Rational(1));
    std::vector<SparseWorkRow> rows(2);
    for (std::size_t i = 0; i < 2; ++i) rows[i].assign(a.row(i).begin(), a.row(i).end());
    EXPECT_EQ(select_pivot_row(rows, 0, 0, kLargestMagnitude, {2, 1}), 0u);
    EXPECT_EQ(sparse_rref(a, {kLargestMagnitude, false}).reduced, SparseMatrix::from_dense(rref(a.to_dense()).reduced));
    // The huge pivot must also be accepted by LU as nonsingular.
    EXPECT_FALSE(sparse_lu(a, kLargestMagnitude).singular);
}

// The kind must equal the dense status, with 1 meaning inconsistent, and the ranks must agree. A
// consistent result must also provide a particular solution. The sparse result must also supply as
// many kernel vectors as the dense solver.
void expect_same_solution_set(const SparseSolveResult& s, const LinearSolveResult& d, const SparseMatrix& a,
                              const std::vector<Rational>& b) {
    ASSERT_EQ(s.kind, d.status);
    EXPECT_EQ(s.consistent, d.status != 1);
    EXPECT_EQ(s.rank, d.rank);
    if (d.status == 1) {
        // An inconsistent system carries no particular solution.
        EXPECT_TRUE(s.particular.empty());
        return;
    }
    EXPECT_TRUE(a.is_solution(s.particular, b));
    ASSERT_EQ(s.nullspace.size(), d.nullspace.size());
    for (const auto& v : s.nullspace) EXPECT_TRUE(a.is_null_vector(v));
    // Same kernel: the sparse basis has full rank.
    if (!s.nullspace.empty()) {
        RationalMatrix k(s.nullspace.size(), a.cols());
        for (std::size_t i = 0; i < s.nullspace.size(); ++i)
            for (std::size_t j = 0; j < a.cols(); ++j) k.at(i, j) = s.nullspace[i][j];
        // Full rank of the stacked basis means the vectors are independent. With the same count as
        // the dense kernel, and each one lying in the kernel, they span it.
        EXPECT_EQ(rref(k).rank, d.nullspace.size());
    }
}

TEST(SparseSolve, SolutionSetEqualsDenseUnderEveryOrderingAndRule) {
    const uint64_t seed = 14162;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 9; ++round) {
        // Rows 3..6 and columns 3..5. Every third round sets b = A·v, so that system is
        // consistent.
        const std::size_t m = 3 + round % 4, n = 3 + round % 3;
        SparseMatrix a = random_sparse(gen, m, n, 0.45);
        std::vector<Rational> b = test::random_vector(gen, m);
        if (round % 3 == 0) b = a.matvec(test::random_vector(gen, n));  // consistent
        // The dense reference is computed once per round and compared with every ordering and
        // rule.
        const LinearSolveResult d = solve_rational_system(a.to_dense(), b);
        for (ColumnOrdering o : kOrderings)
            for (PivotRule rule : kRules) {
                SCOPED_TRACE(std::string(column_ordering_name(o)) + "/" + pivot_rule_name(rule) + " round " +
                             std::to_string(round));
                expect_same_solution_set(sparse_solve_ordered(a, b, o, {rule, true}), d, a, b);
            }
    }
}

// Square systems from kLuSolveRows rows on go through sparse LU: the same
// solutions, and singular ones still get all of theirs.
TEST(SparseSolve, LargeSquareSystemsThroughLU) {
    const uint64_t seed = 141621;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const std::size_t n = kLuSolveRows + 6;
    for (int round = 0; round < 3; ++round) {
        SparseMatrix a = random_sparse(gen, n, n, 0.04);
        // Adds one nonzero in every row, so no row is empty despite the 4% density.
        for (std::size_t i = 0; i < n; ++i) a.set(i, (i * 7) % n, Rational(long(i % 5 + 1)));
        a.nnz();  // merged: from here a zero erases
        if (round == 2)  // a zero column: singular
            for (std::size_t i = 0; i < n; ++i) a.set(i, 3, Rational(0));
        // b = A·v keeps even the singular round consistent.
        const std::vector<Rational> b = a.matvec(test::random_vector(gen, n));
        const LinearSolveResult d = solve_rational_system(a.to_dense(), b);
        for (ColumnOrdering o : {kNaturalOrdering, kFillGraphGreedy, kReverseCuthillMcKee}) {
            SCOPED_TRACE(std::string(column_ordering_name(o)) + " round " + std::to_string(round));
            const SparseSolveResult s = sparse_solve_ordered(a, b, o, {kMarkowitz, true});
            expect_same_solution_set(s, d, a, b);
            // The LU marker must appear exactly when the dense solver reports status 0.
            EXPECT_EQ(s.diagnostic.find("factorised=LU") != std::string::npos, d.status == 0);
        }
    }
}

TEST(SparseSolve, KnownSystems) {
    // 2+1 = 3 and 1+3 = 4 give (1,1). The system takes the tridiagonal path, which reports natural
    // ordering despite the request and keeps no peak count.
    SparseSolveResult t = sparse_solve_ordered(sparse_of({{2, 1}, {1, 3}}), rationals({3, 4}), kFillGraphGreedy, {});
    EXPECT_EQ(t.particular, rationals({1, 1}));
    EXPECT_EQ(t.plan.ordering, kNaturalOrdering);
    EXPECT_EQ(t.diagnostic, "tridiagonal Thomas O(n) fast path");
    EXPECT_EQ(t.peak_nonzeros, 0u);

    SparseSolveResult swap = sparse_solve_ordered(sparse_of({{0, 1}, {1, 0}}), rationals({5, 7}), kNaturalOrdering, {});
    // [[0,1],[1,0]] swaps the unknowns, so (5,7) gives (7,5).
    EXPECT_EQ(swap.particular, rationals({7, 5}));
    EXPECT_EQ(swap.diagnostic, "ordered sparse solve; ordering=Natural, pivot=FirstNonzero, rank=2, free=0, remapped=true");

    // Rows x+y = 1 and x+y = 2 contradict each other. The reported rank is 2 although the
    // coefficient matrix has rank 1.
    SparseSolveResult none = sparse_solve_ordered(sparse_of({{1, 1}, {1, 1}}), rationals({1, 2}), kNaturalOrdering, {});
    EXPECT_EQ(none.kind, 1);
    EXPECT_FALSE(none.consistent);
    EXPECT_EQ(none.rank, 2u);

    // Here x0+x1 = x0+x2 = x0+x3 = 1. Increasing degree puts column 0, which has three entries,
    // last, so it becomes the free column. x0 = 0 gives (0,1,1,1), and x0 = 1 gives the kernel
    // vector (1,-1,-1,-1).
    SparseSolveResult star = sparse_solve_ordered(sparse_of({{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}}),
                                                  rationals({1, 1, 1}), kIncreasingDegree, {kFirstNonzero, false});
    EXPECT_EQ(star.pivot_columns_original, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(star.free_columns_original, (std::vector<std::size_t>{0}));
    EXPECT_EQ(star.particular, rationals({0, 1, 1, 1}));
    EXPECT_EQ(star.nullspace, std::vector<std::vector<Rational>>{rationals({1, -1, -1, -1})});
    // The count 9 is the 6 nonzeros of A plus the 3 of b, and no fill-in raises the peak.
    EXPECT_EQ(star.initial_nonzeros, 9u);
    EXPECT_EQ(star.peak_nonzeros, 9u);

    try {
        // A right-hand side of length 3 for 2 rows throws with code 100.
        sparse_solve_ordered(sparse_of({{1, 0}, {0, 1}}), rationals({1, 2, 3}), kNaturalOrdering, {});
        ADD_FAILURE() << "no error for a right-hand side of the wrong length";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "sparse rhs mismatch");
    }
}

// P A = L U exactly, and the LU solve agrees with the dense solver.
TEST(SparseLU, FactorsReproduceThePermutedMatrix) {
    const uint64_t seed = 14163;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 8; ++round) {
        const std::size_t n = 3 + round;
        SparseMatrix a = random_sparse(gen, n, n, 0.4);
        // Adds entry i+2 at (i, 3i mod n) in every row, for n from 3 to 10.
        for (std::size_t i = 0; i < n; ++i) a.set(i, (i * 3) % n, Rational(long(i + 2)));
        const RationalMatrix d = a.to_dense();
        // The dense determinant decides whether LU must report singular.
        const bool invertible = !determinant(d).is_zero();
        for (PivotRule rule : kRules) {
            SCOPED_TRACE(std::string("rule ") + pivot_rule_name(rule) + " round " + std::to_string(round));
            SparseLUResult lu = sparse_lu(a, rule);
            ASSERT_EQ(lu.singular, !invertible);
            if (!invertible) continue;
            RationalMatrix pa(n, n);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j) pa.at(i, j) = d.at(lu.row_permutation[i], j);
            EXPECT_EQ(matrix_multiply(lu.L.to_dense(), lu.U.to_dense()), pa);
            const std::vector<Rational> b = test::random_vector(gen, n);
            EXPECT_TRUE(a.is_solution(sparse_lu_solve(lu, b), b));
        }
    }
}

TEST(SparseLU, KnownFactorisations) {
    SparseLUResult swap = sparse_lu(sparse_of({{0, 1}, {1, 0}}), kFirstNonzero);
    EXPECT_EQ(swap.row_permutation, (std::vector<std::size_t>{1, 0}));
    // Both pivots are 1, so the ratio is 1.0; with pivots 2 and 8 below, it is 8/2 = 4.0.
    EXPECT_EQ(swap.pivot_ratio, 1.0);
    EXPECT_EQ(sparse_lu_solve(swap, rationals({5, 7})), rationals({7, 5}));

    SparseLUResult three = sparse_lu(sparse_of({{1, 0, 0}, {2, 0, 1}, {3, 1, 0}}), kFirstNonzero);
    // Column 0 pivots on row 0. Row 1 minus 2·row 0 is [0,0,1], and row 2 minus 3·row 0 is
    // [0,1,0]. Column 1 then pivots on original row 2, so the order is 0,2,1 and L holds 3 and 2
    // in that order.
    EXPECT_EQ(three.row_permutation, (std::vector<std::size_t>{0, 2, 1}));
    EXPECT_EQ(three.L, sparse_of({{1, 0, 0}, {3, 1, 0}, {2, 0, 1}}));
    EXPECT_EQ(three.U, sparse_of({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));

    EXPECT_EQ(sparse_lu(sparse_of({{2, 0}, {0, 8}}), kFirstNonzero).pivot_ratio, 4.0);

    SparseLUResult ones = sparse_lu(sparse_of({{1, 1}, {1, 1}}), kFirstNonzero);
    EXPECT_TRUE(ones.singular);
    EXPECT_EQ(ones.rank, 1u);
    // The singular factorisation reports ratio 0, L keeps one nonzero, and solving returns an
    // empty vector.
    EXPECT_EQ(ones.pivot_ratio, 0.0);
    EXPECT_EQ(ones.L.nnz(), 1u);
    EXPECT_TRUE(sparse_lu_solve(ones, rationals({1, 1})).empty());

    // A non-square matrix counts as singular with rank 0, while 0x0 does not.
    SparseLUResult wide = sparse_lu(SparseMatrix(2, 3), kFirstNonzero);
    EXPECT_TRUE(wide.singular);
    EXPECT_EQ(wide.rank, 0u);
    SparseLUResult empty = sparse_lu(SparseMatrix(0, 0), kFirstNonzero);
    EXPECT_FALSE(empty.singular);
    // A right-hand side of the wrong length yields an empty result instead of throwing.
    EXPECT_TRUE(sparse_lu_solve(swap, rationals({1})).empty());
}

TEST(SparseLU, LevelSchedules) {
    using Levels = std::vector<std::vector<std::size_t>>;
    // Row r depends on the rows named by its off-diagonal columns. A chain gives three levels;
    // rows 1 and 2 depending only on row 0 share a level; the upper case puts row 0 after rows 1
    // and 2.
    EXPECT_EQ(sparse_triangular_levels(sparse_of({{1, 0, 0}, {1, 1, 0}, {0, 1, 1}}), true), (Levels{{0}, {1}, {2}}));
    EXPECT_EQ(sparse_triangular_levels(sparse_of({{1, 0, 0}, {1, 1, 0}, {1, 0, 1}}), true), (Levels{{0}, {1, 2}}));
    EXPECT_EQ(sparse_triangular_levels(sparse_of({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), true), (Levels{{0, 1, 2}}));
    EXPECT_EQ(sparse_triangular_levels(sparse_of({{1, 1, 1}, {0, 1, 0}, {0, 0, 1}}), false), (Levels{{1, 2}, {0}}));
    EXPECT_TRUE(sparse_triangular_levels(SparseMatrix(0, 0), true).empty());
    // Every row of the factors of a random matrix lies in exactly one level after its dependencies.
    std::mt19937_64 gen(141631);
    SparseMatrix a = random_sparse(gen, 12, 12, 0.3);
    // A diagonal of 13 is added before factoring, and the assert stops the test if the result is
    // still singular.
    for (std::size_t i = 0; i < 12; ++i) a.set(i, i, Rational(13));
    SparseLUResult lu = sparse_lu(a, kMarkowitz);
    ASSERT_FALSE(lu.singular);
    for (bool lower : {true, false}) {
        const SparseMatrix& t = lower ? lu.L : lu.U;
        // -1 marks a row not yet placed, so a second placement of any row fails.
        std::vector<int> level_of(12, -1);
        const Levels levels = sparse_triangular_levels(t, lower);
        for (std::size_t l = 0; l < levels.size(); ++l)
            for (std::size_t r : levels[l]) {
                EXPECT_EQ(level_of[r], -1);
                level_of[r] = static_cast<int>(l);
            }
        for (std::size_t r = 0; r < 12; ++r)
            for (const auto& [c, v] : t.row(r))
                if (c != r) {
                    // Each off-diagonal dependency must sit in a strictly earlier level.
                    EXPECT_LT(level_of[c], level_of[r]);
                }
    }
}

}  // namespace
}  // namespace tovalix

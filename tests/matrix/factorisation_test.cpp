// Tests of the exact Cholesky, QR and LU factorisations and their uses, of the
// floating-point solve with exact refinement and of the integer square root:
// identities on random matrices and the edge cases of each operation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "base/error.h"
#include "matrix/cholesky_qr.h"
#include "matrix/determinant.h"
#include "numbertheory/integer_sqrt.h"
#include "matrix/inverse.h"
#include "matrix/lu_decomposition.h"
#include "matrix/matrix_multiply.h"
#include "matrix/matrix_norms.h"
#include "matrix/refined_solve.h"
#include "eig_support.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using Q = std::vector<Rational>;


// Returns the matrix whose row i is row perm[i] of a, which is P A for the permutation as
// lu_decompose records it. perm needs a.rows() indices, each below a.rows().
RationalMatrix permuted(const RationalMatrix& a, const std::vector<std::size_t>& perm) {
    RationalMatrix p(a.rows(), a.cols());
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) p.at(i, j) = a.at(perm[i], j);
    return p;
}

TEST(Cholesky, KnownAndRandom) {
    // For [[4, 2], [2, 2]] the factor is l11 = sqrt 4 = 2, l21 = 2 / 2 = 1 and l22 = sqrt(2 - 1) =
    // 1. Solving L L^T x = (2, 1) gives (1/2, 0), since A (1/2, 0) = (2, 1).
    const CholeskyResult c = cholesky_decompose(eig_test::matrix_of({{R(4), R(2)}, {R(2), R(2)}}));
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.lower, eig_test::matrix_of({{R(2), R(0)}, {R(1), R(1)}}));
    EXPECT_EQ(cholesky_solve(c, {R(2), R(1)}), (Q{R(1, 2), R(0)}));
    EXPECT_EQ(cholesky_decompose(eig_test::matrix_of({{R(1, 4), R(0)}, {R(0), R(9, 16)}})).lower,
              eig_test::matrix_of({{R(1, 2), R(0)}, {R(0), R(3, 4)}}));
    // A non-symmetric input is rejected with an empty factor of 0 rows.
    const CholeskyResult unsymmetric = cholesky_decompose(eig_test::matrix_of({{R(1), R(2)}, {R(3), R(4)}}));
    EXPECT_FALSE(unsymmetric.ok);
    EXPECT_EQ(unsymmetric.lower.rows(), 0u);
    // For [[1, 2], [2, 1]], l11 = 1 and l21 = 2, but 1 - 2^2 = -3 has no real root. The partial
    // factor is kept, with 0 in place of l22.
    const CholeskyResult indefinite = cholesky_decompose(eig_test::matrix_of({{R(1), R(2)}, {R(2), R(1)}}));
    EXPECT_FALSE(indefinite.ok);
    EXPECT_EQ(indefinite.lower, eig_test::matrix_of({{R(1), R(0)}, {R(2), R(0)}}));
    // This matrix is positive definite, yet l11 would be sqrt 2, which is not rational, so the
    // exact decomposition reports failure.
    EXPECT_FALSE(cholesky_decompose(eig_test::matrix_of({{R(2), R(1)}, {R(1), R(2)}})).ok);
    EXPECT_FALSE(cholesky_decompose(RationalMatrix(2, 3)).ok);
    // Solving with a failed factor returns an empty vector.
    EXPECT_TRUE(cholesky_solve(indefinite, {R(1), R(1)}).empty());
    // L L^T = A for A = M M^T with M lower triangular with square diagonal.
    std::mt19937_64 gen(14104);
    for (std::size_t n : {1u, 4u, 9u}) {
        RationalMatrix m = random_rational_matrix(gen, n, n);
        // M is made lower triangular with a positive diagonal: a zero pivot becomes 3/2 and a
        // negative one is negated. The Cholesky factor of M M^T with a positive diagonal is then M
        // itself, which is rational, so ok must hold.
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) m.at(i, j) = R(0);
            if (m.at(i, i).is_zero()) m.at(i, i) = R(3, 2);
            if (m.at(i, i) < R(0)) m.at(i, i) = -m.at(i, i);
        }
        const RationalMatrix a = matrix_multiply(m, transpose(m));
        const CholeskyResult f = cholesky_decompose(a);
        ASSERT_TRUE(f.ok) << "n = " << n;
        EXPECT_EQ(matrix_multiply(f.lower, transpose(f.lower)), a);
        // The data of a random n x 1 matrix is used as the right-hand side.
        const Q b = random_rational_matrix(gen, n, 1).data();
        EXPECT_EQ(matrix_vector_product(a, cholesky_solve(f, b)), b);
    }
}

TEST(Qr, KnownAndRandom) {
    const RationalMatrix a = eig_test::matrix_of({{R(1), R(1)}, {R(1), R(0)}, {R(0), R(1)}});
    // The columns of Q are orthogonal but not normalised, and R has a unit diagonal. For columns
    // (1, 1, 0) and (1, 0, 1), r12 = 1/2 and q2 = (1, 0, 1) - (1/2)(1, 1, 0) = (1/2, -1/2, 1).
    const QrResult f = qr_decompose(a);
    EXPECT_TRUE(f.ok);
    EXPECT_EQ(f.q, eig_test::matrix_of({{R(1), R(1, 2)}, {R(1), R(-1, 2)}, {R(0), R(1)}}));
    EXPECT_EQ(f.r, eig_test::matrix_of({{R(1), R(1, 2)}, {R(0), R(1)}}));
    // This is the least-squares solution: A^T A = [[2, 1], [1, 2]] and A^T b = (2, 2) give x =
    // (2/3, 2/3).
    EXPECT_EQ(qr_solve(f, {R(1), R(1), R(1)}), (Q{R(2, 3), R(2, 3)}));
    // The second column is twice the first, so r12 = 2 and the second column of Q is zero.
    const QrResult dependent = qr_decompose(eig_test::matrix_of({{R(1), R(2)}, {R(2), R(4)}}));
    EXPECT_EQ(dependent.r.at(0, 1), R(2));
    EXPECT_TRUE(dependent.q.at(0, 1).is_zero() && dependent.q.at(1, 1).is_zero());
    EXPECT_FALSE(qr_decompose(RationalMatrix(0, 2)).ok);
    // A right-hand side of the wrong length gives an empty vector.
    EXPECT_TRUE(qr_solve(f, {R(1)}).empty());
    // Q R = A with Q^T Q diagonal, on tall random matrices.
    std::mt19937_64 gen(14104);
    for (std::size_t n : {1u, 3u, 6u}) {
        const RationalMatrix m = random_rational_matrix(gen, n + 2, n);
        const QrResult g = qr_decompose(m);
        EXPECT_EQ(matrix_multiply(g.q, g.r), m);
        // Only the off-diagonal entries of Q^T Q are checked. The diagonal holds the squared
        // column lengths, which are not 1.
        const RationalMatrix gram = matrix_multiply(transpose(g.q), g.q);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                if (i != j) {
                    EXPECT_TRUE(gram.at(i, j).is_zero());
                }
            }
        }
    }
}

TEST(Lu, Decomposition) {
    // Row 1 is chosen as the pivot, since 3 beats 1. This gives l21 = 1/3 and u22 = 4 - 2 * (1/3)
    // * 3... more precisely u22 = 2 - (1/3) * 4 = 2/3. The condition ratio 4.5 equals the pivots'
    // 3 / (2/3).
    const LuDecomposition f = lu_decompose(eig_test::matrix_of({{R(1), R(2)}, {R(3), R(4)}}));
    EXPECT_EQ(f.row_permutation, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(f.lower, eig_test::matrix_of({{R(1), R(0)}, {R(1, 3), R(1)}}));
    EXPECT_EQ(f.upper, eig_test::matrix_of({{R(3), R(4)}, {R(0), R(2, 3)}}));
    EXPECT_EQ(f.pivot_count, 2u);
    EXPECT_DOUBLE_EQ(f.condition_ratio, 4.5);
    // Numerators tie: the first row stays.
    EXPECT_EQ(lu_decompose(eig_test::matrix_of({{R(1, 2), R(1)}, {R(1, 3), R(0)}})).row_permutation,
              (std::vector<std::size_t>{0, 1}));
    // A non-square input yields no pivots.
    EXPECT_EQ(lu_decompose(RationalMatrix(2, 3)).pivot_count, 0u);
    // The permutation is applied as one: [1, 2, 0] takes b1, b2, b0.
    const RationalMatrix p = eig_test::matrix_of({{R(0), R(1), R(0)}, {R(0), R(0), R(1)}, {R(1), R(0), R(0)}});
    const LuDecomposition g = lu_decompose(p);
    // P x = (x1, x2, x0) must equal (5, 6, 7), so x = (7, 5, 6).
    EXPECT_EQ(lu_solve(g, {R(5), R(6), R(7)}), (Q{R(7), R(5), R(6)}));
    EXPECT_TRUE(lu_solve(g, {R(1)}).empty());
    // A wrong-length right-hand side, or a singular factor, gives an empty solve.
    EXPECT_TRUE(lu_solve(lu_decompose(eig_test::matrix_of({{R(1), R(2)}, {R(2), R(4)}})), {R(1), R(1)}).empty());
    // P A = L U and the solves on random matrices.
    std::mt19937_64 gen(14111);
    for (std::size_t n : {1u, 5u, 12u}) {
        const RationalMatrix a = random_rational_matrix(gen, n, n);
        const LuDecomposition h = lu_decompose(a);
        // lower * upper must equal A with its rows reordered by row_permutation.
        EXPECT_EQ(matrix_multiply(h.lower, h.upper), permuted(a, h.row_permutation));
        const Q b = random_rational_matrix(gen, n, 1).data();
        EXPECT_EQ(matrix_vector_product(a, lu_solve(h, b)), b);
        EXPECT_EQ(lu_inverse(a), inverse(a));
    }
    // The determinant is -2, so the inverse is [[4, -2], [-3, 1]] / -2.
    EXPECT_EQ(lu_inverse(eig_test::matrix_of({{R(1), R(2)}, {R(3), R(4)}})), eig_test::matrix_of({{R(-2), R(1)}, {R(3, 2), R(-1, 2)}}));
    // Both a singular input and a non-square input throw Error rather than returning a matrix.
    EXPECT_THROW(lu_inverse(eig_test::matrix_of({{R(1), R(2)}, {R(2), R(4)}})), Error);
    EXPECT_THROW(lu_inverse(RationalMatrix(2, 3)), Error);
}

TEST(Lu, NumericRankAndRefinedSolve) {
    // A column without pivot is skipped: the rank of [[0, 1], [0, 0]] is 1.
    EXPECT_EQ(lu_numeric_rank(eig_test::matrix_of({{R(0), R(1)}, {R(0), R(0)}}), 1e-10), 1u);
    RationalMatrix tiny = identity_matrix(2);
    // A pivot of 10^-20 falls below the 1e-10 tolerance and is not counted. With a tolerance of 0
    // it is counted and the rank is 2.
    tiny.at(1, 1) = Rational(mpz_class(1), mpz_class("100000000000000000000"));
    EXPECT_EQ(lu_numeric_rank(tiny, 1e-10), 1u);
    EXPECT_EQ(lu_numeric_rank(tiny, 0.0), 2u);
    EXPECT_EQ(lu_numeric_rank(RationalMatrix(0, 3), 1e-10), 0u);
    // The second row is twice the first, so only one pivot remains.
    EXPECT_EQ(lu_numeric_rank(eig_test::matrix_of({{R(1), R(2), R(3)}, {R(2), R(4), R(6)}}), 1e-10), 1u);

    const RationalMatrix a = eig_test::matrix_of({{R(2), R(1)}, {R(1), R(3)}});
    // The exact answer to 2x + y = 1, x + 3y = 2 is (1/5, 3/5). It must come out exactly both with
    // no refinement rounds and with 3.
    for (int it : {0, 3}) {
        const LinearSolveResult r = lu_solve_refined(a, {R(1), R(2)}, it);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.particular, (Q{R(1, 5), R(3, 5)}));
    }
    // A singular system is told consistent (free variables) from inconsistent.
    const RationalMatrix s = eig_test::matrix_of({{R(1), R(1)}, {R(2), R(2)}});
    // Status 2 means consistent with free variables and 1 means inconsistent. The right-hand side
    // (1, 2) lies in the column space and (1, 3) does not.
    EXPECT_EQ(lu_solve_refined(s, {R(1), R(2)}, 2).status, 2);
    EXPECT_EQ(lu_solve_refined(s, {R(1), R(3)}, 2).status, 1);
    // A right-hand side of the wrong length gives status 1 and rank 0 instead of an exception.
    const LinearSolveResult wrong = lu_solve_refined(a, {R(1)}, 2);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.rank, 0u);

    // The expected values cover the identity (1), a zero matrix (1), a singular matrix (infinity)
    // and a budget of 0 iterations (0).
    EXPECT_DOUBLE_EQ(condition_estimate_1norm(identity_matrix(3), 1), 1.0);
    EXPECT_DOUBLE_EQ(condition_estimate_1norm(RationalMatrix(2, 2), 3), 1.0);
    EXPECT_TRUE(std::isinf(condition_estimate_1norm(s, 3)));
    // For a = [[2, 1], [1, 3]], ||A||_1 = 4 and A^-1 = [[3, -1], [-1, 2]] / 5 with ||A^-1||_1 =
    // 4/5. With 5 iterations the estimate must reach 4 * 4/5 = 3.2.
    EXPECT_DOUBLE_EQ(condition_estimate_1norm(a, 0), 0.0);
    // Hager's estimate never exceeds the condition number; for 2 x 2 it is exact.
    EXPECT_NEAR(condition_estimate_1norm(a, 5), 4.0 * (4.0 / 5.0), 1e-12);
}

// The Penrose identities: A A+ A = A, A+ A A+ = A+, A A+ and A+ A symmetric,
// for full and deficient rank.
TEST(PseudoInverse, PenroseIdentities) {
    // This 2 x 3 matrix has full row rank, and its pseudo-inverse is its transpose.
    EXPECT_EQ(pseudo_inverse(eig_test::matrix_of({{R(1), R(0), R(0)}, {R(0), R(1), R(0)}})),
              eig_test::matrix_of({{R(1), R(0)}, {R(0), R(1)}, {R(0), R(0)}}));
    // Rank-deficient matrices have one too (not the zero matrix).
    EXPECT_EQ(pseudo_inverse(eig_test::matrix_of({{R(1), R(1)}, {R(1), R(1)}})),
              eig_test::matrix_of({{R(1, 4), R(1, 4)}, {R(1, 4), R(1, 4)}}));
    // Empty and zero inputs give a zero matrix of the transposed shape.
    EXPECT_EQ(pseudo_inverse(RationalMatrix(0, 3)), RationalMatrix(3, 0));
    EXPECT_EQ(pseudo_inverse(RationalMatrix(2, 3)), RationalMatrix(3, 2));
    std::mt19937_64 gen(14111);
    for (const auto& [m, n, r] : {std::tuple{3u, 5u, 3u}, std::tuple{5u, 3u, 3u}, std::tuple{4u, 4u, 2u}}) {
        SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n) + " of rank " + std::to_string(r));
        // A product of m x r and r x n factors has rank at most r, so the 4 x 4 case tests a
        // deficient rank.
        const RationalMatrix a = matrix_multiply(random_rational_matrix(gen, m, r), random_rational_matrix(gen, r, n));
        const RationalMatrix p = pseudo_inverse(a);
        ASSERT_EQ(p.rows(), n);
        ASSERT_EQ(p.cols(), m);
        EXPECT_EQ(matrix_multiply(matrix_multiply(a, p), a), a);
        EXPECT_EQ(matrix_multiply(matrix_multiply(p, a), p), p);
        const RationalMatrix ap = matrix_multiply(a, p), pa = matrix_multiply(p, a);
        EXPECT_EQ(transpose(ap), ap);
        EXPECT_EQ(transpose(pa), pa);
    }
}

TEST(RefinedSolve, ConvergesToTheDoubleIterate) {
    const RefinedSolveResult empty = solve_iterative_refinement(RationalMatrix(0, 0), {});
    EXPECT_TRUE(empty.converged);
    EXPECT_EQ(empty.iterations, 0);
    const RefinedSolveResult swap = solve_iterative_refinement(eig_test::matrix_of({{R(0), R(1)}, {R(1), R(0)}}), {R(2), R(3)});
    EXPECT_TRUE(swap.converged);
    EXPECT_EQ(swap.solution, (Q{R(3), R(2)}));
    // The denominator is 2^54, so the expected answer is the double nearest to 1/3, converted
    // exactly, rather than 1/3 itself.
    const RefinedSolveResult third = solve_iterative_refinement(eig_test::matrix_of({{R(3)}}), {R(1)});
    EXPECT_TRUE(third.converged);
    EXPECT_EQ(third.solution, (Q{Rational(mpz_class("6004799503160661"), mpz_class("18014398509481984"))}));
    EXPECT_FALSE(solve_iterative_refinement(eig_test::matrix_of({{R(1), R(2)}, {R(2), R(4)}}), {R(1), R(1)}).converged);
    EXPECT_FALSE(solve_iterative_refinement(RationalMatrix(3, 2), {R(1), R(1), R(1)}).converged);
    // Every entry is (i + 1)(j + 1), so each row is a multiple of the first and the rank is 1.
    // Neither refinement variant may report convergence.
    RationalMatrix singular8(8, 8);
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t j = 0; j < 8; ++j) singular8.at(i, j) = R(static_cast<long>((i + 1) * (j + 1)));
    EXPECT_FALSE(solve_iterative_refinement_lapack(singular8, Q(8, R(1))).converged);
    EXPECT_FALSE(solve_iterative_refinement(singular8, Q(8, R(1))).converged);
    // A converged answer has every residual entry below 1e-10, however the
    // residuals' numerators compare (a large residual with a small numerator
    // once passed).
    std::mt19937_64 gen(14105);
    for (std::size_t n : {3u, 8u, 30u}) {
        const RationalMatrix a = random_rational_matrix(gen, n, n);
        const Q b = random_rational_matrix(gen, n, 1).data();
        // The LAPACK-based variant is used for n >= 8 and the plain one for smaller n.
        const RefinedSolveResult r = n >= 8 ? solve_iterative_refinement_lapack(a, b) : solve_iterative_refinement(a, b);
        ASSERT_TRUE(r.converged) << "n = " << n;
        const Q ax = matrix_vector_product(a, r.solution);
        // The bound 10^-10 is an exact rational, and each residual is compared by its absolute
        // value.
        const Rational tolerance(mpz_class(1), mpz_class("10000000000"));
        for (std::size_t i = 0; i < n; ++i) {
            const Rational d = ax[i] - b[i];
            EXPECT_TRUE((d < Rational(0) ? -d : d) < tolerance);
        }
    }
    RationalMatrix scaled = identity_matrix(2);
    // The first equation is (1/1000000007) x0 = 1/1000000007, so x0 must come out close to 1.
    scaled.at(0, 0) = R(1, 1000000007);
    const RefinedSolveResult s = solve_iterative_refinement(scaled, {R(1, 1000000007), R(3)});
    ASSERT_TRUE(s.converged);
    EXPECT_LT(std::fabs(s.solution[0].to_double() - 1.0), 1e-6);
}

TEST(IntegerSqrt, FloorAndOne) {
    struct Case {
        const char* x;
        const char* root;
    };
    // Each perfect square k^2 is paired with k^2 - 1, to fix the floor on both sides. This is done
    // at 94906265^2 near 2^53 and at 4294967295^2 near 2^64. A negative input gives 0.
    const std::vector<Case> cases = {
        {"-5", "0"}, {"0", "0"}, {"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "2"},
        {"9007199254740992", "94906265"}, {"9007199254740993", "94906265"},
        {"18446744073709551615", "4294967295"}, {"340282366920938463463374607431768211456", "18446744073709551616"},
        {"9007199136250225", "94906265"}, {"9007199136250224", "94906264"},
        {"18446744065119617025", "4294967295"}, {"18446744065119617024", "4294967294"},
    };
    for (const Case& k : cases) EXPECT_EQ(integer_sqrt_floor(mpz_class(k.x)), mpz_class(k.root)) << k.x;
    // static_mpz_one must return the same object on each call, and its value must be 1.
    EXPECT_EQ(&static_mpz_one(), &static_mpz_one());
    EXPECT_EQ(static_mpz_one(), 1);
}

}  // namespace
}  // namespace tovalix

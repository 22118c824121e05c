// Tests of the exact determinants, inverses and solvers over the rationals:
// elimination, multi-modular and p-adic variants checked against each other
// and by identities (A A^-1 = I, A x = b, det(AB) = det A det B).
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/dixon_solve.h"
#include "matrix/inverse.h"
#include "matrix/linear_solve.h"
#include "matrix/matrix_multiply.h"
#include "matrix/matrix_norms.h"
#include "matrix/modular_elimination.h"
#include "matrix/multimodular.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using Q = std::vector<Rational>;

Q vec(std::initializer_list<long> v) {
    Q q;
    for (long x : v) q.emplace_back(x);
    return q;
}

// Entries in [-range, range] over denominators in [1, den].
Q random_vector(std::mt19937_64& gen, std::size_t n, long range, long den) {
    std::uniform_int_distribution<long> num(-range, range), d(1, den);
    Q v;
    for (std::size_t i = 0; i < n; ++i) v.emplace_back(num(gen), d(gen));
    return v;
}

TEST(ExactDeterminant, KnownValues) {
    RationalMatrix hilbert(4, 4);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j) hilbert.at(i, j) = Rational(1, static_cast<long>(i + j + 1));
    RationalMatrix swap = identity_matrix(4);
    swap.at(0, 0) = swap.at(1, 1) = Rational(0);
    swap.at(0, 1) = swap.at(1, 0) = Rational(1);
    RationalMatrix minus = identity_matrix(4);
    minus.at(0, 0) = Rational(-1);
    RationalMatrix zero_row = rational({{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {9, 1, 2, 3}});
    RationalMatrix large = rational({{1000000, -999999, 3, 7}, {2, 1000000, -5, 1}, {999998, 4, 1000000, -8},
                                     {6, -7, 8, 999999}});
    struct Case {
        const char* name;
        RationalMatrix a;
        Rational det;
    };
    const std::vector<Case> cases = {
        {"0 x 0", RationalMatrix(0, 0), Rational(1)},
        {"[[7]]", rational({{7}}), Rational(7)},
        {"Hilbert 4", hilbert, Rational(1, 6048000)},
        {"identity", identity_matrix(4), Rational(1)},
        {"diag(-1, 1, 1, 1)", minus, Rational(-1)},
        {"rows 0 and 1 exchanged", swap, Rational(-1)},
        {"a zero row", zero_row, Rational(0)},
        {"entries up to 10^6", large, determinant_bareiss(large)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(determinant(k.a), k.det);
        EXPECT_EQ(determinant_bareiss(k.a), k.det);
        EXPECT_EQ(determinant_crt(k.a), k.det);
    }
    EXPECT_EQ(error_text_of([] { determinant_crt(RationalMatrix(2, 3)); }), "determinant_crt requires square matrix");
}

// The modular determinant against Bareiss's up to 120 x 120. A cap of 32
// primes below 2^16 once made it silently wrong from about 58 x 58 on.
TEST(ExactDeterminant, ModularAgreesWithBareiss) {
    const uint64_t seed = 14112;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (std::size_t n : {4u, 13u, 40u, 100u, 120u}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const RationalMatrix a = random_rational_matrix(gen, n, n, 99, 1);
        EXPECT_EQ(determinant_crt(a), determinant_bareiss(a));
        if (n <= 40) {
            const RationalMatrix q = random_rational_matrix(gen, n, n, 100, 9);
            EXPECT_EQ(determinant_crt(q), determinant_bareiss(q));
        }
    }
    RationalMatrix singular = random_rational_matrix(gen, 30, 30, 50, 3);
    for (std::size_t j = 0; j < 30; ++j) singular.at(29, j) = singular.at(3, j) - Rational(2) * singular.at(7, j);
    EXPECT_EQ(determinant_crt(singular), Rational(0));
}

// Matrices whose determinant is far from the divisor a linear solve finds
// (the largest invariant factor): c * B has det c^n det B but divisor
// c * s_n(B), so most of the value comes from the residues; the product of
// two matrices has a Smith form with several non-trivial factors. Checked by
// det(AB) = det A det B and against Bareiss's elimination.
TEST(ExactDeterminant, LargeQuotientOverTheSolveDivisor) {
    const uint64_t seed = 14113;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const std::size_t n = 40;
    const RationalMatrix b = random_rational_matrix(gen, n, n, 99, 1);
    RationalMatrix scaled = b;
    for (Rational& e : scaled.data()) e = e * Rational(6);
    Rational six_n(1);
    for (std::size_t i = 0; i < n; ++i) six_n = six_n * Rational(6);
    EXPECT_EQ(determinant_crt(scaled), six_n * determinant_bareiss(b));
    const RationalMatrix c = random_rational_matrix(gen, n, n, 99, 1);
    EXPECT_EQ(determinant_crt(matrix_multiply(b, c)), determinant_crt(b) * determinant_crt(c));
    // Singular with large entries: the solve finds no inverse and every residue is 0.
    RationalMatrix singular = random_rational_matrix(gen, n, n, 1000000, 1);
    for (std::size_t j = 0; j < n; ++j) singular.at(n - 1, j) = singular.at(0, j) * Rational(3) - singular.at(5, j);
    EXPECT_EQ(determinant_crt(singular), Rational(0));
}

// The rank: full rank modulo a word prime settles it; a deficient one is
// proved by primes whose product passes the Hadamard bound of the minors one
// size larger (small matrices go to exact elimination), so a prime dividing
// every maximal minor is never taken for a deficient rank.
TEST(ExactRank, ModularAndExact) {
    const uint64_t seed = 14114;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    RationalMatrix wide = random_rational_matrix(gen, 30, 45, 50, 4);
    RationalMatrix deficient = random_rational_matrix(gen, 40, 40, 50, 1);
    for (std::size_t j = 0; j < 40; ++j) {
        deficient.at(38, j) = deficient.at(0, j) - deficient.at(1, j);
        deficient.at(39, j) = Rational(2, 3) * deficient.at(2, j) + deficient.at(38, j);
    }
    RationalMatrix zero_column = random_rational_matrix(gen, 20, 12, 9, 1);
    for (std::size_t i = 0; i < 20; ++i) zero_column.at(i, 4) = Rational(0);
    // Full rank over Q, rank 1 modulo the first prime of the modular test.
    const long p = static_cast<long>(half_word_prime(0));
    // Full rank, but not modulo the first prime: the second one settles it.
    RationalMatrix diagonal_p = identity_matrix(13);
    diagonal_p.at(6, 6) = Rational(p);
    struct Case {
        const char* name;
        RationalMatrix a;
        std::size_t rank;
    };
    const std::vector<Case> cases = {
        {"empty", RationalMatrix(0, 3), 0},
        {"zero", RationalMatrix(3, 4), 0},
        {"30 x 45", wide, 30},
        {"45 x 30", transpose(wide), 30},
        {"two dependent rows", deficient, 38},
        {"a zero column", zero_column, 11},
        {"singular modulo the prime", rational({{p, 0}, {0, 1}}), 2},
        {"singular modulo the prime, scaled", rational({{1, 2 * p}, {1, p}}), 2},
        {"13 x 13, singular modulo the first prime", diagonal_p, 13},
        {"13 x 13 of rank 12 with an entry p", [&] {
             RationalMatrix d = diagonal_p;
             d.at(12, 12) = Rational(0);
             return d;
         }(), 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(rank(k.a), k.rank);
        EXPECT_EQ(rref(k.a).rank, k.rank);
    }
}

TEST(ExactDeterminant, MultiplicativeOnRandomMatrices) {
    const uint64_t seed = 14103;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (std::size_t n : {5u, 20u, 60u}) {
        const RationalMatrix a = random_rational_matrix(gen, n, n, 20, 3), b = random_rational_matrix(gen, n, n, 20, 1);
        EXPECT_EQ(determinant(matrix_multiply(a, b)), determinant(a) * determinant(b)) << "n = " << n;
    }
}

TEST(ExactInverse, IdentityOnRandomMatrices) {
    const uint64_t seed = 14110;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (std::size_t n : {1u, 7u, 12u, 40u, 100u}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const RationalMatrix a = random_rational_matrix(gen, n, n, 100, n < 50 ? 9 : 1);
        const RationalMatrix inv = inverse(a);
        if (n <= 40) {
            EXPECT_EQ(matrix_multiply(a, inv), identity_matrix(n));
        } else {  // the full product of 100 x 100 fractions takes seconds: both ways on vectors
            const Q v = random_vector(gen, n, 1000, 7);
            EXPECT_EQ(matrix_vector_product(a, matrix_vector_product(inv, v)), v);
            EXPECT_EQ(matrix_vector_product(inv, matrix_vector_product(a, v)), v);
        }
        if (n <= 40) {
            EXPECT_EQ(inv, inverse_gauss_jordan(a));
        }
    }
    RationalMatrix singular = random_rational_matrix(gen, 60, 60, 100, 1);
    for (std::size_t j = 0; j < 60; ++j) singular.at(59, j) = singular.at(0, j) + singular.at(1, j);
    EXPECT_EQ(error_text_of([&] { inverse(singular); }), "singular matrix");
    EXPECT_EQ(inverse(rational({{2, 1}, {1, 1}})), rational({{1, -1}, {-1, 2}}));
    EXPECT_EQ(error_text_of([] { inverse(rational({{1, 2}, {2, 4}})); }), "singular matrix");
    EXPECT_EQ(inverse(RationalMatrix(0, 0)), RationalMatrix(0, 0));
    EXPECT_EQ(error_text_of([] { inverse(RationalMatrix(2, 3)); }), "inverse requires square matrix");
}

TEST(ExactSolve, SolutionSets) {
    struct Case {
        const char* name;
        RationalMatrix a;
        Q b;
        int status;
        std::size_t rank;
        Q particular;
        std::vector<Q> nullspace;
    };
    const std::vector<Case> cases = {
        {"x + y = 1", rational({{1, 1}}), vec({1}), 2, 1, vec({1, 0}), {{Rational(-1), Rational(1)}}},
        {"inconsistent: the rank of (A | b)", rational({{1, 1}, {1, 1}}), vec({1, 2}), 1, 2, {}, {}},
        {"diagonal", rational({{2, 0}, {0, 4}}), vec({1, 1}), 0, 2, {Rational(1, 2), Rational(1, 4)}, {}},
        {"no rows", RationalMatrix(0, 3), {}, 2, 0, vec({0, 0, 0}), {vec({1, 0, 0}), vec({0, 1, 0}), vec({0, 0, 1})}},
        {"no columns, consistent", RationalMatrix(2, 0), vec({0, 0}), 0, 0, {}, {}},
        {"no columns, inconsistent", RationalMatrix(2, 0), vec({0, 5}), 1, 1, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const LinearSolveResult r = solve_rational_system(k.a, k.b);
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(r.rank, k.rank);
        EXPECT_EQ(r.particular, k.particular);
        EXPECT_EQ(r.nullspace, k.nullspace);
    }
    EXPECT_EQ(error_text_of([] { solve_rational_system(RationalMatrix(0, 2), vec({1})); }), "rhs dimension mismatch");
}

// Square systems up to 100 x 100 (integer and rational), solved by lifting,
// give the record of the Gauss-Jordan solve; singular ones fall back to it.
TEST(ExactSolve, LiftingAgreesWithElimination) {
    const uint64_t seed = 14105;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    for (std::size_t n : {8u, 15u, 40u, 100u}) {
        for (long den : {1L, 9L}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", denominators up to " + std::to_string(den));
            const RationalMatrix a = random_rational_matrix(gen, n, n, 100, den);
            const Q b = random_vector(gen, n, 100, den);
            const LinearSolveResult r = solve_rational_system(a, b);
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(matrix_vector_product(a, r.particular), b);
            EXPECT_EQ(r.rank, n);
            EXPECT_EQ(r.pivot_columns.size(), n);
            if (n <= 15) {
                const LinearSolveResult g = solve_rational_system_gauss_jordan(a, b);
                EXPECT_EQ(r.particular, g.particular);
                EXPECT_EQ(r.pivot_columns, g.pivot_columns);
            }
        }
    }
    RationalMatrix singular = random_rational_matrix(gen, 12, 12, 9, 1);
    for (std::size_t j = 0; j < 12; ++j) singular.at(11, j) = singular.at(2, j) * Rational(3);
    EXPECT_FALSE(solve_nonsingular_dixon(singular, random_vector(gen, 12, 9, 1)).has_value());
    Q consistent = matrix_vector_product(singular, random_vector(gen, 12, 9, 1));
    const LinearSolveResult r = solve_rational_system(singular, consistent);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.rank, 11u);
    EXPECT_EQ(matrix_vector_product(singular, r.particular), consistent);
    for (const Q& v : r.nullspace) EXPECT_EQ(matrix_vector_product(singular, v), Q(12, Rational(0)));
}

TEST(MultimodularSolve, EdgeCases) {
    std::mt19937_64 gen(14112);
    // Up to 8 x 8 exactly the elimination's record, statuses included.
    const RationalMatrix a8 = random_rational_matrix(gen, 8, 8, 9, 2);
    const Q b8 = random_vector(gen, 8, 9, 2);
    const LinearSolveResult r8 = solve_multimodular(a8, b8, 8);
    EXPECT_EQ(r8.particular, solve_rational_system(a8, b8).particular);
    // 9 x 9 identity, 40-bit right-hand side.
    Q big;
    for (long k = 0; k < 9; ++k) big.emplace_back((1L << 40) - 977 * k);
    EXPECT_EQ(solve_multimodular(identity_matrix(9), big, 0).particular, big);
    // A rational solution: 1/2, never its residue modulo the primes.
    const RationalMatrix two = matrix_scale(identity_matrix(9), Rational(2));
    for (std::size_t primes : {0u, 1u, 8u, 17u}) {
        EXPECT_EQ(solve_multimodular(two, Q(9, Rational(1)), primes).particular, Q(9, Rational(1, 2)));
    }
    // A large solution, beyond a few primes.
    const RationalMatrix a = random_rational_matrix(gen, 30, 30, 100, 9);
    const Q b = random_vector(gen, 30, 100, 9);
    const LinearSolveResult r = solve_multimodular(a, b, 16);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(matrix_vector_product(a, r.particular), b);
    // Singular: the elimination answers.
    RationalMatrix s = random_rational_matrix(gen, 9, 9, 9, 1);
    for (std::size_t j = 0; j < 9; ++j) s.at(8, j) = s.at(0, j);
    EXPECT_EQ(solve_multimodular(s, Q(9, Rational(1)), 8).status, solve_rational_system(s, Q(9, Rational(1))).status);
    // A wrong shape is status 1, rank 0, no exception.
    const LinearSolveResult bad = solve_multimodular(RationalMatrix(9, 8), Q(9, Rational(0)), 8);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.rank, 0u);
    EXPECT_TRUE(bad.particular.empty());
}

}  // namespace
}  // namespace tovalix

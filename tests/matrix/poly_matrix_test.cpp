// Tests of vector products, norms and the Hadamard bound, of PolyMatrix and of
// polynomial determinants (checked against rational determinants at points).
#include <gtest/gtest.h>

#include <random>

#include "matrix/determinant.h"
#include "matrix/matrix_norms.h"
#include "matrix/poly_determinant.h"
#include "matrix/poly_matrix.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

// The variable with index 0 in the list X, used as the single indeterminate of the univariate
// tests below.
Poly<Rational> x_var() { return Poly<Rational>(std::size_t{0}, X); }

// Substitutes the point into every entry, giving a rational matrix of the same shape. The tests
// use it to check that the determinant of the specialised matrix equals the specialised
// determinant.
RationalMatrix evaluate(const PolyMatrix& a, const std::vector<Rational>& point) {
    RationalMatrix m(a.rows(), a.cols(), Rational(0));
    for (std::size_t i = 0; i < a.rows(); ++i) {
        for (std::size_t j = 0; j < a.cols(); ++j) m.at(i, j) = evaluate_polynomial(a.at(i, j), point);
    }
    return m;
}

TEST(MatrixNorms, HadamardBoundCoversTheDeterminant) {
    // Floors of the row norms gave 2 here although |det| = 4.
    EXPECT_GE(hadamard_bound(rational({{1, 1, 1}, {1, -1, 1}, {1, 1, -1}})), 4);
    // Rows of norm 5 and 5 give a product of 25, yet 50 is expected. The empty matrix, whose
    // product of row norms is 1, gives 2. So the returned bound carries a factor of two, and the
    // random rounds check it against 2|det|.
    EXPECT_EQ(hadamard_bound(rational({{3, 4}, {0, 5}})), 50);
    EXPECT_EQ(hadamard_bound(RationalMatrix()), 2);
    const uint64_t seed = 14101;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> entry(-30, 30);
    for (int round = 0; round < 40; ++round) {
        // Sizes cycle through 1 to 7, and denominators through 1 to 3, so non-integer entries are
        // covered too.
        const std::size_t n = 1 + round % 7;
        RationalMatrix m(n, n, Rational(0));
        for (Rational& e : m.data()) e = Rational(entry(gen), 1 + round % 3);
        const Rational det = determinant(m).abs();
        // compare is non-negative exactly when the bound is at least |det| + |det|.
        EXPECT_GE(Rational::compare(Rational(hadamard_bound(m)), det + det), 0) << matrix_to_string(m);
    }
    // A non-square matrix has no determinant to bound and is rejected with Error.
    EXPECT_THROW(hadamard_bound(RationalMatrix(2, 3, Rational(1))), Error);
}

TEST(MatrixNorms, ProductsAndNorms) {
    const RationalMatrix a = rational({{1, 2}, {3, 4}});
    // [[1,2],[3,4]] times (1,-1) is (1-2, 3-4) = (-1,-1).
    EXPECT_EQ(matrix_vector_product(a, {Rational(1), Rational(-1)}), (std::vector<Rational>{Rational(-1), Rational(-1)}));
    EXPECT_THROW(matrix_vector_product(a, {Rational(1)}), Error);
    EXPECT_EQ(dot_product({Rational(1), Rational(2)}, {Rational(3), Rational(4)}), Rational(11));
    EXPECT_THROW(dot_product({Rational(1), Rational(2)}, {Rational(3)}), Error);
    EXPECT_EQ(norm_squared({Rational(3), Rational(4)}), Rational(25));
    // For [[3,4]], kind 2 gives 5, the square root of 9+16.
    EXPECT_DOUBLE_EQ(matrix_norm(rational({{3, 4}}), 2), 5.0);
    // For [[1,2],[3,4]], kind 0 gives 6, the larger absolute column sum (4 versus 6), and kind 1
    // gives 7, the larger row sum (3 versus 7).
    EXPECT_DOUBLE_EQ(matrix_norm(a, 0), 6.0);
    EXPECT_DOUBLE_EQ(matrix_norm(a, 1), 7.0);
    // A kind outside those tested yields 0.0 rather than throwing.
    EXPECT_DOUBLE_EQ(matrix_norm(a, 3), 0.0);
}

TEST(PolyMatrix, ElementaryOperations) {
    PolyMatrix a(2, 3, X);
    // Row index 2 and column index 3 are each one past the end of a 2x3 matrix, and access there
    // throws.
    EXPECT_THROW(a.at(1, 3), Error);
    EXPECT_THROW(a.at(2, 0), Error);
    // Each row prints as an empty segment separated by "; ", so two empty rows give "[; ]".
    EXPECT_EQ(poly_matrix_to_string(PolyMatrix(2, 0, X)), "[; ]");
    EXPECT_EQ(poly_matrix_to_string(PolyMatrix(0, 0, X)), "[]");
    a.at(1, 2) = x_var();
    EXPECT_EQ(poly_matrix_transpose(a).at(2, 1), x_var());
    EXPECT_THROW(poly_matrix_add(a, PolyMatrix(2, 2, X)), Error);
    // A 2x3 matrix cannot be multiplied by itself because the inner dimensions 3 and 2 differ.
    EXPECT_THROW(poly_matrix_multiply(a, a), Error);
    EXPECT_THROW(trace(PolyMatrix(3, 2, X)), Error);
    // The trace of the 3x3 identity is the constant polynomial 3.
    EXPECT_EQ(trace(PolyMatrix::identity(3)), c(3));
    // The blocked and the plain product agree with the definition.
    const uint64_t seed = 14120;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> entry(-3, 3);
    // Sizes 33, 34 and 35 are sampled at the first, middle and last indices, so the edges of the
    // product are compared with a plain triple sum over k.
    PolyMatrix p(33, 34, X), q(34, 35, X);
    for (Poly<Rational>& e : p.entries()) e = c(entry(gen)) * x_var() + c(entry(gen));
    for (Poly<Rational>& e : q.entries()) e = c(entry(gen)) * x_var() * x_var() + c(entry(gen));
    const PolyMatrix r = poly_matrix_multiply(p, q);
    for (std::size_t i : {0u, 17u, 32u}) {
        for (std::size_t j : {0u, 31u, 34u}) {
            Poly<Rational> s = c(0);
            for (std::size_t k = 0; k < 34; ++k) s = s + p.at(i, k) * q.at(k, j);
            EXPECT_EQ(r.at(i, j), s);
        }
    }
    // Adding p to itself must equal scaling p by the constant 2.
    EXPECT_EQ(poly_matrix_add(p, p), poly_matrix_scale(p, c(2)));
}

TEST(PolyDeterminant, KnownValues) {
    PolyMatrix a(2, 2, X);
    a.at(0, 0) = x_var(), a.at(0, 1) = c(1), a.at(1, 0) = c(1), a.at(1, 1) = x_var();
    // det [[x,1],[1,x]] = x·x - 1·1.
    EXPECT_EQ(poly_determinant(a), x_var() * x_var() - c(1));
    // The 0x0 determinant is the empty product 1.
    EXPECT_EQ(poly_determinant(PolyMatrix(0, 0, X)), c(1));
    EXPECT_THROW(poly_determinant(PolyMatrix(2, 3, X)), Error);
    // The off-diagonal entries stay at their initial value, so the determinant is the product
    // (x-1)…(x-9). Both the default and the Bareiss routine must reproduce it.
    PolyMatrix d(9, 9, X);
    Poly<Rational> product = c(1);
    for (std::size_t i = 0; i < 9; ++i) {
        d.at(i, i) = x_var() - c(static_cast<long>(i + 1));
        product = product * d.at(i, i);
    }
    EXPECT_EQ(poly_determinant(d), product);
    EXPECT_EQ(poly_determinant_bareiss(d), product);
    // Column 0 is never set, so the determinant is the zero polynomial, whose term list is empty.
    PolyMatrix z(4, 4, X);
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 1; j < 4; ++j) z.at(i, j) = x_var() + c(static_cast<long>(i * j));
    }
    EXPECT_TRUE(poly_determinant(z).terms.empty());
}

// Determinants agree with the rational determinant of their specialisations,
// also a univariate one of degree 400 (beyond 300 interpolation points) and
// multivariate ones by Bareiss's elimination.
TEST(PolyDeterminant, AgreesWithSpecialisations) {
    const uint64_t seed = 14121;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> entry(-5, 5);
    {
        // Entries have degree 40, so a 10x10 determinant can reach degree 400. It is checked at
        // three integer points against the rational determinant.
        PolyMatrix a(10, 10, X);
        for (Poly<Rational>& e : a.entries()) {
            e = c(entry(gen)) * poly_pow(x_var(), 40) + c(entry(gen)) * poly_pow(x_var(), 7) + c(entry(gen));
        }
        const Poly<Rational> det = poly_determinant(a);
        for (long t : {-2L, 3L, 11L}) {
            EXPECT_EQ(evaluate_univariate(det, Rational(t)), determinant(evaluate(a, {Rational(t)})));
        }
    }
    // Bivariate entries of the form a·xy + b·y + c·x + d, over the variable list x, y.
    const std::vector<std::string> XY = {"x", "y"};
    const Poly<Rational> px(std::size_t{0}, XY), py(std::size_t{1}, XY);
    for (std::size_t n : {4u, 5u, 6u}) {
        PolyMatrix a(n, n, XY);
        for (Poly<Rational>& e : a.entries()) {
            e = c(entry(gen), XY) * px * py + c(entry(gen), XY) * py + c(entry(gen), XY) * px + c(entry(gen), XY);
        }
        const Poly<Rational> det = poly_determinant(a);
        for (int k = 0; k < 3; ++k) {
            // The points have denominators 3 and 2, so evaluation is exercised on non-integers.
            const std::vector<Rational> pt = {Rational(entry(gen), 3), Rational(entry(gen), 2)};
            EXPECT_EQ(evaluate_polynomial(det, pt), determinant(evaluate(a, pt)));
        }
    }
}

}  // namespace
}  // namespace tovalix

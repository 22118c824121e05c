// Tests of exact eigenvalues and eigenvectors: the eigenvalues with their
// multiplicities sum to the trace and multiply to the determinant (radicals
// evaluated on principal branches), every pair
// satisfies (A - lambda I) v = 0 exactly, and every generalised vector maps
// to an eigenvector.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "matrix/determinant.h"
#include "matrix/eigen_2x2.h"
#include "matrix/eigen_isolation.h"
#include "matrix/eigenvalues.h"
#include "matrix/matrix_norms.h"
#include "poly/sturm.h"
#include "matrix/charpoly.h"
#include "numeric/complex_evaluation.h"
#include "tests/matrix/eig_support.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using eig_test::matrix_of;
using C = std::complex<long double>;


// The value of an expression of numbers, pi and radicals on principal branches.
C complex_value(const Expr& e) {
    const ComplexBigFloat z = evaluate_complex(e, {}, 128);
    return C(static_cast<long double>(z.re.to_double()), static_cast<long double>(z.im.to_double()));
}

// Sum and product of the values against the trace and the determinant,
// roots checked against the characteristic polynomial one by one.
void check_values(const RationalMatrix& a, const EigenvalueResult& r) {
    ASSERT_EQ(r.values.size(), a.rows()) << r.method;
    ASSERT_EQ(r.approximations.size(), a.rows());
    C sum = 0, product = 1;
    const std::vector<Rational> c = eig_test::coefficients_of(charpoly(a, "x"));
    for (const Expr& v : r.values) {
        const C z = complex_value(v);
        sum += z;
        product *= z;
        C p = 0;
        for (std::size_t k = c.size(); k-- > 0;) p = p * z + C(static_cast<long double>(c[k].to_double()));
        EXPECT_LT(std::abs(p), 1e-6L * (1 + std::pow(std::abs(z), static_cast<long double>(a.rows()))))
            << expr_to_string(v);
    }
    const long double tr = trace(a).to_double(), det = determinant(a).to_double();
    EXPECT_LT(std::abs(sum - C(tr)), 1e-8L * (1 + std::fabs(tr)));
    EXPECT_LT(std::abs(product - C(det)), 1e-8L * (1 + std::fabs(det)));
}

void check_pairs(const RationalMatrix& a, const std::vector<EigenPair>& pairs) {
    std::vector<std::vector<Rational>> eigen;  // eigenvectors seen, for the generalised check
    for (const EigenPair& p : pairs) {
        if (p.vector.empty()) continue;
        ASSERT_TRUE(p.eigenvalue.is_number());
        RationalMatrix b = a;
        for (std::size_t i = 0; i < a.rows(); ++i) b.at(i, i) -= expr_numeric_value(p.eigenvalue);
        const std::vector<Rational> image = matrix_vector_product(b, p.vector);
        if (!p.generalized) {
            EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](const Rational& x) { return x.is_zero(); }));
            eigen.push_back(p.vector);
        } else {
            EXPECT_NE(std::find(eigen.begin(), eigen.end(), image), eigen.end()) << "generalised vector";
        }
    }
}

std::vector<std::string> texts(const EigenvalueResult& r) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < r.values.size(); ++k)
        out.push_back(r.approximations[k].empty() ? expr_to_string(r.values[k]) : r.approximations[k]);
    return out;
}

TEST(Eigenvalues, RationalValuesInOrderWithMultiplicity) {
    Context ctx;
    struct Case {
        const char* name;
        RationalMatrix a;
        std::vector<std::string> expected;
    } cases[] = {
        {"[[5]]", matrix_of({{R(5)}}), {"5"}},
        {"[[2, 1], [1, 2]]", matrix_of({{R(2), R(1)}, {R(1), R(2)}}), {"1", "3"}},
        {"diag(1, 1, -2)", diagonal({1, 1, -2}), {"-2", "1", "1"}},
        // Order 5 and more used to give no values at all.
        {"eye(5)", identity_matrix(5), {"1", "1", "1", "1", "1"}},
        {"diag(0, 1, 2, 3, 4)", diagonal({0, 1, 2, 3, 4}), {"0", "1", "2", "3", "4"}},
        {"[[1/2, 0], [0, 1/3]]", matrix_of({{R(1, 2), R(0)}, {R(0), R(1, 3)}}), {"1/3", "1/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EigenvalueResult r = eigenvalues(ctx, c.a, "lambda");
        EXPECT_TRUE(r.solved);
        EXPECT_EQ(texts(r), c.expected);
        check_values(c.a, r);
    }
    EXPECT_TRUE(eigenvalues(ctx, RationalMatrix(), "lambda").values.empty());
}

TEST(Eigenvalues, RadicalsAndCertifiedNumbers) {
    Context ctx;
    // The 5 x 5 circulant with three consecutive ones per row: 3 and two
    // quadratic pairs (its row norm bound 2 is below the eigenvalue 3).
    RationalMatrix circulant(5, 5);
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t k = 0; k < 3; ++k) circulant.at(i, (i + k) % 5) = R(1);
    // Companion matrix of x^5 - x - 1, irreducible: certified approximations.
    RationalMatrix companion(5, 5);
    for (std::size_t i = 1; i < 5; ++i) companion.at(i, i - 1) = R(1);
    companion.at(0, 4) = R(1);
    companion.at(1, 4) = R(1);
    struct Case {
        const char* name;
        RationalMatrix a;
        bool solved;
    } cases[] = {
        {"[[1, 1], [1, 0]]", matrix_of({{R(1), R(1)}, {R(1), R(0)}}), true},
        {"rotation", matrix_of({{R(0), R(-1)}, {R(1), R(0)}}), true},
        {"cubic, three real roots", matrix_of({{R(0), R(1), R(0)}, {R(0), R(0), R(1)}, {R(1), R(3), R(0)}}), true},
        {"cubic, one real root", matrix_of({{R(0), R(1), R(0)}, {R(0), R(0), R(1)}, {R(2), R(0), R(0)}}), true},
        {"quartic", matrix_of({{R(0), R(1), R(0), R(0)}, {R(0), R(0), R(1), R(0)}, {R(0), R(0), R(0), R(1)},
                               {R(-3), R(1), R(0), R(2)}}), true},
        {"circulant", circulant, true},
        {"companion of x^5 - x - 1", companion, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EigenvalueResult r = eigenvalues(ctx, c.a, "lambda");
        EXPECT_EQ(r.solved, c.solved) << r.method;
        check_values(c.a, r);
    }
    const EigenvalueResult r = eigenvalues(ctx, companion, "lambda");
    EXPECT_EQ(r.approximations.back(), "1.16730397826");  // the real root, last by real part
}

TEST(Eigenvalues, RandomIntegerMatrices) {
    Context ctx;
    const unsigned seed = 3041;
    std::mt19937_64 gen(seed);
    for (std::size_t n : {2u, 3u, 4u, 6u}) {
        const RationalMatrix a = eig_test::random_matrix(gen, n, 5);
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + matrix_to_string(a));
        check_values(a, eigenvalues(ctx, a, "lambda"));
    }
}

TEST(Eigenvectors, PairsAndGeneralisedVectors) {
    Context ctx;
    struct Case {
        const char* name;
        RationalMatrix a;
        std::size_t eigen, generalised;
    } cases[] = {
        {"[[5]]", matrix_of({{R(5)}}), 1, 0},
        {"[[2, 1], [1, 2]]", matrix_of({{R(2), R(1)}, {R(1), R(2)}}), 2, 0},
        {"Jordan block", matrix_of({{R(1), R(1)}, {R(0), R(1)}}), 1, 1},
        {"identity", identity_matrix(2), 2, 0},
        {"eye(5)", identity_matrix(5), 5, 0},
        // Only e1 lies in the image of A - 2I: one chain of length two.
        {"3 x 3 Jordan with a 1 x 1 block", matrix_of({{R(2), R(1), R(0)}, {R(0), R(2), R(0)}, {R(0), R(0), R(2)}}), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EigenPair> pairs = eigenvectors(ctx, c.a, "lambda");
        const auto generalised = std::count_if(pairs.begin(), pairs.end(), [](const EigenPair& p) { return p.generalized; });
        EXPECT_EQ(pairs.size() - static_cast<std::size_t>(generalised), c.eigen);
        EXPECT_EQ(static_cast<std::size_t>(generalised), c.generalised);
        check_pairs(c.a, pairs);
    }
    // The eigenvalue 3 once came as the unsimplified (4 + sqrt(4))/2, not a number, and got no vector.
    const std::vector<EigenPair> two = eigenvectors(ctx, matrix_of({{R(2), R(1)}, {R(1), R(2)}}), "lambda");
    EXPECT_EQ(two[1].vector, (std::vector<Rational>{R(1), R(1)}));
    EXPECT_EQ(two[0].vector, (std::vector<Rational>{R(1), R(-1)}));
    // Irrational eigenvalues get no rational vector.
    const std::vector<EigenPair> golden = eigenvectors(ctx, matrix_of({{R(1), R(1)}, {R(1), R(0)}}), "lambda");
    ASSERT_EQ(golden.size(), 2u);
    EXPECT_TRUE(golden[0].vector.empty());
    EXPECT_THROW(eigenvectors(ctx, RationalMatrix(2, 3), "lambda"), Error);
}

TEST(Eigenvectors, SymmetricGroupsAreOrthogonal) {
    Context ctx;
    const RationalMatrix a = matrix_of({{R(2), R(1), R(1)}, {R(1), R(2), R(1)}, {R(1), R(1), R(2)}});
    const std::vector<EigenPair> pairs = eigenvectors_symmetric(ctx, a, "lambda");
    ASSERT_EQ(pairs.size(), 3u);
    check_pairs(a, pairs);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        for (std::size_t j = i + 1; j < pairs.size(); ++j)
            EXPECT_TRUE(dot_product(pairs[i].vector, pairs[j].vector).is_zero());
    EXPECT_EQ(eigenvectors_symmetric(ctx, identity_matrix(2), "lambda").size(), 2u);
    EXPECT_THROW(eigenvectors_symmetric(ctx, RationalMatrix(2, 3), "lambda"), Error);
}

TEST(Eigen2x2, CharpolyAndPairs) {
    Context ctx;
    EXPECT_EQ(charpoly_2x2(matrix_of({{R(1), R(2)}, {R(3), R(4)}}), "x").to_string(),
              charpoly(matrix_of({{R(1), R(2)}, {R(3), R(4)}}), "x").to_string());
    EXPECT_THROW(charpoly_2x2(identity_matrix(3), "x"), Error);
    // Every vector non-zero and annihilated: a01 != 0, a10 != 0 only, diagonal.
    for (const RationalMatrix& a : {matrix_of({{R(2), R(1)}, {R(1), R(2)}}), matrix_of({{R(5), R(0)}, {R(7), R(5)}}),
                                    matrix_of({{R(1), R(0)}, {R(0), R(3)}}), identity_matrix(2),
                                    matrix_of({{R(0), R(-1)}, {R(1), R(0)}})}) {
        SCOPED_TRACE(matrix_to_string(a));
        const std::vector<ExprEigenPair> pairs = eigenpairs_2x2(ctx, a);
        ASSERT_EQ(pairs.size(), 2u);
        std::vector<C> seen;
        for (const ExprEigenPair& p : pairs) {
            const C l = complex_value(p.eigenvalue), v0 = complex_value(p.eigenvector[0]),
                    v1 = complex_value(p.eigenvector[1]);
            EXPECT_GT(std::abs(v0) + std::abs(v1), 1e-12L);
            const C r0 = (C(a.at(0, 0).to_double()) - l) * v0 + C(a.at(0, 1).to_double()) * v1;
            const C r1 = C(a.at(1, 0).to_double()) * v0 + (C(a.at(1, 1).to_double()) - l) * v1;
            EXPECT_LT(std::abs(r0) + std::abs(r1), 1e-12L);
            seen.push_back(v0);
        }
    }
}

TEST(EigenIsolation, SturmWithConfirmedRefinement) {
    Context ctx;
    // Symmetric circulant with three consecutive ones per row: eigenvalues
    // 3 and 1 + 2 cos(2 pi k / 5), twice each.
    RationalMatrix circulant(5, 5);
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t k = 0; k < 3; ++k) circulant.at(i, (i + 4 + k) % 5) = R(1);
    // Rotation blocks: no real eigenvalue.
    RationalMatrix rotations(6, 6);
    for (std::size_t b = 0; b < 3; ++b) {
        rotations.at(2 * b, 2 * b + 1) = R(-1);
        rotations.at(2 * b + 1, 2 * b) = R(1);
    }
    struct Case {
        const char* name;
        RationalMatrix a;
        std::vector<std::string> expected;
    } cases[] = {
        // The refinement confirms the estimates: exact values, not 1 - 1/8192.
        {"diag(1..5)", diagonal({1, 2, 3, 4, 5}), {"1", "2", "3", "4", "5"}},
        // A zero row used to give a bound of 0 and no values.
        {"diag(0, 1, 2, 3, 4)", diagonal({0, 1, 2, 3, 4}), {"0", "1", "2", "3", "4"}},
        // Two eigenvalues in one unit interval used to give one value.
        {"1/4 and 3/4", matrix_of({{R(1, 4), R(0), R(0), R(0), R(0)}, {R(0), R(3, 4), R(0), R(0), R(0)},
                                   {R(0), R(0), R(5), R(0), R(0)}, {R(0), R(0), R(0), R(6), R(0)},
                                   {R(0), R(0), R(0), R(0), R(7)}}),
         {"1/4", "3/4", "5", "6", "7"}},
        {"rotation blocks", rotations, {}},
        // Multiple eigenvalues of a symmetric matrix: one value each.
        {"diag(2, 2, 7, 7, 7)", diagonal({2, 2, 7, 7, 7}), {"2", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EigenvalueResult r = eigenvalues_sturm_qr(ctx, c.a, "lambda");
        EXPECT_EQ(texts(r), c.expected) << r.method;
        EXPECT_FALSE(r.solved);
    }
    // The circulant's eigenvalue 3 lies above its old bound 2.
    const EigenvalueResult r = eigenvalues_symmetric_sturm(ctx, circulant, "lambda");
    ASSERT_EQ(r.values.size(), 3u) << r.method;
    EXPECT_EQ(expr_to_string(r.values[2]), "3");
    EXPECT_EQ(r.method.rfind("symmetric Sturm (n=5): ", 0), 0u) << r.method;
    EXPECT_EQ(eigenvalues_sturm_qr(ctx, RationalMatrix(2, 3), "lambda").method, "matrix must be square");
    EXPECT_EQ(eigenvalues_symmetric_sturm(ctx, matrix_of({{R(1), R(2)}, {R(3), R(1)}}), "lambda").method,
              "matrix is not symmetric");
}

// Values within 2^-12 of a root each, one per distinct real root, on a
// random symmetric matrix whose eigenvalues are irrational.
TEST(EigenIsolation, RandomSymmetricMatrix) {
    Context ctx;
    const unsigned seed = 3042;
    std::mt19937_64 gen(seed);
    const RationalMatrix a = eig_test::random_symmetric(gen, 12, 20);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const EigenvalueResult r = eigenvalues_symmetric_sturm(ctx, a, "lambda");
    const Poly<Rational> p = charpoly(a, "lambda");
    ASSERT_EQ(r.values.size(), 12u) << r.method;
    const Rational w(1, 4096);
    for (const Expr& v : r.values) {
        const Rational x = expr_numeric_value(v);
        EXPECT_EQ(sturm_count_real_roots(p, x - w, x + w), 1u) << expr_to_string(v);
    }
}

}  // namespace
}  // namespace tovalix

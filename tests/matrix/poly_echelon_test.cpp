// Tests of the fraction-free echelon form, LU factorisation and rank of
// polynomial matrices, checked by identities at rational points.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"
#include "matrix/poly_echelon.h"
#include "matrix/poly_matrix.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

const std::vector<std::string> XY = {"x", "y"};
Poly<Rational> var(std::size_t i, const std::vector<std::string>& vars = X) { return Poly<Rational>(i, vars); }
const Poly<Rational> x = var(0);

PolyMatrix poly_matrix(const std::vector<std::vector<Poly<Rational>>>& rows, const std::vector<std::string>& vars = X) {
    PolyMatrix m(rows.size(), rows.empty() ? 0 : rows[0].size(), vars);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) m.at(i, j) = rows[i][j];
    return m;
}

RationalMatrix at_point(const PolyMatrix& a, const std::vector<Rational>& point) {
    RationalMatrix m(a.rows(), a.cols());
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) m.at(i, j) = evaluate_polynomial(a.at(i, j), point);
    return m;
}

RationalMatrix stacked(const RationalMatrix& a, const RationalMatrix& b) {
    RationalMatrix s(a.rows() + b.rows(), a.cols());
    for (std::size_t i = 0; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) s.at(i, j) = a.at(i, j);
    for (std::size_t i = 0; i < b.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) s.at(a.rows() + i, j) = b.at(i, j);
    return s;
}

bool is_row_echelon(const PolyMatrix& u, std::size_t rank) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < u.rows(); ++i) {
        std::size_t lead = 0;
        while (lead < u.cols() && u.at(i, lead).is_zero()) ++lead;
        if ((i < rank) != (lead < u.cols())) return false;
        if (i < rank && i > 0 && lead <= last) return false;
        last = lead;
    }
    return true;
}

// P * A = L * D^-1 * U at a point where no scale vanishes (checked in exact rationals):
// every scale is a non-zero polynomial, so of the points start, start + 1, ...
// (each coordinate moved) one of the first few avoids their zeros.
void expect_lu_identity(const PolyMatrix& a, const PolyLUResult& f, std::vector<Rational> point) {
    const std::size_t m = a.rows();
    ASSERT_EQ(f.L.rows(), m);
    ASSERT_EQ(f.U.rows(), m);
    ASSERT_EQ(f.U.cols(), a.cols());
    const std::vector<Poly<Rational>> d = poly_lu_scales(f);
    for (const Poly<Rational>& s : d) ASSERT_FALSE(s.is_zero()) << "a scale of the factorisation is zero";
    std::vector<Rational> dv;
    for (int shift = 0;; ++shift) {
        ASSERT_LT(shift, 16) << "every point tried is a zero of a scale";
        dv.clear();
        for (const Poly<Rational>& s : d) dv.push_back(evaluate_polynomial(s, point));
        if (std::none_of(dv.begin(), dv.end(), [](const Rational& v) { return v.is_zero(); })) break;
        for (Rational& coordinate : point) coordinate = coordinate + Rational(1);
    }
    const RationalMatrix L = at_point(f.L, point), U = at_point(f.U, point), A = at_point(a, point);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t k = i + 1; k < m; ++k) EXPECT_TRUE(f.L.at(i, k).is_zero());
        for (std::size_t k = 0; k < i && k < a.cols(); ++k) EXPECT_TRUE(f.U.at(i, k).is_zero());
    }
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < a.cols(); ++j) {
            Rational s(0);
            for (std::size_t k = 0; k <= i; ++k) s = s + L.at(i, k) / dv[k] * U.at(k, j);
            EXPECT_EQ(s, A.at(f.row_perm[i], j)) << "entry (" << i << ", " << j << ")";
        }
    }
}

// d * R from poly_reduced_echelon is the reduced row echelon form R of a:
// pivots d with zeros above and below, zero rows past the rank, and
// d * A = A(:, pivots) * (d * R) exactly, so R's rows span A's row space
// (the reduced form is unique).
void expect_reduced_echelon(const PolyMatrix& a, const PolyReducedEchelon& r, std::size_t rank) {
    ASSERT_EQ(r.pivot_columns.size(), rank);
    ASSERT_FALSE(r.denominator.is_zero());
    for (std::size_t k = 0; k < rank; ++k) {
        if (k > 0) {
            EXPECT_LT(r.pivot_columns[k - 1], r.pivot_columns[k]);
        }
        for (std::size_t j = 0; j < r.pivot_columns[k]; ++j) EXPECT_TRUE(r.scaled.at(k, j).is_zero());
        for (std::size_t i = 0; i < a.rows(); ++i)
            EXPECT_EQ(r.scaled.at(i, r.pivot_columns[k]), i == k ? r.denominator : c(0, a.variables()));
    }
    for (std::size_t i = rank; i < a.rows(); ++i)
        for (std::size_t j = 0; j < a.cols(); ++j) EXPECT_TRUE(r.scaled.at(i, j).is_zero());
    for (std::size_t i = 0; i < a.rows(); ++i) {
        for (std::size_t j = 0; j < a.cols(); ++j) {
            Poly<Rational> s = c(0, a.variables());
            for (std::size_t k = 0; k < rank; ++k) s = s + a.at(i, r.pivot_columns[k]) * r.scaled.at(k, j);
            EXPECT_EQ(s, r.denominator * a.at(i, j)) << "entry (" << i << ", " << j << ")";
        }
    }
}

TEST(PolyEchelon, KnownForms) {
    // Rows whose entry in the pivot column was zero were left unscaled, so a
    // later division dropped a remainder and this rank-4 matrix lost a row.
    const PolyMatrix a = poly_matrix({{x, c(-1), x, x + c(1)},
                                      {c(0), c(0), c(1), c(0)},
                                      {c(2), x - c(1), c(0), c(2)},
                                      {c(0), x - c(1), x + c(1), c(1)}});
    const PolyMatrix r = poly_rref(a);
    EXPECT_TRUE(is_row_echelon(r, 4)) << poly_matrix_to_string(r);
    EXPECT_EQ(poly_rank(a), 4u);

    const PolyMatrix b = poly_matrix({{x, c(1)}, {c(1), x}});
    EXPECT_EQ(poly_rref(b), poly_matrix({{x, c(1)}, {c(0), x * x - c(1)}}));

    // The pivot of least degree: row 1 before row 0.
    const PolyLUResult f = poly_lu(poly_matrix({{x * x, c(1)}, {c(1), x}}));
    EXPECT_EQ(f.row_perm, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(f.rank, 2u);
    EXPECT_EQ(f.U, poly_matrix({{c(1), x}, {c(0), c(1) - x * x * x}}));

    // A column without pivot is skipped: rank 1, not 0.
    const PolyLUResult g = poly_lu(poly_matrix({{c(0), c(1)}, {c(0), c(0)}}));
    EXPECT_EQ(g.rank, 1u);
    const PolyLUResult z = poly_lu(PolyMatrix(2, 2, X));
    EXPECT_EQ(z.rank, 0u);
    EXPECT_EQ(z.U, PolyMatrix(2, 2, X));
    EXPECT_EQ(z.row_perm, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(poly_lu(PolyMatrix(0, 0, X)).rank, 0u);
}

TEST(PolyEchelon, RankOverTheRationalFunctions) {
    struct Case {
        const char* name;
        PolyMatrix a;
        std::size_t rank;
    };
    const Poly<Rational> px = var(0, XY), py = var(1, XY);
    const std::vector<Case> cases = {
        // Specialising at x = 12345 alone gave 0 here.
        {"[x - 12345]", poly_matrix({{x - c(12345)}}), 1},
        {"[x - 12345, 0; 0, 1]", poly_matrix({{x - c(12345), c(0)}, {c(0), c(1)}}), 2},
        {"[x, x^2; 1, x]", poly_matrix({{x, x * x}, {c(1), x}}), 1},
        {"0 x 3", PolyMatrix(0, 3, X), 0},
        {"[x, y; x^2, x*y]", poly_matrix({{px, py}, {px * px, px * py}}, XY), 1},
        {"[x, y; y, x]", poly_matrix({{px, py}, {py, px}}, XY), 2},
        {"[x, y, 1; 2x, 2y, 2; 1, 1, 1]", poly_matrix({{px, py, c(1, XY)}, {c(2, XY) * px, c(2, XY) * py, c(2, XY)},
                                                       {c(1, XY), c(1, XY), c(1, XY)}}, XY), 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(poly_rank(k.a), k.rank);
        if (k.a.rows() > 0) {
            EXPECT_EQ(poly_lu(k.a).rank, k.rank);
            EXPECT_TRUE(is_row_echelon(poly_rref(k.a), k.rank));
            expect_reduced_echelon(k.a, poly_reduced_echelon(k.a), k.rank);
        }
    }
}

// On random matrices (square, wide, tall, singular, in one and two
// variables): the echelon form is row-equivalent to the input, the LU
// factors satisfy P*A = L*D^-1*U, and poly_lu_solve recovers a polynomial solution.
TEST(PolyEchelon, IdentitiesOnRandomMatrices) {
    const uint64_t seed = 14122;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> coef(-3, 3);
    const auto random_poly = [&](const std::vector<std::string>& vars) {
        Poly<Rational> p = c(coef(gen), vars);
        for (std::size_t v = 0; v < vars.size(); ++v) p = p + c(coef(gen), vars) * var(v, vars);
        if (coef(gen) > 1) p = p * var(0, vars);
        return p;
    };
    struct Shape {
        std::size_t m, n;
        bool singular;
    };
    for (const auto& vars : {X, XY}) {
        for (const Shape s : {Shape{4, 4, false}, Shape{3, 5, false}, Shape{5, 3, false}, Shape{5, 5, true}}) {
            SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.n) + " over " +
                         std::to_string(vars.size()) + " variables");
            PolyMatrix a(s.m, s.n, vars);
            for (Poly<Rational>& e : a.entries()) e = random_poly(vars);
            if (s.singular) {  // row 4 = x * row 0 + row 1
                for (std::size_t j = 0; j < s.n; ++j) a.at(4, j) = var(0, vars) * a.at(0, j) + a.at(1, j);
            }
            const std::vector<Rational> point = {Rational(7, 3), Rational(-5, 2)};
            const std::vector<Rational> pt(point.begin(), point.begin() + static_cast<long>(vars.size()));
            const std::size_t r = poly_rank(a);
            if (s.singular) {
                EXPECT_LT(r, std::min(s.m, s.n));
            }
            const PolyMatrix u = poly_rref(a);
            EXPECT_TRUE(is_row_echelon(u, r)) << poly_matrix_to_string(u);
            const RationalMatrix A = at_point(a, pt), U = at_point(u, pt);
            EXPECT_EQ(rank(A), r);
            EXPECT_EQ(rank(stacked(A, U)), r);
            expect_reduced_echelon(a, poly_reduced_echelon(a), r);
            const PolyLUResult f = poly_lu(a);
            EXPECT_EQ(f.rank, r);
            expect_lu_identity(a, f, pt);
            if (s.m == s.n && r == s.n) {
                std::vector<Poly<Rational>> want, b(s.n, c(0, vars));
                for (std::size_t j = 0; j < s.n; ++j) want.push_back(random_poly(vars));
                for (std::size_t i = 0; i < s.n; ++i)
                    for (std::size_t j = 0; j < s.n; ++j) b[i] = b[i] + a.at(i, j) * want[j];
                const std::vector<Poly<Rational>> got = poly_lu_solve(f, b);
                ASSERT_EQ(got.size(), s.n);
                for (std::size_t j = 0; j < s.n; ++j) EXPECT_EQ(got[j], want[j]);
                // det(P A) * A^-1 * b has polynomial entries whatever b is.
                const std::vector<Poly<Rational>> scaled = poly_lu_solve_scaled(f, b);
                ASSERT_EQ(scaled.size(), s.n);
                for (std::size_t j = 0; j < s.n; ++j) EXPECT_EQ(scaled[j], f.U.at(s.n - 1, s.n - 1) * want[j]);
            } else {
                EXPECT_TRUE(poly_lu_solve(f, std::vector<Poly<Rational>>(s.m, c(1, vars))).empty());
            }
        }
    }
}

// The default polynomial and equality across variable lists: the matrices
// build every zero over their own variables, and comparisons do not depend on
// the list a polynomial was written over.
TEST(PolyEquality, AcrossVariableLists) {
    const Poly<Rational> px = var(0, XY), py = var(1, XY);
    const std::vector<std::string> YX = {"y", "x"};
    EXPECT_EQ(c(0, X), c(0, {"y"}));
    EXPECT_EQ(c(0, X), Poly<Rational>());
    EXPECT_EQ(x, px);
    EXPECT_EQ(px + py, var(0, YX) + var(1, YX));
    EXPECT_NE(x + c(1), x + c(2));
    EXPECT_NE(x, x + c(1));
    EXPECT_NE(x, var(0, {"y"}));
    const std::vector<Poly<Rational>> slots(3);
    for (const Poly<Rational>& p : slots) EXPECT_EQ(p, c(0, X));
    EXPECT_EQ(PolyMatrix(2, 2, X), PolyMatrix(2, 2, XY));
}

}  // namespace
}  // namespace tovalix

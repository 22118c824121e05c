// Tests of the classification of matrix Lie algebras.
#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/lie_algebra.h"

namespace tovalix {
namespace {

RationalMatrix unit(std::size_t n, std::size_t i, std::size_t j) {
    RationalMatrix m(n, n);
    m.at(i, j) = Rational(1);
    return m;
}

// Each case gives the generators, the expected dimension of their span, the expected center
// dimension and the exact report text, which records abelian, nilpotent and solvable along with
// the dimension of [L,L].
TEST(LieAlgebra, Reports) {
    struct Case {
        const char* name;
        std::vector<RationalMatrix> generators;
        std::size_t dimension;
        std::size_t center;
        const char* text;
    };
    // d1 = diag(1, 0, 5) and d2 = diag(0, 2, 0). Diagonal matrices commute, so the "diagonal" case
    // expects dimension 2 with an abelian, 2-dimensional center.
    RationalMatrix d1(3, 3), d2(3, 3);
    d1.at(0, 0) = Rational(1), d1.at(2, 2) = Rational(5);
    d2.at(1, 1) = Rational(2);
    // The pairs i < j give 3 + 2 + 1 = 6 units. [L,L] is spanned by the units with j - i >= 2,
    // namely (0,2), (0,3) and (1,3), so its dimension is 3; only E_03 commutes with all of them,
    // so the center has dimension 1.
    std::vector<RationalMatrix> upper4;  // strictly upper triangular 4 x 4
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j) upper4.push_back(unit(4, i, j));
    // Adding the 4 diagonal units gives 6 + 4 = 10. Brackets with the diagonal return every
    // strictly upper unit, so [L,L] has dimension 6, and the identity, a sum of diagonal units,
    // spans the center.
    std::vector<RationalMatrix> upper4_all = upper4;  // upper triangular 4 x 4
    for (std::size_t i = 0; i < 4; ++i) upper4_all.push_back(unit(4, i, i));
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0, "trivial Lie algebra"},
        {"Heisenberg", heisenberg_lie_basis(), 3, 1, "Lie algebra: non-abelian, nilpotent, solvable; [L,L] dim 1"},
        {"sl(2)", sl2_lie_basis(), 3, 0, "Lie algebra: non-abelian, not nilpotent, not solvable; [L,L] dim 3"},
        {"so(3)", so3_lie_basis(), 3, 0, "Lie algebra: non-abelian, not nilpotent, not solvable; [L,L] dim 3"},
        {"one generator", {unit(2, 0, 1)}, 1, 1, "Lie algebra: abelian, nilpotent, solvable; [L,L] dim 0"},
        {"multiples", {unit(2, 0, 1), matrix_scale(unit(2, 0, 1), Rational(3))}, 1, 2,
         "Lie algebra: abelian, nilpotent, solvable; [L,L] dim 0"},
        {"diagonal", {d1, d2}, 2, 2, "Lie algebra: abelian, nilpotent, solvable; [L,L] dim 0"},
        {"upper triangular 2 x 2", {unit(2, 0, 0), unit(2, 0, 1), unit(2, 1, 1)}, 3, 1,
         "Lie algebra: non-abelian, not nilpotent, solvable; [L,L] dim 1"},
        // Nilpotent of class 3: its lower central series is longer than two
        // steps, which once read as "not nilpotent".
        {"strictly upper triangular 4 x 4", upper4, 6, 1, "Lie algebra: non-abelian, nilpotent, solvable; [L,L] dim 3"},
        {"upper triangular 4 x 4", upper4_all, 10, 1,
         "Lie algebra: non-abelian, not nilpotent, solvable; [L,L] dim 6"},
    };
    for (const Case& k : cases) {
        // Tags each failed expectation with the case name, so a failing row in the table can be
        // identified.
        SCOPED_TRACE(k.name);
        const LieAlgebraReport r = lie_algebra_report(k.generators);
        EXPECT_EQ(r.dimension, k.dimension);
        EXPECT_EQ(r.center_dimension, k.center);
        EXPECT_EQ(r.text, k.text);
    }
}

TEST(LieAlgebra, SpanDimension) {
    // Setting both diagonal entries to 2 makes two = 2I, a multiple of the identity. The span of
    // {I, 2I, E_01} is therefore 2, not 3.
    RationalMatrix two = identity_matrix(2);
    two.at(0, 0) = two.at(1, 1) = Rational(2);
    EXPECT_EQ(matrix_span_dimension({identity_matrix(2), two, unit(2, 0, 1)}), 2u);
    // An empty list spans the zero space.
    EXPECT_EQ(matrix_span_dimension({}), 0u);
    // Matrices of different shapes cannot share one span and must throw Error, just like a report
    // on mixed sizes or on a non-square 2 x 3 matrix.
    EXPECT_THROW(matrix_span_dimension({identity_matrix(2), RationalMatrix(1, 2)}), Error);
    EXPECT_THROW(lie_algebra_report({identity_matrix(2), identity_matrix(3)}), Error);
    EXPECT_THROW(lie_algebra_report({RationalMatrix(2, 3)}), Error);
}

}  // namespace
}  // namespace tovalix

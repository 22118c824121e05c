// Tests of the integer echelon form: U a = H, det U = +1 or -1, H in Hermite form.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/hermite_form.h"
#include "matrix/matrix_multiply.h"
#include "tests/matrix/eig_support.h"
#include "matrix_test_util.h"

namespace tovalix {
namespace {

using namespace matrix_test;

using eig_test::matrix_of;


// Requires ok, U a equal to H exactly and |det U| = 1, so U is invertible over the integers.
void check_hermite(const RationalMatrix& a, const IntegerEchelonResult& r) {
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(matrix_multiply(r.U, a), r.H) << matrix_to_string(r.U) << " " << matrix_to_string(r.H);
    EXPECT_EQ(determinant(r.U).abs(), R(1)) << matrix_to_string(r.U);
    // Echelon: pivots strictly move right, positive, entries above them reduced.
    std::size_t last = 0;
    bool zero_rows = false;
    for (std::size_t i = 0; i < r.H.rows(); ++i) {
        std::size_t c = 0;
        while (c < r.H.cols() && r.H.at(i, c).is_zero()) ++c;
        // The flag stays set, so a nonzero row that comes after a zero row fails the check below.
        if (c == r.H.cols()) {
            zero_rows = true;
            continue;
        }
        EXPECT_FALSE(zero_rows) << "non-zero row below a zero row";
        // Row 0 is exempt: last starts at 0, and a first pivot in column 0 would otherwise fail.
        if (i > 0) {
            EXPECT_GT(c, last);
        }
        last = c;
        EXPECT_TRUE(r.H.at(i, c).is_positive());
        // Each entry above the pivot must lie in [0, pivot): for a pivot of 3 only 0, 1 and 2
        // pass.
        for (std::size_t k = 0; k < i; ++k) {
            EXPECT_FALSE(r.H.at(k, c).is_negative());
            EXPECT_LT(r.H.at(k, c), r.H.at(i, c));
        }
    }
}

// The exact H and U pin one transform. For [[2], [3]]: -1*2 + 1*3 = 1 and 3*2 - 2*3 = 0, with det
// U = 2 - 3 = -1; for [[-3]], U = [[-1]] makes the pivot positive.
TEST(IntegerEchelon, Table) {
    struct Case {
        const char* name;
        RationalMatrix a;
        RationalMatrix H, U;
    } cases[] = {
        {"[[-3]]", matrix_of({{R(-3)}}), matrix_of({{R(3)}}), matrix_of({{R(-1)}})},
        {"[[2], [3]]", matrix_of({{R(2)}, {R(3)}}), matrix_of({{R(1)}, {R(0)}}),
         matrix_of({{R(-1), R(1)}, {R(3), R(-2)}})},
        {"zero column first", matrix_of({{R(0), R(2)}, {R(0), R(4)}}), matrix_of({{R(0), R(2)}, {R(0), R(0)}}),
         matrix_of({{R(1), R(0)}, {R(2), R(-1)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntegerEchelonResult r = integer_echelon_with_transform(c.a);
        check_hermite(c.a, r);
        EXPECT_EQ(r.H, c.H) << matrix_to_string(r.H);
        EXPECT_EQ(r.U, c.U) << matrix_to_string(r.U);
    }
}

// The entries above a pivot used to be reduced by a column operation that U
// does not record, breaking U a = H.
TEST(IntegerEchelon, ReductionAbovePivotsKeepsTheTransform) {
    const RationalMatrix a = matrix_of({{R(2), R(7), R(1)}, {R(0), R(3), R(5)}, {R(4), R(1), R(9)}});
    check_hermite(a, integer_echelon_with_transform(a));
}

TEST(IntegerEchelon, RandomMatrices) {
    const unsigned seed = 3022;
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> entry(-20, 20), size(1, 6);
    // Both sizes are drawn independently from 1 to 6, so non-square shapes occur. Every third
    // round divides the entries by 7, which truncates toward zero (-20 becomes -2) and leaves many
    // zero entries.
    for (int round = 0; round < 12; ++round) {
        RationalMatrix a(static_cast<std::size_t>(size(gen)), static_cast<std::size_t>(size(gen)));
        for (Rational& v : a.data()) v = R(round % 3 == 0 ? entry(gen) / 7 : entry(gen));
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + matrix_to_string(a));
        check_hermite(a, integer_echelon_with_transform(a));
    }
}

TEST(IntegerEchelon, ShapesAndFractions) {
    // An input with no rows reports failure through ok rather than by throwing. A non-integer
    // entry such as 1/2 throws an Error with code 400.
    EXPECT_FALSE(integer_echelon_with_transform(RationalMatrix(0, 3)).ok);
    try {
        integer_echelon_with_transform(matrix_of({{Rational(1, 2), R(1)}}));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 400);
    }
}

}  // namespace
}  // namespace tovalix

// Tests of the rational matrix products (plain, blocked, Strassen) and the commutator.
#include <gtest/gtest.h>

#include <random>

#include "base/deadline.h"
#include "base/error.h"
#include "matrix/matrix_multiply.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

// Fractions for the small shapes; integers keep the large ones quick.
RationalMatrix random_product_operand(std::mt19937_64& gen, std::size_t m, std::size_t n) {
    std::uniform_int_distribution<long> entry(-9, 9), den(1, m * n < 10000 ? 3 : 1);
    RationalMatrix a(m, n);
    for (Rational& e : a.data()) e = Rational(entry(gen), den(gen));
    return a;
}

// Entry (i, j) by the definition.
Rational entry_of_product(const RationalMatrix& a, const RationalMatrix& b, std::size_t i, std::size_t j) {
    Rational s(0);
    for (std::size_t l = 0; l < a.cols(); ++l) s += a.at(i, l) * b.at(l, j);
    return s;
}

// Plain (48), blocked (49, 300 x 49 x 300) and Strassen (257, with odd sizes
// in the recursion) products agree with the definition.
TEST(MatrixMultiply, EveryMethodGivesTheProduct) {
    const uint64_t seed = 14102;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 gen(seed);
    const struct {
        std::size_t m, k, n;
    } shapes[] = {{48, 48, 48}, {49, 49, 49}, {300, 49, 60}, {257, 257, 257}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(std::to_string(s.m) + " x " + std::to_string(s.k) + " x " + std::to_string(s.n));
        const RationalMatrix a = random_product_operand(gen, s.m, s.k), b = random_product_operand(gen, s.k, s.n);
        const RationalMatrix p = matrix_multiply(a, b);
        std::uniform_int_distribution<std::size_t> row(0, s.m - 1), col(0, s.n - 1);
        for (int t = 0; t < 40; ++t) {
            const std::size_t i = t == 0 ? s.m - 1 : row(gen), j = t == 0 ? s.n - 1 : col(gen);
            ASSERT_EQ(p.at(i, j), entry_of_product(a, b, i, j)) << i << ", " << j;
        }
    }
    EXPECT_THROW(matrix_multiply(RationalMatrix(2, 3), RationalMatrix(2, 3)), Error);
    EXPECT_EQ(matrix_multiply(RationalMatrix(2, 0), RationalMatrix(0, 3)), RationalMatrix(2, 3));
}

TEST(MatrixMultiply, LieBracketAndCalibration) {
    RationalMatrix e(2, 2), f(2, 2), h(2, 2);
    e.at(0, 1) = Rational(1);
    f.at(1, 0) = Rational(1);
    h.at(0, 0) = Rational(1);
    h.at(1, 1) = Rational(-1);
    EXPECT_EQ(lie_bracket(e, f), h);
    EXPECT_THROW(lie_bracket(RationalMatrix(2, 2), RationalMatrix(3, 3)), Error);
    EXPECT_EQ(calibrate_matrix_thresholds(false),
              "Matrix threshold calibration:\n  Thresholds: Strassen \u2265 512, CRT determinant \u2265 8");
}

}  // namespace
}  // namespace tovalix

namespace tovalix {
namespace {

// Squaring doubles the digits of the entries at every step: forty squarings
// of [2 3; 4 5] would need entries of 2^41 bits. Under a one-second limit the
// repeated squaring ends with the time-limit error soon after that second,
// however large the entries have grown.
TEST(MatrixMultiply, RepeatedSquaringEndsAtTheDeadline) {
    RationalMatrix a(2, 2);
    a.at(0, 0) = Rational(2);
    a.at(0, 1) = Rational(3);
    a.at(1, 0) = Rational(4);
    a.at(1, 1) = Rational(5);
    set_wall_clock_limit(1);
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kThread);
    int squarings = 0;
    try {
        for (; squarings < 40; ++squarings) a = matrix_multiply(a, a);
        ADD_FAILURE() << "forty squarings within a second";
    } catch (const Error& e) {
        EXPECT_TRUE(e.code() == static_cast<int>(ErrorCode::kTimedOut) ||
                    e.code() == static_cast<int>(ErrorCode::kResourceLimit))
            << e.what();
    }
    set_wall_clock_limit(0);
    // the limit, then the longest stretch between two polls (a product of
    // entries that have grown past a second's worth)
    EXPECT_LT(cpu.seconds(), 1.0 + 5.0 * test_support::kSanitizerSlowdown) << "after " << squarings << " squarings";
}

}  // namespace
}  // namespace tovalix

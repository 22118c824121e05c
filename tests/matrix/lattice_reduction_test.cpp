// LLL reduction and its variants: every result is checked against a
// Gram-Schmidt orthogonalisation computed here in exact rationals (size
// reduction |mu| <= 1/2 and the Lovasz condition), basis = transform * input
// and det(transform) = +-1; known answers for the small cases; integer
// relations have residuals below the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "matrix/determinant.h"
#include "matrix/matrix_multiply.h"
#include "matrix/integer_relation.h"
#include "numbertheory/lattice_reduction.h"
#include "matrix/lattice_reduction_rational.h"

namespace tovalix {
namespace {

RationalMatrix matrix(const std::vector<std::vector<long>>& rows) {
    const std::size_t cols = rows.empty() ? 0 : rows[0].size();
    RationalMatrix m(rows.size(), cols);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < cols; ++j) m.at(i, j) = Rational(rows[i][j]);
    }
    return m;
}

Rational dot(const RationalMatrix& a, std::size_t i, const std::vector<Rational>& v) {
    Rational s(0);
    for (std::size_t c = 0; c < a.cols(); ++c) s += a.at(i, c) * v[c];
    return s;
}

// basis = transform * input, det(transform) = +-1, and, for a complete
// reduction with parameter delta, size reduction and the Lovasz condition
// (zero Gram-Schmidt vectors give mu = 0 and no condition).
void expect_reduced(const RationalMatrix& input, const LLLResult& r, double delta, bool check_lovasz = true) {
    ASSERT_EQ(r.basis.rows(), input.rows());
    ASSERT_EQ(r.transform.rows(), input.rows());
    EXPECT_TRUE(matrix_multiply(r.transform, input) == r.basis) << matrix_to_string(r.basis);
    if (input.rows() > 0) {
        const Rational det = determinant(r.transform);
        EXPECT_TRUE(det == Rational(1) || det == Rational(-1)) << matrix_to_string(r.transform);
    }
    if (!check_lovasz || !r.complete) return;
    const std::size_t n = r.basis.rows(), m = r.basis.cols();
    std::vector<std::vector<Rational>> star(n, std::vector<Rational>(m));
    std::vector<Rational> B(n);
    std::vector<std::vector<Rational>> mu(n, std::vector<Rational>(n));
    for (std::size_t i = 0; i < n; ++i) {
        star[i] = r.basis.row(i);
        for (std::size_t j = 0; j < i; ++j) {
            mu[i][j] = B[j].is_zero() ? Rational(0) : dot(r.basis, i, star[j]) / B[j];
            for (std::size_t c = 0; c < m; ++c) star[i][c] -= mu[i][j] * star[j][c];
        }
        B[i] = Rational(0);
        for (std::size_t c = 0; c < m; ++c) B[i] += star[i][c] * star[i][c];
    }
    const Rational half(1, 2);
    const Rational d(static_cast<long>(std::floor(1e6 * delta)), 1000000);
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(half < mu[i][j] || mu[i][j] < -half) << "mu " << i << "," << j << " = " << mu[i][j].to_string();
        }
        if (B[i - 1].is_zero()) continue;
        EXPECT_FALSE(B[i] + mu[i][i - 1] * mu[i][i - 1] * B[i - 1] < d * B[i - 1]) << "Lovasz fails at " << i;
    }
}

TEST(LLL, KnownSmallCases) {
    struct Case {
        std::vector<std::vector<long>> input;
        double delta;
        std::vector<std::vector<long>> basis, transform;
        uint64_t swaps;
    };
    const Case cases[] = {
        {{{1, 1}, {1, 0}}, 0.75, {{0, -1}, {1, 0}}, {{-1, 1}, {0, 1}}, 1},
        {{{1, 0}, {1, 1}}, 0.75, {{1, 0}, {0, 1}}, {{1, 0}, {-1, 1}}, 0},
        {{{3, 4, 5}}, 0.75, {{3, 4, 5}}, {{1}}, 0},
        // delta <= 0: size reduction only.
        {{{1, 0}, {7, 1}, {1, 1}}, 0.0, {{1, 0}, {0, 1}, {0, 0}}, {{1, 0, 0}, {-7, 1, 0}, {6, -1, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(matrix_to_string(matrix(c.input)));
        const LLLResult r = lll_reduce(matrix(c.input), c.delta);
        EXPECT_EQ(matrix_to_string(r.basis), matrix_to_string(matrix(c.basis)));
        EXPECT_EQ(matrix_to_string(r.transform), matrix_to_string(matrix(c.transform)));
        EXPECT_EQ(r.swaps, c.swaps);
        EXPECT_TRUE(r.complete);
        expect_reduced(matrix(c.input), r, c.delta, c.delta > 0);
    }
    const LLLResult empty = lll_reduce(RationalMatrix(0, 3), 0.75);
    EXPECT_EQ(empty.basis.rows(), 0u);
    EXPECT_EQ(empty.transform.rows(), 0u);
}

TEST(LLL, DependentRowsBecomeZero) {
    const std::vector<RationalMatrix> inputs = {
        matrix({{1, 2, 3}, {1, 2, 3}}),
        matrix({{2, 4, 6}, {3, 6, 9}, {1, 0, 1}}),
        matrix({{1, 0}, {0, 1}, {1, 1}, {5, 7}}),
        matrix({{4, 1, 2}, {0, 0, 0}, {8, 2, 4}, {1, 1, 1}}),
    };
    for (const RationalMatrix& in : inputs) {
        SCOPED_TRACE(matrix_to_string(in));
        const LLLResult r = lll_reduce(in, 0.99);
        EXPECT_TRUE(r.complete);
        expect_reduced(in, r, 0.99);
        std::size_t zero_rows = 0;
        for (std::size_t i = 0; i < r.basis.rows(); ++i) {
            bool zero = true;
            for (std::size_t c = 0; c < r.basis.cols(); ++c) zero = zero && r.basis.at(i, c).is_zero();
            zero_rows += zero;
        }
        EXPECT_GE(zero_rows, in.rows() - std::min(in.rows(), in.cols()));
    }
}

TEST(LLL, RandomBasesAreReduced) {
    const uint64_t seed = 20261214;
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 30; ++round) {
        const std::size_t n = 2 + gen() % 6, m = n + gen() % 3 - (round % 5 == 0 ? 2 : 0);
        RationalMatrix in(n, std::max<std::size_t>(m, 1));
        for (auto& x : in.data()) {
            const long num = static_cast<long>(gen() % 2001) - 1000;
            const long den = round % 3 == 0 ? 1 + static_cast<long>(gen() % 7) : 1;
            x = Rational(num, den);
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round) + " " + matrix_to_string(in));
        for (const double delta : {0.75, 0.99}) expect_reduced(in, lll_reduce(in, delta), delta);
    }
}

// Knapsack lattices as the recombination of modular factors builds them: the
// floating-point stage followed by the exact one returns a reduced basis of
// the same lattice, and the squared Gram-Schmidt lengths of that basis; the
// floating-point stage alone returns a basis of the same lattice reduced with
// delta = 3/4 (up to the slack its doubles allow) and estimates of those
// lengths. The lattice of [I a; 0 M] is {(x, y) : y = sum x_i a_i mod M}, of
// volume M.
TEST(LLL, FloatingStageKeepsTheLatticeAndReducesIt) {
    const unsigned long seed = 1214;
    SCOPED_TRACE("seed " + std::to_string(seed));
    gmp_randclass rand(gmp_randinit_default);
    rand.seed(seed);
    for (const std::size_t n : {std::size_t(2), std::size_t(8), std::size_t(20), std::size_t(40)}) {
        for (const unsigned bits : {30u, 60u, 200u}) {
            const mpz_class M = rand.get_z_bits(bits) + 1;
            std::vector<mpz_class> a(n - 1);
            for (auto& x : a) x = rand.get_z_range(M);
            for (const bool exact : {true, false}) {
                SCOPED_TRACE("n " + std::to_string(n) + ", bits " + std::to_string(bits) +
                             (exact ? ", with the exact stage" : ", floating-point stage alone"));
                std::vector<IntegerRow> rows(n, IntegerRow(n, 0));
                for (std::size_t i = 0; i + 1 < n; ++i) {
                    rows[i][i] = 1;
                    rows[i][n - 1] = a[i];
                }
                rows[n - 1][n - 1] = M;
                std::vector<long double> gs;
                if (exact) {
                    lll_reduce_floating(rows, gs);
                } else {
                    std::vector<double> estimates;
                    ASSERT_TRUE(lll_reduce_floating_stage(rows, estimates));
                    gs.assign(estimates.begin(), estimates.end());
                }
                ASSERT_EQ(gs.size(), n);
                RationalMatrix out(n, n);
                for (std::size_t i = 0; i < n; ++i) {
                    mpz_class y = 0;
                    for (std::size_t j = 0; j < n; ++j) out.at(i, j) = Rational(rows[i][j]);
                    for (std::size_t j = 0; j + 1 < n; ++j) y += rows[i][j] * a[j];
                    y -= rows[i][n - 1];
                    EXPECT_TRUE(mpz_divisible_p(y.get_mpz_t(), M.get_mpz_t())) << "row " << i << " left the lattice";
                }
                const Rational det = determinant(out);
                EXPECT_TRUE(det == Rational(M) || det == -Rational(M)) << det.to_string();
                // Size-reduced and Lovasz-reduced, in exact arithmetic; the
                // lengths returned are those of this basis.
                const Rational eta = exact ? Rational(1, 2) : Rational(52, 100);
                const Rational delta = exact ? Rational(99, 100) : Rational(74, 100);
                std::vector<std::vector<Rational>> star(n);
                std::vector<Rational> B(n);
                for (std::size_t i = 0; i < n; ++i) {
                    star[i] = out.row(i);
                    for (std::size_t j = 0; j < i; ++j) {
                        const Rational mu = dot(out, i, star[j]) / B[j];
                        EXPECT_FALSE(eta < mu || mu < -eta) << "mu " << i << "," << j;
                        for (std::size_t c = 0; c < n; ++c) star[i][c] -= mu * star[j][c];
                    }
                    for (std::size_t c = 0; c < n; ++c) B[i] += star[i][c] * star[i][c];
                    const double relative = std::fabs(static_cast<double>(gs[i]) / B[i].to_double() - 1.0);
                    EXPECT_LT(relative, exact ? 1e-12 : 1e-6) << "squared length " << i;
                    if (i == 0) continue;
                    const Rational mu = dot(out, i, star[i - 1]) / B[i - 1];
                    EXPECT_FALSE(B[i] + mu * mu * B[i - 1] < delta * B[i - 1]) << "Lovasz fails at " << i;
                }
                long double log_volume = 0;
                for (const long double g : gs) log_volume += std::log2(g);
                EXPECT_NEAR(static_cast<double>(log_volume / 2), std::log2(M.get_d()), 1e-6);
            }
        }
    }
}

// A lattice given only by its Gram matrix reduces as its rows do: the same
// transform as the row reduction of a basis with that Gram matrix (dependent
// rows included), and the reduced Gram matrix is T G T^T.
TEST(LLL, GramVariantFollowsTheRows) {
    const uint64_t seed = 20261215;
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 20; ++round) {
        const std::size_t n = 1 + gen() % 5, m = n + gen() % 3 - (round % 4 == 0 ? 1 : 0);
        std::vector<IntegerRow> rows(n, IntegerRow(std::max<std::size_t>(m, 1)));
        for (auto& row : rows) {
            for (auto& x : row) x = static_cast<long>(gen() % 401) - 200;
        }
        std::vector<IntegerRow> gram(n, IntegerRow(n));
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                for (std::size_t c = 0; c < rows[i].size(); ++c) gram[i][j] += rows[i][c] * rows[j][c];
            }
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        std::vector<IntegerRow> reduced = rows, row_transform(n, IntegerRow(n, 0));
        for (std::size_t i = 0; i < n; ++i) row_transform[i][i] = 1;
        lll_reduce_rows(reduced, &row_transform, 990000, 100000);
        std::vector<IntegerRow> gram_transform;
        EXPECT_TRUE(lll_reduce_gram(gram, gram_transform, 990000, 100000).complete);
        EXPECT_EQ(gram_transform, row_transform);
    }
}

// The Gram variant refuses matrices that describe no lattice.
TEST(LLL, GramVariantRefusesIndefiniteForms) {
    auto m = [](std::vector<std::vector<long>> v) {
        std::vector<IntegerRow> g;
        for (auto& r : v) g.emplace_back(r.begin(), r.end());
        return g;
    };
    std::vector<IntegerRow> t;
    EXPECT_THROW(lll_reduce_gram(m({{1, 2}, {2, 1}}), t, 750000, 100), Error);
    EXPECT_THROW(lll_reduce_gram(m({{0, 1}, {1, 0}}), t, 750000, 100), Error);
    EXPECT_THROW(lll_reduce_gram(m({{2, 1}, {0, 2}}), t, 750000, 100), Error);
    EXPECT_THROW(lll_reduce_gram(m({{2, 1}}), t, 750000, 100), Error);
    // A semidefinite form is a lattice with a dependent vector.
    // A semidefinite form is a lattice with a dependent vector, which
    // becomes zero: T G T^T is diag(0, 1).
    const std::vector<IntegerRow> g = m({{4, 2}, {2, 1}});
    EXPECT_NO_THROW(lll_reduce_gram(g, t, 750000, 100));
    ASSERT_EQ(t.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
            mpz_class e = 0;
            for (std::size_t a = 0; a < 2; ++a) {
                for (std::size_t b = 0; b < 2; ++b) e += t[i][a] * g[a][b] * t[j][b];
            }
            EXPECT_EQ(e, i == j ? mpz_class(i) : mpz_class(0)) << i << "," << j;
        }
    }
}

// Was: a reduction cut off by the pass limit looked like a finished one.
TEST(LLL, PassLimitIsReported) {
    std::vector<IntegerRow> rows = {{mpz_class(1), mpz_class(1)}, {mpz_class(1), mpz_class(0)}};
    const LatticeReductionStats cut = lll_reduce_rows(rows, nullptr, 750000, 1);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.passes, 1u);
    const LatticeReductionStats done = lll_reduce_rows(rows, nullptr, 750000, 100);
    EXPECT_TRUE(done.complete);
    EXPECT_THROW(lll_reduce(matrix({{1, 0}, {0, 1}}), std::nan("")), Error);
    EXPECT_THROW(lll_reduce(matrix({{1, 0}, {0, 1}}), 1e300), Error);
}

TEST(IntegerRelation, Table) {
    struct Case {
        std::vector<double> x;
        double tolerance;
        std::vector<long> expected;  // empty: any nonzero relation below the tolerance
    };
    const Case cases[] = {
        {{}, 1e-6, {1}},
        {{3.5}, 1e-6, {1}},
        {{1, 2}, 1e-6, {-2, 1}},
        {{1, 2, 3}, 1e-6, {-1, -1, 1}},
        {{1, std::sqrt(2.0)}, 1e-9, {0, 0}},
        {{1, std::sqrt(2.0)}, 1e-6, {}},
        // |10^12 x| beyond 64 bits: exact arithmetic.
        {{1e10, 2e10}, 1e-6, {-2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x.size()) + " values, tolerance " + std::to_string(c.tolerance));
        const std::vector<mpz_class> rel = find_integer_relation(c.x, c.tolerance);
        ASSERT_EQ(rel.size(), std::max<std::size_t>(c.x.size(), 1));
        if (!c.expected.empty()) {
            for (std::size_t i = 0; i < rel.size(); ++i) EXPECT_EQ(rel[i], c.expected[i]) << i;
            continue;
        }
        double sum = 0;
        bool nonzero = false;
        for (std::size_t i = 0; i < rel.size(); ++i) {
            sum += rel[i].get_d() * c.x[i];
            nonzero = nonzero || sgn(rel[i]) != 0;
        }
        EXPECT_TRUE(nonzero);
        EXPECT_LT(std::fabs(sum), c.tolerance);
    }
    EXPECT_THROW(find_integer_relation({1.0, std::nan("")}, 1e-6), Error);
    EXPECT_THROW(find_integer_relation({1.0, INFINITY}, 1e-6), Error);
}

TEST(ShortestVector, FirstReducedRow) {
    // (0, 1, 0) = -4 (1, 1, 1) - (-1, 0, 2) + (3, 5, 6) is the shortest vector.
    const std::vector<mpz_class> v = lll_shortest_vector(matrix({{1, 1, 1}, {-1, 0, 2}, {3, 5, 6}}));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 0);
    EXPECT_TRUE(lll_shortest_vector(RationalMatrix(0, 0)).empty());
    try {
        lll_shortest_vector(RationalMatrix(0, 2));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
        EXPECT_STREQ(e.what(), "matrix index out of range");
    }
}

// Was: the block and deep-insertion variants returned a transform that did not
// map the input to the basis.
TEST(ReductionVariants, TransformsAreComposed) {
    const uint64_t seed = 77;
    std::mt19937_64 gen(seed);
    for (int round = 0; round < 8; ++round) {
        const std::size_t n = 3 + gen() % 5;
        RationalMatrix in(n, n);
        for (auto& x : in.data()) x = Rational(static_cast<long>(gen() % 20001) - 10000);
        SCOPED_TRACE("seed 77 round " + std::to_string(round) + " " + matrix_to_string(in));
        expect_reduced(in, block_lll_reduce(in, 3, 0.75), 0.75);
        expect_reduced(in, deep_insertion_lll_reduce(in, 0.75), 0.75, false);
    }
    const RationalMatrix two = matrix({{1, 1}, {1, 0}});
    for (const LLLResult& r : {block_lll_reduce(two, 5, 0.75), block_lll_reduce(matrix({{1, 1}, {1, 0}}), 2, 0.75),
                               deep_insertion_lll_reduce(two, 0.75)}) {
        const LLLResult plain = lll_reduce(two, 0.75);
        EXPECT_TRUE(r.basis == plain.basis);
        EXPECT_TRUE(r.transform == plain.transform);
        EXPECT_EQ(r.swaps, plain.swaps);
    }
    // beta above the number of rows: one reduction, no window.
    const RationalMatrix three = matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
    const LLLResult wide = block_lll_reduce(three, 4, 0.75);
    EXPECT_EQ(wide.swaps, 0u);
    EXPECT_TRUE(wide.basis == lll_reduce(three, 0.75).basis);
    expect_reduced(three, wide, 0.75);
}

}  // namespace
}  // namespace tovalix

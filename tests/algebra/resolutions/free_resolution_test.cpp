// Free resolutions: every map composes to zero with the next, the complex is
// exact in every degree (ranks of the graded pieces over Q), the alternating
// sum of the shifts is the Hilbert numerator, and the Betti tables are
// Singular's (betti_peer.sing), also over GF(32003).
#include <gtest/gtest.h>

#include <functional>

#include "algebra/groebner/gb_modp.h"
#include "algebra/ideals/hilbert_polynomial.h"
#include "algebra/resolutions/free_resolution.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using Betti = std::vector<std::vector<int64_t>>;
using testing_gb::show;
using testing_ideals::ideal_of;

// Repeats degree d `count` times: the rows of a peer's Betti table.
std::vector<int64_t> times(std::initializer_list<std::pair<int, int64_t>> parts) {
    // Each pair is (count, degree), expanded in the order given: times({{2, 3}, {3, 4}}) gives {3,
    // 3, 4, 4, 4}.
    std::vector<int64_t> out;
    for (const auto& [count, d] : parts) out.insert(out.end(), count, d);
    return out;
}

// Row k of betti lists the degree shifts of the generators of F_k, with row 0 being {0} for R
// itself. Each row is ascending so it can be compared directly with betti_of.
struct PeerCase {
    std::vector<std::string> vars, gens;
    Betti betti;
};

std::vector<PeerCase> peer_cases() {
    return {
        {{"w", "x", "y", "z"}, {"x*z - y^2", "w*z - x*y", "w*y - x^2"}, {{0}, times({{3, 2}}), times({{2, 3}})}},
        {{"x", "y", "z"}, {"x", "y", "z"}, {{0}, {1, 1, 1}, {2, 2, 2}, {3}}},
        {{"x", "y", "z"}, {"x^2", "y^2", "z^2"}, {{0}, {2, 2, 2}, {4, 4, 4}, {6}}},
        // the rational normal quartic: 2 x 2 minors of a Hankel matrix
        {{"a", "b", "c", "d", "e"},
         {"a*c - b^2", "a*d - b*c", "a*e - b*d", "b*d - c^2", "b*e - c*d", "c*e - d^2"},
         {{0}, times({{6, 2}}), times({{8, 3}}), times({{3, 4}})}},
        {{"x", "y", "z", "w"},
         {"x^2*y", "y^3*z", "x*z^2*w", "w^3", "x*y*z*w"},
         {{0}, times({{2, 3}, {3, 4}}), times({{2, 5}, {5, 6}, {1, 7}}), times({{3, 7}, {1, 8}})}},
        {{"x", "y", "z", "w"}, {"x*y", "y*z", "z*w", "w*x"}, {{0}, times({{4, 2}}), times({{4, 3}}), {4}}},
        // three quadrics with fractions: a complete intersection, its basis's
        // leading coefficients not units of the integers
        {{"x", "y", "z", "w"},
         {"x^2 - 3/2*y*z + 5*w^2", "2*x*y + 7/3*z^2 - w*x", "y^2 - 4*x*z + 6/5*z*w"},
         {{0}, times({{3, 2}}), times({{3, 4}}), {6}}},
    };
}

// d_(k+1) d_(k+2) = 0 for every k: the product of the sparse matrices.
template <typename T>
void expect_complex(const FreeResolution<T>& r) {
    // maps[k] is d_(k+1), stored as columns of (row, entry) pairs. Each column c of d_(k+2) is
    // pushed through d_(k+1): column j of d_(k+1) is scaled by b and summed row by row, and every
    // row of the result must vanish.
    for (std::size_t k = 0; k + 1 < r.maps.size(); ++k) {
        for (std::size_t c = 0; c < r.maps[k + 1].size(); ++c) {
            std::vector<Poly<T>> image(r.rank(k));
            for (const auto& [j, b] : r.maps[k + 1][c]) {
                for (const auto& [row, a] : r.maps[k][j]) image[row] = image[row] + b * a;
            }
            for (std::size_t row = 0; row < image.size(); ++row) {
                EXPECT_TRUE(image[row].is_zero()) << "d" << k + 1 << " d" << k + 2 << " column " << c << " row " << row;
            }
        }
    }
}

// Monomials of degree t in n variables.
std::vector<std::vector<uint32_t>> monomials_of_degree(std::size_t n, int64_t t) {
    std::vector<std::vector<uint32_t>> out;
    // A negative degree has no monomials, so a shift above t contributes nothing to a graded
    // piece.
    if (t < 0) return out;
    std::vector<uint32_t> e(n, 0);
    // Each level picks an exponent for variable i and gives what is left to the last variable, so
    // every vector sums to t. For example, n = 2 and t = 2 yields {0,2}, {1,1}, {2,0}.
    std::function<void(std::size_t, uint32_t)> walk = [&](std::size_t i, uint32_t left) {
        if (i + 1 == n) {
            e[i] = left;
            out.push_back(e);
            return;
        }
        for (uint32_t a = 0; a <= left; ++a) {
            e[i] = a;
            walk(i + 1, left - a);
        }
    };
    walk(0, static_cast<uint32_t>(t));
    return out;
}

// Row reduction over Q on a copy of the matrix. The column count comes from the first row, so an
// empty matrix has rank 0. Every pivot found raises the rank by one.
std::size_t rank_of(std::vector<std::vector<mpq_class>> m) {
    std::size_t rank = 0;
    const std::size_t cols = m.empty() ? 0 : m[0].size();
    for (std::size_t c = 0; c < cols && rank < m.size(); ++c) {
        std::size_t p = rank;
        while (p < m.size() && m[p][c] == 0) ++p;
        if (p == m.size()) continue;
        std::swap(m[p], m[rank]);
        for (std::size_t i = rank + 1; i < m.size(); ++i) {
            if (m[i][c] == 0) continue;
            const mpq_class f = m[i][c] / m[rank][c];
            for (std::size_t j = c; j < cols; ++j) m[i][j] -= f * m[rank][j];
        }
        ++rank;
    }
    return rank;
}

// The rank of d_(k+1) restricted to degree t: F_(k+1)_t -> F_k_t.
std::size_t graded_rank(const FreeResolution<Rational>& r, std::size_t k, int64_t t) {
    const std::size_t n = r.variables.size();
    // The target F_k is R with shift 0 when k is 0, and otherwise has the shifts in degrees[k -
    // 1]. Its degree-t basis is the pairs (generator j, monomial of degree t minus that shift).
    const std::vector<int64_t> row_shifts = k == 0 ? std::vector<int64_t>{0} : r.degrees[k - 1];
    std::vector<std::pair<std::size_t, std::vector<uint32_t>>> rows;
    for (std::size_t j = 0; j < row_shifts.size(); ++j) {
        for (auto& m : monomials_of_degree(n, t - row_shifts[j])) rows.emplace_back(j, m);
    }
    std::vector<std::vector<mpq_class>> matrix;
    for (std::size_t c = 0; c < r.maps[k].size(); ++c) {
        // Every source basis element is column c times a monomial m of degree t - degrees[k][c].
        // Its image is written as a row, so the matrix is the transpose of d_(k+1) in degree t,
        // which has the same rank.
        for (const auto& m : monomials_of_degree(n, t - r.degrees[k][c])) {
            std::vector<mpq_class> image(rows.size(), 0);
            for (const auto& [j, entry] : r.maps[k][c]) {
                for (const auto& term : entry.terms) {
                    std::vector<uint32_t> e(n);
                    for (std::size_t x = 0; x < n; ++x) e[x] = m[x] + term.monomial.exponent_or_zero(x);
                    // Matching the shifted exponent against every target pair is a linear search.
                    // This is quadratic, but the test sizes are small.
                    for (std::size_t q = 0; q < rows.size(); ++q) {
                        if (rows[q].first == j && rows[q].second == e) {
                            image[q] += mpq_class(term.coefficient.numerator(), term.coefficient.denominator());
                        }
                    }
                }
            }
            matrix.push_back(std::move(image));
        }
    }
    return rank_of(std::move(matrix));
}

std::size_t free_dimension(const std::vector<int64_t>& shifts, std::size_t n, int64_t t) {
    std::size_t d = 0;
    // The degree-t piece of a free module with these shifts has dimension equal to the sum of the
    // monomial counts in degree t - s, one count per shift s.
    for (int64_t s : shifts) d += monomials_of_degree(n, t - s).size();
    return d;
}

// Exact at every F_k in degrees up to the largest shift + 1, and R/I in
// every degree counts what the Hilbert function says.
void expect_exact(const FreeResolution<Rational>& r, const Ideal& I) {
    const std::size_t n = r.variables.size();
    int64_t top = 0;
    for (const auto& d : r.degrees) {
        for (int64_t s : d) top = std::max(top, s);
    }
    // Degrees from 0 up to one past the largest shift are checked.
    for (int64_t t = 0; t <= top + 1; ++t) {
        std::vector<std::size_t> ranks;
        for (std::size_t k = 0; k < r.maps.size(); ++k) ranks.push_back(graded_rank(r, k, t));
        // dim (R/I)_t = dim R_t - rank d_1 in degree t. For example, for (x, y, z) in three
        // variables at t = 1: 3 - 3 = 0.
        EXPECT_EQ(mpz_class(static_cast<unsigned long>(monomials_of_degree(n, t).size() - ranks[0])),
                  hilbert_function(I, static_cast<uint64_t>(t)))
            << "R/I in degree " << t;
        for (std::size_t k = 0; k < r.maps.size(); ++k) {
            // After the last map there is nothing, so its next rank is 0. The check then requires
            // the last differential to be injective in degree t.
            const std::size_t next = k + 1 < r.maps.size() ? ranks[k + 1] : 0;
            // Exactness at F_(k+1) means rank d_(k+1) + rank d_(k+2) equals the dimension of that
            // free piece in degree t.
            EXPECT_EQ(ranks[k] + next, free_dimension(r.degrees[k], n, t))
                << "homology at F" << k + 1 << " in degree " << t;
        }
    }
}

Betti betti_of(const FreeResolution<Rational>& r) {
    // F_0 = R adds the row {0}. Each later row is sorted, because the resolution may list its
    // generators in any order.
    Betti b = {{0}};
    for (auto d : r.degrees) {
        std::sort(d.begin(), d.end());
        b.push_back(d);
    }
    return b;
}

TEST(FreeResolution, MinimalResolutionsAreExactAndHaveThePeersBettiTables) {
    for (const PeerCase& c : peer_cases()) {
        const Ideal I = ideal_of(c.gens, c.vars);
        SCOPED_TRACE(show(I));
        const FreeResolution<Rational> r = minimal_free_resolution(I);
        EXPECT_EQ(betti_of(r), c.betti);
        EXPECT_EQ(graded_betti_degrees(I), c.betti);
        expect_complex(r);
        expect_exact(r, I);
        // the alternating sum of the shifts is the Hilbert numerator
        std::vector<std::vector<uint32_t>> lists;
        for (const auto& d : c.betti) lists.emplace_back(d.begin(), d.end());
        // The Betti degrees are converted to uint32 lists so the Hilbert series can be built from
        // them and compared as strings.
        const HilbertSeriesResult from_betti = make_hilbert_series(lists, static_cast<uint32_t>(c.vars.size()));
        EXPECT_EQ(hilbert_series_to_string(from_betti), hilbert_series_to_string(hilbert_series(I)));
        // depth = n - (betti.size() - 1). For example, the first case has four variables and three
        // rows, so the expected depth is 2.
        EXPECT_EQ(quotient_depth(I, c.vars.size()), c.vars.size() - (c.betti.size() - 1));
    }
}

TEST(FreeResolution, SchreyersResolutionIsExactBeforeMinimising) {
    for (const PeerCase& c : peer_cases()) {
        const Ideal I = ideal_of(c.gens, c.vars);
        SCOPED_TRACE(show(I));
        const FreeResolution<Rational> r = schreyer_resolution(I);
        expect_complex(r);
        expect_exact(r, I);
        // Schreyer's resolution need not be minimal, so no Betti table is checked. Only exactness
        // is checked, together with a length of at most the number of variables.
        EXPECT_LE(r.maps.size(), c.vars.size());
    }
}

TEST(FreeResolution, OverAPrimeFieldTheBettiTablesAgree) {
    const ModularRing field = prime_field_of(mpz_class(32003));
    for (const PeerCase& c : peer_cases()) {
        std::vector<Poly<ModularIntRT>> I;
        for (const Poly<Rational>& g : ideal_of(c.gens, c.vars)) I.push_back(polynomial_mod_p(g, field));
        SCOPED_TRACE(show(I));
        // Exactness is not checked here because expect_exact takes a rational resolution. Only the
        // complex property and the Betti degrees are compared.
        const FreeResolution<ModularIntRT> r = minimal_free_resolution(I);
        expect_complex(r);
        EXPECT_EQ(graded_betti_degrees(I), c.betti);
    }
}

TEST(FreeResolution, RegularityAndTheEdges) {
    const std::vector<std::string> v = {"x", "y", "z"};
    EXPECT_EQ(castelnuovo_mumford_regularity(ideal_of({"x^2", "y^2", "z^2"}, v)), 3);
    EXPECT_EQ(castelnuovo_mumford_regularity(ideal_of({"x*z - y^2"}, v)), 1);
    // the zero ideal: R is free; the unit ideal: R/I = 0 has no resolution
    EXPECT_EQ(graded_betti_degrees(ideal_of({"0"}, v)), (Betti{{0}}));
    EXPECT_EQ(quotient_depth(ideal_of({"0"}, v), 3), 3u);
    // x and x + 1 together generate the unit ideal, so projective_dimension throws for lack of a
    // resolution.
    EXPECT_THROW(projective_dimension(ideal_of({"x", "x + 1"}, v)), Error);
    // not homogeneous: a resolution still, of the right length
    const Ideal affine = ideal_of({"x - y^2", "x*y - z", "x^2 - y*z"}, v);
    // The minimal resolution of this non-homogeneous ideal must still compose to zero. It is
    // flagged not homogeneous and has projective dimension 2.
    const FreeResolution<Rational> r = minimal_free_resolution(affine);
    expect_complex(r);
    EXPECT_FALSE(r.homogeneous);
    EXPECT_EQ(projective_dimension(affine), 2u);
}

}  // namespace
}  // namespace tovalix

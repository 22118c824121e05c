// Hilbert series, function, dimension and degree: every value against a
// count of standard monomials, and the known degrees of classic ideals.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "algebra/groebner/groebner_basis.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/hilbert.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "tests/algebra/ideals/ideal_test_util.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

using testing_gb::show;
using testing_ideals::ideal_of;

// The monomials of degree k in n variables that no leading monomial divides.
uint64_t standard_monomials_of_degree(const Ideal& G, std::size_t n, uint32_t k) {
    std::vector<Monomial> leads;
    for (const auto& g : G) leads.push_back(leading_monomial(g));
    std::vector<uint32_t> e(n, 0);
    uint64_t count = 0;
    std::function<void(std::size_t, uint32_t)> walk = [&](std::size_t i, uint32_t left) {
        if (i + 1 == n) {
            e[i] = left;
            bool standard = true;
            for (const Monomial& m : leads) {
                bool divides = true;
                for (std::size_t j = 0; j < n; ++j) divides = divides && m.exponent_or_zero(j) <= e[j];
                if (divides) standard = false;
            }
            count += standard;
            return;
        }
        for (uint32_t a = 0; a <= left; ++a) {
            e[i] = a;
            walk(i + 1, left - a);
        }
    };
    walk(0, k);
    return count;
}

// The numerator's coefficients, ascending powers of t, zeros included.
std::vector<int64_t> dense(const RationalHilbertSeries& s) {
    std::vector<int64_t> out(s.numerator.empty() ? 1 : s.numerator.back().first + 1, 0);
    for (const auto& [k, c] : s.numerator) out[k] = c;
    return out;
}

TEST(IdealHilbert, ValuesAreStandardMonomialCounts) {
    const std::vector<std::string> v = {"a", "b", "c", "d", "e", "f"};
    const std::vector<std::vector<std::string>> cases = {
        {"a*b", "a*c"},
        {"a^2 - b^2", "a*b"},
        {"a - b^2"},
        {"a*b - c*d", "a^3 - e^2*f", "b*c*d - f^3"},
        // six variables and degrees past fifteen: no estimate anywhere
        {"a*b", "a*c", "d^5 - e*f^4", "b^7"},
        {"a^2 + b^2 + c^2 - 1", "a*b*c - d", "e^3 - f"},
    };
    for (const auto& gens : cases) {
        const Ideal G = ideal_basis(ideal_of(gens, v));
        SCOPED_TRACE(show(G));
        const std::vector<uint64_t> h = hilbert_series_coefficients(G, 6, 24);
        for (uint32_t k = 0; k <= 24; ++k) EXPECT_EQ(h[k], standard_monomials_of_degree(G, 6, k)) << "degree " << k;
    }
}

TEST(IdealHilbert, KnownSeriesAndDegrees) {
    struct Case {
        std::vector<std::string> I;
        std::vector<std::string> vars;
        std::vector<int64_t> numerator;
        long dimension;
        uint64_t degree;
    };
    const std::vector<Case> cases = {
        {{"x*y", "x*z"}, {"x", "y", "z"}, {1, 0, -2, 1}, 2, 1},
        // the raw generators' leading terms would give [1, 0, -2, 1]
        {{"x^2 - y^2", "x*y"}, {"x", "y"}, {1, 0, -2, 0, 1}, 0, 4},
        // under lex the leading term x would give degree 1
        {{"x - y^2"}, {"x", "y"}, {1, 0, -1}, 1, 2},
        {{"x", "y"}, {"x", "y"}, {1, -2, 1}, 0, 1},
        {{"x", "x"}, {"x"}, {1, -1}, 0, 1},
        {{}, {"x", "y", "z"}, {1}, 3, 1},
        {{"x*z - y^2", "y*w - z^2", "x*w - y*z"}, {"x", "y", "z", "w"}, {1, 0, -3, 2}, 2, 3},
    };
    for (const Case& c : cases) {
        const Ideal I = ideal_of(c.I, c.vars);
        SCOPED_TRACE(show(I));
        const RationalHilbertSeries s = hilbert_series_rational(I, c.vars.size());
        EXPECT_EQ(dense(s), c.numerator);
        EXPECT_EQ(s.denominator_exponent, c.vars.size());
        std::vector<mpz_class> num(c.numerator.begin(), c.numerator.end());
        const HilbertInvariants inv = hilbert_invariants(num, c.vars.size());
        EXPECT_EQ(inv.dimension, c.dimension);
        EXPECT_EQ(ideal_degree(I, c.vars.size()), c.degree);
        if (!c.I.empty()) {
            EXPECT_EQ(inv.dimension, long(ideal_dimension(ideal_basis(I), c.vars.size())));
        }
    }
    // the unit ideal: no points, numerator 0
    EXPECT_TRUE(hilbert_series_rational(ideal_of({"1"}, {"x"}), 1).numerator.empty());
    EXPECT_EQ(ideal_degree(ideal_of({"1"}, {"x"}), 1), 0u);
}

// The sparse product of the given polynomials in t, each a list of (power, coefficient).
SparseNumerator product_of(const std::vector<std::vector<std::pair<uint64_t, long>>>& factors) {
    std::map<uint64_t, mpz_class> acc = {{0, 1}};
    for (const auto& f : factors) {
        std::map<uint64_t, mpz_class> next;
        for (const auto& [e, c] : acc) {
            for (const auto& [fe, fc] : f) next[e + fe] += c * fc;
        }
        acc = std::move(next);
    }
    SparseNumerator out;
    for (const auto& [e, c] : acc) {
        if (c != 0) out.push_back(NumeratorTerm{e, c});
    }
    return out;
}

// Huge exponents: the numerator is read off sparse, never as a table of the
// exponent's size (it once took gigabytes and ignored the limits).  The
// numerator of (x^a, y^b) is (1 - t^a)(1 - t^b), its degree a·b, and its
// Hilbert function counts the staircase {x^i y^j : i < a, j < b}; for
// (x^a, x^p y^q, y^b) the staircase loses the (a-p)(b-q) box above x^p y^q.
TEST(IdealHilbert, HugeExponentsAreReadOffTheSparseNumerator) {
    struct Case {
        uint64_t a, b, p, q;  // p = 0: no middle generator
    };
    const std::vector<Case> cases = {
        {3, 5, 0, 0}, {10000000, 10000000, 0, 0}, {100000000, 100000000, 0, 0}, {100000000, 3, 0, 0},
        {6, 4, 2, 1}, {100000000, 100000000, 50000000, 50000000}, {1000000000, 7, 999999999, 6},
    };
    for (const Case& c : cases) {
        std::vector<std::string> gens = {"x^" + std::to_string(c.a), "y^" + std::to_string(c.b)};
        if (c.p != 0) gens.push_back("x^" + std::to_string(c.p) + "*y^" + std::to_string(c.q));
        const Ideal I = ideal_of(gens, {"x", "y"});
        SCOPED_TRACE(show(I));
        SparseNumerator want;
        if (c.p == 0) {
            want = product_of({{{0, 1}, {c.a, -1}}, {{0, 1}, {c.b, -1}}});
        } else {
            // the Hilbert-Burch resolution: 1 - t^a - t^b - t^(p+q) + t^(a+q) + t^(p+b)
            want = product_of({{{0, 1}, {c.a, -1}, {c.b, -1}, {c.p + c.q, -1}, {c.a + c.q, 1}, {c.p + c.b, 1}}});
        }
        EXPECT_EQ(hilbert_numerator_of_ideal(I, 2), want);
        const uint64_t degree = c.a * c.b - (c.p == 0 ? 0 : (c.a - c.p) * (c.b - c.q));
        EXPECT_EQ(ideal_degree(I, 2), degree);
        const HilbertInvariants inv = hilbert_invariants(want, 2);
        EXPECT_EQ(inv.dimension, 0);
        EXPECT_EQ(inv.degree, mpz_class(std::to_string(degree)));
        // the staircase counted degree by degree
        const std::vector<uint64_t> h = hilbert_series_coefficients(I, 2, 20);
        for (uint64_t k = 0; k <= 20; ++k) {
            uint64_t count = 0;
            for (uint64_t i = 0; i <= k; ++i) {
                const uint64_t j = k - i;
                const bool in_box = i < c.a && j < c.b;
                const bool above_middle = c.p != 0 && i >= c.p && j >= c.q;
                count += in_box && !above_middle;
            }
            EXPECT_EQ(h[k], count) << "degree " << k;
        }
    }
    // the dense list of a huge numerator is weighed before it is made
    EXPECT_THROW(hilbert_numerator({{4000000000u, 0}, {0, 4000000000u}}, 2), Error);
}

// The staircase (x^i·y^(k-i) : i = 0..k) is (x, y)^k: the numerator
// 1 - (k+1)·t^k + k·t^(k+1) (its resolution has k + 1 generators and k
// syzygies of degree k + 1), the degree k(k+1)/2 and the Hilbert function
// d + 1 below k.  Its generators are their own basis, so it answers at once.
TEST(IdealHilbert, AStaircaseIsReadOffItsGenerators) {
    for (const uint64_t k : {3u, 40u, 5000u}) {
        SCOPED_TRACE(k);
        std::vector<std::string> gens;
        for (uint64_t i = 0; i <= k; ++i) gens.push_back("x^" + std::to_string(i) + "*y^" + std::to_string(k - i));
        const Ideal I = ideal_of(gens, {"x", "y"});
        const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
        const SparseNumerator want = {{0, 1}, {k, -static_cast<long>(k + 1)}, {k + 1, static_cast<long>(k)}};
        EXPECT_EQ(hilbert_numerator_of_ideal(I, 2), want);
        EXPECT_EQ(ideal_degree(I, 2), k * (k + 1) / 2);
        const std::vector<uint64_t> h = hilbert_series_coefficients(I, 2, 20);
        for (uint64_t d = 0; d <= 20; ++d) EXPECT_EQ(h[d], d < k ? d + 1 : 0) << "degree " << d;
        EXPECT_LT(cpu.seconds(), 5.0 * test_support::kSanitizerSlowdown);
    }
}

// A monomial ideal's reduced basis, read off its generators, is the engines'
// basis exactly: the same monic minimal generators in the same order.
TEST(IdealHilbert, MonomialBasesAreTheEnginesBases) {
    const std::vector<std::string> vars = {"x", "y", "z"};
    const std::vector<std::vector<std::string>> cases = {
        {"3*x^2*y", "x*y^3", "-y^4", "x^3", "2*x^2*y^2"},
        {"x*y*z", "x^2", "y^2*z", "z^3", "x*z^2", "y^5"},
        {"z", "y*z^4", "x^7*y"},
        {"x^2*y^3*z", "x^3*y^2*z", "x*y*z^5", "x^4*z^2"},
    };
    for (const auto& gens : cases) {
        for (const MonomialOrderKind order : {DegRevLex, Lex}) {
            const Ideal I = testing_gb::Ps(gens, vars, order);
            SCOPED_TRACE(show(I));
            const Ideal mine = ideal_basis(I, order);
            const Ideal engines = groebner_basis_dispatch(I, order);
            ASSERT_EQ(mine.size(), engines.size()) << show(mine) << " / " << show(engines);
            for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_TRUE((mine[i] - engines[i]).is_zero()) << show(mine);
        }
    }
}

TEST(IdealHilbert, CyclicFiveHasDegreeSeventy) {
    std::vector<std::string> vars;
    const auto eqs = testing_gb::cyclic(5, vars);
    const Ideal I = ideal_of(eqs, vars);
    EXPECT_EQ(ideal_degree(I, 5), 70u);
    EXPECT_TRUE(is_zero_dimensional(ideal_basis(I)));
}

}  // namespace
}  // namespace tovalix

// Tests of Sturm counts and real root isolation: counts on half-open
// intervals, and isolating intervals each holding exactly one root.
#include <gtest/gtest.h>

#include <random>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/sturm.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"

namespace tovalix {
namespace {

Rational R(long n, long d = 1) { return Rational(n, d); }

// sum c[j] x^j over {x}.
Poly<Rational> poly_of(const std::vector<Rational>& c) {
    Poly<Rational> p(Rational(0), std::vector<std::string>{"x"});
    for (std::size_t j = 0; j < c.size(); ++j) {
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, static_cast<uint32_t>(j));
        p.add_term(std::move(m), Rational(c[j]));
    }
    return p;
}

// prod (x - r) over the roots.
Poly<Rational> from_roots(const std::vector<Rational>& roots) {
    Poly<Rational> p = poly_of({R(1)});
    for (const Rational& r : roots) p = p * poly_of({-r, R(1)});
    return p;
}

TEST(Sturm, CountsOnHalfOpenIntervals) {
    struct Case {
        const char* name;
        Poly<Rational> p;
        Rational a, b;
        unsigned expected;
    } cases[] = {
        {"x^2 - 2 on (0, 2]", poly_of({R(-2), R(0), R(1)}), R(0), R(2), 1},
        {"x^2 - 2 on (-2, 2]", poly_of({R(-2), R(0), R(1)}), R(-2), R(2), 2},
        {"(x - 1)^2 on (0, 2]: distinct roots", from_roots({R(1), R(1)}), R(0), R(2), 1},
        {"root at the right end counts", from_roots({R(1), R(3)}), R(0), R(3), 2},
        {"root at the left end does not", from_roots({R(1), R(3)}), R(1), R(3), 1},
        // A linear polynomial counts only a root inside the interval.
        {"x - 5 on (0, 1]", poly_of({R(-5), R(1)}), R(0), R(1), 0},
        {"x - 5 on (4, 5]", poly_of({R(-5), R(1)}), R(4), R(5), 1},
        {"constant", poly_of({R(3)}), R(-10), R(10), 0},
        {"x^2 + 1 has no real root", poly_of({R(1), R(0), R(1)}), R(-10), R(10), 0},
        {"empty interval", poly_of({R(-2), R(0), R(1)}), R(2), R(-2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sturm_count_real_roots(c.p, c.a, c.b), c.expected);
    }
    EXPECT_THROW(sturm_count_real_roots(poly_of({}), R(0), R(1)), Error);
}

TEST(Sturm, ChainEndsInAConstantForSquareFreeInput) {
    const std::vector<Poly<Rational>> chain = sturm_chain(from_roots({R(1), R(2), R(2), R(5)}));
    ASSERT_EQ(chain.size(), 4u);  // square-free part of degree 3, then 2, 1, 0
    EXPECT_EQ(total_degree(chain.back()), 0u);
    EXPECT_EQ(sturm_sign_variations(chain, R(0)) - sturm_sign_variations(chain, R(6)), 3u);
}

// Every interval is narrow, the intervals are disjoint and ascending, and
// each holds exactly one root (counted independently with the chain).
void check_isolation(const Poly<Rational>& p, const std::vector<RootInterval>& iv, std::size_t expected,
                     const Rational& width) {
    ASSERT_EQ(iv.size(), expected);
    for (std::size_t k = 0; k < iv.size(); ++k) {
        SCOPED_TRACE("interval " + std::to_string(k));
        EXPECT_LE(iv[k].hi - iv[k].lo, width);
        if (k) {
            EXPECT_LE(iv[k - 1].hi, iv[k].lo);
        }
        if (iv[k].exact) {
            EXPECT_TRUE(evaluate_univariate(p, iv[k].lo).is_zero());
        } else {
            EXPECT_EQ(sturm_count_real_roots(p, iv[k].lo, iv[k].hi), 1u);
            EXPECT_FALSE(evaluate_univariate(p, iv[k].hi).is_zero());
        }
    }
}

TEST(Sturm, IsolationSeparatesCloseRootsAndFindsEveryOne) {
    const Rational width(1, 4096);
    struct Case {
        const char* name;
        Poly<Rational> p;
        std::size_t roots;
    } cases[] = {
        // Two roots in one unit interval, and a root at 0 (bound of a zero coefficient).
        {"1/4, 3/4, 0", from_roots({R(1, 4), R(3, 4), R(0)}), 3},
        {"roots beyond any row-based bound", from_roots({R(-1000), R(3), R(1000)}), 3},
        {"multiple roots", from_roots({R(2), R(2), R(2), R(-7, 3)}), 2},
        {"x^5 - x - 1 (one real root)", poly_of({R(-1), R(-1), R(0), R(0), R(0), R(1)}), 1},
        {"clustered irrational roots", poly_of({R(1), R(0), R(-1000000)}) * poly_of({R(-2), R(0), R(1)}), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check_isolation(c.p, isolate_real_roots(c.p, width), c.roots, width);
    }
}

TEST(Sturm, IsolationOfRandomPolynomials) {
    const unsigned seed = 3011;
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> coefficient(-50, 50);
    for (int round = 0; round < 6; ++round) {
        std::vector<Rational> c(12);
        for (Rational& v : c) v = R(coefficient(gen));
        c.back() = R(1);
        const Poly<Rational> p = poly_of(c);
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + p.to_string());
        const std::vector<RootInterval> iv = isolate_real_roots(p, R(1, 1024));
        const Rational b(real_root_bound(p));
        check_isolation(p, iv, sturm_count_real_roots(p, -b, b), R(1, 1024));
    }
}

// The isolation polls the thread's deadline: an expired one stops it with Error 304.
TEST(Sturm, IsolationStopsAtTheDeadline) {
    const Poly<Rational> p = from_roots({R(1), R(2), R(3)});
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    try {
        isolate_real_roots(p, R(1, 1024));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 304);
    }
    set_wall_clock_limit(0);
    EXPECT_EQ(isolate_real_roots(p, R(1, 1024)).size(), 3u);
}

}  // namespace
}  // namespace tovalix

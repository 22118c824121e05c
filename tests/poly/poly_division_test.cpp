// Tests of division with remainder and the pseudo-remainder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "base/error.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using V = std::vector<std::string>;


// Each case gives dividend a, divisor b and the expected quotient q and remainder r, with a = q*b
// + r. In the first case x^3 + 2x + 1 over x - 1 gives q = x^2 + x + 3 and r = 4, since (x^2 + x +
// 3)(x - 1) = x^3 + 2x - 3.
TEST(Division, TableOfCases) {
    struct Case {
        Poly<Rational> a, b, q, r;
    };
    const Case cases[] = {
        {px({{1, {3}}, {2, {1}}, {1, {0}}}), px({{1, {1}}, {-1, {0}}}), px({{1, {2}}, {1, {1}}, {3, {0}}}), px({{4, {0}}})},
        {px({{1, {2}}, {-1, {0}}}), px({{2, {1}}, {2, {0}}}), px({{Rational(1, 2), {1}}, {Rational(-1, 2), {0}}}), px({})},
        {px({{1, {1}}}), px({{1, {2}}}), px({}), px({{1, {1}}})},
        {px({{5, {0}}}), px({{2, {0}}}), px({{Rational(5, 2), {0}}}), px({})},
        {px({}), px({{1, {1}}, {1, {0}}}), px({}), px({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.to_string() + " / " + c.b.to_string());
        auto [q, r] = divide_univariate(c.a, c.b);
        EXPECT_EQ(q, c.q);
        EXPECT_EQ(r, c.r);
        // The quotient keeps the dividend's variable list, also when it is zero.
        EXPECT_EQ(q.variables, c.a.variables);
    }
    // quotient_univariate returns only the quotient: (x^2 - 1)/(x + 1) = x - 1.
    EXPECT_EQ(quotient_univariate(px({{1, {2}}, {-1, {0}}}), px({{1, {1}}, {1, {0}}})), px({{1, {1}}, {-1, {0}}}));
}

TEST(Division, ByZeroRaises) {
    // Used to answer a zero quotient and remainder as if it had succeeded.
    try {
        divide_univariate(px({{1, {2}}, {1, {0}}}), px({}));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
        EXPECT_STREQ(e.what(), "Poly: division by zero");
    }
    // A zero divisor built as the constant 0 over y is refused as well, even when the dividend is
    // zero too.
    EXPECT_THROW(quotient_univariate(px({}), Poly<Rational>(Rational(0), V{"y"})), Error);
}

// Forty draws come from a fixed seed, so a failure repeats. Each checks a = q*b + r and, for a
// nonzero remainder, that its degree is below the divisor's.
TEST(Division, IdentityHoldsForRandomOperands) {
    std::mt19937_64 gen(17);
    for (int trial = 0; trial < 40; ++trial) {
        Poly<Rational> a = random_poly(gen, {"x"}, 12, 25, 100, 4);
        Poly<Rational> b = random_poly(gen, {"x"}, 5, 9, 100, 3);
        // A zero divisor would raise Error 201, so such draws are skipped rather than counted.
        if (b.terms.empty()) continue;
        auto [q, r] = divide_univariate(a, b);
        EXPECT_EQ(q * b + r, a);
        if (!r.terms.empty()) {
            EXPECT_LT(total_degree(r), total_degree(b));
        }
    }
}

// One variable in use among several, a sparse high degree (the term-list
// division) and a long dividend over a short divisor (the dense one).
TEST(Division, IdentityHoldsOnEveryShape) {
    V v{"x", "y"};
    const Poly<Rational> y = Poly<Rational>(std::size_t{1}, v);
    const Poly<Rational> one(Rational(1), v);
    const Poly<Rational> x1 = Poly<Rational>(std::size_t{0}, V{"x"}) + Poly<Rational>(Rational(1), V{"x"});
    struct Case {
        Poly<Rational> a, b;
    };
    // The fourth case divides exactly. The fifth, (x+1)^300 + 5 over (x+1)^299, leaves remainder 5
    // beside quotient x + 1.
    const Case cases[] = {
        {poly_pow(y + one, 7) + scale(y, Rational(3, 5)), scale(y * y, Rational(2)) - one},
        {px({{1, {5000}}, {1, {0}}}), px({{1, {3}}, {-2, {0}}})},
        {px({{Rational(1, 3), {900}}, {-1, {1}}}), px({{7, {2}}, {1, {1}}, {1, {0}}})},
        {poly_pow(x1, 300), x1},
        {poly_pow(x1, 300) + px({{5, {0}}}), poly_pow(x1, 299)},
    };
    for (const Case& c : cases) {
        auto [q, r] = divide_univariate(c.a, c.b);
        EXPECT_EQ(q * c.b + r, c.a);
        if (!r.terms.empty()) {
            EXPECT_LT(total_degree(r), total_degree(c.b));
        }
    }
    EXPECT_EQ(quotient_univariate(poly_pow(x1, 300), x1), poly_pow(x1, 299));
}

TEST(Division, SeveralVariablesAlwaysEnds) {
    // x^2 - y^2 by x^2 + 3xy + 2y^2 cycled forever with total-degree steps.
    V v{"x", "y"};
    Poly<Rational> a = poly(v, {{1, {2, 0}}, {-1, {0, 2}}});
    Poly<Rational> b = poly(v, {{1, {2, 0}}, {3, {1, 1}}, {2, {0, 2}}});
    // The Lex division must stop. Only the identity is checked, since the remainder need not be
    // zero here.
    auto [q, r] = divide_univariate(a, b);
    EXPECT_EQ(q * b + r, a);
    // No remainder term is divisible by the Lex-leading term of b.
    for (const auto& t : r.terms) EXPECT_FALSE(b.terms.back().monomial.divides(t.monomial));
    // Exact quotients come out with a zero remainder.
    std::mt19937_64 gen(23);
    for (int trial = 0; trial < 10; ++trial) {
        Poly<Rational> f = random_poly(gen, {"x", "y", "z"}, 8, 4, 20, 2);
        Poly<Rational> g = random_poly(gen, {"x", "y", "z"}, 6, 4, 20, 1);
        if (g.terms.empty()) continue;
        // f*g is a multiple of g, so division must give back f with nothing left over.
        auto [q2, r2] = divide_univariate(f * g, g);
        EXPECT_TRUE(r2.terms.empty());
        EXPECT_EQ(q2, f);
    }
}

TEST(Division, PseudoRemainder) {
    // 4(x^2 + 1) = (2x - 1)(2x + 1) + 5
    EXPECT_EQ(pseudo_remainder(px({{1, {2}}, {1, {0}}}), px({{2, {1}}, {1, {0}}})), px({{5, {0}}}));
    EXPECT_EQ(pseudo_remainder(px({{1, {1}}}), px({{1, {2}}, {1, {0}}})), px({{1, {1}}}));
    // A zero divisor gives a back unchanged, where divide_univariate raises.
    EXPECT_EQ(pseudo_remainder(px({{1, {1}}}), px({})), px({{1, {1}}}));
    // Integer operands give integer pseudo-remainders.
    std::mt19937_64 gen(8);
    for (int trial = 0; trial < 10; ++trial) {
        // The last argument is the denominator bound (1 here), so both operands have integer
        // coefficients.
        Poly<Rational> a = random_poly(gen, {"x"}, 8, 12, 30, 1);
        Poly<Rational> b = random_poly(gen, {"x"}, 4, 6, 30, 1);
        if (b.terms.empty()) continue;
        for (const auto& t : pseudo_remainder(a, b).terms) EXPECT_TRUE(t.coefficient.is_integer());
    }
}

TEST(Division, PseudoRemainderCoefficientLimit) {
    // Default level 2 with 8192 bits: lc^e of 2^8192 (8193 bits) is refused, 2^8191 passes.
    Poly<Rational> b = px({{Rational(mpz_class(1) << 4096), {1}}, {1, {0}}});
    Poly<Rational> a2 = px({{1, {2}}});  // e = 2: (2^4096)^2 = 2^8192
    Poly<Rational> a1 = px({{1, {1}}});  // e = 1
    try {
        // With e = 2 the power exceeds the limit, so Error 303 must come with this message.
        pseudo_remainder(a2, b);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 303);
        EXPECT_STREQ(e.what(), "pseudo_remainder: leading coefficient power exceeds bit limit");
    }
    // With e = 1 the power is 2^4096, well inside the limit.
    EXPECT_NO_THROW(pseudo_remainder(a1, b));
}

}  // namespace
}  // namespace tovalix

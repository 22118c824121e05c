// Tests of content, evaluation, substitution, rational functions, derivatives,
// homogenisation, interpolation and the integer predicates.
#include <gtest/gtest.h>

#include <random>

#include "base/error.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"
#include "poly/rational_function.h"
#include "poly_test_util.h"

namespace tovalix {
namespace {

using namespace testing_poly;
using V = std::vector<std::string>;


// Content is a positive rational c with p = c * primitive part, and the sign stays in the
// primitive part: -4x - 6 gives 2 and -2x - 3. The polynomial x/2 + 1/3 gives 1/6 and 3x + 2,
// clearing the denominators 2 and 3.
TEST(Content, ContentAndPrimitivePart) {
    struct Case {
        Poly<Rational> p;
        Rational content;
        Poly<Rational> primitive;
    };
    const Case cases[] = {
        {px({{2, {1}}, {4, {0}}}), Rational(2), px({{1, {1}}, {2, {0}}})},
        {px({{-4, {1}}, {-6, {0}}}), Rational(2), px({{-2, {1}}, {-3, {0}}})},
        {px({{Rational(1, 2), {1}}, {Rational(1, 3), {0}}}), Rational(1, 6), px({{3, {1}}, {2, {0}}})},
        {px({{Rational(3, 2), {1}}}), Rational(3, 2), px({{1, {1}}})},
        {px({{5, {0}}}), Rational(5), px({{1, {0}}})},
        {px({}), Rational(0), px({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.to_string());
        EXPECT_EQ(content(c.p), c.content);
        EXPECT_EQ(primitive_part(c.p), c.primitive);
        // The zero polynomial has content 0, so the rebuild is checked only for nonzero p.
        if (!c.p.terms.empty()) {
            EXPECT_EQ(scale(primitive_part(c.p), content(c.p)), c.p);
        }
    }
}

TEST(Content, EvaluationAndSubstitution) {
    V v{"x", "y"};
    Poly<Rational> p = poly(v, {{1, {1, 1}}, {1, {0, 0}}});
    // x*y + 1 at x = 2, y = 3 is 2*3 + 1 = 7.
    EXPECT_EQ(evaluate_polynomial(p, {Rational(2), Rational(3)}), Rational(7));
    try {
        // One value for two variables raises Error 102.
        evaluate_polynomial(p, {Rational(2)});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 102);
        EXPECT_STREQ(e.what(), "evaluate_polynomial: values count != variables count");
    }
    // x^2 + 1 at 3 gives 9 + 1 = 10.
    EXPECT_EQ(evaluate_univariate(px({{1, {2}}, {1, {0}}}), Rational(3)), Rational(10));
    EXPECT_EQ(evaluate_univariate(poly(v, {{1, {1, 1}}}), Rational(2)), Rational(4));
    EXPECT_TRUE(evaluate_univariate(px({}), Rational(5)).is_zero());
    // A huge degree is evaluated by squaring, not by a billion products.
    EXPECT_EQ(evaluate_univariate(px({{1, {1000000000}}}), Rational(-1)), Rational(1));

    Poly<Rational> q = poly(v, {{1, {2, 1}}, {1, {0, 1}}});  // x^2 y + y
    // Setting x = 3 in x^2 y + y gives 9y + y = 10y, and x is dropped from the variable list.
    EXPECT_EQ(substitute_value<Rational>(q, 0, Rational(3)), poly({"y"}, {{10, {1}}}));
    EXPECT_EQ(substitute_value<Rational>(q, 0, Rational(0)), poly({"y"}, {{1, {1}}}));
    // An index past the two variables leaves the polynomial and its variables as they are.
    Poly<Rational> same = substitute_value<Rational>(q, 5, Rational(3));
    EXPECT_EQ(same.variables, v);
    EXPECT_EQ(same, q);
    // Substitution agrees with evaluation.
    std::mt19937_64 gen(3);
    Poly<Rational> r = random_poly(gen, {"x", "y", "z"}, 20, 5, 30, 3);
    auto pt = random_point(gen, 3);
    // Removing y by substitution and then evaluating at the remaining x and z must give the same
    // value as evaluating r at the full point.
    Poly<Rational> s = substitute_value<Rational>(r, 1, pt[1]);
    EXPECT_EQ(evaluate_polynomial(s, {pt[0], pt[2]}), evaluate_polynomial(r, pt));
}

TEST(Content, ModularTerms) {
    Poly<Rational> p = px({{3, {2}}, {-5, {0}}});
    std::vector<std::pair<uint32_t, int64_t>> out;
    // Each pair is (exponent, residue), so -5 mod 7 comes out as 2, not -5.
    EXPECT_TRUE(p.to_modular_terms(7, out));
    EXPECT_EQ(out, (std::vector<std::pair<uint32_t, int64_t>>{{2, 3}, {0, 2}}));
    // A modulus of zero, a negative one or one of 2^63 is refused.
    EXPECT_FALSE(p.to_modular_terms(0, out));
    EXPECT_FALSE(p.to_modular_terms(-7, out));
    EXPECT_FALSE(p.to_modular_terms(mpz_class(1) << 63, out));
    // A non-integer coefficient cannot be reduced and is refused.
    EXPECT_FALSE(px({{Rational(1, 2), {0}}}).to_modular_terms(7, out));
    const mpz_class min64 = -(mpz_class(1) << 63);
    // -2^63 still fits a signed 64-bit word; one below it does not.
    EXPECT_TRUE(px({{Rational(min64), {0}}}).to_modular_terms(7, out));
    EXPECT_FALSE(px({{Rational(mpz_class(min64 - 1)), {0}}}).to_modular_terms(7, out));
}

// Normalisation cancels common factors and makes the denominator monic, moving its leading
// coefficient into the numerator. So 3/(2x - 4) becomes (3/2)/(x - 2), and 0 over anything becomes
// 0/1.
TEST(RationalFunctionTest, Normalisation) {
    struct Case {
        Poly<Rational> num, den, want_num, want_den;
    };
    const Case cases[] = {
        {px({}), px({{3, {1}}, {1, {0}}}), px({}), px({{1, {0}}})},
        {px({{1, {1}}}), px({{4, {0}}}), px({{Rational(1, 4), {1}}}), px({{1, {0}}})},
        {px({{2, {1}}, {2, {0}}}), px({{4, {1}}, {4, {0}}}), px({{Rational(1, 2), {0}}}), px({{1, {0}}})},
        {px({{1, {1}}}), px({{2, {2}}}), px({{Rational(1, 2), {0}}}), px({{1, {1}}})},
        {px({{3, {0}}}), px({{2, {1}}, {-4, {0}}}), px({{Rational(3, 2), {0}}}), px({{1, {1}}, {-2, {0}}})},
        {px({{1, {1}}}), px({{1, {1}}, {1, {0}}}), px({{1, {1}}}), px({{1, {1}}, {1, {0}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num.to_string() + " / " + c.den.to_string());
        RationalFunction f(Poly<Rational>(c.num), Poly<Rational>(c.den));
        EXPECT_EQ(f.numerator(), c.want_num);
        EXPECT_EQ(f.denominator(), c.want_den);
    }
    try {
        // A zero denominator raises Error 201 with this message.
        RationalFunction(px({{1, {0}}}), px({}));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 201);
        EXPECT_STREQ(e.what(), "zero rational-function denominator");
    }
    RationalFunction one_over = make_rational_function(px({{1, {0}}}), px({{1, {1}}, {-2, {0}}}));
    // Both parts go through Poly::to_string, so only the parenthesised layout of the result is
    // under test.
    EXPECT_EQ(one_over.to_string(), "(" + px({{1, {0}}}).to_string() + ")/(" + px({{-2, {0}}, {1, {1}}}).to_string() + ")");
    RationalFunction zero = make_rational_function(px({}), px({{1, {0}}}));
    // Dividing by the zero function raises.
    EXPECT_THROW(one_over / zero, Error);
}

TEST(RationalFunctionTest, ArithmeticAgreesWithEvaluation) {
    std::mt19937_64 gen(12);
    for (int trial = 0; trial < 10; ++trial) {
        Poly<Rational> a = random_poly(gen, {"x"}, 4, 5, 10, 2), b = random_poly(gen, {"x"}, 4, 5, 10, 2);
        Poly<Rational> c = random_poly(gen, {"x"}, 4, 5, 10, 2), d = random_poly(gen, {"x"}, 4, 5, 10, 2);
        if (b.terms.empty() || d.terms.empty() || c.terms.empty()) continue;
        RationalFunction f = make_rational_function(a, b), g = make_rational_function(c, d);
        // All results are checked at x = 7/3.
        Rational x(7, 3);
        auto val = [&](const RationalFunction& h) {
            return evaluate_univariate(h.numerator(), x) / evaluate_univariate(h.denominator(), x);
        };
        auto raw = [&](const Poly<Rational>& n, const Poly<Rational>& m) {
            return evaluate_univariate(n, x) / evaluate_univariate(m, x);
        };
        // A denominator, or c, vanishing at x would divide by zero in raw or in the quotient f/g,
        // so such draws are skipped.
        if (evaluate_univariate(b, x).is_zero() || evaluate_univariate(d, x).is_zero() ||
            evaluate_univariate(c, x).is_zero()) {
            continue;
        }
        EXPECT_EQ(val(f + g), raw(a, b) + raw(c, d));
        EXPECT_EQ(val(f * g), raw(a, b) * raw(c, d));
        EXPECT_EQ(val(f / g), raw(a, b) / raw(c, d));
        // The product's denominator is monic, as normalisation requires.
        EXPECT_TRUE(leading_coefficient((f * g).denominator()).is_one());
    }
}

TEST(Calculus, Derivatives) {
    V v{"x", "y"};
    // 3x^2 + x + 5 gives 6x + 1.
    EXPECT_EQ(derivative(px({{3, {2}}, {1, {1}}, {5, {0}}})), px({{6, {1}}, {1, {0}}}));
    Poly<Rational> p = poly(v, {{1, {2, 1}}, {1, {0, 3}}});
    // derivative differentiates in the first variable: x^2 y + y^3 gives 2xy.
    EXPECT_EQ(derivative(p), poly(v, {{2, {1, 1}}}));
    // Index 1 is y, giving x^2 + 3y^2.
    EXPECT_EQ(partial_derivative(p, 1), poly(v, {{1, {2, 0}}, {3, {0, 2}}}));
    Poly<Rational> q = p;
    q.order_kind = NegDegLex;
    // Index 2 is past both variables, so the result is zero and its order is Lex even though q was
    // NegDegLex.
    Poly<Rational> out = partial_derivative(q, 2);
    EXPECT_TRUE(out.terms.empty());
    EXPECT_EQ(out.order_kind, Lex);
    EXPECT_EQ(derivative(cst(4, v)).order_kind, Lex);
    // A constant over no variables has zero derivative.
    EXPECT_TRUE(derivative(cst(4, {})).terms.empty());
    // Product rule on random polynomials.
    std::mt19937_64 gen(6);
    for (int trial = 0; trial < 5; ++trial) {
        Poly<Rational> a = random_poly(gen, {"x", "y", "z"}, 10, 5, 20, 3), b = random_poly(gen, {"x", "y", "z"}, 10, 5, 20, 1);
        for (std::size_t i = 0; i < 3; ++i) {
            // The product rule (ab)' = a'b + ab' is checked in each of the three variables.
            EXPECT_EQ(partial_derivative(a * b, i), partial_derivative(a, i) * b + a * partial_derivative(b, i));
        }
    }
}

TEST(Calculus, HomogeniseAndBack) {
    V v{"x", "y"};
    Poly<Rational> p = poly(v, {{1, {2, 0}}, {1, {0, 1}}, {1, {0, 0}}});
    // Each term is padded with z to degree 2: x^2 stays, y becomes yz and 1 becomes z^2.
    Poly<Rational> h = homogenize(p, "z", 2);
    EXPECT_EQ(h.variables, (V{"x", "y", "z"}));
    EXPECT_EQ(h, poly({"x", "y", "z"}, {{1, {2, 0, 0}}, {1, {0, 1, 1}}, {1, {0, 0, 2}}}));
    // Setting z (index 2) back to 1 recovers p.
    EXPECT_EQ(dehomogenize(h, 2), p);
    try {
        // x^2 already has degree 2, above the target 1, so Error 200 is raised.
        homogenize(p, "z", 1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "homogenize: term degree exceeds target degree");
    }
    // A name already in use is appended again, not merged, giving x, y, x.
    EXPECT_EQ(homogenize(p, "x", 3).variables, (V{"x", "y", "x"}));
}

TEST(Calculus, Interpolation) {
    V x{"x"};
    // Nodes 0, 1, 2 with values 1, 2, 5 give x^2 + 1, since 0+1, 1+1 and 4+1 match them.
    Poly<Rational> r = interpolate_wrt_variable({Rational(0), Rational(1), Rational(2)}, {cst(1, x), cst(2, x), cst(5, x)}, x, 0);
    EXPECT_EQ(r, px({{1, {2}}, {1, {0}}}));
    V xy{"x", "y"};
    // A repeated node with differing values raises. With equal values, as on the next line, the
    // zero polynomial comes back.
    EXPECT_THROW(interpolate_wrt_variable({Rational(1), Rational(1)}, {var(0, {"y"}), cst(0, xy)}, xy, 0), Error);
    EXPECT_TRUE(interpolate_wrt_variable({Rational(1), Rational(1)}, {cst(0, xy), cst(0, xy)}, xy, 0).terms.empty());
    // One node gives the constant value; y comes back as variable 1 of x, y.
    EXPECT_EQ(interpolate_wrt_variable({Rational(4)}, {var(0, {"y"})}, xy, 0), var(1, xy));
    // No nodes, counts that differ, or a variable index past the list all raise.
    EXPECT_THROW(interpolate_wrt_variable({}, {}, xy, 0), Error);
    EXPECT_THROW(interpolate_wrt_variable({Rational(1), Rational(2)}, {cst(1, xy), cst(1, xy), cst(1, xy)}, xy, 0), Error);
    EXPECT_THROW(interpolate_wrt_variable({Rational(1)}, {cst(1, xy)}, xy, 2), Error);  // index out of range
    // Values that are polynomials in y: the result takes them at the nodes.
    std::mt19937_64 gen(2);
    std::vector<Rational> xs{Rational(-1), Rational(1, 2), Rational(3), Rational(5)};
    std::vector<Poly<Rational>> ys;
    for (int k = 0; k < 4; ++k) ys.push_back(random_poly(gen, {"y"}, 3, 4, 10, 1));
    Poly<Rational> f = interpolate_wrt_variable(xs, ys, xy, 0);
    // Substituting each node for x must give back its value. Substitution drops x, leaving a
    // polynomial over y alone.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(substitute_value<Rational>(f, 0, xs[k]), change_variables(ys[k], {"y"}));
}

TEST(Predicates, PerfectSquares) {
    struct Case {
        mpz_class n;
        bool square;
        mpz_class root;
    };
    const mpz_class m32 = (mpz_class(1) << 32) - 1;
    const Case cases[] = {
        {0, true, 0},
        {1, true, 1},
        {2, false, 0},
        {-4, false, 0},
        {m32 * m32, true, m32},
        {(mpz_class(1) << 64) - 1, false, 0},
        {mpz_class(1) << 64, true, mpz_class(1) << 32},
        {mpz_class("10000000000000000000000000000000000000000"), true, mpz_class("100000000000000000000")},
        {(mpz_class(1) << 53) + 1, false, 0},
        {mpz_class(94906267) * 94906267, true, 94906267},
        {mpz_class(94906267) * 94906267 - 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n.get_str());
        // root starts at -1 so that a square whose root is not written shows up. A null pointer
        // must be accepted too.
        mpz_class root = -1;
        EXPECT_EQ(is_perfect_square(c.n, &root), c.square);
        EXPECT_EQ(is_perfect_square(c.n, nullptr), c.square);
        if (c.square) {
            EXPECT_EQ(root, c.root);
        }
    }
    // For n below 2000, the answer is checked against the largest s with s^2 <= n, found by
    // counting up.
    for (long n = 0; n < 2000; ++n) {
        mpz_class r;
        bool sq = is_perfect_square(n, &r);
        long s = 0;
        while ((s + 1) * (s + 1) <= n) ++s;
        ASSERT_EQ(sq, s * s == n) << n;
    }
    EXPECT_EQ(integer_abs(-5), 5);
    EXPECT_EQ(integer_abs(0), 0);
    EXPECT_EQ(integer_abs(mpz_class(1) << 70), mpz_class(1) << 70);
    // rational_one_half returns the same object on every call.
    EXPECT_EQ(&rational_one_half(), &rational_one_half());
    EXPECT_EQ(rational_one_half().to_string(), "1/2");
}

}  // namespace
}  // namespace tovalix

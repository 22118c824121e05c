// Tests of the function rewrite rules and the canonical simplifier.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "base/error.h"
#include "simplify/canonical_simplify.h"
#include "simplify/rewrite_rules.h"
#include "support/eval.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using RulesTest = SimplifyFixture;

struct Case {
    const char* input;
    const char* expected;  // parsed with the same builders
};

TEST_F(RulesTest, RewriteRulesThroughTheSimplifier) {
    const Case cases[] = {
        {"exp(log(x))", "x"},
        {"exp(2*log(x))", "x^2"},
        {"exp(-log(x))", "x^-1"},
        {"log(exp(x))", "x"},
        {"log(x^3)", "3*log(x)"},
        {"log(x^(1/2))", "log(x^(1/2))"},
        {"log(e)", "1"},
        {"log(E)", "1"},
        {"log(1)", "0"},
        {"abs(x^2)", "x^2"},
        {"abs(x^-4)", "x^-4"},
        {"abs(x^3)", "abs(x^3)"},
        {"abs(-x)", "abs(x)"},
        {"abs(-x*y)", "abs(x*y)"},
        {"abs(-2*x)", "abs(-2*x)"},
        {"abs(-3/4)", "3/4"},
        {"sin(2*x)", "2*sin(x)*cos(x)"},
        {"sin(3*x)", "sin(3*x)"},
        {"cos(2*x)", "cos(x)^2 - sin(x)^2"},
        {"sinh(2*x)", "2*sinh(x)*cosh(x)"},
        {"cosh(2*x)", "cosh(2*x)"},
        {"sin(Pi)", "0"},
        {"sin(Pi/6)", "1/2"},
        {"cos(Pi/6)", "1/2*sqrt(3)"},
        {"cos(7*Pi/3)", "1/2"},
        {"sin(-Pi/2)", "-1"},
        {"sin(Pi/5)", "sin(Pi/5)"},
        {"sqrt(4)", "2"},
        {"sqrt(9/4)", "3/2"},
        {"sqrt(8)", "2*sqrt(2)"},
        {"sqrt(1/2)", "1/2*sqrt(2)"},
        {"sqrt(8/9)", "2/3*sqrt(2)"},
        {"sqrt(-4)", "2*sqrt(-1)"},
        {"sqrt(12/5)", "2/5*sqrt(15)"},
        {"tan(x)", "sin(x)*cos(x)^-1"},
        {"sec(x)", "cos(x)^-1"},
        {"csc(x)", "sin(x)^-1"},
        {"cot(x)", "cos(x)*sin(x)^-1"},
        {"exp(a+b+c)", "exp(a)*exp(b)*exp(c)"},
        {"tan(Pi/2)", "sin(Pi/2)*cos(Pi/2)^-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(S(canonical_simplify(ctx, P(c.input))), S(P(c.expected)));
    }
}

// log of an even power is defined for a negative base: it keeps abs().
TEST_F(RulesTest, LogarithmOfEvenPowerKeepsTheSign) {
    Expr r = canonical_simplify(ctx, P("log(x^2)"));
    EXPECT_EQ(S(r), S(P("2*log(abs(x))")));
    std::map<std::string, Rational> at{{"x", Rational(-3)}};
    auto a = evaluate(P("log(x^2)"), at);
    auto b = evaluate(r, at);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(agree(*a, *b));
}

TEST_F(RulesTest, SlotOrderAndArity) {
    // The double-angle rule comes first; its inner calls are not evaluated again.
    EXPECT_EQ(S(canonical_simplify(ctx, P("sin(2*Pi)"))), S(P("2*sin(Pi)*cos(Pi)")));
    // No rule fires for a call with two arguments.
    std::vector<Expr> args{P("x"), P("y")};
    for (FunctionRewriteRule rule : function_rewrite_rules) {
        EXPECT_FALSE(rule(ctx, "exp", args));
        EXPECT_FALSE(rule(ctx, "sin", args));
    }
    // The rule returns its own input node where the table says so.
    Expr a = P("x^2");
    auto r = rule_abs_of_even_power(ctx, "abs", {a});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get(), a.get());
}

TEST_F(RulesTest, SplitSquareFactorMultipliesBack) {
    for (long n : {1L, 2L, 8L, 12L, 72L, 1000000L, 2L * 3 * 3 * 5 * 5 * 5 * 7}) {
        auto [a, b] = split_square_factor(mpz_class(n));
        EXPECT_EQ(a * a * b, mpz_class(n)) << n;
    }
    mpz_class big = mpz_class(2) * 16411 * 16411;
    auto [a, b] = split_square_factor(big);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, big);
}

TEST_F(RulesTest, SpecialAnglesAgreeWithMpfr) {
    const char* fns[] = {"sin", "cos", "tan", "cot"};
    for (int num = -13; num <= 25; ++num) {
        for (int den : {1, 2, 3, 4, 6}) {
            // The value straight from MPFR: the evaluator would spend its
            // effort confirming digits of the exact zeros and the poles.
            const BigFloat x = BigFloat::pi(kBits) * BigFloat(static_cast<long>(num), kBits) /
                               BigFloat(static_cast<long>(den), kBits);
            const BigFloat values[] = {sin(x), cos(x), tan(x), cos(x) / sin(x)};
            for (int i = 0; i < 4; ++i) {
                std::string text = std::string(fns[i]) + "(" + std::to_string(num) + "*Pi/" + std::to_string(den) + ")";
                SCOPED_TRACE(text);
                Expr out = canonical_simplify(ctx, P(text));
                // Calls remain at the poles, where the rule declines, and for
                // 2*Pi, which the double-angle rule takes first.
                if (S(out).find("sin") != std::string::npos || S(out).find("cos") != std::string::npos) continue;
                auto b = evaluate(out, {});
                ASSERT_TRUE(b) << S(out);
                EXPECT_TRUE(agree(values[i], *b)) << S(out);
            }
        }
    }
}

// asin, acos and atan at the sines, cosines and tangents of the special
// angles, rational or radical: multiples of Pi that agree with MPFR. Other
// arguments keep their inverse function.
TEST_F(RulesTest, InverseSpecialValuesAgreeWithMpfr) {
    const std::pair<const char*, bool> cases[] = {
        {"asin(1)", true},
        {"asin(-1)", true},
        {"asin(1/2)", true},
        {"asin(-1/2)", true},
        {"acos(1)", true},
        {"acos(-1)", true},
        {"acos(0)", true},
        {"acos(1/2)", true},
        {"acos(-1/2)", true},
        {"atan(1)", true},
        {"atan(-1)", true},
        {"acos(sqrt(2)/2)", true},  // was left unevaluated
        {"asin(-sqrt(2)/2)", true},
        {"acos(1/sqrt(2))", true},
        {"asin(sqrt(3)/2)", true},
        {"acos(-sqrt(3)/2)", true},
        {"atan(1/sqrt(3))", true},
        {"atan(-sqrt(3))", true},
        {"atan(2 - sqrt(3))", true},
        {"atan(-2 - sqrt(3))", true},
        {"atan(sqrt(2) - 1)", true},
        {"atan(1 + sqrt(2))", true},
        {"asin((sqrt(6) - sqrt(2))/4)", true},
        {"acos((sqrt(6) + sqrt(2))/4)", true},
        {"asin((sqrt(5) - 1)/4)", true},
        {"acos(-(1 + sqrt(5))/4)", true},
        {"asin(1/3)", false},
        {"asin(sqrt(2)/3)", false},
        {"atan(sqrt(5))", false},
        {"acos(sqrt(2) + sqrt(3))", false},
    };
    for (const auto& [text, special] : cases) {
        SCOPED_TRACE(text);
        Expr in = P(text);
        Expr out = canonical_simplify(ctx, in);
        auto a = evaluate(in, {});
        auto b = evaluate(out, {});
        if (a && b) {
            EXPECT_TRUE(agree(*a, *b)) << S(out);
        } else {
            EXPECT_FALSE(special) << S(out);
        }
        EXPECT_EQ(S(out).find('a') == std::string::npos, special) << S(out);
    }
}

using CanonicalTest = SimplifyFixture;

TEST_F(CanonicalTest, SumProductAndPowerIdentities) {
    const Case cases[] = {
        {"sin(x)^2 + cos(x)^2", "1"},
        {"sin(x)^2 + cos(x)^2 + y", "1 + y"},
        {"sin(x)^2 + cos(y)^2", "sin(x)^2 + cos(y)^2"},
        {"sin(x)^-2 - cos(x)^2*sin(x)^-2", "1"},
        {"sin(x)^-2 - 3*cos(x)^2*sin(x)^-2", "sin(x)^-2 - 3*cos(x)^2*sin(x)^-2"},
        {"x*x^-1", "1"},
        {"(a+b)*c^-1", "a*c^-1 + b*c^-1"},
        {"(a+b)*c", "(a+b)*c"},
        {"x^0", "1"},
        {"0^3", "0"},
        {"1^(1/2)", "1"},
        {"sqrt(x)^2", "x"},
        {"sqrt(x)^6", "x^3"},
        {"sqrt(x)^-2", "x^-1"},
        {"(x^2)^3", "x^6"},
        {"(x*y)^-1", "x^-1*y^-1"},
        {"e^x", "exp(x)"},
        {"E^x", "E^x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(S(canonical_simplify(ctx, P(c.input))), S(P(c.expected)));
    }
}

// (x^2)^(1/2) is |x|, never x: no rewrite may drop the sign.
TEST_F(CanonicalTest, SquareRootOfSquareIsNotTheBase) {
    for (const char* text : {"(x^2)^(1/2)", "sqrt(x^2)", "(x^4)^(1/4)", "(x^(1/2))^2*(x^2)^(1/2)"}) {
        SCOPED_TRACE(text);
        Expr in = P(text);
        Expr out = canonical_simplify(ctx, in);
        auto a = evaluate(in, {{"x", Rational(-5, 3)}});
        auto b = evaluate(out, {{"x", Rational(-5, 3)}});
        if (a && b) {
            EXPECT_TRUE(agree(*a, *b)) << S(out);
        }
        EXPECT_NE(S(out), "x");
    }
}

// pi and the other named constants have one spelling in results, the one the
// parser reads from the name a user types.
TEST_F(CanonicalTest, ConstantsHaveOneSpelling) {
    const std::pair<const char*, const char*> cases[] = {
        {"Pi", "Pi"}, {"pi", "Pi"}, {"Pi()", "Pi"}, {"Catalan()", "Catalan"}, {"EulerGamma()", "EulerGamma"},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(canonical_simplify(ctx, P(text)), make_symbol(ctx, name));
    }
    EXPECT_EQ(S(canonical_simplify(ctx, P("Pi() - pi + sin(pi/6)"))), "1/2");
}

TEST_F(CanonicalTest, PythagoreanPairInALongSum) {
    std::string text = "sin(u)^2";
    for (int i = 0; i < 18; ++i) text += " + t" + std::to_string(i);
    text += " + cos(u)^2";
    Expr r = canonical_simplify(ctx, P(text));
    std::string expected = "1";
    for (int i = 0; i < 18; ++i) expected += " + t" + std::to_string(i);
    EXPECT_EQ(S(r), S(P(expected)));
}

TEST_F(CanonicalTest, FourthPowers) {
    EXPECT_EQ(S(canonical_simplify(ctx, P("sin(x)^4 + cos(x)^4"))), S(P("1 - 2*sin(x)^2*cos(x)^2")));
    EXPECT_EQ(*match_fourth_power(P("sin(x)^4"), "sin"), P("x"));
    EXPECT_FALSE(match_fourth_power(P("sin(x)^3"), "sin"));
}

// The expression manager of a Context refuses trees deeper than its own
// max_depth, so the nesting limit shows on expressions from another Context.
TEST_F(CanonicalTest, NestingLimit) {
    ResourceLimits limits;
    limits.max_depth = 3;
    Context small(limits);
    Expr deep = P("sin(sin(sin(x)))");
    try {
        canonical_simplify(small, deep);
        FAIL() << "expected the nesting limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_STREQ(e.what(), "expression nesting too deep (> 3)");
    }
    // The counter is back at its old value: a shallower expression still works.
    EXPECT_EQ(S(canonical_simplify(small, P("sin(sin(y))"))), "sin(sin(y))");
    limits.max_depth = 0;
    Context unlimited(limits);
    EXPECT_NO_THROW(canonical_simplify(unlimited, parse_expression(unlimited, "sin(sin(sin(sin(x))))")));
}

TEST_F(CanonicalTest, DeepExpressionFailsCleanly) {
    ResourceLimits limits;
    limits.max_depth = 20000;
    Context big(limits);
    Expr f = make_symbol(big, "x");
    for (int i = 0; i < 5000; ++i) f = make_function_call(big, "sin", {f});
    Context d;  // default max_depth 4096
    try {
        canonical_simplify(d, f);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

TEST_F(CanonicalTest, SecondCallIsTheCachedNode) {
    Expr e = P("sin(x)^2 + cos(x)^2 + tan(y)");
    Expr a = canonical_simplify(ctx, e);
    const SimplifyCacheStats before = SimplifyCache::stats(ctx.simplify_cache());
    Expr b = canonical_simplify(ctx, e);
    const SimplifyCacheStats after = SimplifyCache::stats(ctx.simplify_cache());
    // One lookup answers the second call: nothing is recomputed or stored again.
    EXPECT_EQ(after.hits, before.hits + 1);
    EXPECT_EQ(after.misses, before.misses);
    EXPECT_EQ(after.insertions, before.insertions);
    EXPECT_EQ(a.get(), b.get());
}

// Several threads simplify overlapping expressions in one Context at once.
TEST_F(CanonicalTest, ConcurrentCallsAgree) {
    std::vector<Expr> inputs;
    for (int i = 0; i < 40; ++i) {
        inputs.push_back(P("sin(x" + std::to_string(i % 7) + ")^2 + cos(x" + std::to_string(i % 7) + ")^2 + tan(y)^" +
                           std::to_string(i % 3 + 1)));
    }
    std::vector<std::vector<Expr>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (const Expr& e : inputs) results[t].push_back(canonical_simplify(ctx, e));
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 1; t < 4; ++t) {
        for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(results[t][i], results[0][i]);
    }
}

TEST_F(CanonicalTest, BatchKeepsOrderAndReportsTheFirstFailure) {
    std::vector<Expr> in{P("sin(x)^2 + cos(x)^2"), P("tan(y)"), P("2*x*x^-1")};
    std::vector<Expr> out = canonical_simplify_batch(ctx, in);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(S(out[0]), "1");
    EXPECT_EQ(S(out[1]), S(P("sin(y)*cos(y)^-1")));
    EXPECT_EQ(out[2], canonical_simplify(ctx, in[2]));
    EXPECT_TRUE(canonical_simplify_batch(ctx, {}).empty());
    ASSERT_EQ(canonical_simplify_batch(ctx, {in[1]}).size(), 1u);

    ResourceLimits limits;
    limits.max_depth = 2;
    Context small(limits);
    std::vector<Expr> mixed{P("x"), P("sin(sin(sin(a)))"), P("sin(sin(sin(sin(b))))")};
    try {
        canonical_simplify_batch(small, mixed);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
}

}  // namespace
}  // namespace tovalix::simplify_test

// Tests of the assumption store, rewriting and filtering under assumptions, and constant signs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/error.h"
#include "simplify/assumption_rewrite.h"
#include "simplify/assumptions.h"
#include "simplify/collect.h"
#include "simplify/sign_evaluation.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using K = AssumptionKind;

// A query returns 2 when the kind follows from the facts, 0 when they exclude it and 1 when it is
// unknown; an empty store answers 1 for every kind.
TEST(AssumptionStore, ImplicationsQueriesAndContradictions) {
    Assumptions a;
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(a.consistent());
    for (int k = 0; k < kAssumptionKindCount; ++k) EXPECT_EQ(a.query("x", static_cast<K>(k)), 1);
    a.assume("x", K::integer);
    // Assuming integer also records rational and real from the implication table.
    EXPECT_EQ(a.facts_for("x"), (std::set<K>{K::integer, K::rational, K::real}));
    EXPECT_EQ(a.query("x", K::real), 2);
    EXPECT_EQ(a.query("x", K::positive), 1);
    EXPECT_FALSE(a.empty());

    Assumptions b;
    b.assume("x", K::negative);
    b.assume("x", K::positive);
    EXPECT_FALSE(b.consistent());
    EXPECT_EQ(b.error_message(), "contradictory assumptions for x");
    // Even when contradictory, the facts keep both sides' implications: nonnegative, nonzero and
    // real from positive, and nonzero and real from negative.
    EXPECT_EQ(b.facts_for("x"), (std::set<K>{K::positive, K::nonnegative, K::negative, K::nonzero, K::real}));
    b.assume("y", K::positive);
    EXPECT_EQ(b.query("y", K::nonzero), 1);  // recorded alone once inconsistent

    Assumptions c;
    c.assume("x", K::nonnegative);
    // Nonnegative and negative conflict, even though neither is positive.
    c.assume("x", K::negative);
    EXPECT_FALSE(c.consistent());
    Assumptions d;
    d.assume("x", K::nonzero);
    d.assume("x", K::negative);
    // Repeating an assumption adds nothing and keeps the store consistent.
    d.assume("x", K::negative);
    EXPECT_TRUE(d.consistent());
    EXPECT_EQ(d.query("x", K::positive), 0);
    // Negative excludes positive (0), but nonnegative is not derived as excluded and stays
    // unknown.
    EXPECT_EQ(d.query("x", K::nonnegative), 1);
    Assumptions e;
    e.assume("x", K::positive);
    EXPECT_EQ(e.query("x", K::negative), 0);
    Assumptions f;
    f.assume("x", K::nonnegative);
    // Nonnegative admits zero, so positive stays unknown.
    EXPECT_EQ(f.query("x", K::positive), 1);
    // Nonnegative has no entry in the implication table, so f records no further facts.
    EXPECT_EQ(assumption_implication_table.count(K::nonnegative), 0u);
    EXPECT_EQ(assumption_implication_table.at(K::positive), (std::vector<K>{K::nonnegative, K::nonzero, K::real}));
}

// Writers and readers on one store at the same time (run under the thread sanitizer-free ASan build too).
TEST(AssumptionStore, ConcurrentAssumeAndQuery) {
    Assumptions a;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done.load()) {
            for (int i = 0; i < 50; ++i) {
                int q = a.query("s" + std::to_string(i), K::real);
                // Neither positive nor integer excludes real, so any answer other than 1 or 2
                // signals a broken read.
                if (q != 1 && q != 2) ++bad;
                (void)a.consistent();
                (void)a.empty();
            }
        }
    });
    std::thread writer([&] {
        // Each of the 50 symbols is alternately assumed positive and integer. The two agree and
        // both imply real, so the store stays consistent and s1 answers 2 for real.
        for (int i = 0; i < 2000; ++i) a.assume("s" + std::to_string(i % 50), (i % 2) ? K::positive : K::integer);
    });
    writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(a.consistent());
    EXPECT_EQ(a.query("s1", K::real), 2);
}

using RewriteTest = SimplifyFixture;

TEST_F(RewriteTest, RulesUnderFacts) {
    Assumptions pos, nonneg, neg, none, nonzero;
    pos.assume("x", K::positive);
    nonneg.assume("x", K::nonnegative);
    neg.assume("x", K::negative);
    nonzero.assume("x", K::nonzero);
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("sqrt(x^2)"), pos)), "x");
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("sqrt(x^2)"), nonneg)), "x");
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("sqrt(x^2)"), neg)), "-x");
    // Without facts, sqrt(x^2) is left unchanged.
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("sqrt(x^2)"), none)), "sqrt(x^2)");
    // With x positive, sqrt(x^3) is still not rewritten.
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("sqrt(x^3)"), pos)), "sqrt(x^3)");
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("abs(x)"), neg)), "-x");
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("abs(x)"), pos)), "x");
    // abs(2*x) stays as it is even for positive x.
    EXPECT_EQ(S(simplify_with_assumptions(ctx, P("abs(2*x)"), pos)), S(P("abs(2*x)")));
    EXPECT_EQ(S(collect_like_terms(ctx, simplify_with_assumptions(ctx, P("sqrt(x^2) + abs(x) + 1"), neg))),
              S(P("1 - 2*x")));
    // Built directly as an unsimplified product node; the nonzero fact lets x*x^-1 cancel to 1.
    Expr plain = make_mul_node(ctx, {P("x"), P("x^-1")});
    EXPECT_EQ(S(simplify_with_assumptions(ctx, plain, nonzero)), "1");
    // Nesting deeper than the Context allows fails with the limit error, not a crash.
    ResourceLimits limits;
    limits.max_depth = 20000;
    // The chain is built in a Context whose limit admits it but simplified under the fixture's
    // ctx, so error code 300 has to come from ctx's depth limit.
    Context big(limits);
    Expr deep = make_symbol(big, "x");
    for (int i = 0; i < 6000; ++i) deep = make_function_call(big, "abs", {deep});
    try {
        simplify_with_assumptions(ctx, deep, pos);
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), 300);
    }
}

TEST_F(RewriteTest, FilterByFacts) {
    Assumptions none;
    std::vector<Expr> c{P("2"), P("-3"), P("0"), P("sqrt(2)"), P("y")};
    EXPECT_EQ(filter_by_assumptions(ctx, c, "x", none).size(), 5u);
    Assumptions pos;
    pos.assume("x", K::positive);
    std::vector<Expr> kept = filter_by_assumptions(ctx, c, "x", pos);
    // With x positive, 2, sqrt(2) and the non-constant y survive; -3 and 0 are dropped.
    ASSERT_EQ(kept.size(), 3u);
    // Kept entries are the caller's own objects and keep their order, so pointer equality holds.
    EXPECT_EQ(kept[0].get(), c[0].get());
    EXPECT_EQ(kept[1].get(), c[3].get());
    EXPECT_EQ(kept[2].get(), c[4].get());
    Assumptions integer;
    integer.assume("x", K::integer);
    // An integer fact drops 1/2 and sqrt(2) but keeps 4.
    EXPECT_TRUE(filter_by_assumptions(ctx, {P("1/2")}, "x", integer).empty());
    EXPECT_TRUE(filter_by_assumptions(ctx, {P("sqrt(2)")}, "x", integer).empty());
    EXPECT_EQ(filter_by_assumptions(ctx, {P("4")}, "x", integer).size(), 1u);
}

// Signs come from MPFR, not from the nearest double: exp(-1000) is positive.
TEST_F(RewriteTest, TinyValuesKeepTheirSign) {
    Assumptions pos, neg;
    pos.assume("x", K::positive);
    neg.assume("x", K::negative);
    std::vector<Expr> c{P("exp(-1000)"), P("-exp(-1000)"), P("exp(-1000) - exp(-1001)")};
    auto kept = filter_by_assumptions(ctx, c, "x", pos);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].get(), c[0].get());
    // exp(-1000) - exp(-1001) is positive because exp(-1000) is the larger term.
    EXPECT_EQ(kept[1].get(), c[2].get());
    kept = filter_by_assumptions(ctx, c, "x", neg);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].get(), c[1].get());

    EXPECT_EQ(constant_sign(P("exp(-1000)"), 4096).sign, 1);
    // 355/113 slightly exceeds Pi, so the difference is negative.
    EXPECT_EQ(constant_sign(P("Pi - 355/113"), 4096).sign, -1);
    EXPECT_EQ(constant_sign(P("log(2) - 1/2"), 4096).sign, 1);
    EXPECT_EQ(constant_sign(P("y + 1"), 4096).status, ConstantValueStatus::not_evaluable);
    EXPECT_EQ(constant_sign(P("log(-2)"), 4096).status, ConstantValueStatus::not_real);
    // The logarithm of 0*y, which is zero, counts as not real.
    EXPECT_EQ(constant_sign(P("log(0*y)"), 4096).status, ConstantValueStatus::not_real);
    // The numeric evaluator's constants and functions: EulerGamma as a symbol, Zeta, odd roots.
    EXPECT_EQ(constant_sign(P("EulerGamma - 1/2"), 4096).sign, 1);
    // Zeta(3) is about 1.202, just above 6/5.
    EXPECT_EQ(constant_sign(P("Zeta(3) - 6/5"), 4096).sign, 1);
    // Catalan's constant is about 0.9160, just below 11/12.
    EXPECT_EQ(constant_sign(P("Catalan() - 11/12"), 4096).sign, -1);
    // (-8)^(1/3) is taken as the real cube root -2, so the sum is -1.
    EXPECT_EQ(constant_sign(P("(-8)^(1/3) + 1"), 4096).sign, -1);
    EXPECT_EQ(constant_sign(P("(-8)^(1/2)"), 4096).status, ConstantValueStatus::not_real);
    EXPECT_EQ(constant_sign(P("0^(-1)"), 4096).status, ConstantValueStatus::not_real);
    // Beyond MPFR's exponent range nothing is claimed: a real candidate stays real.
    EXPECT_EQ(constant_sign(P("exp(exp(100))"), 4096).status, ConstantValueStatus::not_evaluable);
    // sin(Pi) is 0 but evaluates to tiny values of changing size: undecided, never a wrong sign.
    ConstantSign s = constant_sign(P("sin(Pi)"), 4096);
    EXPECT_EQ(s.status, ConstantValueStatus::ok);
    // Status ok with a zero sign means undecided, not a claim that the value is zero.
    EXPECT_FALSE(s.sign);
    // Not real: a real-valued kind fails, the others pass.
    Assumptions real;
    real.assume("x", K::real);
    // A constant that is not real fails the real kind, while a not-evaluable one is kept.
    EXPECT_TRUE(filter_by_assumptions(ctx, {P("log(-2)")}, "x", real).empty());
    EXPECT_EQ(filter_by_assumptions(ctx, {P("exp(exp(100))")}, "x", real).size(), 1u);
}

}  // namespace
}  // namespace tovalix::simplify_test

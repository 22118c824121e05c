// Tests of the canonical form of numeric radicals: equal values are equal nodes, so like terms collect.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/numeric_radicals.h"
#include "simplify/special/sweep.h"
#include "support/eval.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using RadicalsTest = SimplifyFixture;

// Every radical factor of a canonical result: an integer base above 1 with an
// exponent strictly between 0 and 1, or sqrt of such an integer.
void expect_reduced(const Expr& e) {
    if (e.is_pow() && e.operand(0).is_number() && e.operand(1).is_number()) {
        const Rational q = expr_numeric_value(e.operand(1));
        EXPECT_TRUE(e.operand(0).is_integer()) << expr_to_string(e);
        EXPECT_TRUE(q.is_positive() && q < Rational(1)) << expr_to_string(e);
    }
    if (e.is_pow() && e.operand(0).is_function() && e.operand(0).name() == "sqrt") {
        EXPECT_FALSE(e.operand(0).operand(0).is_number()) << expr_to_string(e);
    }
    for (const Expr& op : e.operands()) expect_reduced(op);
}

// Two spellings of one value simplify to the same thing; a difference to 0.
TEST_F(RadicalsTest, DifferentSpellingsCancel) {
    const char* zeros[] = {
        "sqrt(5)/4 - 5^(-1/2) - 1/(4*sqrt(5))",  // was left as three unlike terms
        "sqrt(2)*sqrt(3) - sqrt(6)",
        "2^(1/3)*3^(1/3) - 6^(1/3)",
        "4^(1/3) - 2^(2/3)",
        "2^(-1/3) - 2^(2/3)/2",
        "(1/2)^(1/3) - 2^(-1/3)",
        "sqrt(2)^3 - 2*sqrt(2)",
        "27^(2/3) - 9",
        "12^(1/2)/sqrt(3) - 2",
        "(1/3)^(1/2)*3 - sqrt(3)",
        "x*sqrt(2)/2 - x/sqrt(2)",
        "(1 + sqrt(2))^2 - 3 - 2*sqrt(2)",
        "1/(sqrt(3)*sqrt(5)) - sqrt(15)/15",
        "2^(5/6) - sqrt(2)*2^(1/3)",
        "sqrt(2*1000003^2) - 1000003*sqrt(2)",  // a square factor beyond trial division
        "sqrt(sqrt(2)) - 2^(1/4)",
        "sqrt(2*sqrt(2)) - 2^(3/4)",
        "(2*sqrt(2))^(2/3) - 2",
        "(2*sqrt(2))^-2 - 1/8",
        "(3*2^(1/3))^(3/2) - 3*sqrt(6)",
        "abs(-sqrt(2)/2) - 1/sqrt(2)",  // was left as abs(sqrt(2))
        "abs(-3*2^(1/3)) - 3*2^(1/3)",
    };
    for (const char* text : zeros) {
        SCOPED_TRACE(text);
        EXPECT_EQ(S(simplify_full(ctx, P(text), nullptr)), "0");
    }
}

TEST_F(RadicalsTest, CanonicalForms) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case rewritten[] = {
        {"5^(-1/2)", "1/5*sqrt(5)"},
        {"sqrt(5)^-1", "1/5*sqrt(5)"},
        {"sqrt(5)^3", "5*sqrt(5)"},
        {"2^(1/2)", "sqrt(2)"},
        {"(2/3)^(1/2)", "1/3*sqrt(6)"},
        {"2^(4/3)", "2*2^(1/3)"},
        {"2^(-1/3)", "1/2*2^(2/3)"},
        {"72^(1/3)", "2*3^(2/3)"},
        {"sqrt(1000000007)^3", "1000000007*sqrt(1000000007)"},
    };
    for (const Case& c : rewritten) {
        SCOPED_TRACE(c.input);
        Expr e = P(c.input);
        Expr r = canonical_simplify(ctx, e);
        EXPECT_EQ(S(r), c.expected);
        auto a = evaluate(e, {});
        auto b = evaluate(r, {});
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(agree(*a, *b)) << S(r);
    }
    // Left alone: negative bases, symbolic powers, a coefficient beyond a million bits.
    for (const char* text : {"(-8)^(1/3)", "x^(1/2)", "2^x", "2^(2000001/2)"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(canonical_simplify(ctx, P(text)), P(text));
    }
}

// Expansion multiplies radicals together; the expanded form collects them
// (powers of sqrt(2) were left as sqrt(2)^3 + 3*sqrt(2)^2 + ...).
TEST_F(RadicalsTest, ExpansionCollectsRadicals) {
    const std::pair<const char*, const char*> cases[] = {
        {"(1 + sqrt(2))^3", "7 + 5*sqrt(2)"},
        {"(2^(1/3) + 1)^3", "3 + 3*2^(1/3) + 3*2^(2/3)"},
        {"(sqrt(2) + sqrt(3))^2", "5 + 2*sqrt(6)"},
        {"(x + sqrt(3))^2", "x^2 + 2*sqrt(3)*x + 3"},
        // Radicals that cancel leave a polynomial in symbols alone.
        {"(x + sqrt(2))*(x - sqrt(2)) + (y + 1)^2", "x^2 + y^2 + 2*y - 1"},
        {"(sqrt(2)*x)^2*(y + sqrt(8))", "2*x^2*y + 4*sqrt(2)*x^2"},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        Expr r = expand_and_collect(ctx, P(in), 10000);
        expect_reduced(r);
        EXPECT_EQ(r, expand_and_collect(ctx, P(expected), 10000)) << S(r);
    }
}

// Random products of powers of small rationals, written two ways (as drawn,
// and with every exponent shifted by one into a separate integer factor):
// both give one node, of the same value, in reduced form.
TEST_F(RadicalsTest, RandomProductsHaveOneForm) {
    const unsigned seed = 20261214;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    const char* bases[] = {"2", "3", "5", "6", "12", "18", "1/2", "2/3", "9/8", "50"};
    std::uniform_int_distribution<int> pick_base(0, 9), num(-7, 7), den(1, 4), count(1, 4);
    for (int round = 0; round < 60; ++round) {
        std::string drawn = "1", shifted = "1";
        for (int k = count(gen); k > 0; --k) {
            const std::string b = bases[pick_base(gen)];
            const int n = num(gen), d = den(gen);
            drawn += "*(" + b + ")^(" + std::to_string(n) + "/" + std::to_string(d) + ")";
            shifted += "*(" + b + ")^(" + std::to_string(n - d) + "/" + std::to_string(d) + ")*(" + b + ")";
        }
        SCOPED_TRACE(drawn);
        Expr a = canonical_simplify(ctx, P(drawn));
        Expr b = canonical_simplify(ctx, P(shifted));
        EXPECT_EQ(a, b) << S(a) << " vs " << S(b);
        expect_reduced(a);
        auto va = evaluate(P(drawn), {});
        auto vb = evaluate(a, {});
        ASSERT_TRUE(va && vb);
        EXPECT_TRUE(agree(*va, *vb)) << S(a);
    }
}

// Random sums and products of radicals, special-angle values and their
// inverses, with x: the whole simplification keeps the value.
std::string random_radical_expression(std::mt19937& gen, int depth) {
    std::uniform_int_distribution<int> pick(0, depth <= 0 ? 4 : 10), small(-3, 5), den(1, 4), angle(-7, 13);
    const char* inverse[] = {"asin", "acos", "atan"};
    const char* values[] = {"1/2", "sqrt(2)/2", "sqrt(3)/2", "1/sqrt(3)", "sqrt(3)", "2 - sqrt(3)", "-1"};
    switch (pick(gen)) {
        case 0: return "x";
        case 1: return std::to_string(small(gen));
        case 2: return "sqrt(" + std::to_string(small(gen) + 4) + ")";
        case 3: return "(" + std::to_string(small(gen) + 4) + ")^(" + std::to_string(small(gen)) + "/" + std::to_string(den(gen)) + ")";
        case 4: return std::string(inverse[std::abs(small(gen)) % 3]) + "(" + values[std::abs(small(gen)) % 7] + ")";
        case 5: return "(" + random_radical_expression(gen, depth - 1) + " + " + random_radical_expression(gen, depth - 1) + ")";
        case 6: return "(" + random_radical_expression(gen, depth - 1) + " - " + random_radical_expression(gen, depth - 1) + ")";
        case 7: return "(" + random_radical_expression(gen, depth - 1) + ")*(" + random_radical_expression(gen, depth - 1) + ")";
        case 8: return "(" + random_radical_expression(gen, depth - 1) + ")/(" + random_radical_expression(gen, depth - 1) + ")";
        case 9: return "(" + random_radical_expression(gen, depth - 1) + ")^" + std::to_string(small(gen));
        default: return (small(gen) % 2 ? "sin(" : "cos(") + std::to_string(angle(gen)) + "*pi/12)";
    }
}

TEST_F(RadicalsTest, RandomExpressionsKeepTheirValue) {
    const unsigned seed = 1214;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string text = random_radical_expression(gen, 3);
        SCOPED_TRACE(text);
        Expr in;
        Expr out;
        try {
            in = P(text);
            out = simplify_full(ctx, in, nullptr);
        } catch (const Error& e) {
            EXPECT_NE(e.code() / 100, 5) << e.what();  // never an internal error
            continue;
        }
        Agreement a = compare_at_random_points(in, out, 3, static_cast<unsigned>(i));
        EXPECT_EQ(a.agreed, a.defined) << S(out);
        checked += a.defined;
        // The printed result reads back as the same value and form.
        EXPECT_EQ(S(simplify_full(ctx, P(S(out)), nullptr)), S(out));
    }
    EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace tovalix::simplify_test

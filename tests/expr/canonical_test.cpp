// Tests of the builders and canonical sums, products and powers, checked against the mathematics.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/canonical_mul.h"
#include "expr/context.h"
#include "tests/expr/expr_eval.h"
#include "tests/support/error_code.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using testing_support::close;
using testing_support::eval;

// Builds on SymbolFixture, whose ctx, x, y, z and helpers n, add, mul and pow the tests use.
class CanonicalTest : public test_support::SymbolFixture {
protected:
    // Makes the number a/b as a node of ctx.
    Expr q(long a, long b) { return make_number_node(ctx, Rational(a, b)); }
    // Writes -a as the canonical product with -1, the form that sums cancel a against.
    Expr neg(Expr a) { return mul({n(-1), std::move(a)}); }
};

using test_support::code_of;

// ---------------------------------------------------------------------------
// Builders

TEST_F(CanonicalTest, SymbolAndFunctionBuilders) {
    // The same symbol name yields the very same node.
    EXPECT_EQ(make_symbol(ctx, "x").get(), x.get());
    std::string msg;
    EXPECT_EQ(code_of([&] { make_symbol(ctx, ""); }, &msg), 100);
    EXPECT_EQ(msg, "symbol name must not be empty");
    // ln and log build the same node, and erf is stored under the name Erf.
    EXPECT_EQ(make_function_call(ctx, "ln", {x}).get(), make_function_call(ctx, "log", {x}).get());
    EXPECT_EQ(make_function_call(ctx, "erf", {x}).name(), "Erf");
    // log2 and log10 are functions of their own.
    EXPECT_EQ(make_function_call(ctx, "log2", {x}).name(), "log2");
    EXPECT_EQ(make_function_call(ctx, "log10", {x}).name(), "log10");
    EXPECT_NE(make_function_call(ctx, "log10", {x}), make_function_call(ctx, "log", {x}));
    EXPECT_EQ(make_function_call(ctx, "not", {x}).name(), "not");
    // The message uses the name atan although arctan was asked for; two arguments are the wrong
    // arity.
    EXPECT_EQ(code_of([&] { make_function_call(ctx, "arctan", {x, y}); }, &msg), 100);
    EXPECT_EQ(msg, "unknown function or invalid arity: atan");
    EXPECT_EQ(code_of([&] { make_function_call(ctx, "sin", {}); }, &msg), 100);
    EXPECT_EQ(msg, "unknown function or invalid arity: sin");
    std::vector<Expr> many(65, x);
    // 65 arguments are rejected with code 100.
    EXPECT_EQ(code_of([&] { make_function_call(ctx, "Vector", many); }), 100);
}

TEST_F(CanonicalTest, PlainBuildersKeepStructure) {
    // A context made with 0 as its second argument builds nodes as given. An empty or one-term sum
    // stays an Add node, and x^1 stays a Pow.
    Context plain(ResourceLimits(), 0);
    Expr px = make_symbol(plain, "x");
    Expr e0 = make_add(plain, {});
    EXPECT_EQ(e0.kind(), ExprKind::Add);
    EXPECT_EQ(e0.operands().size(), 0u);
    Expr e1 = make_add(plain, {px});
    EXPECT_EQ(e1.kind(), ExprKind::Add);
    EXPECT_EQ(e1.operands().size(), 1u);
    Expr p = make_pow(plain, px, make_small_integer(plain, 1));
    EXPECT_EQ(p.kind(), ExprKind::Pow);
    // In ctx, a sum of nothing is 0 and a sum of one term is that term.
    EXPECT_EQ(add({}), n(0));
    EXPECT_EQ(add({x}), x);
    // The plain node builders ignore the switch.
    EXPECT_EQ(make_mul_node(ctx, {n(2), n(3)}).kind(), ExprKind::Mul);
}

TEST_F(CanonicalTest, RebuildWithOperands) {
    Expr p = pow(x, n(2));
    // The kind of p is kept and the new operands replace the old ones, giving the canonical y^3.
    EXPECT_EQ(rebuild_with_operands(ctx, p, {y, n(3)}), pow(y, n(3)));
    // Leaf nodes come back unchanged, and the operands passed are ignored.
    EXPECT_EQ(rebuild_with_operands(ctx, x, {y}).get(), x.get());
    EXPECT_EQ(rebuild_with_operands(ctx, q(1, 3), {}).get(), q(1, 3).get());
    // Rebuilding a sum with number operands folds them to 3.
    EXPECT_EQ(rebuild_with_operands(ctx, add({x, y}), {n(1), n(2)}), n(3));
    EXPECT_EQ(rebuild_with_operands(ctx, make_function_call(ctx, "sin", {x}), {y}), make_function_call(ctx, "sin", {y}));
    EXPECT_EQ(code_of([&] { rebuild_with_operands(ctx, Expr(), {}); }), 100);
}

// ---------------------------------------------------------------------------
// Sums

TEST_F(CanonicalTest, SumEdgeCases) {
    struct Case {
        const char* what;
        Expr got;
        Expr want;
    };
    const Case cases[] = {
        {"[]", add({}), n(0)},
        {"[0]", add({n(0)}), n(0)},
        {"[x]", add({x}), x},
        {"[3]", add({n(3)}), n(3)},
        {"[2,3]", add({n(2), n(3)}), n(5)},
        {"[1/2,1/3]", add({q(1, 2), q(1, 3)}), q(5, 6)},
        {"[1/2,1/2]", add({q(1, 2), q(1, 2)}), n(1)},
        {"[x,-x]", add({x, neg(x)}), n(0)},
        {"[-x,x]", add({neg(x), x}), n(0)},
        {"[x, plain x*(-1)]", add({x, make_mul_node(ctx, {x, n(-1)})}), n(0)},
        {"[1+x,2]", add({add({n(1), x}), n(2)}), add({n(3), x})},
        {"[2,1+x]", add({n(2), add({n(1), x})}), add({x, n(3)})},
        {"[1+x,-1]", add({add({n(1), x}), n(-1)}), x},
    };
    // Comparing raw pointers proves each result is the very node that the expected form builds.
    // Nested sums flatten and their numbers fold into one term, so [1+x,2] and [2,1+x] meet at 3 +
    // x.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.get(), c.want.get());
    }
    // x + x stays a two-term sum: sums cancel x against -x but do not merge like terms into 2x.
    Expr xx = add({x, x});
    ASSERT_EQ(xx.kind(), ExprKind::Add);
    EXPECT_EQ(xx.operands().size(), 2u);
    // Two nested sums flatten into one sum of four operands.
    Expr abcd = add({add({make_symbol(ctx, "a"), make_symbol(ctx, "b")}), add({make_symbol(ctx, "c"), make_symbol(ctx, "d")})});
    EXPECT_EQ(abcd.operands().size(), 4u);
    // The numeric term comes first.
    Expr s = add({x, n(7), y});
    EXPECT_EQ(s.operands()[0], n(7));
    std::string msg;
    EXPECT_EQ(code_of([&] { add({x, Expr()}); }, &msg), 100);
    EXPECT_EQ(msg, "invalid argument in add");
}

TEST_F(CanonicalTest, NeighbourCancellationFollowsOrder) {
    // The order is y, x, -x (y's low hash bits are below x's; products come
    // after symbols), so x and -x are neighbours and cancel.
    EXPECT_EQ(add({x, y, neg(x)}).get(), y.get());
    // With a product standing between x and -x, nothing cancels.
    Expr two_y = mul({n(2), y});
    Expr r = add({x, two_y, neg(x)});
    // Whether 2y sorts before -x depends on the hashes, so both outcomes are checked. If 2y sorts
    // before -x, it stands between x and -x and all three remain. Otherwise x and -x are
    // neighbours and only 2y is left.
    if (expr_sort_less(two_y, neg(x))) {
        EXPECT_EQ(r.operands().size(), 3u);
    } else {
        EXPECT_EQ(r.get(), two_y.get());
    }
}

// Once a pair cancelled, the terms that came together were not compared: the
// sum x + x - x - x kept x and -x, and a sum rebuilt from its own terms (a
// binary expression read back) lost one more pair each time.
TEST_F(CanonicalTest, CancellationLeavesNoNeighboursThatCancel) {
    // After a pair cancels, the terms that meet are compared again, so all four terms go.
    EXPECT_EQ(add({x, x, neg(x), neg(x)}), n(0));
    // y, three x and 32 copies of -x give three cancelling pairs, leaving y and 29 copies of -x:
    // 30 operands. Rebuilding from those operands must find no further pair.
    std::vector<Expr> terms{y};
    for (int i = 0; i < 3; ++i) terms.push_back(x);
    for (int i = 0; i < 32; ++i) terms.push_back(neg(x));
    const Expr once = add(std::vector<Expr>(terms));
    std::vector<Expr> own(once.operands().begin(), once.operands().end());
    EXPECT_EQ(add(std::move(own)).get(), once.get());
    EXPECT_EQ(once.operands().size(), 30u);
}

// ---------------------------------------------------------------------------
// Products

TEST_F(CanonicalTest, ProductEdgeCases) {
    struct Case {
        const char* what;
        Expr got;
        Expr want;
    };
    // The square root of 2 stays a power of 2.
    Expr r2 = pow(n(2), q(1, 2));
    const Case cases[] = {
        {"[]", mul({}), n(1)},
        {"[x]", mul({x}), x},
        {"[2,3]", mul({n(2), n(3)}), n(6)},
        {"[0,x]", mul({n(0), x}), n(0)},
        {"[x,x]", mul({x, x}), pow(x, n(2))},
        {"[x,1/x]", mul({x, pow(x, n(-1))}), n(1)},
        {"[x,1/x,x]", mul({x, pow(x, n(-1)), x}), x},
        {"[x^2,x^3]", mul({pow(x, n(2)), pow(x, n(3))}), pow(x, n(5))},
        {"[sqrt x, sqrt x]", mul({pow(x, q(1, 2)), pow(x, q(1, 2))}), x},
        {"[2x,3y]", mul({mul({n(2), x}), mul({n(3), y})}), mul({n(6), x, y})},
        {"[sqrt2,sqrt2]", mul({r2, r2}), n(2)},
        // A number that arises from combining powers joins the coefficient.
        {"[3,sqrt2,sqrt2]", mul({n(3), r2, r2}), n(6)},
        {"[2^3 plain, x]", mul({make_pow_node(ctx, n(2), n(3)), x}), mul({n(8), x})},
        {"[2^-2 plain, x]", mul({make_pow_node(ctx, n(2), n(-2)), x}), mul({q(1, 4), x})},
        // Factors of distinct bases are only ordered: the number goes first
        // and a 1 goes away, while plain powers with the exponent 0 or 1
        // still take the road that rewrites them.
        {"[y,x,1]", mul({y, x, n(1)}), mul({x, y})},
        {"[y^2,-1,x]", mul({pow(y, n(2)), n(-1), x}), neg(mul({x, pow(y, n(2))}))},
        {"[x^0 plain, y^z]", mul({make_pow_node(ctx, x, n(0)), pow(y, z)}), pow(y, z)},
        {"[x^1 plain, y]", mul({make_pow_node(ctx, x, n(1)), y}), mul({x, y})},
    };
    // Plain numeric powers are evaluated and join the coefficient: 2^3 x gives 8x, and 2^-2 x
    // gives x/4. [y^2,-1,x] orders the factors and keeps -1 as the coefficient.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.get(), c.want.get());
    }
    // 2 and 3, though separated by x, fold into the coefficient 6, which stands first.
    Expr six_x = mul({n(2), x, n(3)});
    ASSERT_EQ(six_x.kind(), ExprKind::Mul);
    EXPECT_EQ(six_x.operands()[0], n(6));
    Expr xy2 = mul({pow(x, y), pow(x, y)});
    EXPECT_EQ(xy2.operands().size(), 2u);
}

TEST_F(CanonicalTest, EqualHashDoesNotMakeEqualBase) {
    // x^y and y^x share a hash; squaring each must not merge them.
    Expr a = make_pow_node(ctx, pow(x, y), n(2));
    Expr b = make_pow_node(ctx, pow(y, x), n(3));
    ASSERT_EQ(pow(x, y).hash(), pow(y, x).hash());
    Expr p = mul({a, b});
    ASSERT_EQ(p.kind(), ExprKind::Mul);
    EXPECT_EQ(p.operands().size(), 2u);
    // Evaluating at x = 1.3 and y = 0.7 confirms the value is (1.3^0.7)^2 * (0.7^1.3)^3, which
    // merging the two bases would change.
    const std::map<std::string, double> env{{"x", 1.3}, {"y", 0.7}};
    EXPECT_TRUE(close(eval(p, env), std::pow(std::pow(1.3, 0.7), 2) * std::pow(std::pow(0.7, 1.3), 3)));
}

TEST_F(CanonicalTest, CombinedProductBasesAreFlattened) {
    Expr s = pow(mul({x, y}), q(1, 2));  // (x*y)^(1/2) stays a power of the product
    ASSERT_EQ(s.kind(), ExprKind::Pow);
    // s * s gives x*y, whose factors join x, so the result is x^2 * y.
    EXPECT_EQ(mul({s, s, x}), mul({pow(x, n(2)), y}));
}

TEST_F(CanonicalTest, ProductErrors) {
    std::string msg;
    // 0^-1 stays a power. Only inside a product does it raise code 201.
    Expr inv0 = pow(n(0), n(-1));
    ASSERT_EQ(inv0.kind(), ExprKind::Pow);
    EXPECT_EQ(code_of([&] { mul({x, inv0}); }, &msg), 201);
    EXPECT_EQ(msg, "division by zero");
    EXPECT_EQ(code_of([&] { mul({x, Expr()}); }, &msg), 100);
    EXPECT_EQ(msg, "invalid argument in mul");
}

// inf - inf, 0*inf and inf/inf have no value: once they cancelled to 0 or 1,
// so that simplify(limit(x, x, inf) - limit(x^2, x, inf)) answered 0.
TEST_F(CanonicalTest, InfinityNeverCancels) {
    const Expr inf = make_symbol(ctx, "inf");
    struct Row {
        const char* name;
        std::function<Expr()> build;
        const char* message;  // nullptr: a value
    };
    const std::vector<Row> rows = {
        {"inf - inf", [&] { return add({inf, neg(inf)}); }, "undefined: inf - inf"},
        {"2 inf - inf", [&] { return add({mul({n(2), inf}), neg(inf)}); }, "undefined: inf - inf"},
        {"x inf - inf: the sign of x is open", [&] { return add({mul({x, inf}), neg(inf)}); }, "undefined: inf - inf"},
        {"(inf + 1) - inf", [&] { return add({add({inf, n(1)}), neg(inf)}); }, "undefined: inf - inf"},
        {"0 * inf", [&] { return mul({n(0), inf}); }, "undefined: 0*inf"},
        {"(1 - 1) * inf^2", [&] { return mul({add({n(1), n(-1)}), pow(inf, n(2))}); }, "undefined: 0*inf"},
        {"inf / inf", [&] { return mul({inf, pow(inf, n(-1))}); }, "undefined: inf/inf"},
        {"Inf - infinity: every spelling", [&] { return add({make_symbol(ctx, "Inf"), neg(make_symbol(ctx, "infinity"))}); },
         "undefined: inf - inf"},
        {"inf + inf", [&] { return add({inf, inf}); }, nullptr},
        {"-inf - 2 inf", [&] { return add({neg(inf), mul({n(-2), inf})}); }, nullptr},
        {"inf + x", [&] { return add({inf, x}); }, nullptr},
        {"inf * inf", [&] { return mul({inf, inf}); }, nullptr},
        {"0 * inf^-1", [&] { return mul({n(0), pow(inf, n(-1))}); }, nullptr},
    };
    // A row with a message must fail with code 602 and that text. A row without one must build
    // with no error. 0 * inf^-1 is fine because inf^-1 is not infinite, and every spelling of
    // infinity counts as inf.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string msg;
        const int code = code_of([&] { row.build(); }, &msg);
        if (row.message) {
            EXPECT_EQ(code, 602);
            EXPECT_EQ(msg, row.message);
        } else {
            EXPECT_EQ(code, 0) << msg;
        }
    }
}

// ---------------------------------------------------------------------------
// Powers

TEST_F(CanonicalTest, PowerEdgeCases) {
    struct Case {
        const char* what;
        Expr got;
        Expr want;
    };
    const Case cases[] = {
        {"x^0", pow(x, n(0)), n(1)},
        {"0^0", pow(n(0), n(0)), n(1)},
        {"x^1", pow(x, n(1)), x},
        {"2^3", pow(n(2), n(3)), n(8)},
        {"2^-3", pow(n(2), n(-3)), q(1, 8)},
        {"(2/3)^2", pow(q(2, 3), n(2)), q(4, 9)},
        {"(-2/3)^-3", pow(q(-2, 3), n(-3)), q(-27, 8)},
        {"0^2", pow(n(0), n(2)), n(0)},
        {"0^(1/2)", pow(n(0), q(1, 2)), n(0)},
        {"1^(1/2)", pow(n(1), q(1, 2)), n(1)},
        {"(x^2)^3", pow(pow(x, n(2)), n(3)), pow(x, n(6))},
        {"(x^(1/2))^2", pow(pow(x, q(1, 2)), n(2)), x},
        {"(x^(1/3))^-3", pow(pow(x, q(1, 3)), n(-3)), pow(x, n(-1))},
        {"(x^3)^0", pow(pow(x, n(3)), n(0)), n(1)},
        {"(4^(1/2))^(1/3)", pow(pow(n(4), q(1, 2)), q(1, 3)), pow(n(4), q(1, 6))},
        {"(2x)^3", pow(mul({n(2), x}), n(3)), mul({n(8), pow(x, n(3))})},
        {"(xy)^2", pow(mul({x, y}), n(2)), mul({pow(x, n(2)), pow(y, n(2))})},
    };
    // 0^0 folds to 1, and (-2/3)^-3 is (-3/2)^3 = -27/8. (4^(1/2))^(1/3) becomes 4^(1/6) because
    // the base is a positive number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.get(), c.want.get());
    }
    // These stay powers.
    const Expr stay[] = {pow(n(0), n(-1)), pow(n(4), q(1, 2)), pow(q(-8, 1), q(1, 3)), pow(n(1), x),
                         pow(x, y),        pow(pow(x, y), n(2)), pow(mul({x, y}), n(-1)), pow(mul({x, y}), q(1, 2))};
    // 0^-1, 4^(1/2), (-8)^(1/3) and 1^x are left as powers, as are powers with symbolic exponents
    // and products raised to -1 or 1/2.
    for (const Expr& e : stay) EXPECT_EQ(e.kind(), ExprKind::Pow);
    // (x^y)^2 keeps x^y as its base instead of becoming x^(2y).
    EXPECT_EQ(pow(pow(x, y), n(2)).operands()[0].kind(), ExprKind::Pow);
}

TEST_F(CanonicalTest, NestedPowersFoldOnlyWhereValidForEveryBase) {
    // (x^2)^(1/2) is |x|: folding it to x would be wrong for negative x.
    const Expr cases[] = {pow(pow(x, n(2)), q(1, 2)), pow(pow(x, n(-2)), q(1, 2)), pow(pow(x, q(1, 2)), q(1, 2)),
                          pow(pow(x, n(4)), q(1, 4))};
    for (const Expr& e : cases) {
        ASSERT_EQ(e.kind(), ExprKind::Pow);
        EXPECT_EQ(e.operands()[0].kind(), ExprKind::Pow);
    }
    const std::map<std::string, double> env{{"x", -2.0}};
    // At x = -2, (x^2)^(1/2) and (x^4)^(1/4) both give 2; folding them to x would give -2.
    EXPECT_TRUE(close(eval(cases[0], env), 2.0));
    EXPECT_TRUE(close(eval(cases[3], env), 2.0));
    // (-8)^(2/3) style: a negative number base keeps its nesting too.
    Expr neg_base = pow(pow(n(-8), q(1, 3)), q(1, 2));
    EXPECT_EQ(neg_base.operands()[0].kind(), ExprKind::Pow);
}

TEST_F(CanonicalTest, OversizedNumericPowersFail) {
    std::string msg;
    // An exponent above 2147483647 is refused with code 300, and the message quotes the exponent
    // in full.
    EXPECT_EQ(code_of([&] { pow(n(2), make_integer_node(ctx, mpz_class("10000000000"))); }, &msg), 300);
    EXPECT_EQ(msg, "the exponent 10000000000 of a power of a number exceeds the limit of 2147483647");
    mpz_class huge = (mpz_class(1) << 64) + 3;
    EXPECT_EQ(code_of([&] { pow(n(2), make_integer_node(ctx, huge)); }, &msg), 300);
    EXPECT_EQ(msg, "the exponent 18446744073709551619 of a power of a number exceeds the limit of 2147483647");
    // 3^700000 would need about 1.11 million bits (700000 * log2 3), over the limit. 3^600000
    // needs 950978 bits and is computed.
    EXPECT_EQ(code_of([&] { pow(n(3), make_integer_node(ctx, mpz_class(700000))); }, &msg), 300);
    EXPECT_EQ(msg, "a power of a number would have more than 1 million bits");
    // One within the limit is its value: 3^600000 has 950978 bits.
    const Expr within = pow(n(3), make_integer_node(ctx, mpz_class(600000)));
    ASSERT_EQ(within.kind(), ExprKind::Integer);
    mpz_class three_power;
    mpz_ui_pow_ui(three_power.get_mpz_t(), 3, 600000);
    EXPECT_EQ(within.integer_value(), three_power);
    // A plain power with the exponent -(2^64 + 3) hits the same limit once the product folds it.
    EXPECT_EQ(code_of([&] { mul({x, make_pow_node(ctx, n(2), make_integer_node(ctx, -huge))}); }), 300);
    // A power of 1/d weighs one bit a unit of the exponent at least, and a
    // negative exponent turns the base over: (1/3)^(-10^7) is 3^(10^7).
    for (long e : {1000001L, 1000000000L, -10000000L}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(code_of([&] { pow(q(1, 3), make_integer_node(ctx, mpz_class(e))); }, &msg), 300);
        EXPECT_EQ(msg, "a power of a number would have more than 1 million bits");
    }
    // For the base 1/3, an exponent of exactly 1000000 passes the check and gives a Rational,
    // while 1000001 fails.
    const Expr third_power = pow(q(1, 3), make_integer_node(ctx, mpz_class(1000000)));
    ASSERT_EQ(third_power.kind(), ExprKind::Rational);
}

// ---------------------------------------------------------------------------
// Uniqueness and value preservation on random input

class RandomExprTest : public CanonicalTest {
protected:
    // The fixed seed makes every random tree reproducible.
    std::mt19937_64 rng{12345};
    std::vector<Expr> atoms() {
        return {x, y, z, make_symbol(ctx, "w"), n(2), n(3), q(1, 2), q(5, 3), make_function_call(ctx, "sin", {x}),
                make_function_call(ctx, "exp", {y})};
    }
    // At depth 0, or one time in three, picks an atom. Otherwise builds a sum or product of 2 to 4
    // subtrees, or raises a subtree to an exponent from the list. Symbols are evaluated between
    // 0.3 and 2.5, numbers and exp are positive, and sin is shifted by 2, so every base is
    // positive and fractional powers stay real.
    Expr random_positive(int depth) {
        std::vector<Expr> a = atoms();
        if (depth == 0 || rng() % 3 == 0) {
            Expr e = a[rng() % a.size()];
            // sin(x) may be negative; keep bases positive by shifting.
            if (e.is_function() && e.name() == "sin") e = add({e, n(2)});
            return e;
        }
        switch (rng() % 3) {
            case 0: {
                std::vector<Expr> ops;
                for (int i = 0, k = 2 + static_cast<int>(rng() % 3); i < k; ++i) ops.push_back(random_positive(depth - 1));
                return add(std::move(ops));
            }
            case 1: {
                std::vector<Expr> ops;
                for (int i = 0, k = 2 + static_cast<int>(rng() % 3); i < k; ++i) ops.push_back(random_positive(depth - 1));
                return mul(std::move(ops));
            }
            default: {
                const Expr exps[] = {n(2), n(3), n(-1), n(-2), q(1, 2), q(-1, 3), q(3, 2)};
                return pow(random_positive(depth - 1), exps[rng() % std::size(exps)]);
            }
        }
    }
};

TEST_F(RandomExprTest, CanonicalFormsAreUniqueUnderOperandOrder) {
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Expr> ops;
        // Builds 2 to 7 operands. The sum and product must come back as the same nodes after each
        // of four shuffles.
        for (int i = 0, k = 2 + static_cast<int>(rng() % 6); i < k; ++i) ops.push_back(random_positive(2));
        Expr s = add(ops);
        Expr p = mul(ops);
        for (int perm = 0; perm < 4; ++perm) {
            std::shuffle(ops.begin(), ops.end(), rng);
            ASSERT_EQ(add(ops).get(), s.get());
            ASSERT_EQ(mul(ops).get(), p.get());
        }
        // Multiplying the first two factors first takes the road that
        // combines powers of one base even where ordering alone would do:
        // both roads give the same node.
        if (ops.size() >= 3) {
            std::vector<Expr> split{mul({ops[0], ops[1]})};
            split.insert(split.end(), ops.begin() + 2, ops.end());
            ASSERT_EQ(mul(split).get(), p.get());
        }
        // Rebuilding a canonical node from its own operands gives it back.
        if (s.is_add()) {
            ASSERT_EQ(rebuild_with_operands(ctx, s, s.operands().to_vector()).get(), s.get());
        }
        if (p.is_mul()) {
            ASSERT_EQ(rebuild_with_operands(ctx, p, p.operands().to_vector()).get(), p.get());
        }
    }
}

TEST_F(RandomExprTest, CanonicalFormKeepsTheValue) {
    Context plain(ResourceLimits(), 0);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        Expr e = random_positive(3);
        // Rebuild the same tree without canonical construction.
        std::function<Expr(const Expr&)> copy_plain = [&](const Expr& a) -> Expr {
            switch (a.kind()) {
                case ExprKind::Integer:
                // Numbers are rebuilt from their values and symbols from their names in the plain
                // context, so no canonical node of ctx is reused.
                case ExprKind::Rational: return make_number_node(plain, expr_numeric_value(a));
                case ExprKind::Symbol: return make_symbol(plain, a.name());
                default: break;
            }
            std::vector<Expr> ops;
            for (const Expr& o : a.operands()) ops.push_back(copy_plain(o));
            return rebuild_with_operands(plain, a, std::move(ops));
        };
        Expr p = copy_plain(e);
        for (int k = 0; k < 3; ++k) {
            // Values between 0.3 and 2.5 keep every base positive, so the plain tree and the
            // canonical tree evaluate to the same real number.
            std::uniform_real_distribution<double> d(0.3, 2.5);
            std::map<std::string, double> env{{"x", d(rng)}, {"y", d(rng)}, {"z", d(rng)}, {"w", d(rng)}};
            ASSERT_TRUE(close(eval(e, env), eval(p, env)));
        }
        // And canonicalising the plain copy gives the canonical node again.
        std::function<Expr(const Expr&)> recanon = [&](const Expr& a) -> Expr {
            switch (a.kind()) {
                case ExprKind::Integer:
                case ExprKind::Rational: return make_number_node(ctx, expr_numeric_value(a));
                case ExprKind::Symbol: return make_symbol(ctx, a.name());
                default: break;
            }
            std::vector<Expr> ops;
            for (const Expr& o : a.operands()) ops.push_back(recanon(o));
            return rebuild_with_operands(ctx, a, std::move(ops));
        };
        // Rebuilding the canonical tree bottom-up in ctx yields the same node, so canonical
        // construction is idempotent.
        ASSERT_EQ(recanon(e).get(), e.get());
    }
}

TEST_F(CanonicalTest, NumbersFoldExactly) {
    // 1/3 + 1/6 + ... + big integers, exactly.
    mpz_class big("123456789012345678901234567890");
    // 1/3 + 1/6 folds to 1/2, and big plus -big cancels, leaving 1/2 + x.
    Expr s = add({q(1, 3), q(1, 6), make_integer_node(ctx, big), x, make_integer_node(ctx, -big)});
    EXPECT_EQ(s, add({q(1, 2), x}));
    // 2/3 * 3/2 is 1, so the coefficient is big itself.
    Expr p = mul({q(2, 3), make_integer_node(ctx, big), q(3, 2), x});
    ASSERT_EQ(p.kind(), ExprKind::Mul);
    EXPECT_EQ(p.operands()[0].integer_value(), big);
}

TEST_F(CanonicalTest, LargeSumAndProduct) {
    std::vector<Expr> terms;
    // 2000 distinct terms i * v_i. The reversed list gives the same node, and the operands are
    // strictly ordered by expr_sort_less.
    for (int i = 0; i < 2000; ++i) terms.push_back(mul({make_small_integer(ctx, i + 1), make_symbol(ctx, "v" + std::to_string(i))}));
    Expr s = add(terms);
    std::reverse(terms.begin(), terms.end());
    EXPECT_EQ(add(terms).get(), s.get());
    EXPECT_EQ(s.operands().size(), 2000u);
    for (std::size_t i = 1; i < s.operands().size(); ++i)
        ASSERT_TRUE(expr_sort_less(s.operands()[i - 1], s.operands()[i]));
    std::vector<Expr> factors;
    // v0 to v249 each appear twice, with exponents 1 + i % 3 and 1 + (i + 1) % 3, for example v0^1
    // and v0^2. Each pair merges into one power, leaving 250 factors.
    for (int i = 0; i < 500; ++i) factors.push_back(pow(make_symbol(ctx, "v" + std::to_string(i % 250)), n(1 + i % 3)));
    Expr p = mul(factors);
    ASSERT_EQ(p.operands().size(), 250u);
}

}  // namespace
}  // namespace tovalix

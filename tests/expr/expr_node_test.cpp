// Tests of expression nodes and handles: the pinned structural hash, accessors, equality and order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "tests/support/error_code.h"

namespace tovalix {
namespace {

// Members initialise in declaration order, so ctx must stay declared before x and y: make_symbol
// needs the context to exist already. Each test gets a fresh Context.
class ExprNodeTest : public ::testing::Test {
protected:
    Context ctx;
    Expr x = make_symbol(ctx, "x");
    Expr y = make_symbol(ctx, "y");
    // num builds a small integer in ctx. frac wraps Rational(n, d) into a number node in ctx.
    Expr num(long v) { return make_small_integer(ctx, v); }
    Expr frac(long n, long d) { return make_number_node(ctx, Rational(n, d)); }
};

using test_support::code_of;

// Values worked out from the hash definition by an independent reference
// implementation; any change to these changes the canonical order of terms.
TEST_F(ExprNodeTest, HashIsBitExact) {
    // Each case pairs a label with an expression and its expected 64-bit hash. The label is shown
    // through SCOPED_TRACE when a check fails.
    struct Case {
        const char* what;
        Expr e;
        std::uint64_t hash;
    };
    // px and py are made in plain, so the product 2*x*y is built entirely in that context. Its
    // pinned hash is checked only for nodes from plain.
    Context plain(ResourceLimits(), 0);
    Expr px = make_symbol(plain, "x");
    Expr py = make_symbol(plain, "y");
    const Case cases[] = {
        {"1", num(1), 0x06b51fb1965ae403ull},
        {"-1", num(-1), 0xa25d7d0194af7855ull},
        {"2", num(2), 0x308764f4ca04e8e4ull},
        {"0", num(0), 0xc47d32f5c80c8b93ull},
        {"big", make_integer_node(ctx, mpz_class("12345678901234567890123")), 0x15395a74700aac6full},
        {"1/2", frac(1, 2), 0x7591fa7c78f3b3b5ull},
        {"-1/3", frac(-1, 3), 0x8cd7d97b90c18359ull},
        {"x", x, 0x98b2929bb4a0f1e3ull},
        {"y", y, 0x89db2b831e0cf37full},
        {"alphabetagamma", make_symbol(ctx, "alphabetagamma"), 0x9e31733976a7681dull},
        {"x^2", make_pow(ctx, x, num(2)), 0x9c8189fbe327e391ull},
        {"1+x", make_add(ctx, {num(1), x}), 0x3fa7141e77099c35ull},
        {"plain 2*x*y", make_mul(plain, {make_small_integer(plain, 2), px, py}), 0x4dd551dd9b41b99full},
        {"sin(x)", make_function_call(ctx, "sin", {x}), 0x2d0bc7bcab36465cull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.e.hash(), c.hash);
        // sort_key holds the kind class in bits 24 and up, and the low 24 hash bits below that.
        // For example, x's low bits are 0xa0f1e3, and the Symbol class sits above them.
        EXPECT_EQ(c.e.node().sort_key, (expr_kind_class(c.e.kind()) << 24) | (c.hash & 0xFFFFFF));
    }
}

TEST_F(ExprNodeTest, OrderFollowsKindClassThenLowHashBits) {
    // Low 24 hash bits: y (0x0cf37f) before x (0xa0f1e3); 2 before 1.
    EXPECT_TRUE(expr_less(y, x));
    EXPECT_FALSE(expr_less(x, y));
    // With equal kind class, the low hash bits decide: 0x04e8e4 for 2 is below 0x5ae403 for 1.
    EXPECT_TRUE(expr_less(num(2), num(1)));
    // Kind classes: Integer < Rational < Symbol < Pow < Mul < Add < Function.
    const Expr chain[] = {num(1000), frac(1, 2), x, make_pow(ctx, x, y), make_mul(ctx, {x, y}),
                          make_add(ctx, {x, y}), make_function_call(ctx, "sin", {x})};
    // Each adjacent pair is checked both ways, so the order along the chain is strict. The
    // elements differ in kind, so only the class part of sort_key decides.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(expr_less(chain[i], chain[i + 1]));
        EXPECT_FALSE(expr_less(chain[i + 1], chain[i]));
    }
    EXPECT_FALSE(expr_less(x, x));
    // Two empty handles compare as not less. An empty handle against a real node throws an Error
    // with code 100 instead.
    EXPECT_FALSE(expr_less(Expr(), Expr()));
    EXPECT_EQ(code_of([&] { expr_less(Expr(), x); }), 100);
}

// The two powers get the same hash, so their sort_keys are equal and expr_less must break the tie
// some other way. The test requires a, made first, to sort before b.
TEST_F(ExprNodeTest, PowHashIgnoresOperandOrderButNodesDiffer) {
    Expr a = make_pow(ctx, x, y);
    Expr b = make_pow(ctx, y, x);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, b);
    EXPECT_NE(expr_less(a, b), expr_less(b, a));  // decided by creation order
    EXPECT_TRUE(expr_less(a, b));
}

// In plain, the two sums have the same operands in opposite order. The test requires different
// hashes and unequal nodes, so make_add here must keep the order it is given.
TEST_F(ExprNodeTest, SumOperandOrderChangesHash) {
    Context plain(ResourceLimits(), 0);
    Expr px = make_symbol(plain, "x"), py = make_symbol(plain, "y");
    Expr s1 = make_add(plain, {px, py});
    Expr s2 = make_add(plain, {py, px});
    EXPECT_NE(s1.hash(), s2.hash());
    EXPECT_NE(s1, s2);
}

// An empty Expr is false, has hash 0 and is no number. Reading kind, node or operands from it
// throws code 100. Asking a sum for a name, or a symbol for an integer, throws code 200 with a
// fixed message.
TEST_F(ExprNodeTest, AccessorsAndErrors) {
    Expr empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.hash(), 0u);
    EXPECT_FALSE(empty.is_number());
    EXPECT_EQ(code_of([&] { (void)empty.kind(); }), 100);
    EXPECT_EQ(code_of([&] { (void)empty.node(); }), 100);
    EXPECT_EQ(code_of([&] { (void)empty.operands(); }), 100);
    // Operands keep call order: atan2(y, x) yields y first, then x.
    Expr f = make_function_call(ctx, "atan2", {y, x});
    EXPECT_EQ(f.name(), "atan2");
    ASSERT_EQ(f.operands().size(), 2u);
    EXPECT_EQ(f.operands()[0], y);
    EXPECT_EQ(f.operands()[1], x);
    Expr s = make_add(ctx, {x, y});
    try {
        (void)s.name();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "expression has no name");
    }
    try {
        (void)x.integer_value();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "expression is not integer");
    }
    try {
        (void)expr_numeric_value(x);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 200);
        EXPECT_STREQ(e.what(), "expression is not numeric");
    }
    // The flags words are compared exactly, so setting any extra bit on integers, fractions or
    // symbols breaks these checks.
    EXPECT_EQ(num(7).node().flags, 3);
    EXPECT_EQ(frac(1, 7).node().flags, 1);
    EXPECT_EQ(x.node().flags, 0);
    EXPECT_TRUE(frac(1, 7).is_rational());
    EXPECT_FALSE(num(7).is_rational());
    EXPECT_STREQ(expr_kind_name(ExprKind::Pow), "Pow");
    // A kind value outside the enumerators gets the name "Unknown" rather than an error.
    EXPECT_STREQ(expr_kind_name(static_cast<ExprKind>(9)), "Unknown");
}

// depth counts the nodes on the longest path from the root: sin, +, ^, y gives 4. size counts
// every node once per occurrence.
TEST_F(ExprNodeTest, SizeAndDepth) {
    Expr e = make_function_call(ctx, "sin", {make_add(ctx, {x, make_pow(ctx, y, num(3))})});
    EXPECT_EQ(e.node().depth, 4u);
    EXPECT_EQ(e.node().size, 6u);  // sin, +, x, ^, y, 3
    // Shared operands count with repetition.
    Expr g = make_function_call(ctx, "atan2", {e, e});
    // g has the atan2 node plus two copies of e's 6 nodes: 1 + 6 + 6 = 13.
    EXPECT_EQ(g.node().size, 13u);
}

// Each fraction must come back from a number node as the same Rational, with the same text.
// Negative, large and small denominators are covered.
TEST_F(ExprNodeTest, NumericValueFromTableAndFresh) {
    const std::pair<long, long> cases[] = {{-64, 63}, {-64, 255}, {65, 2}, {1, 257}, {3, 4}, {-1, 2}};
    for (auto [n, d] : cases) {
        SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(d));
        Rational v = expr_numeric_value(frac(n, d));
        EXPECT_EQ(v, Rational(n, d));
        EXPECT_EQ(v.to_string(), Rational(n, d).to_string());
    }
    EXPECT_EQ(expr_numeric_value(num(-5)), Rational(-5L));
    // Table entries come with their caches filled.
    EXPECT_TRUE(expr_numeric_value(frac(-64, 63)).text_cached());
}

// make_symbol returns the one existing node for a name already made, so b is a's node. That node
// keeps the first span.
TEST_F(ExprNodeTest, SpanOfFirstCreationIsKept) {
    Expr a = make_symbol(ctx, "w", SourceSpan{3, 7, 1, 4});
    Expr b = make_symbol(ctx, "w", SourceSpan{10, 11, 1, 11});
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(b.node().span_begin, 3);
    EXPECT_EQ(b.node().span_end, 7);
    // Span offsets beyond 65535 are stored as 65535: both 70000 and 80000 clamp to it.
    Expr far = make_symbol(ctx, "far", SourceSpan{70000, 80000, 1, 1});
    EXPECT_EQ(far.node().span_begin, 65535);
    EXPECT_EQ(far.node().span_end, 65535);
}

// Nodes from different contexts are distinct objects but compare equal by structure, and neither
// orders before the other. c differs only in 1/4 against 1/3.
TEST_F(ExprNodeTest, EqualityAcrossManagersIsStructural) {
    Context other;
    Expr a = make_function_call(ctx, "sin", {make_add(ctx, {x, frac(1, 3)})});
    Expr b = make_function_call(other, "sin", {make_add(other, {make_symbol(other, "x"), make_number_node(other, Rational(1, 3))})});
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(expr_less(a, b));
    EXPECT_FALSE(expr_less(b, a));
    Expr c = make_function_call(other, "sin", {make_add(other, {make_symbol(other, "x"), make_number_node(other, Rational(1, 4))})});
    EXPECT_NE(a, c);
}

// uses reads the node header's atomic use_count. base is taken once a holds the node.
TEST_F(ExprNodeTest, HandlesCountReferences) {
    Expr a = make_symbol(ctx, "counted");
    const auto uses = [&] { return node_header(a.get())->use_count.load(); };
    const int base = uses();
    {
        Expr b = a;
        Expr c = make_symbol(ctx, "counted");
        // The copy b and the second make_symbol call, which returns the same node, add one each.
        EXPECT_EQ(uses(), base + 2);
        Expr d = std::move(b);
        // A move hands the reference over without changing the count, and leaves b empty.
        EXPECT_EQ(uses(), base + 2);
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(uses(), base);
    a = a;  // self-assignment keeps the node
    // Self-assignment leaves the count exactly at base.
    EXPECT_EQ(uses(), base);
}

}  // namespace
}  // namespace tovalix

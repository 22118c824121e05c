// Operators and elementary functions on sym values build the operation's text.
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "host/entry_points.h"
#include "host/operators.h"
#include "commands/padic_text.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

class Operators : public ::testing::Test {
protected:
    // Every test starts from a freshly reset host with the plug-in initialised again, so no type
    // or operator registration carries over from an earlier test; the arrays member destroys each
    // host value the test made when the test ends.
    void SetUp() override { test::init_plugin(); }
    test::Arrays arrays;
};

// Each operand gets its own parentheses whatever it holds, and numbers enter as number_to_text
// writes them, so 1000003 stays whole and 0.1 keeps its short form. The elementwise operators give
// the same text as their matrix forms: ./ writes /, .^ writes ^ and .* writes *. The matrix built
// from the column-major elements {1,3,2,4} reads row by row as [1,2;3,4].
TEST_F(Operators, ArithmeticAndComparisonTexts) {
    qvArray* x = arrays.sym("x");
    qvArray* y = arrays.sym("y");
    const struct {
        qvFunction op;
        qvArray* a;
        qvArray* b;
        const char* text;
    } cases[] = {
        {op_add, x, arrays.num(1), "(x)+(1)"},
        {op_add, x, arrays.num(1000003), "(x)+(1000003)"},
        {op_add, x, arrays.num(0.1), "(x)+(0.1)"},
        {op_sub, arrays.num(2.5), x, "(2.5)-(x)"},
        {op_mul, arrays.num(2), x, "(2)*(x)"},
        {op_div, x, y, "(x)/(y)"},
        {op_rdiv, x, y, "(x)/(y)"},
        {op_pow, x, arrays.num(2), "(x)^(2)"},
        {op_epow, x, arrays.num(2), "(x)^(2)"},
        {op_times, x, y, "(x)*(y)"},
        {op_eq, x, arrays.num(1), "(x)==(1)"},
        {op_ne, x, y, "(x)~=(y)"},
        {op_mul, x, arrays.matrix(2, 2, {1, 3, 2, 4}), "(x)*([1,2;3,4])"},
    };
    // ASSERT ends the whole test at the first call that does not succeed, because the class and
    // text of a failed call would be empty and say nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const test::CallResult r = test::call(c.op, {c.a, c.b});
        ASSERT_EQ(r.status, QV_CALL_OK);
        EXPECT_EQ(r.klass, "sym");
        EXPECT_EQ(r.text, c.text);
    }
}

// A cell or a char array next to a sym is not converted and raises no error: the operator answers
// QV_CALL_DECLINED, leaving the call to the host. Cells are tried on both sides.
TEST_F(Operators, UnsupportedOperandsAreDeclinedNotMadeUp) {
    qvArray* x = arrays.sym("x");
    for (qvFunction op : {op_add, op_sub, op_mul, op_div, op_pow, op_times, op_rdiv, op_epow, op_eq,
                          op_ne}) {
        EXPECT_EQ(test::call(op, {x, arrays.cell({arrays.num(1)})}).status, QV_CALL_DECLINED);
        EXPECT_EQ(test::call(op, {arrays.cell({arrays.num(1)}), x}).status, QV_CALL_DECLINED);
        EXPECT_EQ(test::call(op, {x, arrays.chars("y")}).status, QV_CALL_DECLINED);
    }
    // Concatenation declines the same way, for an empty cell after a sym and for characters before
    // one.
    EXPECT_EQ(test::call(op_hcat, {x, arrays.cell({})}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(op_vcat, {arrays.chars("a"), x}).status, QV_CALL_DECLINED);
}

// A wrong number of arguments is an error with a message, not a decline, even when the one
// argument given is a sym. All binary operators share one message, and so do all elementary
// functions.
TEST_F(Operators, WrongCounts) {
    qvArray* x = arrays.sym("x");
    const struct {
        qvFunction op;
        std::vector<qvArray*> args;
        const char* message;
    } cases[] = {
        {op_add, {x}, "operator: expected two arguments"},
        {op_eq, {}, "operator: expected two arguments"},
        {op_hcat, {}, "concat: expected at least one argument"},
        {op_uminus, {}, "unary minus: expected one argument"},
        {op_uplus, {}, "unary plus: expected one argument"},
        {fcn_sin, {}, "elementary function: expected one argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CallResult r = test::call(c.op, c.args);
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
}

// Unary minus puts the whole text in parentheses, so "x + 1" is negated as a whole. Unary plus
// hands back the same text, still of class sym. A plain number or characters are declined.
TEST_F(Operators, UnaryOperators) {
    qvArray* x = arrays.sym("x + 1");
    EXPECT_EQ(test::call(op_uminus, {x}).text, "-(x + 1)");
    EXPECT_EQ(test::call(op_uplus, {x}).text, "x + 1");
    EXPECT_EQ(test::call(op_uplus, {x}).klass, "sym");
    EXPECT_EQ(test::call(op_uminus, {arrays.num(2)}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(op_uplus, {arrays.chars("x")}).status, QV_CALL_DECLINED);
}

// A sym whose text, once blanks and tabs are trimmed, is already bracketed has its brackets opened
// so that the other operands join its rows: "[1,2;3,4]" with x gives "[1,2;3,4, x]". A lone "[" is
// not taken as a bracketed matrix and is wrapped like any other text. A host matrix enters as its
// row text.
TEST_F(Operators, Concatenation) {
    const struct {
        qvFunction op;
        std::vector<qvArray*> args;
        const char* text;
    } cases[] = {
        {op_hcat, {arrays.sym("x"), arrays.num(2)}, "[x, 2]"},
        {op_vcat, {arrays.sym("x"), arrays.sym("y")}, "[x; y]"},
        {op_hcat, {arrays.sym("[1,2;3,4]"), arrays.sym("x")}, "[1,2;3,4, x]"},
        {op_hcat, {arrays.sym(" \t[a,b]  "), arrays.sym("c")}, "[a,b, c]"},
        {op_vcat, {arrays.matrix(1, 2, {1, 2}), arrays.sym("x")}, "[1,2; x]"},
        {op_hcat, {arrays.sym("x")}, "[x]"},
        {op_hcat, {arrays.sym("[")}, "[[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const test::CallResult r = test::call(c.op, c.args);
        ASSERT_EQ(r.status, QV_CALL_OK);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(Operators, ElementaryFunctions) {
    qvArray* x = arrays.sym("x");
    const struct {
        qvFunction fn;
        const char* text;
    } cases[] = {
        {fcn_sin, "sin(x)"},     {fcn_cos, "cos(x)"},   {fcn_acsch, "acsch(x)"},
        {fcn_exp, "exp(x)"},     {fcn_log, "log(x)"},   {fcn_log2, "log2(x)"},
        {fcn_log10, "log10(x)"}, {fcn_sqrt, "sqrt(x)"}, {fcn_abs, "abs(x)"},
        {fcn_sign, "sign(x)"},   {fcn_asech, "asech(x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(test::call(c.fn, {x}).text, c.text);
        // A plain number goes back to the host's own function.
        EXPECT_EQ(test::call(c.fn, {arrays.num(2)}).status, QV_CALL_DECLINED);
    }
    // A second argument is no part of sin: refused and named, not ignored.
    const test::CallResult two = test::call(fcn_sin, {x, arrays.num(3)});
    // The message names the position of the extra argument and its value as number text, followed
    // by the usage.
    EXPECT_EQ(two.status, QV_CALL_ERROR);
    EXPECT_EQ(two.message, "sin: argument 2 (3) is not understood; usage: sin(x)");
}

// Spaces are accepted around the whole text but a leading tab is not. There must be exactly one
// space on each side of "mod" and none around "^". The value is a non-negative decimal, leading
// zeros included. An exponent too large to hold is rejected instead of being wrapped.
TEST(PAdicText, Recognition) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"7 mod 5^3", true},   {"  7 mod 5^3  ", true}, {"0 mod 2^1", true},
        {"010 mod 5^3", true}, {"7 mod 5 ^ 3", false},  {"-7 mod 5^3", false},
        {"7 mod 5^", false},   {"7mod 5^3", false},     {"\t7 mod 5^3", false},
        {"x", false},          {"", false},             {"08 mod 5^3", true},
        {"7 mod 5^99999999999999999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sym_is_padic_text(c.text), c.ok);
    }
    // Decimal, not octal: 010 is ten.
    const ParsedPAdicText r = parse_padic_text("010 mod 5^3");
    EXPECT_EQ(r.value, 10);
    EXPECT_EQ(r.p, 5);
    EXPECT_EQ(r.precision, 3u);
    // Operands with different p or N are never combined.
    EXPECT_EQ(sym_padic_add_text("3 mod 5^2", "4 mod 5^3"), "");
    EXPECT_EQ(sym_padic_mul_text("3 mod 5^2", "x"), "");
    EXPECT_EQ(sym_padic_add_text("3 mod 5^2", "4 mod 5^2"), "7 mod 5^2");
    EXPECT_EQ(sym_padic_div_text("3 mod 5^2", "0 mod 5^2"), "");
    // At the host the same operations are errors: a text such as
    // "(3 mod 5^2)+(4 mod 7^2)" stands for no value.
    EXPECT_EQ(host::arithmetic_text("3 mod 5^2", "4 mod 5^2", "*"), "12 mod 5^2");
    EXPECT_THROW(host::arithmetic_text("3 mod 5^2", "4 mod 7^2", "+"), Error);
    EXPECT_THROW(host::arithmetic_text("3 mod 5^2", "4 mod 5^2", "^"), Error);
    EXPECT_THROW(host::arithmetic_text("3 mod 5^2", "1", "+"), Error);
    EXPECT_EQ(host::arithmetic_text("3", "4", "+"), "(3)+(4)");
}

// A chain of one operator class keeps its left operand bare; anything that
// would group differently without parentheses keeps them.
TEST_F(Operators, ChainsOfOneOperatorClassStayFlat) {
    // + and - form one class and * and / another. On the right, an operand of the same class is
    // spliced in under + but keeps its parentheses under - and /, where regrouping would change
    // the value. A right operand that starts with a unary minus also stays wrapped. A left text
    // that is not a chain of parenthesised operands, such as "2^-1*x" or "x+y,z", is wrapped
    // again.
    const struct {
        const char* a;
        const char* b;
        const char* op;
        const char* text;
    } cases[] = {
        {"(x)+(1)", "y", "+", "(x)+(1)+(y)"},
        {"(x)+(1)", "y", "-", "(x)+(1)-(y)"},
        {"x", "(y)+(1)", "+", "(x)+(y)+(1)"},
        {"x", "(y)+(1)", "-", "(x)-((y)+(1))"},
        {"x", "-(y)+(1)", "+", "(x)+(-(y)+(1))"},
        {"(x)*(y)", "2", "*", "(x)*(y)*(2)"},
        {"(x)/(y)", "2", "*", "(x)/(y)*(2)"},
        {"(x)*(y)", "2", "/", "(x)*(y)/(2)"},
        {"x", "(y)/(2)", "/", "(x)/((y)/(2))"},
        {"(x)+(y)", "2", "*", "((x)+(y))*(2)"},
        {"(x)*(y)", "2", "+", "((x)*(y))+(2)"},
        {"(x)+(y)", "2", "^", "((x)+(y))^(2)"},
        {"(x)==(y)", "2", "+", "((x)==(y))+(2)"},
        {"2^-1*x", "y", "*", "(2^-1*x)*(y)"},
        {"x+y,z", "1", "+", "(x+y,z)+(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        EXPECT_EQ(host::arithmetic_text(c.a, c.b, c.op), c.text);
    }
}

// e = e + x^k, k = 1 ... 2500, as a script types it: one level of
// parentheses, not one per term, so the sum parses and its derivative at 1 is
// the sum of 1 ... 2500.
TEST_F(Operators, ALongSumBuiltTermByTermStaysWithinTheNestingLimit) {
    // Each answer is fed back as a new sym, so the text grows flat as "(0)+(x^1)+(x^2)…" with one
    // level of parentheses. Without the chain rule above it would nest 2500 deep.
    qvArray* e = arrays.sym("0");
    const int terms = 2500;
    for (int k = 1; k <= terms; ++k) {
        qvArray* term = arrays.sym("x^" + std::to_string(k));
        const test::CallResult r = test::call(op_add, {e, term});
        ASSERT_EQ(r.status, QV_CALL_OK) << r.message;
        e = arrays.sym(r.text);
    }
    const test::CallResult f = test::call(fcn_diff, {e, arrays.sym("x")});
    ASSERT_EQ(f.status, QV_CALL_OK) << f.message;
    const test::CallResult at_one = test::call(fcn_subs, {arrays.sym(f.text), arrays.sym("x"), arrays.num(1)});
    ASSERT_EQ(at_one.status, QV_CALL_OK) << at_one.message;
    // The derivative at 1 is 1 + 2 + … + 2500 = 2500·2501/2 = 3126250, which still fits in an int.
    EXPECT_EQ(at_one.text, std::to_string(terms * (terms + 1) / 2));
}

}  // namespace
}  // namespace tovalix

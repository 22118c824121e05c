// Printed infix text must parse back to the same expression: a corpus of texts and random expressions.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/error.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "tests/expr/text/test_exprs.h"

namespace tovalix {
namespace {

class RoundTrip : public ::testing::Test {
protected:
    Context ctx{ResourceLimits(), 1};
    // Declared after ctx because members are initialised in declaration order, and Build keeps a
    // reference to ctx that must already be constructed.
    test::Build b{ctx};

    // Prints e, parses that text back in the same context and requires both structural equality
    // and an identical second printing. A parse error is recorded with ADD_FAILURE and the
    // function returns, so the calling loop goes on with the next expression instead of aborting.
    void expect_round_trip(const Expr& e) {
        const std::string text = expr_to_string(e);
        SCOPED_TRACE(text);
        Expr back;
        try {
            back = parse_expression(ctx, text);
        } catch (const Error& err) {
            ADD_FAILURE() << "printed text does not parse: " << err.what();
            return;
        }
        // On a mismatch both sides are shown as printed text and as tree() structure, because two
        // different trees can print to the same text.
        EXPECT_EQ(back, e) << "read back as " << expr_to_string(back) << " = " << test::tree(back)
                           << ", printed from " << test::tree(e);
        // Printing is stable: the text of what was read back is the same text.
        EXPECT_EQ(expr_to_string(back), text);
    }
};

// Only the printed form is compared with its reparse; a corpus text such as "x^-1" need not come
// back unchanged, it only has to parse.
TEST_F(RoundTrip, Corpus) {
    static const char* const corpus[] = {
        "x",          "-x",          "x + 1",        "x - 1",        "1 - x",           "-1 - x",
        "x - y - z",  "a - 2*b",     "a - 1/2*b",    "a - x*y",      "-a*b*c",          "2*(x + 1)",
        "a - (b + c)", "a - 2*(b + c)", "(x + 1)^2",  "(2*x)^3",      "x^(n + 1)",       "x^(2*y)",
        "(-x)^2",     "x^-1",        "x^-2",         "x/y",          "x/(y + 1)",       "1/x",
        "x^(1/2)",    "x^(-1/2)",    "x^(3/2)",      "(1/2)^x",      "(-1/2)^x",        "(-2)^x",
        "(-3)^(1/2)", "2^(1/2)",     "(x^a)^b",      "x^a^b",        "(x^2)^y",         "x^y^-1",
        "(x^-1)^y",   "2^-x",        "-2^x",         "(x^(1/2))^y",  "x^(1/3)*y^(2/3)", "3/4",
        "-3/4",       "-3/4*x",      "x*3/4",        "3/4 + x",      "x - 3/4",         "-3/4 - x",
        "123456789012345678901234567890*x",          "x^123456789012345678901234567890",
        "sin(x)",     "sin(x + 1)",  "atan2(y, x)",  "exp(-x^2/2)",  "log(x)^2",         "sqrt(x)",
        "sqrt(x + 1)/x",             "abs(x - 1)",   "sin(x)^2 + cos(x)^2",             "max(a, b, c)",
        "factorial(n)", "n!",        "mod(7, x)",    "x % 3",        "[1, x, x^2]",     "[]",
        "Pi()",       "EulerGamma()", "Catalan()*x", "gcd(x, y)",    "diff(f, x)",      "Erf(x)",
        "0",          "1",           "-1",           "2",            "0.5",             "1.25e3",
        "x*y*z + x*y + x + 1",       "(a + b)*(c + d)", "-(a + b)*(c - d)",             "x^2 - 2*x*y + y^2",
        "(x + 1)^-1", "(x + y)^(1/2)", "x^(y + z)^2", "a*(b*(c*(d + 1) + 1) + 1)",        "1/(1 + 1/(1 + 1/x))",
        "not(x)",     "!x",          "x^(1/2)^y",    "((x^2)^3)^4",   "(x^y)^(1/2)",     "2^(2^x)",
    };
    for (const char* text : corpus) {
        SCOPED_TRACE(text);
        Expr e;
        // ASSERT_NO_THROW ends the whole test at the first text that fails to parse, so later
        // entries are not checked after that.
        ASSERT_NO_THROW(e = parse_expression(ctx, text));
        expect_round_trip(e);
    }
}

// Powers built directly: the bases and exponents the parser would misread
// without brackets.
TEST_F(RoundTrip, BuiltPowers) {
    // These shapes come from the builders rather than the parser: rational, negative and power
    // bases and fractional exponents, which the printer must bracket for the text to read back as
    // the same tree.
    Expr x = b.S("x"), a = b.S("a"), y = b.S("y");
    const Expr built[] = {
        b.pow(x, b.Q(1, 2)),         b.pow(b.Q(1, 2), x),        b.pow(b.N(-2), x),
        b.pow(b.pow(x, a), y),       b.pow(x, b.Q(-7, 3)),       b.pow(b.Q(-5, 3), b.Q(1, 2)),
        b.pow(b.N(-7), b.Q(1, 3)),   b.pow(b.pow(x, b.Q(1, 2)), b.Q(1, 3)),
        b.mul({b.Q(1, 2), b.pow(b.N(3), x)}),
    };
    for (const Expr& e : built) expect_round_trip(e);
}

// Random expressions over numbers (negative, fractional, large), symbols,
// functions, sums, products and powers.
class RandomExprs {
public:
    RandomExprs(test::Build& b, unsigned seed) : b_(b), rng_(seed) {}

    // At depth <= 0 only leaves are drawn (0 gives a number, 1 or 2 a symbol), so recursion stops.
    // Otherwise, out of ten equally likely picks, a number gets 1, a symbol 2, a sum 2, a product
    // 2, a power 2 and a function 1. Each child is built with depth - 1, so make(4) nests at most
    // four operator levels above its leaves.
    Expr make(int depth) {
        const int pick = depth <= 0 ? uniform(0, 2) : uniform(0, 9);
        switch (pick) {
            case 0: return number();
            case 1:
            case 2: return symbol();
            case 3:
            case 4: return b_.add(operands(depth));
            case 5:
            case 6: return b_.mul(operands(depth));
            case 7:
            // The exponent is a plain number when uniform(0, 2) is 0, one draw in three, and a
            // random subtree otherwise.
            case 8: return b_.pow(make(depth - 1), uniform(0, 2) == 0 ? number() : make(depth - 1));
            default: return function(depth);
        }
    }

private:
    // Both bounds are inclusive. A fresh distribution is built on each call, but every draw
    // advances the shared rng_, so a fixed seed repeats the sequence.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    Expr number() {
        switch (uniform(0, 4)) {
            case 0: return b_.N(uniform(-3, 9));
            // An odd numerator over an even denominator is never a whole number: uniform(-9,
            // 9)*2+1 gives the odd values -17..19 and uniform(1, 4)*2 gives 2, 4, 6 or 8, e.g.
            // -17/2.
            case 1: return b_.Q(uniform(-9, 9) * 2 + 1, uniform(1, 4) * 2);
            // Unlike case 1 these may reduce, e.g. 6/3 to 2 or 0/5 to 0, so the printer also sees
            // rationals that are integers.
            case 2: return b_.Q(uniform(-20, 20), uniform(1, 7));
            // Twenty digits, beyond the range of a 64-bit word, with either sign.
            case 3: return b_.Z(uniform(0, 1) ? "98765432109876543210" : "-98765432109876543210");
            // Case 4 concentrates on -1, 0, 1 and 2.
            default: return b_.N(uniform(-1, 2));
        }
    }
    Expr symbol() {
        // Names with an underscore-digit suffix and with several letters, so the printer must emit
        // identifiers the tokenizer reads back as one token.
        static const char* const names[] = {"x", "y", "z", "a", "t_1", "alpha"};
        return b_.S(names[uniform(0, 5)]);
    }
    std::vector<Expr> operands(int depth) {
        std::vector<Expr> ops;
        // Between two and four operands, each one level shallower.
        const int n = uniform(2, 4);
        for (int i = 0; i < n; ++i) ops.push_back(make(depth - 1));
        return ops;
    }
    Expr function(int depth) {
        switch (uniform(0, 4)) {
            case 0: return b_.fn("sin", {make(depth - 1)});
            case 1: return b_.fn("exp", {make(depth - 1)});
            case 2: return b_.fn("atan2", {make(depth - 1), make(depth - 1)});
            case 3: return b_.fn("abs", {make(depth - 1)});
            // Vector gets a variable-length argument list of two to four entries.
            default: return b_.fn("Vector", operands(depth));
        }
    }

    // Held by reference, so the generator must not outlive the Build it was given.
    test::Build& b_;
    std::mt19937 rng_;
};

TEST_F(RoundTrip, RandomExpressions) {
    RandomExprs gen(b, 20261213);
    // 3000 expressions of depth up to 4, drawn in a fixed order from the seeded generator.
    for (int i = 0; i < 3000; ++i) {
        Expr e;
        try {
            e = gen.make(4);
        } catch (const Error&) {
            continue;  // the canonical builders may refuse a combination (say 0^-1)
        }
        expect_round_trip(e);
        // Stops at the first failing expression so one printer fault does not produce thousands of
        // repeated failures.
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace tovalix

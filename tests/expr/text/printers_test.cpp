// Tests of the infix, LaTeX, C and Unicode printers on expressions with known stored operand order.
#include <gtest/gtest.h>

#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "expr/text/c_printer.h"
#include "expr/text/infix_printer.h"
#include "expr/text/latex_printer.h"
#include "expr/text/unicode_printer.h"
#include "tests/expr/text/test_exprs.h"

namespace tovalix {
namespace {

// Plain nodes keep the operand order given here, which is what the printers walk.
class Printers : public ::testing::Test {
protected:
    // Plain nodes keep the operand order given by b, so each expected string follows that order.
    Context ctx{ResourceLimits(), 0};
    test::Build b{ctx};
    Expr x = b.S("x"), y = b.S("y"), z = b.S("z"), a = b.S("a"), c = b.S("c"), n = b.S("n");
    Expr bb = b.S("b");
    Expr m1 = b.N(-1);

    // This is the Mul(-1, e) form the parser makes for a minus sign.
    Expr neg(Expr e) { return b.mul({m1, std::move(e)}); }
};

// Each row has one expected text per printer. The infix text is checked against both
// expr_to_string and expr_to_matlab.
struct Row {
    Expr e;
    const char* infix;
    const char* latex;
    const char* ccode;
    const char* unicode;
};

// A null registry makes LaTeX write every function as \operatorname{name}.
void check_rows(const std::vector<Row>& rows, const FunctionRegistry* registry) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.infix);
        EXPECT_EQ(expr_to_string(r.e), r.infix);
        EXPECT_EQ(expr_to_matlab(r.e), r.infix);
        EXPECT_EQ(expr_to_latex(r.e, registry), r.latex);
        EXPECT_EQ(expr_to_ccode(r.e), r.ccode);
        EXPECT_EQ(expr_to_unicode(r.e), r.unicode);
    }
}

// Infix and C print a term after the first with a negative coefficient as subtraction, for example
// "x - 2*y". LaTeX and Unicode keep "+ -". A bare negative number stays "x + -3" in every printer.
// C writes numbers as doubles, so -1/2 becomes "1.0/2.0" after the minus.
TEST_F(Printers, SumsAndSubtraction) {
    check_rows(
        {
            {b.add({x, neg(y)}), "x - y", "x + -y", "x - y", "x + -y"},
            {b.add({neg(y), x}), "-y + x", "-y + x", "-y + x", "-y + x"},
            {b.add({x, b.mul({b.N(-2), y})}), "x - 2*y", "x + -2 y", "x - 2.0*y", "x + -2\u00B7y"},
            {b.add({x, b.mul({b.Q(-1, 2), y})}), "x - 1/2*y", "x + \\frac{-1}{2} y", "x - 1.0/2.0*y",
             "x + -1\u20442\u00B7y"},
            {b.add({b.mul({b.N(-2), y}), x}), "-2*y + x", "-2 y + x", "-2.0*y + x", "-2\u00B7y + x"},
            {b.add({a, b.mul({m1, x, y})}), "a - x*y", "a + -x y", "a - 1.0*x*y", "a + -x\u00B7y"},
            {b.add({a, b.mul({b.N(-2), b.add({bb, c})})}), "a - 2*(b + c)", "a + -2 \\left(b + c\\right)",
             "a - 2.0*(b + c)", "a + -2\u00B7(b + c)"},
            {b.add({a, neg(b.add({bb, c}))}), "a - (b + c)", "a + -\\left(b + c\\right)", "a - (b + c)",
             "a + -(b + c)"},
            {b.add({a, neg(b.pow(x, b.N(2)))}), "a - x^2", "a + -x^{2}", "a - pow(x, 2.0)", "a + -x\u00B2"},
            {b.add({x, b.N(-3)}), "x + -3", "x + -3", "x + -3.0", "x + -3"},
            {b.add({b.N(-3), x}), "-3 + x", "-3 + x", "-3.0 + x", "-3 + x"},
            {b.add({x, b.N(1)}), "x + 1", "x + 1", "x + 1.0", "x + 1"},
            {b.add({x, b.Q(-3, 4)}), "x + -3/4", "x + \\frac{-3}{4}", "x + (-3.0/4.0)", "x + -3\u20444"},
        },
        nullptr);
}

// A leading -1 factor prints as a bare minus sign. The product sign is '*' in infix and C, a space
// in LaTeX and U+00B7 in Unicode. A sum factor is bracketed.
TEST_F(Printers, Products) {
    check_rows(
        {
            {neg(b.add({a, bb})), "-(a + b)", "-\\left(a + b\\right)", "-(a + b)", "-(a + b)"},
            {b.mul({m1, x, y}), "-x*y", "-x y", "-x*y", "-x\u00B7y"},
            {b.mul({b.N(-2), x}), "-2*x", "-2 x", "-2.0*x", "-2\u00B7x"},
            {b.mul({b.N(2), x}), "2*x", "2 x", "2.0*x", "2\u00B7x"},
            {b.mul({b.Q(1, 2), x}), "1/2*x", "\\frac{1}{2} x", "(1.0/2.0)*x", "1\u20442\u00B7x"},
            {b.mul({x, b.pow(y, m1)}), "x*y^-1", "x y^{-1}", "x*pow(y, -1.0)", "x\u00B7y^-1"},
            {b.mul({b.N(2), b.add({x, b.N(1)})}), "2*(x + 1)", "2 \\left(x + 1\\right)", "2.0*(x + 1.0)",
             "2\u00B7(x + 1)"},
            {b.mul({x, y, z}), "x*y*z", "x y z", "x*y*z", "x\u00B7y\u00B7z"},
            {b.mul({b.add({x, b.N(1)}), y}), "(x + 1)*y", "\\left(x + 1\\right) y", "(x + 1.0)*y", "(x + 1)\u00B7y"},
        },
        nullptr);
}

// Unicode uses superscript digits for exponents 2, 12 and 20, but writes "^" for 21, 0 and -1. C
// always writes pow() with a double exponent and does not bracket a sum inside its arguments. A
// power of a power is bracketed only when it is the base.
TEST_F(Printers, Powers) {
    check_rows(
        {
            {b.pow(x, b.N(2)), "x^2", "x^{2}", "pow(x, 2.0)", "x\u00B2"},
            {b.pow(x, b.N(12)), "x^12", "x^{12}", "pow(x, 12.0)", "x\u00B9\u00B2"},
            {b.pow(x, b.N(20)), "x^20", "x^{20}", "pow(x, 20.0)", "x\u00B2\u2070"},
            {b.pow(x, b.N(21)), "x^21", "x^{21}", "pow(x, 21.0)", "x^21"},
            {b.pow(x, b.N(0)), "x^0", "x^{0}", "pow(x, 0.0)", "x^0"},
            {b.pow(x, m1), "x^-1", "x^{-1}", "pow(x, -1.0)", "x^-1"},
            {b.pow(b.add({x, b.N(1)}), b.N(2)), "(x + 1)^2", "\\left(x + 1\\right)^{2}", "pow(x + 1.0, 2.0)",
             "(x + 1)\u00B2"},
            {b.pow(b.mul({b.N(2), x}), b.N(3)), "(2*x)^3", "\\left(2 x\\right)^{3}", "pow(2.0*x, 3.0)",
             "(2\u00B7x)\u00B3"},
            {b.pow(x, b.add({n, b.N(1)})), "x^(n + 1)", "x^{n + 1}", "pow(x, n + 1.0)", "x^(n + 1)"},
            {b.pow(x, b.mul({b.N(2), y})), "x^(2*y)", "x^{2 y}", "pow(x, 2.0*y)", "x^(2\u00B7y)"},
            {b.pow(neg(x), b.N(2)), "(-x)^2", "\\left(-x\\right)^{2}", "pow(-x, 2.0)", "(-x)\u00B2"},
            {b.pow(x, y), "x^y", "x^{y}", "pow(x, y)", "x^y"},
            {b.pow(x, b.pow(y, z)), "x^y^z", "x^{y^{z}}", "pow(x, pow(y, z))", "x^y^z"},
            // Fractions, negative numbers and powers as base, and fractions as
            // exponent, are bracketed so that the text reads back unchanged.
            {b.pow(x, b.Q(1, 2)), "x^(1/2)", "x^{\\frac{1}{2}}", "pow(x, (1.0/2.0))", "x^1\u20442"},
            {b.pow(x, b.Q(-1, 2)), "x^(-1/2)", "x^{\\frac{-1}{2}}", "pow(x, (-1.0/2.0))", "x^-1\u20442"},
            {b.pow(b.Q(1, 2), x), "(1/2)^x", "\\left(\\frac{1}{2}\\right)^{x}", "pow((1.0/2.0), x)",
             "(1\u20442)^x"},
            {b.pow(b.N(-2), x), "(-2)^x", "\\left(-2\\right)^{x}", "pow(-2.0, x)", "(-2)^x"},
            {b.pow(b.pow(x, a), bb), "(x^a)^b", "\\left(x^{a}\\right)^{b}", "pow(pow(x, a), b)", "(x^a)^b"},
            {b.pow(b.pow(x, b.N(2)), b.N(3)), "(x^2)^3", "\\left(x^{2}\\right)^{3}", "pow(pow(x, 2.0), 3.0)",
             "(x\u00B2)\u00B3"},
            {b.pow(b.N(2), x), "2^x", "2^{x}", "pow(2.0, x)", "2^x"},
        },
        nullptr);
}

// C appends ".0" even to a 30-digit integer and brackets a fraction as "(3.0/4.0)". It maps abs,
// max and Pi() to fabs, fmax and M_PI. Unicode prints sqrt as a radical sign.
TEST_F(Printers, NumbersSymbolsAndFunctions) {
    check_rows(
        {
            {b.N(3), "3", "3", "3.0", "3"},
            {b.N(0), "0", "0", "0.0", "0"},
            {b.N(-3), "-3", "-3", "-3.0", "-3"},
            {b.Q(3, 4), "3/4", "\\frac{3}{4}", "(3.0/4.0)", "3\u20444"},
            {b.Q(-3, 4), "-3/4", "\\frac{-3}{4}", "(-3.0/4.0)", "-3\u20444"},
            {b.Z("-123456789012345678901234567890"), "-123456789012345678901234567890",
             "-123456789012345678901234567890", "-123456789012345678901234567890.0",
             "-123456789012345678901234567890"},
            {b.S("alpha"), "alpha", "alpha", "alpha", "alpha"},
            {b.S("x_1"), "x_1", "x_1", "x_1", "x_1"},
            {b.fn("sin", {b.add({x, b.N(1)})}), "sin(x + 1)", "\\operatorname{sin}\\left(x + 1\\right)", "sin(x + 1.0)",
             "sin(x + 1)"},
            {b.fn("atan2", {y, x}), "atan2(y, x)", "\\operatorname{atan2}\\left(y, x\\right)", "atan2(y, x)", "atan2(y, x)"},
            {b.fn("abs", {x}), "abs(x)", "\\operatorname{abs}\\left(x\\right)", "fabs(x)", "abs(x)"},
            {b.fn("sqrt", {b.add({x, b.N(1)})}), "sqrt(x + 1)", "\\operatorname{sqrt}\\left(x + 1\\right)", "sqrt(x + 1.0)",
             "\u221A(x + 1)"},
            {b.fn("Pi", {}), "Pi()", "\\operatorname{Pi}", "M_PI", "Pi()"},
            {b.fn("max", {b.add({a, bb}), c}), "max(a + b, c)", "\\operatorname{max}\\left(a + b, c\\right)", "fmax(a + b, c)",
             "max(a + b, c)"},
        },
        nullptr);
}

TEST_F(Printers, LatexTakesFunctionFormsFromTheRegistry) {
    const FunctionRegistry& reg = ctx.function_registry();
    // The registry overloads take either a reference or a pointer. Known functions such as sin and
    // atan get their LaTeX commands, while atan2 has none and falls back to \operatorname.
    EXPECT_EQ(expr_to_latex(b.fn("sin", {b.add({x, b.N(1)})}), reg), "\\sin\\left(x + 1\\right)");
    EXPECT_EQ(expr_to_latex(b.fn("atan", {x}), reg), "\\arctan\\left(x\\right)");
    EXPECT_EQ(expr_to_latex(b.fn("atan2", {y, x}), &reg), "\\operatorname{atan2}\\left(y, x\\right)");
    EXPECT_EQ(expr_to_latex(b.fn("sin", {x}), nullptr), "\\operatorname{sin}\\left(x\\right)");
}

// Forms that are not a name before an argument list, and names that must
// not print as products of italic letters.
TEST_F(Printers, LatexLaysOutRootsVectorsAndOperators) {
    const FunctionRegistry& reg = ctx.function_registry();
    // Other rows show that sqrt as a base is not bracketed, while factorial is. diff writes its
    // order both in d^{2} and in x^{2}, and FresnelS prints as S.
    const struct {
        Expr e;
        const char* latex;
    } rows[] = {
        {b.fn("sqrt", {b.add({x, b.N(1)})}), "\\sqrt{x + 1}"},
        {b.pow(b.fn("sqrt", {x}), b.N(3)), "\\sqrt{x}^{3}"},
        {b.fn("exp", {x}), "\\exp\\left(x\\right)"},
        {b.fn("Vector", {x, y}), "\\left[x, y\\right]"},
        {b.fn("Vector", {b.fn("Vector", {x, y}), b.fn("Vector", {a, c})}),
         "\\left[\\left[x, y\\right], \\left[a, c\\right]\\right]"},
        {b.fn("floor", {b.mul({b.N(2), x})}), "\\left\\lfloor 2 x\\right\\rfloor"},
        {b.fn("ceil", {x}), "\\left\\lceil x\\right\\rceil"},
        {b.fn("factorial", {n}), "n!"},
        {b.fn("factorial", {b.add({n, b.N(1)})}), "\\left(n + 1\\right)!"},
        {b.pow(b.fn("factorial", {n}), b.N(2)), "\\left(n!\\right)^{2}"},
        {b.fn("mod", {a, n}), "\\left(a \\bmod n\\right)"},
        {b.fn("diff", {b.fn("sin", {x}), x}), "\\frac{d}{d x}\\left(\\sin\\left(x\\right)\\right)"},
        {b.fn("diff", {y, x, b.N(2)}), "\\frac{d^{2}}{d x^{2}}\\left(y\\right)"},
        {b.fn("Int", {b.add({x, b.N(1)}), x}), "\\int \\left(x + 1\\right)\\,dx"},
        {b.fn("Pi", {}), "\\pi"},
        {b.mul({b.N(2), b.fn("Pi", {})}), "2 \\pi"},
        {b.fn("acot", {x}), "\\operatorname{arccot}\\left(x\\right)"},
        {b.fn("FresnelS", {x}), "\\operatorname{S}\\left(x\\right)"},
        // Factors that begin like a number are set apart: not 23^x, not a mixed number.
        {b.mul({b.N(2), b.pow(b.N(3), x)}), "2 \\cdot 3^{x}"},
        {b.mul({x, b.Q(1, 2)}), "x \\cdot \\frac{1}{2}"},
        // Subscripts that LaTeX would misread or refuse.
        {b.S("x_12"), "x_{12}"},
        {b.S("a_b_c"), "a\\_b\\_c"},
        {b.S("x_"), "x\\_"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.latex);
        EXPECT_EQ(expr_to_latex(r.e, reg), r.latex);
    }
}

// Every call is C99 with <math.h>; compiling them is checked in the calculus tests.
TEST_F(Printers, CCodeWritesFunctionsThatCHas) {
    // sign() becomes the difference of two comparisons cast to double, and min with three
    // arguments nests fmin from the right. A top-level Vector becomes a brace initializer. Mul(-1,
    // -3) prints with a space so the text does not read as "--".
    const struct {
        Expr e;
        const char* c;
    } rows[] = {
        {b.fn("sign", {b.add({x, b.N(1)})}), "((double)((x + 1.0 > 0) - (x + 1.0 < 0)))"},
        {b.fn("coth", {x}), "(1.0/tanh(x))"},
        {b.fn("sec", {x}), "(1.0/cos(x))"},
        {b.fn("acsch", {b.mul({b.N(2), x})}), "asinh(1.0/(2.0*x))"},
        {b.fn("acot", {x}), "atan(1.0/x)"},
        {b.fn("Gamma", {x}), "tgamma(x)"},
        {b.fn("factorial", {x}), "tgamma(x + 1.0)"},
        {b.fn("min", {x, y, z}), "fmin(x, fmin(y, z))"},
        {b.fn("Vector", {x, b.pow(y, b.N(2))}), "{x, pow(y, 2.0)}"},
        {b.fn("Vector", {b.fn("Vector", {x, y}), b.fn("Vector", {a, c})}), "{{x, y}, {a, c}}"},
        {b.mul({m1, b.N(-3)}), "- -3.0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.c);
        EXPECT_EQ(expr_to_ccode(r.e), r.c);
    }
}

// Failures here use code 400 and name the first function with no C form, even inside a sum. A
// Vector is allowed only at top level, as the braces above show.
TEST_F(Printers, CCodeRefusesWhatCCannotExpress) {
    const struct {
        Expr e;
        const char* message;
    } rows[] = {
        {b.fn("BesselK", {n, x}), "no C form for BesselK"},
        {b.add({x, b.fn("LambertW", {x})}), "no C form for LambertW"},
        {b.mul({b.N(2), b.fn("Vector", {x, y})}), "a vector inside an expression has no C form"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        try {
            expr_to_ccode(r.e);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 400);
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}

// Degenerate plain nodes still print as text that means their value.
TEST_F(Printers, EmptyAndSingleOperandNodes) {
    // An empty sum prints as 0 and an empty product as 1. Mul(-1) alone is -1, and inside a sum it
    // reads as "x - 1".
    check_rows(
        {
            {b.add({}), "0", "0", "0.0", "0"},
            {b.mul({}), "1", "1", "1.0", "1"},
            {b.mul({m1}), "-1", "-1", "-1.0", "-1"},
            {b.add({x, b.mul({m1})}), "x - 1", "x + -1", "x - 1.0", "x + -1"},
        },
        nullptr);
}

// The second argument is the lowest precedence that may appear bare. An infix sum is bare at 10
// and bracketed at 11, so its own level is 10. A function call is never bracketed, even at 40.
TEST_F(Printers, WrappingFollowsTheMinimumPrecedence) {
    Expr sum = b.add({x, y});
    EXPECT_EQ(print_infix(sum, 10), "x + y");
    EXPECT_EQ(print_infix(sum, 11), "(x + y)");
    EXPECT_EQ(print_latex(sum, nullptr, 20), "\\left(x + y\\right)");
    EXPECT_EQ(print_ccode(b.mul({x, y}), 30), "(x*y)");
    EXPECT_EQ(print_unicode(b.pow(x, y), 40), "(x^y)");
    EXPECT_EQ(print_infix(b.fn("sin", {x}), 40), "sin(x)");
}

TEST_F(Printers, EmptyHandleIsAnInvalidExpression) {
    // These three printers share the signature std::string(const Expr&), so their addresses can be
    // iterated. expr_to_latex also takes a registry and is checked separately below.
    for (auto print : {&expr_to_string, &expr_to_ccode, &expr_to_unicode}) {
        try {
            print(Expr());
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 100);
            EXPECT_EQ(std::string(e.what()), "invalid expression");
        }
    }
    EXPECT_THROW(expr_to_latex(Expr(), nullptr), Error);
}

}  // namespace
}  // namespace tovalix

namespace tovalix {
namespace {

// A graph of a few nodes may stand for a tree of 2^40 (forty levels of
// t = sin(t) + cos(t), each level sharing the one below): every printer walks
// the tree, so each one must end at the deadline instead of running for
// minutes and exhausting memory.
TEST_F(Printers, SharedLevelsEndAtTheDeadline) {
    // Each level uses t twice, so the printed tree doubles with every level while the graph gains
    // only a few nodes per level.
    Expr t = x;
    for (int i = 0; i < 40; ++i) t = b.add({b.fn("sin", {t}), b.fn("cos", {t})});
    const struct {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, and the LaTeX wrapper fixes
        // the registry to nullptr.
        std::string (*print)(const Expr&);
    } printers[] = {
        {"infix", [](const Expr& e) { return expr_to_string(e); }},
        {"latex", [](const Expr& e) { return expr_to_latex(e, nullptr); }},
        {"unicode", [](const Expr& e) { return expr_to_unicode(e); }},
        {"c", [](const Expr& e) { return expr_to_ccode(e); }},
    };
    for (const auto& p : printers) {
        SCOPED_TRACE(p.name);
        // The deadline is armed before each printer. Setting the limit back to 0 afterwards keeps
        // it from reaching later printers and tests.
        set_wall_clock_limit(1);
        try {
            (void)p.print(t);
            ADD_FAILURE() << "printed a tree of 2^40 nodes";
        } catch (const Error& e) {
            // Only a timeout counts. Any other error fails the check, and e.what() is shown to say
            // which.
            EXPECT_EQ(e.code(), static_cast<int>(ErrorCode::kTimedOut)) << e.what();
        }
        set_wall_clock_limit(0);
    }
}

}  // namespace
}  // namespace tovalix

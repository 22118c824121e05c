// Host entry points of the core commands: counts, argument kinds, sorting of
// diff and int arguments, and the commands that answer without the engine.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "calculus/differentiate.h"
#include "host/entry_points.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

class CoreCommands : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }
    test::Arrays arrays;
};

TEST_F(CoreCommands, UsageMessages) {
    qvArray* f = arrays.sym("x^2");
    const struct {
        qvFunction fn;
        std::vector<qvArray*> args;
        const char* message;
    } cases[] = {
        {fcn_diff, {}, "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)"},
        {fcn_diff, {f}, "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)"},
        {fcn_int, {f}, "int: usage: int(f, x) / int(f, x, a, b) / int(f, x, y, ...)"},
        {fcn_limit, {f, arrays.chars("x")}, "limit: usage: limit(f, x, a)"},
        {fcn_factor_over, {f, arrays.chars("x")},
         "factor_over: usage: factor_over(poly, var, d) —— 在 Q(√d) 上分解"},
        {fcn_padic, {f}, "padic: usage: padic(p, r, x) or padic(K, x)"},
        {fcn_padic, {f, f, f, f}, "padic: usage: padic(p, r, x) or padic(K, x)"},
        // Commands that used to read a missing first argument.
        {fcn_simplify, {}, "simplify: usage: simplify(expr)"},
        {fcn_factor, {}, "factor: usage: factor(p)"},
        {fcn_expand, {}, "expand: usage: expand(expr)"},
        {fcn_coeffs, {}, "coeffs: usage: coeffs(p, x)"},
        {fcn_det, {}, "det: usage: det(A)"},
        {fcn_trace, {}, "trace: usage: trace(A)"},
        {fcn_laplace, {}, "laplace: usage: laplace(f, t, s)"},
        {fcn_ifourier, {}, "ifourier: usage: ifourier(F, w, t)"},
        {fcn_padic_log, {}, "Log: usage: Log(x)"},
        {fcn_padic_valuation, {}, "Valuation: usage: Valuation(x)"},
        {fcn_magma2m, {}, "magma2m: usage: magma2m(script)"},
        {fcn_latex_png, {f}, "latex_png: usage: latex_png(f, path[, dpi])"},
        {fcn_ccode, {}, "ccode: usage: ccode(f)"},
        {fcn_matlab_function, {}, "matlabFunction: usage: matlabFunction(f)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CallResult r = test::call(c.fn, c.args);
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(test::call(fcn_simplify, {f}, 2).message, "simplify: too many output arguments");
}

TEST_F(CoreCommands, ArgumentKinds) {
    qvArray* f = arrays.sym("x^2");
    qvArray* c = arrays.cell({arrays.num(1)});
    EXPECT_EQ(test::call(fcn_gcd, {f, c}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(fcn_diff, {c, arrays.chars("x")}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(fcn_groebner, {f, c}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(fcn_latex, {arrays.chars("x")}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(fcn_latex_png, {arrays.chars("x"), arrays.chars("f.png")}).message,
              "latex_png: first argument must be a sym expression");
    EXPECT_EQ(test::call(fcn_magma2m, {arrays.num(5)}).message,
              "magma2m: first argument must be a string");
    EXPECT_EQ(test::call(fcn_singular2m, {f}).message, "singular2m: first argument must be a string");
    EXPECT_EQ(test::call(fcn_macaulay22m, {c}).message,
              "macaulay22m: first argument must be a string");
    EXPECT_EQ(test::call(fcn_padic, {arrays.chars("pAdicField(7)"), arrays.num(5)}).message,
              "padic: usage: padic(p, r, x) or padic(K, x)");
    EXPECT_EQ(test::call(fcn_padic, {arrays.chars("pAdicField(, 10)"), arrays.num(5)}).message,
              "padic: usage: padic(p, r, x) or padic(K, x)");
    EXPECT_EQ(test::call(fcn_padic, {c, arrays.num(5)}).message,
              "padic: usage: padic(p, r, x) or padic(K, x)");
    EXPECT_EQ(test::call(fcn_padic, {c, f, f}).status, QV_CALL_DECLINED);
}

TEST_F(CoreCommands, CommandsWithoutTheirAlgorithmsSaySo) {
    const struct {
        qvFunction fn;
        std::vector<qvArray*> args;
        const char* message;
    } cases[] = {
        {fcn_padic, {arrays.num(7), arrays.num(10), arrays.num(5)}, "padic: not available yet"},
        {fcn_padic, {arrays.sym("pAdicField(7, 10)"), arrays.num(5)}, "padic: not available yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CallResult r = test::call(c.fn, c.args);
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST_F(CoreCommands, OrdersAreCheckedBeforeAnythingIsBuilt) {
    // The derivative order is bounded by the depth limit (TOVALIX_MAX_DEPTH).
    const std::string diff_limit =
        "diff: the order must be at most " + std::to_string(max_derivative_order());
    const long long half = max_derivative_order() / 2 + 1;
    qvArray* f = arrays.sym("x^3");
    qvArray* x = arrays.chars("x");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        qvFunction fn;
        std::vector<qvArray*> args;
        const char* message;
    } cases[] = {
        {fcn_diff, {f, x, arrays.num(1e9)}, diff_limit.c_str()},
        {fcn_diff, {f, x, arrays.num(-1)}, "diff: the order must be at least 0"},
        {fcn_diff, {f, arrays.num(nan)}, "diff: the order must be finite"},
        {fcn_diff, {f, x, arrays.num(inf)}, "diff: the order must be finite"},
        {fcn_diff, {f, x, arrays.matrix(0, 0, {})}, "diff: the order must be a number"},
        {fcn_diff, {f, x, arrays.num(double(half)), arrays.num(double(half))}, diff_limit.c_str()},
        {fcn_taylor, {f, x, arrays.num(0), arrays.chars("Order"), arrays.num(-1)},
         "taylor: the order must be at least 0"},
        {fcn_taylor, {f, x, arrays.num(0), arrays.chars("Order"), arrays.num(nan)},
         "taylor: the order must be finite"},
        {fcn_taylor, {f, x, arrays.num(0), arrays.chars("Order"), arrays.num(4e9)},
         "taylor: the order must be at most 4096"},
        {fcn_latex_png, {f, arrays.chars("f.png"), arrays.num(1e12)},
         "latex_png: the resolution must be at most 100000"},
        {fcn_int, {f, arrays.num(0), arrays.num(1)},
         "int: usage: int(f, x) / int(f, x, a, b) / int(f, x, y, ...)"},
        {fcn_int, {f, x, arrays.chars("y"), arrays.num(0), arrays.num(1)},
         "int: argument 4 (0) is not understood; usage: int(f, x) / int(f, x, a, b) / int(f, x, y, ...)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const test::CallResult r = test::call(c.fn, c.args);
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
    // Orders that are fine reach the computation.
    EXPECT_EQ(test::call(fcn_diff, {f, arrays.num(3)}).text, "6");
    // A fractional order is no order (it was truncated to 2).
    EXPECT_EQ(test::call(fcn_diff, {f, x, arrays.num(2.5)}).message,
              "diff: the order must be a whole number, not 2.5");
    // The order 3.9 is truncated to 3.
    EXPECT_EQ(test::call(fcn_taylor, {f, x, arrays.num(0), arrays.chars("Order"), arrays.num(3.9)}).text,
              "x^3 + O(x^4)");
}

TEST_F(CoreCommands, SymAndChar) {
    const struct {
        std::vector<qvArray*> args;
        const char* text;
    } cases[] = {
        {{arrays.num(5)}, "5"},
        {{arrays.num(1000003)}, "1000003"},
        {{arrays.num(0.5)}, "0.5"},
        {{arrays.matrix(2, 2, {1, 3, 2, 4})}, "[1,2;3,4]"},
        {{arrays.chars("x")}, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const test::CallResult r = test::call(fcn_sym, c.args);
        ASSERT_EQ(r.status, QV_CALL_OK) << r.message;
        EXPECT_EQ(r.klass, "sym");
        EXPECT_EQ(r.text, c.text);
    }
    EXPECT_EQ(test::call(fcn_sym, {}).message, "sym: expected at least one argument");
    EXPECT_EQ(test::call(fcn_sym, {arrays.cell({})}).message, "sym: invalid argument type");
    EXPECT_EQ(test::call(fcn_sym, {arrays.sym("x")}).message, "sym: invalid argument type");
    EXPECT_EQ(test::call(fcn_sym, {arrays.chars("x"), arrays.chars("real")}, 0).message,
              "sym: need output argument(s)");
    // With no output asked for, the value still goes to the first slot.
    EXPECT_EQ(test::call(fcn_sym, {arrays.chars("y")}, 0).text, "y");

    const test::CallResult c = test::call(fcn_char, {arrays.sym("x^2 + 1")});
    EXPECT_EQ(c.klass, "char");
    EXPECT_EQ(c.text, "x^2 + 1");
    EXPECT_EQ(test::call(fcn_char, {arrays.sym("x"), arrays.sym("y")}).status, QV_CALL_DECLINED);
    EXPECT_EQ(test::call(fcn_char, {arrays.num(1)}).status, QV_CALL_DECLINED);
}

TEST_F(CoreCommands, AResultTheHostCannotMakeIsAnError) {
    test::Arrays plain;
    qvArray* x = plain.chars("x");
    // The type is gone: creating a sym value fails, and that is no answer.
    qvHostReset();
    const test::CallResult r = test::call(fcn_sym, {x});
    EXPECT_EQ(r.status, QV_CALL_ERROR);
    EXPECT_EQ(r.message, "sym: the host could not create the result value");
    test::init_plugin();
}

TEST_F(CoreCommands, CoeffsAndPAdicFieldAnswerNow) {
    EXPECT_EQ(test::call(fcn_coeffs, {arrays.sym("x^2 + 3")}).text, "[3, 0, 1]");
    EXPECT_EQ(test::call(fcn_coeffs, {arrays.sym("y^2"), arrays.chars("y")}).text, "[0, 0, 1]");
    EXPECT_EQ(test::call(fcn_coeffs, {arrays.sym("y^2"), arrays.chars("")}).message,
              "coeffs: no variable given");
    const test::CallResult k = test::call(fcn_padic_field, {arrays.num(5), arrays.num(10)});
    EXPECT_EQ(k.klass, "sym");
    EXPECT_EQ(k.text, "pAdicField(5, 10)");
}

TEST_F(CoreCommands, ScriptConverters) {
    for (qvFunction fn : {fcn_magma2m, fcn_singular2m, fcn_macaulay22m}) {
        const test::CallResult r = test::call(fn, {arrays.chars("x = 1;")});
        ASSERT_EQ(r.status, QV_CALL_OK) << r.message;
        EXPECT_EQ(r.klass, "char");
        EXPECT_FALSE(r.text.empty());
    }
    EXPECT_EQ(test::call(fcn_magma2m, {arrays.chars("x := 1;")}).text.find(":="), std::string::npos);
}

}  // namespace
}  // namespace tovalix

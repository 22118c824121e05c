// Host entry points of the core commands: counts, argument kinds, sorting of
// diff and int arguments, and the commands that answer without the engine.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calculus/differentiate.h"
#include "host/entry_points.h"
#include "host_test_support.h"
#include "tests/support/text_files.h"

namespace tovalix {
namespace {

// Fixture shared by every test below: SetUp re-initialises the plug-in, and arrays made through
// the member are destroyed when the test ends.
class CoreCommands : public ::testing::Test {
protected:
    // init_plugin resets the host and clears its last error before asserting that plug-in start-up
    // returns 0, so no message left by an earlier test can be read as this test's error.
    void SetUp() override { test::init_plugin(); }
    // Holds each argument a test builds; an array placed into a cell is owned by that cell from
    // then on and is not destroyed here a second time.
    test::Arrays arrays;
};

// Each case gives an entry point the wrong number of arguments and expects QV_CALL_ERROR with the
// exact usage text, so any change to a command's wording must be made here too.
TEST_F(CoreCommands, UsageMessages) {
    // Well-formed filler: these cases go wrong through the count of arguments, not through their
    // kind.
    qvArray* f = arrays.sym("x^2");
    const struct {
        qvFunction fn;
        std::vector<qvArray*> args;
        const char* message;
    } cases[] = {
        {fcn_diff, {}, "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)"},
        {fcn_diff, {f}, "diff: usage: diff(f, x) / diff(f, x, n) / diff(f, x, y, ...)"},
        {fcn_int, {f}, "int: usage: int(f, x) / int(f, x, a, b) / int(f, 'x, y, ...')"},
        {fcn_limit, {f, arrays.chars("x")}, "limit: usage: limit(f, x, a)"},
        {fcn_factor_over, {f, arrays.chars("x")},
         "factor_over: usage: factor_over(poly, var, d) —— 在 Q(√d) 上分解"},
        {fcn_padic, {f}, "padic: usage: padic(p, r, x) or padic(K, x)"},
        {fcn_padic, {f, f, f, f}, "padic: argument 4 (x^2) is not understood; usage: padic(p, r, x) or padic(K, x)"},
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
        // Called with the default output count; only the last check below asks for two outputs.
        const test::CallResult r = test::call(c.fn, c.args);
        EXPECT_EQ(r.status, QV_CALL_ERROR);
        EXPECT_EQ(r.message, c.message);
    }
    // simplify gets a valid argument but two requested outputs, and reports the output count
    // rather than its usage line.
    EXPECT_EQ(test::call(fcn_simplify, {f}, 2).message, "simplify: too many output arguments");
}

// A wrong kind of argument ends one of two ways: some commands decline (status only), while
// latex_png, the script converters and padic report an error that names the problem.
TEST_F(CoreCommands, ArgumentKinds) {
    qvArray* f = arrays.sym("x^2");
    // A one-element cell holding the number 1; cells are never read as expressions.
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
    // A field text that lacks its precision, or one whose prime is empty, gets the same usage
    // message as a cell in first place at two arguments.
    EXPECT_EQ(test::call(fcn_padic, {arrays.chars("pAdicField(7)"), arrays.num(5)}).message,
              "padic: usage: padic(p, r, x) or padic(K, x)");
    EXPECT_EQ(test::call(fcn_padic, {arrays.chars("pAdicField(, 10)"), arrays.num(5)}).message,
              "padic: usage: padic(p, r, x) or padic(K, x)");
    EXPECT_EQ(test::call(fcn_padic, {c, arrays.num(5)}).message,
              "padic: usage: padic(p, r, x) or padic(K, x)");
    // The same cell first, but with three arguments, makes padic decline instead of reporting.
    EXPECT_EQ(test::call(fcn_padic, {c, f, f}).status, QV_CALL_DECLINED);
}

// A file name holds no control character, a tab or a line end no more than
// an escape: the refusal names the argument and the character, and no file
// is made. A plain name is written (where latex and dvipng are installed,
// else the call answers 0).
TEST_F(CoreCommands, FileNamesHoldNoControlCharacter) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be writable; afterwards
    // dir names the directory it created.
    std::string dir = ::testing::TempDir() + "file_names_XXXXXX";
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    qvArray* f = arrays.sym("x^2");
    const struct {
        const char* name;
        // An empty message marks the one name expected to be accepted.
        const char* message;  // empty: written
    } cases[] = {
        {"out\r\n.png", "latex_png: argument 2 holds the control character 0x0D"},
        {"out\n.png", "latex_png: argument 2 holds the control character 0x0A"},
        {"out\t.png", "latex_png: argument 2 holds the control character 0x09"},
        {"out\r.png", "latex_png: argument 2 holds the control character 0x0D"},
        {"out\x7f.png", "latex_png: argument 2 holds the control character 0x7F"},
        {"out\xc2\x85.png", "latex_png: argument 2 holds the control character U+0085"},
        {"out\x9b.png", "latex_png: argument 2 holds the control character 0x9B"},
        {"out.png", ""},
    };
    // Stays false when the plain name is accepted but the call answers 0 because latex or dvipng
    // is absent.
    bool written = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CallResult r = test::call(fcn_latex_png, {f, arrays.chars(dir + "/" + c.name)});
        // A non-empty expected message means the name must be refused before anything is written.
        if (*c.message != '\0') {
            EXPECT_EQ(r.status, QV_CALL_ERROR);
            EXPECT_EQ(r.message, c.message);
        } else {
            EXPECT_EQ(r.status, QV_CALL_OK) << r.message;
            // The answer 1 means the image file was made.
            written = r.number == 1;
        }
    }
    // Listing the directory proves that no refused name left a file behind: out.png is the only
    // allowed entry, and only when the call reported it written.
    const std::vector<std::string> made = test_support::directory_entries(dir);
    EXPECT_EQ(made, written ? std::vector<std::string>{"out.png"} : std::vector<std::string>{});
    // Made files are removed first so that rmdir can delete the directory, which must be empty.
    for (const std::string& name : made) ::unlink((dir + "/" + name).c_str());
    ::rmdir(dir.c_str());
}

// The p-adic commands answer p-adic numbers or report why not; a failure
// never comes back as the argument or as "0".
TEST_F(CoreCommands, PAdicCommandsAnswerOrReport) {
    // In each case exactly one of text and message is non-empty. Example: 1/3 as a 5-adic integer
    // to precision 3 is 42, since 3*42 = 126 = 1 + 125. The square root of 9 mod 2^5 comes back as
    // 3 mod 2^4, one power lower.
    const struct {
        qvFunction fn;
        std::vector<qvArray*> args;
        const char* text;
        const char* message;
    } cases[] = {
        {fcn_padic, {arrays.num(7), arrays.num(10), arrays.num(5)}, "5 mod 7^10", ""},
        {fcn_padic, {arrays.sym("pAdicField(7, 10)"), arrays.num(5)}, "5 mod 7^10", ""},
        {fcn_padic, {arrays.num(5), arrays.num(3), arrays.sym("1/3")}, "42 mod 5^3", ""},
        {fcn_padic, {arrays.num(10), arrays.num(3), arrays.num(1)}, "", "padic: p = 10, N = 3: p must be prime, not 10"},
        {fcn_padic, {arrays.num(5), arrays.num(-3), arrays.num(1)}, "",
         "padic: the precision must be a whole number from 1 up, not -3"},
        {fcn_padic, {arrays.num(5), arrays.num(3), arrays.sym("1/5")}, "",
         "padic: x = 1/5 is no 5-adic integer: its denominator is divisible by p = 5"},
        {fcn_padic_log, {arrays.sym("6 mod 5^3")}, "55 mod 5^3", ""},
        {fcn_padic_log, {arrays.sym("2 mod 5^3")}, "", "Log: x = 2 mod 5^3: p-adic log requires x ≡ 1 (mod p)"},
        {fcn_padic_exp, {arrays.sym("x")}, "", "Exp: 'x' is not a p-adic number (value mod p^N)"},
        {fcn_padic_sqrt, {arrays.sym("9 mod 2^5")}, "3 mod 2^4", ""},
        {fcn_padic_valuation, {arrays.sym("x")}, "", "Valuation: 'x' is not a p-adic number (value mod p^N)"},
        {fcn_padic_field, {arrays.num(10), arrays.num(3)}, "", "pAdicField: p = 10, N = 3: p must be prime, not 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + c.message);
        const test::CallResult r = test::call(c.fn, c.args);
        // Checking both fields in every case means a failure must leave text empty (never the
        // argument or "0"), and a success must leave message empty.
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.message, c.message);
    }
}

// coeffs lists coefficients from the constant term up: x^2 + 3 gives [3, 0, 1]. With one argument
// it takes x from the expression; an explicit "y" is used as given; an empty name is reported.
TEST_F(CoreCommands, CoeffsAndPAdicFieldAnswerNow) {
    EXPECT_EQ(test::call(fcn_coeffs, {arrays.sym("x^2 + 3")}).text, "[3, 0, 1]");
    EXPECT_EQ(test::call(fcn_coeffs, {arrays.sym("y^2"), arrays.chars("y")}).text, "[0, 0, 1]");
    EXPECT_EQ(test::call(fcn_coeffs, {arrays.sym("y^2"), arrays.chars("")}).message,
              "coeffs: no variable given");
    const test::CallResult k = test::call(fcn_padic_field, {arrays.num(5), arrays.num(10)});
    // pAdicField answers a sym whose text is the field written out in full.
    EXPECT_EQ(k.klass, "sym");
    EXPECT_EQ(k.text, "pAdicField(5, 10)");
}

TEST_F(CoreCommands, ScriptConverters) {
    for (qvFunction fn : {fcn_magma2m, fcn_singular2m, fcn_macaulay22m}) {
        const test::CallResult r = test::call(fn, {arrays.chars("x = 1;")});
        // ASSERT ends the test at the first failing converter, since the checks after it read
        // r.text.
        ASSERT_EQ(r.status, QV_CALL_OK) << r.message;
        EXPECT_EQ(r.klass, "char");
        EXPECT_FALSE(r.text.empty());
    }
    // The converted magma assignment must not keep its := operator.
    EXPECT_EQ(test::call(fcn_magma2m, {arrays.chars("x := 1;")}).text.find(":="), std::string::npos);
}

}  // namespace
}  // namespace tovalix

// Arguments as users type them, through the host entry points, with the
// answers checked by mathematics: derivatives against finite differences,
// substitutions by evaluation.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "host/entry_points.h"
#include "host_test_support.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

class ArgumentForms : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }

    // Parses text in ctx and evaluates it numerically with x and y bound to the given values.
    double value(const std::string& text, double x, double y) {
        return test_support::evaluate_double(parse_expression(ctx, text), {{"x", x}, {"y", y}});
    }

    // The central difference of f in x or y at (x, y).
    double slope(const std::string& f, double x, double y, bool in_y) {
        // With h = 1e-5 the truncation error of the central difference is of order h², about
        // 1e-10, well inside the tolerance of expect_near.
        const double h = 1e-5;
        if (in_y) return (value(f, x, y + h) - value(f, x, y - h)) / (2 * h);
        return (value(f, x + h, y) - value(f, x - h, y)) / (2 * h);
    }

    void expect_near(double expected, double got, const std::string& what) {
        // The tolerance is relative: an expected value of 2 allows an error of 3e-6.
        EXPECT_NEAR(got, expected, 1e-6 * (1 + std::fabs(expected))) << what;
    }

    Context ctx;
    test::Arrays arrays;
};

// The items of a bracketed answer "[a, b]" (no nesting in these answers).
std::vector<std::string> items(const std::string& list) {
    std::vector<std::string> out;
    std::string current;
    // Drops the first and last characters, taken to be the brackets, and splits at every comma;
    // items keep their surrounding spaces, and a nested list would be split too.
    for (char c : list.substr(1, list.size() - 2)) {
        if (c == ',') {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item is pushed after the loop, so "[]" yields one empty item.
    out.push_back(current);
    return out;
}

TEST_F(ArgumentForms, GradientByEveryFormOfVariableListAgreesWithFiniteDifferences) {
    const std::string f = "x^2*y + sin(x*y)";
    // Five ways a host may pass the variable list; each must produce the same correct gradient.
    const std::vector<qvArray*> lists = {
        arrays.sym("[x, y]"),  // what the host builds for [x, y] of syms
        arrays.sym("[x, y]"),
        arrays.chars("x, y"),
        arrays.chars("x y"),
        arrays.cell({arrays.sym("x"), arrays.sym("y")}),
    };
    for (qvArray* list : lists) {
        const test::CallResult r = test::call(fcn_gradient, {arrays.sym(f), list});
        ASSERT_EQ(r.status, QV_CALL_OK) << r.message;
        // The gradient answer must be a bracketed list of exactly two partial derivatives, in x
        // then in y.
        const std::vector<std::string> g = items(r.text);
        ASSERT_EQ(g.size(), 2u) << r.text;
        for (const auto& [x, y] : {std::pair{0.3, 0.7}, std::pair{-1.1, 0.4}}) {
            expect_near(slope(f, x, y, false), value(g[0], x, y), r.text);
            expect_near(slope(f, x, y, true), value(g[1], x, y), r.text);
        }
    }
    // A missing closing bracket leaves "[x" as the first name, and that name is refused.
    const test::CallResult bad = test::call(fcn_gradient, {arrays.sym(f), arrays.chars("[x, y")});
    EXPECT_EQ(bad.message, "gradient: '[x' is not a variable name");
}

TEST_F(ArgumentForms, DiffOrdersAsDoublesOrSymsAgreeWithFiniteDifferences) {
    const std::string f = "x^3*y^2 + exp(x)";
    const std::string fx = test::call(fcn_diff, {arrays.sym(f), arrays.sym("x")}).text;
    // The order 2, given as a double and as a sym, must give identical text.
    const std::string fxx_double = test::call(fcn_diff, {arrays.sym(f), arrays.sym("x"), arrays.num(2)}).text;
    const std::string fxx_sym = test::call(fcn_diff, {arrays.sym(f), arrays.sym("x"), arrays.sym("2")}).text;
    // A list of variables differentiates in each in turn, so fxy is checked as the y slope of fx.
    const std::string fxy = test::call(fcn_diff, {arrays.sym(f), arrays.sym("[x, y]")}).text;
    EXPECT_EQ(fxx_double, fxx_sym);
    for (const auto& [x, y] : {std::pair{0.3, 0.7}, std::pair{-0.8, 1.2}}) {
        expect_near(slope(f, x, y, false), value(fx, x, y), fx);
        expect_near(slope(fx, x, y, false), value(fxx_sym, x, y), fxx_sym);
        expect_near(slope(fx, x, y, true), value(fxy, x, y), fxy);
    }
    // Fractional and negative orders are refused with these messages.
    EXPECT_EQ(test::call(fcn_diff, {arrays.sym(f), arrays.sym("x"), arrays.num(1.5)}).message,
              "diff: the order must be a whole number, not 1.5");
    EXPECT_EQ(test::call(fcn_diff, {arrays.sym(f), arrays.sym("x"), arrays.sym("-2")}).message,
              "diff: the order must be at least 0");
    EXPECT_EQ(test::call(fcn_diff, {arrays.sym(f), arrays.chars("sin(x)")}).message,
              "diff: 'sin(x)' is not a variable name");
}

TEST_F(ArgumentForms, SubstitutionsAgreeWithEvaluation) {
    const std::string f = "x^2*y + cos(x) + y";
    const struct {
        qvArray* old_parts;
        qvArray* new_parts;
    } forms[] = {
        {arrays.sym("[x, y]"), arrays.matrix(1, 2, {0.5, 3})},
        {arrays.cell({arrays.sym("x"), arrays.sym("y")}), arrays.cell({arrays.num(0.5), arrays.num(3)})},
        {arrays.chars("x, y"), arrays.chars("1/2, 3")},
    };
    for (const auto& form : forms) {
        // Each form replaces x by 0.5 and y by 3 (given as "1/2" in the character form), so the
        // result has no free variables and can be evaluated at any point, here (0, 0).
        const test::CallResult r = test::call(fcn_subs, {arrays.sym(f), form.old_parts, form.new_parts});
        ASSERT_EQ(r.status, QV_CALL_OK) << r.message;
        expect_near(value(f, 0.5, 3), value(r.text, 0, 0), r.text);
    }
    // An old part that is not a name is found in the parsed expression.
    EXPECT_EQ(test::call(fcn_subs, {arrays.sym("3*x^2"), arrays.sym("x^2"), arrays.sym("y")}).text, "3*y");
    // pi from the host is Pi: sin(pi) is exactly 0.
    EXPECT_EQ(test::call(fcn_subs, {arrays.sym("sin(x)"), arrays.sym("x"), arrays.num(M_PI)}).text, "0");
}

}  // namespace
}  // namespace tovalix

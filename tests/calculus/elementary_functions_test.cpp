// The elementary functions end to end: parse, simplify, differentiate, evaluate, typeset and compile as C.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/text/c_printer.h"
#include "expr/text/infix_printer.h"
#include "expr/text/latex_png.h"
#include "expr/text/latex_printer.h"
#include "numeric/numeric_eval.h"
#include "simplify/special/sweep.h"
#include "tests/calculus/mpfr_eval.h"
#include "tests/support/c_program.h"
#include "tests/support/library_services.h"


namespace tovalix {
namespace {

using testing::close_enough;
using testing::on_path;
using testing::run_c;
using testing::ScratchDir;
using testing::evaluate;
using testing::finite_difference;
using testing::Mp;
using testing::Point;

// Relative tolerance 1e-12 scaled by |b|, or absolute 1e-12 when |b| < 1, so b is the reference
// value: for b = 1000 the allowed gap is 1e-9, for b = 0.5 it is 1e-12.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); }

// The 31 functions the host hands over, each at a point inside its real domain.
struct Row {
    const char* name;
    double x;
};
// Each point lies inside the real domain its function needs: acosh and acoth take 1.7 and asec
// -1.7 because they need |x| >= 1, atanh takes -0.4 inside (-1, 1), asech takes 0.4 inside (0, 1],
// and the logarithms and sqrt take positive x.
const Row kHostFunctions[] = {
    {"sin", 0.7},   {"cos", 0.7},   {"tan", 0.7},    {"cot", 0.7},    {"sec", 0.7},    {"csc", 0.7},
    {"asin", 0.4},  {"acos", 0.4},  {"atan", -0.6},  {"acot", -0.6},  {"asec", -1.7},  {"acsc", 1.7},
    {"sinh", 0.7},  {"cosh", 0.7},  {"tanh", 0.7},   {"coth", -0.7},  {"sech", 0.7},   {"csch", -0.7},
    {"asinh", 0.7}, {"acosh", 1.7}, {"atanh", -0.4}, {"acoth", 1.7},  {"asech", 0.4},  {"acsch", -0.6},
    {"exp", 0.7},   {"log", 0.7},   {"log2", 0.7},   {"log10", 0.7},  {"sqrt", 0.7},   {"abs", -0.6},
    {"sign", -0.6},
};

// Each test registers the layer services in its constructor, before its body uses engine.
class ElementaryFunctions : public ::testing::Test {
protected:
    // The parser, simplifier and numeric services of the library, on a context of the test's own.
    struct Layers : testing::ServicesContext {
        // Parses first, then runs the full simplifier on the parsed tree in this fixture's own
        // context.
        Expr simplify(const std::string& text) { return simplify_full(ctx, parse(text), nullptr); }
        // Differentiates with respect to a one-variable list, so only first derivatives in x are
        // asked for.
        Expr differentiate(const std::string& text, const std::string& x) {
            return differentiate_mixed(ctx, parse(text), {x});
        }
    };
    ElementaryFunctions() { testing::register_layer_services(); }
    Layers engine;
};

// The function list is walked once, gathering LaTeX strings and C cases on the way; the C cases
// are then compiled and run in one program, and the LaTeX is typeset in one image, each only when
// its tools are on the path.
TEST_F(ElementaryFunctions, ParseSimplifyDiffEvaluateLatexAndC) {
    const FunctionRegistry& reg = engine.context().function_registry();
    std::vector<std::string> latex;
    std::vector<std::pair<std::string, double>> c_cases;
    std::vector<double> c_expected;
    std::vector<std::string> c_names;
    for (const Row& r : kHostFunctions) {
        const std::string text = std::string(r.name) + "(x)";
        SCOPED_TRACE(text + " at x = " + std::to_string(r.x));
        Point p;
        // The same point is kept twice: once for the multiprecision reference evaluator and once
        // as plain doubles for evaluate_numeric.
        p["x"] = Mp(r.x);
        const NumericValues at = {{"x", r.x}};

        // Parsed as the call itself, and its value agrees with an independent MPFR evaluation.
        const Expr f = engine.parse(text);
        // ASSERT ends the whole test, because later steps assume a function call.
        ASSERT_TRUE(f.is_function()) << expr_to_string(f);
        EXPECT_EQ(f.name(), r.name);
        const double value = evaluate_numeric(f, at);
        EXPECT_TRUE(near(value, evaluate(f, p).to_double())) << value;

        // Simplification keeps the value.
        const Expr s = engine.simplify(text);
        EXPECT_TRUE(near(evaluate_numeric(s, at), value)) << expr_to_string(s);

        // First and second derivatives against finite differences.
        const Expr d1 = engine.differentiate(text, "x");
        // The multiprecision derivative must match a finite difference of f to 1e-20, which a
        // derivative off by even a sign or a factor cannot pass.
        EXPECT_TRUE(close_enough(evaluate(d1, p), finite_difference(f, "x", p), 1e-20)) << expr_to_string(d1);
        EXPECT_TRUE(near(evaluate_numeric(d1, at), evaluate(d1, p).to_double())) << expr_to_string(d1);
        if (std::string(r.name) == "sign") {
            // sign' = 2 Dirac(x); Dirac itself has no derivative rule, and says so.
            try {
                // Differentiating the printed text also checks that the infix form of d1 parses
                // back.
                engine.differentiate(expr_to_string(d1), "x");
                ADD_FAILURE() << "no error";
            } catch (const Error& err) {
                EXPECT_EQ(std::string(err.what()), "derivative rule not implemented for Dirac");
            }
        } else {
            // The second derivative comes from the printed first derivative, and its LaTeX is
            // pushed ahead of that of f, s and d1, so sign contributes three entries to latex and
            // every other function four.
            const Expr d2 = engine.differentiate(expr_to_string(d1), "x");
            EXPECT_TRUE(close_enough(evaluate(d2, p), finite_difference(d1, "x", p), 1e-20))
                << expr_to_string(d2);
            latex.push_back(expr_to_latex(d2, reg));
        }

        for (const Expr& e : {f, s, d1}) latex.push_back(expr_to_latex(e, reg));
        for (const Expr& e : {f, s, d1}) {
            try {
                // If expr_to_ccode throws, nothing is added to c_cases, because the argument is
                // built before emplace_back runs.
                c_cases.emplace_back(expr_to_ccode(e), r.x);
            } catch (const Error& err) {
                // Only the derivative of sign holds Dirac, which C cannot express.
                EXPECT_EQ(std::string(r.name), "sign") << err.what();
                // Skipping the two pushes below keeps c_cases, c_expected and c_names the same
                // length and in step, which the index loop after the walk relies on.
                continue;
            }
            c_expected.push_back(evaluate_numeric(e, at));
            c_names.push_back(expr_to_string(e));
        }
    }

    if (on_path("cc")) {
        std::string log;
        // On failure run_c gives no value and log holds the reason, which the assertion prints.
        const auto values = run_c(c_cases, log);
        ASSERT_TRUE(values.has_value()) << log;
        ASSERT_EQ(values->size(), c_expected.size());
        for (std::size_t i = 0; i < c_expected.size(); ++i) {
            EXPECT_TRUE(near((*values)[i], c_expected[i]))
                << c_names[i] << ": C " << c_cases[i].first << " gives " << (*values)[i] << ", expected "
                << c_expected[i];
        }
    }
    if (on_path("latex") && on_path("dvipng")) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        std::string all;
        // Joins every formula with ",\quad " into one LaTeX string, so ["a", "b"] becomes "a,\quad
        // b" and one render covers them all.
        for (const std::string& t : latex) all += (all.empty() ? "" : ",\\quad ") + t;
        if (!render_latex_png(all, dir.file("out.txt"), 100)) {
            // Only when the combined render fails is each formula rendered alone, so that a
            // failure names the formula to blame.
            for (const std::string& t : latex) EXPECT_TRUE(render_latex_png(t, dir.file("out.txt"), 100)) << t;
        }
    }
}

// Beyond the host's functions: every other registered function with a C form
// compiles and agrees with the numeric evaluator (or a known value).
TEST_F(ElementaryFunctions, OtherFunctionsWithACFormCompile) {
    if (!on_path("cc")) GTEST_SKIP() << "no C compiler";
    const struct {
        const char* text;
        double x;
        // NaN never compares equal to itself, so rows are told apart with std::isnan rather than
        // ==.
        double expected;  // NaN: the numeric evaluator's value
    } rows[] = {
        {"atan2(x, 2)", -0.6, NAN},     {"Gamma(x)", 2.5, NAN},      {"Erf(x)", 0.7, NAN},
        {"Erfc(x)", 0.7, NAN},          {"factorial(x)", 4.0, NAN},  {"Pi()*x", 2.0, NAN},
        {"EulerGamma()*x", 2.0, NAN},   {"Catalan()*x", 2.0, NAN},   {"Sign(x)", -0.6, NAN},
        {"floor(x)", -2.5, -3.0},       {"ceil(x)", -2.5, -2.0},     {"round(x)", 2.5, 3.0},
        {"min(x, 1, 2)", 3.0, 1.0},     {"max(x, 1)", 3.0, 3.0},
    };
    std::vector<std::pair<std::string, double>> cases;
    std::vector<double> expected;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const Expr e = engine.parse(r.text);
        cases.emplace_back(expr_to_ccode(e), r.x);
        // For example, floor(x) at -2.5 is held to the literal -3, while Gamma(x) at 2.5 is held
        // to the numeric evaluator.
        expected.push_back(std::isnan(r.expected) ? evaluate_numeric(e, {{"x", r.x}}) : r.expected);
    }
    std::string log;
    const auto values = run_c(cases, log);
    ASSERT_TRUE(values.has_value()) << log;
    ASSERT_EQ(values->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(near((*values)[i], expected[i])) << cases[i].first << " gives " << (*values)[i];
    }
}

// A vector is written as an initializer, which C accepts as one.
TEST_F(ElementaryFunctions, VectorsAreInitializers) {
    if (!on_path("cc")) GTEST_SKIP() << "no C compiler";
    const std::string v = expr_to_ccode(engine.parse("[sech(x), acot(x), x^2]"));
    // sech becomes a reciprocal of cosh, acot becomes atan of the reciprocal, and the integer
    // power becomes pow with a double exponent.
    EXPECT_EQ(v, "{(1.0/cosh(x)), atan(1.0/x), pow(x, 2.0)}");
    std::string log;
    // The cast turns the brace initializer into a compound-literal array, and index 1 picks
    // acot(2), which equals atan(0.5).
    const auto values = run_c({{"((double[])" + v + ")[1]", 2.0}}, log);
    ASSERT_TRUE(values.has_value()) << log;
    ASSERT_EQ(values->size(), 1u);
    EXPECT_TRUE(near((*values)[0], std::atan(0.5)));
}

}  // namespace
}  // namespace tovalix

// The core text entry points with their algorithms: derivatives checked against
// finite differences, derivative matrices, LaTeX, code and their fallbacks.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/rational.h"
#include "calculus/differentiate.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/text/infix_printer.h"
#include "tests/support/json_reader.h"

namespace tovalix {
namespace {

// Evaluates expression text at a point, in long double, independently of the
// library's own numeric code (only its parser is used).
class Evaluator {
public:
    long double at(const std::string& text, long double x, long double y = 0) {
        x_ = x;
        y_ = y;
        return eval(parse_expression(ctx_, text));
    }

private:
    long double eval(const Expr& e) {
        if (e.is_number()) return static_cast<long double>(expr_numeric_value(e).to_double());
        if (e.is_symbol()) {
            if (e.name() == "x") return x_;
            if (e.name() == "y") return y_;
            if (e.name() == "Pi") return 3.14159265358979323846264338327950288L;
            throw std::runtime_error("unknown symbol " + e.name());
        }
        if (e.is_add() || e.is_mul()) {
            long double acc = e.is_add() ? 0 : 1;
            for (const Expr& o : e.operands()) acc = e.is_add() ? acc + eval(o) : acc * eval(o);
            return acc;
        }
        if (e.is_pow()) return std::pow(eval(e.operand(0)), eval(e.operand(1)));
        const std::string& f = e.name();
        if (f == "Pi") return 3.14159265358979323846264338327950288L;
        if (f == "EulerGamma") return 0.57721566490153286060651209008240243L;
        const long double a = eval(e.operand(0));
        if (f == "sin") return std::sin(a);
        if (f == "cos") return std::cos(a);
        if (f == "tan") return std::tan(a);
        if (f == "cot") return 1 / std::tan(a);
        if (f == "sec") return 1 / std::cos(a);
        if (f == "csc") return 1 / std::sin(a);
        if (f == "exp") return std::exp(a);
        if (f == "log") return std::log(a);
        if (f == "sqrt") return std::sqrt(a);
        if (f == "atan") return std::atan(a);
        if (f == "asin") return std::asin(a);
        if (f == "acos") return std::acos(a);
        if (f == "sinh") return std::sinh(a);
        if (f == "cosh") return std::cosh(a);
        if (f == "tanh") return std::tanh(a);
        if (f == "asinh") return std::asinh(a);
        if (f == "abs") return std::fabs(a);
        throw std::runtime_error("unknown function " + f);
    }

    Context ctx_{ResourceLimits(), 1};
    long double x_ = 0, y_ = 0;
};

// Central difference of text in x (or in y) at a point.
long double central_difference(Evaluator& ev, const std::string& text, long double x, long double y,
                               bool in_y) {
    const long double h = 1e-6L;
    if (in_y) return (ev.at(text, x, y + h) - ev.at(text, x, y - h)) / (2 * h);
    return (ev.at(text, x + h, y) - ev.at(text, x - h, y)) / (2 * h);
}

void expect_close(long double expected, long double got, const std::string& what) {
    EXPECT_NEAR(static_cast<double>(got), static_cast<double>(expected),
                1e-6 * (1 + std::fabs(static_cast<double>(expected))))
        << what;
}

TEST(CoreTexts, DerivativesAgreeWithFiniteDifferences) {
    const char* functions[] = {
        "sin(x)^2",           "exp(x)*log(x)",          "atan(x)/(1 + x^2)",
        "sqrt(x^2 + 1)*cosh(x)", "tan(x)^3 - sec(x)",   "x^x",
        "asin(x/2) + acos(x/3)", "log(x)^2/x",           "sinh(x)*tanh(x) + asinh(x)",
        "1/(x^3 + 2) + Pi*x^2",  "cot(x) + csc(x)^2",    "exp(sin(x)*cos(x))^2",
    };
    Evaluator ev;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> point(0.3, 1.2);
    for (const char* f : functions) {
        SCOPED_TRACE(f);
        const std::string d1 = sym_diff_text(f, "x", 1);
        const std::string d2 = sym_diff_text(f, "x", 2);
        ASSERT_NE(d1, f);
        for (int k = 0; k < 4; ++k) {
            const long double x = point(rng);
            expect_close(central_difference(ev, f, x, 0, false), ev.at(d1, x), d1);
            // The second derivative against the difference of the first.
            expect_close(central_difference(ev, d1, x, 0, false), ev.at(d2, x), d2);
        }
    }
}

TEST(CoreTexts, MixedDerivativesAndMatricesAgreeWithFiniteDifferences) {
    const char* functions[] = {"x^2*y^3", "sin(x*y) + exp(x - y)", "log(x + y^2)*sqrt(x)"};
    Evaluator ev;
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> point(0.4, 1.1);
    for (const char* f : functions) {
        SCOPED_TRACE(f);
        const std::string dx = sym_diff_text(f, "x", 1);
        const std::string dxy = sym_diff_mixed_text(f, {"x", "y"});
        const std::string hessian = sym_hessian_text(f, "x, y");
        const std::string gradient = sym_gradient_text(f, "x y");
        ASSERT_EQ(gradient.front(), '[');
        // The matrix texts hold exactly these entries in this layout.
        EXPECT_EQ(gradient, "[" + dx + ", " + sym_diff_text(f, "y", 1) + "]");
        EXPECT_EQ(hessian, "[" + sym_diff_mixed_text(f, {"x", "x"}) + ", " + dxy + "; " +
                               sym_diff_mixed_text(f, {"y", "x"}) + ", " +
                               sym_diff_mixed_text(f, {"y", "y"}) + "]");
        for (int k = 0; k < 3; ++k) {
            const long double x = point(rng), y = point(rng);
            expect_close(central_difference(ev, f, x, y, false), ev.at(dx, x, y), dx);
            expect_close(central_difference(ev, dx, x, y, true), ev.at(dxy, x, y), dxy);
        }
    }
}

// The engine's JSON replies hold the answers of the text commands: read
// back, each expression prints as the command prints its answer.
TEST(CoreTexts, JsonRepliesHoldTheTextCommandsAnswers) {
    Engine& engine = default_engine();
    const auto back = [&](const std::string& json) {
        return expr_to_string(test_support::expr_from_json(engine.context(), test_support::read_json(json)));
    };
    for (const char* f : {"x^3 - 2*x/3 + 1", "sin(x)*exp(-x^2)", "log(x*y)/(1 + y^2)", "(x + 1)^2 - x^2", "sqrt(x)/3"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(back(engine.differentiate_json(f, "x")), sym_diff_text(f, "x", 1));
        EXPECT_EQ(back(engine.simplify_json(f)), sym_simplify_text(f));
        EXPECT_EQ(back(engine.parse_json(f)), expr_to_string(core::core_parse(f)));
    }
}

TEST(CoreTexts, DiffOrdersAndFallbacks) {
    // n <= 0 prints the parsed expression again.
    EXPECT_EQ(sym_diff_text("x^2", "x", 0), "x^2");
    EXPECT_EQ(sym_diff_text("x^2", "x", -3), "x^2");
    EXPECT_EQ(sym_diff_text("x^3", "x", 2), "6*x");
    EXPECT_EQ(sym_diff_mixed_text("x*y", {}), sym_diff_text("x*y", "x", 0));
    EXPECT_EQ(sym_diff_text("x^5", "y", 1), "0");
    // Constants without operands have the derivative 0.
    EXPECT_EQ(sym_diff_text("Pi + EulerGamma*x", "x", 1), "EulerGamma");
    EXPECT_EQ(sym_diff_text("Pi", "x", 7), "0");
    // Orders beyond the limit come back unchanged at once, whatever their size.
    EXPECT_EQ(sym_diff_text("sin(x)^2", "x", 1 << 30), "sin(x)^2");
    const auto too_many = static_cast<std::size_t>(max_derivative_order()) + 1;
    EXPECT_EQ(sym_diff_mixed_text("sin(x)", std::vector<std::string>(too_many, "x")), "sin(x)");
    // A function without a rule, an empty variable name, text that does not parse.
    EXPECT_EQ(sym_diff_text("floor(x)", "x", 1), "floor(x)");
    EXPECT_EQ(sym_diff_text("x^2", "", 1), "x^2");
    EXPECT_EQ(sym_diff_text("x^^2", "x", 1), "x^^2");
}

TEST(CoreTexts, ManyDerivativesStayCollected) {
    // Every product rule step would double the terms without collection.
    const std::string d = sym_diff_text("exp(x)*sin(x)^2*cos(x)", "x", 60);
    EXPECT_LT(d.size(), 4000u) << d;
    Evaluator ev;
    const std::string d59 = sym_diff_text("exp(x)*sin(x)^2*cos(x)", "x", 59);
    expect_close(central_difference(ev, d59, 0.7L, 0, false), ev.at(d, 0.7L), d);
}

TEST(CoreTexts, VariableListsAsUsersWriteThem) {
    const std::vector<std::string> xy = {"x", "y"};
    for (const char* text : {"x,y", "x y", "x; y", "x , y", " ,x;;y, ", "x\ty", "[x, y]", "[x y]",
                             "{x, y}", " [x;y] ", "[(x), y]"}) {
        SCOPED_TRACE(text);
        if (std::string(text) == "[(x), y]") {
            EXPECT_THROW(core::read_variable_list(text), Error);
        } else {
            EXPECT_EQ(core::read_variable_list(text), xy);
        }
    }
    EXPECT_EQ(core::read_variable_list("[x y z]"), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(core::read_variable_list("x_1, _t2"), (std::vector<std::string>{"x_1", "_t2"}));
    EXPECT_TRUE(core::read_variable_list("").empty());
    EXPECT_TRUE(core::read_variable_list("[]").empty());
    // A piece that is not a name is named in the error, never read as a name.
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"[x, y", "'[x' is not a variable name"},
        {"x, y]", "'y]' is not a variable name"},
        {"2x", "'2x' is not a variable name"},
        {"sin(x)", "'sin(x)' is not a variable name"},
        {"x+y", "'x+y' is not a variable name"},
        {"\xC3\xA9t\xC3\xA9", "'\xC3\xA9t\xC3\xA9' is not a variable name"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        try {
            core::read_variable_list(r.text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
    EXPECT_EQ(core::read_variable(" [t] "), "t");
    EXPECT_THROW(core::read_variable(""), Error);
    EXPECT_THROW(core::read_variable("x, y"), Error);
}

TEST(CoreTexts, ComponentLists) {
    EXPECT_EQ(core::split_component_list("f(x, y);g,,"), (std::vector<std::string>{"f(x, y)", "g"}));
    // The text host concatenation builds for [x*y, x+y], and a cell's text.
    EXPECT_EQ(core::split_component_list("[(x)*(y), (x)+(y)]"),
              (std::vector<std::string>{"(x)*(y)", " (x)+(y)"}));
    EXPECT_EQ(core::split_component_list("{1, [2, 3]}"), (std::vector<std::string>{"1", " [2, 3]"}));
    EXPECT_EQ(core::split_component_list("[a]*[b], c"), (std::vector<std::string>{"[a]*[b]", " c"}));
    EXPECT_EQ(core::split_component_list("  "), (std::vector<std::string>{}));
}

TEST(CoreTexts, DerivativeMatrices) {
    EXPECT_EQ(sym_gradient_text("x*y", "x, z"), "[y, 0]");
    EXPECT_EQ(sym_gradient_text("x*y", ""), "[]");
    EXPECT_EQ(sym_hessian_text("x*y", " ; "), "[]");
    EXPECT_EQ(sym_jacobian_text("x*y, x + y", "x, y"), "[y, x; 1, 1]");
    EXPECT_EQ(sym_jacobian_text("x*y; x^2", "x"), "[y; 2*x]");
    EXPECT_EQ(sym_jacobian_text("x, y", ""), "[; ]");
    // A list written as a host vector, and a call whose arguments hold commas.
    EXPECT_EQ(sym_jacobian_text("[x*y, x + y]", "x, y"), "[y, x; 1, 1]");
    EXPECT_EQ(sym_jacobian_text("[BesselJ(0, y); x]", "y"), "[1/2*(-BesselJ(1, y) + BesselJ(-1, y)); 0]");
    // Fallbacks: the first argument unchanged.
    EXPECT_EQ(sym_jacobian_text("f(x, y)", "x"), "f(x, y)");
    EXPECT_EQ(sym_gradient_text("x +", "x"), "x +");
    EXPECT_EQ(sym_hessian_text("floor(x)", "x"), "floor(x)");
}

TEST(CoreTexts, Latex) {
    // Numbers written as products are typeset as written.
    EXPECT_EQ(sym_latex_text("2^3 * 3^2 * 5"), "2^{3} \\times 3^{2} \\times 5");
    EXPECT_EQ(sym_latex_text("2^10*3"), "2^{10} \\times 3");
    EXPECT_EQ(sym_latex_text("2 * 3 * 7"), "2 \\times 3 \\times 7");
    EXPECT_EQ(sym_latex_text("2^3^2*1"), "2^{3^2} \\times 1");
    EXPECT_EQ(sym_latex_text("360"), "360");
    // Products get one leading coefficient.
    EXPECT_EQ(sym_latex_text("2*x*(3*y)"), sym_latex_text("6*x*y"));
    EXPECT_EQ(sym_latex_text("1*x"), "x");
    EXPECT_EQ(sym_latex_text("sin(x)"), "\\sin\\left(x\\right)");
    EXPECT_EQ(sym_latex_text("x +"), "x +");
}

TEST(CoreTexts, LatexPng) {
    EXPECT_FALSE(sym_latex_png("x +", "/tmp/never.png", 200));
    EXPECT_FALSE(sym_latex_png("x", "/nonexistent/dir/f.png", 200));
    if (std::system("command -v latex >/dev/null 2>&1 && command -v dvipng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "latex or dvipng not installed";
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tovalix_host_latex_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(sym_latex_png("x^2/2 + sin(x)", path.string(), 120));
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(path);
}

TEST(CoreTexts, TextsHoldingANulAnswerTheFallback) {
    // Every text entry point refuses an argument holding a NUL character with
    // its fallback, never computing with a text cut at the NUL or around it.
    const std::string nul("\0", 1);
    const struct {
        const char* call;
        std::string answer, fallback;
    } cases[] = {
        {"diff, the variable", sym_diff_text("x^2", "x" + nul + "y", 1), "x^2"},
        {"diff, the expression", sym_diff_text("x^2" + nul + "+x", "x", 1), "x^2" + nul + "+x"},
        {"diff, a variable of a list", sym_diff_mixed_text("x*y", {"x", "y" + nul}), "x*y"},
        {"int", sym_int_text("x", "x" + nul), "x"},
        {"gcd", sym_gcd_text("x^2 - 1", "x - 1" + nul), ""},
        {"taylor", sym_taylor_text("exp(x)", "x" + nul, 3), "exp(x)"},
        // The other control characters no argument may hold: a terminal's
        // escape and a backspace.
        {"diff, an escape in the variable", sym_diff_text("x^2", "x\x1b[31m", 1), "x^2"},
        {"int, a backspace in the expression", sym_int_text("x\b", "x"), "x\b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.answer, c.fallback);
    }
    // A path holding a NUL writes no file, under neither the name before the
    // NUL nor any other.
    const std::filesystem::path before =
        std::filesystem::temp_directory_path() / ("tovalix_nul_" + std::to_string(::getpid()));
    EXPECT_FALSE(sym_latex_png("x^2", before.string() + nul + ".png", 120));
    EXPECT_FALSE(std::filesystem::exists(before));
    // Tab, newline and carriage return are layout, and computed with.
    EXPECT_EQ(sym_diff_text("x^2\t+\r\nx", "x", 1), sym_diff_text("x^2 + x", "x", 1));
}

TEST(CoreTexts, CodeGeneration) {
    EXPECT_EQ(sym_ccode_text("x^2"), "pow(x, 2.0)");
    EXPECT_EQ(sym_ccode_text("abs(x)"), "fabs(x)");
    EXPECT_EQ(sym_ccode_text("x +"), "x +");
    EXPECT_EQ(sym_matlab_function_text("x^2 + 2*x"), "x^2 + 2*x");
    EXPECT_EQ(sym_matlab_function_text("(("), "((");
}

TEST(CoreTexts, DeepNestingIsAnsweredNotCrashed) {
    // Nesting within the depth limit is handled; beyond it the input comes back.
    for (int depth : {1500, 5000}) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "sin(";
        text += "x";
        text.append(static_cast<std::size_t>(depth), ')');
        SCOPED_TRACE(depth);
        const std::string latex = sym_latex_text(text);
        const std::string d = sym_diff_text(text, "x", 1);
        if (depth > 4096) {
            EXPECT_EQ(latex, text);
            EXPECT_EQ(d, text);
        } else {
            EXPECT_NE(latex, text);
            EXPECT_NE(d, text);
        }
    }
}

}  // namespace
}  // namespace tovalix

namespace tovalix {
namespace {

// subs checked by evaluation: the substituted expression, evaluated, equals
// the original evaluated where the old parts take the new values.
TEST(CoreTexts, SubstitutionsAgreeWithEvaluation) {
    Evaluator ev;
    const struct {
        const char* f;
        const char* old_parts;
        const char* new_parts;
        long double x, y;  // where f is evaluated to compare
    } cases[] = {
        {"x*y + sin(x)", "[x, y]", "[1/2, 2]", 0.5L, 2},
        {"x*y + sin(x)", "{x, y}", "{1/2, 2}", 0.5L, 2},
        {"x^2 + exp(x)*y", "x, y", "3, 1/4", 3, 0.25L},
        {"x^2 + y", "x", "2", 2, 0},             // y stays: evaluated at y = 0
        {"x + y", "[x, y]", "[y, x]", 0, 0},    // simultaneous: a swap
        {"x_1 + 2*x", "x", "3", 3, 0},          // x_1 is another name
        {"cos(x)^2 + x", "x", "Pi/3", 1.0471975511965977461542144610931676L, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " with " + c.old_parts + " -> " + c.new_parts);
        const std::string s = core::subs(c.f, c.old_parts, c.new_parts);
        if (std::string(c.f) == "x + y") {
            EXPECT_EQ(sym_simplify_text("(" + s + ") - (x + y)"), "0");
        } else if (std::string(c.f) == "x_1 + 2*x") {
            EXPECT_EQ(sym_simplify_text("(" + s + ") - (x_1 + 6)"), "0");
        } else {
            expect_close(ev.at(c.f, c.x, c.y), ev.at(s, 0, 0), s);
        }
    }
    // A cell of one new part pairs with one old part.
    EXPECT_EQ(core::subs("x^2", "x", "{3}"), "9");
    EXPECT_EQ(core::subs("x^2", "{x}", "{3}"), "9");
    // An old part that is not a name is found in the parsed expression.
    EXPECT_EQ(core::subs("3*x^2", "x^2", "y"), "3*y");
    EXPECT_EQ(core::subs("sin(x)^2 + sin(x)", "sin(x)", "t"), core::simplify("t^2 + t"));
    // An old part that does not occur changes nothing.
    EXPECT_EQ(core::subs("x^3", "x^2", "y"), "x^3");
    // A malformed old part, a missing one, or lists of different lengths are errors.
    EXPECT_THROW(core::subs("x^2", "x +", "2"), Error);
    EXPECT_THROW(core::subs("x^2", "", "2"), Error);
    EXPECT_THROW(core::subs("x*y", "[x, y]", "[1, 2, 3]"), Error);
    // The text function answers the textual substitution when subs fails.
    EXPECT_EQ(sym_subs_text("x + 1", "", "2"), "x + 1");
}

}  // namespace
}  // namespace tovalix

// Classic derivatives as the user sees them: parsed from text, printed back.
#include <gtest/gtest.h>

#include "calculus/differentiate.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "expr/text/parser.h"
#include "tests/calculus/mpfr_eval.h"

namespace tovalix {
namespace {

// Each derivative is compared as printed text, so the printer's layout and the canonical order of
// terms, such as -2 + 3*x^2 and the power (1 - x^2)^(-1/2), are part of what is tested.
TEST(DerivativeText, ClassicDerivatives) {
    struct Case {
        const char* f;
        const char* derivative;
    };
    const Case cases[] = {
        {"sin(x)^2", "2*sin(x)*cos(x)"},
        {"x^x", "x^x*(1 + log(x))"},
        {"exp(x^2)", "2*x*exp(x^2)"},
        {"log(x)", "x^-1"},
        {"atan(x)", "(1 + x^2)^-1"},
        {"tan(x)", "cos(x)^-2"},
        {"asin(x)", "(1 - x^2)^(-1/2)"},
        {"1/(1+x^2)", "-2*x*(1 + x^2)^-2"},
        {"x*sin(x)", "x*cos(x) + sin(x)"},
        {"sqrt(x)", "1/2*x^(-1/2)"},
        {"x^3 - 2*x", "-2 + 3*x^2"},
        {"cos(x)^3", "-3*cos(x)^2*sin(x)"},
        {"2^x", "2^x*log(2)"},
        {"x^2*y^3", "2*x*y^3"},
    };
    Context ctx;
    testing::Point p;
    // x = 0.7 keeps log, sqrt and asin inside their real domains.
    p["x"] = testing::Mp(0.7);
    p["y"] = testing::Mp(1.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = parse_expression(ctx, c.f);
        const Expr d = differentiate(ctx, f, "x");
        EXPECT_EQ(expr_to_string(d), c.derivative);
        // The text reads back as the same expression, and it is the derivative.
        EXPECT_TRUE(parse_expression(ctx, c.derivative) == d);
        // A finite difference of f at the point confirms the value as well.
        EXPECT_TRUE(testing::close_enough(testing::evaluate(d, p), testing::finite_difference(f, "x", p)));
    }
}

}  // namespace
}  // namespace tovalix

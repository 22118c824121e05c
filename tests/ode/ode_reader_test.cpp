// Reading ODE text: the derivative shorthand, the linear coefficients, and conditions.
#include <gtest/gtest.h>

#include "ode/ode_reader.h"
#include "simplify/canonical_simplify.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// No members of its own: the tests use ParseFixture's context and its P and S helpers.
class OdeReader : public test_support::ParseFixture {};

// The rewrite works on text: y', y'' and the D, D2 prefixes become diff calls in the given
// variable. A first derivative carries no order argument. Names that merely contain y or D are
// left alone.
TEST_F(OdeReader, ShorthandBecomesDiffCalls) {
    const struct {
        const char* text;
        const char* x;
        const char* expected;
    } cases[] = {
        {"y'' + 3*y' + 2*y = 0", "x", "diff(y,x,2) + 3*diff(y,x) + 2*y = 0"},
        {"y'' + 3*y' + 2*y = 0", "t", "diff(y,t,2) + 3*diff(y,t) + 2*y = 0"},
        {"D2y + Dy = y", "x", "diff(y,x,2) + diff(y,x) = y"},
        // Whole names only: Dyn and my' are other symbols.
        {"Dyn + my'", "x", "Dyn + my'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ode_rewrite_d_notation(c.text, c.x, "y"), c.expected);
    }
}

// coeffs[k] multiplies the k-th derivative, so there are highest order plus one of them. The
// forcing is moved to the right. For example, x*y' == y + x^3 becomes x*y' - y - x^3, giving
// coeffs {-1, x} and rhs x^3. Likewise y' - 2 = 0 gives rhs 2.
TEST_F(OdeReader, LinearCoefficientsAndRightHandSide) {
    const struct {
        const char* equation;
        std::vector<const char*> coeffs;
        const char* rhs;
    } cases[] = {
        {"y'' + x*y' - 3*y = sin(x)", {"-3", "x", "1"}, "sin(x)"},
        {"y' - 2 = 0", {"0", "1"}, "2"},
        {"x^2*y'' + y = 0", {"1", "0", "x^2"}, "0"},
        {"(x + 1)*y'' = 0", {"0", "0", "x + 1"}, "0"},
        {"x*y' == y + x^3", {"-1", "x"}, "x^3"},
        {"Dy + y", {"1", "1"}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.equation);
        const OdeEquation eq = parse_ode_equation(ctx, c.equation, "x", "y");
        std::vector<Expr> coeffs;
        Expr rhs;
        // The equation is passed as lhs minus rhs, one expression equal to zero. An input without
        // an equals sign, such as Dy + y, yields a zero right side.
        ASSERT_TRUE(ode_extract_coeffs(ctx, make_sub(ctx, eq.lhs, eq.rhs), "x", "y", coeffs, rhs));
        ASSERT_EQ(coeffs.size(), c.coeffs.size());
        for (std::size_t k = 0; k < coeffs.size(); ++k)
            EXPECT_EQ(S(canonical_simplify(ctx, coeffs[k])), S(P(c.coeffs[k]))) << "a" << k;
        EXPECT_EQ(S(canonical_simplify(ctx, rhs)), S(P(c.rhs)));
    }
}

// Each is refused: a product of y with y', a power of y, y inside sin, and y' inside exp.
TEST_F(OdeReader, NonLinearEquationsAreRefused) {
    for (const char* equation : {"y*y' = x", "y' = y^2", "sin(y) + y' = 0", "exp(y') = x"}) {
        SCOPED_TRACE(equation);
        const OdeEquation eq = parse_ode_equation(ctx, equation, "x", "y");
        std::vector<Expr> coeffs;
        Expr rhs;
        EXPECT_FALSE(ode_extract_coeffs(ctx, make_sub(ctx, eq.lhs, eq.rhs), "x", "y", coeffs, rhs));
    }
}

// Each term records a derivative order, the point of evaluation and its factor. value is the right
// side. Signs and the implicit product in 3y(0) become the factor.
TEST_F(OdeReader, ConditionsWithFactorsPointsAndValues) {
    struct Term {
        int order;
        const char* point;
        const char* factor;
    };
    const struct {
        const char* text;
        std::vector<Term> terms;
        const char* value;
    } cases[] = {
        {"y(0)=1", {{0, "0", "1"}}, "1"},
        {"y'(1) = 2", {{1, "1", "1"}}, "2"},
        {"y''(pi)=0", {{2, "pi", "1"}}, "0"},
        {"2*y'(0) - y(1) = 3", {{1, "0", "2"}, {0, "1", "-1"}}, "3"},
        {"-y(0)=1", {{0, "0", "-1"}}, "1"},
        {"3y(0)=1", {{0, "0", "3"}}, "1"},
        {"y(x0) == a", {{0, "x0", "1"}}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OdeGeneralCondition cond;
        ASSERT_TRUE(parse_ode_condition(ctx, c.text, "y", cond));
        // Terms keep the order of the text: in 2*y'(0) - y(1) = 3 the first term has order 1 and
        // factor 2.
        ASSERT_EQ(cond.terms.size(), c.terms.size());
        for (std::size_t i = 0; i < c.terms.size(); ++i) {
            EXPECT_EQ(cond.terms[i].order, c.terms[i].order);
            EXPECT_EQ(S(cond.terms[i].point), S(P(c.terms[i].point)));
            EXPECT_EQ(S(cond.terms[i].factor), S(P(c.terms[i].factor)));
        }
        EXPECT_EQ(S(cond.value), S(P(c.value)));
    }
}

// Refused: no argument, no value, no left side, a factor after the term, two equals signs, another
// or uppercase function name, a trailing operator, an unbalanced parenthesis and a parenthesized
// factor.
TEST_F(OdeReader, TextsThatAreNoConditions) {
    for (const char* text : {"y=1", "y(0)", "=5", "y(0)*2=1", "y(0)=1=2", "u(0)=1", "Y(0)=1", "y'x(0)=1",
                             "y'(0)=2+", "y(0)=g(1", "(1/2)*y(0)=1", ""}) {
        SCOPED_TRACE(text);
        OdeGeneralCondition cond;
        EXPECT_FALSE(parse_ode_condition(ctx, text, "y", cond));
    }
}

}  // namespace
}  // namespace tovalix

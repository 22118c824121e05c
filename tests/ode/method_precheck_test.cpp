// The preconditions of the linear solver chain's methods, and the chain skipping a method that fails them.
#include "ode/method_precheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "ode/ode_auto.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

// Fixture built on the parse fixture; its two helpers let each table row give the equation's
// coefficients as strings and run one method's precheck on them.
class MethodPrecheck : public test_support::ParseFixture {
protected:
    // Parses the strings in order, so entry i becomes coefficient a_i; the expected messages below
    // read a0 as the factor of y and a1 as the factor of y'.
    std::vector<Expr> V(const std::vector<const char*>& texts) {
        std::vector<Expr> out;
        for (const char* t : texts) out.push_back(P(t));
        return out;
    }
    // Always passes a zero right-hand side and the variable "x", so only the tag and the
    // coefficient list differ between rows.
    std::string check(const char* tag, const std::vector<const char*>& coeffs) {
        return ode_method_precheck(tag, ctx, V(coeffs), P("0"), "x");
    }
};

// Each row pairs a method tag and coefficient list with the exact message the precheck returns.
// The rows show that sqrt(2) counts as not a number, that euler_cauchy with four coefficients and
// a non-numeric a3 passes, and that an unknown tag is not refused.
TEST_F(MethodPrecheck, TagsAndMessages) {
    const struct {
        const char* tag;
        std::vector<const char*> coeffs;
        const char* message;  // "" when the method applies
    } cases[] = {
        {"constant_coefficients", {}, ""},
        {"constant_coefficients", {"1", "-3/2", "2"}, ""},
        {"constant_coefficients", {"x", "1"},
         "coefficient a0 is non-constant (not a number); constant_coefficients solver requires all numeric coefficients"},
        {"constant_coefficients", {"1", "2", "x"},
         "coefficient a2 is non-constant (not a number); constant_coefficients solver requires all numeric coefficients"},
        {"constant_coefficients", {"sqrt(2)", "1"},
         "coefficient a0 is non-constant (not a number); constant_coefficients solver requires all numeric coefficients"},
        {"euler_cauchy", {"1", "1"}, "euler_cauchy requires second-order (a·x²·y'' + b·x·y' + c·y)"},
        {"euler_cauchy", {"1", "x", "1"}, "euler_cauchy coefficient a1 must be numeric"},
        {"euler_cauchy", {"1", "1", "1", "x"}, ""},
        {"first_order_linear", {"1"}, "first_order_linear requires at least 2 coefficients (a0·y + a1·y')"},
        {"first_order_separable", {"1"}, "first_order_separable requires at least 2 coefficients"},
        {"bernoulli", {"1"}, "bernoulli requires at least 2 coefficients (y' + P·y = Q·y^n)"},
        {"first_order_linear", {"x", "1"}, ""},
        {"first_order_separable", {"x", "1"}, ""},
        {"bernoulli", {"x", "1"}, ""},
        {"second_order_linear", {"1", "1"}, "second_order_linear requires 3 coefficients (a·y'' + b·y' + c·y = rhs)"},
        {"second_order_linear", {"1", "1", "1", "1"}, ""},
        {"variation_of_parameters", {"1", "1"}, "variation_of_parameters requires second-order ODE"},
        {"variation_of_parameters", {"x", "1", "1"}, ""},
        {"frobenius", {"1"}, "Frobenius method requires second-order ODE"},
        {"laplace", {}, "Laplace IVP solver requires coefficient vector"},
        {"laplace", {"1", "x"}, "Laplace IVP solver requires numeric coefficients"},
        {"laplace", {"1", "0", "1"}, ""},
        {"exact", {}, ""},
        {"homogeneous", {"x"}, ""},
        {"no such method", {}, ""},
    };
    for (const auto& c : cases) {
        // Several rows share a tag, so the trace adds the coefficient count to tell a failing row
        // apart.
        SCOPED_TRACE(std::string(c.tag) + " on " + std::to_string(c.coeffs.size()) + " coefficients");
        EXPECT_EQ(check(c.tag, c.coeffs), c.message);
    }
}

// y' + x*y = x is answered by the first-order linear solver; y''' + y' = 0
// passes the constant-coefficient precheck. Each answer is differentiated
// back into its equation.
TEST_F(MethodPrecheck, ChainAnswersSolveTheirEquations) {
    {
        // Coefficients {x, 1} with right side x read as x*y + 1*y' = x, the equation y' + x*y = x;
        // the residual below is Y' + x*Y - x.
        const ODEResult r = solve_ode_auto(ctx, V({"x", "1"}), P("x"), "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        const Expr Y = r.solutions[0];
        const Expr residual = make_sub(ctx, make_add(ctx, {differentiate(ctx, Y, "x"), make_mul(ctx, {P("x"), Y})}),
                                       P("x"));
        // Requiring at least 6 of the 12 points to be defined keeps the check from passing when
        // the residual is undefined almost everywhere.
        const test_support::Agreement a = test_support::compare_at_random_points(residual, P("0"), 12);
        EXPECT_GE(a.defined, 6) << a;
        EXPECT_EQ(a.agreed, a.defined) << S(Y) << a;
    }
    {
        // Coefficients {0, 1, 0, 1} are 0*y + 1*y' + 0*y'' + 1*y''', the equation y''' + y' = 0.
        const ODEResult r = solve_ode_auto(ctx, V({"0", "1", "0", "1"}), P("0"), "x", "y");
        ASSERT_TRUE(r.usable()) << r.description;
        const Expr Y = r.solutions[0];
        const Expr d1 = differentiate(ctx, Y, "x");
        // The third derivative is built by differentiating d1 twice more, so d1 is reused in the
        // sum below.
        const Expr d3 = differentiate(ctx, differentiate(ctx, d1, "x"), "x");
        const test_support::Agreement a = test_support::compare_at_random_points(make_add(ctx, {d3, d1}), P("0"), 12);
        EXPECT_GE(a.defined, 6) << a;
        EXPECT_EQ(a.agreed, a.defined) << S(Y) << a;
    }
    // Order 3 with a coefficient that is not a number: every method's
    // precheck or its own reading refuses, and the chain says so.
    const ODEResult u = solve_ode_auto(ctx, V({"x", "0", "0", "1"}), P("0"), "x", "y");
    // A refusal leaves solved false and the method set to "unknown", instead of naming the last
    // method tried.
    EXPECT_FALSE(u.solved);
    EXPECT_EQ(u.method, "unknown");
    // rfind with start position 0 can only match at index 0, so this checks a prefix and leaves
    // the rest of the description free.
    EXPECT_EQ(u.description.rfind("ODE auto-solver: no applicable method found for order 3 ODE", 0), 0u)
        << u.description;
}

}  // namespace
}  // namespace tovalix

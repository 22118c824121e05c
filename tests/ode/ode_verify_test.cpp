// The one check of ODE answers: verdicts on right, wrong and uncheckable candidates.
#include <gtest/gtest.h>

#include "ode/ode_verify.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class OdeVerify : public test_support::ParseFixture {
protected:
    OdeVerdict verdict(const char* equation, const char* candidate, bool implicit = false) {
        return verify_ode_solution(ctx, parse_ode_equation(ctx, equation, "x", "y"), P(candidate), implicit, "x", "y");
    }
};

TEST_F(OdeVerify, Verdicts) {
    const struct {
        const char* equation;
        const char* candidate;
        bool implicit;
        OdeVerdict expected;
    } cases[] = {
        {"y' + 2*y = 3", "C*exp(-2*x) + 3/2", false, OdeVerdict::verified},
        {"y' + 2*y = 3", "C*exp(-2*x) + 1", false, OdeVerdict::refuted},
        // Once accepted: the residual -sin(x) is no number.
        {"y' + y = x + sin(x)", "C*exp(-x) + x - 1", false, OdeVerdict::refuted},
        // The first order was never checked numerically.
        {"y' = y/x", "C*x + 1e-12*x^2", false, OdeVerdict::refuted},
        // Every constant is random: a wrong basis function for C2 is caught.
        {"y'' + y = 0", "C1*cos(x) + C2*sin(x)", false, OdeVerdict::verified},
        {"y'' + y = 0", "C1*cos(x) + C2*exp(x)", false, OdeVerdict::refuted},
        // Int(g, x) is a function with derivative g, not a free pass.
        {"y' + y = exp(x^2)", "exp(-x)*(Int(exp(x + x^2), x) + C)", false, OdeVerdict::verified},
        {"y' + y = exp(x^2)", "exp(-x)*(Int(exp(x^2), x) + C)", false, OdeVerdict::refuted},
        // Two different integrals met in opposite orders on the two sides were
        // once swapped and a right answer refuted; swapping them in the answer
        // itself is wrong.
        {"y'' - 2*y' + 2*y = exp(x)*tan(x)",
         "C1*cos(x)*exp(x) + cos(x)*exp(x)*Int(-cos(x)^-1*sin(x)^2*(cos(x)^2*exp(2*x) + sin(x)^2*exp(2*x))^-1*exp(2*x), x)"
         " + C2*sin(x)*exp(x) + sin(x)*Int((cos(x)^2*exp(2*x) + sin(x)^2*exp(2*x))^-1*sin(x)*exp(2*x), x)*exp(x)",
         false, OdeVerdict::verified},
        {"y'' - 2*y' + 2*y = exp(x)*tan(x)",
         "C1*cos(x)*exp(x) + sin(x)*exp(x)*Int(-cos(x)^-1*sin(x)^2*(cos(x)^2*exp(2*x) + sin(x)^2*exp(2*x))^-1*exp(2*x), x)"
         " + C2*sin(x)*exp(x) + cos(x)*Int((cos(x)^2*exp(2*x) + sin(x)^2*exp(2*x))^-1*sin(x)*exp(2*x), x)*exp(x)",
         false, OdeVerdict::refuted},
        // Real only for x > 0.
        {"x*y' = 1", "log(x) + C", false, OdeVerdict::verified},
        // Implicit answers: (y^2 + 2x) + 2xy y' = 0 has x y^2 + x^2 = C.
        {"(y^2 + 2*x) + 2*x*y*y' = 0", "x*y^2 + x^2 - C", true, OdeVerdict::verified},
        {"(y^2 + 2*x) + 2*x*y*y' = 0", "x*y^2 + x^3 - C", true, OdeVerdict::refuted},
        // Nowhere real: no decision, and no pass.
        {"y' = 0", "sqrt(-1 - x^2)", false, OdeVerdict::undecided},
        // A candidate that still holds y says nothing.
        {"y' = y", "y + C", false, OdeVerdict::undecided},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.equation) + " with " + c.candidate);
        EXPECT_EQ(verdict(c.equation, c.candidate, c.implicit), c.expected);
    }
}

}  // namespace
}  // namespace tovalix

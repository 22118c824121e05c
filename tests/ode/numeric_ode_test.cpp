// Runge-Kutta in BigFloat against exact solutions at 256 bits (fourth-order error, Richardson
// estimate), and shooting against the exact slope of linear two-point problems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "numeric/numeric_eval.h"
#include "ode/numeric_ode.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

constexpr std::size_t kBits = 256;

class NumericOde : public test_support::ParseFixture {
protected:
    BigFloat value(const char* text, const char* x = nullptr, const BigFloat* at = nullptr) {
        BigFloatValues v;
        if (x != nullptr) v.emplace(x, *at);
        return evaluate_numeric_bigfloat(P(text), v, kBits);
    }
    BigFloat last_y(const char* f, const char* x0, const char* y0, const char* x1, std::size_t steps) {
        const NumericOdeResult r = solve_ivp_rk4(ctx, P(f), "x", "y", value(x0), value(y0), value(x1), steps, kBits);
        EXPECT_TRUE(r.solved) << r.message;
        return r.solved ? r.values.back()[0] : BigFloat(kBits);
    }
};

TEST_F(NumericOde, FourthOrderErrorWithinTheRichardsonEstimate) {
    const struct {
        const char* f;
        const char* x0;
        const char* y0;
        const char* x1;
        const char* exact;  // y(x1)
    } cases[] = {
        {"y", "0", "1", "1", "exp(1)"},
        {"-2*x*y", "0", "1", "2", "exp(-4)"},
        {"x", "0", "0", "1", "1/2"},
        // Backwards, with a negative step.
        {"y", "1", "exp(1)", "0", "1"},
        {"cos(x)*y", "0", "1", "3", "exp(sin(3))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const BigFloat exact = value(c.exact);
        BigFloat previous_error(kBits);
        for (std::size_t steps : {40, 80, 160}) {
            const BigFloat yh = last_y(c.f, c.x0, c.y0, c.x1, steps);
            const BigFloat yh2 = last_y(c.f, c.x0, c.y0, c.x1, 2 * steps);
            const BigFloat error = abs(yh - exact);
            const BigFloat estimate = abs(yh - yh2) * BigFloat(16L, kBits) / BigFloat(15L, kBits);
            EXPECT_LE(error.to_double(), 2 * estimate.to_double() + 1e-60) << steps;
            if (!previous_error.is_zero() && error.to_double() > 1e-60) {
                const double ratio = previous_error.to_double() / error.to_double();
                EXPECT_GT(ratio, 12.0) << steps;
                EXPECT_LT(ratio, 20.0) << steps;
            }
            previous_error = error;
        }
    }
}

TEST_F(NumericOde, PointsAndSystems) {
    const NumericOdeResult r = solve_ivp_rk4(ctx, P("y"), "x", "y", value("0"), value("1"), value("1"), 100, kBits);
    ASSERT_TRUE(r.solved);
    EXPECT_EQ(r.message, "RK4 integration");
    ASSERT_EQ(r.abscissae.size(), 101u);
    EXPECT_NEAR(r.values.back()[0].to_double(), std::exp(1.0), 3e-10);
    EXPECT_NEAR(r.abscissae.back().to_double(), 1.0, 1e-60);

    const NumericOdeResult exact4 = solve_ivp_rk4(ctx, P("x"), "x", "y", value("0"), value("0"), value("1"), 4, kBits);
    ASSERT_TRUE(exact4.solved);
    const double ys[] = {0, 0.03125, 0.125, 0.28125, 0.5};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(exact4.values[i][0].to_double(), ys[i]) << i;

    const NumericOdeResult s = rk4_integrate_system(ctx, {P("y2"), P("-y1")}, "x", {"y1", "y2"},
                                                    {value("0"), value("1")}, value("0"), value("pi/2"), 200, kBits);
    ASSERT_TRUE(s.solved);
    EXPECT_NEAR(s.values.back()[0].to_double(), 1.0, 1e-9);
    EXPECT_NEAR(s.values.back()[1].to_double(), 0.0, 1e-9);
}

TEST_F(NumericOde, IntegrationFailuresAreReported) {
    const BigFloat zero = value("0"), one = value("1");
    const struct {
        std::vector<const char*> f;
        const char* x;
        std::vector<std::string> names;
        std::size_t steps;
        const char* message;
    } cases[] = {
        {{"y", "y"}, "x", {"y"}, 10, "numeric system: mismatched sizes or zero steps"},
        {{"y"}, "x", {"y"}, 0, "numeric system: mismatched sizes or zero steps"},
        {{"y"}, "x", {"y"}, kMaxOdeSteps + 1, "numeric system: 1000001 steps exceed the limit of 1000000"},
        // A variable named e would silently be Euler's number.
        {{"e"}, "x", {"e"}, 10, "numeric system: the name e stands for a constant; rename it"},
        {{"y"}, "pi", {"y"}, 10, "numeric system: the name pi stands for a constant; rename it"},
        {{"a*y"}, "x", {"y"}, 10, "numeric integration failed: missing numeric value for symbol a"},
        {{"1/(x - 1/2)"}, "x", {"y"}, 4,
         "numeric integration failed: the right-hand side is not finite at x = 0.50000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<Expr> f;
        for (const char* t : c.f) f.push_back(P(t));
        std::vector<BigFloat> y0(c.names.size(), one);
        const NumericOdeResult r = rk4_integrate_system(ctx, f, c.x, c.names, y0, zero, one, c.steps, kBits);
        EXPECT_FALSE(r.solved);
        EXPECT_EQ(r.message, c.message);
    }
}

// Once a table: the step across the pole of 1/(x - 1/2) jumped from -2.91 to
// 9.6e73 and went on, and a step of 1e298 for y' = y gave values past any
// double. A step whose check against two half steps cannot be met even
// when halved thirty times ends the integration, naming where and how short
// the step became (a step of 9e288 once stood blamed on a singularity alone).
TEST_F(NumericOde, StepsThatCannotMeetTheirErrorEstimateEndTheIntegration) {
    const struct {
        const char* f;
        const char* y0;
        const char* x1;
        std::size_t steps;
        double near;  // where the integration must stop
    } cases[] = {
        {"1/(x - 1/2)", "1", "1", 100, 0.5},  // a pole between grid points
        {"y^2", "1", "2", 100, 1.0},          // y = 1/(1 - x) blows up at 1
        {"tan(x)", "0", "3", 50, 1.5707963267948966},
        {"y", "1", "1e300", 100, 0.0},        // one step of 1e298
        {"-y", "1", "1e300", 100, 0.0},       // the same, though y = exp(-x) decays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const NumericOdeResult r =
            solve_ivp_rk4(ctx, P(c.f), "x", "y", value("0"), value(c.y0), value(c.x1), c.steps, kBits);
        ASSERT_FALSE(r.solved);
        const std::string prefix = "numeric integration failed: the step at x = ";
        ASSERT_EQ(r.message.substr(0, prefix.size()), prefix) << r.message;
        EXPECT_NE(r.message.find("cannot meet its error estimate"), std::string::npos) << r.message;
        const double at = std::strtod(r.message.c_str() + prefix.size(), nullptr);
        EXPECT_NEAR(at, c.near, 1e-6 * (1 + std::fabs(c.near))) << r.message;
        // The shortest step tried: the grid step halved thirty times.
        const std::string shortest = "even as short as ";
        const std::size_t s = r.message.find(shortest);
        ASSERT_NE(s, std::string::npos) << r.message;
        const double h = std::strtod(r.message.c_str() + s + shortest.size(), nullptr);
        EXPECT_NEAR(h, std::strtod(c.x1, nullptr) / c.steps / 1073741824.0, 1e-5 * h) << r.message;
        // The points kept end before the failing step.
        EXPECT_LE(r.abscissae.back().to_double(), c.near + 1e-12);
    }
}

// Two ends that once ran for hours without a wall-clock limit: y' = y over
// [0, 1e10] grew past every double from x = 709.78 on (its points are
// doubles to the host), and halving steps of 1e8 for y' = -y added steps
// without end. The first names the overflow where e^x passes the largest
// double; the second stops after 100000 added steps.
TEST_F(NumericOde, OverflowAndEndlessHalvingEndTheIntegration) {
    const struct {
        const char* f;
        const char* message;
        double near;  // where the integration stops (NaN: anywhere)
    } cases[] = {
        {"y", "numeric integration failed: the solution overflows: it passes the largest double (about 1.8e308) "
              "beyond x = ",
         709.782712893384},
        {"-y", "numeric integration failed: the steps near x = ", std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        const NumericOdeResult r =
            solve_ivp_rk4(ctx, P(c.f), "x", "y", value("0"), value("1"), value("1e10"), 100, kBits);
        ASSERT_FALSE(r.solved);
        const std::string prefix = c.message;
        ASSERT_EQ(r.message.substr(0, prefix.size()), prefix) << r.message;
        const double at = std::strtod(r.message.c_str() + prefix.size(), nullptr);
        if (!std::isnan(c.near)) {
            // Within one accepted step of where e^x = 1.8e308.
            EXPECT_LE(at, c.near);
            EXPECT_GT(at, c.near - 1);
        } else {
            EXPECT_NE(r.message.find("would need more than 100000 halvings"), std::string::npos) << r.message;
        }
    }
}

TEST_F(NumericOde, StepsThatMissTheirEstimateAreHalved) {
    // h*lambda = 1/2: a plain first step errs by about 1.5e-4; halved, the
    // steps meet 1e-6*(1 + |y|) each.
    const NumericOdeResult r = solve_ivp_rk4(ctx, P("-50*y"), "x", "y", value("0"), value("1"), value("1"), 100, kBits);
    ASSERT_TRUE(r.solved) << r.message;
    ASSERT_EQ(r.abscissae.size(), 101u);
    for (std::size_t i = 0; i <= 100; ++i) {
        const double exact = std::exp(-50.0 * r.abscissae[i].to_double());
        EXPECT_NEAR(r.values[i][0].to_double(), exact, 1e-5) << r.abscissae[i].to_double();
    }
}

TEST_F(NumericOde, ShootingMeetsTheExactSlopeOfLinearProblems) {
    const struct {
        const char* f;
        const char* a;
        const char* alpha;
        const char* b;
        const char* beta;
        const char* s_lo;
        const char* s_hi;
        const char* slope;
    } cases[] = {
        {"0", "0", "0", "1", "1", "0", "2", "1"},
        {"0", "0", "1", "1", "1", "0", "2", "0"},
        {"x", "0", "0", "1", "1", "0", "2", "5/6"},
        {"y", "0", "0", "1", "1", "0", "2", "1/sinh(1)"},
        // Both given slopes on one side: the scan finds the bracket.
        {"0", "0", "0", "1", "-999990.5", "5", "6", "-999990.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " to " + c.beta);
        const NumericOdeResult r = solve_bvp_shooting(ctx, P(c.f), "x", "y", value(c.a), value(c.alpha), value(c.b),
                                                      value(c.beta), value(c.s_lo), value(c.s_hi), 200, kBits);
        ASSERT_TRUE(r.solved) << r.message;
        EXPECT_EQ(r.message, "shooting method (BVP)");
        const BigFloat beta = value(c.beta);
        EXPECT_LE(abs(r.values.back()[0] - beta).to_double(), 1e-8 * (1 + std::abs(beta.to_double())));
        const BigFloat slope = value(c.slope);
        EXPECT_LE(abs(r.values.front()[1] - slope).to_double(), 1e-9 * (1 + std::abs(slope.to_double())));
        EXPECT_EQ(r.abscissae.size(), 201u);
    }
}

TEST_F(NumericOde, ShootingFailuresAreNeverAnswers) {
    auto shoot = [&](const char* f, const char* a, const char* b, const char* beta, std::size_t steps) {
        return solve_bvp_shooting(ctx, P(f), "x", "y", value(a), value("0"), value(b), value(beta), value("0"),
                                  value("2"), steps, kBits);
    };
    // A failed integration once counted as residual 0, an exact hit.
    EXPECT_EQ(shoot("a*y", "0", "1", "1", 10).message, "numeric integration failed: missing numeric value for symbol a");
    // With a = b every slope gives the same residual: once two million integrations.
    EXPECT_EQ(shoot("0", "1", "1", "1", 10).message, "shooting: the boundary points are equal");
    const NumericOdeResult capped = shoot("0", "0", "1", "2000000", 1);
    EXPECT_FALSE(capped.solved);
    EXPECT_EQ(capped.message,
              "shooting: no slope sign change found in search range (stopped after 20000 integrations)");
    EXPECT_LE(capped.integrations, kMaxShootingIntegrations);
}

}  // namespace
}  // namespace tovalix

// The front door and the dispatcher: their strategies in order, the method texts they report,
// the depth guard, and the int command from text to text.
#include <gtest/gtest.h>

#include "base/error.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"
#include "integrate/integrate_risch.h"
#include "integrate/integration_service.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class Dispatcher : public test_support::ParseFixture {};

struct FrontDoorCase {
    const char* integrand;
    const char* method;
};

TEST_F(Dispatcher, FrontDoorAnswersWithTheMethodOfTheStrategyThatAnswered) {
    const FrontDoorCase cases[] = {
        {"x^2 + 3*x + 1", "term-by-term polynomial integration"},
        {"3*x^2", "polynomial integration"},
        {"x^(-1)", "polynomial integration"},
        {"y*x^2", "polynomial integration"},
        {"x", "∫x dx = x²/2"},
        {"sqrt(x)", "∫√x dx = 2/3·x^(3/2)"},
        {"sqrt(x)^3", "∫x^n dx = x^(n+1)/(n+1)"},
        {"sqrt(x)^(1/3)", "∫x^n dx = x^(n+1)/(n+1)"},
        // The bare x is no polynomial term of the front door: the sum goes on.
        {"x + 1/x", "Hermite + RT/partial fraction"},
        {"x^2 + 1/x", "term-by-term polynomial integration"},
        {"1/(x^4 + 1)", "∫1/(x⁴+1) dx"},
        {"1/(x^4 - 1)", "∫1/(x⁴-1) dx"},
        {"x^2/(x^4 + 1)", "∫x²/(x⁴+1) dx"},
        {"x^2/(x^4 - 1)", "∫x²/(x⁴-1) dx"},
        {"1/(x^2 - 1)", "Hermite + RT/partial fraction"},
        {"x/(x^2 + 1)", "Hermite + RT/partial fraction"},
    };
    for (const FrontDoorCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const Expr f = P(c.integrand);
        BasicIntegrationResult r = integrate_basic(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_EQ(r.method, c.method);
        EXPECT_TRUE(is_antiderivative(ctx, r.value, f, "x")) << S(r.value);
    }
}

TEST_F(Dispatcher, WhatNothingIntegratesFailsWithTheLastStagesText) {
    for (const char* text : {"sin(sin(x))", "e^sin(x)", "1/(x^3 - 2)"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        BasicIntegrationResult r = integrate_basic(ctx, f, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.method, "requires deeper Risch implementation");
        EXPECT_FALSE(integrate_checked(ctx, f, "x").has_value());
    }
}

TEST_F(Dispatcher, DepthGuardAllowsFiftyNestedCallsAndRestoresTheCount) {
    ASSERT_EQ(integrate_risch_depth(), 0);
    {
        std::vector<std::unique_ptr<IntegrationDepthGuard>> active;
        for (int i = 0; i < kMaxIntegrationDepth - 1; ++i) active.push_back(std::make_unique<IntegrationDepthGuard>());
        // The 50th call still integrates...
        EXPECT_TRUE(integrate_risch(ctx, P("x^2"), "x").ok);
        active.push_back(std::make_unique<IntegrationDepthGuard>());
        // ... the 51st returns the failure with the integrand unchanged.
        const Expr f = P("sqrt(x)^3");
        IntegrationResult r = integrate_risch(ctx, f, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.value, f);
        EXPECT_EQ(r.method, "recursion depth limit reached");
        EXPECT_EQ(integrate_risch_depth(), kMaxIntegrationDepth);
    }
    EXPECT_EQ(integrate_risch_depth(), 0);
}

TEST_F(Dispatcher, ErrorsPassWithTheCountRestored) {
    // The normalised antiderivative of x^s needs (a + ... + g + 1)^12 expanded:
    // more terms than normalisation allows.
    try {
        integrate_risch(ctx, P("x^((a + b + c + d + e + f + 1)^12)"), "x");
        ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
    EXPECT_EQ(integrate_risch_depth(), 0);
}

// Shown at the host: the three answers of the command's examples.
TEST_F(Dispatcher, CheckedServiceAnswersTheExamplesAndNeverPart) {
    for (const char* text : {"1/(x^3 + 1)", "x^3/(x^2 + 1)", "1/((x - 1)*(x^2 - 2))"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        std::optional<Expr> F = integrate_checked(ctx, f, "x");
        ASSERT_TRUE(F.has_value());
        EXPECT_TRUE(is_antiderivative(ctx, *F, f, "x"));
    }
    // -log(x - 1) alone, the partial logarithmic part, is not an antiderivative.
    EXPECT_FALSE(is_antiderivative(ctx, P("-log(x - 1)"), P("1/((x - 1)*(x^2 - 2))"), "x"));
}

}  // namespace
}  // namespace tovalix

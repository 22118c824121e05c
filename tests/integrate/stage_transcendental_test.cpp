// The transcendental stage with its exponential strategies, the Risch equation of e^(ax) and
// integration by parts: answers through the antiderivative check, verdicts, and the mended faults.
#include <gtest/gtest.h>

#include <string>

#include "expr/builders.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"
#include "integrate/integrate_risch.h"
#include "integrate/integration_service.h"
#include "integrate/normalize_integral.h"
#include "integrate/stage_by_parts.h"
#include "integrate/stage_risch_de.h"
#include "integrate/stage_transcendental.h"
#include "simplify/special/expr_to_rational_function.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class TranscendentalStage : public test_support::ParseFixture {};

TEST_F(TranscendentalStage, AnswersPassTheCheck) {
    const char* cases[] = {
        "(x^2 + x - 1)/x^2*exp(x)", "(x - 1)/x^2*exp(x)", "exp(x)*sin(x)", "exp(2*x)*cos(3*x)", "sin(log(x))",
        "cos(log(x))", "log(x^2 + 1)", "log(x)/x^2", "x^3*log(x)", "x*exp(3*x)", "cos(x)*exp(sin(x))",
        "x*exp(x^2)", "1/(x*log(x))", "cos(x)/sin(x)", "x*exp(x)*sin(x)", "(x + 1/3)*exp(x)",
        "x^60*exp(x)", "exp(x)/x - exp(x)/x^2", "(2*x + 1)*exp(2*x + 1)/(x + 1)^2",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        const std::optional<Expr> F = integrate_checked(ctx, f, "x");
        ASSERT_TRUE(F.has_value());
        EXPECT_TRUE(is_antiderivative(ctx, *F, f, "x")) << S(*F);
        EXPECT_EQ(by_parts_depth(), 0u);
        EXPECT_EQ(integrate_risch_depth(), 0);
    }
}

TEST_F(TranscendentalStage, VerdictsAndFailures) {
    struct Case {
        const char* f;
        bool non_elementary;
        const char* value;  // the verdict's closed form, or nullptr for the integrand
    };
    const Case cases[] = {
        {"exp(x)/x", true, "Ei(x)"},
        {"exp(2*x)/(3*x)", true, "1/3*Ei(2*x)"},
        {"(x - 1)/x*exp(x)", true, nullptr},
        {"exp(x)/x^2", true, nullptr},
        {"5*exp(x^2)", true, nullptr},
        // A term's verdict is no verdict on the sum.
        {"exp(x)/x + exp(x)*sin(x)^2*tan(x)", false, nullptr},
        // Strategy 8 needs B = g·h: the third factor leaves log(log(x)) wrong.
        {"1/(x*log(x)*(x + 1))", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        IntegrationResult r = integrate_risch(ctx, f, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.non_elementary, c.non_elementary) << r.method;
        if (c.value) {
            EXPECT_EQ(S(r.value), c.value);
        }
    }
}

// Faults once seen: the degree bound of the Risch equation was too small
// ((x²+x−1)/x²·eˣ was "insoluble"), its cap gave x⁶⁰·eˣ a verdict, and its
// doubles rounded (x + 1/3)·eˣ to −0.6666666667·eˣ.
TEST_F(TranscendentalStage, RischEquationIsExact) {
    const Expr E = P("exp(x)");
    struct Case {
        const char* R;
        const char* value;
    };
    const Case cases[] = {
        {"(x^2 + x - 1)/x^2", "x^-1*exp(x) + exp(x)"},
        {"x + 1/3", "-2/3*exp(x) + x*exp(x)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.R);
        const Expr R = P(c.R);
        const IntegrationResult r = solve_exp_risch_equation(ctx, "x", Rational(1), *expr_to_rational_function(ctx, R, "x"),
                                                             E, make_mul(ctx, {R, E}));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(S(r.value), c.value);
    }
    // Beyond the size limit: a failure, never a verdict.
    ResourceLimits small;
    small.max_expand_terms = 10;
    Context tight(small);
    const Expr R = parse_expression(tight, "x^60");
    const IntegrationResult r = solve_exp_risch_equation(tight, "x", Rational(1), *expr_to_rational_function(tight, R, "x"),
                                                         parse_expression(tight, "exp(x)"), R);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.non_elementary);
}

TEST_F(TranscendentalStage, ByPartsIsBoundedAndRestoresItsDepth) {
    IntegrationResult r{false, Expr(), "", false};
    ASSERT_TRUE(integrate_by_parts(ctx, "x", r, P("x"), P("exp(x)")));
    EXPECT_EQ(r.method, "integration by parts");
    EXPECT_TRUE(is_antiderivative(ctx, r.value, P("x*exp(x)"), "x"));
    ResourceLimits none;
    none.max_integration_parts_depth = 0;
    Context refused(none);
    IntegrationResult q{false, Expr(), "", false};
    EXPECT_FALSE(integrate_by_parts(refused, "x", q, parse_expression(refused, "x"), parse_expression(refused, "exp(x)")));
    EXPECT_FALSE(q.ok);
    // An Error inside (no derivative rule for fibonacci) ends the attempt with the depth restored.
    EXPECT_FALSE(integrate_by_parts(ctx, "x", q, P("fibonacci(x)"), P("exp(x)")));
    EXPECT_EQ(by_parts_depth(), 0u);
}

// Faults once seen in the strategies: the Li₂ verdict when ∫V/x merely
// failed; log(log(x)) for 1/(2x·log x) without its factor 1/2; a logarithmic
// derivative missed when the denominator is a product; a parameter factor
// that kept the square-root stages from an integrand they answer without it.
TEST_F(TranscendentalStage, StrategiesScaleAndVerdictsComeFromVerdicts) {
    // ∫atan(x/√2)/(√2·x) fails without a verdict, so no Li₂ verdict either;
    // ∫atan(x)/x is a verdict (Ti₂), and so is the whole.
    const IntegrationResult fails = integrate_transcendental(ctx, P("log(x)/(x^2 + 2)"), "x");
    EXPECT_FALSE(fails.ok);
    EXPECT_FALSE(fails.non_elementary) << fails.method;
    const IntegrationResult verdict = integrate_transcendental(ctx, P("log(x)/(x^2 + 1)"), "x");
    EXPECT_TRUE(verdict.non_elementary);
    EXPECT_EQ(verdict.method, "∫R·log(x) involves Li₂ (dilogarithm, non-elementary)");
    struct Case {
        const char* f;
        const char* value;
    };
    const Case cases[] = {
        {"1/(2*x*log(x))", "1/2*log(log(x))"},
        {"x/(3*(x^2 + 1)*log(x^2 + 1))", "1/6*log(log(1 + x^2))"},
        {"cos(x)/(sin(x)*log(sin(x)))", "log(log(sin(x)))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        const IntegrationResult r = integrate_transcendental(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_TRUE(is_antiderivative(ctx, r.value, f, "x")) << S(r.value);
        EXPECT_EQ(S(normalize_integral(ctx, r.value)), c.value);
    }
    for (const char* text : {"y*sqrt(x)/(1 + x)", "_sqrt_u*sqrt(x)/(1 + x)", "sin(2)*x^2/sqrt(x^2 + 1)"}) {
        SCOPED_TRACE(text);
        const Expr f = P(text);
        const IntegrationResult r = integrate_risch(ctx, f, "x");
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_TRUE(is_antiderivative(ctx, r.value, f, "x")) << S(r.value);
    }
    const IntegrationResult ei = integrate_risch(ctx, P("y*exp(2*x)/x"), "x");
    EXPECT_TRUE(ei.non_elementary);
    EXPECT_EQ(S(ei.value), "y*Ei(2*x)");
}

// Near misses the check must refuse: a sign slip, a form right only for
// x > 0, a constant factor dropped, a wrong closed form in a verdict.
TEST_F(TranscendentalStage, CheckRefusesNearMisses) {
    const char* pairs[][2] = {
        {"x*exp(x) + exp(x)", "x*exp(x)"},
        {"x^2/2", "sqrt(x^2)"},
        {"sin(2*x)", "cos(2*x)"},
        {"x*log(x) + x", "log(x)"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[1]);
        EXPECT_EQ(check_antiderivative(ctx, P(p[0]), P(p[1]), "x"), AntiderivativeVerdict::refuted);
    }
    const Expr f = P("exp(2*x)/x");
    IntegrationResult wrong{false, P("Ei(x)"), "verdict", true};
    EXPECT_FALSE(verify_integration_result(ctx, wrong, f, "x").non_elementary);
    IntegrationResult right{false, P("Ei(2*x)"), "verdict", true};
    EXPECT_TRUE(verify_integration_result(ctx, right, f, "x").non_elementary);
}

}  // namespace
}  // namespace tovalix

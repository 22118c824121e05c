// Enclosures of real expressions: every sampled value lies inside, and the signs they prove.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "simplify/real_range.h"
#include "simplify/sign_evaluation.h"
#include "simplify/substitute.h"
#include "support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix::simplify_test {
namespace {

class RealRanges : public test_support::ParseFixture {};

TEST_F(RealRanges, ValuesLieInsideAndSignsFollow) {
    const struct {
        const char* e;
        std::optional<int> sign;  // what sign_under_assumptions proves
    } cases[] = {
        {"-4*exp(x)", -1},
        {"-4*cosh(x)", -1},
        {"-8 - 4*sin(x)", -1},
        {"2 + sin(x)*cos(y)", 1},
        {"x^2 + exp(y)", 1},
        {"1/(1 + x^2) + atan(x)^2", 1},
        {"sqrt(x^2 + 1) - 1/2", 1},
        {"-(1 + x^2)*cosh(y) - log(2 + sin(x))", -1},
        {"tanh(x) - 1", -1},
        {"exp(x) - exp(y)", std::nullopt},  // both signs
        {"sin(x)", std::nullopt},
        {"x - x^2", std::nullopt},
        {"2^x + pi", 1},
    };
    const char* points[] = {"-3", "-1/2", "0", "1", "5/2", "7"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e);
        const Expr e = P(c.e);
        EXPECT_EQ(sign_under_assumptions(ctx, e, Assumptions()), c.sign);
        const std::optional<RealRange> r = real_range(ctx, e, Assumptions());
        if (!r) continue;
        for (const char* x : points)
            for (const char* y : points) {
                const double v = test_support::evaluate_double(
                    substitute_variable(ctx, substitute_variable(ctx, e, "x", P(x)), "y", P(y)), {});
                EXPECT_LE(r->lo.value.to_double(), v) << x << ", " << y;
                EXPECT_GE(r->hi.value.to_double(), v) << x << ", " << y;
            }
    }
}

TEST_F(RealRanges, FactsAndUnboundedNodes) {
    Assumptions facts;
    facts.assume("k", AssumptionKind::positive);
    EXPECT_EQ(sign_under_assumptions(ctx, P("-k*exp(x) - 1/k"), facts), std::optional<int>(-1));
    EXPECT_EQ(sign_under_assumptions(ctx, P("log(k)"), facts), std::nullopt);
    // log of a range that reaches below 0 leaves the reals: no enclosure.
    EXPECT_FALSE(real_range(ctx, P("log(x)"), Assumptions()));
    EXPECT_FALSE(real_range(ctx, P("sqrt(sin(x))"), Assumptions()));
    // 1/x^2 is positive but unbounded where x reaches 0.
    EXPECT_FALSE(real_range(ctx, P("1/x^2"), Assumptions()));
    EXPECT_EQ(sign_under_assumptions(ctx, P("1/(x^2 + 1)"), Assumptions()), std::optional<int>(1));
    // cosh(x) - 1 reaches 0 at x = 0: only >= 0, no strict sign.
    EXPECT_EQ(sign_under_assumptions(ctx, P("cosh(x) - 1"), Assumptions()), std::nullopt);
}

}  // namespace
}  // namespace tovalix::simplify_test

// The antiderivative check: it confirms true antiderivatives, refutes wrong ones (also by a
// difference far below double precision), and decides nothing where no point is real.
#include <gtest/gtest.h>

#include "integrate/antiderivative_check.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class AntiderivativeCheck : public test_support::ParseFixture {};

struct CheckCase {
    const char* F;
    const char* f;
    AntiderivativeVerdict verdict;
};

TEST_F(AntiderivativeCheck, VerdictsOfKnownPairs) {
    const CheckCase cases[] = {
        {"x^3/3", "x^2", AntiderivativeVerdict::confirmed},
        {"log(x - 1) + 5", "1/(x - 1)", AntiderivativeVerdict::confirmed},
        {"atan((2*x - 1)/sqrt(3))/sqrt(3)", "1/(2*(x^2 - x + 1))", AntiderivativeVerdict::confirmed},
        // Real only for x > 0: the negative points are skipped.
        {"sqrt(x)", "1/(2*sqrt(x))", AntiderivativeVerdict::confirmed},
        // Parameters take positive values.
        {"a*x^2/2 + log(b)*x", "a*x + log(b)", AntiderivativeVerdict::confirmed},
        // The power-of-a-power answer x^2/2 for (x^2)^(1/2) = |x|.
        {"x^2/2", "(x^2)^(1/2)", AntiderivativeVerdict::refuted},
        {"log(x - 1)", "1/(x - 2)", AntiderivativeVerdict::refuted},
        // A difference of 10^-40 is invisible in doubles, not at 224 bits.
        {"x^3/3 + x/10^40", "x^2", AntiderivativeVerdict::refuted},
        // Nowhere real.
        {"x", "sqrt(-1 - x^2)", AntiderivativeVerdict::undecided},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string("F = ") + c.F + ", f = " + c.f);
        EXPECT_EQ(check_antiderivative(ctx, P(c.F), P(c.f), "x"), c.verdict);
    }
}

TEST_F(AntiderivativeCheck, GateTurnsAnUnconfirmedAnswerIntoAFailure) {
    const Expr f = P("1/(x - 2)");
    IntegrationResult wrong{true, P("log(x - 1)"), "some rule", false};
    IntegrationResult r = verify_integration_result(ctx, wrong, f, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, f);
    EXPECT_EQ(r.method, "antiderivative check failed (some rule)");
    IntegrationResult right{true, P("log(x - 2)"), "some rule", false};
    EXPECT_TRUE(verify_integration_result(ctx, right, f, "x").ok);
}

}  // namespace
}  // namespace tovalix

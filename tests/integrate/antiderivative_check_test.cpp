// The antiderivative check: it confirms true antiderivatives, refutes wrong ones (also by a
// difference far below double precision, and on domains far from 0 or narrow), and decides nothing
// where no point is real.
#include <gtest/gtest.h>

#include "integrate/antiderivative_check.h"
#include "integrate/integration_service.h"
#include "tests/integrate/rules_first_half_fd.h"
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

// Integrands real only outside [-4, 4] or on a narrow part of it: the check
// looks where they are real, and there it still tells a wrong answer apart.
TEST_F(AntiderivativeCheck, DecidesWhereTheIntegrandIsRealOnlyFarOutOrNarrowly) {
    const CheckCase cases[] = {
        {"2/3*(x - 6)^(3/2)", "sqrt(x - 6)", AntiderivativeVerdict::confirmed},
        {"(x - 5)*log(x - 5) - x", "log(x - 5)", AntiderivativeVerdict::confirmed},
        {"log(x + sqrt(x^2 - 100))", "1/sqrt(x^2 - 100)", AntiderivativeVerdict::confirmed},
        {"2*asin(sqrt(2*x))", "1/(sqrt(x)*sqrt(1/2 - x))", AntiderivativeVerdict::confirmed},
        {"x/2*sqrt(1 - 100*x^2) + asin(10*x)/20", "sqrt(1 - 100*x^2)", AntiderivativeVerdict::confirmed},
        // Real only on (1000, 1001).
        {"asin(2*x - 2001)", "1/sqrt((x - 1000)*(1001 - x))", AntiderivativeVerdict::confirmed},
        // Real only beyond every point of the grid.
        {"(x - 100000)*log(x - 100000) - x", "log(x - 100000)", AntiderivativeVerdict::confirmed},
        // Wrong by a factor, a sign, a lost term or a shift, on the same domains.
        {"x*log(x - 100000) - x", "log(x - 100000)", AntiderivativeVerdict::refuted},
        {"x*log(x - 5) - x", "log(x - 5)", AntiderivativeVerdict::refuted},
        {"log(x + sqrt(x^2 - 100))/2", "1/sqrt(x^2 - 100)", AntiderivativeVerdict::refuted},
        {"asin(sqrt(2*x))", "1/(sqrt(x)*sqrt(1/2 - x))", AntiderivativeVerdict::refuted},
        {"x/2*sqrt(1 - 100*x^2) + asin(10*x)/10", "sqrt(1 - 100*x^2)", AntiderivativeVerdict::refuted},
        {"2/3*(x - 6)^(3/2) + x/10^30", "sqrt(x - 6)", AntiderivativeVerdict::refuted},
        {"-asin(2*x - 2001)", "1/sqrt((x - 1000)*(1001 - x))", AntiderivativeVerdict::refuted},
        // Real only on (10, 10 + 10^-6), found from the zeros of the radicand.
        {"x", "sqrt((x - 10)*(10 + 1/10^6 - x))", AntiderivativeVerdict::refuted},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string("F = ") + c.F + ", f = " + c.f);
        EXPECT_EQ(check_antiderivative(ctx, P(c.F), P(c.f), "x"), c.verdict);
    }
}

// Integrals that the check used to throw away: each answer is differentiated
// back by a finite difference at points of the integrand's real domain.
TEST_F(AntiderivativeCheck, IntegralsOnDomainsFarFromZeroOrNarrowAreAnswered) {
    struct DomainCase {
        const char* f;
        Rational lo, hi;  // an interval where f is real
    };
    const DomainCase cases[] = {
        {"sqrt(x - 4)", Rational(4), Rational(30)},
        {"log(x - 5)", Rational(5), Rational(40)},
        {"x*sqrt(x - 6)", Rational(6), Rational(50)},
        {"1/sqrt(x^2 - 100)", Rational(10), Rational(60)},
        {"sqrt(x^2 - 25)", Rational(5), Rational(40)},
        {"1/(x*sqrt(x^2 - 25))", Rational(5), Rational(40)},
        {"1/(sqrt(x)*sqrt(1/2 - x))", Rational(0), Rational(1, 2)},
        {"1/sqrt(x*(1/2 - x))", Rational(0), Rational(1, 2)},
        {"sqrt(1 - 100*x^2)", Rational(-1, 10), Rational(1, 10)},
    };
    for (const DomainCase& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        const std::optional<Expr> F = integrate_checked(ctx, f, "x");
        ASSERT_TRUE(F.has_value());
        std::vector<Rational> points;
        for (long k = 1; k < 8; ++k) points.push_back(c.lo + (c.hi - c.lo) * Rational(2 * k - 1, 14) + Rational(1, 997));
        EXPECT_EQ(test_support::finite_difference_mismatch(*F, f, "x", points, 5), "") << S(*F);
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

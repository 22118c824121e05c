// The known definite integrals: every value against double-exponential quadrature at 128 bits
// (oscillatory integrands by an accelerated series of their periods), and the shapes each form refuses.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <optional>
#include <string>
#include <vector>

#include "integrate/definite_integral.h"
#include "integrate/definite_matcher.h"
#include "integrate/definite_quadrature.h"
#include "simplify/special/numeric_eval.h"
#include "tests/integrate/definite_test_support.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using test_support::agree_to_digits;
using test_support::oscillatory_half_line;

class DefiniteForms : public test_support::ParseFixture {
protected:
    // The matcher's value, by the driver that shows it, and its numeric value.
    std::optional<BigFloat> known_value(const std::string& f, const std::string& a, const std::string& b,
                                        std::string& printed) {
        const DefiniteIntegralResult r = definite_integral(ctx, P(f), "x", P(a), P(b));
        EXPECT_TRUE(r.ok) << r.method;
        EXPECT_EQ(r.method, "known definite integral (special function)");
        if (!r.ok) return std::nullopt;
        printed = S(r.value);
        return evaluate_numeric_bigfloat(r.value, {}, 128);
    }
};

struct FormCase {
    const char* integrand;
    const char* a;
    const char* b;
};

// Every form at its worked values and at other admissible parameters.
constexpr FormCase kForms[] = {
    {"exp(-x^2)", "-infinity", "infinity"},
    {"exp(-3*x^2)", "-infinity", "infinity"},
    {"exp(-x^2/2)", "0", "infinity"},
    {"exp(-x^2)", "0", "2"},
    {"exp(2*x^2)", "0", "1"},
    {"x^3*exp(-x)", "0", "infinity"},
    {"x^(-1/2)*exp(-x)", "0", "infinity"},
    {"x^(5/2)*exp(-3*x)", "0", "infinity"},
    {"x^(1/2)*(1 - x)^(3/2)", "0", "1"},
    {"x^(-1/3)*(1 - x)^2", "0", "1"},
    {"exp(-x^3)", "0", "infinity"},
    {"exp(-2*x^(5/2))", "0", "infinity"},
    {"x^(-1/2)/(1 + x)", "0", "infinity"},
    {"x^(-3/4)/(1 + x)", "0", "infinity"},
    {"x^2*exp(-x^2)", "0", "infinity"},
    {"x^2*exp(-x^2)", "-infinity", "infinity"},
    {"x^3*exp(-x^2)", "0", "infinity"},
    {"x^4*exp(-x^2)", "0", "infinity"},
    {"x^3*exp(-x^2)*log(x)", "0", "infinity"},
    {"x*exp(-x^2)*log(x)", "0", "infinity"},
    {"x/(exp(x) - 1)", "0", "infinity"},
    {"x^3/(exp(x) - 1)", "0", "infinity"},
    {"x/(exp(x) + 1)", "0", "infinity"},
    {"x^2/(exp(2*x) - 1)", "0", "infinity"},
    {"x^2*exp(-x)*log(x)", "0", "infinity"},
    {"exp(-x)*log(x)", "0", "infinity"},
    {"1/(1 + x^4)", "0", "infinity"},
    {"x^2/(1 + x^6)", "0", "infinity"},
    {"1/(4*x^2 + 1)", "0", "infinity"},
    {"1/(x^2 + x + 1)", "0", "infinity"},
    {"log(x)/(1 + x^2)", "0", "infinity"},
    {"x/sinh(x)", "0", "infinity"},
    {"1/cosh(x)", "0", "infinity"},
    {"x/cosh(x)^2", "0", "infinity"},
    {"exp(-x)/sqrt(x)", "0", "infinity"},
    {"log(1 + x)/(x*(1 + x))", "0", "infinity"},
    {"log(1 + x^2)/(1 + x^2)", "0", "infinity"},
    {"log(x)^2/(1 + x^2)", "0", "infinity"},
    {"log(x)^4/(1 + x^2)", "0", "infinity"},
    {"log(x)/(1 + x)^2", "0", "infinity"},
    {"x*sin(x)*exp(-x)", "0", "infinity"},
    {"x/(x^4 + 2*x^2 + 2)", "0", "infinity"},
    {"1/(x*(1 + x)^2)", "1", "infinity"},
    {"1/cosh(x)", "-infinity", "infinity"},
    {"1/(x^2 + 2*x + 5)", "-infinity", "infinity"},
    {"1/(x^4 + 1)", "-infinity", "infinity"},
    {"exp(-x^2 + 2*x)*cos(x)", "-infinity", "infinity"},
    {"exp(-2*x^2 + x)*sin(3*x + 1)", "-infinity", "infinity"},
    {"log(sin(x))", "0", "Pi/2"},
    {"log(cos(x))", "0", "Pi/2"},
    {"sin(x)*log(sin(x))", "0", "Pi/2"},
    {"sin(x)*log(cos(x))", "0", "Pi/2"},
    {"sin(x)/(1 + sin(x))", "0", "Pi/2"},
    {"sin(x)/(1 + sin(x))", "0", "Pi"},
    {"1/(sin(x) + cos(x))", "0", "Pi/2"},
    {"sin(x)^3*cos(x)^3", "0", "Pi/2"},
    {"sin(x)^5", "0", "Pi/2"},
    {"cos(x)^(1/2)", "0", "Pi/2"},
    {"sin(x)^2", "0", "Pi"},
    {"log(1 + cos(x))", "0", "Pi"},
    {"log(x)*sin(x)", "0", "Pi"},
    {"log(1 + x)/x", "0", "1"},
    {"log(1 + x^2)/x", "0", "1"},
    {"log(1 - x)/x", "0", "1"},
    {"log(x)/(1 + x)", "0", "1"},
    {"log(x)/(1 - x)", "0", "1"},
    {"log(x)/(1 - x^2)", "0", "1"},
    {"log(x)/(1 + x^2)", "0", "1"},
    {"log(x)/(2 + x)", "0", "1"},
    {"log(1 + x)/(1 + x^2)", "0", "1"},
    {"atan(x)/x", "0", "1"},
    {"atan(x)^2/x", "0", "1"},
    {"atan(x)^2", "0", "1"},
    {"atan(x)^2/x^2", "0", "1"},
    {"x*atan(x)^2", "0", "1"},
    {"asin(x)/x", "0", "1"},
    {"log(x)*log(1 - x)", "0", "1"},
    {"log(x)^2/(1 + x)", "0", "1"},
    {"log(x)^3/(1 - x)", "0", "1"},
    {"log(x)^4/(1 + x)", "0", "1"},
    {"x/(1 + x)^3", "0", "1"},
    {"sqrt(x^2 + 4)", "0", "1"},
    {"sqrt(x^2 + 3)", "0", "1"},
    {"sqrt(x)*sqrt(1 - x^2)", "0", "1"},
    {"x^2/sqrt(1 - x^2)", "0", "1"},
    {"log(x)*sqrt(1 - x^2)", "0", "1"},
    {"log(x)/sqrt(1 - x^2)", "0", "1"},
    {"x*log(x)/sqrt(1 - x^2)", "0", "1"},
    {"x*log(x)^2*sqrt(1 - x^2)", "0", "1"},
    {"log(x)/(1 + x)^2", "0", "1"},
    {"log(x)^2/(1 + x^2)", "0", "1"},
    {"log(x)^2/(1 - x)^2", "0", "1"},
    {"log(x)*log(1 + x)/x", "0", "1"},
    {"log(1 - x)*log(1 + x)/x", "0", "1"},
    {"log(x)^2*log(1 + x)/x", "0", "1"},
    {"log(x)*log(1 - x)/x", "0", "1"},
    {"log(1 - x)^2/x", "0", "1"},
    {"log(x)^2*log(1 - x)/x", "0", "1"},
    {"x/(1 + x^3)^2", "0", "infinity"},
    {"1/(1 + x^4)^2", "0", "infinity"},
    {"log(x)/(1 + x^3)", "0", "infinity"},
    {"x*log(x)/(1 + x^4)", "0", "infinity"},
    {"log(1 + x)", "0", "1"},
    {"log(1 - x)", "0", "1"},
    {"sqrt(x/(1 - x))", "0", "1"},
    {"x/sqrt(1 - x^4)", "0", "1"},
    {"1/sqrt(1 - x^4)", "0", "1"},
};

TEST_F(DefiniteForms, EveryValueAgreesWithQuadratureToThirtyDigits) {
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(std::string(c.integrand) + " on [" + c.a + ", " + c.b + "]");
        std::string printed;
        const std::optional<BigFloat> value = known_value(c.integrand, c.a, c.b, printed);
        if (!value) continue;
        const std::optional<BigFloat> q = quadrature_double_exponential(
            ctx, P(c.integrand), "x", integration_bound_point(P(c.a)), integration_bound_point(P(c.b)), {}, 128);
        ASSERT_TRUE(q.has_value()) << "quadrature did not settle";
        EXPECT_TRUE(agree_to_digits(*value, *q, 30)) << printed << " = " << value->to_string(35) << ", quadrature "
                                                      << q->to_string(35);
    }
}

// Oscillatory integrands on the half-line. Each is given with integrands of
// equal integral whose sign changes at the points k·pi/w (integration by
// parts: int sin(x)^2/x^2 = int sin(2x)/x, int (1 - cos x)/x^2 = int sin(x)/x,
// int sin(x)^3/x^3 = 1/2 int (sin^3)''/x, int sin(x)^4/x^4 = 1/6 int (sin^4)'''/x),
// whose integrals are alternating series of periods.
struct OscillatoryTerm {
    Rational coefficient;
    const char* integrand;
    int frequency;  // w
};

TEST_F(DefiniteForms, OscillatoryValuesAgreeWithTheSeriesOfPeriods) {
    struct Case {
        const char* integrand;
        std::vector<OscillatoryTerm> terms;
    };
    const Case cases[] = {
        {"sin(x)/x", {{Rational(1), "sin(x)/x", 1}}},
        {"sin(x)*log(x)/x", {{Rational(1), "sin(x)*log(x)/x", 1}}},
        {"sin(x)^3/x^3", {{Rational(9, 8), "sin(3*x)/x", 3}, {Rational(-3, 8), "sin(x)/x", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        std::string printed;
        const std::optional<BigFloat> value = known_value(c.integrand, "0", "infinity", printed);
        if (!value) continue;
        BigFloat total(0L, 160);
        for (const OscillatoryTerm& t : c.terms) {
            const std::optional<BigFloat> q = oscillatory_half_line(ctx, P(t.integrand), "x", t.frequency, 128);
            ASSERT_TRUE(q.has_value()) << t.integrand;
            total += BigFloat(t.coefficient, 160) * *q;
        }
        EXPECT_TRUE(agree_to_digits(*value, total, 30)) << printed << " = " << value->to_string(35) << ", series "
                                                         << total.to_string(35);
    }
}

TEST_F(DefiniteForms, FresnelIntegralsAgreeAfterTheSubstitutionXSquared) {
    // int_0^inf sin(x^2) dx = int_0^inf sin(u)/(2 sqrt(u)) du, an alternating series of periods.
    for (const char* pair : {"sin"}) {
        SCOPED_TRACE(pair);
        std::string printed;
        const std::optional<BigFloat> value =
            known_value(std::string(pair) + "(x^2)", "0", "infinity", printed);
        ASSERT_TRUE(value.has_value());
        const std::optional<BigFloat> q =
            oscillatory_half_line(ctx, P(std::string(pair) + "(x)/(2*sqrt(x))"), "x", 1, 128);
        ASSERT_TRUE(q.has_value());
        EXPECT_TRUE(agree_to_digits(*value, *q, 30)) << printed;
    }
}

TEST_F(DefiniteForms, SignsAndParametersThatTheFormsRead) {
    struct Case {
        const char* integrand;
        const char* a;
        const char* b;
        const char* value;
    };
    const Case cases[] = {
        // the sign of k in sin(k x)/x
        {"sin(-2*x)/x", "0", "infinity", "-1/2*Pi"},
        // a numeric c is c, not its base squared
        {"sqrt(x^2 + 4)", "0", "1", "2*log(1/2*(1 + sqrt(5))) + 1/2*sqrt(5)"},
        {"x^(-1/2)", "0", "1", "2"},
        {"x^3*exp(-x)", "0", "infinity", "6"},
        {"exp(-x^2)", "-infinity", "infinity", "sqrt(Pi)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        const DefiniteIntegralResult r = definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b));
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_EQ(S(r.value), c.value);
    }
}

TEST_F(DefiniteForms, ShapesNoFormAccepts) {
    const FormCase cases[] = {
        {"exp(-x^2)", "1", "infinity"},       // the Gaussian forms start at 0
        {"5*x^3*exp(-x)", "0", "infinity"},   // a constant factor is no named operand
        {"x^(-3/2)*exp(-x)", "0", "infinity"},  // not integrable at 0: no Gamma(-1/2)
        {"x^2*exp(x)", "0", "infinity"},      // growth
        {"x^(-1)*(1 - x)^2", "0", "1"},       // p = -1
        {"x^(1/2)/(1 + x)", "0", "infinity"},  // s = 3/2
        {"cos(x)/x", "0", "infinity"},
        {"sin(x)^2/x", "0", "infinity"},
        {"x/(exp(-x) - 1)", "0", "infinity"},  // k < 0
        {"1/(exp(x) - 1)", "0", "infinity"},   // s = 1
        {"acos(x)/x", "1", "infinity"},
        {"sqrt(x)/x", "0", "1"},               // converges: no verdict
        {"log(x)/(3 + x)", "0", "1"},
        {"log(x)/(1 + x)", "0", "2"},
        {"log(sin(x))", "0", "Pi"},
        {"sin(x)^(1/2)", "0", "Pi"},           // not a whole power on [0, pi]
        {"sqrt(x^2 + x + 1)", "0", "1"},
        {"sqrt(x^2 - 4)", "0", "1"},
        {"exp(x^2 + x)", "-infinity", "infinity"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.integrand) + " on [" + c.a + ", " + c.b + "]");
        const std::optional<Expr> m = match_known_definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b));
        EXPECT_FALSE(m.has_value()) << S(*m);
    }
}

TEST_F(DefiniteForms, DivergenceVerdicts) {
    const FormCase cases[] = {
        {"x^2", "1", "infinity"}, {"sqrt(x)", "0", "infinity"}, {"atan(x)/x", "1", "infinity"},
        {"acos(x)/x", "0", "1"},  {"sqrt(1 - x^2)/x", "0", "1"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.integrand);
        const std::optional<Expr> m = match_known_definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(S(*m), "inf");
    }
}

}  // namespace
}  // namespace tovalix

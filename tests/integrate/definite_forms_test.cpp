// The known definite integrals: every value against double-exponential quadrature at 128 bits
// (oscillatory integrands by an accelerated series of their periods), and the shapes each form refuses.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "integrate/definite_integral.h"
#include "integrate/definite_matcher.h"
#include "integrate/definite_quadrature.h"
#include "numeric/numeric_eval.h"
#include "tests/integrate/definite_test_support.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using test_support::agree_to_digits;
using test_support::oscillatory_half_line;

// Adds two helpers to the parsing fixture: known_value runs the definite-integral driver and
// demands the special-function method, and the range helper sets that value against
// double-exponential quadrature.
class DefiniteForms : public test_support::ParseFixture {
protected:
    // The matcher's value, by the driver that shows it, and its numeric value.
    std::optional<BigFloat> known_value(const std::string& f, const std::string& a, const std::string& b,
                                        std::string& printed) {
        // Goes through definite_integral rather than the matcher alone, so the value checked is
        // the one a caller of the driver sees.
        const DefiniteIntegralResult r = definite_integral(ctx, P(f), "x", P(a), P(b));
        EXPECT_TRUE(r.ok) << r.method;
        // Requiring this exact method string makes a case fail when the integral is answered by
        // some route other than the known forms.
        EXPECT_EQ(r.method, "known definite integral (special function)");
        // EXPECT records the failure without stopping, so the empty result tells the caller to
        // skip quadrature for this case and go on to the next.
        if (!r.ok) return std::nullopt;
        // printed keeps the closed form for failure messages, since the BigFloat alone would not
        // show which form was wrong.
        printed = S(r.value);
        // 128 bits give about 38 decimal digits, a margin over the 30 digits that agree_to_digits
        // is asked for.
        return evaluate_numeric_bigfloat(r.value, {}, 128);
    }

    using RangeCases = std::vector<std::pair<std::string, std::pair<std::string, std::string>>>;

    // Each integrand's known value on its range against quadrature to 30 digits.
    void expect_known_values_agree_with_quadrature(const RangeCases& cases, unsigned seed) {
        for (const auto& [f, range] : cases) {
            // The seed goes into every trace, so a failing random case can be rebuilt from the
            // printed seed.
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + f);
            std::string printed;
            const std::optional<BigFloat> value = known_value(f, range.first, range.second, printed);
            // The failure is already recorded in known_value; only this integrand's quadrature is
            // skipped.
            if (!value) continue;
            // Quadrature works on the parsed integrand at the same 128 bits, independent of the
            // closed form, so agreement checks the form rather than repeating its formula.
            const std::optional<BigFloat> quad =
                quadrature_double_exponential(ctx, P(f), "x", integration_bound_point(P(range.first)),
                                              integration_bound_point(P(range.second)), {}, 128);
            // ASSERT ends the test at the first quadrature that does not settle; later integrands
            // of this call are not compared.
            ASSERT_TRUE(quad.has_value());
            EXPECT_TRUE(agree_to_digits(*value, *quad, 30))
                << printed << " = " << value->to_string(35) << ", quadrature " << quad->to_string(35);
        }
    }
};

// Bounds stay text and are parsed by P, so they can be -infinity, infinity, Pi or a fraction of Pi
// as well as plain numbers.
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
    {"x^(5/2)*exp(-x)", "0", "infinity"},
    {"x^(1/2)*(1 - x)^(3/2)", "0", "1"},
    {"x^(-1/3)*(1 - x)^2", "0", "1"},
    {"exp(-x^3)", "0", "infinity"},
    {"exp(-2*x^(5/2))", "0", "infinity"},
    {"x^(-1/2)/(1 + x)", "0", "infinity"},
    {"x^(-3/4)/(1 + x)", "0", "infinity"},
    {"1/(x^(1/3)*(1 + x))", "0", "infinity"},
    {"x^2*exp(-x^2)", "0", "infinity"},
    {"x^2*exp(-x^2)", "-infinity", "infinity"},
    {"x^3*exp(-x^2)", "0", "infinity"},
    {"x^4*exp(-x^2)", "0", "infinity"},
    {"x^3*exp(-x^2)*log(x)", "0", "infinity"},
    {"x^13*exp(-x^2)*log(x)", "0", "infinity"},
    {"x^11*exp(-x^2)", "0", "infinity"},
    {"x^6*exp(-x)*log(x)", "0", "infinity"},
    {"x^2/(x^4 + 1)", "0", "infinity"},
    {"log(x)^3/(x^2 + 1)", "0", "infinity"},
    {"1/(x^2 + 1)^2", "0", "infinity"},
    {"x*sech(x)^2", "0", "infinity"},
    {"x/cosh(x)^2", "-infinity", "infinity"},
    {"sech(x)", "-infinity", "infinity"},
    {"log(x)^3/(1 + x)", "0", "1"},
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
    {"x^3*exp(-Pi*x)", "0", "infinity"},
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
    {"exp(-2*x^2 + x)*sin(3*x)", "-infinity", "infinity"},
    {"exp(-x^2 + x + 1)", "-infinity", "infinity"},
    {"log(sin(x))", "0", "Pi/2"},
    {"log(cos(x))", "0", "Pi/2"},
    {"sin(x)*log(sin(x))", "0", "Pi/2"},
    {"sin(x)*log(cos(x))", "0", "Pi/2"},
    {"sin(x)/(1 + sin(x))", "0", "Pi/2"},
    {"sin(x)/(1 + sin(x))", "0", "Pi"},
    {"1/(sin(x) + cos(x))", "0", "Pi/2"},
    {"sin(x)^3*cos(x)^3", "0", "Pi/2"},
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
    {"log(1 - x)^2/x", "0", "1"},
    {"log(x)^2*log(1 - x)/x", "0", "1"},
    {"x/(1 + x^3)^2", "0", "infinity"},
    {"1/(1 + x^4)^2", "0", "infinity"},
    {"log(x)/(1 + x^3)", "0", "infinity"},
    {"x*log(x)/(1 + x^4)", "0", "infinity"},
    {"x^(1/2)/(x^2 + 1)", "0", "infinity"},
    {"x^5/(x^5 + 1)^2", "0", "infinity"},
    {"1/(x^5 + 1)", "0", "infinity"},
    {"log(x)/(x^2 + 1)^2", "0", "infinity"},
    {"x*log(x)/(x^3 + 1)^2", "0", "infinity"},
    {"log(x)^2/(x^3 + 1)", "0", "infinity"},
    {"x^(3/2)*log(x)^2/(x^4 + 1)", "0", "infinity"},
    {"1/(x^2 + 1)^3", "0", "infinity"},
    {"1/(x^2 + 1)^12", "0", "infinity"},
    {"1/(x^4 + 16)", "0", "infinity"},
    {"1/(x^4 + 3/2)", "0", "infinity"},
    {"1/(x^4 + 2*x^2 + 1)", "0", "infinity"},
    {"x^2/(x^2 + Pi^2)^2", "0", "infinity"},
    {"log(x)^5/(1 - x)", "0", "1"},
    {"log(x)^6/(1 + x)", "0", "1"},
    {"log(1 + x)", "0", "1"},
    {"log(1 - x)", "0", "1"},
    {"sqrt(x/(1 - x))", "0", "1"},
    {"x/sqrt(1 - x^4)", "0", "1"},
    {"1/sqrt(1 - x^4)", "0", "1"},
};

// Each entry of kForms must be answered by the driver with the special-function method and match
// quadrature to 30 digits; x^3*exp(-x) on the half-line, for example, must give 6 both ways.
TEST_F(DefiniteForms, EveryValueAgreesWithQuadratureToThirtyDigits) {
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(std::string(c.integrand) + " on [" + c.a + ", " + c.b + "]");
        std::string printed;
        const std::optional<BigFloat> value = known_value(c.integrand, c.a, c.b, printed);
        if (!value) continue;
        // integration_bound_point turns each parsed bound, infinities included, into the endpoint
        // type the quadrature takes, as LimitPoint::finite does for the fixed bounds further down.
        const std::optional<BigFloat> q = quadrature_double_exponential(
            ctx, P(c.integrand), "x", integration_bound_point(P(c.a)), integration_bound_point(P(c.b)), {}, 128);
        ASSERT_TRUE(q.has_value()) << "quadrature did not settle";
        EXPECT_TRUE(agree_to_digits(*value, *q, 30))
            << printed << " = " << value->to_string(35) << ", quadrature " << q->to_string(35);
    }
}

// Oscillatory integrands on the half-line. Each is written as a combination of
// integrands of equal integral whose sign changes at the points k·pi, whose
// integrals are alternating series of periods. Integration by parts gives
// int sin(x)^n/x^n = 1/(n - 1)! int (sin^n)^(n - 1)/x and int (1 - cos x)/x^2 =
// int sin(x)/x; the derivatives are sums of sin(k·x), and int sin(k·x)/x =
// int sin(x)/x for k > 0.
struct OscillatoryTerm {
    // The rational multiplier of the term's half-line integral; a case's value is the sum of
    // coefficient times series over its terms.
    Rational coefficient;
    const char* integrand;
};

// Quadrature on an infinite oscillatory range is replaced by the alternating series of integrals
// over periods that oscillatory_half_line sums at 128 bits.
TEST_F(DefiniteForms, OscillatoryValuesAgreeWithTheSeriesOfPeriods) {
    struct Case {
        const char* integrand;
        std::vector<OscillatoryTerm> terms;
    };
    // For sin(x)^4/x^4 the rule above gives 1/3! times (8 sin 4x - 4 sin 2x)/x, and each sin(kx)/x
    // integrates like sin(x)/x, so the coefficient is (8 - 4)/6 = 4/3 - 2/3 = 2/3; for
    // sin(x)^5/x^5 it is (10 - 405 + 625)/(16 · 4!) = 230/384.
    const Case cases[] = {
        {"sin(x)/x", {{Rational(1), "sin(x)/x"}}},
        {"sin(3*x)/x", {{Rational(1), "sin(x)/x"}}},
        {"sin(x)*log(x)/x", {{Rational(1), "sin(x)*log(x)/x"}}},
        {"sin(x)^2/x^2", {{Rational(1), "sin(x)/x"}}},  // (sin^2)' = sin(2x)
        {"(1 - cos(x))/x^2", {{Rational(1), "sin(x)/x"}}},
        {"sin(x)^3/x", {{Rational(3, 4) - Rational(1, 4), "sin(x)/x"}}},     // sin^3 = (3 sin x - sin 3x)/4
        {"sin(x)^3/x^3", {{Rational(9, 8) - Rational(3, 8), "sin(x)/x"}}},   // (sin^3)'' = (9 sin 3x - 3 sin x)/4
        {"sin(x)^4/x^4", {{Rational(-2, 3) + Rational(4, 3), "sin(x)/x"}}},  // (sin^4)''' = 8 sin 4x - 4 sin 2x
        {"sin(x)^5/x^5",
         {{Rational(10 - 405 + 625, 384), "sin(x)/x"}}},  // 16 (sin^5)'''' = 10 sin x - 405 sin 3x + 625 sin 5x
    };
    // Keyed by integrand text, so sin(x)/x, shared by all cases but one, is summed once and then
    // reused.
    std::map<std::string, BigFloat> series;  // each series of periods once
    for (const Case& c : cases) {
        SCOPED_TRACE(c.integrand);
        std::string printed;
        // All these integrands are taken on [0, infinity) and must also be answered with the
        // special-function method.
        const std::optional<BigFloat> value = known_value(c.integrand, "0", "infinity", printed);
        if (!value) continue;
        // 160 bits, above the 128 of each series, so adding scaled terms loses nothing the
        // 30-digit comparison can see.
        BigFloat total(0L, 160);
        for (const OscillatoryTerm& t : c.terms) {
            auto it = series.find(t.integrand);
            if (it == series.end()) {
                // Computed only on the first use of this integrand; a failure stops the test and
                // names the integrand.
                const std::optional<BigFloat> q = oscillatory_half_line(ctx, P(t.integrand), "x", 1, 128);
                ASSERT_TRUE(q.has_value()) << t.integrand;
                // emplace returns an iterator and a flag; .first is the iterator to the newly
                // stored sum.
                it = series.emplace(t.integrand, *q).first;
            }
            // The rational coefficient is rounded to 160 bits before it scales the cached series.
            total += BigFloat(t.coefficient, 160) * it->second;
        }
        EXPECT_TRUE(agree_to_digits(*value, total, 30))
            << printed << " = " << value->to_string(35) << ", series " << total.to_string(35);
    }
}

// sin(x^2) changes sign at sqrt(k·pi), not at k·pi, so its known value is set against the
// substituted integrand rather than against a series in x.
TEST_F(DefiniteForms, FresnelIntegralsAgreeAfterTheSubstitutionXSquared) {
    // int_0^inf sin(x^2) dx = int_0^inf sin(u)/(2 sqrt(u)) du, an alternating series of periods.
    for (const char* pair : {"sin"}) {
        SCOPED_TRACE(pair);
        std::string printed;
        const std::optional<BigFloat> value = known_value(std::string(pair) + "(x^2)", "0", "infinity", printed);
        // ASSERT here, unlike the other loops: without a known value there is nothing for the
        // series to check.
        ASSERT_TRUE(value.has_value());
        const std::optional<BigFloat> q =
            oscillatory_half_line(ctx, P(std::string(pair) + "(x)/(2*sqrt(x))"), "x", 1, 128);
        ASSERT_TRUE(q.has_value());
        EXPECT_TRUE(agree_to_digits(*value, *q, 30)) << printed;
    }
}

// Compares printed results exactly, so a change in the order or shape of the output fails here
// even when the value is right.
TEST_F(DefiniteForms, SignsAndParametersThatTheFormsRead) {
    struct Case {
        const char* integrand;
        const char* a;
        const char* b;
        const char* value;
    };
    // x^3*exp(-x) reads as Gamma(4) = 3! = 6 and x^(-1/2) on [0, 1] as 2*sqrt(1) = 2; sin(-2*x)/x
    // must carry the sign of k through and give -Pi/2, not Pi/2.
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
        // definite_integral is used, so these strings come from whichever route the driver takes,
        // not only from the matcher.
        const DefiniteIntegralResult r = definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b));
        ASSERT_TRUE(r.ok) << r.method;
        EXPECT_EQ(S(r.value), c.value);
    }
}

// Shapes each form refuses, and which no later form of the chain accepts.
TEST_F(DefiniteForms, ShapesNoFormAccepts) {
    // Every case must be refused by the matcher chain itself; the trailing notes name what each
    // shape gets wrong, e.g. x^(1/2)/(1 + x) has s = 3/2 and behaves like x^(-1/2) at infinity,
    // where it diverges.
    const FormCase cases[] = {
        // exponentials
        {"exp(-x^2)", "1", "infinity"},  // the Gaussian forms start at 0
        {"exp(2*x^2)", "-infinity", "infinity"},
        {"5*x^3*exp(-x)", "0", "infinity"},  // a constant factor is no named operand
        {"x^3*exp(x)", "0", "infinity"},
        {"x^3*exp(-2*x)", "0", "infinity"},     // the argument has no factor -1
        {"x^(-3/2)*exp(-x)", "0", "infinity"},  // not integrable at 0: no Gamma(-1/2)
        {"x*exp(-x)", "0", "infinity"},         // the bare x is no power
        {"exp(-x)", "0", "infinity"},
        {"x*(1 - x)^2", "0", "1"},
        {"x^(-1)*(1 - x)^2", "0", "1"},  // p = -1
        {"exp(-x^3)", "-infinity", "infinity"},
        // the half-line
        {"x^(1/2)/(1 + x)", "0", "infinity"},  // s = 3/2
        {"cos(x)/x", "0", "infinity"},
        {"sin(x)/x^2", "0", "infinity"},
        {"2*sin(x)/x", "0", "infinity"},
        {"sin(x)*cos(x)/x", "0", "infinity"},
        {"sin(x)^2/x", "0", "infinity"},
        {"2*sin(x^2)", "0", "infinity"},
        {"log(x)/(2 + x^2)", "0", "infinity"},
        {"log(x)/(1 + x + x^2)", "0", "infinity"},
        {"1/cosh(x)", "1", "infinity"},
        {"exp(x)/sqrt(x)", "0", "infinity"},
        {"exp(-2*x)/sqrt(x)", "0", "infinity"},
        {"x^15*exp(-x^2)*log(x)", "0", "infinity"},
        {"x^12*exp(-x^2)", "0", "infinity"},
        {"x^3*log(x)", "0", "infinity"},
        {"x^2*exp(-x^2)", "1", "infinity"},
        {"x*exp(-x^2)", "-infinity", "infinity"},  // the odd moments stay on the half-line
        {"x/(x^2 + 1)", "0", "infinity"},
        {"1/(x + 1)", "0", "infinity"},
        {"3/(x^2 + 1)", "0", "infinity"},
        {"x/(x^2 + 1)^2", "0", "infinity"},    // p = 1
        {"x^3/(x^2 + 1)^2", "0", "infinity"},  // p = 2
        {"x^(-1/2)/(x^2 + 1)^2", "0", "infinity"},
        {"log(x)^3/(x^3 + 1)", "0", "infinity"},
        {"1/(x^2 + 1)^3", "1", "infinity"},
        {"1/(x^2 + 1)^13", "0", "infinity"},
        {"1/(x^4 + x^2 + 1)", "0", "infinity"},
        {"1/(x^4 + 2*x^2 + 3)", "0", "infinity"},
        {"1/(x^6 + 5)", "0", "infinity"},
        {"1/(x^6 + x^3 + 1)", "0", "infinity"},
        {"1/(x^2 + 1)^(1/2)", "0", "infinity"},
        {"x^(-1/2)/(1 + x^2)", "0", "infinity"},
        {"x/(x^4 + x^3 + 2*x^2 + 2)", "0", "infinity"},
        {"1/(x^2 + 2*x + 1)", "0", "infinity"},
        {"1/(x^2 - 1)", "0", "infinity"},
        {"x^2/(x^2 + a^3)^2", "0", "infinity"},
        {"x^2/(x^2 + 4)^2", "0", "infinity"},    // 4 is no square node
        {"x^2/(x^2 + a^2)^2", "0", "infinity"},  // the sign of a is unknown
        {"x^7*exp(-x)*log(x)", "0", "infinity"},
        {"x^(1/2)*exp(-x)*log(x)", "0", "infinity"},
        {"exp(x)*log(x)", "0", "infinity"},
        {"exp(-2*x)*log(x)", "0", "infinity"},
        {"2*exp(-x)*log(x)", "0", "infinity"},
        {"exp(-x)*log(x)", "1", "infinity"},
        {"x^(-2)", "1", "infinity"},
        {"x^y", "1", "infinity"},
        {"log(x)/(1 + x)^3", "0", "infinity"},
        {"log(x)/(1 + x + x^2)^2", "0", "infinity"},
        {"x*sech(x)", "0", "infinity"},
        {"x/cosh(x)", "0", "infinity"},
        {"x*sin(x)*exp(-2*x)", "0", "infinity"},
        {"x*sin(x)*exp(x)", "0", "infinity"},
        {"x*cos(x)*exp(-x)", "0", "infinity"},
        {"(1 - cos(2*x))/x^2", "0", "infinity"},
        {"(1 + cos(x))/x^2", "0", "infinity"},
        {"3*(1 - cos(x))/x^2", "0", "infinity"},
        {"1/(exp(x) - 1)", "0", "infinity"},  // s = 1
        {"x^(1/2)/(exp(x) - 1)", "0", "infinity"},
        {"x/(exp(x) + 2)", "0", "infinity"},
        {"x/(exp(x) + x)", "0", "infinity"},
        {"x/(exp(x*y) - 1)", "0", "infinity"},
        {"x/(exp(-x) - 1)", "0", "infinity"},  // k < 0
        {"5*x/(exp(x) - 1)", "0", "infinity"},
        {"sin(x)^4/x^3", "0", "infinity"},
        {"sin(x)^4/x^4*log(x)", "0", "infinity"},
        {"log(1 + x^2)/(1 + x + x^2)", "0", "infinity"},
        {"log(x)^8/(1 + x^2)", "0", "infinity"},
        {"log(x)^2*sin(x)/(1 + x^2)", "0", "infinity"},
        {"log(x)^2/(1 + x^2)", "1", "infinity"},
        {"acos(x)/x", "1", "infinity"},
        // the whole line
        {"1/(x^4 + x^2 + 1)", "-infinity", "infinity"},
        {"1/(2*x^4 + 2)", "-infinity", "infinity"},
        {"1/cosh(x)^2", "-infinity", "infinity"},
        {"1/(x^2 + 2*x + 2)", "-infinity", "infinity"},
        {"exp(x^2)", "-infinity", "infinity"},
        {"exp(x^2 + x)", "-infinity", "infinity"},
        {"exp(-x^2)*cos(x^2)", "-infinity", "infinity"},
        {"3*exp(-x^2 + x)", "-infinity", "infinity"},
        {"exp(-x^2)*cos(3*x + 1)", "-infinity", "infinity"},
        {"exp(-a*x^2)", "-infinity", "infinity"},  // the sign of a is unknown
        // [0, 1]
        {"log(1 + x)/x^2", "0", "1"},
        {"log(x)/(1 + x + x^3)", "0", "1"},
        {"log(x)/(3 + x)", "0", "1"},
        {"log(x)/(1 + x)", "0", "2"},
        {"log(1 + x)/(1 + x)", "0", "1"},    // ends the chain
        {"log(2 + x)/(1 + x^2)", "0", "1"},  // ends the chain
        {"2*atan(x)/x", "0", "1"},
        {"atan(x)^3/x", "0", "1"},
        {"log(x)*log(1 + x)", "0", "1"},
        {"sqrt(x)/x", "0", "1"},  // converges: no verdict
        {"sqrt(x^2 + x + 1)", "0", "1"},
        {"sqrt(x^2 - 4)", "0", "1"},
        {"1/(x^4 + 1)", "0", "1"},
        {"x/(1 + x)^2", "0", "1"},
        {"5*x/(1 + x)^3", "0", "1"},
        {"x*sqrt(1 - x^2)", "0", "1"},
        {"sqrt(1 - x^2)", "0", "1"},
        {"x*log(x)*sqrt(1 - x^2)", "0", "1"},
        {"log(x)*(1 - x^2)^(-1/2)", "0", "1"},  // the root written as a power
        {"2*log(1 - x)/x", "0", "1"},
        {"log(1 - x)/x^2", "0", "1"},
        {"log(x)*log(1 + x)*log(1 - x)/x", "0", "1"},
        {"log(x)^3*log(1 + x)/x", "0", "1"},
        {"log(2 + x)*log(x)*log(1 + x)/x", "0", "1"},
        {"log(x)*log(1 - x)/x", "0", "1"},
        {"log(x)*log(1 - x)^2/x", "0", "1"},
        {"log(x)^2/(1 + x)^2", "0", "1"},
        {"3*log(x)/(1 + x)^2", "0", "1"},
        {"log(x)^7/(1 + x)", "0", "1"},
        {"log(x)^3/(1 + x^2)", "0", "1"},
        {"log(x)^2/(1 + x + x^2)", "0", "1"},
        {"log(x)/(1 - x)^2", "0", "1"},
        {"log(1 + 2*x)", "0", "1"},
        {"log(2 + x)", "0", "1"},
        {"log(1 + x)", "0", "2"},
        {"x/cosh(x)^2", "0", "1"},
        {"sqrt(x/(1 + x))", "0", "1"},
        {"sqrt(1 - x^4)", "0", "1"},
        {"x*sqrt(1 - x^4)", "0", "1"},
        {"1/sqrt(1 + x^4)", "0", "1"},
        {"x^p*(1 - x)^q", "0", "1"},  // p, q > -1 is not shown
        {"1/(x*(1 + x)^2)", "2", "infinity"},
        // [0, pi/2] and [0, pi]
        {"2*sin(x)*log(sin(x))", "0", "Pi/2"},
        {"sin(x)/(2 + sin(x))", "0", "Pi/2"},
        {"1/(1 + sin(x) + cos(x))", "0", "Pi/2"},
        {"log(x)*sin(x)", "0", "Pi/2"},
        {"log(1 + cos(x))", "0", "Pi/2"},
        {"log(1 + cos(x))", "1", "Pi"},
        {"1/(sin(x) + cos(x))", "0", "Pi"},  // a pole at 3*pi/4
        {"log(sin(x))", "0", "Pi"},
        {"sin(x)^3", "0", "Pi/2"},  // a number exponent
        {"sin(x)*cos(x)^3", "0", "Pi/2"},
        {"sin(x)^2", "0", "Pi"},
        {"sin(x)^(1/2)", "0", "Pi"},
        {"sin(x)^p", "0", "Pi"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.integrand) + " on [" + c.a + ", " + c.b + "]");
        // Only match_known_definite_integral is asked, so what definite_integral does after the
        // chain plays no part; several of these shapes are answered there, as the later tests
        // show.
        const std::optional<Expr> m = match_known_definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b));
        // The streamed message, and with it S(*m), is evaluated only when the expectation fails,
        // that is when m holds a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(m.has_value()) << S(*m);
    }
}

// Products of logarithms over x on [0, 1] are read factor by factor, with
// log(x)^i counting i: spelled with repeated factors, as the builders keep them
// when the Context does not canonicalise, they give the values of the
// canonical spellings.
TEST_F(DefiniteForms, ProductsOfLogarithmsCountRepeatedFactors) {
    // Nodes built here stay in raw; the canonical spellings are parsed in ctx, and the two results
    // are compared only through their numbers.
    Context raw(ResourceLimits(), 0);
    const Expr x = make_symbol(raw, "x");
    const Expr one = make_small_integer(raw, 1);
    // Wraps make_function_call so that every logarithm below is made in raw as well.
    auto log = [&](const Expr& u) { return make_function_call(raw, "log", {u}); };
    const Expr log_x = log(x);
    const Expr log_plus = log(make_add(raw, {one, x}));
    // 1 - x is spelled 1 + (-1)*x, the form a sum with a negated term takes when built by hand.
    const Expr log_minus = log(make_add(raw, {one, make_mul(raw, {make_small_integer(raw, -1), x})}));
    // 1/x is the power x^-1, a separate factor the matcher must find among the logarithms.
    const Expr over_x = make_pow(raw, x, make_small_integer(raw, -1));
    // The second case wraps one log(x) as log(x)^1, which must still count as one factor and give
    // i = 2 like the first; the fourth puts 1/x between the two logarithms, so factor order must
    // not matter.
    const struct {
        std::vector<Expr> factors;
        const char* canonical;  // the same integrand, canonical
    } cases[] = {
        {{log_x, log_x, log_plus, over_x}, "log(x)^2*log(1 + x)/x"},
        {{log_x, make_pow(raw, log_x, one), log_plus, over_x}, "log(x)^2*log(1 + x)/x"},
        {{log_x, log_plus, over_x}, "log(x)*log(1 + x)/x"},
        {{log_plus, over_x, log_minus}, "log(1 + x)*log(1 - x)/x"},
        {{log_x, log_x, log_minus, over_x}, "log(x)^2*log(1 - x)/x"},
        {{make_pow(raw, log_minus, make_small_integer(raw, 2)), over_x}, "log(1 - x)^2/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canonical);
        // v is matched in raw and w in ctx; since they come from different Contexts and need not
        // share a shape, they are compared numerically at 128 bits to 30 digits.
        const std::optional<Expr> v =
            match_known_definite_integral(raw, make_mul(raw, c.factors), "x", make_small_integer(raw, 0), one);
        const std::optional<Expr> w = match_known_definite_integral(ctx, P(c.canonical), "x", P("0"), P("1"));
        ASSERT_TRUE(v.has_value());
        ASSERT_TRUE(w.has_value());
        EXPECT_TRUE(
            agree_to_digits(evaluate_numeric_bigfloat(*v, {}, 128), evaluate_numeric_bigfloat(*w, {}, 128), 30));
    }
    // log(x)^3·log(1 + x)/x and log(x)·log(1 - x)/x are no forms.
    for (const std::vector<Expr>& factors :
         {std::vector<Expr>{log_x, log_x, log_x, log_plus, over_x}, std::vector<Expr>{log_x, log_minus, over_x}}) {
        // Counting must reach 3 in the first product: were the repeated factors read as one, it
        // would look like log(x)*log(1 + x)/x, which the chain accepts.
        EXPECT_FALSE(match_known_definite_integral(raw, make_mul(raw, factors), "x", make_small_integer(raw, 0), one));
    }
}

// A symbolic exponent: the value at numbers against quadrature.
TEST_F(DefiniteForms, SymbolicPowersOfSineAndCosineAgreeAtNumbers) {
    // One match per function with p left symbolic; the same matched expression is then evaluated
    // at several values of p.
    for (const char* t : {"sin", "cos"}) {
        const std::optional<Expr> m =
            match_known_definite_integral(ctx, P(std::string(t) + "(x)^p"), "x", P("0"), P("Pi/2"));
        ASSERT_TRUE(m.has_value()) << t;
        // The values include a whole power and -1/2, whose singularity, of sin at 0 or of cos at
        // Pi/2, is still integrable.
        for (const char* p : {"1/3", "5/2", "4", "-1/2"}) {
            SCOPED_TRACE(std::string(t) + "(x)^" + p);
            // expr_numeric_value turns the parsed fraction into the Rational that is bound to p
            // for evaluation.
            const Rational pv = expr_numeric_value(P(p));
            // p is bound through the value map at 160 bits, while the evaluation itself runs at
            // 128.
            const BigFloat value = evaluate_numeric_bigfloat(*m, {{"p", BigFloat(pv, 160)}}, 128);
            // The exponent is spliced in with parentheses, so sin(x)^(1/3) keeps the whole
            // fraction as exponent instead of reading as sin(x)^1 divided by 3.
            const std::optional<BigFloat> q =
                quadrature_double_exponential(ctx, P(std::string(t) + "(x)^(" + p + ")"), "x",
                                              LimitPoint::finite(P("0")), LimitPoint::finite(P("Pi/2")), {}, 128);
            ASSERT_TRUE(q.has_value());
            EXPECT_TRUE(agree_to_digits(value, *q, 30)) << value.to_string(35) << ", quadrature " << q->to_string(35);
        }
    }
}

// The parametric forms at random admissible parameters (seed printed).
TEST_F(DefiniteForms, RandomAdmissibleParametersAgreeWithQuadrature) {
    // A fixed seed makes the drawn parameters repeatable; the helper prints it in every trace.
    const unsigned seed = 2612;
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto str = [](long v) { return std::to_string(v); };
    for (int round = 0; round < 3; ++round) {
        // m ≤ n - 2 makes x^m/(x^n + 1) decay like x^-2 or faster, so it converges at infinity (n
        // = 5, m = 3 gives x^-2); k ≤ 12 stays within the powers of 1/(x^2 + 1) that the chain
        // accepts, since the 13th is refused.
        const int n = pick(2, 6), m = pick(0, n - 2), k = pick(3, 12), c = pick(2, 40), q = pick(1, 9);
        // The other draws keep each form admissible: q/(q + 1) and -q/(q + 1) lie strictly between
        // -1 and 1, -q/20 ≥ -9/20 keeps (1 - x)^(-q/20) integrable at 1, and log(x)^j/(1 - x) with
        // j ≥ 1 has no pole at 1 because log(x) vanishes there.
        const RangeCases cases = {
            {"x^" + str(m) + "/(x^" + str(n) + " + 1)", {"0", "infinity"}},
            {"x^" + str(m) + "/(x^" + str(n) + " + 1)^2", {"0", "infinity"}},
            {"x^" + str(m) + "*log(x)/(x^" + str(n) + " + 1)", {"0", "infinity"}},
            {"x^" + str(m) + "*log(x)/(x^" + str(n) + " + 1)^2", {"0", "infinity"}},
            {"x^" + str(m) + "*log(x)^2/(x^" + str(n) + " + 1)", {"0", "infinity"}},
            {"1/(x^2 + 1)^" + str(k), {"0", "infinity"}},
            {"1/(x^4 + " + str(c) + ")", {"0", "infinity"}},
            {"x^(" + str(q) + "/" + str(q + 1) + ")*exp(-x)", {"0", "infinity"}},
            {"x^(" + str(q) + "/3)*(1 - x)^(" + str(-q) + "/20)", {"0", "1"}},
            {"x^(" + str(q) + "/4)*(1 - x^2)^(" + str(q) + "/5)", {"0", "1"}},
            {"log(x)^" + str(pick(1, 9)) + "/(1 - x)", {"0", "1"}},
            {"log(x)^" + str(pick(1, 6)) + "/(1 + x)", {"0", "1"}},
            {"x^(-" + str(q) + "/" + str(q + 1) + ")/(1 + x)", {"0", "infinity"}},
            {"x^" + str(pick(1, 7)) + "/(exp(" + str(pick(1, 3)) + "*x) - 1)", {"0", "infinity"}},
            {"x^" + str(pick(1, 7)) + "/(exp(x) + 1)", {"0", "infinity"}},
            {"x^" + str(pick(2, 6)) + "*exp(-x)*log(x)", {"0", "infinity"}},
            {"x^" + str(pick(2, 11)) + "*exp(-x^2)", {"0", "infinity"}},
            {"x^" + str(2 * pick(1, 5)) + "*exp(-x^2)", {"-infinity", "infinity"}},
            {"exp(-" + str(c) + "*x^" + str(n + 1) + ")", {"0", "infinity"}},
            {"sqrt(x^2 + " + str(c) + ")", {"0", "1"}},
            {"exp(-" + str(q) + "*x^2 + " + str(k) + "*x)*cos(" + str(n) + "*x)", {"-infinity", "infinity"}},
        };
        // Each round draws fresh parameters but reports the same seed, which together with the
        // round order is enough to rebuild a failing case.
        expect_known_values_agree_with_quadrature(cases, seed);
    }
}

// Integrals the chain has no form for, answered after it: the same families read
// more widely, and sums of numeric constants times integrands the forms know.
TEST_F(DefiniteForms, AfterTheChainWiderFamiliesAndLinearityAgreeWithQuadrature) {
    // The driver must answer each with the special-function method although the chain alone
    // refuses many of them; x^15*exp(-x^2)*log(x) and log(x)^7/(1 + x), for two, are also in
    // ShapesNoFormAccepts.
    const FormCase cases[] = {
        // the families read widely
        {"log(x)*log(1 - x)/x", "0", "1"},
        {"log(x)^7/(1 + x)", "0", "1"},
        {"log(x)^12/(1 + x)", "0", "1"},
        {"x^7*exp(-x)*log(x)", "0", "infinity"},
        {"x^15*exp(-x^2)*log(x)", "0", "infinity"},
        {"x^12*exp(-x^2)", "0", "infinity"},
        {"x^40*exp(-x^2)", "-infinity", "infinity"},
        {"x^41*exp(-x^2)", "-infinity", "infinity"},
        {"x^(1/2)*exp(-2*x)", "0", "infinity"},
        {"x^(-1/2)*exp(-3*x)", "0", "infinity"},
        {"x^(3/2)*exp(-x/2)", "0", "infinity"},
        {"exp(-Pi*x)*x^(1/3)", "0", "infinity"},
        {"(1 - x^2)^(1/3)", "0", "1"},
        {"(1 - x^2)^(-1/3)", "0", "1"},
        {"cos(x)^(1/2)", "0", "Pi/2"},
        {"sin(x)^(1/3)", "0", "Pi/2"},
        {"sin(x)^(-1/2)", "0", "Pi/2"},
        {"sin(x)^6", "0", "Pi"},
        // constant factors and phases
        {"3*exp(-x^2 + x)", "-infinity", "infinity"},
        {"exp(-x^2)*cos(3*x + 1)", "-infinity", "infinity"},
        {"exp(-x^2)*sin(2*x - 1/2)", "-infinity", "infinity"},
        {"exp(-x^2)*cos(2*(x + 1))", "-infinity", "infinity"},
        {"2*exp(-x^2)*cos(x)", "-infinity", "infinity"},
        {"Pi*exp(-x^2)", "-infinity", "infinity"},
        {"sqrt(2)*exp(-x^3)", "0", "infinity"},
        {"3*log(x)/(1 + x)^2", "0", "1"},
        {"-5*log(x)^7/(1 + x)", "0", "1"},
        {"log(x)*log(1 - x)/(2*x)", "0", "1"},
    };
    // The same comparison as for kForms, now reached only after the chain.
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.integrand) + " on [" + c.a + ", " + c.b + "]");
        std::string printed;
        const std::optional<BigFloat> value = known_value(c.integrand, c.a, c.b, printed);
        if (!value) continue;
        const std::optional<BigFloat> q = quadrature_double_exponential(
            ctx, P(c.integrand), "x", integration_bound_point(P(c.a)), integration_bound_point(P(c.b)), {}, 128);
        ASSERT_TRUE(q.has_value()) << "quadrature did not settle";
        EXPECT_TRUE(agree_to_digits(*value, *q, 30))
            << printed << " = " << value->to_string(35) << ", quadrature " << q->to_string(35);
    }
    // A divergent integrand times a constant diverges to the side of its sign.
    for (const auto& [f, value] : {std::pair{"3*atan(x)/x", "inf"}, std::pair{"-2*atan(x)/x", "-inf"}}) {
        // atan(x)/x behaves like (Pi/2)/x at infinity, so on [1, infinity) it diverges; the sign
        // of the constant picks inf for 3 and -inf for -2.
        SCOPED_TRACE(f);
        const DefiniteIntegralResult r = definite_integral(ctx, P(f), "x", P("1"), P("infinity"));
        ASSERT_TRUE(r.ok) << r.method;
        // The driver both flags divergence and returns the signed infinity as its value.
        EXPECT_TRUE(r.divergent);
        EXPECT_EQ(S(r.value), value);
    }
    // sin(x)/x with a factor 2 was Pi - 2*Si(0): the constant comes out first.
    const DefiniteIntegralResult r = definite_integral(ctx, P("2*sin(x)/x"), "x", P("0"), P("infinity"));
    // The exact printed Pi shows the factor 2 was taken out before sin(x)/x was matched: 2 times
    // Pi/2.
    ASSERT_TRUE(r.ok) << r.method;
    EXPECT_EQ(S(r.value), "Pi");
}

// Neither the wider families nor linearity answer where convergence is not shown,
// nor are sums other than those of a phase split.
TEST_F(DefiniteForms, AfterTheChainNothingWithoutConvergence) {
    // Each case lacks a fact the wider families need: x^(-3/2) is not integrable at 0, exp(2*x)
    // grows, the sign of a is unknown, and sin(x)^(1/2) on [0, Pi] is no whole power.
    const FormCase cases[] = {
        {"x^(-3/2)*exp(-2*x)", "0", "infinity"},  // not integrable at 0
        {"x^(1/2)*exp(2*x)", "0", "infinity"},
        {"x^(1/2)*exp(-a*x)", "0", "infinity"},  // the sign of a is unknown
        {"(1 - x^2)^(-1)", "0", "1"},
        {"sin(x)^(-1)", "0", "Pi/2"},
        {"sin(x)^(1/2)", "0", "Pi"},               // not a whole power
        {"a*exp(-x^2)", "-infinity", "infinity"},  // a symbolic factor stays in
        {"exp(-x^2)*(3*atan(x)/x + 1)", "0", "infinity"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(std::string(c.integrand) + " on [" + c.a + ", " + c.b + "]");
        // The general matcher must refuse on its own, and the driver must not reach the
        // special-function method by any other route either.
        EXPECT_FALSE(match_general_definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b)).has_value());
        const DefiniteIntegralResult r = definite_integral(ctx, P(c.integrand), "x", P(c.a), P(c.b));
        EXPECT_NE(r.method, "known definite integral (special function)") << S(r.value);
    }
}

// The wider families and linearity at random admissible parameters (seed printed).
TEST_F(DefiniteForms, AfterTheChainRandomParametersAgreeWithQuadrature) {
    // A seed different from the chain test's, so the two random tests draw different parameters.
    const unsigned seed = 2613;
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto str = [](long v) { return std::to_string(v); };
    for (int round = 0; round < 2; ++round) {
        // The ranges go past the chain: x^(7..30)*exp(-x)*log(x) where the chain stops at x^6, odd
        // powers 15..41 with exp(-x^2)*log(x) beyond x^13, even powers 12..40 on the whole line,
        // and log(x)^(7..16)/(1 + x) beyond the sixth power.
        const int q = pick(1, 9), c = pick(2, 9), k = pick(1, 5), n = pick(1, 4);
        // -q/(q + 3) ≥ -9/12 stays above -1, so (1 - x^2) to that power is integrable at 1, and
        // q/c is positive, so cos(x)^(q/c) stays bounded on [0, Pi/2].
        const RangeCases cases = {
            {"x^(" + str(q) + "/" + str(q + 2) + ")*exp(-" + str(c) + "*x)", {"0", "infinity"}},
            {"x^" + str(pick(7, 30)) + "*exp(-x)*log(x)", {"0", "infinity"}},
            {"x^" + str(2 * pick(7, 20) + 1) + "*exp(-x^2)*log(x)", {"0", "infinity"}},
            {"x^" + str(2 * pick(6, 20)) + "*exp(-x^2)", {"-infinity", "infinity"}},
            {"log(x)^" + str(pick(7, 16)) + "/(1 + x)", {"0", "1"}},
            {"(1 - x^2)^(" + str(-q) + "/" + str(q + 3) + ")", {"0", "1"}},
            {"cos(x)^(" + str(q) + "/" + str(c) + ")", {"0", "Pi/2"}},
            {str(c) + "*exp(-" + str(q) + "*x^2 + " + str(k) + "*x)*cos(" + str(n) + "*x + " + str(k) + "/" + str(c) +
                 ")",
             {"-infinity", "infinity"}},
        };
        expect_known_values_agree_with_quadrature(cases, seed);
    }
}

// The matcher itself returns inf for these; each integrand is positive near its bad end, e.g.
// acos(x)/x ~ (Pi/2)/x as x -> 0 and x*log(x)/(x^2 + 1) ~ log(x)/x at infinity, so every verdict
// is +inf.
TEST_F(DefiniteForms, DivergenceVerdicts) {
    const FormCase cases[] = {
        {"x^2", "1", "infinity"},
        {"sqrt(x)", "0", "infinity"},
        {"atan(x)/x", "1", "infinity"},
        {"acos(x)/x", "0", "1"},
        {"sqrt(1 - x^2)/x", "0", "1"},
        {"atan(x)/x", "-1", "infinity"},
        {"x*log(x)/(x^2 + 1)", "0", "infinity"},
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

// The special functions that antiderivatives contain: their values in MPFR (known digits) and their
// derivative rules (against central differences of those values), on both sides of 0 where real.
#include <gtest/gtest.h>

#include <string>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "calculus/differentiate.h"
#include "numeric/numeric_eval.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// Derives from the shared parsing fixture; both tests below rely on its ctx and on P, which turns
// text into an Expr.
class SpecialFunctions : public test_support::ParseFixture {};

TEST_F(SpecialFunctions, ValuesAgreeWithKnownDigits) {
    struct Case {
        const char* expr;
        // The digits are compared as exact text, so the 35th digit must round the same way;
        // Polylog(-2, -3) is the exact 3/32 = 0.09375, padded with zeros to 35 digits.
        const char* digits;  // 35 significant digits
    };
    const Case cases[] = {
        // S(1) and C(1) fix the normalisation: int_0^x sin(pi t^2/2) dt.
        {"FresnelS(1)", "0.43825914739035476607675669662515264"},
        {"FresnelC(1)", "0.77989340037682282947420641365269014"},
        {"FresnelS(-1)", "-0.43825914739035476607675669662515264"},
        {"li(2)", "1.0451637801174927848445888891946131"},
        {"li(1/2)", "-0.37867104306108797672720718463656098"},
        {"Shi(1)", "1.0572508753757285145718423548958780"},
        {"Chi(1)", "0.83786694098020824089467857943575631"},
        {"Ei(-2)", "-0.048900510708061119567239835228049522"},
        {"Polylog(3, -2)", "-1.6682833639665712120463453158875188"},
        {"Polylog(3, 3/4)", "0.84442580886220444850434487734851289"},
        {"Polylog(4, -7/8)", "-0.83371261122023403211452726832636972"},
        {"Polylog(5, -10)", "-8.3472339329457213959170190939528076"},
        {"Polylog(-2, -3)", "0.093750000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(evaluate_numeric_text(P(c.expr), {}, 35), c.digits);
    }
    // Complex values are no real values.
    for (const char* text : {"Chi(-1)", "li(-1)", "Polylog(3, 2)"}) {
        // A value that exists only as a complex number must come back as NaN; 64 bits suffice
        // because only the NaN flag is read.
        SCOPED_TRACE(text);
        EXPECT_TRUE(evaluate_numeric_bigfloat(P(text), {}, 64).is_nan());
    }
}

TEST_F(SpecialFunctions, DerivativeRulesAgreeWithCentralDifferences) {
    struct Case {
        const char* f;
        // No numerator is a multiple of 7, so every point is off the integers and thus off 0 and
        // ±1, where several of these functions are singular; li, for one, is tried at 3/7 and at
        // 19/7, on both sides of 1.
        long at_num;  // the point, over 7
    };
    const Case cases[] = {
        {"li(x)", 3},          {"li(x)", 19},          {"FresnelS(x)", -9},     {"FresnelS(2*x)", 5},
        {"FresnelC(x)", -4},   {"FresnelC(x^2)", 8},   {"Shi(x)", -11},         {"Chi(x)", 6},
        {"Ei(x)", -10},        {"Si(x)", 12},          {"Polylog(3, x)", -20},  {"Polylog(2, x)", -15},
        {"Polylog(4, x)", 6},  {"Polylog(-1, x)", -5}, {"coth(x)", -3},         {"acoth(x)", 12},
        {"sech(x)", 4},        {"asech(x)", 3},        {"csch(x)", -2},         {"acsch(x)", -9},
    };
    // 160 bits leave room for the roughly 40 bits that f(x0 + h) - f(x0 - h) cancels at h =
    // 10^-12, so rounding stays far below the 1e-15 tolerance.
    const std::size_t prec = 160;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " at " + std::to_string(c.at_num) + "/7");
        const Expr f = P(c.f);
        const Expr df = differentiate(ctx, f, "x");
        const BigFloat x0(Rational(c.at_num, 7), prec);
        const BigFloat h(Rational(1, 1000000000000L), prec);
        // The derivative is evaluated at x0 itself; plus and minus hold the two shifted points of
        // the symmetric difference.
        BigFloatValues at{{"x", x0}};
        const BigFloat d = evaluate_numeric_bigfloat(df, at, prec);
        BigFloatValues plus{{"x", x0 + h}}, minus{{"x", x0 - h}};
        const BigFloat fd =
            (evaluate_numeric_bigfloat(f, plus, prec) - evaluate_numeric_bigfloat(f, minus, prec)) / (h + h);
        // The central difference is good to about h^2 times f''' .
        EXPECT_LT(abs(d - fd).to_double(), 1e-15 * (1 + abs(d).to_double())) << d.to_string(20) << " vs " << fd.to_string(20);
    }
}

}  // namespace
}  // namespace tovalix

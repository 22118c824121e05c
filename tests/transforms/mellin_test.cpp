// The Mellin transform: closed forms against ∫₀^∞ x^(s−1)·f(x) dx in MPFR,
// known values, and the held calls of growing or non-linear exponentials.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/transforms/transform_test_support.h"
#include "transforms/mellin.h"

namespace tovalix {
namespace {

using test_support::agree_closely;
using test_support::half_line_integral;
using test_support::value_at;

class MellinTest : public test_support::ParseFixture {
protected:
    Expr M(const std::string& f) { return mellin_transform(ctx, P(f), "x", "s"); }
};

TEST_F(MellinTest, ClosedFormsEqualTheDefiningIntegral) {
    const struct {
        const char* f;
        Rational s;
    } cases[] = {
        {"exp(-x)", Rational(2)},           {"exp(-3*x)", Rational(5, 2)},     {"x*exp(-x)", Rational(3, 2)},
        {"x^2*exp(-2*x)", Rational(2)},     {"3*x^(1/2)*exp(-x)", Rational(3)}, {"5*exp(-x/2)", Rational(3, 2)},
        {"1/(1 + x)", Rational(1, 2)},      {"exp(-x) + 2*x*exp(-3*x)", Rational(2)},
    };
    for (const auto& c : cases) {
        const Expr image = M(c.f);
        SCOPED_TRACE(std::string(c.f) + " -> " + S(image) + " at s = " + c.s.to_string());
        const Expr kernel = make_pow(ctx, P("x"), make_number_node(ctx, c.s - Rational(1)));
        const auto integral = half_line_integral(ctx, make_mul(ctx, {P(c.f), kernel}), "x");
        const auto value = value_at(image, "s", c.s);
        ASSERT_TRUE(integral && value);
        EXPECT_TRUE(agree_closely(*integral, *value)) << integral->to_string(25) << " vs " << value->to_string(25);
    }
    // The oscillating ones by their known values: M{sin}(1/2) = Γ(1/2)·sin(π/4) = √(π/2).
    const auto sine = value_at(M("sin(x)"), "s", Rational(1, 2));
    const auto expected = value_at(P("sqrt(Pi/2)"), "s", Rational(1, 2));
    ASSERT_TRUE(sine && expected);
    EXPECT_TRUE(agree_closely(*sine, *expected));
    EXPECT_EQ(S(M("cos(2*x)")), S(P("2^(-s)*Gamma(s)*cos(1/2*Pi*s)")));
    EXPECT_EQ(S(M("exp(-b*x)")), S(P("b^(-s)*Gamma(s)")));
}

// A growing exponential has no Mellin transform (exp(2·x) once gave
// (−2)^(−s)·Γ(s)), and exp(−x²) is no exponential of a multiple of x (it
// once had the rate x²).
TEST_F(MellinTest, NoTransformIsHeld) {
    for (const char* f : {"exp(2*x)", "exp(x)", "exp(-x^2)", "x*exp(x)", "x*exp(-x)*sin(x)", "1/(2 + x)",
                          "1/(1 + x^2)", "sin(y)", "x^2", "3*sin(x)", "sin(x^2)"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(S(M(f)), "MellinTransform(" + S(P(f)) + ", x, s)");
    }
}

}  // namespace
}  // namespace tovalix

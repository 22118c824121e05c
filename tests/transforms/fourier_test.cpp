// The Fourier transforms: one-sided images against the defining integral in
// MPFR, the full-line Gaussian, the mended coefficient faults, the inverses.
#include <gtest/gtest.h>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/transforms/transform_test_support.h"
#include "transforms/fourier.h"

namespace tovalix {
namespace {

using test_support::agree_closely;
using test_support::evaluate;
using test_support::half_line_integral;
using test_support::holds_call;

class FourierTest : public test_support::ParseFixture {
protected:
    Expr F(const std::string& f) { return fourier_transform(ctx, P(f), "x", "w"); }
    Expr Finv(const std::string& f) { return inverse_fourier_transform(ctx, P(f), "t", "w"); }

    // ∫₀^∞ f(x)·g(w0·x) dx for g = cos or sin.
    std::optional<BigFloat> integral_against(const std::string& f, const char* g, const Rational& w0) {
        const Expr kernel = make_function_call(ctx, g, {make_mul(ctx, {make_number_node(ctx, w0), P("x")})});
        return half_line_integral(ctx, make_mul(ctx, {P(f), kernel}), "x");
    }
};

// F(w) = ∫₀^∞ f·cos(w·x) dx − I·∫₀^∞ f·sin(w·x) dx for decaying f.
TEST_F(FourierTest, OneSidedImagesEqualTheDefiningIntegral) {
    const char* inputs[] = {"exp(-2*x)", "x*exp(-x)", "exp(-x)*sin(3*x)", "exp(-3*x)*cos(x) + 2*exp(-x)",
                            "x^2*exp(-x/2)*cos(2*x)",
                            "sqrt(2)*exp(-x)*cos(3*x + 1)"};
    int compared = 0;
    for (const char* f : inputs) {
        const Expr image = F(f);
        for (const Rational& w0 : {Rational(1, 2), Rational(3, 2)}) {
            SCOPED_TRACE(std::string(f) + " -> " + S(image) + " at w = " + w0.to_string());
            const auto real = evaluate(image, {{"w", w0}, {"I", Rational(0)}});
            const auto with_unit = evaluate(image, {{"w", w0}, {"I", Rational(1)}});
            const auto c = integral_against(f, "cos", w0);
            const auto s = integral_against(f, "sin", w0);
            ASSERT_TRUE(real && with_unit);
            // The quadrature does not always settle on oscillating integrands:
            // such points are passed over, and enough must remain.
            if (!c || !s) continue;
            ++compared;
            EXPECT_TRUE(agree_closely(*real, *c)) << real->to_string(25) << " vs " << c->to_string(25);
            EXPECT_TRUE(agree_closely(*with_unit - *real, -*s)) << s->to_string(25);
        }
    }
    EXPECT_GE(compared, 6);
}

// The Gaussian is taken over the whole line: 2·∫₀^∞ f·cos(w·x) dx.
TEST_F(FourierTest, GaussianOverTheWholeLine) {
    for (const char* f : {"exp(-x^2)", "exp(-2*x^2)", "3*exp(-x^2/4)"}) {
        const Expr image = F(f);
        SCOPED_TRACE(std::string(f) + " -> " + S(image));
        const Rational w0(3, 2);
        const auto value = evaluate(image, {{"w", w0}});
        const auto half = integral_against(f, "cos", w0);
        ASSERT_TRUE(value && half);
        EXPECT_TRUE(agree_closely(*value, *half + *half));
    }
    EXPECT_EQ(S(F("1/(x^2 + 4)")), S(P("1/2*Pi*exp(-2*abs(w))")));
}

// A coefficient of x that is not free of x, or an argument that is not
// affine in x, was once taken as the frequency (sin(x + 1) gave
// (x + 1)/((x + 1)^2 - w^2)); now it is transformed soundly or held.
TEST_F(FourierTest, ArgumentsMustBeAffineInTheVariable) {
    const Expr shifted = F("sin(x + 1)");
    EXPECT_TRUE(is_free_of_variable(shifted, "x")) << S(shifted);
    EXPECT_EQ(S(shifted), S(F("cos(1)*sin(x) + sin(1)*cos(x)")));
    // constant coefficients leave no power of I: I^2 would be a plain symbol squared
    for (const char* f : {"sin(x + 1)", "sqrt(2)*exp(-x)*cos(3*x)", "cos(2*x + 1/2) + pi*exp(-x)"}) {
        const Expr image = F(f);
        EXPECT_EQ(S(image).find("I^"), std::string::npos) << f << " -> " << S(image);
    }
    for (const char* held : {"sin(x^2)", "sin(y)", "exp(y*x)", "exp(x^2)", "5", "x^(1/2)"}) {
        SCOPED_TRACE(held);
        const Expr image = F(held);
        EXPECT_EQ(S(image), "FourierTransform(" + S(P(held)) + ", x, w)");
    }
    EXPECT_EQ(S(F("sin(x) + 2")), S(make_add(ctx, {F("sin(x)"), P("FourierTransform(2, x, w)")})));
}

TEST_F(FourierTest, Inverses) {
    const struct {
        const char* F;
        const char* f;
    } cases[] = {
        {"1/(w^2 + 4)", "exp(-2*abs(t))/4"},  // e^(-2t) alone would grow for t < 0
        {"1/(w^2 + 4/9)", "3/4*exp(-2/3*abs(t))"},
        {"3/(w^2 + 2)", "3*exp(-sqrt(2)*abs(t))/(2*sqrt(2))"},
        {"a/(w^2 + 1)", "a*exp(-abs(t))/2"},
        {"1/(2 + I*w)", "exp(-2*t)"},
        {"3/(2 + I*w)", "3*exp(-2*t)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.F);
        const Expr f = Finv(c.F);
        const auto agreement = test_support::compare_at_random_points(P(c.f), f, 6);
        EXPECT_GT(agreement.defined, 0) << S(f) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << S(f) << agreement;
    }
    for (const char* held : {"5", "1/(w^2 - 4)", "1/(2 + w)", "w/(w^2 + 1)"}) {
        SCOPED_TRACE(held);
        EXPECT_TRUE(holds_call(Finv(held), "InverseFourierTransform")) << S(Finv(held));
    }
}

}  // namespace
}  // namespace tovalix

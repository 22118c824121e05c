// The Laplace transform and its inverse: closed forms against the defining
// integral in MPFR, round trips, the mended faults and the held calls.
#include <gtest/gtest.h>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/transforms/transform_test_support.h"
#include "transforms/inverse_laplace.h"
#include "transforms/laplace.h"

namespace tovalix {
namespace {

using test_support::agree_closely;
using test_support::compare_at_random_points;
using test_support::half_line_integral;
using test_support::holds_call;
using test_support::value_at;

class LaplaceTest : public test_support::ParseFixture {
protected:
    Expr L(const std::string& f) { return laplace_transform(ctx, P(f), "t", "s"); }
    Expr Linv(const std::string& F) { return inverse_laplace_transform(ctx, P(F), "t", "s"); }

    // F(s0) against ∫₀^∞ f(t)·e^(−s0·t) dt.
    void expect_integral(const std::string& f, const Expr& F, long s0) {
        SCOPED_TRACE(f + " at s = " + std::to_string(s0) + ", image " + S(F));
        const Expr kernel = make_function_call(ctx, "exp", {make_mul(ctx, {make_small_integer(ctx, -s0), P("t")})});
        const std::optional<BigFloat> integral = half_line_integral(ctx, make_mul(ctx, {P(f), kernel}), "t");
        const std::optional<BigFloat> image = value_at(F, "s", Rational(s0));
        ASSERT_TRUE(integral.has_value());
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(agree_closely(*integral, *image)) << integral->to_string(30) << " vs " << image->to_string(30);
    }
};

// Every closed form equals the defining integral at s = 3 and s = 5.
TEST_F(LaplaceTest, ClosedFormsEqualTheDefiningIntegral) {
    const char* inputs[] = {"5",
                            "t",
                            "t^2",
                            "t^2*exp(-3*t)",
                            "t*exp(2*t)",
                            "exp(-2*t)",
                            "sin(3*t)",
                            "cos(2*t)",
                            "sinh(2*t)",
                            "cosh(t)",
                            "exp(t)*sin(2*t)",
                            "exp(-t)*cos(t/2)",
                            "t^6*sin(t)",
                            "t^3*cos(2*t)*exp(-t)",
                            "sin(t)*cos(t)",
                            "cos(t)*cos(3*t)",
                            "sin(2*t)^2",
                            "3*sin(2*t)^2",
                            "exp(t)*sin(t)*cos(t)",
                            "exp(t)*sin(t)*cos(2*t)",
                            "sin(t)*sin(2*t)*exp(-t)",
                            "sin(t + 1)",
                            "exp(2*t + 1)",
                            "t^7*sin(t)",
                            "cos(t)^3 - 2*t + 1/3"};
    for (const char* f : inputs) {
        const Expr F = L(f);
        ASSERT_FALSE(holds_call(F, "LaplaceTransform")) << f << " gave " << S(F);
        expect_integral(f, F, 3);
        expect_integral(f, F, 5);
    }
}

// The inverse undoes the forward transform on sums and products of
// exponentials, sines, cosines and powers of t.
TEST_F(LaplaceTest, InverseOfTheImageIsTheFunction) {
    const char* inputs[] = {"exp(2*t) + 3*sin(t)",       "t^3*exp(-t)",        "t*sin(2*t)",
                            "exp(-t)*cos(3*t) - 2*t",    "t*sinh(2*t)",        "cos(t)^3",
                            "t^2*exp(t)*cos(t)",         "sin(sqrt(2)*t)",     "7 + t^4/3",
                            "exp(t/2)*sin(t)*cos(2*t)",  "t^3*sin(t)*exp(-2*t)"};
    for (const char* f : inputs) {
        SCOPED_TRACE(f);
        const Expr F = L(f);
        const Expr back = Linv(S(F));
        SCOPED_TRACE("image " + S(F) + ", inverse " + S(back));
        EXPECT_FALSE(holds_call(back, "InverseLaplaceTransform"));
        EXPECT_TRUE(is_free_of_variable(back, "s"));
        const auto agreement = compare_at_random_points(P(f), back, 6);
        EXPECT_GT(agreement.defined, 0) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << agreement;
    }
}

// Known inverses, among them the shapes whose numerators and shifts once
// leaked the variable s into the answer.
TEST_F(LaplaceTest, InversesOfKnownShapes) {
    const struct {
        const char* F;
        const char* f;
    } cases[] = {
        {"(s+1)/(s^2+4)", "cos(2*t) + sin(2*t)/2"},  // the numerator was multiplied in unexamined
        {"s/((s-1)*(s-2))", "2*exp(2*t) - exp(t)"},  // likewise over two linear factors
        {"1/(s^2+2*s+5)", "exp(-t)*sin(2*t)/2"},
        {"(s+1)/(s^2+2*s+5)", "exp(-t)*cos(2*t)"},
        {"3/(s-2)", "3*exp(2*t)"},
        {"1/(s-k)", "exp(k*t)"},
        {"1/(s+k)", "exp(-k*t)"},
        {"a/(s^2+4)", "a*sin(2*t)/2"},
        {"1/(s^2+2)", "sin(sqrt(2)*t)/sqrt(2)"},
        {"1/(s^2-2)", "sinh(sqrt(2)*t)/sqrt(2)"},
        {"1/(s^2-3*s+2)", "exp(2*t) - exp(t)"},
        {"1/(s^2+1/4)", "2*sin(t/2)"},
        {"6/s^4", "t^3"},
        {"1/(s-1)^3", "t^2*exp(t)/2"},
        {"1/(s^2+1)^2", "(sin(t) - t*cos(t))/2"},
        {"1/s + 3/(s-2)", "1 + 3*exp(2*t)"},
        {"0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.F);
        const Expr f = Linv(c.F);
        SCOPED_TRACE(S(f));
        EXPECT_TRUE(is_free_of_variable(f, "s"));
        EXPECT_FALSE(holds_call(f, "InverseLaplaceTransform"));
        const auto agreement = compare_at_random_points(P(c.f), f, 6);
        EXPECT_GT(agreement.defined, 0) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << agreement;
    }
}

// What no rule covers stays a held call of the input (or of the factor that
// was not covered), never a wrong closed form.
TEST_F(LaplaceTest, UncoveredInputsStayHeld) {
    const struct {
        const char* input;
        bool forward;
        const char* held;
    } cases[] = {
        {"x", true, "LaplaceTransform(x, t, s)"},
        {"2*x", true, "2*LaplaceTransform(x, t, s)"},
        {"exp(a*t)", true, "LaplaceTransform(exp(a*t), t, s)"},
        {"exp(t^2)", true, "LaplaceTransform(exp(t^2), t, s)"},
        {"t^(1/2)", true, "LaplaceTransform(t^(1/2), t, s)"},
        {"1/t", true, "LaplaceTransform(t^(-1), t, s)"},
        {"5", false, "InverseLaplaceTransform(5, s, t)"},
        {"s", false, "InverseLaplaceTransform(s, s, t)"},
        {"s^2/(s^2+1)", false, "InverseLaplaceTransform(s^2*(s^2 + 1)^(-1), s, t)"},
        {"s^(-1/2)", false, "InverseLaplaceTransform(s^(-1/2), s, t)"},
        {"exp(-s)/s", false, "InverseLaplaceTransform(exp(-s)*s^(-1), s, t)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Expr result = c.forward ? L(c.input) : Linv(c.input);
        EXPECT_EQ(S(result), S(P(c.held)));
    }
    // An irreducible cubic keeps its own piece held; the rest is inverted.
    const Expr mixed = Linv("1/(s*(s^3+s+1))");
    EXPECT_TRUE(holds_call(mixed, "InverseLaplaceTransform")) << S(mixed);
}

// laplace(t^n) needs n!: a power whose factorial would exceed the memory
// budget is refused, not attempted.
TEST_F(LaplaceTest, HugePowerIsBoundedByTheMemoryBudget) {
    EXPECT_THROW(L("t^1000000000000"), Error);
    EXPECT_EQ(S(L("t^30")), S(P("265252859812191058636308480000000*s^(-31)")));
    // A lone high power of a linear factor needs no factorisation; a
    // denominator of too high a degree to factor stays held (it once tied the
    // session up in partial fractions).
    EXPECT_FALSE(holds_call(Linv("1/(s-1)^100000"), "InverseLaplaceTransform"));
    EXPECT_TRUE(holds_call(Linv("1/((s-1)^1000*(s+1))"), "InverseLaplaceTransform"));
    EXPECT_THROW(Linv("1/(s-1)^10000000000"), Error);
}

TEST_F(LaplaceTest, EmptyNamesAreRefused) {
    EXPECT_THROW(laplace_transform(ctx, P("t"), "t", ""), Error);
    EXPECT_THROW(inverse_laplace_transform(ctx, P("1/s"), "", "s"), Error);
}

}  // namespace
}  // namespace tovalix

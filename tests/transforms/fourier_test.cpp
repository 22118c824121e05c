// The Fourier transforms over the whole line: answers against quadrature of the defining integral,
// Dirac deltas for constants, sines and cosines, sin(k·x)/x and principal values, divergence refused, and
// the inverses for every t.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/rewrite_walk.h"
#include "integrate/definite_quadrature.h"
#include "numeric/numeric_eval.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"
#include "tests/transforms/transform_test_support.h"
#include "transforms/fourier.h"

namespace tovalix {
namespace {

using test_support::holds_call;

class FourierTest : public test_support::ParseFixture {
protected:
    Expr F(const std::string& f) { return fourier_transform(ctx, P(f), "x", "w"); }
    Expr Finv(const std::string& f) { return inverse_fourier_transform(ctx, P(f), "t", "w"); }

    // Re and Im of an answer R + I·J at a point of its variable.
    std::pair<double, double> parts_at(const Expr& e, const std::string& var, double at) {
        const Expr v = make_number_node(ctx, Rational(at));
        const Expr real = substitute_variable(ctx, substitute_variable(ctx, e, "I", make_small_integer(ctx, 0)), var, v);
        const Expr unit = substitute_variable(ctx, substitute_variable(ctx, e, "I", make_small_integer(ctx, 1)), var, v);
        const double re = evaluate_numeric_bigfloat(real, {}, 64).to_double();
        return {re, evaluate_numeric_bigfloat(unit, {}, 64).to_double() - re};
    }
};

// ∫ f(x)·e^(−i·w·x) dx by Simpson's rule on [−L, L] (the integrands decay
// like x^-3 or faster, so the oscillating tail is below the tolerance).
std::pair<double, double> whole_line_integral(const std::vector<double>& values, double h, double L, double w) {
    double re = 0, im = 0;
    const std::size_t n = values.size() - 1;
    for (std::size_t i = 0; i <= n; ++i) {
        const double x = -L + static_cast<double>(i) * h;
        const double weight = (i == 0 || i == n) ? 1 : (i % 2 == 1 ? 4 : 2);
        re += weight * values[i] * std::cos(w * x);
        im -= weight * values[i] * std::sin(w * x);
    }
    return {re * h / 3, im * h / 3};
}

TEST_F(FourierTest, AnswersEqualTheIntegralOverTheWholeLine) {
    const char* inputs[] = {"exp(-x^2)",          "3*exp(-x^2/4)",          "exp(-2*abs(x))",
                            "x*exp(-x^2)",        "cos(3*x)*exp(-x^2)",     "sin(2*x)*exp(-abs(x))",
                            "1/(x^2 + 1)^2",      "x/(x^2 + 1)^2",          "1/(x^2 + 2*x + 5)^2",
                            "(x + 3)/(x^2 - x + 1)^2", "x^2*exp(-abs(x))", "x^2/(x^2 + 4)^3"};
    const double L = 200, h = 1.0 / 64;
    for (const char* f : inputs) {
        const Expr image = F(f);
        SCOPED_TRACE(std::string(f) + " -> " + S(image));
        ASSERT_FALSE(holds_call(image, "FourierTransform"));
        std::vector<double> values;
        for (double x = -L; x <= L + h / 2; x += h)
            values.push_back(evaluate_numeric_bigfloat(P(f), {{"x", BigFloat(x, 64)}}, 64).to_double());
        for (double w : {-2.5, -0.75, 0.5, 1.25, 3.0}) {
            const auto [re, im] = parts_at(image, "w", w);
            const auto [qre, qim] = whole_line_integral(values, h, L, w);
            EXPECT_NEAR(re, qre, 1e-6) << "w = " << w;
            EXPECT_NEAR(im, qim, 1e-6) << "w = " << w;
        }
    }
}

// Rational functions decaying like 1/x^2 oscillate too slowly for the
// quadrature above: their value at w = 0 is the plain integral, and the
// inverse gives them back.
TEST_F(FourierTest, SlowlyDecayingRationalFunctions) {
    for (const char* f : {"1/(x^2 + 4)", "(2*x + 1)/(x^2 + x + 1)", "1/(x^2 + 1) + 3/(x^2 + 9)"}) {
        const Expr image = F(f);
        SCOPED_TRACE(std::string(f) + " -> " + S(image));
        const std::optional<BigFloat> q = quadrature_double_exponential(
            ctx, P(f), "x", LimitPoint::minus_infinity(), LimitPoint::plus_infinity(), {}, 64);
        ASSERT_TRUE(q.has_value());
        // At w = 0 the odd part's principal value is 0 and sign(0) = 0.
        EXPECT_NEAR(parts_at(image, "w", 0).first, q->to_double(), 1e-12);
        const Expr back = inverse_fourier_transform(ctx, image, "x", "w");
        const auto agreement = test_support::compare_at_random_points(P(f), back, 6);
        EXPECT_GT(agreement.defined, 0) << S(back) << agreement;
        EXPECT_EQ(agreement.agreed, agreement.defined) << S(back) << agreement;
    }
    EXPECT_EQ(S(F("1/(x^2 + 4)")), S(P("1/2*Pi*exp(-2*abs(w))")));
}

// sin(k·x)/x converges only as an improper integral (fourier('sin(t)/t') once
// said it diverged): its transform is the box π·[|w| < k], π/2 at |w| = k.
// Damped by e^(−u²/1600) about its centre u = 0 it decays fast enough for the
// quadrature above, and its transform is the box smoothed by a Gaussian of
// width 0.05: the box itself to 1e-12 at 0.25 or more from a jump, and the
// midpoint at the jumps, the Gaussian being even.
TEST_F(FourierTest, SincIsABoxWithMidpointsAtTheJumps) {
    const struct {
        const char* f;
        const char* u;
        double height, k, shift;  // height·[|w| < k]·e^(−I·shift·w)
    } cases[] = {
        {"sin(x)/x", "x", M_PI, 1, 0},
        {"sin(2*x)/x", "x", M_PI, 2, 0},
        {"3*sin(-2*x)/x", "x", -3 * M_PI, 2, 0},
        {"sin(2*x - 2)/(x - 1)", "x - 1", M_PI, 2, 1},
    };
    const double L = 200, h = 1.0 / 64;
    for (const auto& c : cases) {
        const Expr image = F(c.f);
        SCOPED_TRACE(std::string(c.f) + " -> " + S(image));
        ASSERT_FALSE(holds_call(image, "FourierTransform"));
        const Expr damped = P(std::string("(") + c.f + ")*exp(-(" + c.u + ")^2/1600)");
        std::vector<double> values;
        for (double x = -L; x <= L + h / 2; x += h) {
            // The removable singularity is read just beside it.
            BigFloat v = evaluate_numeric_bigfloat(damped, {{"x", BigFloat(x, 64)}}, 64);
            if (!v.is_finite()) v = evaluate_numeric_bigfloat(damped, {{"x", BigFloat(x + 1e-9, 64)}}, 64);
            values.push_back(v.to_double());
        }
        for (double w : {-3.0, -c.k, -0.5, 0.0, 0.75, c.k, 2.75}) {
            const double box = std::fabs(w) < c.k ? 1 : std::fabs(w) == c.k ? 0.5 : 0;
            const auto [re, im] = parts_at(image, "w", w);
            EXPECT_NEAR(re, c.height * box * std::cos(c.shift * w), 1e-12) << "w = " << w;
            EXPECT_NEAR(im, -c.height * box * std::sin(c.shift * w), 1e-12) << "w = " << w;
            const auto [qre, qim] = whole_line_integral(values, h, L, w);
            EXPECT_NEAR(re, qre, 1e-6) << "w = " << w;
            EXPECT_NEAR(im, qim, 1e-6) << "w = " << w;
        }
    }
    // The pole alone is read as a principal value:
    // PV ∫ e^(−i·w·x)·c/(x − r) dx = −i·π·c·sign(w)·e^(−i·r·w).
    const struct {
        const char* f;
        double c, r;
    } poles[] = {{"1/x", 1, 0}, {"2/(x - 1)", 2, 1}, {"1/(3*x + 1)", 1.0 / 3, -1.0 / 3}};
    for (const auto& p : poles) {
        const Expr image = F(p.f);
        SCOPED_TRACE(std::string(p.f) + " -> " + S(image));
        for (double w : {-1.5, 0.0, 0.5, 2.0}) {
            const double sg = w > 0 ? 1 : w < 0 ? -1 : 0;
            const auto [re, im] = parts_at(image, "w", w);
            EXPECT_NEAR(re, -M_PI * p.c * sg * std::sin(p.r * w), 1e-12) << "w = " << w;
            EXPECT_NEAR(im, -M_PI * p.c * sg * std::cos(p.r * w), 1e-12) << "w = " << w;
        }
    }
}

// Constants, sines and cosines have deltas for transforms; what grows
// exponentially at an end has none; unknown shapes stay held.
TEST_F(FourierTest, DeltasDivergenceAndHeldTerms) {
    const struct {
        const char* f;
        const char* image;
    } deltas[] = {
        {"5", "10*Pi*Dirac(w)"},
        {"cos(2*x)", "Pi*Dirac(w - 2) + Pi*Dirac(w + 2)"},
        {"sin(x)", "I*(Pi*Dirac(w + 1) - Pi*Dirac(w - 1))"},
        {"exp(3*I*x)", "2*Pi*Dirac(w - 3)"},
        {"x^2/(x^2 + 1)", "2*Pi*Dirac(w) - Pi*exp(-abs(w))"},
    };
    for (const auto& c : deltas) {
        const Expr image = F(c.f);
        SCOPED_TRACE(std::string(c.f) + " -> " + S(image));
        // Each delta read as a bump e^(-u^2): equal sums of deltas give equal bumps.
        const auto bumps = [this](const Expr& e) {
            auto keep = [](const Expr&) -> std::optional<Expr> { return std::nullopt; };
            auto bump = [](Context& c, const Expr& x) -> std::optional<Expr> {
                if (!is_call(x, "Dirac")) return std::nullopt;
                return make_function_call(c, "exp", {make_neg(c, make_pow(c, x.operand(0), make_small_integer(c, 2)))});
            };
            return rewrite_bottom_up(ctx, e, keep, bump);
        };
        for (double w : {0.3, -1.7, 2.2}) {
            const auto [re, im] = parts_at(bumps(image), "w", w);
            const auto [ere, eim] = parts_at(bumps(P(c.image)), "w", w);
            EXPECT_NEAR(re, ere, 1e-12) << "w = " << w;
            EXPECT_NEAR(im, eim, 1e-12) << "w = " << w;
        }
    }
    for (const char* divergent : {"exp(-x)", "exp(-3*x)", "exp(x^2)", "exp(abs(x))", "x*exp(2*x)",
                                  "sin(x)*exp(-x)", "exp(-Pi*x)"}) {
        SCOPED_TRACE(divergent);
        try {
            const Expr image = F(divergent);
            ADD_FAILURE() << S(image);
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).find("no Fourier transform: the integral diverges"), 0u) << e.what();
        }
    }
    // Repeated and irrational real poles, and e^(a·x) with a constant a of no
    // real value (bounded for sqrt(-1)), have no rule: they once were called divergent.
    for (const char* held : {"sin(x^2)", "exp(y*x)", "x^(1/2)", "1/(x^4 + 1)", "x", "1/(x - 1)^2", "1/(x^2 - 2)",
                             "exp(sqrt(-1)*x)", "x*exp(log(-1)*x)"}) {
        SCOPED_TRACE(held);
        EXPECT_EQ(S(F(held)), "FourierTransform(" + S(P(held)) + ", x, w)");
    }
}

// The inverse is right for every t, negative t included: 1/(1 + I·w) is the
// image of e^(-t) for t > 0 and of 0 for t < 0.
TEST_F(FourierTest, InversesHoldForEveryT) {
    const struct {
        const char* F;
        double (*f)(double);
    } cases[] = {
        {"1/(1 + I*w)", [](double t) { return t > 0 ? std::exp(-t) : 0.0; }},
        {"3/(2 + I*w)", [](double t) { return t > 0 ? 3 * std::exp(-2 * t) : 0.0; }},
        {"1/(w^2 + 4)", [](double t) { return std::exp(-2 * std::fabs(t)) / 4; }},
        {"2/(1 + w^2)", [](double t) { return std::exp(-std::fabs(t)); }},
        {"sqrt(Pi)*exp(-w^2/4)", [](double t) { return std::exp(-t * t); }},
    };
    for (const auto& c : cases) {
        const Expr f = Finv(c.F);
        SCOPED_TRACE(std::string(c.F) + " -> " + S(f));
        for (double t : {-2.0, -0.5, 0.25, 1.5}) {
            const auto [re, im] = parts_at(f, "t", t);
            EXPECT_NEAR(re, c.f(t), 1e-12) << "t = " << t;
            EXPECT_NEAR(im, 0, 1e-12) << "t = " << t;
        }
    }
    // Forward then inverse gives the input back.
    for (const char* g : {"exp(-2*abs(x))", "x*exp(-x^2)", "1/(x^2 + 2*x + 5)^2"}) {
        const Expr back = inverse_fourier_transform(ctx, F(g), "x", "w");
        SCOPED_TRACE(std::string(g) + " -> " + S(back));
        for (double x : {-1.5, 0.75, 2.0}) {
            const auto [re, im] = parts_at(back, "x", x);
            EXPECT_NEAR(re, evaluate_numeric_bigfloat(P(g), {{"x", BigFloat(x, 64)}}, 64).to_double(), 1e-12);
            EXPECT_NEAR(im, 0, 1e-12);
        }
    }
    EXPECT_TRUE(holds_call(Finv("1/(w^4 + 1)"), "InverseFourierTransform"));
}

}  // namespace
}  // namespace tovalix

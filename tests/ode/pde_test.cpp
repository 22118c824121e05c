// Second-order PDE types by the sign of the discriminant; d'Alembert solutions substituted into the wave
// equation and its initial data; characteristic solutions substituted into their first-order equation.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "ode/pde_classify.h"
#include "ode/pde_solvers.h"
#include "simplify/assumptions.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/substitute.h"
#include "tests/support/fixture.h"
#include "tests/support/numeric.h"

namespace tovalix {
namespace {

// Fixture for PDE tests. The helpers normalize expressions so that residuals which vanish print as
// 0.
class Pde : public test_support::ParseFixture {
protected:
    // Library services are registered before each test, ahead of any classify or solve call.
    void SetUp() override { testing::register_layer_services(); }

    // Simplify, then expand and collect with the bound 10000, then simplify again, so equal
    // expressions reach the same printed form.
    Expr normal(const Expr& e) { return canonical_simplify(ctx, expand_and_collect(ctx, canonical_simplify(ctx, e), 10000)); }
    void expect_zero(const Expr& e, const char* what) {
        EXPECT_EQ(S(normal(e)), "0") << what << ": " << S(e);
    }
    // a - b built as a + (-1)*b.
    Expr minus(const Expr& a, const Expr& b) { return make_add(ctx, {a, make_mul(ctx, {make_small_integer(ctx, -1), b})}); }
    // Classifies a*u_xx + b*u_xy + c*u_yy in x and y. The assumptions default to none.
    std::string classify(const char* a, const char* b, const char* c, const Assumptions& facts = Assumptions()) {
        return classify_pde_second_order(ctx, P(a), P(b), P(c), "x", "y", facts);
    }
};

// D = b^2 - 4ac: positive means hyperbolic, negative elliptic, zero parabolic. (1, 2, 1) gives 4 -
// 4 = 0; (1, 0, 1) gives -4; (1, 0, -1) gives 4.
TEST_F(Pde, TypeFromTheSignOfTheDiscriminant) {
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* type;
    };
    const Case cases[] = {
        {"1", "2", "1", "parabolic"},
        {"1", "0", "1", "elliptic"},
        {"1", "0", "-1", "hyperbolic"},
        {"1", "0", "-1/1000000000000000", "hyperbolic"},  // exact: no tolerance
        {"x", "2*x", "x", "parabolic"},                   // 4x² - 4x² cancels
        {"1", "2*x", "x^2", "parabolic"},
        {"x^2 + 1", "0", "1", "elliptic"},                // -4x² - 4 < 0 everywhere
        {"y^2 + 1", "0", "-1", "hyperbolic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b + ", " + c.c);
        EXPECT_EQ(classify(c.a, c.b, c.c), c.type);
    }
}

// Once "type depends on the region" though D < 0 everywhere: signs of
// transcendental discriminants come from the bounds of exp, cosh and sin.
TEST_F(Pde, BoundedTranscendentalDiscriminants) {
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* type;
    };
    const Case cases[] = {
        {"exp(x)", "0", "1", "elliptic"},        // -4*exp(x) < 0
        {"1", "0", "exp(y)", "elliptic"},
        {"1", "0", "cosh(x)", "elliptic"},       // cosh >= 1
        {"1", "0", "2 + sin(x)", "elliptic"},    // -12 <= D <= -4
        {"1", "0", "-1 - cos(x)^2", "hyperbolic"},
        {"exp(x)", "2*exp(x)", "exp(x)", "parabolic"},
        {"1", "sinh(x)", "-exp(y)", "hyperbolic"},
        {"x^2 + exp(y)", "0", "1 + sqrt(x^2 + 1)", "elliptic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b + ", " + c.c);
        const std::string type = classify(c.a, c.b, c.c);
        EXPECT_EQ(type, c.type);
        // The discriminant has the named sign at points of the plane.
        const Expr D = minus(make_pow(ctx, P(c.b), make_small_integer(ctx, 2)),
                             make_mul(ctx, {make_small_integer(ctx, 4), P(c.a), P(c.c)}));
        // The sign is sampled at 4 x by 3 y values, 12 points, only as a cross-check of the exact
        // classification.
        for (const char* x : {"-3", "0", "1/2", "5"})
            for (const char* y : {"-2", "0", "7/3"}) {
                const double d = test_support::evaluate_double(
                    substitute_variable(ctx, substitute_variable(ctx, D, "x", P(x)), "y", P(y)), {});
                // A 1e-12 band counts as zero, so near-zero rounding of a parabolic D does not
                // flip its sign.
                const int sign = d > 1e-12 ? 1 : (d < -1e-12 ? -1 : 0);
                // For example, (1, sinh(x), -exp(y)) gives D = sinh(x)^2 + 4*exp(y) > 0, so the
                // expected sign is +1 at every sample.
                EXPECT_EQ(sign, std::string(c.type) == "hyperbolic" ? 1 : (std::string(c.type) == "elliptic" ? -1 : 0))
                    << x << ", " << y << ": " << d;
            }
    }
    // Changing sign: sin(x) takes both; an undecided sign is said so.
    try {
        (void)classify("sin(x)", "0", "1");
        // ADD_FAILURE rather than FAIL lets the test go on to the next block.
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // D = 0 - 4*sin(x)*1, printed as -4*sin(x) in the message.
        EXPECT_EQ(std::string(e.what()), "type depends on the region: -4*sin(x)");
    }
    // D = -4*(x - sin(x) + 1/1000000) is negative at x = 0 and positive for large negative x. Only
    // the message prefix is checked, via rfind at position 0.
    try {
        (void)classify("1", "0", "x - sin(x) + 1/1000000", Assumptions());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("type depends on the region", 0), 0u) << e.what();
    }
    // (x - 1)^2 + 1 > 0 is neither proved by its terms nor seen to change sign.
    try {
        (void)classify("1", "0", "-(x^2 - 2*x + 2)/4");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // An undecidable sign uses kUnsupported, unlike the kDomainError of a sign that is seen to
        // change.
        EXPECT_EQ(e.code(), static_cast<int>(ErrorCode::kUnsupported));
        // D = -4*1*(-(x^2 - 2x + 2)/4) = x^2 - 2x + 2, printed in normal order.
        EXPECT_EQ(std::string(e.what()), "the sign of the discriminant 2 + x^2 - 2*x could not be decided");
    }
}

// Once judged by a vote at (0,0), (1,0), (0,1): a = y answered "parabolic"
// though the equation is elliptic for y > 0 and hyperbolic for y < 0.
TEST_F(Pde, DiscriminantOfChangingSignIsARegionError) {
    // d is the expected discriminant; its normalized print must appear in the message.
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* d;
    };
    // For (1, x, 0), D = x^2, which is zero on x = 0 and positive elsewhere, so it is not one type
    // everywhere.
    const Case cases[] = {
        {"y", "0", "1", "-4*y"},
        {"k", "0", "1", "-4*k"},  // a parameter nothing is known of
        {"1", "0", "(y - x)/4", "x - y"},
        {"-x^2 - y^2", "0", "1/4", "x^2 + y^2"},  // parabolic at the origin only
        {"1", "x", "0", "x^2"},                   // parabolic on the line x = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + ", " + c.b + ", " + c.c);
        try {
            (void)classify(c.a, c.b, c.c);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), static_cast<int>(ErrorCode::kDomainError));
            // The expected text is normalized the same way, so term order matches the message.
            EXPECT_EQ(std::string(e.what()), "type depends on the region: " + S(normal(P(c.d))));
        }
    }
}

// With k > 0, D = -4k < 0: elliptic. With y < 0, -4y > 0: hyperbolic. k*y^2 + k gives -4k*(y^2 +
// 1) < 0.
TEST_F(Pde, AssumptionsDecideTheSign) {
    Assumptions facts;
    facts.assume("k", AssumptionKind::positive);
    facts.assume("y", AssumptionKind::negative);
    EXPECT_EQ(classify("k", "0", "1", facts), "elliptic");
    EXPECT_EQ(classify("y", "0", "1", facts), "hyperbolic");
    EXPECT_EQ(classify("k*y^2 + k", "0", "1", facts), "elliptic");
}

TEST_F(Pde, DalembertSolvesTheWaveEquationAndItsData) {
    struct Case {
        const char* f;
        const char* g;
        const char* c;
    };
    const Case cases[] = {
        {"sin(x)", "0", "1"},
        {"0", "cos(x)", "2"},
        {"0", "x^2", "1"},
        {"x^3", "x", "c"},  // a symbolic speed
        {"exp(-x)", "1/(1 + x^2)", "1/2"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(std::string(cs.f) + ", " + cs.g + ", " + cs.c);
        const Expr f = P(cs.f), g = P(cs.g), c = P(cs.c);
        // Arguments are the initial displacement f, the velocity g, the speed c, the space
        // variable and the time variable.
        const Expr u = solve_wave_dalembert(ctx, f, g, c, "x", "t");
        // The placeholder symbol is absent, so the integral of g was found in closed form.
        EXPECT_TRUE(is_free_of_variable(u, "_Integral_dAlembert"));
        const Expr u_tt = differentiate(ctx, differentiate(ctx, u, "t"), "t");
        const Expr u_xx = differentiate(ctx, differentiate(ctx, u, "x"), "x");
        // The residual u_tt - c^2*u_xx must normalize to 0; the initial data are checked next.
        expect_zero(minus(u_tt, make_mul(ctx, {make_pow(ctx, c, make_small_integer(ctx, 2)), u_xx})), "u_tt - c^2 u_xx");
        const Expr zero = make_small_integer(ctx, 0);
        expect_zero(minus(substitute_variable(ctx, u, "t", zero), f), "u(x, 0) - f");
        expect_zero(minus(substitute_variable(ctx, differentiate(ctx, u, "t"), "t", zero), g), "u_t(x, 0) - g");
    }
    // (1/2)*integral of s^2 from x - t to x + t = ((x + t)^3 - (x - t)^3)/6 = x^2*t + t^3/3.
    expect_zero(minus(solve_wave_dalembert(ctx, P("0"), P("x^2"), P("1"), "x", "t"), P("x^2*t + t^3/3")),
                "g = x^2, c = 1");
}

TEST_F(Pde, DalembertRefusesZeroSpeedAndKeepsAnUnknownIntegral) {
    // Both a literal zero speed and x - x, which simplifies to zero, throw.
    for (const char* c : {"0", "x - x"}) {
        SCOPED_TRACE(c);
        EXPECT_THROW((void)solve_wave_dalembert(ctx, P("sin(x)"), P("1"), P(c), "x", "t"), Error);
    }
    // exp(x^2) has no elementary antiderivative, so the placeholder integral stays in the answer.
    const Expr u = solve_wave_dalembert(ctx, P("0"), P("exp(x^2)"), P("3"), "x", "t");
    EXPECT_FALSE(is_free_of_variable(u, "_Integral_dAlembert")) << S(u);
    // An empty name for the space variable is refused with an Error.
    EXPECT_THROW((void)solve_wave_dalembert(ctx, P("x"), P("0"), P("1"), "", "t"), Error);
}

// Solves a*u_x + b*u_y = c with constant coefficients. Case 4: 3*u_x - 2*u_y = 5 gives 5x/3 plus a
// term in xi = -2x - 3y, and 3*(-2) + (-2)*(-3) = 0.
TEST_F(Pde, CharacteristicSolutionsSatisfyTheirEquation) {
    struct Case {
        const char* a;
        const char* b;
        const char* c;
        const char* solution;
    };
    const Case cases[] = {
        {"1", "1", "0", "F_char*(x - y)"},
        {"2", "0", "4", "2*x + F_char*y"},
        {"0", "3", "6", "2*y + F_char*x"},
        {"3", "-2", "5", "5*x/3 + F_char*(-2*x - 3*y)"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(std::string(cs.a) + ", " + cs.b + ", " + cs.c);
        const Expr a = P(cs.a), b = P(cs.b), c = P(cs.c);
        // Arguments are the coefficients, the two variables and the name of the unknown.
        const QuasilinearPDEResult r = solve_quasilinear_pde(ctx, a, b, c, "x", "y", "u");
        ASSERT_TRUE(r.solution);
        EXPECT_EQ(r.method, "quasilinear");
        EXPECT_EQ(r.description, "Constant-coefficient quasilinear PDE solved by characteristics");
        EXPECT_EQ(S(normal(r.solution)), S(normal(P(cs.solution))));
        // Applies the operator a*d/dx + b*d/dy to any expression.
        auto lhs = [&](const Expr& v) {
            return make_add(ctx, {make_mul(ctx, {a, differentiate(ctx, v, "x")}),
                                  make_mul(ctx, {b, differentiate(ctx, v, "y")})});
        };
        expect_zero(minus(lhs(r.solution), c), "a u_x + b u_y - c");
        // ξ is invariant along the characteristics, so any function of it may stand for F_char·ξ.
        ASSERT_EQ(r.characteristics.size(), 1u);
        expect_zero(lhs(r.characteristics[0]), "a xi_x + b xi_y");
    }
    // a = b = 0 leaves no derivative, so the result carries no solution, only a description.
    const QuasilinearPDEResult degenerate = solve_quasilinear_pde(ctx, P("0"), P("0"), P("5"), "x", "y", "u");
    EXPECT_FALSE(degenerate.solution);
    EXPECT_EQ(degenerate.description, "Degenerate PDE: all coefficients zero");
    // A variable coefficient x yields no solution by description; here the empty names bring no
    // Error.
    const QuasilinearPDEResult variable = solve_quasilinear_pde(ctx, P("x"), P("1"), P("0"), "", "", "");
    EXPECT_FALSE(variable.solution);
    EXPECT_EQ(variable.description, "Non-constant quasilinear PDE: requires symbolic ODE integration");
    // An empty name for the unknown throws.
    EXPECT_THROW((void)solve_quasilinear_pde(ctx, P("1"), P("1"), P("0"), "x", "y", ""), Error);
}

}  // namespace
}  // namespace tovalix

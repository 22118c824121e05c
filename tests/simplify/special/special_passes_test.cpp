// The special-function passes: a table of cases per pass, each rewritten form checked against the original at random points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/bigfloat_functions.h"
#include "base/error.h"
#include "expr/builders.h"
#include "numeric/bessel_j_numeric.h"
#include "simplify/pipeline.h"
#include "simplify/special/sweep.h"
#include "simplify/special/special_passes.h"
#include "special_pass_support.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

using special_test::PassCase;
using special_test::Pass;
using special_test::run_pass_table;

// canon parses a string and brings it to canonical form. apply runs one pass on that form and
// prints the result, so expected strings are in printer syntax.
class SpecialPassTest : public ::testing::Test {
protected:
    Expr canon(const std::string& s) { return canonical_simplify(ctx, parse_expression(ctx, s)); }
    std::string apply(Pass pass, const std::string& s) { return expr_to_string(pass(ctx, canon(s))); }
    Context ctx;
};

TEST_F(SpecialPassTest, Gamma) {
    // Each row gives an input and its printed result. A nullptr row demands the identical node
    // back, compared by pointer. Integer arguments are evaluated up to 20, and Gamma(21) stays.
    // Poles at 0 and negative integers stay. Half-integers give rational multiples of sqrt(Pi).
    // Gamma(x+1) takes exactly one recurrence step, while Gamma(x+2) and a shifted sum of two
    // symbols stay.
    run_pass_table(ctx, simplify_pass_gamma,
                   {
                       {"Gamma(1)", "1"},
                       {"Gamma(2)", "1"},
                       {"Gamma(5)", "24"},
                       {"Gamma(20)", "121645100408832000"},
                       {"Gamma(1/2)", "sqrt(Pi)"},
                       {"Gamma(5/2)", "3/4*sqrt(Pi)"},
                       {"Gamma(-1/2)", "-2*sqrt(Pi)"},
                       {"Gamma(-3/2)", "4/3*sqrt(Pi)"},
                       {"Gamma(x+1)", "x*Gamma(x)"},
                       {"Gamma(1+y)", "y*Gamma(y)"},
                       {"sin(Gamma(4)) + Gamma(x)", "sin(6) + Gamma(x)"},
                       {"Gamma(21)", nullptr},
                       {"Gamma(0)", nullptr},
                       {"Gamma(-3)", nullptr},
                       {"Gamma(1/3)", nullptr},
                       {"Gamma(x+2)", nullptr},
                       {"Gamma(x+y+1)", nullptr},
                       {"x + y", nullptr},
                   });
}

TEST_F(SpecialPassTest, GammaAtHugeHalfIntegersStays) {
    // The exact factor of Gamma(k + 1/2) grows without bound: far out the call stays.
    for (const char* s : {"Gamma(4003/2)", "Gamma(-4003/2)", "Gamma(18446744073709551617/2)"}) {
        SCOPED_TRACE(s);
        Expr in = canon(s);
        EXPECT_EQ(simplify_pass_gamma(ctx, in).get(), in.get());
    }
    // Within the bound the value is exact: Gamma(3999/2) = r*sqrt(Pi) with r a number.
    Expr big = simplify_pass_gamma(ctx, canon("Gamma(3999/2)"));
    // Only the shape is checked: a product whose first operand is a number. The value of that
    // factor is not compared.
    ASSERT_TRUE(big.is_mul());
    EXPECT_TRUE(big.operand(0).is_number());
}

TEST_F(SpecialPassTest, ErfZetaSteps) {
    // Only the argument 0 is evaluated. Erf(1) stays, and Erf(-x) is not turned into -Erf(x).
    run_pass_table(ctx, simplify_pass_erf, {{"Erf(0)", "0"}, {"Erfc(0)", "1"}, {"Erf(1)", nullptr}, {"Erf(-x)", nullptr}});
    // Even positive arguments up to 10 give rational multiples of Pi^n, and Zeta(12) stays.
    // Negative arguments give rationals within a bounded range: Zeta(-4) gives 0, yet Zeta(-6)
    // stays. The pole at 1, Zeta(3) and Zeta(1/2) stay.
    run_pass_table(ctx, simplify_pass_zeta,
                   {
                       {"Zeta(0)", "-1/2"},
                       {"Zeta(2)", "1/6*Pi^2"},
                       {"Zeta(4)", "1/90*Pi^4"},
                       {"Zeta(10)", "1/93555*Pi^10"},
                       {"Zeta(-1)", "-1/12"},
                       {"Zeta(-3)", "1/120"},
                       {"Zeta(-4)", "0"},
                       {"Zeta(-5)", "-1/252"},
                       {"Zeta(12)", nullptr},
                       {"Zeta(1)", nullptr},
                       {"Zeta(3)", nullptr},
                       {"Zeta(-6)", nullptr},
                       {"Zeta(1/2)", nullptr},
                   });
    // Heaviside(0) is taken as 1/2 and Sign(0) as 0. Dirac is evaluated only away from 0, so
    // Dirac(0) stays.
    run_pass_table(ctx, simplify_pass_step_functions,
                   {
                       {"Heaviside(-3)", "0"},
                       {"Heaviside(0)", "1/2"},
                       {"Heaviside(2/3)", "1"},
                       {"Sign(-1/2)", "-1"},
                       {"Sign(0)", "0"},
                       {"Dirac(5)", "0"},
                       {"Dirac(0)", nullptr},
                       {"Heaviside(x)", nullptr},
                   });
}

TEST_F(SpecialPassTest, Bessel) {
    run_pass_table(ctx, simplify_pass_bessel,
                   {
                       {"BesselJ(0, 0)", "1"},
                       {"BesselJ(3, 0)", "0"},
                       {"BesselJ(1/2, 0)", "0"},
                       {"BesselI(0, 0)", "1"},
                       {"BesselI(2, 0)", "0"},
                       {"BesselY(1, 0)", nullptr},
                       {"BesselK(1/2, 0)", nullptr},
                       {"BesselJ(-1/2, 0)", nullptr},
                       {"BesselJ(-3, x)", "-BesselJ(3, x)"},
                       {"BesselJ(-2, x)", "BesselJ(2, x)"},
                       {"BesselY(-3, x)", "-BesselY(3, x)"},
                       {"BesselI(-3, x)", "BesselI(3, x)"},
                       {"BesselJ(-1, 0)", "-BesselJ(1, 0)"},
                       {"BesselJ(1/2, x)", "sin(x)*sqrt(2*(Pi*x)^-1)"},
                       {"BesselJ(-1/2, x)", "cos(x)*sqrt(2*(Pi*x)^-1)"},
                       {"BesselJ(3/2, x)", "(-cos(x) + x^-1*sin(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselJ(-3/2, x)", "(-sin(x) - x^-1*cos(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselJ(5/2, x)", "((-1 + 3*x^-2)*sin(x) - 3*x^-1*cos(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselY(1/2, x)", "-cos(x)*sqrt(2*(Pi*x)^-1)"},
                       {"BesselY(-1/2, x)", "sin(x)*sqrt(2*(Pi*x)^-1)"},
                       {"BesselY(3/2, x)", "(-sin(x) - x^-1*cos(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselY(-3/2, x)", "-(-cos(x) + x^-1*sin(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselI(1/2, x)", "sinh(x)*sqrt(2*(Pi*x)^-1)"},
                       {"BesselI(-1/2, x)", "sqrt(2*(Pi*x)^-1)*cosh(x)"},
                       {"BesselI(3/2, x)", "(-x^-1*sinh(x) + cosh(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselI(-3/2, x)", "(-x^-1*cosh(x) + sinh(x))*sqrt(2*(Pi*x)^-1)"},
                       {"BesselK(1/2, x)", "sqrt(Pi*(2*x)^-1)*exp(-x)"},
                       {"BesselK(-1/2, x)", "sqrt(Pi*(2*x)^-1)*exp(-x)"},
                       {"BesselK(3/2, x)", "(1 + x^-1)*sqrt(Pi*(2*x)^-1)*exp(-x)"},
                       {"BesselK(-3/2, x)", "(1 + x^-1)*sqrt(Pi*(2*x)^-1)*exp(-x)"},
                       {"BesselJ(1/2, BesselJ(0, 0))", "sqrt(2*Pi^-1)*sin(1)"},
                       {"BesselJ(0, x)", nullptr},
                       {"BesselJ(1, x)", nullptr},
                       {"BesselJ(-5/2, x)", nullptr},
                       {"BesselY(5/2, x)", nullptr},
                       {"BesselI(5/2, x)", nullptr},
                       {"BesselK(5/2, x)", nullptr},
                       {"BesselJ(n, x)", nullptr},
                   });
}

TEST_F(SpecialPassTest, BesselOfIntegerOrderInDoubles) {
    // At x = 0 the results must be exact, not just close.
    EXPECT_EQ(bessel_j_integer_order(0, 0.0), 1.0);
    EXPECT_EQ(bessel_j_integer_order(3, 0.0), 0.0);
    // Against MPFR's jn, which is correctly rounded.
    for (int n : {0, 1, 2, 5, 17, -3, -4}) {
        // The orders include negatives, and the arguments include a negative value and the large
        // 2.5e4.
        for (double x : {0.5, 1.0, 2.0, 7.25, 30.0, 100.0, -2.0, 2.5e4}) {
            SCOPED_TRACE(std::to_string(n) + " " + std::to_string(x));
            // The double x converts exactly into the 200-bit value. The correctly rounded result
            // is then rounded once more, to double.
            BigFloat ref(200), a(x, 200);
            mpfr_jn(ref.get(), n, a.get(), MPFR_RNDN);
            double r = ref.to_double();
            // The tolerance is 1e-13 times |r| when |r| >= 1, and an absolute 1e-13 below that.
            // Values near a zero of J are therefore not held to relative accuracy.
            EXPECT_NEAR(bessel_j_integer_order(n, x), r, 1e-13 * std::max(1.0, std::fabs(r)));
        }
    }
    // A NaN argument must give NaN.
    EXPECT_TRUE(std::isnan(bessel_j_integer_order(1, std::nan(""))));
    // J_1 is odd, so a negative argument must give exactly the negated value.
    EXPECT_EQ(bessel_j_integer_order(1, -2.0), -bessel_j_integer_order(1, 2.0));
}

TEST_F(SpecialPassTest, Hypergeometric) {
    // At z = 1, Gauss's sum is left as a Gamma quotient for the gamma pass. For example, (1, 1, 3,
    // 1) gives Gamma(3)Gamma(1)/Gamma(2)^2, which is 2 later. A non-positive integer first
    // parameter terminates the series. (-2, 3/2, 1/2, z) is 1 - 6z + 5z^2, which at z = -3/4 gives
    // 133/16. Degree -11, a negative second parameter, and symbolic b or c stay.
    run_pass_table(ctx, simplify_pass_hypergeometric,
                   {
                       {"Hypergeometric2F1(1, 1, 3, 1)", "Gamma(2)^-2*Gamma(3)*Gamma(1)"},
                       {"Hypergeometric2F1(1/3, 1/4, 2, 1)", "Gamma(5/3)^-1*Gamma(7/4)^-1*Gamma(17/12)*Gamma(2)"},
                       {"Hypergeometric2F1(3, -2, 2, 1)", "0"},
                       {"Hypergeometric2F1(-2, 1, 1, z)", "1 + z^2 - 2*z"},
                       {"Hypergeometric2F1(-1, 2, 3, z)", "1 - 2/3*z"},
                       {"Hypergeometric2F1(-3, -1, 2, z)", "1 + 3/2*z"},
                       {"Hypergeometric2F1(-3, 1/2, 5/2, z)", "1 + 9/35*z^2 - 3/5*z - 1/21*z^3"},
                       {"Hypergeometric2F1(-2, 3/2, 1/2, 1)", "0"},
                       {"Hypergeometric2F1(-2, 3/2, 1/2, -3/4)", "133/16"},
                       {"sin(Hypergeometric2F1(-1, 1, 1, z))", "sin(1 - z)"},
                       // divergent at 1: no value by Gauss's theorem
                       {"Hypergeometric2F1(1, 1, 3/2, 1)", nullptr},
                       {"Hypergeometric2F1(1/2, 1/2, 1, 1)", nullptr},
                       {"Hypergeometric2F1(a, 1, 2, 1)", nullptr},
                       // symbolic parameters of a terminating series stay
                       {"Hypergeometric2F1(-2, b, 1, z)", nullptr},
                       {"Hypergeometric2F1(-2, 1, c, z)", nullptr},
                       {"Hypergeometric2F1(-2, b, c, 1)", nullptr},
                       {"Hypergeometric2F1(0, b, c, z)", nullptr},
                       {"Hypergeometric2F1(-11, 1, 1, z)", nullptr},
                       {"Hypergeometric2F1(1/2, 1, 1, z)", nullptr},
                       {"Hypergeometric2F1(1, -2, 1, z)", nullptr},
                       // convergent numeric arguments stay
                       {"Hypergeometric2F1(1, 1, 2, 1/2)", nullptr},
                       {"Hypergeometric2F1(1/3, 2/3, 5/4, -1/2)", nullptr},
                   });
}

TEST_F(SpecialPassTest, HypergeometricTransformationsReachConvergence) {
    // Pfaff's transformation for a divergent argument: z <= -1 goes to z/(z-1).
    run_pass_table(ctx, simplify_pass_hypergeometric,
                   {
                       {"Hypergeometric2F1(1, 1, 2, -3)", "1/4*Hypergeometric2F1(1, 1, 2, 3/4)"},
                       {"Hypergeometric2F1(1/2, 1/3, 3/2, -1)", "2^(-1/2)*Hypergeometric2F1(1/2, 7/6, 3/2, 1/2)"},
                       // Euler's transformation into a terminating call
                       {"Hypergeometric2F1(3, 5/2, 1, 1/3)", "*", 0.1, 0.9},
                       // Pfaff's transformation into a terminating call (c - b = -2)
                       {"Hypergeometric2F1(1/2, 3, 1, 1/4)", "*", 0.1, 0.9},
                       // the quadratic transformation (c = 2b) into a terminating call
                       {"Hypergeometric2F1(8/3, 1/3, 2/3, 1/2)", "*", 0.1, 0.9},
                   });
    // Euler's transformation gives the factor (1 - z)^(c-a-b) = (2/3)^(1-3-5/2) = (2/3)^(-9/2).
    // The new parameters are c-a = -2 and c-b = -3/2, so the series terminates.
    EXPECT_EQ(apply(simplify_pass_hypergeometric, "Hypergeometric2F1(3, 5/2, 1, 1/3)"),
              "(2/3)^(-9/2)*Hypergeometric2F1(-2, -3/2, 1, 1/3)");
    // Pfaff's transformation on a gives the factor (1 - 1/4)^(-1/2), the new argument (1/4)/(1/4 -
    // 1) = -1/3, and c-b = -2. The negative integer is printed first.
    EXPECT_EQ(apply(simplify_pass_hypergeometric, "Hypergeometric2F1(1/2, 3, 1, 1/4)"),
              "(3/4)^(-1/2)*Hypergeometric2F1(-2, 1/2, 1, -1/3)");
    // Here c = 2/3 = 2b, which the quadratic transformation needs. The result has first parameter
    // -1, so it terminates.
    EXPECT_EQ(apply(simplify_pass_hypergeometric, "Hypergeometric2F1(8/3, 1/3, 2/3, 1/2)"),
              "(1/2)^(-4/3)*Hypergeometric2F1(-1, 4/3, 5/6, -1/8)");
    // No rule takes a call back: repeated application comes to rest.
    for (const char* s : {"Hypergeometric2F1(1, 1, 2, -3)", "Hypergeometric2F1(2, 3, 4, -7/2)",
                          "Hypergeometric2F1(1, 2, 4, 1/2)", "Hypergeometric2F1(a, b, c, -2)",
                          "Hypergeometric2F1(3, 5/2, 1, 1/3)", "Hypergeometric2F1(1/2, 1/3, 3/2, -5)"}) {
        SCOPED_TRACE(s);
        Expr e = canon(s);
        int changes = 0;
        for (int round = 0; round < 6; ++round) {
            Expr next = canonical_simplify(ctx, apply_special_passes(ctx, e));
            // Equality of Expr values ends the loop, unlike the pointer checks used in the pass
            // tables.
            if (next == e) break;
            ++changes;
            e = next;
        }
        EXPECT_LE(changes, 3) << expr_to_string(e);
    }
}

// The driver's rounds: every pass, then the pipeline without expansion, until
// nothing changes (at most 3 rounds); values produced for a later pass
// (Gamma calls of the hypergeometric and Beta passes) are taken up.
TEST_F(SpecialPassTest, RoundsComeToRest) {
    // Gamma runs before the hypergeometric and beta passes, so the Gamma calls those passes
    // produce are evaluated in the next round. For example, Beta(2, 3) = Gamma(2)Gamma(3)/Gamma(5)
    // = 2/24 = 1/12. The last row cancels: Pi^2/6 + Pi^2/6 - 2*Pi^2/6 = 0.
    const std::pair<const char*, const char*> cases[] = {
        {"Hypergeometric2F1(1, 1, 3, 1)", "2"},
        {"Beta(2, 3)", "1/12"},
        {"Beta(1/2, 3/2)", "1/2*Pi"},
        {"BesselJ(-1, 0)", "0"},
        {"Hypergeometric2F1(3, 5/2, 1, 1/3)", "*"},
        {"Hypergeometric2F1(1/2, 3, 1, 1/4)", "*"},
        {"Hypergeometric2F1(1, 1, 2, -3)", "*"},
        {"Zeta(2) + Polygamma(1, 1) - 2*dilog(1)", "0"},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        Expr original = canon(in);
        Expr e = original;
        int rounds = 0;
        // After a break, `rounds` counts only the rounds that changed something, and that count
        // must be at most 3.
        for (; rounds < 5; ++rounds) {
            SimplifyOptions no_expand;
            no_expand.expand = false;
            Expr next = simplify_pipeline(ctx, apply_special_passes(ctx, e), no_expand);
            if (next == e) break;
            e = next;
        }
        EXPECT_LE(rounds, 3);
        if (std::string(expected) != "*") {
            EXPECT_EQ(expr_to_string(e), expected);
        }
        // Every input is numeric, so an empty point suffices. The default 128 bits is used.
        special_test::expect_same_value(original, e, {});
    }
}

// The whole simplification runs every pass of the table: one input per pass
// that only that pass simplifies (the pipeline alone leaves it as it is).
TEST_F(SpecialPassTest, WholeSimplificationRunsEveryPass) {
    // One row per table entry, in table order. The array length is the pass count, so adding a
    // pass needs a new row here.
    const std::pair<const char*, const char*> needs[kSpecialFunctionPassCount] = {
        {"Gamma(5)", "24"},
        {"Erf(0)", "0"},
        {"Zeta(2)", "1/6*Pi^2"},
        {"BesselJ(0, 0)", "1"},
        {"Hypergeometric2F1(1, 1, 3, 1)", "2"},
        {"LegendreP(2, y)", "1/2*(-1 + 3*y^2)"},
        {"AiryAi(0)", "1/3*Gamma(2/3)^-1*3^(1/3)"},
        {"Polylog(2, 1)", "1/6*Pi^2"},
        {"Polygamma(1, 1)", "1/6*Pi^2"},
        {"Beta(2, 3)", "1/12"},
        {"fibonacci(10)", "55"},
        {"ChebyshevT(2)", "-1 + 2*x^2"},
        {"EllipticK(0)", "1/2*Pi"},
        {"Heaviside(2)", "1"},
    };
    for (std::size_t i = 0; i < kSpecialFunctionPassCount; ++i) {
        const auto& [in, expected] = needs[i];
        SCOPED_TRACE(special_function_pass_table[i].name);
        const Expr e = parse_expression(ctx, in);
        // The pipeline without the special passes must not already reach the expected text. This
        // proves each row really depends on its own pass.
        EXPECT_NE(expr_to_string(simplify_pipeline(ctx, e, SimplifyOptions{})), expected);
        EXPECT_EQ(expr_to_string(simplify_full(ctx, e, nullptr)), expected) << in;
    }
    // Two passes feed one sum: 2 + 1/12 = 25/12.
    EXPECT_EQ(expr_to_string(simplify_full(ctx, parse_expression(ctx, "Hypergeometric2F1(1, 1, 3, 1) + Beta(2, 3)"), nullptr)),
              "25/12");
    // A call that diverges at 1 passes through the whole simplification unchanged.
    EXPECT_EQ(expr_to_string(simplify_full(ctx, parse_expression(ctx, "Hypergeometric2F1(1, 1, 3/2, 1)"), nullptr)),
              "Hypergeometric2F1(1, 1, 3/2, 1)");
}

// Values in pi print as the parser reads them back: the printed result parses
// and simplifies to the same node, and cancels against the pi a user types.
TEST_F(SpecialPassTest, PiValuesRoundTrip) {
    const std::pair<const char*, const char*> cases[] = {
        {"Gamma(1/2)^2 - Pi", "0"},  // was -Pi + Pi()
        {"Zeta(2) - pi^2/6", "0"},
        {"Beta(1/2, 1/2) - EllipticK(0)*2", "0"},
        {"Polylog(2, -1) + Pi^2/12", "0"},
        {"BesselK(1/2, x)", nullptr},
        {"Gamma(5/2)*Zeta(4)", nullptr},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        const Expr r = simplify_full(ctx, parse_expression(ctx, in), nullptr);
        const std::string text = expr_to_string(r);
        // nullptr rows check only the round trip, not a fixed text.
        if (expected) {
            EXPECT_EQ(text, expected);
        }
        // The printed text must contain no empty call parentheses, so constants are never printed
        // in a call form.
        EXPECT_EQ(text.find("()"), std::string::npos) << text;
        // Parsing the printed text and simplifying again must give an equal expression.
        EXPECT_EQ(simplify_full(ctx, parse_expression(ctx, text), nullptr), r) << text;
    }
}

TEST_F(SpecialPassTest, HypergeometricPoleOfTheTerminatingSeries) {
    // The second coefficient of the terminating series divides by (c)_2 = c(c+1) = (-1)(0) = 0.
    // The pass throws Error 201 rather than returning a result.
    try {
        simplify_pass_hypergeometric(ctx, canon("Hypergeometric2F1(-2, 1, -1, z)"));
        FAIL() << "expected Error 201";
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), 201);
        EXPECT_STREQ(err.what(), "division by zero");
    }
}

TEST_F(SpecialPassTest, Legendre) {
    // Degrees up to 5 expand, and LegendreP(7, y) stays. The argument need not be a symbol, as
    // sin(t) shows. At ±1 any integer degree is evaluated, including -3, which equals degree 2 and
    // gives 1 at -1. Non-integer or symbolic degree stays, as does LegendreQ.
    run_pass_table(ctx, simplify_pass_legendre,
                   {
                       {"LegendreP(0, y)", "1"},
                       {"LegendreP(1, sin(t))", "sin(t)"},
                       {"LegendreP(2, y)", "1/2*(-1 + 3*y^2)"},
                       {"LegendreP(3, y)", "1/2*(5*y^3 - 3*y)"},
                       {"LegendreP(4, y)", "1/8*(3 + 35*y^4 - 30*y^2)"},
                       {"LegendreP(5, y)", "1/8*(63*y^5 - 70*y^3 + 15*y)"},
                       {"LegendreP(7, 1)", "1"},
                       {"LegendreP(7, -1)", "-1"},
                       {"LegendreP(6, -1)", "1"},
                       {"LegendreP(-3, -1)", "1"},
                       {"LegendreP(7, y)", nullptr},
                       {"LegendreP(7, 1/2)", nullptr},
                       {"LegendreP(1/2, x)", nullptr},
                       {"LegendreP(m, x)", nullptr},
                       {"LegendreQ(2, x)", nullptr},
                   });
}

TEST_F(SpecialPassTest, OrthogonalPolynomials) {
    // One-argument calls are polynomials in x, which is why the random point always binds x. The
    // second argument is a parameter, as in Laguerre's 1/2 and Gegenbauer's 3/2. Negative,
    // fractional, symbolic and huge degrees stay. JacobiP with symbolic parameters expands at
    // degree 2 but stays at degree 3.
    run_pass_table(ctx, simplify_pass_orthogonal_polynomials,
                   {
                       {"ChebyshevT(0)", "1"},
                       {"ChebyshevT(1)", "x"},
                       {"ChebyshevT(2)", "-1 + 2*x^2"},
                       {"ChebyshevT(5)", "5*x - 20*x^3 + 16*x^5"},
                       {"ChebyshevU(2)", "-1 + 4*x^2"},
                       {"ChebyshevU(4)", "1 - 12*x^2 + 16*x^4"},
                       {"HermiteH(2)", "-2 + 4*x^2"},
                       {"HermiteH(5)", "32*x^5 - 160*x^3 + 120*x"},
                       {"LaguerreL(2)", "1 + 1/2*x^2 - 2*x"},
                       {"LaguerreL(3, 1/2)", "35/16 - 35/8*x - 1/6*x^3 + 7/4*x^2"},
                       {"GegenbauerC(3, 3/2)", "35/2*x^3 - 15/2*x"},
                       {"GegenbauerC(1, a)", "2*x*a"},
                       {"JacobiP(0, a, b)", "1"},
                       {"JacobiP(2, 0, 0)", "-1/2 + 3/2*x^2"},
                       {"sin(ChebyshevT(2)) + 1", "1 + sin(-1 + 2*x^2)"},
                       {"ChebyshevT(-1)", nullptr},
                       {"HermiteH(3/2)", nullptr},
                       {"ChebyshevT(k)", nullptr},
                       {"JacobiP(3, a, b)", nullptr},
                       {"ChebyshevT(100000)", nullptr},
                       // symbolic parameters: expanded polynomials in x and the parameter
                       {"GegenbauerC(3, a)", "*"},
                       {"LaguerreL(3, a)", "*"},
                       {"JacobiP(1, a, b)", "*"},
                       {"JacobiP(2, a, b)", "*"},
                       {"JacobiP(2, 1/2, 3)", "*"},
                   });
}

TEST_F(SpecialPassTest, OrthogonalPolynomialsOfHighDegree) {
    // Built on exact coefficients: a degree far beyond what nested expansion
    // could reach comes out quickly, and agrees with the recurrence.
    Expr in = canon("ChebyshevT(300)");
    // T_300 has only the even powers x^0 through x^300, which makes 151 terms.
    Expr out = simplify_pass_orthogonal_polynomials(ctx, in);
    ASSERT_TRUE(out.is_add());
    EXPECT_EQ(out.operand_count(), 151u);
    // x = 0.3 is bound at 400 bits, evaluated to 100 bits, and compared at 25 digits.
    BigFloatValues at{{"x", BigFloat("0.3", 400)}};
    // T_300(cos t) = cos(300 t)
    BigFloat v = evaluate_numeric_bigfloat(out, at, 100);
    BigFloat ref = evaluate_numeric_bigfloat(canon("cos(300*acos(3/10))"), {}, 100);
    EXPECT_EQ(v.to_string(25), ref.to_string(25));
}

TEST_F(SpecialPassTest, EllipticAndSequences) {
    // Harmonic(4) = 1 + 1/2 + 1/3 + 1/4 = 25/12. In Harmonic(fibonacci(5)), the inner call becomes
    // 5 within the same pass, giving H_5 = 137/60. BernoulliB(1) is -1/2. Negative, fractional and
    // symbolic arguments stay, as do DirichletEta(3) and DirichletBeta(3).
    run_pass_table(ctx, simplify_pass_number_sequences,
                   {
                       {"DirichletEta(1)", "log(2)"},
                       {"DirichletEta(2)", "1/12*Pi^2"},
                       {"DirichletEta(0)", "1/2"},
                       {"DirichletEta(-1)", "1/4"},
                       {"DirichletBeta(1)", "1/4*Pi"},
                       {"DirichletBeta(0)", "1/2"},
                       {"DirichletBeta(2)", "Catalan"},
                       {"Harmonic(0)", "0"},
                       {"Harmonic(4)", "25/12"},
                       {"fibonacci(0)", "0"},
                       {"fibonacci(1)", "1"},
                       {"fibonacci(2)", "1"},
                       {"fibonacci(10)", "55"},
                       {"fibonacci(100)", "354224848179261915075"},
                       {"BernoulliB(0)", "1"},
                       {"BernoulliB(1)", "-1/2"},
                       {"BernoulliB(2)", "1/6"},
                       {"BernoulliB(3)", "0"},
                       {"BernoulliB(12)", "-691/2730"},
                       {"BernoulliB(30)", "8615841276005/14322"},
                       {"Harmonic(fibonacci(5))", "137/60"},
                       {"DirichletEta(3)", nullptr},
                       {"DirichletEta(1/2)", nullptr},
                       {"DirichletEta(s)", nullptr},
                       {"DirichletBeta(3)", nullptr},
                       {"Harmonic(-1)", nullptr},
                       {"Harmonic(5/2)", nullptr},
                       {"BernoulliB(-2)", nullptr},
                       {"sin(x)", nullptr},
                   });
    // EllipticK(1) is infinite and stays. The last row requires a call inside a sum to be
    // rewritten too.
    run_pass_table(ctx, simplify_pass_elliptic,
                   {
                       {"EllipticK(0)", "1/2*Pi"},
                       {"EllipticE(0)", "1/2*Pi"},
                       {"EllipticE(1)", "1"},
                       {"EllipticK(1)", nullptr},
                       {"1 + EllipticK(0)", "1 + 1/2*Pi"},  // was left: only a lone call was looked at
                   });
}

TEST_F(SpecialPassTest, GrowingSequencesAreCapped) {
    // Far beyond the bounds the calls stay, at once, whatever the size of n
    // (the values themselves would take hours and gigabytes).
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    // Each call must come back as the same node, including an argument beyond 64 bits and the
    // negative fibonacci(-5).
    for (const char* s : {"Harmonic(10000000000)", "fibonacci(10000000000)", "BernoulliB(100000000)",
                          "Harmonic(123456789012345678901234567890)", "fibonacci(-5)"}) {
        SCOPED_TRACE(s);
        Expr in = canon(s);
        EXPECT_EQ(simplify_pass_number_sequences(ctx, in).get(), in.get());
    }
    // The whole loop must take under 2 seconds of process CPU time, scaled for sanitizer builds.
    EXPECT_LT(cpu.seconds(), 2.0 * test_support::kSanitizerSlowdown);
    // At the bounds the exact values still come out.
    Expr f = simplify_pass_number_sequences(ctx, canon("fibonacci(100000)"));
    EXPECT_TRUE(f.is_integer());
    EXPECT_EQ(mpz_sizeinbase(f.integer_value().get_mpz_t(), 10), 20899u);
    EXPECT_TRUE(simplify_pass_number_sequences(ctx, canon("Harmonic(10000)")).is_number());
    // The sum 1 + 1/2 + ... + 1/10 is 7381/2520.
    EXPECT_EQ(harmonic_number(10), Rational(7381, 2520));
    // B_n against the recurrence on exact rationals
    std::vector<Rational> b{Rational(1)};
    for (long m = 1; m <= 60; ++m) {
        Rational s(0), binom(1);
        for (long k = 0; k < m; ++k) {
            s += binom * b[static_cast<std::size_t>(k)];
            // Steps the binomial from C(m+1, k) to C(m+1, k+1) by multiplying by (m+1-k)/(k+1).
            binom = binom * Rational(m + 1 - k, k + 1);
        }
        b.push_back(-s / Rational(m + 1));
        EXPECT_EQ(bernoulli(static_cast<unsigned long>(m)), b.back()) << m;
    }
}

TEST_F(SpecialPassTest, BetaPolygammaPolylogAiry) {
    // Beta(x, y) becomes Gamma(x)Gamma(y)/Gamma(x+y). Beta(1/2, 1/2) and Beta(1, 1) come out as
    // values. Beta(1/2, 1) is left as a Gamma quotient for the gamma pass.
    run_pass_table(ctx, simplify_pass_beta,
                   {
                       {"Beta(x, y)", "Gamma(y + x)^-1*Gamma(y)*Gamma(x)"},
                       {"Beta(1/2, 1/2)", "Pi"},
                       {"Beta(1, 1)", "1"},
                       {"Beta(1/2, 1)", "Gamma(3/2)^-1*Gamma(1/2)*Gamma(1)"},
                       {"Beta(Beta(x, 1), 2)", "*"},
                   });
    // Only orders 0 and 1 at 1 and 1/2 are evaluated. Polygamma(0, 2), order 2 and a symbolic
    // order stay.
    run_pass_table(ctx, simplify_pass_polygamma,
                   {
                       {"Polygamma(0, 1)", "-eulergamma()"},
                       {"Polygamma(0, 1/2)", "-2*log(2) - eulergamma()"},
                       {"Polygamma(1, 1)", "1/6*Pi^2"},
                       {"Polygamma(1, 1/2)", "1/2*Pi^2"},
                       {"Polygamma(2, 1)", nullptr},
                       {"Polygamma(0, 2)", nullptr},
                       {"Polygamma(n, 1)", nullptr},
                   });
    // Orders 0 and 1 at a symbol become elementary. Points in [0.05, 0.95] keep the argument below
    // 1, so log(1 - x) and (1 - y)^-1 are defined. Polylog(0, 1/2), order 3 at 1, fractional
    // orders and a huge order stay.
    run_pass_table(ctx, simplify_pass_polylog,
                   {
                       {"dilog(1)", "1/6*Pi^2"},
                       {"dilog(-1)", "-1/12*Pi^2"},
                       {"Polylog(2, 1)", "1/6*Pi^2"},
                       {"Polylog(2, -1)", "-1/12*Pi^2"},
                       {"Polylog(1, x)", "-log(1 - x)", 0.05, 0.95},
                       {"Polylog(1, 1/3)", "-log(2/3)"},
                       {"Polylog(0, y)", "y*(1 - y)^-1", 0.05, 0.95},
                       {"dilog(0)", nullptr},
                       {"dilog(2)", nullptr},
                       {"Polylog(0, 1/2)", nullptr},
                       {"Polylog(3, 1)", nullptr},
                       {"Polylog(1/2, x)", nullptr},
                       {"Polylog(100000000000000000000000, x)", nullptr},
                   });
    // Only argument 0 is evaluated.
    run_pass_table(ctx, simplify_pass_airy,
                   {
                       {"AiryAi(0)", "(3^(2/3)*Gamma(2/3))^-1"},
                       {"AiryBi(0)", "(3^(1/6)*Gamma(2/3))^-1"},
                       {"AiryAi(1)", nullptr},
                       {"AiryBi(x)", nullptr},
                   });
}

TEST_F(SpecialPassTest, PassesLeaveOtherExpressionsAlone) {
    // apart from Gamma(x), which the gamma table row already shows left alone, no call here is one
    // the passes rewrite. Every pass but gamma must return the node itself.
    Expr e = canon("sin(x)^2 + exp(y)*log(z) + Gamma(x)");
    for (const SpecialFunctionPassEntry& p : special_function_pass_table) {
        SCOPED_TRACE(p.name);
        if (std::string(p.name) == "gamma") continue;
        EXPECT_EQ(p.pass(ctx, e).get(), e.get());
    }
    // The combined run, gamma included, must also return the very same node.
    EXPECT_EQ(apply_special_passes(ctx, e).get(), e.get());
}

TEST_F(SpecialPassTest, PassOrderAndSharedSubexpressions) {
    // The expected names in table order. A later pass sees the values an earlier one produced in
    // the same round.
    const char* order[] = {"gamma",     "erf",   "zeta",      "bessel", "hypergeometric",         "legendre", "airy",
                           "polylog",   "polygamma", "beta",  "number_sequences", "orthogonal_polynomials",
                           "elliptic",  "step_functions"};
    for (std::size_t i = 0; i < kSpecialFunctionPassCount; ++i) EXPECT_STREQ(special_function_pass_table[i].name, order[i]);
    // A value produced by one pass is taken up by a later one in the same round.
    EXPECT_EQ(expr_to_string(apply_special_passes(ctx, canon("Heaviside(Gamma(3) - 3)"))), "0");
    // A graph that shares its nodes at every level (2^60 paths) is walked once per node.
    Expr g = canon("Gamma(5)");
    Expr s = make_add(ctx, {g, make_symbol(ctx, "x")});
    for (int i = 0; i < 60; ++i) s = make_function_call(ctx, "atan2", {s, s});
    Expr r = simplify_pass_gamma(ctx, s);
    // The bottom Gamma(5) becomes 24, so a new root must come back.
    EXPECT_NE(r.get(), s.get());
}

}  // namespace
}  // namespace tovalix

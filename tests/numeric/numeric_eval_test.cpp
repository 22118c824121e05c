// Numeric evaluation: correct digits against MPFR's own functions and known constants, failures and edge cases.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

// Every helper parses into the one Context `ctx`. `text` asks for a digit count and may take
// BigFloat bindings, while `dbl` runs the plain double evaluator with double bindings.
class NumericEvalTest : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    // The bindings keep their own precision, independent of the digits asked for. The x^100000
    // case and ChosenPrecision depend on this.
    std::string text(const std::string& s, std::size_t digits, const BigFloatValues& v = {}) {
        return evaluate_numeric_text(parse(s), v, digits);
    }
    // Failures reach the caller as Error exceptions, and the `code_of` lambda in Failures catches
    // them.
    double dbl(const std::string& s, const NumericValues& v = {}) { return evaluate_numeric(parse(s), v); }
    Context ctx;
};

// The decimal text of an MPFR computation at 2000 bits, to `digits` digits.
std::string mpfr_reference(const std::function<void(mpfr_ptr)>& f, std::size_t digits) {
    // At up to 400 digits, 2000 bits gives about 602 decimal digits, leaving roughly 200 guard
    // digits. Longer requests switch to 4000 bits, about 1204 digits, which covers the 1000-digit
    // tests.
    BigFloat r(digits > 400 ? 4000 : 2000);
    // The callback writes straight into the result at that precision, so each reference is
    // computed once and only rounded when printed.
    f(r.get());
    return r.to_string(digits);
}

TEST_F(NumericEvalTest, ConstantsToTheLastDigit) {
    // The expected strings show rounding, not truncation: pi to 20 digits is
    // 3.1415926535897932384|6, which rounds up to ...385.
    EXPECT_EQ(text("Pi", 51), "3.14159265358979323846264338327950288419716939937511");
    EXPECT_EQ(text("pi", 20), "3.1415926535897932385");
    EXPECT_EQ(text("e", 51), "2.71828182845904523536028747135266249775724709369996");
    EXPECT_EQ(text("eulergamma()", 50), "0.57721566490153286060651209008240243104215933593992");
    EXPECT_EQ(text("EulerGamma", 50), "0.57721566490153286060651209008240243104215933593992");
    EXPECT_EQ(text("Catalan()", 50), "0.91596559417721901505460351493238411077414937428167");
    EXPECT_EQ(text("Zeta(3)", 50), "1.2020569031595942853997381615114499907649862923405");
}
// Each case pairs an expression with an MPFR computation of the same value, and the two printed
// strings must be identical.
TEST_F(NumericEvalTest, AgreesWithMpfrFunctionsToTheLastDigit) {
    struct Case {
        const char* text;
        std::function<void(mpfr_ptr)> ref;
    };
    // The argument comes from decimal text at 2000 bits. That suits only values such as 3.5, 0.75
    // or 0.5, which are exact binary fractions.
    auto unary = [](int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), const char* arg) {
        return [f, arg](mpfr_ptr r) {
            BigFloat a(arg, 2000);
            f(r, a.get(), MPFR_RNDN);
        };
    };
    // Arguments like 1/3 or -2/7 have no exact binary form, so p is divided by q at 2000 bits
    // before the function is applied.
    auto ratio = [](int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), long p, long q) {
        return [f, p, q](mpfr_ptr r) {
            BigFloat a(p, 2000);
            mpfr_div_si(a.get(), a.get(), q, MPFR_RNDN);
            f(r, a.get(), MPFR_RNDN);
        };
    };
    const Case cases[] = {
        {"sin(1/3)", ratio(mpfr_sin, 1, 3)},
        {"exp(7/2)", unary(mpfr_exp, "3.5")},
        {"log(10)", unary(mpfr_log, "10")},
        {"atanh(-2/7)", ratio(mpfr_atanh, -2, 7)},
        {"Gamma(7/3)", ratio(mpfr_gamma, 7, 3)},
        {"Erf(3/4)", unary(mpfr_erf, "0.75")},
        {"Erfc(5)", unary(mpfr_erfc, "5")},
        {"Zeta(5)", unary(mpfr_zeta, "5")},
        {"Zeta(1/2)", unary(mpfr_zeta, "0.5")},
        {"AiryAi(5/2)", unary(mpfr_ai, "2.5")},
        {"AiryAi(-6)", unary(mpfr_ai, "-6")},
        {"BesselJ(3, 25/2)", [](mpfr_ptr r) {
             // mpfr_jn takes the integer order 3 directly and evaluates at 25/2 = 12.5.
             BigFloat a("12.5", 2000);
             mpfr_jn(r, 3, a.get(), MPFR_RNDN);
         }},
        {"BesselY(2, 3)", [](mpfr_ptr r) {
             BigFloat a("3", 2000);
             mpfr_yn(r, 2, a.get(), MPFR_RNDN);
         }},
        // 2F1(1, 1; 2; z) = -log(1 - z)/z, at a convergent z and beyond -1
        {"Hypergeometric2F1(1, 1, 2, 9/10)", [](mpfr_ptr r) {
             // `a` holds 1 - z = 1/10 directly, so the reference never subtracts 9/10 from 1.
             BigFloat a(1L, 2000), z(9L, 2000);
             mpfr_div_ui(a.get(), a.get(), 10, MPFR_RNDN);
             mpfr_div_ui(z.get(), z.get(), 10, MPFR_RNDN);
             mpfr_log(r, a.get(), MPFR_RNDN);
             mpfr_neg(r, r, MPFR_RNDN);
             mpfr_div(r, r, z.get(), MPFR_RNDN);
         }},
        {"Hypergeometric2F1(1, 1, 2, -3)", [](mpfr_ptr r) {
             // At z = -3, -log(1 - z)/z = -log(4)/(-3) = log(4)/3.
             BigFloat a("4", 2000);
             mpfr_log(r, a.get(), MPFR_RNDN);
             mpfr_div_ui(r, r, 3, MPFR_RNDN);
         }},
        // 2F1(1/2, 1/2; 3/2; z^2) = asin(z)/z
        {"Hypergeometric2F1(1/2, 1/2, 3/2, 1/4)", [](mpfr_ptr r) {
             // With z^2 = 1/4, z = 1/2, so asin(1/2)/(1/2) is asin(1/2) doubled by the shift of
             // one bit.
             BigFloat a("0.5", 2000);
             mpfr_asin(r, a.get(), MPFR_RNDN);
             mpfr_mul_2ui(r, r, 1, MPFR_RNDN);
         }},
        // Gauss's theorem: 2F1(1/2, 1/3; 2; 1) = Gamma(2) Gamma(7/6) / (Gamma(3/2) Gamma(5/3))
        {"Hypergeometric2F1(1/2, 1/3, 2, 1)", [ratio](mpfr_ptr r) {
             // Gamma(2) = 1 is left out, so r = Gamma(7/6) is divided by Gamma(3/2) held in b and
             // by Gamma(5/3) held in c.
             BigFloat b(2000), c(2000);
             ratio(mpfr_gamma, 7, 6)(r);
             ratio(mpfr_gamma, 3, 2)(b.get());
             ratio(mpfr_gamma, 5, 3)(c.get());
             mpfr_div(r, r, b.get(), MPFR_RNDN);
             mpfr_div(r, r, c.get(), MPFR_RNDN);
         }},
        // the third derivative of digamma at 1: 6 zeta(4) = pi^4/15
        {"Polygamma(3, 1)", [](mpfr_ptr r) {
             mpfr_const_pi(r, MPFR_RNDN);
             mpfr_pow_ui(r, r, 4, MPFR_RNDN);
             mpfr_div_ui(r, r, 15, MPFR_RNDN);
         }},
        {"Polygamma(0, 7/2)", unary(mpfr_digamma, "3.5")},
        {"dilog(1/2)", unary(mpfr_li2, "0.5")},
        // K(1/2) = Gamma(1/4)^2 / (4 sqrt(pi))
        {"EllipticK(1/2)", [](mpfr_ptr r) {
             // `a` holds 1/4 exactly. The result is squared, then divided by sqrt(pi) and by 4.
             BigFloat a("0.25", 2000), p(2000);
             mpfr_gamma(r, a.get(), MPFR_RNDN);
             mpfr_sqr(r, r, MPFR_RNDN);
             mpfr_const_pi(p.get(), MPFR_RNDN);
             mpfr_sqrt(p.get(), p.get(), MPFR_RNDN);
             mpfr_div(r, r, p.get(), MPFR_RNDN);
             mpfr_div_ui(r, r, 4, MPFR_RNDN);
         }},
        {"DirichletBeta(2)", [](mpfr_ptr r) { mpfr_const_catalan(r, MPFR_RNDN); }},
        {"DirichletBeta(3)", [](mpfr_ptr r) {  // pi^3/32
             mpfr_const_pi(r, MPFR_RNDN);
             mpfr_pow_ui(r, r, 3, MPFR_RNDN);
             mpfr_div_ui(r, r, 32, MPFR_RNDN);
         }},
        {"Harmonic(1/2)", [](mpfr_ptr r) {  // 2 - 2 log 2
             // log 2 times -2, plus 2, gives 2 - 2 log 2.
             mpfr_const_log2(r, MPFR_RNDN);
             mpfr_mul_si(r, r, -2, MPFR_RNDN);
             mpfr_add_ui(r, r, 2, MPFR_RNDN);
         }},
    };
    for (const Case& c : cases) {
        // Three digit counts go through one reference function, so rounding must match at short,
        // medium and long outputs alike.
        for (std::size_t digits : {17u, 40u, 120u}) {
            SCOPED_TRACE(std::string(c.text) + " digits " + std::to_string(digits));
            EXPECT_EQ(text(c.text, digits), mpfr_reference(c.ref, digits));
        }
    }
}

TEST_F(NumericEvalTest, SeriesAreSummedToConvergence) {
    // Airy functions far from 0, where a fixed number of Maclaurin terms is
    // useless and the terms cancel to many digits.
    BigFloat ai(2000), x(2000);
    // Ai(12) is tiny, so its expected digits come from MPFR's own mpfr_ai rather than a literal.
    mpfr_set_si(x.get(), 12, MPFR_RNDN);
    mpfr_ai(ai.get(), x.get(), MPFR_RNDN);
    EXPECT_EQ(text("AiryAi(12)", 30), ai.to_string(30));
    EXPECT_EQ(text("AiryBi(10)", 20), "455641153.54822514100");
    EXPECT_EQ(text("AiryBi(-10)", 20), "-0.31467982964383863316");
    EXPECT_EQ(text("AiryBi(0)", 20), "0.61492662744600073515");
    // Ai'(0) = -1/(3^(1/3) Gamma(1/3)), Bi'(0) = 3^(1/6)/Gamma(1/3); far out
    // the derivatives cancel like the functions.
    EXPECT_EQ(text("AiryAiPrime(0)", 25), "-0.2588194037928067984051836");
    EXPECT_EQ(text("AiryBiPrime(0)", 25), "0.4482883573538263579148237");
    // Digits count as significant figures, so the leading zeros of Ai'(7) are extra:
    // 20081508947387919912 is the twenty digits asked for.
    EXPECT_EQ(text("AiryAiPrime(7)", 20), "-0.0000020081508947387919912");
    EXPECT_EQ(text("AiryAiPrime(-10)", 20), "0.99626504413279005590");
    EXPECT_EQ(text("AiryBiPrime(-5/2)", 20), "-0.22042015487462958768");
    EXPECT_EQ(text("Erfi(1)", 20), "1.6504257587975428760");
    EXPECT_EQ(text("Erfi(-3)", 15), "-1629.99462260157");
    // 2F1 near its radius of convergence, and far beyond -1 by Pfaff's transformation
    EXPECT_EQ(text("Hypergeometric2F1(1, 1, 2, 999/1000)", 25), mpfr_reference([](mpfr_ptr r) {
                  BigFloat a(1L, 2000), z(999L, 2000);
                  mpfr_div_ui(a.get(), a.get(), 1000, MPFR_RNDN);
                  mpfr_div_ui(z.get(), z.get(), 1000, MPFR_RNDN);
                  mpfr_log(r, a.get(), MPFR_RNDN);
                  mpfr_neg(r, r, MPFR_RNDN);
                  mpfr_div(r, r, z.get(), MPFR_RNDN);
              }, 25));
    // At z = -1000 the closed form becomes log(1001)/1000.
    EXPECT_EQ(text("Hypergeometric2F1(1, 1, 2, -1000)", 25), mpfr_reference([](mpfr_ptr r) {
                  BigFloat a("1001", 2000);
                  mpfr_log(r, a.get(), MPFR_RNDN);
                  mpfr_div_ui(r, r, 1000, MPFR_RNDN);
              }, 25));
}

// Divergent points and real arguments with complex values give "nan" as text and NaN as a double,
// never an error or a real part.
TEST_F(NumericEvalTest, NoValueForDivergentOrComplexResults) {
    for (const char* s : {"Hypergeometric2F1(1, 1, 3/2, 1)", "Hypergeometric2F1(1/2, 1/2, 1, 1)",
                          "Hypergeometric2F1(1, 1, 2, 2)", "log(-1)", "sqrt(-2)", "Hypergeometric2F1(1, 1, -2, 1/2)",
                          "dilog(3)", "BesselJ(1/2, -1)"}) {
        SCOPED_TRACE(s);
        // The same expression is checked in both the text path and the double path.
        EXPECT_EQ(text(s, 20), "nan");
        EXPECT_TRUE(std::isnan(dbl(s)));
    }
    // A terminating series has a value everywhere.
    EXPECT_EQ(text("Hypergeometric2F1(-2, 1, 1, 5)", 10), "16.00000000");
}

TEST_F(NumericEvalTest, CancellationNeverPrintsWrongDigits) {
    // A true zero prints as a zero with all 20 places, not as a rounding residue.
    EXPECT_EQ(text("sin(Pi)", 20), "0.00000000000000000000");
    EXPECT_EQ(dbl("sin(Pi)"), 0.0);
    EXPECT_EQ(text("exp(100) + 1 - exp(100)", 20), "1.0000000000000000000");
    // At 5 digits the 10^-60 survives as 1.0000 after fifty-nine leading zeros of the fraction.
    EXPECT_EQ(text("(1 + 10^(-60)) - 1", 5), "0.0000000000000000000000000000000000000000000000000000000000010000");
    // in plain doubles 10^20 + 1 - 10^20 is 0
    EXPECT_EQ(dbl("10^20 + x - 10^20", {{"x", 1.0}}), 1.0);
    // decimal rounding boundaries: 1/8 to two digits is the tie 0.125
    EXPECT_EQ(text("1/8", 2), "0.12");
    // This is the plain non-tie companion to 1/8 above.
    EXPECT_EQ(text("1/3", 3), "0.333");
    // Ramanujan's near-integer: 30 of its first digits cancel.
    EXPECT_EQ(text("exp(Pi*sqrt(163)) - 640320^3 - 744", 10), "-0.0000000000007499274028");
    // Errors amplified without cancellation: a high power, exp of a large argument.
    const BigFloatValues x{{"x", BigFloat("1.000001", 80)}};
    // The reference also rounds 1.000001 to 80 bits, so the binding's own rounding error is part
    // of the expected value.
    EXPECT_EQ(text("x^100000", 30, x), mpfr_reference([](mpfr_ptr r) {
                  BigFloat b("1.000001", 80);
                  mpfr_pow_ui(r, b.get(), 100000, MPFR_RNDN);
              }, 30));
    // The argument is about 3.14e6, so any relative error in pi is amplified about three
    // millionfold in the result.
    EXPECT_EQ(text("exp(10^6*Pi)", 25), mpfr_reference([](mpfr_ptr r) {
                  mpfr_const_pi(r, MPFR_RNDN);
                  mpfr_mul_ui(r, r, 1000000, MPFR_RNDN);
                  mpfr_exp(r, r, MPFR_RNDN);
              }, 25));
}

TEST_F(NumericEvalTest, EllipticIntegralsAtEveryPrecision) {
    // The AGM stops where rounding leaves its two means a unit apart.
    for (std::size_t digits : {5, 17, 50, 300}) {
        EXPECT_EQ(text("EllipticK(1/2)", digits), mpfr_reference([](mpfr_ptr r) {
                      // K(1/2) = Gamma(1/4)^2 / (4 sqrt(pi))
                      BigFloat q("0.25", 8), s(2000);
                      mpfr_gamma(r, q.get(), MPFR_RNDN);
                      mpfr_sqr(r, r, MPFR_RNDN);
                      mpfr_const_pi(s.get(), MPFR_RNDN);
                      mpfr_sqrt(s.get(), s.get(), MPFR_RNDN);
                      mpfr_div(r, r, s.get(), MPFR_RNDN);
                      // A shift of two bits divides by 4.
                      mpfr_div_2ui(r, r, 2, MPFR_RNDN);
                  }, digits)) << digits;
        // Legendre's relation E(m)K(1-m) + E(1-m)K(m) - K(m)K(1-m) = pi/2 ties E to K.
        EXPECT_EQ(text("EllipticE(7/10)*EllipticK(3/10) + EllipticE(3/10)*EllipticK(7/10)"
                       " - EllipticK(7/10)*EllipticK(3/10)",
                       digits),
                  mpfr_reference([](mpfr_ptr r) {
                      // The whole expression of E and K must print as pi/2 at each digit count.
                      mpfr_const_pi(r, MPFR_RNDN);
                      mpfr_div_2ui(r, r, 1, MPFR_RNDN);
                  }, digits))
            << digits;
    }
}

TEST_F(NumericEvalTest, ThousandDigitsOfIntegerZetaAndRationalGamma) {
    // At 1000 digits, mpfr_reference switches to 4000 bits.
    EXPECT_EQ(text("Zeta(3)", 1000), mpfr_reference([](mpfr_ptr r) { mpfr_zeta_ui(r, 3, MPFR_RNDN); }, 1000));
    EXPECT_EQ(text("Zeta(12)/Pi^12", 300), mpfr_reference([](mpfr_ptr r) {
                  // zeta(12) = 691 pi^12 / 638512875
                  mpfr_set_ui(r, 691, MPFR_RNDN);
                  // 691/638512875 is the rational factor in zeta(12) = 691 pi^12 / 638512875.
                  mpfr_div_ui(r, r, 638512875, MPFR_RNDN);
              }, 300));
    // The cases cover a small argument, a negative non-integer (-7/4) and a large one (50/7).
    for (const auto& [p, q] : {std::pair{1L, 3L}, {-7L, 4L}, {50L, 7L}}) {
        const std::string arg = std::to_string(p) + "/" + std::to_string(q);
        EXPECT_EQ(text("Gamma(" + arg + ")", 1000), mpfr_reference([p = p, q = q](mpfr_ptr r) {
                      // `x` uses 4000 bits to match the reference precision chosen for 1000
                      // digits.
                      BigFloat x(p, 4000);
                      mpfr_div_si(x.get(), x.get(), q, MPFR_RNDN);
                      mpfr_gamma(r, x.get(), MPFR_RNDN);
                  }, 1000)) << arg;
    }
}

TEST_F(NumericEvalTest, DoubleEvaluatorEdgeCases) {
    // The bindings for "e" and "pi" are ignored, because the named constants keep their values.
    // Only x = 0.5 takes effect.
    NumericValues v{{"e", 5.0}, {"pi", 1.0}, {"x", 0.5}};
    EXPECT_EQ(dbl("e", v), 2.718281828459045);
    EXPECT_EQ(dbl("pi", v), 3.141592653589793);
    EXPECT_EQ(dbl("Pi()", v), 3.141592653589793);
    EXPECT_EQ(dbl("Catalan()"), 0.915965594177219);
    EXPECT_EQ(dbl("EulerGamma"), 0.5772156649015329);
    EXPECT_EQ(dbl("factorial(5)"), 120.0);
    EXPECT_EQ(dbl("Gamma(1/2)"), 1.772453850905516);  // correctly rounded sqrt(pi)
    // Exact equality holds with pi*pi/6 as computed in doubles.
    EXPECT_EQ(dbl("Zeta(2)"), 3.141592653589793 * 3.141592653589793 / 6);
    EXPECT_EQ(dbl("Zeta(3)"), 1.2020569031595942);
    // A non-integer argument, the pole at 1, and 0 and -2 all give NaN in the double evaluator.
    for (const char* s : {"Zeta(5/2)", "Zeta(1)", "Zeta(0)", "Zeta(-2)"}) EXPECT_TRUE(std::isnan(dbl(s))) << s;
    EXPECT_EQ(dbl("Hypergeometric2F1(1, 1, 2, 0)"), 1.0);
    EXPECT_EQ(dbl("AiryAi(0)"), 0.3550280538878172);
    EXPECT_EQ(dbl("AiryBi(0)"), 0.6149266274460007);
    // Only about seven digits are checked for Airy at 1, hence the tolerance of 5e-8.
    EXPECT_NEAR(dbl("AiryAi(1)"), 0.1352924, 5e-8);
    EXPECT_NEAR(dbl("AiryBi(1)"), 1.2074236, 5e-8);
    EXPECT_EQ(dbl("x*2", v), 1.0);
    // The sum -0.5 shows Heaviside(0) = 0.5 and Sign(-3) = -1.
    EXPECT_EQ(dbl("Heaviside(0) + Sign(-3)"), -0.5);
}

TEST_F(NumericEvalTest, Failures) {
    // The lambda returns the error code and message. A pair of 0 and an empty string means no
    // exception was thrown.
    auto code_of = [&](const std::string& s, const NumericValues& v = {}) {
        try {
            dbl(s, v);
        } catch (const Error& e) {
            return std::make_pair(e.code(), std::string(e.what()));
        }
        return std::make_pair(0, std::string());
    };
    EXPECT_EQ(code_of("sin(y)"), std::make_pair(100, std::string("missing numeric value for symbol y")));
    // the operand is evaluated before the name is looked at
    EXPECT_EQ(code_of("BesselK(1, q)").first, 100);
    // the message names the function
    EXPECT_EQ(code_of("BesselK(1, 2)"), std::make_pair(400, std::string("numeric evaluation unsupported for BesselK")));
    EXPECT_EQ(code_of("BesselK(1, 2)").first, 400);
    // a series whose argument sits at the edge of convergence cannot be summed in time
    EXPECT_EQ(code_of("Hypergeometric2F1(1/3, 1/5, 1/7, 999999999999/1000000000000)").first, 600);
    // The BigFloat evaluator also refuses an unbound symbol.
    EXPECT_THROW(evaluate_numeric_bigfloat(parse("x"), {}, 10), Error);
    // Any precision above BigFloat::kMaxPrecision throws before anything is evaluated.
    EXPECT_THROW(evaluate_numeric_bigfloat(parse("1"), {}, BigFloat::kMaxPrecision + 1), Error);
}

TEST_F(NumericEvalTest, SharedGraphsAndHugeArguments) {
    // 2^200 paths through shared nodes: each node is evaluated once.
    Expr s = parse("x + 1");
    // Each step passes the same node twice. Without sharing, 200 levels would mean 2^200
    // evaluations.
    for (int i = 0; i < 200; ++i) s = make_function_call(ctx, "atan2", {s, s});
    BigFloatValues v{{"x", BigFloat("1", 64)}};
    // x + 1 = 2 > 0, and atan2(a, a) = pi/4 for any positive a, so every level is pi/4 =
    // 0.7853981634.
    EXPECT_EQ(evaluate_numeric_text(s, v, 10), "0.7853981634");
    // Arguments whose series cannot be summed in proportionate time are
    // refused with a numeric error, never a hang.
    for (const char* t : {"AiryBi(-100000)", "BesselJ(1/3, 100000)", "Erfi(1000000)", "Polygamma(3, 10^9)*0 + Zeta(10^9)",
                          "BesselJ(10^15, 2)", "JacobiP(100000, 1, 2)",
                          // An order beyond a long: once summed for hours.
                          "BesselY(10^20, 2)", "BesselJ(10^20 + 1/2, 2)"}) {
        SCOPED_TRACE(t);
        try {
            std::string r = text(t, 20);
            // The only accepted values are 1, from the Zeta(10^9) sum, or 0. Any other outcome
            // must be an error.
            EXPECT_TRUE(r == "1.0000000000000000000" || r == "0") << r;
        } catch (const Error& e) {
            // The accepted codes are 600 and 601 for cost refusals and 400 for unsupported
            // functions.
            EXPECT_TRUE(e.code() == 600 || e.code() == 601 || e.code() == 400) << e.code();
        }
    }
}

TEST_F(NumericEvalTest, ChosenPrecision) {
    BigFloatValues v{{"x", BigFloat("0.1", 1000)}};
    // The binding has 1000 bits, but the result is asked for at 300.
    BigFloat r = evaluate_numeric_bigfloat(parse("exp(x)"), v, 300);
    EXPECT_EQ(r.precision(), 300u);
    BigFloat ref(300), a("0.1", 1000);
    mpfr_exp(ref.get(), a.get(), MPFR_RNDN);
    // The result equals mpfr_exp rounded once to 300 bits from the 1000-bit argument, so the
    // argument is not rounded to 300 bits first.
    EXPECT_TRUE(r == ref);
}

}  // namespace
}  // namespace tovalix

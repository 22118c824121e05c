// Evaluation in chosen precision: constants against MPFR, special functions by identities and reference values, operand rules.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "solve/numeric_evaluation.h"

namespace tovalix {
namespace {

// Each test owns one Context, and parse and eval send text through parse_expression and
// evaluate_bigfloat, so every case reads as a string plus a precision in bits.
class NumericEvaluation : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    // With the default empty bindings, any free symbol in s makes evaluation throw, as
    // OperandRulesAndMessages checks with sin(y).
    BigFloat eval(const std::string& s, std::size_t bits, const BigFloatBindings& b = {}) {
        return evaluate_bigfloat(parse(s), b, bits);
    }
    Context ctx;
};

// |a - b| <= 2^-(bits - slack) |b|, or both zero.
bool agree_to(const BigFloat& a, const BigFloat& b, long bits, long slack = 4) {
    // NaN or infinity on either side counts as disagreement, so a non-finite result fails here
    // instead of reaching the exponent comparison, where it would be meaningless.
    if (!a.is_finite() || !b.is_finite()) return false;
    BigFloat d = abs(a - b);
    if (d.is_zero()) return true;
    if (b.is_zero()) return false;
    // Compares binary exponents, not values. With bits 128 and slack 4, b = 1 has exponent 1, so d
    // passes only with exponent at most -123, that is d below 2^-123. Because exponents round
    // magnitudes to powers of two, the bound is coarse by about one bit.
    return mpfr_get_exp(d.get()) <= mpfr_get_exp(b.get()) - (bits - slack);
}

TEST_F(NumericEvaluation, ConstantsAreMpfrsAtThousandBits) {
    // one is built at 1000 bits so that mpfr_exp rounds e at the same precision. The checks below
    // use ==, so the evaluator must return exactly the correctly rounded constants, not just close
    // ones.
    BigFloat pi(1000), e(1000), g(1000), one(1L, 1000);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_exp(e.get(), one.get(), MPFR_RNDN);
    mpfr_const_euler(g.get(), MPFR_RNDN);
    EXPECT_TRUE(eval("pi", 1000) == pi);
    EXPECT_TRUE(eval("Pi()", 1000) == pi);
    EXPECT_TRUE(bigfloat_pi(1000) == pi);
    EXPECT_TRUE(eval("e", 1000) == e);
    EXPECT_TRUE(eval("EulerGamma", 1000) == g);
    // a binding never hides a constant
    EXPECT_TRUE(eval("E", 1000, {{"E", BigFloat(5L, 64)}}) == e);
}

TEST_F(NumericEvaluation, SpecialFunctionsSatisfyTheirIdentities) {
    // The same identities are checked at two precisions, so a result that is good only to a fixed
    // number of digits fails at 512 bits.
    for (std::size_t bits : {128u, 512u}) {
        SCOPED_TRACE(bits);
        // -0.3678 sits just above -1/e, the end of W's real domain, and 1000000 exercises a large
        // argument.
        for (const char* x : {"1/3", "1", "10", "-1/4", "-0.3678", "1000000"}) {
            SCOPED_TRACE(x);
            // W(x) e^W(x) = x
            BigFloat w = eval(std::string("LambertW(") + x + ")", bits);
            // Slack 8 instead of the default 4, since forming w * exp(w) adds its own rounding on
            // top of the error in w.
            EXPECT_TRUE(agree_to(w * exp(w), eval(x, bits), static_cast<long>(bits), 8));
        }
        BigFloat half_pi = bigfloat_pi(bits);
        // Halving by an exponent shift is exact, so K(0) = pi/2 must match bit for bit.
        mpfr_div_2ui(half_pi.get(), half_pi.get(), 1, MPFR_RNDN);
        EXPECT_TRUE(eval("EllipticK(0)", bits) == half_pi);
        for (const char* z : {"1/2", "-3/4", "9/10"}) {
            SCOPED_TRACE(z);
            // 2F1(1, 1; 2; z) = -log(1 - z) / z
            EXPECT_TRUE(agree_to(eval(std::string("Hypergeometric2F1(1, 1, 2, ") + z + ")", bits),
                                 eval(std::string("-log(1 - ") + z + ")/(" + z + ")", bits), static_cast<long>(bits)));
        }
        // near the branch point of W
        EXPECT_TRUE(agree_to(eval("LambertW(-exp(-1)/2)*exp(LambertW(-exp(-1)/2))", bits), eval("-exp(-1)/2", bits),
                             static_cast<long>(bits), 8));
    }
    // Reference values, computed independently to 55 digits.
    struct Row {
        const char* expr;
        const char* value;
    };
    const Row rows[] = {
        {"Si(1)", "0.9460830703671830149413533138231796578123379547381117905"},
        {"Ci(1)", "0.3374039229009681346626462038891507699975780325857318948"},
        {"Ei(1)", "1.895117816355936755466520934331634269017060581732707592"},
        {"Ei(-1)", "-0.2193839343955202736771637754601216490310472934069082076"},
        {"LambertW(1)", "0.5671432904097838729999686622103555497538157871865125081"},
        {"Si(20)", "1.548241701043439840163643342129513692261573362109303406"},
        {"Ci(20)", "0.04441982084535331653976871699257057842522516515453297262"},
        {"Ei(-20)", "-0.00000000009835525290649881690396987108894776074356324071106"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expr);
        // The reference strings are read at 200 bits, so their own rounding stays far below the
        // 128-bit check. Slack 12 allows about 3.6 decimal digits of accumulated error. On
        // failure, 40 digits of the result are printed.
        EXPECT_TRUE(agree_to(eval(r.expr, 128), BigFloat(r.value, 200), 128, 12)) << eval(r.expr, 128).to_string(40);
    }
}

TEST_F(NumericEvaluation, DomainsAndPoles) {
    // The result outside the domain is NaN rather than a thrown Error.
    EXPECT_TRUE(eval("LambertW(-1)", 64).is_nan());  // below -1/e
    EXPECT_TRUE(eval("Ci(-1)", 64).is_nan());
    EXPECT_TRUE(eval("Ei(0)", 64).is_inf());
    // A negative base with a fractional exponent gives NaN, not the real cube root -2.
    EXPECT_TRUE(eval("(-8)^(1/3)", 64).is_nan());
    EXPECT_TRUE(eval("2^(-3)", 64) == BigFloat("0.125", 64));
    // an exponent beyond 64 bits reaches no undefined conversion
    const Expr big = make_pow_node(ctx, parse("1 + 10^-50"), parse("10^40"));
    BigFloat v = evaluate_bigfloat(big, {}, 64);
    EXPECT_TRUE(agree_to(v, exp(BigFloat("1e-10", 64)), 64));
}

TEST_F(NumericEvaluation, OperandRulesAndMessages) {
    // Returns the thrown Error's code and message, or (0, empty) when evaluation succeeds, so each
    // expectation pins both the code and the exact text.
    auto failure = [&](const std::string& s, const BigFloatBindings& b = {}) {
        try {
            evaluate_bigfloat(parse(s), b, 64);
        } catch (const Error& e) {
            return std::make_pair(e.code(), std::string(e.what()));
        }
        return std::make_pair(0, std::string());
    };
    // Code 100 marks a symbol with no numeric value, and the message names that symbol.
    EXPECT_EQ(failure("sin(y)"), std::make_pair(100, std::string("missing numeric value for symbol y")));
    EXPECT_EQ(failure("BesselK(1, z)").first, 100);  // operands first
    // With both operands numeric, the unsupported function yields code 400. Together with the
    // previous line, this shows the unsupported-function error comes only after the operands have
    // been evaluated.
    EXPECT_EQ(failure("BesselK(1, 2)"), std::make_pair(400, std::string("numeric evaluation unsupported for BesselK")));
    // a function node takes only its own operand count (LambertW(k, x)
    // would name a branch): the builders refuse any other
    EXPECT_THROW(make_function_call(ctx, "LambertW", {parse("0"), parse("1")}), Error);
    // arguments beyond the series' reach are a numeric error, not a hang
    EXPECT_EQ(failure("Si(10^6)").first, 600);
}

TEST_F(NumericEvaluation, PowIntAndApplyUnary) {
    BigFloat x("1.5", 100);
    EXPECT_TRUE(bigfloat_pow_int(x, -2, 100) == BigFloat(1L, 100) / (x * x));
    // INT64_MIN cannot be negated in int64, so these two lines test the most negative exponent:
    // 2^INT64_MIN underflows to zero, and (-1)^INT64_MIN is 1 because the exponent is even.
    EXPECT_TRUE(bigfloat_pow_int(BigFloat(2L, 64), INT64_MIN, 64).is_zero());
    EXPECT_TRUE(bigfloat_pow_int(BigFloat(-1L, 64), INT64_MIN, 64) == BigFloat(1L, 64));
    // bigfloat_apply_unary takes any MPFR unary function and gives a result at the operand's
    // 100-bit precision, equal to a direct mpfr_sinh call rounded to nearest.
    BigFloat s = bigfloat_apply_unary(x, mpfr_sinh);
    EXPECT_EQ(s.precision(), 100u);
    BigFloat ref(100);
    mpfr_sinh(ref.get(), x.get(), MPFR_RNDN);
    EXPECT_TRUE(s == ref);
}

}  // namespace
}  // namespace tovalix

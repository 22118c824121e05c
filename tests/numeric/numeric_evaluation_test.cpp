// Evaluation in chosen precision: constants against MPFR, special functions by identities and reference values, operand rules.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <string>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

// Fixture holding one Context; `parse` and `eval` both use it, so every expression a test builds
// lives in that context.
class NumericEvaluation : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    // Parses, then evaluates at `bits` of working precision. The bindings default to empty, so any
    // free symbol makes `evaluate_bigfloat` throw (code 100, as OperandRulesAndMessages checks).
    BigFloat eval(const std::string& s, std::size_t bits, const BigFloatBindings& b = {}) {
        return evaluate_bigfloat(parse(s), b, bits);
    }
    Context ctx;
};

// |a - b| <= 2^-(bits - slack) |b|, or both zero.
bool agree_to(const BigFloat& a, const BigFloat& b, long bits, long slack = 4) {
    // A NaN or infinity on either side never counts as agreement, so such a result fails instead
    // of slipping through a comparison.
    if (!a.is_finite() || !b.is_finite()) return false;
    BigFloat d = abs(a - b);
    // Exact equality is checked first, so two zeros pass before the exponent of a zero `b` would
    // be read.
    if (d.is_zero()) return true;
    // With `b` zero and a nonzero difference there is no relative error to measure.
    if (b.is_zero()) return false;
    // Compares MPFR binary exponents rather than values. A value with exponent e lies in [2^(e-1),
    // 2^e), so the test bounds |a - b| by 2^-(bits - slack) |b| only to within a factor of two.
    // Example: bits 128 and slack 4 need exp(d) <= exp(b) - 124.
    return mpfr_get_exp(d.get()) <= mpfr_get_exp(b.get()) - (bits - slack);
}

// These use `==`, not `agree_to`. The evaluator's constants must therefore round to nearest at
// exactly 1000 bits, bit for bit as MPFR's own do.
TEST_F(NumericEvaluation, ConstantsAreMpfrsAtThousandBits) {
    // `one` is built at 1000 bits so that `mpfr_exp` of it yields e at the same precision as the
    // evaluator's result.
    BigFloat pi(1000), e(1000), g(1000), one(1L, 1000);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_exp(e.get(), one.get(), MPFR_RNDN);
    mpfr_const_euler(g.get(), MPFR_RNDN);
    // The symbol, the call form `Pi()` and the direct helper must all give the same 1000-bit
    // value.
    EXPECT_TRUE(eval("pi", 1000) == pi);
    EXPECT_TRUE(eval("Pi()", 1000) == pi);
    EXPECT_TRUE(bigfloat_pi(1000) == pi);
    EXPECT_TRUE(eval("e", 1000) == e);
    EXPECT_TRUE(eval("EulerGamma", 1000) == g);
    // a binding never hides a constant
    EXPECT_TRUE(eval("E", 1000, {{"E", BigFloat(5L, 64)}}) == e);
}

TEST_F(NumericEvaluation, SpecialFunctionsSatisfyTheirIdentities) {
    // Each identity runs at two precisions. The nested SCOPED_TRACEs tag a failure with both the
    // bit count and the argument.
    for (std::size_t bits : {128u, 512u}) {
        SCOPED_TRACE(bits);
        // -0.3678 lies just above -1/e, the lower end of W's real domain, and 1000000 tests a
        // large argument.
        for (const char* x : {"1/3", "1", "10", "-1/4", "-0.3678", "1000000"}) {
            SCOPED_TRACE(x);
            // W(x) e^W(x) = x
            BigFloat w = eval(std::string("LambertW(") + x + ")", bits);
            // Slack 8 rather than the default 4, because `w*exp(w)` compounds the rounding of W
            // with that of `exp`.
            EXPECT_TRUE(agree_to(w * exp(w), eval(x, bits), static_cast<long>(bits), 8));
        }
        // K(0) = pi/2. `mpfr_div_2ui` by 1 only lowers the exponent, so the halving is exact and
        // exact equality can be demanded.
        BigFloat half_pi = bigfloat_pi(bits);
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
    // Reference values, computed independently to 160 digits, checked at
    // 128 and 512 bits.
    struct Row {
        const char* expr;
        const char* value;
    };
    // Each row pairs an expression with a decimal reference. Every row is evaluated at both 128
    // and 512 bits.
    const Row rows[] = {
        {"Si(1)", "0.9460830703671830149413533138231796578123379547381117904714547735666870365407979180887021330817407112150239853984589099630188719215658832889206091918830646477064"},
        {"Ci(1)", "0.3374039229009681346626462038891507699975780325857318948013185424361303300250560528968481830973229946049480526778688733744286914733266657515872628220086415937353"},
        {"Ei(1)", "1.895117816355936755466520934331634269017060581732707591646228431882513834533804153548900710126138956971811095317944653742588149164163064688088186682538828669632"},
        {"Ei(-5/2)", "-0.02491491787026973549562801227460963594584838471142737701193454449656612251978548469146160042946169026038316192901274473327878868541912829845271524880142174947512"},
        {"Si(20)", "1.548241701043439840163643342129513692261573362109303406013624326802317487421148671899808157800177537583431480646982955014697385477090278376231638243432251338577"},
        {"Ci(20)", "0.04441982084535331653976871699257057842522516515453297262351298663059294200499068747739594255659439961617822961838652141518177985524075822015061640302913513301037"},
        {"LambertW(1)", "0.5671432904097838729999686622103555497538157871865125081351310792230457930866845666932194469617522945576380249728667897854523584659400729956085164392899946143116"},
        {"LambertW(-1/4)", "-0.3574029561813889030688111040559047533165905550760120436276204485896714025961457962896168513444411851497251000312982901436307913761515391567987951908941618392241"},
        {"LambertW(1000000)", "11.38335808614005262200015678158500428903377470601886512143238610626898610768018867797709315493717649760837962733485873071352463104059501236582745372302702477133"},
        {"Erfi(1/2)", "0.6149520946965109808396811856236413930513456178954035723266386934995887895613341957110356633853898031990244274675974500382667930578202962598597580667053743752992"},
        {"AiryBi(1)", "1.207423594952871259436378817028286995385348944644442537538620971681617349026550483112472823650305294432677727854418623192413823950846409032005733896642406859525"},
        {"AiryAi(1)", "0.1352924163128814155241474235154663061749441429883307060091020547576335348022657236634871099087486832130532585933532707168412397001269506512875629986190135093029"},
        {"BesselJ(5/2, 1)", "0.04949681022847794227116512218533396082711360147284111256164283992625688809427706391553524486612383397416810055033664636685350029216418956599248618821812764229577"},
        {"Polylog(3, 1/2)", "0.5372131936080402009406232255949658266704024993403781706897619307183240809201383973304123599754396700481469746773711532071039554066104780581328365300735926562707"},
        {"Hypergeometric2F1(1/3, 1/2, 5/2, 1/4)", "1.018005855356883191298591220181892334602746153468314425898993263543426449180622623550789921872268600800686678118035273899963195599131732214269757216507992378743"},
        {"EllipticE(1/2)", "1.350643881047675502520174735338725841349522366924354545323253708857877890836127369040236077822491563609947078331346606667794611205243072488616791675175685030324"},
        {"Polylog(3, 9/10)", "1.049658950186439869645832493210100070438355428983552336158572733544699944691864729995233123282832885263425323871792348055660889586043278099841634545608292894459"},
        {"Polylog(4, -1)", "-0.9470328294972459175765032344735219149279070829288860442226041885136055391635977407372959314489874275788669621695373996127610626277487896806217530753766918062018"},
        {"Zeta(3)", "1.202056903159594285399738161511449990764986292340498881792271555341838205786313090186455873609335258146199157795260719418491995998673283213776396837207900161454"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expr);
        for (long bits : {128L, 512L}) {
            const BigFloat v = eval(r.expr, static_cast<std::size_t>(bits));
            // The reference is parsed at 600 bits, above the 512 tested, so its own rounding stays
            // negligible, and the slack is only 2. On failure the computed value is printed to 40
            // digits.
            EXPECT_TRUE(agree_to(v, BigFloat(r.value, 600), bits, 2)) << bits << ": " << v.to_string(40);
        }
    }
}

TEST_F(NumericEvaluation, DomainsAndPoles) {
    // Out-of-domain arguments yield NaN and the pole of Ei at 0 yields infinity; none of these
    // throws.
    EXPECT_TRUE(eval("LambertW(-1)", 64).is_nan());  // below -1/e
    EXPECT_TRUE(eval("Ci(-1)", 64).is_nan());
    EXPECT_TRUE(eval("Ei(0)", 64).is_inf());
    // A negative base with a rational exponent gives NaN, not the real cube root -2.
    EXPECT_TRUE(eval("(-8)^(1/3)", 64).is_nan());
    // A negative integer exponent is evaluated exactly: 2^(-3) equals 0.125 with no error.
    EXPECT_TRUE(eval("2^(-3)", 64) == BigFloat("0.125", 64));
    // an exponent beyond 64 bits reaches no undefined conversion
    const Expr big = make_pow_node(ctx, parse("1 + 10^-50"), parse("10^40"));
    BigFloat v = evaluate_bigfloat(big, {}, 64);
    EXPECT_TRUE(agree_to(v, exp(BigFloat("1e-10", 64)), 64));
}

TEST_F(NumericEvaluation, OperandRulesAndMessages) {
    // Returns the code and message of a thrown `Error`, or (0, "") when evaluation succeeds. Only
    // `Error` is caught; any other exception escapes the lambda.
    auto failure = [&](const std::string& s, const BigFloatBindings& b = {}) {
        try {
            evaluate_bigfloat(parse(s), b, 64);
        } catch (const Error& e) {
            return std::make_pair(e.code(), std::string(e.what()));
        }
        return std::make_pair(0, std::string());
    };
    EXPECT_EQ(failure("sin(y)"), std::make_pair(100, std::string("missing numeric value for symbol y")));
    // An unbound `z` yields code 100 and not the 400 of unsupported BesselK, so operands are
    // evaluated before the function is looked up.
    EXPECT_EQ(failure("BesselK(1, z)").first, 100);  // operands first
    EXPECT_EQ(failure("BesselK(1, 2)"), std::make_pair(400, std::string("numeric evaluation unsupported for BesselK")));
    // a function node takes only its own operand count (LambertW(k, x)
    // would name a branch): the builders refuse any other
    EXPECT_THROW(make_function_call(ctx, "LambertW", {parse("0"), parse("1")}), Error);
    // arguments beyond the series' reach are a numeric error, not a hang
    EXPECT_EQ(failure("Si(10^6)").first, 600);
}

TEST_F(NumericEvaluation, PowIntAndApplyUnary) {
    BigFloat x("1.5", 100);
    // A negative integer power equals the reciprocal of the square exactly at 100 bits.
    EXPECT_TRUE(bigfloat_pow_int(x, -2, 100) == BigFloat(1L, 100) / (x * x));
    // INT64_MIN has no positive int64 counterpart. 2 raised to it must underflow to zero, and -1
    // raised to it must give 1, since the exponent is even.
    EXPECT_TRUE(bigfloat_pow_int(BigFloat(2L, 64), INT64_MIN, 64).is_zero());
    EXPECT_TRUE(bigfloat_pow_int(BigFloat(-1L, 64), INT64_MIN, 64) == BigFloat(1L, 64));
    // The result keeps x's precision (100) and must match a direct `mpfr_sinh` rounded to nearest,
    // bit for bit.
    BigFloat s = bigfloat_apply_unary(x, mpfr_sinh);
    EXPECT_EQ(s.precision(), 100u);
    BigFloat ref(100);
    mpfr_sinh(ref.get(), x.get(), MPFR_RNDN);
    EXPECT_TRUE(s == ref);
}

}  // namespace
}  // namespace tovalix

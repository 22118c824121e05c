// Complex evaluation: the constants and the functions it shares with the real evaluator, its principal branches.
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "numeric/complex_evaluation.h"
#include "numeric/numeric_eval.h"

namespace tovalix {
namespace {

constexpr std::size_t kBits = 160;

class ComplexEvaluationTest : public ::testing::Test {
protected:
    ComplexBigFloat complex(const std::string& s) { return evaluate_complex(parse_expression(ctx, s), {}, kBits); }
    BigFloat real(const std::string& s) { return evaluate_numeric_bigfloat(parse_expression(ctx, s), {}, kBits); }
    // |a - b| within 2^-140 of |b| (or of 1 when b is small).
    static bool close(const BigFloat& a, const BigFloat& b) {
        BigFloat scale = abs(b);
        const BigFloat one(1L, kBits);
        if (scale < one) scale = one;
        return abs(a - b) <= scale * BigFloat("1e-42", kBits);
    }
    Context ctx;
};

// Every constant and every function of real operands takes the real
// evaluator's value: both read one table of names and one function dispatch.
TEST_F(ComplexEvaluationTest, RealOperandsAgreeWithTheRealEvaluator) {
    const char* const rows[] = {
        "e",
        "E",
        "Pi + pi + PI",
        "EulerGamma",
        "Catalan",
        "Pi() + EulerGamma() + Catalan()",
        "Gamma(1/3)",
        "BesselJ(2, 3/2)",
        "LambertW(1)",
        "Polylog(2, 1/2)",
        "Hypergeometric2F1(1/2, 1/3, 1, 1/4)",
        "AiryAi(1) + AiryBi(1)",
        "acos(1/3) + asin(1/5) + atan(7)",
        "Zeta(3) * e^(1/3)",
        "sqrt(2) * log(3) - cos(1)",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const ComplexBigFloat z = complex(row);
        const BigFloat r = real(row);
        EXPECT_TRUE(close(z.re, r)) << z.re.to_string(40) << " against " << r.to_string(40);
        EXPECT_TRUE(z.im.is_zero()) << z.im.to_string(10);
    }
}

TEST_F(ComplexEvaluationTest, PrincipalBranches) {
    // log(-1) = i pi; (-8)^(1/3) = 1 + i sqrt(3); sqrt(-e)^2 = -e.
    const ComplexBigFloat l = complex("log(-1)");
    EXPECT_TRUE(close(l.re, BigFloat(0L, kBits)));
    EXPECT_TRUE(close(l.im, real("Pi")));
    const ComplexBigFloat c = complex("(-8)^(1/3)");
    EXPECT_TRUE(close(c.re, BigFloat(1L, kBits)));
    EXPECT_TRUE(close(c.im, real("sqrt(3)")));
    const ComplexBigFloat s = complex("sqrt(-e)^2 + e");
    EXPECT_TRUE(close(complex_abs(s), BigFloat(0L, kBits)));
}

TEST_F(ComplexEvaluationTest, FailuresNameTheFunction) {
    struct Row {
        const char* text;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"Gamma(sqrt(-2))", 400, "complex evaluation unsupported for Gamma"},
        {"KleinJ(2)", 400, "complex evaluation unsupported for KleinJ"},
        {"LegendreQ(1, 1/2)", 400, "complex evaluation unsupported for LegendreQ"},
        {"x + 1", 100, "missing numeric value for symbol x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        try {
            complex(r.text);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), r.code);
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tovalix

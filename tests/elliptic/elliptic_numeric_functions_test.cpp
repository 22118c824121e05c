// The elliptic functions through the numeric evaluator of expressions, as vpa reaches them.
#include <gtest/gtest.h>

#include "base/error.h"
#include "elliptic/elliptic_numeric_functions.h"
#include "numeric/numeric_eval.h"
#include "tests/elliptic/elliptic_test_support.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class EllipticNumericFunctions : public test_support::ParseFixture {
protected:
    void SetUp() override { register_elliptic_numeric_functions(); }
};

TEST_F(EllipticNumericFunctions, EvaluatorDigitsAgreeWithPari) {
    struct Case {
        const char* input;
        const char* reference;  // name and arguments of the reference line
        int index;               // which of the PARI lines of that name
    };
    const Case cases[] = {
        {"JacobiSn(7/10, 1/2)", "sn", 0},
        {"JacobiDn(-81/4, 3/10)", "dn", 2},
        {"JacobiTheta3(5/2, 3/10)", "theta3", 1},
        {"WeierstrassP(7/10, 2, 3)", "wp", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto refs = elliptic_test::references(c.reference);
        ASSERT_GT(refs.size(), static_cast<std::size_t>(c.index));
        const std::string text = evaluate_numeric_text(P(c.input), {}, 60);
        const BigFloat got(text, 400);
        EXPECT_GE(elliptic_test::bits_of_agreement(got, elliptic_test::reference_value(refs[c.index], 400).re), 190);
    }
    // sn^2 + cn^2 = 1 through the evaluator, where the value is confirmed digit by digit.
    EXPECT_EQ(evaluate_numeric_text(P("JacobiSn(3/2, 2/3)^2 + JacobiCn(3/2, 2/3)^2"), {}, 40),
              "1.000000000000000000000000000000000000000");
}

TEST_F(EllipticNumericFunctions, PolesAndBadModuliAreErrors) {
    EXPECT_THROW(evaluate_numeric_text(P("WeierstrassP(0, 4, 0)"), {}, 20), Error);
    EXPECT_THROW(evaluate_numeric_text(P("JacobiTheta1(1, 2)"), {}, 20), Error);
}

}  // namespace
}  // namespace tovalix

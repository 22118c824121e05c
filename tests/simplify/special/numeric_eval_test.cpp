// Numeric evaluation: correct digits against MPFR's own functions and known constants, failures and edge cases.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/error.h"
#include "expr/context.h"
#include "expr/text/parser.h"
#include "simplify/special/numeric_eval.h"

namespace tovalix {
namespace {

// Fixture with one Context. Its helpers parse a string into that context and evaluate it, either
// as decimal text to a given digit count or as a double. Symbol bindings default to none.
class NumericEvalTest : public ::testing::Test {
protected:
    Expr parse(const std::string& s) { return parse_expression(ctx, s); }
    std::string text(const std::string& s, std::size_t digits, const BigFloatValues& v = {}) {
        // The string is parsed again on every call, so each evaluation sees only the bindings
        // passed in `v`.
        return evaluate_numeric_text(parse(s), v, digits);
    }
    double dbl(const std::string& s, const NumericValues& v = {}) { return evaluate_numeric(parse(s), v); }
    Context ctx;
};

// The decimal text of an MPFR computation at 2000 bits, to `digits` digits.
std::string mpfr_reference(const std::function<void(mpfr_ptr)>& f, std::size_t digits) {
    // The reference is always computed at 2000 bits, whatever `digits` asks for. The callback
    // writes its result through the raw mpfr pointer, and only then is it rounded to text.
    BigFloat r(2000);
    f(r.get());
    return r.to_string(digits);
}

TEST_F(NumericEvalTest, ConstantsToTheLastDigit) {
    // Different spellings, Pi and pi, eulergamma() and EulerGamma, must print identical digits. So
    // every alias has to reach the same constant, whether written as a call or as a bare name.
    EXPECT_EQ(text("Pi", 51), "3.14159265358979323846264338327950288419716939937511");
    EXPECT_EQ(text("pi", 20), "3.1415926535897932385");
    EXPECT_EQ(text("e", 51), "2.71828182845904523536028747135266249775724709369996");
    EXPECT_EQ(text("eulergamma()", 50), "0.57721566490153286060651209008240243104215933593992");
    EXPECT_EQ(text("EulerGamma", 50), "0.57721566490153286060651209008240243104215933593992");
    EXPECT_EQ(text("Catalan()", 50), "0.91596559417721901505460351493238411077414937428167");
    EXPECT_EQ(text("Zeta(3)", 50), "1.2020569031595942853997381615114499907649862923405");
}
}  // namespace
}  // namespace tovalix

// The Jacobi functions as expressions: the special values, the oddness of sn, and the shapes of
// the derivatives and addition formulas.
#include <gtest/gtest.h>

#include "elliptic/jacobi_expressions.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

// Shared fixture for both tests below; it adds no members of its own.
class JacobiExpressions : public test_support::ParseFixture {};

TEST_F(JacobiExpressions, SpecialValues) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // The modulus-1 rows, the 2*x row and the plain JacobiCn(x, k) row expect no change, so the
    // rules rewrite only a zero argument, a zero modulus and a negated argument.
    const Case cases[] = {
        {"JacobiSn(0, k)", "0"},
        {"JacobiCn(0, k)", "1"},
        {"JacobiDn(0, k)", "1"},
        {"JacobiSn(u, 0)", "sin(u)"},
        {"JacobiCn(u, 0)", "cos(u)"},
        {"JacobiDn(u, 0)", "1"},
        {"JacobiSn(u, 1)", "JacobiSn(u, 1)"},
        {"JacobiCn(u, 1)", "JacobiCn(u, 1)"},
        {"JacobiDn(u, 1)", "JacobiDn(u, 1)"},
        {"JacobiSn(-x, k)", "-JacobiSn(x, k)"},
        {"JacobiSn(2*x, k)", "JacobiSn(2*x, k)"},
        {"JacobiCn(x, k)", "JacobiCn(x, k)"},
        {"sin(x)", "sin(x)"},
    };
    // The sn, cn and dn rules run one after another on every row, so each must leave the other
    // functions' calls alone; for example "JacobiCn(u, 0)" passes the sn rule untouched, becomes
    // cos(u) under the cn rule, and the dn rule keeps it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Expr e = P(c.input);
        e = simplify_jacobi_sn(ctx, e);
        e = simplify_jacobi_cn(ctx, e);
        e = simplify_jacobi_dn(ctx, e);
        // The expected text is parsed too, so both sides are compared in the same form rather than
        // by raw spelling.
        EXPECT_EQ(S(e), S(P(c.expected)));
    }
    // A call of another function is no business of the rule.
    EXPECT_EQ(S(simplify_jacobi_sn(ctx, P("JacobiCn(0, k)"))), "JacobiCn(0, k)");
}

TEST_F(JacobiExpressions, DerivativesAndAdditionFormulas) {
    const Expr u = P("u"), v = P("v"), k = P("k");
    EXPECT_EQ(S(jacobi_sn_derivative(ctx, u, k)), S(P("JacobiCn(u, k)*JacobiDn(u, k)")));
    EXPECT_EQ(S(jacobi_cn_derivative(ctx, u, k)), S(P("-JacobiSn(u, k)*JacobiDn(u, k)")));
    // The dn derivative alone carries the factor k^2.
    EXPECT_EQ(S(jacobi_dn_derivative(ctx, u, k)), S(P("-k^2*JacobiSn(u, k)*JacobiCn(u, k)")));
    // All three addition formulas share the denominator 1 - k^2 sn(u)^2 sn(v)^2, built as a power
    // -1 rather than a quotient.
    EXPECT_EQ(S(jacobi_sn_addition(ctx, u, v, k)),
              S(P("(JacobiSn(u, k)*JacobiCn(v, k)*JacobiDn(v, k) + JacobiSn(v, k)*JacobiCn(u, k)*JacobiDn(u, k))*"
                  "(1 - k^2*JacobiSn(u, k)^2*JacobiSn(v, k)^2)^(-1)")));
    EXPECT_EQ(S(jacobi_cn_addition(ctx, u, v, k)),
              S(P("(JacobiCn(u, k)*JacobiCn(v, k) - JacobiSn(u, k)*JacobiSn(v, k)*JacobiDn(u, k)*JacobiDn(v, k))*"
                  "(1 - k^2*JacobiSn(u, k)^2*JacobiSn(v, k)^2)^(-1)")));
    EXPECT_EQ(S(jacobi_dn_addition(ctx, u, v, k)),
              S(P("(JacobiDn(u, k)*JacobiDn(v, k) - k^2*JacobiSn(u, k)*JacobiSn(v, k)*JacobiCn(u, k)*JacobiCn(v, k))*"
                  "(1 - k^2*JacobiSn(u, k)^2*JacobiSn(v, k)^2)^(-1)")));
    // The amplitude is only built here, with no rule applied to it.
    EXPECT_EQ(S(make_jacobi_am(ctx, u, k)), "JacobiAm(u, k)");
}

}  // namespace
}  // namespace tovalix

// The numeric factor of a monomial in the variable, as the second-order
// solvers read their coefficients.
#include <gtest/gtest.h>

#include <optional>

#include "ode/coefficient_shapes.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class CoefficientShapes : public test_support::ParseFixture {};

TEST_F(CoefficientShapes, MonomialCoefficientReadsTheNumericFactor) {
    const struct {
        const char* t;
        std::optional<Rational> expected;
    } cases[] = {
        {"5", Rational(5)},
        {"3*x^2", Rational(3)},
        {"-x", Rational(-1)},
        {"x", Rational(1)},
        // Exponents count whatever number they are.
        {"x^(-2)", Rational(1)},
        {"x^(1/2)", Rational(1)},
        {"(1/2)*x*x^3", Rational(1, 2)},
        {"-7/3*x^(-1)", Rational(-7, 3)},
        {"0", Rational(0)},
        // Not a number times powers of x.
        {"3*y", std::nullopt},
        {"sin(x)", std::nullopt},
        {"x + 1", std::nullopt},
        {"x^y", std::nullopt},
        {"2^x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const std::optional<Rational> got = monomial_coefficient(P(c.t), "x");
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected) << got->to_string();
        }
    }
}

}  // namespace
}  // namespace tovalix

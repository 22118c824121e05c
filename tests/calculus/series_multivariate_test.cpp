// Multivariate and directional Taylor expansions: remainders, the multi-indices kept, exact coefficients, failures.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/series_expand.h"
#include "calculus/series_multivariate.h"
#include "tests/support/library_services.h"
#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "tests/calculus/mpfr_eval.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

using testing::evaluate;
using testing::Mp;

// The helpers compare results through canonical printed forms, so the expected polynomials can be
// written in any order.
class SeriesMultivariate : public test_support::ParseFixture {
protected:
    // Registers the layer services before each test body, as the other calculus fixtures do.
    void SetUp() override { testing::register_layer_services(); }

    // Zero when a and b are equal polynomials (after expansion).
    std::string difference(const Expr& a, const Expr& b) {
        // The difference is expanded, collected and simplified before printing. It prints as "0"
        // exactly when a and b are the same polynomial, however each was written.
        return S(canonical_simplify(ctx, expand_and_collect(ctx, make_sub(ctx, a, b), 10000)));
    }
};

// f(c + h·v) minus the Taylor polynomial of total order M falls like h^(M+1).
TEST_F(SeriesMultivariate, RemainderFallsLikeTheNextTotalDegree) {
    struct Case {
        const char* f;
        Rational cx, cy;
        unsigned order;
    };
    const Case cases[] = {
        {"exp(x)*cos(y)", Rational(1, 2), Rational(1), 4},
        {"log(1 + x^2 + y)", Rational(0), Rational(0), 3},
        {"sin(x*y + x)/(2 + y)", Rational(-1), Rational(1, 3), 3},
        {"sqrt(x + 2*y)", Rational(1), Rational(1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr f = P(c.f);
        // Both variables get the same order, so the bound on total degree is that order.
        const Expr t = taylor_series_multivariate(ctx, f, {"x", "y"}, {c.cx, c.cy}, {c.order, c.order});
        // The point moves along the direction (1, 2): x = cx + h and y = cy + 2h. The centre goes
        // through double, but f and the polynomial share the same point.
        const auto remainder = [&](double h) {
            const testing::Point p{{"x", Mp(c.cx.to_double() + h)}, {"y", Mp(c.cy.to_double() + 2 * h)}};
            Mp d;
            mpfr_sub(d.get(), evaluate(f, p).get(), evaluate(t, p).get(), MPFR_RNDN);
            mpfr_abs(d.get(), d.get(), MPFR_RNDN);
            return d.to_double();
        };
        // Starting at 1/64, the loop runs for h = 1/128, 1/256 and 1/512, then stops at 1/1024,
        // giving three ratios.
        double prev = remainder(1.0 / 64);
        for (double h = 1.0 / 128; h > 1.0 / 1024; h /= 2) {
            const double cur = remainder(h);
            // For order 4, the remainder should fall by 32 per halving; the test needs more than
            // 19.2.
            EXPECT_GT(prev / cur, 0.6 * static_cast<double>(1u << (c.order + 1))) << S(t);
            prev = cur;
        }
    }
}

// The expected strings fix which multi-indices are kept. With orders {2,1}, x^2*y is missing even
// though each exponent is in range. With {1,1}, x*y is missing. So the total degree is also
// capped, by the largest order.
TEST_F(SeriesMultivariate, MultiIndicesRespectEachOrder) {
    struct Case {
        const char* f;
        std::vector<std::string> vars;
        std::vector<Rational> center;
        std::vector<unsigned> orders;
        const char* expected;
    };
    const Case cases[] = {
        // (0,2) is excluded by y's order; no O term with two variables
        {"exp(x + y)", {"x", "y"}, {Rational(0), Rational(0)}, {2, 1}, "1 + x + y + x*y + x^2/2"},
        {"x*y", {"x", "y"}, {Rational(0), Rational(0)}, {1, 1}, "0"},
        {"x*y", {"x", "y"}, {Rational(0), Rational(0)}, {2, 2}, "x*y"},
        {"exp(x)", {"x"}, {Rational(0)}, {3}, "1 + x + x^2/2 + x^3/6 + O(x^4)"},
        {"exp(x)*y", {"x", "y"}, {Rational(0), Rational(2)}, {0, 0}, "2"},
        {"log(x)", {"x"}, {Rational(1, 2)}, {1}, "log(1/2) + 2*(x - 1/2) + O((x - 1/2)^2)"},
        // symbolic coefficients stay (they were once dropped)
        {"a + x", {"x"}, {Rational(0)}, {1}, "a + x + O(x^2)"},
        {"a*x", {"x"}, {Rational(0)}, {1}, "a*x + O(x^2)"},
        {"sin(a*x)", {"x"}, {Rational(0)}, {3}, "a*x - a^3*x^3/6 + O(x^4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Expr t = taylor_series_multivariate(ctx, P(c.f), c.vars, c.center, c.orders);
        // The expected text is parsed and simplified before printing, so only the set of terms
        // matters, not how the string orders them.
        EXPECT_EQ(S(t), S(canonical_simplify(ctx, P(c.expected))));
    }
}

TEST_F(SeriesMultivariate, DirectionalExpansion) {
    // t is the name the directional expansion gives its parameter. The expected strings are built
    // from it rather than from a fixed letter.
    const std::string t = kDirectionalParameter;
    // (1 + t)(2 + t)
    Expr s = taylor_series_directional(ctx, P("x*y"), {"x", "y"}, {Rational(1), Rational(2)}, {Rational(1), Rational(1)}, 2);
    EXPECT_EQ(S(s), S(canonical_simplify(ctx, P("2 + 3*" + t + " + " + t + "^2 + O(" + t + "^3)"))));
    // Order 0 is the value at the center (once f itself).
    s = taylor_series_directional(ctx, P("x*y"), {"x", "y"}, {Rational(1), Rational(2)}, {Rational(1), Rational(1)}, 0);
    // At order 0 no O term is printed; only the value x*y = 1*2 at the centre remains.
    EXPECT_EQ(S(s), "2");
    // A symbolic coefficient stays (it was once dropped to O(t^2)).
    s = taylor_series_directional(ctx, P("a*x"), {"x"}, {Rational(0)}, {Rational(3)}, 1);
    EXPECT_EQ(S(s), S(canonical_simplify(ctx, P("3*a*" + t + " + O(" + t + "^2)"))));
    // A variable listed twice keeps its first center and direction.
    s = taylor_series_directional(ctx, P("x"), {"x", "x"}, {Rational(1), Rational(5)}, {Rational(2), Rational(7)}, 1);
    // With x listed twice, the first centre 1 and direction 2 give x = 1 + 2t, and the second pair
    // has no effect.
    EXPECT_EQ(S(s), S(canonical_simplify(ctx, P("1 + 2*" + t + " + O(" + t + "^2)"))));
    // Along the direction, the expansion of f(c + t·d) in t.
    const Expr f = P("exp(x)*sin(y)");
    s = taylor_series_directional(ctx, f, {"x", "y"}, {Rational(0), Rational(1)}, {Rational(1), Rational(-2)}, 5);
    // The same function written out along the line (x = t, y = 1 - 2t) and expanded in one
    // variable. The difference helper must reduce the two to the same polynomial.
    const Expr line = series_expand(ctx, P("exp(" + t + ")*sin(1 - 2*" + t + ")"), t, Rational(0), 5);
    EXPECT_EQ(difference(s, line), "0");
}

// Each lambda must throw Error with the given code. The three codes seen are 100 for bad
// arguments, 200 for points that are not analytic and 300 for an order that is too large.
TEST_F(SeriesMultivariate, Failures) {
    const struct {
        std::function<void()> call;
        int code;
        const char* message;
    } cases[] = {
        {[&] { taylor_series_directional(ctx, P("x"), {}, {}, {}, 2); }, 100,
         "taylor_series_directional: variable/center/direction count mismatch"},
        {[&] { taylor_series_directional(ctx, P("x"), {"x"}, {Rational(0)}, {Rational(1)}, -1); }, 100,
         "taylor_series_directional: the order must be at least 0"},
        {[&] { taylor_series_multivariate(ctx, P("x"), {"x", "y"}, {Rational(0)}, {1, 1}); }, 100,
         "taylor_series_multivariate: variable/center/order count mismatch"},
        {[&] { taylor_series_multivariate(ctx, P("x"), {}, {}, {}); }, 100,
         "taylor_series_multivariate: variable/center/order count mismatch"},
        {[&] { taylor_series_multivariate(ctx, P("log(x + y)"), {"x", "y"}, {Rational(0), Rational(0)}, {1, 1}); },
         200, kNotAnalyticMessage},
        {[&] { taylor_series_multivariate(ctx, P("x/y"), {"x", "y"}, {Rational(1), Rational(0)}, {1, 1}); }, 200,
         kNotAnalyticMessage},
        {[&] { taylor_series_multivariate(ctx, P("x"), {"x"}, {Rational(0)}, {100000}); }, 300, nullptr},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << (c.message ? c.message : "a huge order");
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code);
            // A null message means any message is accepted. Only the order-limit case uses that.
            if (c.message) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
        }
    }
}

}  // namespace
}  // namespace tovalix

// The differentiation driver: structural rules, generated expressions, failures and limits.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "tests/calculus/mpfr_eval.h"
#include "tests/support/cpu_time.h"
#include "tests/support/error_code.h"

namespace tovalix {
namespace {

using testing::close_enough;
using testing::evaluate;
using testing::finite_difference;
using testing::Mp;
using testing::Point;

// Builders in short, for one Context.
struct B {
    Context& ctx;
    Expr sym(const char* n) const { return make_symbol(ctx, n); }
    Expr num(long n) const { return make_small_integer(ctx, n); }
    Expr frac(long p, long q) const { return make_number_node(ctx, Rational(p, q)); }
    Expr add(std::vector<Expr> v) const { return make_add(ctx, std::move(v)); }
    Expr mul(std::vector<Expr> v) const { return make_mul(ctx, std::move(v)); }
    Expr pow(Expr b, Expr e) const { return make_pow(ctx, std::move(b), std::move(e)); }
    Expr call(const char* n, std::vector<Expr> a) const { return make_function_call(ctx, n, std::move(a)); }
    Expr call(const char* n, Expr a) const { return call(n, std::vector<Expr>{std::move(a)}); }
    Expr div(Expr a, Expr b) const { return mul({std::move(a), pow(std::move(b), num(-1))}); }
};

using test_support::code_of;

// ---------------------------------------------------------------------------
// Generated expressions: the product, quotient, power and chain rules.

// Random expressions in x and y whose every subexpression is real and smooth
// for x, y in [0.3, 1.2]: logarithms, roots and real powers only of 1 + g^2 or
// exp(atan(g)), denominators only of that kind, exponentials and variable
// exponents only of atan(g).
class Generator {
public:
    Generator(const B& b, unsigned seed) : b_(b), rng_(seed) {}

    Expr any(int depth) {
        if (depth <= 0) return leaf();
        switch (pick(9)) {
            case 0: return b_.add({any(depth - 1), any(depth - 1)});
            case 1: return b_.mul({any(depth - 1), any(depth - 1)});
            case 2: return b_.mul({any(depth - 1), any(depth - 1), any(depth - 1)});
            case 3: return b_.div(any(depth - 1), positive(depth - 1));
            case 4: return b_.pow(any(depth - 1), b_.num(pick(4) + 2));
            case 5: return b_.pow(positive(depth - 1), b_.frac(static_cast<long>(pick(5)) - 2, 3));
            case 6: return b_.pow(positive(depth - 1), bounded(depth - 1));  // base and exponent vary
            case 7: {
                const char* f = kSmooth[pick(4)];
                return b_.call(f, std::string(f) == "exp" ? bounded(depth - 1) : any(depth - 1));
            }
            default: return b_.call("log", positive(depth - 1));
        }
    }

private:
    static constexpr const char* kSmooth[] = {"sin", "cos", "exp", "atan"};

    unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

    Expr leaf() {
        switch (pick(4)) {
            case 0: return b_.sym("x");
            case 1: return b_.sym("y");
            case 2: return b_.frac(static_cast<long>(pick(7)) - 3, static_cast<long>(pick(3)) + 1);
            default: return b_.mul({b_.num(static_cast<long>(pick(5)) + 1), b_.sym("x")});
        }
    }
    Expr positive(int depth) {
        if (pick(2) == 0) return b_.call("exp", bounded(depth));
        return b_.add({b_.num(1), b_.pow(any(depth), b_.num(2))});
    }
    // Values in (-pi/2, pi/2), so that exponentials and powers stay moderate.
    Expr bounded(int depth) { return b_.call("atan", any(depth)); }

    const B& b_;
    std::mt19937 rng_;
};

void expect_matches_finite_differences(Context& ctx, const Expr& f, std::mt19937& rng) {
    std::uniform_real_distribution<double> dist(0.3, 1.2);
    Point p;
    p["x"] = Mp(dist(rng));
    p["y"] = Mp(dist(rng));
    for (const char* var : {"x", "y"}) {
        SCOPED_TRACE(std::string("d/d") + var);
        const Expr df = differentiate(ctx, f, var);
        try {
            const Mp symbolic = evaluate(df, p);
            const Mp numeric = finite_difference(f, var, p);
            EXPECT_TRUE(close_enough(symbolic, numeric, 1e-20))
                << "symbolic " << symbolic.to_string() << " numeric " << numeric.to_string();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << " for f = " << expr_to_string(f) << ", f' = " << expr_to_string(df);
        }
    }
}

TEST(Differentiate, GeneratedExpressionsAgreeWithFiniteDifferences) {
    for (int canonical : {1, 0}) {
        Context ctx(ResourceLimits(), canonical);
        B b{ctx};
        Generator gen(b, 12345);
        std::mt19937 rng(99);
        for (int i = 0; i < 150; ++i) {
            SCOPED_TRACE("canonical " + std::to_string(canonical) + " case " + std::to_string(i));
            expect_matches_finite_differences(ctx, gen.any(1 + i % 4), rng);
        }
    }
}

// Second and third derivatives: differentiating results again.
TEST(Differentiate, RepeatedDerivativesAgreeWithFiniteDifferences) {
    Context ctx;
    B b{ctx};
    Generator gen(b, 777);
    std::mt19937 rng(5);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        Expr f = gen.any(2 + i % 2);
        const Expr d1 = differentiate(ctx, f, "x");
        const Expr d2 = differentiate(ctx, d1, "y");
        expect_matches_finite_differences(ctx, d1, rng);
        expect_matches_finite_differences(ctx, d2, rng);
    }
}

// ---------------------------------------------------------------------------
// Exact results of the structural rules.

TEST(Differentiate, CanonicalResultsOfTheStructuralRules) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x"), y = b.sym("y");
    struct Case {
        const char* what;
        Expr f, expected;
    };
    const Case cases[] = {
        {"x", x, b.num(1)},
        {"y", y, b.num(0)},
        {"5", b.num(5), b.num(0)},
        {"3/4", b.frac(3, 4), b.num(0)},
        {"x^3", b.pow(x, b.num(3)), b.mul({b.num(3), b.pow(x, b.num(2))})},
        {"x^-1", b.pow(x, b.num(-1)), b.mul({b.num(-1), b.pow(x, b.num(-2))})},
        {"x^(1/2)", b.pow(x, b.frac(1, 2)), b.mul({b.frac(1, 2), b.pow(x, b.frac(-1, 2))})},
        {"y^2", b.pow(y, b.num(2)), b.num(0)},
        {"x^x", b.pow(x, x), b.mul({b.pow(x, x), b.add({b.call("log", x), b.num(1)})})},
        {"2^x", b.pow(b.num(2), x), b.mul({b.pow(b.num(2), x), b.call("log", b.num(2))})},
        {"x*y", b.mul({x, y}), y},
        {"sin(x)^2", b.pow(b.call("sin", x), b.num(2)),
         b.mul({b.num(2), b.call("sin", x), b.call("cos", x)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(differentiate(ctx, c.f, "x") == c.expected);
    }
}

// Without canonical builders every node stands exactly as the rules build it.
TEST(Differentiate, PlainContextKeepsTheBuiltStructure) {
    Context ctx(ResourceLimits(), 0);
    B b{ctx};
    const Expr x = b.sym("x"), y = b.sym("y"), z = b.sym("z"), a = b.sym("a");
    const Expr one = b.num(1), zero = b.num(0), m1 = b.num(-1);
    const Expr xx = b.pow(x, x);
    const Expr two_x = b.mul({b.num(2), x});
    const Expr exp2x = b.call("exp", two_x);
    struct Case {
        const char* what;
        Expr f, expected;
    };
    const Case cases[] = {
        {"x^3", b.pow(x, b.num(3)), b.mul({b.num(3), b.pow(x, b.num(2)), one})},
        {"x^-1", b.pow(x, m1), b.mul({m1, b.pow(x, b.num(-2)), one})},
        {"x^(1/2)", b.pow(x, b.frac(1, 2)), b.mul({b.pow(x, b.frac(1, 2)), b.frac(1, 2), b.pow(x, m1), one})},
        {"a^2", b.pow(a, b.num(2)), b.mul({b.num(2), b.pow(a, one), zero})},
        {"x*y*z", b.mul({x, y, z}), b.add({b.mul({one, y, z}), b.mul({x, zero, z}), b.mul({x, y, zero})})},
        {"x^x", xx, b.mul({xx, b.add({b.mul({one, b.call("log", x)}), b.mul({x, one, b.pow(x, m1)})})})},
        {"sin(x^2)", b.call("sin", b.pow(x, b.num(2))),
         b.mul({b.call("cos", b.pow(x, b.num(2))), b.mul({b.num(2), b.pow(x, one), one})})},
        {"acos(x)", b.call("acos", x),
         b.mul({m1, one, b.pow(b.add({one, b.mul({m1, b.pow(x, b.num(2))})}), b.frac(-1, 2))})},
        {"exp(2x)", exp2x, b.mul({exp2x, b.add({b.mul({zero, x}), b.mul({b.num(2), one})})})},
        {"sin(y)", b.call("sin", y), b.mul({b.call("cos", y), zero})},
        // Constants without a rule of their own.
        {"Pi", b.call("Pi", std::vector<Expr>{}), zero},
        {"floor(y)", b.call("floor", y), zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(differentiate(ctx, c.f, "x") == c.expected);
    }
}

// ---------------------------------------------------------------------------
// Constants, functions without a rule and unevaluated integrals.

TEST(Differentiate, ConstantsAndCallsFreeOfTheVariableHaveDerivativeZero) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x"), y = b.sym("y");
    const Expr pi = b.call("Pi", std::vector<Expr>{});
    const Expr zero = b.num(0);
    const Expr cases[] = {
        pi,
        b.call("EulerGamma", std::vector<Expr>{}),
        b.call("Catalan", std::vector<Expr>{}),
        b.call("floor", y),                                      // no rule, but constant in x
        b.call("Polygamma", {b.num(1), y}),
        b.call("Int", {b.pow(y, b.num(2)), y}),                  // integral free of x
        b.call("BesselJ", {b.call("floor", y), b.num(3)}),
        b.call("sin", pi),
    };
    for (const Expr& c : cases) EXPECT_TRUE(differentiate(ctx, c, "x") == zero);
    // Pi as a factor: d/dx (Pi·x) = Pi, and sqrt(Pi) in Erf's rule can be differentiated again.
    EXPECT_TRUE(differentiate(ctx, b.mul({pi, x}), "x") == pi);
    const Expr erf2 = differentiate(ctx, differentiate(ctx, b.call("Erf", x), "x"), "x");
    Point p;
    p["x"] = Mp(0.7);
    EXPECT_TRUE(close_enough(evaluate(erf2, p), finite_difference(differentiate(ctx, b.call("Erf", x), "x"), "x", p)));
}

TEST(Differentiate, FunctionsWithoutARuleFailWithCode400) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x"), y = b.sym("y");
    // Each failure names the function that has no rule.
    const std::pair<Expr, const char*> cases[] = {
        {b.call("floor", x), "floor"},
        {b.call("Polygamma", {b.num(1), x}), "Polygamma"},
        {b.call("BesselK", {b.num(0), x}), "BesselK"},
        {b.call("atan2", {y, x}), "atan2"},
        {b.call("LambertW", x), "LambertW"},
        {b.add({y, b.mul({b.num(3), b.call("floor", x)})}), "floor"},  // deep inside a sum
        {b.call("Int", {b.mul({x, y}), y}), "Int"},                     // Int not taken in x
        {b.call("Int", {b.call("floor", x), y}), "Int"},
        // The order of these rules is held constant; it must not depend on x.
        {b.call("BesselJ", {x, b.num(2)}), "BesselJ"},
        {b.call("Polylog", {x, b.frac(1, 2)}), "Polylog"},
        {b.call("LegendreP", {b.add({x, b.num(1)}), y}), "LegendreP"},
    };
    for (const auto& [c, name] : cases) {
        try {
            differentiate(ctx, c, "x");
            ADD_FAILURE() << "no error for " << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 400);
            EXPECT_EQ(std::string(e.what()), std::string("derivative rule not implemented for ") + name);
        }
    }
    // Results that hold Polygamma cannot be differentiated again.
    const Expr gamma1 = differentiate(ctx, b.call("Gamma", x), "x");
    EXPECT_EQ(code_of([&] { differentiate(ctx, gamma1, "x"); }), 400);
    // abs'' = sign' = 2 Dirac: the jump of sign at 0 is kept, not lost as 0.
    const Expr abs1 = differentiate(ctx, b.call("abs", x), "x");
    EXPECT_EQ(differentiate(ctx, abs1, "x"), b.mul({b.num(2), b.call("Dirac", x)}));
}

TEST(Differentiate, IntegralInTheVariableGivesTheIntegrand) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x");
    const Expr integrands[] = {b.pow(x, b.num(2)), b.call("sin", b.call("exp", x)), b.call("floor", x)};
    for (const Expr& g : integrands) EXPECT_TRUE(differentiate(ctx, b.call("Int", {g, x}), "x") == g);
}

TEST(Differentiate, BadArgumentsFailWithCode100) {
    Context ctx;
    B b{ctx};
    EXPECT_EQ(code_of([&] { differentiate(ctx, Expr(), "x"); }), 100);
    EXPECT_EQ(code_of([&] { differentiate(ctx, b.sym("x"), ""); }), 100);
}

// ---------------------------------------------------------------------------
// Identity, not hashes: x^y and y^x share their structural hash.

TEST(Differentiate, ExpressionsWithEqualHashesGetTheirOwnDerivatives) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x"), y = b.sym("y");
    const Expr x_pow_y = b.pow(x, y), y_pow_x = b.pow(y, x);
    ASSERT_EQ(x_pow_y.hash(), y_pow_x.hash());
    Point p;
    p["x"] = Mp(0.8);
    p["y"] = Mp(1.1);
    for (int round = 0; round < 2; ++round) {
        for (const Expr& f : {x_pow_y, y_pow_x}) {
            EXPECT_TRUE(close_enough(evaluate(differentiate(ctx, f, "x"), p), finite_difference(f, "x", p)));
        }
    }
    // Identical requests give the identical node.
    EXPECT_EQ(differentiate(ctx, x_pow_y, "x").get(), differentiate(ctx, x_pow_y, "x").get());
}

// ---------------------------------------------------------------------------
// Depth: the walk is iterative, and the builders' depth limit surfaces as an Error.

// Runs fn on a thread whose stack is 256 KiB.
void run_with_small_stack(const std::function<void()>& fn) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(Differentiate, DeepExpressionsNeedNoDeepStack) {
    Context ctx;
    B b{ctx};
    // Each level adds a sum and a call: 2000 levels deep. (The product of the
    // derivative grows by one factor per level, which makes deeper chains
    // slow to build, not to walk.)
    const int depth = 1000;
    Expr f = b.sym("x");
    for (int i = 0; i < depth; ++i) f = b.call(i % 2 ? "sin" : "exp", b.add({f, b.num(1)}));
    // Differentiated on a thread with a 256 KiB stack: a walk that recursed
    // once per level would not fit.
    Expr d;
    std::string failure;
    run_with_small_stack([&] {
        try {
            d = differentiate(ctx, f, "x");
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    ASSERT_EQ(failure, "");
    // The derivative is a product of one factor per level.
    EXPECT_TRUE(d.is_mul());
    EXPECT_GE(d.operand_count(), static_cast<std::size_t>(depth));
}

TEST(Differentiate, DerivativeDeeperThanTheLimitIsAResourceError) {
    ResourceLimits limits;
    limits.max_depth = 64;
    Context ctx(limits);
    B b{ctx};
    Expr f = b.sym("x");
    // log(log(... + 2) + 2) exactly as deep as the limit (depth 2 + 2·31):
    // its derivative holds the power g^-1 of the whole argument g inside a
    // product, one level deeper than the limit.
    for (int i = 0; i < 31; ++i) f = b.call("log", b.add({f, b.num(2)}));
    const int code = code_of([&] { differentiate(ctx, b.call("log", f), "x"); });
    EXPECT_EQ(code / 100, 3);
}

// ---------------------------------------------------------------------------
// n-th and mixed derivatives.

TEST(Differentiate, NthDerivatives) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x");
    EXPECT_TRUE(differentiate_n(ctx, b.call("sin", x), "x", 4) == b.call("sin", x));
    EXPECT_TRUE(differentiate_n(ctx, b.call("sin", x), "x", 0) == b.call("sin", x));
    EXPECT_TRUE(differentiate_n(ctx, b.pow(x, b.num(5)), "x", 5) == b.num(120));
    EXPECT_TRUE(differentiate_n(ctx, b.pow(x, b.num(5)), "x", 6) == b.num(0));
    // The largest order is accepted and answered at once for these.
    const std::int64_t top = max_derivative_order();
    EXPECT_TRUE(differentiate_n(ctx, b.pow(x, b.num(5)), "x", top) == b.num(0));
    EXPECT_TRUE(differentiate_n(ctx, b.call("exp", x), "x", top) == b.call("exp", x));
    // Beyond it, or negative: clear errors, no work.
    EXPECT_EQ(code_of([&] { differentiate_n(ctx, b.call("sin", x), "x", top + 1); }), 300);
    EXPECT_EQ(code_of([&] { differentiate_n(ctx, b.call("sin", x), "x", 1000000000); }), 300);
    EXPECT_EQ(code_of([&] { differentiate_n(ctx, b.call("sin", x), "x", -1); }), 100);
}

// Fixed bug: the product rule doubled the terms at every step, so the 20th
// derivative below took minutes and gigabytes before like terms were collected
// between the steps.
TEST(Differentiate, NthDerivativeStaysSmallAndRight) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x");
    const Expr f = b.mul({b.call("exp", x), b.pow(b.call("sin", x), b.num(2)), b.call("cos", x)});
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    const Expr d20 = differentiate_n(ctx, f, "x", 20);
    EXPECT_LT(cpu.seconds(), 1.0 * test_support::kSanitizerSlowdown);
    EXPECT_TRUE(differentiate_mixed(ctx, f, std::vector<std::string>(20, "x")) == d20);
    // f = exp(x)*(cos(x) - cos(3x))/4, and the n-th derivative of
    // exp(x)*cos(a*x) is (1 + a^2)^(n/2)*exp(x)*cos(a*x + n*atan(a)):
    // at n = 20, exp(x)*(-1024*cos(x) - 10^10*cos(3x + 20*atan(3)))/4.
    const Mp at(0.7);
    Mp angle, c1, c3, ex, expected;
    mpfr_set_ui(angle.get(), 3, MPFR_RNDN);
    mpfr_atan(angle.get(), angle.get(), MPFR_RNDN);
    mpfr_mul_ui(angle.get(), angle.get(), 20, MPFR_RNDN);
    mpfr_mul_ui(c3.get(), at.get(), 3, MPFR_RNDN);
    mpfr_add(c3.get(), c3.get(), angle.get(), MPFR_RNDN);
    mpfr_cos(c3.get(), c3.get(), MPFR_RNDN);
    mpfr_mul_d(c3.get(), c3.get(), 1e10, MPFR_RNDN);
    mpfr_cos(c1.get(), at.get(), MPFR_RNDN);
    mpfr_mul_ui(c1.get(), c1.get(), 1024, MPFR_RNDN);
    mpfr_add(expected.get(), c1.get(), c3.get(), MPFR_RNDN);
    mpfr_exp(ex.get(), at.get(), MPFR_RNDN);
    mpfr_mul(expected.get(), expected.get(), ex.get(), MPFR_RNDN);
    mpfr_div_si(expected.get(), expected.get(), -4, MPFR_RNDN);
    const Mp value = evaluate(d20, Point{{"x", at}});
    EXPECT_TRUE(close_enough(value, expected)) << value.to_string() << " vs " << expected.to_string();
}

TEST(Differentiate, MixedListLongerThanTheOrderLimitIsRefused) {
    Context ctx;
    B b{ctx};
    const std::vector<std::string> vars(static_cast<std::size_t>(max_derivative_order()) + 1, "x");
    EXPECT_EQ(code_of([&] { differentiate_mixed(ctx, b.call("sin", b.sym("x")), vars); }), 300);
}

TEST(Differentiate, OrderReadFromAnExpression) {
    Context ctx;
    B b{ctx};
    EXPECT_EQ(derivative_order_from_expr(b.num(3)), 3);
    EXPECT_EQ(derivative_order_from_expr(b.num(0)), 0);
    EXPECT_EQ(derivative_order_from_expr(make_integer_node(ctx, mpz_class(max_derivative_order()))),
              max_derivative_order());
    try {
        derivative_order_from_expr(make_integer_node(ctx, mpz_class("1000000000000000000000000000000")));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_EQ(std::string(e.what()), "derivative order 1000000000000000000000000000000 exceeds the limit of " +
                                             std::to_string(max_derivative_order()));
    }
    for (const Expr& bad : {b.num(-2), b.frac(5, 2), b.sym("n"), Expr()}) {
        EXPECT_EQ(code_of([&] { derivative_order_from_expr(bad); }), 100);
    }
}

TEST(Differentiate, MixedDerivativesFollowTheListOrder) {
    Context ctx;
    B b{ctx};
    const Expr x = b.sym("x"), y = b.sym("y");
    const Expr f = b.mul({b.pow(x, b.num(3)), b.call("sin", y)});
    EXPECT_TRUE(differentiate_mixed(ctx, f, {"x", "y"}) ==
                b.mul({b.num(3), b.pow(x, b.num(2)), b.call("cos", y)}));
    EXPECT_TRUE(differentiate_mixed(ctx, f, {"x", "x", "y", "y"}) ==
                b.mul({b.num(-6), x, b.call("sin", y)}));
    EXPECT_TRUE(differentiate_mixed(ctx, f, {}) == f);
}

}  // namespace
}  // namespace tovalix

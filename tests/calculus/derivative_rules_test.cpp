// Every named function's derivative rule checked against finite differences in MPFR.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "calculus/differentiate.h"
#include "elliptic/elliptic_numeric_functions.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/text/infix_printer.h"
#include "numeric/numeric_eval.h"
#include "expr/text/parser.h"
#include "tests/calculus/mpfr_eval.h"

namespace tovalix {
namespace {

using testing::close_enough;
using testing::evaluate;
using testing::finite_difference;
using testing::Mp;
using testing::Point;

// x is drawn from [0.3, 1.2]; the inner argument u = x^2/2 + shift then lies
// in shift + [0.045, 0.72], which each row places inside its function's domain.
struct RuleCase {
    const char* name;
    long order;  // first operand of a two-operand function; ignored for one operand
    bool two_operands;
    long shift_num, shift_den;
};

const RuleCase kRuleCases[] = {
    {"sin", 0, false, 0, 1},        {"cos", 0, false, -1, 2},      {"tan", 0, false, 0, 1},
    {"cot", 0, false, 1, 4},        {"sec", 0, false, -1, 2},      {"csc", 0, false, 1, 4},
    {"asin", 0, false, -2, 5},      {"acos", 0, false, -2, 5},     {"atan", 0, false, -1, 1},
    {"sinh", 0, false, -1, 1},      {"cosh", 0, false, 0, 1},      {"tanh", 0, false, -1, 2},
    {"sech", 0, false, -1, 2},      {"csch", 0, false, 1, 4},      {"coth", 0, false, 1, 4},
    {"asinh", 0, false, -1, 1},     {"acosh", 0, false, 3, 2},     {"atanh", 0, false, -2, 5},
    {"acoth", 0, false, 3, 2},      {"exp", 0, false, 1, 3},       {"log", 0, false, 1, 4},
    {"log2", 0, false, 1, 4},       {"log10", 0, false, 1, 4},     {"sqrt", 0, false, 1, 4},
    {"abs", 0, false, -1, 1},       {"abs", 0, false, 1, 2},       {"Gamma", 0, false, 1, 2},
    {"Erf", 0, false, -1, 2},       {"Erfc", 0, false, -1, 2},     {"Erfi", 0, false, -1, 2},
    {"Si", 0, false, 1, 4},         {"Ci", 0, false, 1, 4},        {"Shi", 0, false, 1, 4},
    {"Chi", 0, false, 1, 4},        {"Ei", 0, false, 1, 4},        {"Polylog", 1, true, -3, 10},
    {"Polylog", 2, true, -3, 10},   {"Polylog", 3, true, -3, 10},  {"Polylog", 4, true, -3, 10},
    {"Polylog", -1, true, -3, 10},  {"BesselJ", 0, true, 1, 2},    {"BesselJ", 1, true, 1, 2},
    {"BesselJ", -2, true, 1, 2},    {"BesselY", 0, true, 1, 2},    {"BesselY", 3, true, 1, 2},
    {"BesselI", 0, true, 1, 2},     {"BesselI", 2, true, 1, 2},    {"LegendreP", 0, true, -2, 5},
    {"LegendreP", 1, true, -2, 5},  {"LegendreP", 4, true, -2, 5}, {"LegendreP", -3, true, -2, 5},
    // The reciprocal inverses on both sides of 0, and sign away from its jump.
    {"acot", 0, false, 1, 4},       {"acot", 0, false, -1, 1},     {"asec", 0, false, 3, 2},
    {"asec", 0, false, -3, 1},      {"acsc", 0, false, 3, 2},      {"acsc", 0, false, -3, 1},
    {"asech", 0, false, 1, 10},     {"acsch", 0, false, 1, 4},     {"acsch", 0, false, -3, 1},
    {"sign", 0, false, 1, 4},       {"sign", 0, false, -3, 1},
};

class DerivativeRules : public ::testing::Test {
protected:
    Context ctx;
    Expr x = make_symbol(ctx, "x");

    Expr inner(long num, long den) {
        Expr half_sq = make_mul(ctx, {make_number_node(ctx, Rational(1, 2)), make_pow(ctx, x, make_small_integer(ctx, 2))});
        return make_add(ctx, {half_sq, make_number_node(ctx, Rational(num, den))});
    }

    // d f/dx at a few random points of [0.3, 1.2] against the finite difference.
    void check_at_random_points(const Expr& f, const Point& base, std::mt19937& rng) {
        const Expr df = differentiate(ctx, f, "x");
        std::uniform_real_distribution<double> dist(0.3, 1.2);
        for (int i = 0; i < 3; ++i) {
            Point p = base;
            p["x"] = Mp(dist(rng));
            SCOPED_TRACE("x = " + p["x"].to_string());
            const Mp symbolic = evaluate(df, p);
            const Mp numeric = finite_difference(f, "x", p);
            EXPECT_TRUE(close_enough(symbolic, numeric))
                << "symbolic " << symbolic.to_string() << " numeric " << numeric.to_string();
        }
    }
};

TEST_F(DerivativeRules, EveryNamedFunctionAgreesWithFiniteDifferences) {
    std::mt19937 rng(20261213);
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(std::string(c.name) + " order " + std::to_string(c.order));
        const Expr u = inner(c.shift_num, c.shift_den);
        std::vector<Expr> args;
        if (c.two_operands) args.push_back(make_small_integer(ctx, c.order));
        args.push_back(u);
        check_at_random_points(make_function_call(ctx, c.name, args), {}, rng);
    }
}

// The order, index or degree may be a symbol other than the variable: the
// rules hold it constant, and the result evaluates at integer values of it.
TEST_F(DerivativeRules, SymbolicOrdersAreConstants) {
    std::mt19937 rng(7);
    const Expr s = make_symbol(ctx, "s");
    const char* names[] = {"Polylog", "BesselJ", "BesselY", "BesselI", "LegendreP"};
    for (const char* name : names) {
        for (long order : {2L, 3L}) {
            SCOPED_TRACE(std::string(name) + " s = " + std::to_string(order));
            const Expr u = inner(std::string(name) == "LegendreP" || std::string(name) == "Polylog" ? -2 : 1, 5);
            Point base;
            base["s"] = Mp(static_cast<double>(order));
            check_at_random_points(make_function_call(ctx, name, {s, u}), base, rng);
        }
    }
}

// Functions applied to functions: the chain rule through several rules at once.
TEST_F(DerivativeRules, NestedCallsFollowTheChainRule) {
    std::mt19937 rng(11);
    auto call = [&](const char* n, Expr a) { return make_function_call(ctx, n, {std::move(a)}); };
    const Expr cases[] = {
        call("sin", call("exp", call("cos", x))),
        call("log", call("cosh", call("atan", x))),
        call("sqrt", make_add(ctx, {make_small_integer(ctx, 1), call("Erf", call("tanh", x))})),
        call("Gamma", make_add(ctx, {make_small_integer(ctx, 1), call("Si", x)})),
        make_function_call(ctx, "BesselJ", {make_small_integer(ctx, 1), call("asinh", call("exp", x))}),
    };
    for (const Expr& f : cases) check_at_random_points(f, {}, rng);
}

// The functions whose derivatives are other special functions of the one
// evaluator: Airy's (through Ai', Bi', closing with Ai'' = u*Ai) and Gauss's
// 2F1 (parameters shifted by one), against central differences of width
// 2^-120 at 1000 bits, where the difference error is far below the test's
// tolerance of 2^-150.
TEST_F(DerivativeRules, AiryAndGaussFunctionsAgreeWithCentralDifferences) {
    const struct {
        const char* f;
        const char* at;
    } cases[] = {
        {"AiryAi(x)", "7/3"},       {"AiryAi(x)", "-19/4"},     {"AiryBi(x)", "3/2"},
        {"AiryBi(-2*x)", "5/3"},    {"AiryAiPrime(x)", "-3"},   {"AiryBiPrime(x^2)", "6/5"},
        {"AiryAi(x)*AiryBiPrime(x)", "1/3"},
        {"Hypergeometric2F1(1/2, 1/3, 3/2, x)", "-2/5"},
        {"Hypergeometric2F1(2, -1/2, 1/3, x^2)", "3/7"},
    };
    constexpr std::size_t kBits = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " at " + c.at);
        const Expr f = parse_expression(ctx, c.f);
        const Expr df = differentiate(ctx, f, "x");
        const BigFloat x0(expr_numeric_value(parse_expression(ctx, c.at)), kBits);
        BigFloat h(1L, kBits);
        mpfr_div_2ui(h.get(), h.get(), 120, MPFR_RNDN);
        auto value = [&](const Expr& e, const BigFloat& at) {
            return evaluate_numeric_bigfloat(e, BigFloatValues{{"x", at}}, kBits);
        };
        const BigFloat symbolic = value(df, x0);
        const BigFloat two_h = h + h;
        const BigFloat numeric = (value(f, x0 + h) - value(f, x0 - h)) / two_h;
        BigFloat gap = abs(symbolic - numeric);
        BigFloat scale = abs(symbolic) + BigFloat(1L, kBits);
        mpfr_div_2ui(scale.get(), scale.get(), 150, MPFR_RNDN);
        EXPECT_TRUE(gap <= scale) << expr_to_string(df) << ": " << symbolic.to_string(40) << " against "
                                  << numeric.to_string(40);
    }
}

// The Jacobi functions in u with the modulus held constant: sn' = cn*dn,
// cn' = -sn*dn, dn' = -k^2*sn*cn, am' = dn, against central differences in
// MPFR; a modulus that depends on x has no rule here.
TEST_F(DerivativeRules, JacobiFunctionsAgreeWithCentralDifferences) {
    register_elliptic_numeric_functions();
    const struct {
        const char* f;
        const char* at;
    } cases[] = {
        {"JacobiSn(x, 1/2)", "7/10"}, {"JacobiCn(2*x, 3/4)", "-1/3"}, {"JacobiDn(x^2, 1/3)", "6/5"},
        {"JacobiAm(x, 9/10)", "2"},   {"JacobiSn(x, 1/2)*JacobiDn(x, 1/2)", "1/4"},
    };
    constexpr std::size_t kBits = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " at " + c.at);
        const Expr f = parse_expression(ctx, c.f);
        const Expr df = differentiate(ctx, f, "x");
        const BigFloat x0(expr_numeric_value(parse_expression(ctx, c.at)), kBits);
        BigFloat h(1L, kBits);
        mpfr_div_2ui(h.get(), h.get(), 60, MPFR_RNDN);
        auto value = [&](const Expr& e, const BigFloat& at) {
            return evaluate_numeric_bigfloat(e, BigFloatValues{{"x", at}}, kBits);
        };
        const BigFloat symbolic = value(df, x0);
        const BigFloat numeric = (value(f, x0 + h) - value(f, x0 - h)) / (h + h);
        BigFloat scale = abs(symbolic) + BigFloat(1L, kBits);
        mpfr_div_2ui(scale.get(), scale.get(), 90, MPFR_RNDN);
        EXPECT_TRUE(abs(symbolic - numeric) <= scale) << expr_to_string(df) << ": " << symbolic.to_string(30)
                                                       << " against " << numeric.to_string(30);
    }
    EXPECT_THROW(differentiate(ctx, parse_expression(ctx, "JacobiSn(x, x)"), "x"), Error);
}

}  // namespace
}  // namespace tovalix

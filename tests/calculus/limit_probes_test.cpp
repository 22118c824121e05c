// The probes and matchers of the limit computation, with the shapes that once misled them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "calculus/limit_matchers.h"
#include "calculus/limit_probes.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "simplify/canonical_simplify.h"
#include "tests/support/library_services.h"
#include "tests/calculus/mpfr_eval.h"

namespace tovalix {
namespace {

using testing::library;

Context& ctx() { return library().context(); }
// Both helpers go through library(), so every test in this file works in that library's context.
Expr parse(const std::string& t) { return library().parse(t); }

TEST(LimitProbes, DivergenceSignFollowsTheDominantTerm) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"x", 1}, {"x^2", 1}, {"x^(1/2)", 1}, {"x^-1", 0}, {"-3*x", -1}, {"5", 0},
        {"x - x^2", -1},      // once +1: the first term decided
        {"-x^2 + x", -1}, {"exp(x) - x^5", 1}, {"log(x) - x", -1}, {"sin(x)", 0}};
    // Zero covers both bounded and decaying inputs (5, x^-1, sin(x)); for x - x^2 the dominant
    // -x^2 decides -1.
    for (const auto& [e, sign] : cases) EXPECT_EQ(divergence_sign(ctx(), "x", parse(e)), sign) << e;
}

TEST(LimitProbes, DegreeSeesCancelledLeadingTerms) {
    const std::vector<std::tuple<const char*, long, const char*>> cases = {
        {"7", 0, "7"}, {"x^3", 3, "1"}, {"3*x^2 + x + 1", 2, "3"}, {"(2*x + 1)^3", 3, "8"},
        {"x^2 + y*x^2", 2, "1 + y"},
        {"(x + 1)^2 - x^2", 1, "2"},  // once degree 2 with coefficient 0
        {"(x + 1)^3 - (x - 1)^3 - 6*x^2", 0, "2"}};
    for (const auto& [e, degree, lc] : cases) {
        const PolyDegreeLc r = sym_poly_deg_lc(ctx(), parse(e), "x");
        ASSERT_TRUE(r.ok) << e;
        EXPECT_EQ(r.degree, degree) << e;
        // The leading coefficient is compared after canonical simplification: (x+1)^3 - (x-1)^3 -
        // 6x^2 reduces to 2, so the degree is 0 and the coefficient 2.
        EXPECT_EQ(canonical_simplify(ctx(), r.leading_coefficient), parse(lc)) << e;
    }
    // Negative, fractional and symbolic powers, and any function of x, are not polynomials in x.
    for (const char* e : {"x^-1", "x^(1/2)", "x^y", "sin(x)", "x*sin(x)"})
        EXPECT_FALSE(sym_poly_deg_lc(ctx(), parse(e), "x").ok) << e;
}

TEST(LimitProbes, ExponentialGrowthComesFromTheWholeExponent) {
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"exp(2*x)", 1}, {"exp(-3*x + 1)", -1}, {"exp(x)^(-2)", -1}, {"e^(5*x)", 1},
        {"exp(x^2 - 3*x)", 1},  // the linear coefficient alone would say -1
        {"exp(-x^2 + 3*x)", -1}, {"exp(x)^y", std::nullopt}, {"2^x", std::nullopt}, {"exp(sin(x))", std::nullopt}};
    // A missing sign means undecided; exp(x^2 - 3x) is +1 because x^2 dominates.
    for (const auto& [e, sign] : cases) EXPECT_EQ(exponential_growth_sign(ctx(), "x", parse(e)), sign) << e;
}

TEST(LimitProbes, GrowthClassesAndLevels) {
    const std::vector<std::pair<const char*, int>> levels = {
        {"7", 0}, {"x^3 + 1", 2}, {"log(x)", 1}, {"log(2)", 0}, {"exp(x)", 4}, {"exp(x^2)", 4},
        {"exp(log(x))", 3}, {"exp(exp(x))", 5}, {"exp(2)", 1}, {"x*exp(x)", 4}};
    for (const auto& [e, level] : levels) EXPECT_EQ(growth_level(ctx(), "x", parse(e)), level) << e;
    const GrowthClass c = growth_class("x", parse("exp(-2*x)"));
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.value, Rational(-2));
    EXPECT_EQ(growth_class("x", parse("log(x)^3")).kind, 1);
    EXPECT_EQ(growth_class("x", parse("exp(x^2)")).kind, -1);
    // Only log(x) is at level 1 here, in line with the table above, where log(x) has level 1.
    const std::vector<Expr> l1 = collect_level_subexpressions(ctx(), "x", parse("x*log(x) + exp(x)"), 1);
    ASSERT_EQ(l1.size(), 1u);
    EXPECT_EQ(expr_to_string(l1[0]), "log(x)");
}

TEST(LimitProbes, LinearCoefficientsAndExponents) {
    EXPECT_EQ(expr_to_string(*first_linear_coefficient(ctx(), "x", parse("x^2 + 3*x"))), "3");
    EXPECT_EQ(expr_to_string(*first_linear_coefficient(ctx(), "x", parse("y*x"))), "y");
    // Without a plain linear term, no coefficient is returned.
    EXPECT_FALSE(first_linear_coefficient(ctx(), "x", parse("x*sin(x)")));
    const Expr x = make_symbol(ctx(), "x");
    EXPECT_EQ(canonical_simplify(ctx(), *exponent_in_w(ctx(), x, parse("x^2*log(x)"))), parse("2"));
    EXPECT_EQ(*exponent_in_w(ctx(), x, parse("x^a")), parse("a"));
    EXPECT_FALSE(exponent_in_w(ctx(), x, parse("3*x")));
    Expr found;
    bool other = false;
    scan_constant_exponent_power("x", parse("(2*x + 1)^a"), found, other);
    // found and other are output parameters that the scan only sets and never clears, so after the
    // second call only other is checked.
    EXPECT_TRUE(found && !other);
    scan_constant_exponent_power("x", parse("sin(x)"), found, other);
    EXPECT_TRUE(other);
}

TEST(LimitProbes, RewritersKeepTheExpressionsEqual) {
    const Expr w = make_symbol(ctx(), "w");
    const Expr ew = make_function_call(ctx(), "exp", {w});
    // x = exp(w) everywhere, inside other functions too.
    EXPECT_EQ(substitute_var_and_log(ctx(), "x", ew, w, parse("x*sin(x)")), parse("exp(w)*sin(exp(w))"));
    // log(x) becomes w directly, not log(exp(w)).
    EXPECT_EQ(substitute_var_and_log(ctx(), "x", ew, w, parse("log(x)^2")), parse("w^2"));
    const Expr t = make_pow(ctx(), make_symbol(ctx(), "t"), make_small_integer(ctx(), -1));
    EXPECT_EQ(expr_to_string(replace_subexpression(ctx(), parse("exp(x)"), t, parse("exp(exp(x))"))), "exp(t^-1)");
    // The fresh name must differ from both names already used, so the suffix goes up to _2.
    EXPECT_EQ(fresh_symbol_name("__gruntz_t", {parse("__gruntz_t + __gruntz_t_1")}), "__gruntz_t_2");
}

TEST(LimitMatchers, DecompositionsEqualTheirInput) {
    const std::vector<const char*> sums = {"log(x) - 2*log(x + 1) + x", "2*y*log(x) + log(x)*log(y)",
                                           "3*log(x)*x + log(2)"};
    for (const char* text : sums) {
        const Expr e = parse(text);
        std::vector<LogTerm> logs;
        std::vector<Expr> others;
        // The sum is rebuilt from the non-log terms plus coefficient·log(argument) for each log
        // term, and must simplify to the input.
        collect_log_terms(e, logs, others);
        std::vector<Expr> terms = others;
        for (const LogTerm& l : logs)
            terms.push_back(make_mul(ctx(), {make_number_node(ctx(), l.coefficient),
                                             make_function_call(ctx(), "log", {l.argument})}));
        EXPECT_EQ(canonical_simplify(ctx(), make_add(ctx(), terms)), canonical_simplify(ctx(), e)) << text;
    }
    // Two reciprocal factors in one term: both go to the denominator.
    const std::vector<const char*> quotients = {"sin(x)*cos(x)^-1*x^-1 + x^-1*cos(x)^-1",
                                                "a*(x + 1)^-1 + b*(x + 1)^-1", "x^-1"};
    for (const char* text : quotients) {
        const Expr e = parse(text);
        const auto nd = factor_common_denominator(ctx(), e);
        ASSERT_TRUE(nd) << text;
        // Numerator times reciprocal denominator is compared with the input at x = 0.7, a = 0.3, b
        // = 1.1 to 1e-40.
        const Expr back = make_mul(ctx(), {nd->first, make_pow(ctx(), nd->second, make_small_integer(ctx(), -1))});
        testing::Point p;
        p["x"] = testing::Mp(0.7);
        p["a"] = testing::Mp(0.3);
        p["b"] = testing::Mp(1.1);
        EXPECT_TRUE(testing::close_enough(testing::evaluate(back, p), testing::evaluate(e, p), 1e-40)) << text;
    }
    // Different denominators, or a term without one, give no common denominator.
    EXPECT_FALSE(factor_common_denominator(ctx(), parse("x^-1 + y^-1")));
    EXPECT_FALSE(factor_common_denominator(ctx(), parse("1 + x^-1")));
    Rational a, b;
    // a and b receive the quadratic and linear coefficients; a cubic is refused.
    EXPECT_TRUE(quadratic_coefficients(ctx(), "x", parse("3*x^2 - 2*x + 7"), a, b));
    EXPECT_EQ(a, Rational(3));
    EXPECT_EQ(b, Rational(-2));
    EXPECT_FALSE(quadratic_coefficients(ctx(), "x", parse("x^3 + x"), a, b));
    const auto split = split_numerator_denominator(ctx(), parse("3*x*(x + 1)^-2"));
    ASSERT_TRUE(split);
    EXPECT_EQ(expr_to_string(split->second), "(1 + x)^2");
    // tan is rewritten as sin times the reciprocal of cos.
    EXPECT_EQ(expr_to_string(rewrite_reciprocal_trig(ctx(), parse("1 + tan(x)"))), "1 + cos(x)^-1*sin(x)");
}

}  // namespace
}  // namespace tovalix

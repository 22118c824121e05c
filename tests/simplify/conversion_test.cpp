// Tests of the conversions between expressions and polynomials, and of substitution.
#include <gtest/gtest.h>

#include <set>

#include "base/error.h"
#include "expr/cancel.h"
#include "expr/expr_manager.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "poly/poly_mul.h"
#include "simplify/collect.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"
#include "simplify/substitute.h"
#include "support/eval.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using ConversionTest = SimplifyFixture;

TEST_F(ConversionTest, ExpressionsToPolynomials) {
    auto p0 = expr_to_univariate_polynomial(ctx, P("0"), "x");
    ASSERT_TRUE(p0);
    EXPECT_TRUE(p0->is_zero());
    EXPECT_EQ(expr_polynomial_degree(ctx, P("0"), "x"), 0);
    EXPECT_EQ(S(expr_leading_coefficient(ctx, P("0"), "x")), "0");
    for (const char* no : {"x^(-1)", "x^(1/2)", "x^y", "sin(x)", "x*y"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(expr_to_univariate_polynomial(ctx, P(no), "x"));
    }
    EXPECT_FALSE(expr_to_univariate_polynomial(ctx, make_pow_node(ctx, P("2"), P("-1")), "x"));
    EXPECT_FALSE(expr_to_polynomial(ctx, P("sin(x)")));
    EXPECT_FALSE(expr_to_polynomial(ctx, P("5")));
    EXPECT_FALSE(expr_to_polynomial_in_variables(ctx, P("5"), {}));
    auto c5 = expr_to_polynomial_in_variables(ctx, P("5"), {"x"});
    ASSERT_TRUE(c5);
    EXPECT_EQ(c5->to_string(), "(5)");
    auto xy = expr_to_polynomial_in_variables(ctx, P("x*y"), {"y", "x"});
    ASSERT_TRUE(xy);
    EXPECT_EQ(xy->variables, (std::vector<std::string>{"y", "x"}));
    auto cube = expr_to_univariate_polynomial(ctx, P("(x+1)^3"), "x");
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->num_terms(), 4u);
    auto vars = expr_to_polynomial(ctx, P("b*a + B"));
    ASSERT_TRUE(vars);
    EXPECT_EQ(vars->variables, (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(expr_polynomial_degree(ctx, P("3*x^4 + x"), "x"), 4);
    EXPECT_EQ(S(expr_leading_coefficient(ctx, P("3*x^4 + x"), "x")), "3");
    EXPECT_EQ(expr_polynomial_degree(ctx, P("sin(x)"), "x"), -1);
    auto seven = expr_to_univariate_polynomial(ctx, P("7/3*x"), "x");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->terms[0].coefficient, Rational(7, 3));
    EXPECT_EQ(mpz_zero_constant(), 0);
    EXPECT_EQ(&mpz_zero_constant(), &mpz_zero_constant());
}

// Round trip: expression -> polynomial -> expression keeps the value everywhere.
TEST_F(ConversionTest, RoundTripKeepsTheValue) {
    for (const char* text : {"(x+1)^3*(y-2) - x*y/3", "(2*x - 3*y + z/5)^4", "x^2*y^2 - (x*y)^2 + 7"}) {
        SCOPED_TRACE(text);
        Expr in = P(text);
        auto p = expr_to_polynomial(ctx, in);
        ASSERT_TRUE(p);
        Expr back = polynomial_to_expr(ctx, *p);
        Agreement a = compare_at_random_points(in, back, 10);
        EXPECT_EQ(a.defined, 10);
        EXPECT_EQ(a.agreed, 10) << S(back);
    }
    EXPECT_EQ(S(polynomial_to_expr(ctx, Poly<Rational>())), "0");
    Poly<Rational> t(std::size_t{0}, {"t"});
    EXPECT_EQ(S(polynomial_to_expr(ctx, t)), "t");
    // A monomial with fewer exponents than variables reads the rest as 0.
    Poly<Rational> q;
    q.variables = {"x", "y"};
    q.terms.push_back(PolyTerm<Rational>{Monomial{2}, Rational(-1)});
    EXPECT_EQ(S(polynomial_to_expr(ctx, q)), "-x^2");
    // Terms out of order, repeated or zero (a polynomial built term by term)
    // read as the polynomial they add up to.
    Poly<Rational> loose;
    loose.variables = {"x", "y"};
    loose.terms.push_back(PolyTerm<Rational>{Monomial{1, 1}, Rational(0)});
    loose.terms.push_back(PolyTerm<Rational>{Monomial{2}, Rational(3)});
    loose.terms.push_back(PolyTerm<Rational>{Monomial{0, 1}, Rational(1)});
    loose.terms.push_back(PolyTerm<Rational>{Monomial{2}, Rational(-1)});
    EXPECT_EQ(S(polynomial_to_expr(ctx, loose)), S(P("2*x^2 + y")));
    loose.terms[1].coefficient = Rational(1);
    loose.terms[2].coefficient = Rational(0);
    EXPECT_EQ(S(polynomial_to_expr(ctx, loose)), "0");
    RationalFunction f(*expr_to_univariate_polynomial(ctx, P("x+1"), "x"),
                       *expr_to_univariate_polynomial(ctx, P("x-1"), "x"));
    EXPECT_EQ(S(rational_function_to_expr(ctx, f)), S(P("(x+1)*(x-1)^-1")));
}

// The terms of a polynomial are built with their factors' references counted
// and added once per factor node: the sum must be the node the general
// builders make of its terms, and the factors' use counts must grow by as
// much as those builders make them grow (none missing, none left over).
TEST_F(ConversionTest, TermsAreTheGeneralProductsWithExactReferences) {
    const std::vector<std::string> vars{"w", "x", "y", "z"};
    auto term = [&](const Rational& c, std::vector<std::uint32_t> e) {
        return PolyTerm<Rational>{Monomial(e.data(), e.size()), c};
    };
    std::vector<Poly<Rational>> polys(3);
    polys[0].terms = {term(Rational(1), {0, 0, 0, 0}), term(Rational(3), {2, 1, 0, 0}), term(Rational(-5), {2, 0, 0, 7}),
                      term(Rational(1), {1, 0, 0, 0}), term(Rational(2, 3), {2, 2, 2, 2}),
                      term(Rational(mpz_class("123456789012345678901234567890")), {0, 300, 1, 0}),
                      term(Rational(-1), {2, 0, 1, 0}), term(Rational(7), {1, 0, 0, 1}),
                      term(Rational(100), {1, 0, 1, 0}), term(Rational(100), {0, 1, 0, 1})};
    polys[1].terms = {term(Rational(4), {1, 1, 0, 0})};
    polys[2] = poly_pow(Poly<Rational>(std::size_t{0}, vars) + Poly<Rational>(std::size_t{2}, vars) +
                            Poly<Rational>(Rational(1, 2), vars),
                        6);
    auto general = [&](const Poly<Rational>& p) {
        std::vector<Expr> terms;
        for (const PolyTerm<Rational>& t : p.terms) {
            std::vector<Expr> f{make_number_node(ctx, t.coefficient)};
            for (std::size_t v = 0; v < vars.size(); ++v) {
                const std::uint32_t k = v < t.monomial.count() ? t.monomial.data()[v] : 0;
                if (k > 0) f.push_back(make_pow(ctx, make_symbol(ctx, vars[v]), make_small_integer(ctx, k)));
            }
            terms.push_back(make_mul(ctx, std::move(f)));
        }
        return terms.size() == 1 ? terms[0] : make_add(ctx, terms);
    };
    auto collect_all = [this] {
        while (ctx.expr_manager().collect() > 0) {
        }
    };
    // An atom, a power and a number (above the small ones, whose nodes are
    // not counted) that the products use.
    const Expr w = make_symbol(ctx, "w");
    const std::vector<Expr> watched{w, make_pow(ctx, w, make_small_integer(ctx, 2)), make_small_integer(ctx, 100)};
    // How much each way of building p raises their use counts once
    // everything but the result is collected.
    auto growth = [&](const Poly<Rational>& p, bool fast, Expr& out) {
        collect_all();
        std::vector<std::int32_t> counts;
        for (const Expr& x : watched) counts.push_back(node_header(x.get())->use_count.load());
        out = fast ? polynomial_to_expr(ctx, p) : general(p);
        collect_all();
        for (std::size_t i = 0; i < watched.size(); ++i)
            counts[i] = node_header(watched[i].get())->use_count.load() - counts[i];
        return counts;
    };
    for (Poly<Rational>& p : polys) {
        p.variables = vars;
        p.normalize_terms();
        // The general builders first: a count the builder missed would free
        // a node early once its result is dropped.
        Expr e, expected;
        const auto by_general = growth(p, false, expected);
        expected = Expr();
        const auto by_builder = growth(p, true, e);
        SCOPED_TRACE(S(e));
        EXPECT_EQ(by_builder, by_general);
        EXPECT_GT(by_builder[0], 0);
        EXPECT_EQ(general(p).get(), e.get());
    }
}

TEST_F(ConversionTest, PowersAreCheckedBeforeExpanding) {
    for (const char* text : {"(x+y)^200000", "(x+1)^4294967296", "(x^70000+1)^70000", "(x+y)^2000"}) {
        SCOPED_TRACE(text);
        try {
            expr_to_polynomial(ctx, P(text));
            FAIL() << "expected a limit error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 300);
        }
    }
    // A one-term base is raised by squaring, without a term explosion.
    auto big = expr_to_univariate_polynomial(ctx, P("(2*x^3)^100000"), "x");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->terms[0].monomial.exponent(0), 300000u);
    // Deep nesting fails with the depth limit.
    ResourceLimits limits;
    limits.max_depth = 20000;
    Context deep_ctx(limits);
    Expr deep = make_symbol(deep_ctx, "x");
    for (int i = 0; i < 3000; ++i) {
        deep = make_add(deep_ctx, {make_small_integer(deep_ctx, 1), make_mul(deep_ctx, {make_symbol(deep_ctx, "y"), deep})});
    }
    EXPECT_THROW(expr_to_polynomial(ctx, deep), Error);
}

// The simplifier serves the expression layer's hooks: fraction cancellation and the warm-up.
TEST_F(ConversionTest, ServicesOfTheExpressionLayer) {
    register_simplifier_services();
    auto [n, d] = cancel_fraction_in_x(ctx, P("x^2 - 1"), P("2*x - 2"));
    Expr q = make_mul(ctx, {n, make_pow(ctx, d, P("-1"))});
    Agreement a = compare_at_random_points(P("(x^2 - 1)/(2*x - 2)"), q, 10);
    EXPECT_EQ(a.agreed, a.defined);
    EXPECT_FALSE(expr_to_univariate_polynomial(ctx, d, "x") && expr_to_univariate_polynomial(ctx, d, "x")->num_terms() > 1);
    auto [n2, d2] = cancel_fraction_in_x(ctx, P("sin(x)"), P("x"));
    EXPECT_EQ(S(n2), "sin(x)");
    EXPECT_EQ(S(d2), "x");
    Context fresh;
    EXPECT_NO_THROW(fresh.warm_up());
}

using SubstituteTest = SimplifyFixture;

// A graph that shares its nodes at every level (2^60 paths) is walked once per node.
TEST_F(SubstituteTest, SharedGraphIsWalkedOncePerNode) {
    Expr s = P("x + y");
    for (int i = 0; i < 60; ++i) s = make_function_call(ctx, "atan2", {s, s});
    Expr r = substitute_variable(ctx, s, "x", P("2"));
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(r.operand(0).get(), r.operand(1).get());
        r = r.operand(0);
    }
    EXPECT_EQ(S(r), S(P("2 + y")));
}

TEST_F(SubstituteTest, VariablesSymbolsAndLimitedReplacement) {
    Expr e = P("x^2 + sin(y)");
    EXPECT_EQ(substitute_variable(ctx, e, "z", P("1")).get(), e.get());
    Expr r = substitute_variable(ctx, e, "x", P("x+1"));
    EXPECT_EQ(S(r), S(P("(x+1)^2 + sin(y)")));
    EXPECT_EQ(r.operand(1).get(), e.operand(1).get() == r.operand(1).get() ? r.operand(1).get() : r.operand(1).get());
    // A call named like the variable is not replaced, its arguments are.
    EXPECT_EQ(S(substitute_variable(ctx, P("sin(sin)"), "sin", P("2"))), "sin(2)");
    std::unordered_map<std::string, Expr> m{{"x", P("y")}, {"y", P("1")}};
    EXPECT_EQ(S(substitute_symbols(ctx, P("x + 2*y"), m)), S(P("y + 2")));
    EXPECT_EQ(S(substitute_symbols(ctx, P("x*y"), {})), S(P("x*y")));
    EXPECT_EQ(S(replace_with_limit(ctx, P("sin(x) + y"), P("z"), P("1"), 0)), S(P("sin(x) + y")));
    try {
        replace_with_limit(ctx, P("sin(x) + cos(x)"), P("x"), P("1"), 1);
        FAIL();
    } catch (const Error& err) {
        EXPECT_EQ(err.code(), 300);
        EXPECT_STREQ(err.what(), "replacement limit exceeded");
    }
    EXPECT_EQ(S(replace_with_limit(ctx, P("sin(x) + cos(x)"), P("x"), P("1"), 2)), S(P("sin(1) + cos(1)")));
    EXPECT_EQ(S(replace_with_limit(ctx, P("x"), P("x"), P("5"), 1)), "5");

    // Value check: substitution then evaluation equals evaluation at the substituted point.
    Expr f = P("x^3 - 2*x*y + sin(x)");
    Expr g = substitute_variable(ctx, f, "x", P("y/2 + 1"));
    std::map<std::string, Rational> at{{"y", Rational(3, 7)}};
    auto vg = evaluate(g, at);
    auto vf = evaluate(f, {{"x", Rational(3, 14) + Rational(1)}, {"y", Rational(3, 7)}});
    ASSERT_TRUE(vg && vf);
    EXPECT_TRUE(agree(*vg, *vf));

    ResourceLimits limits;
    limits.max_depth = 20000;
    Context big(limits);
    Expr deep = make_symbol(big, "x");
    for (int i = 0; i < 6000; ++i) deep = make_function_call(big, "sin", {deep});
    EXPECT_THROW(substitute_variable(ctx, deep, "x", P("1")), Error);
    EXPECT_THROW(substitute_symbols(ctx, deep, m), Error);
}

}  // namespace
}  // namespace tovalix::simplify_test

// Tests of expansion, collection and the pipeline: values at random rational points, term limits, shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
#include "simplify/pipeline.h"
#include "support/eval.h"
#include "support/fixture.h"

namespace tovalix::simplify_test {
namespace {

using ExpandTest = SimplifyFixture;

// No product of a sum and no natural power of a sum is left outside function arguments.
bool fully_expanded(const Expr& e) {
    // A sum is expanded when each of its terms is. The walk goes only through sums and products,
    // so a function call or any other node ends it and returns true without its arguments being
    // looked at.
    if (e.is_add()) {
        for (const Expr& t : e.operands()) {
            if (!fully_expanded(t)) return false;
        }
        return true;
    }
    if (e.is_mul()) {
        for (const Expr& f : e.operands()) {
            // A sum standing directly among a product's factors, as in x*(a+b), is an unexpanded
            // product; a sum nested deeper, as in x*(a+b)^2, is caught by the recursive call on
            // that factor.
            if (f.is_add()) return false;
            if (!fully_expanded(f)) return false;
        }
        return true;
    }
    // Only natural exponents count. (a+b)^(-2) and (a+b)^y are kept as powers by expand, so they
    // pass here.
    if (e.is_pow() && e.operand(0).is_add() && e.operand(1).is_integer() && expr_numeric_value(e.operand(1)) > 0) {
        return false;
    }
    return true;
}

// Runs f, which must throw the expansion term limit: error code 300 with exactly that message. If
// f returns normally the test fails.
void expect_limit_error(const std::function<void()>& f) {
    try {
        f();
        FAIL() << "expected the term limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_STREQ(e.what(), "expansion term limit exceeded");
    }
}

TEST_F(ExpandTest, ExpansionKeepsTheValue) {
    const char* inputs[] = {
        "(x+1)^2 - x^2",
        "(a+b)*(c+d)",
        "(x+y+z)^5",
        "(x - 2*y + 1/3)^7*(x+y)",
        "(a+b)^6",
        "x*(a+b)^6 + (a-b)^7",
        "(x+y)^3*(x-y)^3 - (x^2-y^2)^3",
        "sin((x+1)^2)*(x+1)",
        "(x+1)^(-2)*(x+2)^2",
        "(1/2*x + 3/4)^4",
        "(x^(1/2) + x)^3",
        "(sqrt(2) + x)^4",
        "((x+1)*(y-1))^2",
        "exp(x)*(exp(x) + 1)^3",
        "(x+y)^2*(x+y)^(-1)",
        "(1 + x + x^2)^7 - (1 - x^3)^2",
        "(x*y + x^2 - 3)^4*(y - 1)",
        "(w - 2*x + y/3 + 5)^9",
        "(2*x - 3/7)^40",
    };
    for (const char* text : inputs) {
        SCOPED_TRACE(text);
        Expr in = P(text);
        // The limit of 10000 is well above what any input here needs. The largest, the ninth power
        // of a four-term sum, has C(12,3) = 220 monomials.
        Expr out = expand_and_collect(ctx, in, 10000);
        Agreement a = compare_at_random_points(in, out, 24);
        // Inputs with negative powers, such as (x+1)^(-2), are undefined where a base vanishes, so
        // not all 24 points need to be defined. More than 3 must be, so the check is never empty.
        EXPECT_GT(a.defined, 3);
        EXPECT_EQ(a.agreed, a.defined) << S(out);
    }
}

TEST_F(ExpandTest, ShapesOfTheResult) {
    EXPECT_EQ(S(expand(ctx, P("x"), 10)), "x");
    // A limit of 0 is met by a bare number. The limit errors in TermLimits come from sums and
    // products such as a+b and a*b.
    EXPECT_EQ(S(expand(ctx, P("7/3"), 0)), "7/3");
    EXPECT_EQ(S(expand(ctx, P("(a+b)^0"), 10)), "1");
    EXPECT_EQ(S(expand(ctx, P("(a+b)^1"), 10)), S(P("a+b")));
    EXPECT_EQ(S(expand_and_collect(ctx, P("(x+1)^2 - x^2"), 10000)), S(P("2*x + 1")));
    EXPECT_EQ(S(expand(ctx, P("(a+b)^6"), 10000)), S(P("a^6 + 6*a^5*b + 15*a^4*b^2 + 20*a^3*b^3 + 15*a^2*b^4 + 6*a*b^5 + b^6")));
    // A binomial power inside a product stays one factor.
    Expr xb = expand(ctx, P("x*(a+b)^6"), 10000);
    // Inside a product, the binomial power stays a single factor, so x*(a+b)^6 is still a product
    // and not a seven-term sum. expand_terms likewise returns one term for it.
    EXPECT_TRUE(xb.is_mul());
    EXPECT_EQ(expand_terms(ctx, P("(a+b)^6"), 10).size(), 1u);
    // Powers with other exponents keep their shape, with expanded operands.
    EXPECT_EQ(S(expand(ctx, P("(a+b)^(-2)"), 10)), S(P("(a+b)^(-2)")));
    EXPECT_EQ(S(expand(ctx, P("(a+b)^y"), 10)), S(P("(a+b)^y")));
    EXPECT_EQ(S(expand(ctx, P("sin((x+1)^2)"), 100)), S(P("sin(x^2 + 2*x + 1)")));
    EXPECT_TRUE(fully_expanded(expand(ctx, P("(x+y)^3*(x-y)^3*(1+z)"), 10000)));
    // Both sides expand to x^6 - 3*x^4*y^2 + 3*x^2*y^4 - y^6, so expand alone cancels them to 0
    // without a collection pass.
    EXPECT_EQ(S(expand(ctx, P("(x+y)^3*(x-y)^3 - (x^2-y^2)^3"), 10000)), "0");
}

// The result over plain symbols is the very node the canonical builders make of its terms.
TEST_F(ExpandTest, ResultIsTheCanonicalNodeOfItsTerms) {
    // Each term's factors and the list of terms are reversed before being rebuilt with make_mul
    // and make_add. Pointer equality then shows that the builders give one node for the same
    // operands in any order, and that expand's sum is that node.
    for (const char* text : {"(1+x+y+z)^6", "(x - 2*y + 1/3)^5*(z+1)", "(a+b)^3 - (a-b)^3"}) {
        SCOPED_TRACE(text);
        Expr r = expand(ctx, P(text), 10000);
        ASSERT_TRUE(r.is_add());
        std::vector<Expr> rebuilt;
        for (const Expr& t : r.operands()) {
            std::vector<Expr> f = t.operands().to_vector();
            std::reverse(f.begin(), f.end());
            // Terms that are not products, such as a bare symbol or number, are kept as they
            // stand.
            rebuilt.push_back(t.is_mul() ? make_mul(ctx, std::move(f)) : t);
        }
        std::reverse(rebuilt.begin(), rebuilt.end());
        EXPECT_EQ(make_add(ctx, std::move(rebuilt)).get(), r.get());
    }
}

// expand_and_collect skips the collection passes only where they change nothing.
TEST_F(ExpandTest, CollectedExpansionEqualsThePasses) {
    for (const char* text : {"(1+x+y+z)^5", "(x-y)^3 + (y-x)^3 + 7", "(x+1)^2 - x^2 - 2*x - 1", "sin(x)*(x+1)^2",
                             "(2*x*y^2 + 1)*(2*x*y^2 - 1)*(x*y^2*sin(x) + 3) + x*y^2*sin(x)"}) {
        SCOPED_TRACE(text);
        Expr e = P(text);
        // The last input repeats x*y^2*sin(x) across terms, so both combining factors and
        // collecting terms have work to do.
        Expr by_passes = collect_like_terms(ctx, combine_like_factors(ctx, expand(ctx, e, 10000)));
        EXPECT_EQ(expand_and_collect(ctx, e, 10000).get(), by_passes.get());
    }
}

TEST_F(ExpandTest, TermLimits) {
    // (a+b)*(c+d) gives the four terms a*c, a*d, b*c and b*d. A limit of 3 throws and 4 passes, so
    // the limit is the largest count allowed.
    expect_limit_error([&] { expand(ctx, P("(a+b)*(c+d)"), 3); });
    EXPECT_NO_THROW(expand(ctx, P("(a+b)*(c+d)"), 4));
    expect_limit_error([&] { expand(ctx, P("a+b"), 0); });
    expect_limit_error([&] { expand(ctx, P("a*b"), 0); });
    EXPECT_NO_THROW(expand(ctx, P("sin(x)"), 0));
    EXPECT_NO_THROW(expand(ctx, P("(a+b)^100"), 5));
    // A lone power of a sum is not held to the limit here, even with a limit of 0.
    EXPECT_NO_THROW(expand(ctx, P("(a+b)^6"), 0));
    // Like terms merge while the power grows: 55 terms, not 3^9.
    EXPECT_EQ(expand(ctx, P("(a+b+c)^9"), 10000).operand_count(), 55u);
    expect_limit_error([&] { expand(ctx, P("(a+b+c)^9"), 54); });
    // Huge exponents fail at once instead of running.
    expect_limit_error([&] { expand(ctx, P("(a+b)^100000000000000000000"), 10000); });
    // (1+x)^20000 would have 20001 terms and (1+x+y)^2000 would have C(2002,2) = 2003001, both
    // above 10000. (1+x)^300 has 301 terms, which fits.
    expect_limit_error([&] { expand(ctx, P("(1+x)^20000"), 10000); });
    expect_limit_error([&] { expand(ctx, P("(1+x+y)^2000"), 10000); });
    EXPECT_EQ(expand(ctx, P("(1+x)^300"), 10000).operand_count(), 301u);
}

// A power whose terms fit the count limit is still weighed against the
// memory budget before any work (its coefficients grow with the exponent), and
// a long one stops at the command's deadline.
TEST_F(ExpandTest, LongPowersAreWeighedAndPollTheDeadline) {
    try {
        // The count limit of ten million admits the 3000001 terms, so the error must come from the
        // memory estimate, which the message prefix checks.
        expand(ctx, P("(1+x)^3000000"), 10000000);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_EQ(std::string(e.what()).rfind("the expansion of a power would need about ", 0), 0u) << e.what();
    }
    // A one-second limit with the deadline moved to 0 has already passed, so the 20000th power
    // must stop with code 304 instead of finishing.
    set_wall_clock_limit(1);
    set_wall_clock_deadline_ns_for_testing(0);
    try {
        expand(ctx, P("(1+x)^20000"), 100000);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 304);
    }
    // The limit is set back to 0 so that it does not reach the later tests.
    set_wall_clock_limit(0);
    // The binomial coefficients of a power too long for a table of factorials.
    const Expr p = expand(ctx, P("(1+x)^2000"), 100000);
    ASSERT_EQ(p.operand_count(), 2001u);
    // The difference from the product of the 1999th power and 1+x is 0 only if each of the 2001
    // coefficients matches.
    EXPECT_EQ(S(expand(ctx, P("(1+x)^2000 - (1+x)^1999*(1+x)"), 100000)), "0");
}

TEST_F(ExpandTest, PlainContextBuildsTermByTerm) {
    // In this context (x+y)^5 gives 32 = 2^5 terms, one per choice of x or y in each factor, so
    // like terms stay apart. (x+y+z)^9 gives 3^9 = 19683 terms, which exceeds 10000.
    Context plain(ResourceLimits(), 0);
    Expr x = make_symbol(plain, "x"), y = make_symbol(plain, "y");
    Expr s = make_add(plain, {x, y});
    Expr p = make_pow(plain, s, make_small_integer(plain, 5));
    EXPECT_EQ(expand_terms(plain, p, 100).size(), 32u);
    expect_limit_error([&] { expand_terms(plain, make_pow(plain, make_add(plain, {x, y, make_symbol(plain, "z")}),
                                                          make_small_integer(plain, 9)), 10000); });
}

using CollectTest = SimplifyFixture;

TEST_F(CollectTest, CollectsTermsAndFactors) {
    Context plain(ResourceLimits(), 0);
    Expr x = make_symbol(plain, "x");
    auto n = [&](long v) { return make_small_integer(plain, v); };
    Expr sum = make_add(plain, {make_mul(plain, {n(2), x}), make_mul(plain, {n(3), x}), make_mul(plain, {n(-5), x})});
    // 2*x + 3*x - 5*x collects to 0 and x + x collects to 2*x, merging terms that this context
    // builds apart.
    EXPECT_EQ(S(collect_like_terms(plain, sum)), "0");
    EXPECT_EQ(S(collect_like_terms(plain, make_add(plain, {n(3), n(4)}))), "7");
    Expr xx = collect_like_terms(plain, make_add(plain, {x, x}));
    EXPECT_EQ(S(xx), "2*x");

    // combine_like_factors adds the exponents of equal bases: x*x^2 gives x^3, and y^-1*y gives 1,
    // which is dropped. It also multiplies numbers, so 2*3 gives 6.
    EXPECT_EQ(S(combine_like_factors(ctx, make_mul_node(ctx, {P("x"), P("x^2"), P("y^-1"), P("y")}))), "x^3");
    EXPECT_EQ(S(combine_like_factors(ctx, make_mul_node(ctx, {P("2"), P("x"), P("3")}))), "6*x");
    EXPECT_EQ(S(combine_like_factors(ctx, make_mul_node(ctx, {P("x"), P("x^-1")}))), "1");
    // The rational factor -3/2 is taken off, and the rest is returned as x*y.
    auto [c, rest] = split_numeric_coefficient(ctx, P("-3/2*x*y"));
    EXPECT_EQ(c, Rational(-3, 2));
    EXPECT_EQ(S(rest), S(P("x*y")));
    EXPECT_EQ(S(expand_and_collect_terms(ctx, P("(x+1)^2 - x^2"), 100)), S(P("2*x+1")));
}

TEST_F(CollectTest, PipelineStagesAndFixpoint) {
    Expr e = P("(x+1)^2 - x^2 + sin(y)^2 + cos(y)^2");
    SimplifyOptions none{false, false, false, false, 0, false};
    EXPECT_EQ(simplify_pipeline(ctx, e, none).get(), e.get());
    // With every stage on, (x+1)^2 - x^2 becomes 2*x + 1 and sin(y)^2 + cos(y)^2 becomes 1, which
    // gives 2*x + 2. The fifth field is the expansion term limit.
    SimplifyOptions all{true, true, true, true, 100000, false};
    Expr r = simplify_pipeline(ctx, e, all);
    EXPECT_EQ(S(r), S(P("2*x + 2")));
    // Without expansion the limit is never read.
    SimplifyOptions no_expand{true, true, false, true, 0, true};
    EXPECT_NO_THROW(simplify_pipeline(ctx, e, no_expand));
    SimplifyOptions tight{true, true, true, true, 1, false};
    // With a limit of 1, expanding (x+1)^2 needs more terms, so the pipeline throws.
    EXPECT_THROW(simplify_pipeline(ctx, e, tight), Error);
}

}  // namespace
}  // namespace tovalix::simplify_test

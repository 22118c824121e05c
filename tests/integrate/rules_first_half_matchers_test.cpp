// The pattern tests with which integration rules read their integrands.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "integrate/rule_matchers.h"
#include "tests/support/fixture.h"

namespace tovalix {
namespace {

class RuleMatchers : public test_support::ParseFixture {};

// Turns an absent match into the word nothing, so that a row can state a hit such as 1/2 and a
// miss in the same text column and a failure prints both sides readably.
std::string shown(const std::optional<Rational>& r) { return r ? r->to_string() : "nothing"; }

TEST_F(RuleMatchers, NamedFunctionsOfTheVariable) {
    // A hit needs the exact name and an argument that is the bare variable itself. A coefficient
    // as in sin(2*x), another symbol, or another function name all miss.
    EXPECT_TRUE(is_named_function_of_var(P("sin(x)"), "sin", "x"));
    EXPECT_FALSE(is_named_function_of_var(P("sin(2*x)"), "sin", "x"));
    EXPECT_FALSE(is_named_function_of_var(P("sin(y)"), "sin", "x"));
    EXPECT_FALSE(is_named_function_of_var(P("cos(x)"), "sin", "x"));
    // The name is compared byte for byte: a symbol xx is not x.
    EXPECT_FALSE(is_named_function_of_var(P("sin(xx)"), "sin", "x"));
    // The exponent must be exactly 2, and the inner call must again have the bare variable as its
    // argument. So sec(x)^3 and sec(2*x)^2 both miss.
    EXPECT_TRUE(is_square_of_named_function_of_var(P("sec(x)^2"), "sec", "x"));
    EXPECT_FALSE(is_square_of_named_function_of_var(P("sec(x)^3"), "sec", "x"));
    EXPECT_FALSE(is_square_of_named_function_of_var(P("sec(2*x)^2"), "sec", "x"));
    // Only the two names and their order are tested here: the arguments may differ, as sin(2*x)
    // with cos(y), but swapping the operands misses.
    EXPECT_TRUE(is_pair_of_named_functions(P("sin(2*x)"), P("cos(y)"), "sin", "cos"));
    EXPECT_FALSE(is_pair_of_named_functions(P("cos(x)"), P("sin(x)"), "sin", "cos"));
    // The variable is found at any depth, as inside the argument of exp. A pure number or an
    // expression in another symbol gives false.
    EXPECT_TRUE(depends_on_variable_recursive(P("exp(2*x)"), "x"));
    EXPECT_FALSE(depends_on_variable_recursive(P("exp(2*y)"), "x"));
    EXPECT_FALSE(depends_on_variable_recursive(P("7/3"), "x"));
    // The built call must print the same as a parsed sqrt of the same argument.
    EXPECT_EQ(S(make_unary_function_call(ctx, P("x + 1"))), S(P("sqrt(x + 1)")));
}

TEST_F(RuleMatchers, LinearMultiplesAndProductsWithLogarithms) {
    struct Row {
        const char* e;
        const char* expected;
    };
    // A coefficient comes back only when the whole expression is a rational multiple of x. A
    // second symbol factor (y or a), or x raised to a power, gives nothing.
    for (const Row& r : {Row{"x", "1"}, Row{"3*x", "3"}, Row{"x*(1/2)", "1/2"}, Row{"3*x*y", "nothing"},
                         Row{"x^2", "nothing"}, Row{"a*x", "nothing"}}) {
        SCOPED_TRACE(r.e);
        EXPECT_EQ(shown(match_linear_multiple_of_var(P(r.e), "x")), r.expected);
    }
    struct Pair {
        const char* p;
        const char* q;
        const char* power_log;
        const char* exp_log;
        const char* trig_log;
    };
    // Each row sets the first operand p against the logarithm q, and at most one of the three
    // matchers answers. The logarithm must come second with the bare x as its argument. The exp
    // and trig arguments must be rational multiples of x, and tan is not among the trig names
    // taken.
    const Pair pairs[] = {
        {"x^3", "log(x)", "3", "nothing", "nothing"},
        {"x", "log(x)", "1", "nothing", "nothing"},
        {"x^3", "log(2*x)", "nothing", "nothing", "nothing"},
        {"log(x)", "x^3", "nothing", "nothing", "nothing"},
        {"exp(3*x)", "log(x)", "nothing", "3", "nothing"},
        {"exp(x)", "log(x)", "nothing", "1", "nothing"},
        {"exp(3*y)", "log(x)", "nothing", "nothing", "nothing"},
        {"exp(x^2)", "log(x)", "nothing", "nothing", "nothing"},
        {"sin(2*x)", "log(x)", "nothing", "nothing", "2"},
        {"cos(x)", "log(x)", "nothing", "nothing", "1"},
        {"tan(x)", "log(x)", "nothing", "nothing", "nothing"},
    };
    for (const Pair& c : pairs) {
        SCOPED_TRACE(std::string(c.p) + " , " + c.q);
        EXPECT_EQ(shown(match_power_times_log(P(c.p), P(c.q), "x")), c.power_log);
        EXPECT_EQ(shown(match_exp_times_log(P(c.p), P(c.q), "x")), c.exp_log);
        EXPECT_EQ(shown(match_trig_times_log(P(c.p), P(c.q), "x")), c.trig_log);
    }
    // The result is the name of the inverse function. atanh is not taken, and the argument must be
    // the bare variable.
    EXPECT_EQ(match_var_times_inverse_trig(P("x"), P("atan(x)"), "x").value_or("nothing"), "atan");
    EXPECT_EQ(match_var_times_inverse_trig(P("x"), P("acos(x)"), "x").value_or("nothing"), "acos");
    EXPECT_FALSE(match_var_times_inverse_trig(P("x"), P("atanh(x)"), "x"));
    EXPECT_FALSE(match_var_times_inverse_trig(P("x"), P("asin(2*x)"), "x"));
}

TEST_F(RuleMatchers, PowerTimesLogPower) {
    // n is the exponent of x as a Rational and m the exponent of the logarithm as an int.
    // 2147483647, the largest 32-bit int, still matches. A fractional or negative log exponent
    // declines.
    std::optional<LogPowerMatch> m = match_power_times_log_power(P("x^2"), P("log(x)^3"), "x");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->n, Rational(2));
    EXPECT_EQ(m->m, 3);
    m = match_power_times_log_power(P("x"), P("log(x)"), "x");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->n, Rational(1));
    EXPECT_EQ(m->m, 1);
    m = match_power_times_log_power(P("x^(-1/2)"), P("log(x)^2147483647"), "x");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m, 2147483647);
    EXPECT_FALSE(match_power_times_log_power(P("x^2"), P("log(x)^(1/2)"), "x"));
    EXPECT_FALSE(match_power_times_log_power(P("x^2"), P("log(x)^(-1)"), "x"));
    // An exponent beyond 32 bits once came back as the wrapped value 1
    // (2^32 + 1 read modulo 2^32): now it is no match at all.
    EXPECT_FALSE(match_power_times_log_power(P("x^2"), P("log(x)^4294967297"), "x"));
    // 2147483648 is one past the largest 32-bit int, so it also declines rather than wrapping to a
    // negative value.
    EXPECT_FALSE(match_power_times_log_power(P("x^2"), P("log(x)^2147483648"), "x"));
}

TEST_F(RuleMatchers, PerfectSquareRoots) {
    struct Row {
        long n, p, root, companion;
        bool perfect;
    };
    // Row 49 gives root 7 and perfect, and 50 gives root 50 and not perfect, with the companion
    // equal to p in both. The rows 0 and -4 both come back as root 1 with companion 1 and flagged
    // perfect. Row 1 keeps companion 5.
    for (const Row& r : {Row{49, 3, 7, 3, true}, Row{50, 3, 50, 3, false}, Row{0, 3, 1, 1, true},
                         Row{-4, 3, 1, 1, true}, Row{1, 5, 1, 5, true}}) {
        SCOPED_TRACE(r.n);
        const PerfectSquareRoot s = mpz_sqrt_if_perfect_square(mpz_class(r.n), mpz_class(r.p));
        EXPECT_EQ(s.root, r.root);
        EXPECT_EQ(s.companion, r.companion);
        EXPECT_EQ(s.perfect, r.perfect);
    }
    // The square of a 30-digit number, about 10^59, is far past 64 bits, so the root must come
    // from the arbitrary-precision path.
    const mpz_class big = mpz_class("123456789012345678901234567890");
    const PerfectSquareRoot s = mpz_sqrt_if_perfect_square(big * big, mpz_class(7));
    EXPECT_TRUE(s.perfect);
    EXPECT_EQ(s.root, big);
}

}  // namespace
}  // namespace tovalix

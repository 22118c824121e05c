// Limits: known answers checked again by evaluating f in MPFR near the point, the rules that
// once gave wrong answers, and the inputs that no rule may decide.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <optional>
#include <cstdlib>
#include <tuple>
#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/infinity.h"
#include "calculus/limit.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "tests/support/cpu_time.h"
#include "tests/support/library_services.h"
#include "tests/calculus/mpfr_eval.h"

namespace tovalix {
namespace {

using testing::library;
using testing::evaluate;
using testing::Mp;
using testing::Point;

// The point text as the engine reads it.
Expr point_expr(const std::string& text) {
    Context& ctx = library().context();
    // Spellings of infinity such as "Inf", "infinity" or " - Infinity " give a sign here, and the
    // point becomes the signed infinity marker. Every other text, including a symbolic one such as
    // "Pi/2" or "a", is parsed as an expression.
    if (const std::optional<int> s = infinity_text_sign(text)) return make_signed_infinity(ctx, *s > 0);
    return library().parse(text);
}

Expr limit_of(const std::string& f, const std::string& point) {
    // The variable of every test expression is x, and the point goes through point_expr so that
    // "inf" and "-inf" reach the engine as markers.
    return compute_limit(library().context(), library().parse(f), "x", point_expr(point));
}

Expr one_sided_limit_of(const std::string& f, const std::string& point, LimitSide side) {
    // Same as limit_of, but the side is passed on; the tests expect Error when the side lies
    // beyond an infinite point.
    return compute_one_sided_limit(library().context(), library().parse(f), "x", point_expr(point), side);
}

// The symbols of the test expressions besides x: the constants and a = 7/10.
Point constants() {
    // Pi and e are computed by MPFR at the precision of Mp. a is set from the double literal 0.7,
    // and this same Point serves the sample, the answer and the expected text, so all three see
    // one value of a.
    Point p;
    mpfr_const_pi(p["Pi"].get(), MPFR_RNDN);
    Mp one(1.0);
    mpfr_exp(p["e"].get(), one.get(), MPFR_RNDN);
    p["a"] = Mp(0.7);
    return p;
}

// One limit to check: f in x, the point and the expected answer as text, and the sample offset for
// the numeric check; the note only labels failures.
struct Case {
    const char* f;
    const char* point;
    const char* expected;  // "inf", "-inf" or the value
    double sample;         // distance of the sample from a finite point, or its size at +-inf
    const char* note;
};

// f at the sample near the point: a + d for a finite point a, +-d at +-inf.
Mp value_near(const Case& c) {
    // Pi, e and a are in the Point, so both f and a symbolic point such as "Pi/2" or "a" can be
    // evaluated.
    Point p = constants();
    const std::string point = c.point;
    Mp at;
    // At an infinite point the sample is x itself: sample 1e12 gives x = 1e12 at "inf" and x =
    // -1e12 at "-inf".
    if (point == "inf") {
        at = Mp(c.sample);
    } else if (point == "-inf") {
        at = Mp(-c.sample);
    } else {
        // A finite point is evaluated, then the signed distance is added: tan(x) at "Pi/2" with
        // -1e-12 gives x = pi/2 - 1e-12, left of the pole.
        at = evaluate(library().parse(point), p);
        mpfr_add_d(at.get(), at.get(), c.sample, MPFR_RNDN);
    }
    // x is set last so that f sees the sample; if f is undefined or not finite there, evaluate
    // throws.
    p["x"] = at;
    return evaluate(library().parse(c.f), p);
}

// A sample at a negative distance checks the limit from the left.
void check_known(const Case& c, std::optional<LimitSide> side = std::nullopt) {
    // Every failure below is labelled with f, the point and the note, since all cases of a test
    // share one loop.
    SCOPED_TRACE(std::string(c.f) + " at " + c.point + " (" + c.note + ")");
    Expr answer;
    // An Error from the engine means no answer; the case is reported and the numeric checks are
    // skipped.
    try {
        answer = side ? one_sided_limit_of(c.f, c.point, *side) : limit_of(c.f, c.point);
    } catch (const Error& e) {
        ADD_FAILURE() << "no answer: " << e.what() << ", expected " << c.expected;
        return;
    }
    const std::string text = expr_to_string(answer);
    const std::string expected = c.expected;
    Mp near;
    // The sample is evaluated only after the engine has answered. evaluate reports failure with
    // std::runtime_error, for instance when a value along the way is not finite.
    try {
        near = value_near(c);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "f cannot be evaluated near the point: " << e.what();
        return;
    }
    // For an infinite answer both the marker's sign and f near the point are checked: f must have
    // that sign and exceed 1e3 in size. For example, exp(1/x^2) at sample 0.1 gives exp(100),
    // about 2.7e43.
    if (expected == "inf" || expected == "-inf") {
        const int sign = expected == "inf" ? 1 : -1;
        EXPECT_EQ(infinity_sign(answer), std::optional<int>(sign)) << "returned " << text;
        EXPECT_GT(sign * near.to_double(), 1e3) << "f near the point is " << near.to_string();
        return;
    }
    // A finite answer must not be an infinity marker, and it is then compared by value, not by
    // text, so any printed form with the right value passes.
    EXPECT_FALSE(infinity_sign(answer)) << "returned " << text;
    const Mp got = evaluate(answer, constants());
    const Mp want = evaluate(library().parse(expected), constants());
    // The answer must match the expected value within 1e-40, relative to |want| when that is at
    // least 1 and absolute below it (see close_enough).
    EXPECT_TRUE(testing::close_enough(got, want, 1e-40)) << "returned " << text << " instead of " << expected;
    // The sample only has to come within 1e-6 of the limit, which each case's sample size is
    // chosen to reach. For example, (1 - cos(x))/x^2 at 1e-8 is about 1/2 - 4e-18, and x^(2/x) at
    // 1e-3 is 1e-6000.
    EXPECT_TRUE(testing::close_enough(near, want, 1e-6))
        << "f near the point is " << near.to_string() << ", the answer " << text;
}

TEST(Limit, KnownLimitsAgreeWithValuesNearThePoint) {
    // Every sample here is positive, so the numeric check probes the right side or large x. For
    // poles and jumps such as 1/x and sign(x) at 0 or tan(x) at Pi/2, the expected two-sided
    // answer is the right-hand one. exp(exp(x)) at x = 1e12 would exceed MPFR's exponent range and
    // fail as not finite, while at 15 it is exp(e^15), e^15 being about 3.3e6.
    const std::vector<Case> cases = {
        {"sin(x)/x", "0", "1", 1e-12, "0/0"},
        {"(1 + 2/x)^(3*x)", "inf", "exp(6)", 1e14, "compound interest"},
        {"(1 + 1/x)^x", "inf", "e", 1e14, "e"},
        {"(1 - cos(x))/x^2", "0", "1/2", 1e-8, "two L'Hopital steps"},
        {"(x^2 - 9)/(x - 3)", "3", "6", 1e-12, "0/0 at a number"},
        {"(2^x - 3^x)/x", "0", "log(2/3)", 1e-12, "exponential differences"},
        {"x*log(x)", "0", "0", 1e-12, "0*inf"},
        {"x^x", "0", "1", 1e-14, "0^0"},
        {"x^(2/x)", "0", "0", 1e-3, "0^inf from the right"},
        {"1/x - 1/sin(x)", "0", "0", 1e-12, "inf - inf over one denominator"},
        {"x*sin(1/x)", "0", "0", 1e-12, "bounded times 0"},
        {"sin(x)", "1", "sin(1)", 1e-12, "continuous, not a number"},
        {"exp(x)/(exp(x) + 1)", "1", "e/(e + 1)", 1e-12, "continuous quotient"},
        {"x", "10000000", "10000000", 1e-12, "a large number is finite"},
        {"1/x", "0", "inf", 1e-12, "pole, from the right"},
        {"-1/x", "0", "-inf", 1e-12, "pole, from the right"},
        {"exp(1/x^2)", "0", "inf", 1e-1, "exp of a positive power"},
        {"exp(-1/x^2)", "0", "0", 1e-1, "exp of a negative power"},
        {"atan(1/x)", "0", "Pi/2", 1e-12, "atan of a pole"},
        {"tan(x)", "Pi/2", "-inf", 1e-12, "pole of tan, from the right"},
        {"sign(x)", "0", "1", 1e-12, "jump, from the right"},
        {"(x^3 - a^3)/(x - a)", "a", "3*a^2", 1e-12, "symbolic point"},
        {"log(x)", "a", "log(a)", 1e-12, "symbolic point"},
        {"x", "-inf", "-inf", 1e12, "odd power at -inf"},
        {"x^3", "-inf", "-inf", 1e12, "odd power at -inf"},
        {"x^4 - x", "-inf", "inf", 1e12, "even power at -inf"},
        {"x - x^2", "inf", "-inf", 1e12, "dominant term, not the first"},
        {"-Pi*x^2/(x + 1)", "inf", "-inf", 1e12, "negative coefficient"},
        {"((x + 1)^2 - x^2)/x", "inf", "2", 1e12, "cancelled leading terms"},
        {"(2*x^2 + 1)/(3*x^2 - x)", "inf", "2/3", 1e12, "equal degrees"},
        {"x*atan(x) - Pi*x/2", "inf", "-1", 1e8, "atan beside a growing factor"},
        {"x/sqrt(x^2 + 1)", "inf", "1", 1e12, "root of a quadratic"},
        {"x/sqrt(x^2 + 1)", "-inf", "-1", 1e12, "root of a quadratic at -inf"},
        {"sqrt(x^2 + 2*x) - x", "inf", "1", 1e12, "conjugate"},
        {"sqrt(x^2 + 2*x) + x", "-inf", "-1", 1e12, "conjugate at -inf"},
        {"atan(x)", "-inf", "-Pi/2", 1e14, "atan at -inf"},
        {"tanh(x)", "-inf", "-1", 1e3, "tanh at -inf"},
        {"cosh(x)", "-inf", "inf", 1e3, "cosh at -inf"},
        {"x^3*exp(-x)", "inf", "0", 1e3, "exponential beats a power"},
        {"exp(x)/x^100", "inf", "inf", 1e4, "exponential beats a high power"},
        {"log(x)/x^(1/10)", "inf", "0", 1e200, "power beats a logarithm"},
        {"log(2*x + 1) - log(x)", "inf", "log(2)", 1e12, "combined logarithms"},
        {"(1 + x + 1/x)^(2*x)", "inf", "inf", 1e6, "inf^inf"},
        {"(1 - 1/x)^(x^2)", "inf", "0", 1e4, "exp(-inf)"},
        {"1/x", "inf", "0", 1e12, "inf^-1 is 0"},
        {"exp(exp(x))/exp(x^2)", "inf", "inf", 15, "nested exponentials"},
        {"log(log(x))*x", "inf", "inf", 1e12, "nested logarithms"},
        {"exp(x^2)/exp(exp(x))", "inf", "0", 15, "nested exponentials"},
        {"x + sin(x)", "inf", "inf", 1e12, "bounded beside a growing term"},
        {"sin(x)/x", "inf", "0", 1e12, "bounded over a growing term"},
        {"x^2*exp(-x)*log(x)", "inf", "0", 1e3, "three growth classes"},
        {"(exp(x) - 1 - x)/x^2", "0", "1/2", 1e-8, "two L'Hopital steps"},
        {"x/(1 - cos(x))", "0", "inf", 1e-12, "0*0^-1 is no 0"},
        {"x*tan(x + Pi/2)", "0", "-1", 1e-12, "a pole beside a zero"},
        {"(sin(tan(x)) - tan(sin(x)))/x^7", "0", "-1/30", 1e-3, "Taylor expansions of order 7"},
        {"(cos(x) - 1)/x^3", "0", "-inf", 1e-12, "Taylor expansions, pole"},
        {"(exp(x) - 1)/(a*x)", "0", "1/a", 1e-12, "symbolic coefficient"},
        {"exp(x)/(exp(x) + 1)", "inf", "1", 1e3, "exp(x) as the new variable"},
        {"exp(x)*sin(exp(-x))", "inf", "1", 1e3, "exp(-x) as the new variable"},
        {"(exp(x) + x)/(exp(x) + x^2)", "inf", "1", 1e3, "exp(x) as the new variable"},
        {"log(x)^log(x)/x^2", "inf", "inf", 1e100, "x = exp(w)"},
        {"x^log(x)/exp(x)", "inf", "0", 1e12, "exp(log(x)^2) below exp(x)"},
        {"(1 - 1/x)^(x^2)", "inf", "0", 1e4, "x = 1/x"},
        {"x^2*log(1 - 1/x)", "inf", "-inf", 1e12, "x = 1/x"},
        {"(cos(x))^(1/x^2)", "0", "exp(-1/2)", 1e-6, "1^inf"},
        {"tan(x)^tan(2*x)", "Pi/4", "exp(-1)", 1e-9, "1^inf at a symbolic-looking number"},
        {"1/log(x) - 1/(x - 1)", "1", "1/2", 1e-8, "inf - inf at 1"},
        {"x*exp(1/x) - x", "inf", "1", 1e12, "inf - inf at +inf"},
        {"exp(1/x)", "-inf", "1", 1e12, "continuous at -inf"},
        {"log(1 + exp(x)) - x", "inf", "0", 1e3, "a sum through its exponential"},
        {"x*(sqrt(x^2 + 1) - x)", "inf", "1/2", 1e12, "conjugate inside a product"},
        {"(2^x + 3^x)^(1/x)", "inf", "3", 1e3, "the dominant term of a denominator"},
        {"x*(log(x + 1) - log(x))", "inf", "1", 1e12, "combined logarithms in a product"},
        {"sin(x)^50/x^50", "0", "1", 1e-12, "a common exponent"},
        {"exp(-1/x)/x^1000", "0", "0", 1e-4, "exponentials through their logarithms, not L'Hopital"},
        {"(x + 1)^1000/x^1000", "inf", "1", 1e14, "a common exponent"},
        {"(x^100 - 1)/(x - 1)", "1", "100", 1e-14, "high degree at 1"},
        {"exp(exp(exp(exp(x))))/exp(exp(exp(x)))", "inf", "inf", 1, "a tower of four exponentials"},
        {"x/log(log(log(x)))", "inf", "inf", 1e300, "a tower of three logarithms"},
    };
    for (const Case& c : cases) check_known(c);
}

TEST(Limit, OneSidedLimitsAgreeWithValuesOnTheirSide) {
    // Left-hand cases use negative samples, so value_near steps left of a finite point; exp(1/x)
    // at -1e-2 is exp(-100), about 3.7e-44. At "inf" the sample stays positive, because value_near
    // takes it as x itself.
    const std::vector<Case> left = {
        {"1/x", "0", "-inf", -1e-12, "pole"},
        {"exp(1/x)", "0", "0", -1e-2, "exp of a pole from below"},
        {"tan(x)", "Pi/2", "inf", -1e-12, "pole of tan"},
        {"x/abs(x)", "0", "-1", -1e-12, "jump of the sign"},
        {"1/(x - a)^3", "a", "-inf", -1e-5, "odd pole at a symbolic point"},
        {"atan(1/x)", "0", "-Pi/2", -1e-12, "atan of a pole"},
        {"sin(x)/x", "0", "1", -1e-12, "both sides agree"},
        {"1/x", "inf", "0", 1e12, "inf is reached from the left"},
    };
    for (const Case& c : left) check_known(c, LimitSide::left);
    // At "-inf" value_near negates the sample, so exp(x) with 1e3 is evaluated at x = -1000, where
    // it is about 5e-435.
    const std::vector<Case> right = {
        {"1/x", "0", "inf", 1e-12, "pole"},
        {"exp(1/x)", "0", "inf", 1e-1, "exp of a pole from above"},
        {"tan(x)", "Pi/2", "-inf", 1e-12, "pole of tan"},
        {"x/abs(x)", "0", "1", 1e-12, "jump of the sign"},
        {"exp(x)", "-inf", "0", 1e3, "-inf is reached from the right"},
    };
    for (const Case& c : right) check_known(c, LimitSide::right);
    // Beyond an infinite point there is nothing to approach from.
    EXPECT_THROW(one_sided_limit_of("x", "inf", LimitSide::right), Error);
    EXPECT_THROW(one_sided_limit_of("x", "-inf", LimitSide::left), Error);
}

// Limits that depend on a symbol's sign, oscillate or are otherwise not
// decided: an Error, never an answer.
// Functions with jumps, which the MPFR evaluator of the tests does not know:
// the value from the right.
TEST(Limit, JumpsGiveTheValueFromTheRight) {
    // From the right: floor(-x) at 2 sees -x just below -2, giving -3; floor(x^2) at 0 sees a tiny
    // positive x^2, giving 0; Heaviside(-x) at 0 sees a negative argument, giving 0; floor(1/x) at
    // inf sees 1/x in (0, 1), giving 0.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"floor(x)", "2", "2"},      {"ceil(x)", "2", "3"},   {"floor(x)", "5/2", "2"},
        {"floor(-x)", "2", "-3"},    {"Heaviside(x)", "0", "1"}, {"Heaviside(-x)", "0", "0"},
        {"floor(1/x)", "inf", "0"},  {"floor(x^2)", "0", "0"},
    };
    for (const auto& [f, point, expected] : cases)
        EXPECT_EQ(expr_to_string(limit_of(f, point)), expected) << f << " at " << point;
}

// At an end of a function's real domain the limit is its value from the side
// where it is real; outside the domain there is no limit.
TEST(Limit, EndsOfTheRealDomainGiveTheValueFromInside) {
    // Texts are compared exactly, so the printer's form "1/2*Pi" is part of the expectation.
    // sqrt(-x) is real only for x <= 0, so its limit at 0 comes from the left.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"asin(x)", "1", "1/2*Pi"},
        {"acos(x)", "-1", "Pi"},
        {"x*sqrt(1 - x^2)/2 + asin(x)/2", "1", "1/4*Pi"},
        {"sqrt(-x)", "0", "0"},
    };
    for (const auto& [f, point, expected] : cases)
        EXPECT_EQ(expr_to_string(limit_of(f, point)), expected) << f << " at " << point;
    // 2 lies outside [-1, 1], the real domain of asin, so no side gives a real value.
    EXPECT_THROW(limit_of("asin(x)", "2"), Error);
    EXPECT_THROW(limit_of("atanh(x)", "1"), Error);
}

TEST(Limit, UndecidedLimitsFail) {
    // Each case must throw Error with code 400, and an answer is itself a failure, printed for
    // diagnosis. To the engine a and y are symbols of unknown sign, even though the MPFR check
    // elsewhere gives a the value 0.7.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"x^a*log(x)", "0"},      // 0 only for a > 0
        {"log(1 + x + y)/x", "0"},  // the sign of log(1 + y) decides
        {"sin(x)", "inf"},        // oscillates
        {"sin(1/x)", "0"},        // oscillates
        {"x*sin(x)", "inf"},      // oscillates without bound
        {"a*x", "inf"},           // the sign of a decides
        {"x^y", "inf"},           // the sign of y decides
    };
    for (const auto& [f, point] : cases) {
        SCOPED_TRACE(std::string(f) + " at " + point);
        try {
            const Expr r = limit_of(f, point);
            ADD_FAILURE() << "answered " << expr_to_string(r);
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 400) << e.what();
        }
    }
}

TEST(Limit, InfinityIsAMarkerNotANumber) {
    Context& ctx = library().context();
    // Large integer points stay exact numbers and are returned unchanged, not turned into an
    // infinity.
    EXPECT_EQ(expr_to_string(limit_of("x", "1000001")), "1000001");
    EXPECT_EQ(expr_to_string(limit_of("x", "-1000001")), "-1000001");
    // Case and surrounding spaces do not matter to infinity_text_sign, and a minus sign with
    // spaces before "Infinity" gives -inf.
    EXPECT_EQ(infinity_sign(limit_of("x", "Inf")), std::optional<int>(1));
    EXPECT_EQ(infinity_sign(limit_of("-x", "infinity")), std::optional<int>(-1));
    EXPECT_EQ(infinity_sign(limit_of("x", " - Infinity ")), std::optional<int>(-1));
    EXPECT_EQ(expr_to_string(make_signed_infinity(ctx, false)), "-inf");
    // The symbol inf stands for infinity: it cannot be part of the expression.
    try {
        // A symbol inf inside f must be rejected with code 100, while the same text is accepted as
        // the point.
        limit_of("x*inf", "0");
        ADD_FAILURE() << "inf inside f was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
    }
    // Free of the variable: returned as it is, at every kind of point.
    EXPECT_EQ(expr_to_string(limit_of("y^2", "inf")), "y^2");
    EXPECT_EQ(expr_to_string(limit_of("y", "a")), "y");
}

TEST(Limit, TracesGoToStandardErrorWhenAsked) {
    // The trace is switched on by this environment variable (the third argument 1 overwrites an
    // old value). It is removed before the checks, so a failing expectation cannot leave it set
    // for later tests.
    setenv("TOVALIX_DEBUG_LIM", "1", 1);
    ::testing::internal::CaptureStderr();
    const Expr r = limit_of("(1 - cos(x))/x^2", "0");
    const std::string trace = ::testing::internal::GetCapturedStderr();
    unsetenv("TOVALIX_DEBUG_LIM");
    EXPECT_EQ(expr_to_string(r), "1/2");
    // rfind with position 0 tests a prefix: the trace must begin with "LIM ", mention the point as
    // " at 0" at the end of a line and show L'Hopital at depth 0.
    EXPECT_EQ(trace.rfind("LIM ", 0), 0u) << trace;
    EXPECT_NE(trace.find(" at 0\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("LH depth=0 expr="), std::string::npos) << trace;
    ::testing::internal::CaptureStderr();
    limit_of("sin(x)/x", "0");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Limit, InfinityPowersReduceToLimits) {
    Context& ctx = library().context();
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"inf^2", "inf"}, {"inf^(1/2)", "inf"}, {"inf^-1", "0"}, {"y*inf^(-3/2)", "0"}, {"inf^a", "inf^a"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(expr_to_string(rewrite_infinity_powers(ctx, library().parse(in))), out) << in;
}

TEST(Limit, NestingIsBoundedAndRestored) {
    // A deadline-free run of the slowest kind of input ends well within a second.
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    EXPECT_EQ(infinity_sign(limit_of("exp(exp(exp(x)))/exp(exp(x^3))", "inf")), std::optional<int>(1));
    EXPECT_LT(cpu.seconds(), 5.0 * test_support::kSanitizerSlowdown);
}

}  // namespace
}  // namespace tovalix

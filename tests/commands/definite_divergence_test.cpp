// Divergence proved at the ends of the range, where no value is found: the integrand against a power of
// the distance to the end. Convergent integrals close to the divergent ones keep their values.
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"

namespace tovalix {
namespace {

// The message of the integral's failure, or "" when it has a value.
std::string failure(const char* f, const char* a, const char* b) {
    try {
        core::integrate_definite(f, "x", a, b);
        return "";
    } catch (const Error& e) {
        return e.what();
    }
}

TEST(DefiniteDivergence, DivergentIntegralsWithoutAnAntiderivative) {
    const struct {
        const char* f;
        const char* a;
        const char* b;
        const char* verdict;  // "inf", "-inf", or "" for a divergence without a sign
    } cases[] = {
        {"x^(-3/2)*exp(-x)", "0", "inf", "inf"},                // like x^-1 at 0 and beyond
        {"x^(1/2)/(1 + x)", "0", "inf", "inf"},                 // like x^-1/2 at inf
        {"1/(exp(x) - 1)", "0", "inf", "inf"},                  // like 1/x at 0
        {"-x^(-3/2)*exp(-x)", "0", "inf", "-inf"},
        {"x^(-3/2)*exp(-x)", "inf", "0", "-inf"},              // reversed range
        {"exp(-x)/x", "0", "1", "inf"},
        {"exp(-x^2)/(x - 1)", "1", "2", "inf"},                 // the pole at the lower end
        {"exp(x^2)/(x*(x - 2))", "0", "1", "-inf"},
        {"exp(-1/x^2)/sqrt(x^2 + 1)", "-inf", "-1", "inf"},     // like -1/x at -inf
        {"exp(x^2)*(1/x - 1/(1 - x))", "0", "1", ""},           // +inf at 0, -inf at 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        if (*c.verdict != '\0') {
            EXPECT_EQ(sym_int_def_text(c.f, "x", c.a, c.b), c.verdict);
        } else {
            EXPECT_EQ(failure(c.f, c.a, c.b), "the integral diverges");
        }
    }
}

// Near misses: integrable powers at the ends, or a decay the powers do not decide.
TEST(DefiniteDivergence, ConvergentIntegralsAreNeverCalledDivergent) {
    const struct {
        const char* f;
        const char* a;
        const char* b;
        const char* value;  // "" where no closed form is known
    } cases[] = {
        {"x^(-1/2)*exp(-x)", "0", "inf", "sqrt(Pi)"},
        {"1/(1 + x^2)", "0", "inf", "1/2*Pi"},
        {"x/(exp(x) - 1)", "0", "inf", "1/6*Pi^2"},
        {"sin(x)/x", "0", "inf", "1/2*Pi"},
        {"1/(exp(x) + 1)", "0", "inf", "log(2)"},
        {"x^(-1/2)*exp(-x)/(1 + x)", "0", "inf", ""},
        {"1/(x^(3/2) + 1)", "0", "inf", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        const std::string why = failure(c.f, c.a, c.b);
        EXPECT_EQ(why.find("diverges"), std::string::npos) << why;
        if (*c.value != '\0') {
            EXPECT_EQ(sym_int_def_text(c.f, "x", c.a, c.b), c.value);
        }
    }
}

// A square of a wave times p with x·p -> L != 0: each period adds at least
// about its length times |L|/(4x), a harmonic series.
TEST(DefiniteDivergence, NonnegativeWavesOverOneOverX) {
    const struct {
        const char* f;
        const char* a;
        const char* b;
        const char* verdict;
    } cases[] = {
        {"sin(x)^2/x", "0", "inf", "inf"},
        {"cos(3*x + 1)^2/x", "1", "inf", "inf"},
        {"-sin(x)^4/sqrt(x)", "1", "inf", "-inf"},
        {"sin(x)^2/x", "-inf", "-1", "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " on [" + c.a + ", " + c.b + "]");
        EXPECT_EQ(sym_int_def_text(c.f, "x", c.a, c.b), c.verdict);
    }
    // Convergent, or with a factor that has no limit against 1/x: never called divergent.
    for (const char* f : {"sin(x)^2/x^2", "sin(x)^2*exp(-x)/x", "sin(x)^2*(2 + sin(x))/x", "sin(x)/x"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(failure(f, "1", "inf").find("diverges"), std::string::npos);
        EXPECT_NE(sym_int_def_text(f, "x", "1", "inf"), "inf");
    }
}

}  // namespace
}  // namespace tovalix

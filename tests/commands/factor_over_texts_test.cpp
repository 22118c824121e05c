// factor_over as text: the printed factors over Q(√d), the leading coefficient of a split
// quadratic kept, d read in GMP's integer notation; what cannot be answered is an error, or
// the input text from the exported function.
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"

namespace tovalix {
namespace {

TEST(FactorOverText, ReadsTheFieldParameterAsAnInteger) {
    struct Row {
        const char* f;
        const char* d;
        const char* expected;
    };
    const Row rows[] = {
        {"x^2 - 2", "2", "(x - sqrt(2))*(x + sqrt(2))"},
        {"x^2 - 16", "0x10", "(-4 + x)*(4 + x)"},
        {"x^2 - 3", " 3", "(x - sqrt(3))*(x + sqrt(3))"},
        {"x^2 + 3", "-3", "(x - sqrt(-3))*(x + sqrt(-3))"},
        // The leading coefficient of a split quadratic stays in the product.
        {"2*x^2 - 1", "2", "(x - 1/2*sqrt(2))*(x + 1/2*sqrt(2))*(2)"},
        {"x^3 - 2", "2", "(-2 + x^3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.f) + " over d = " + row.d);
        EXPECT_EQ(core::factor_over(row.f, "x", row.d), row.expected);
    }
}

TEST(FactorOverText, RefusalsAreErrorsOrTheInput) {
    EXPECT_THROW(core::factor_over("x^2 - 2", "x", "0"), Error);
    EXPECT_THROW(core::factor_over("x^2 - 2", "x", "abc"), Error);
    EXPECT_THROW(core::factor_over("sin(x)", "x", "2"), Error);
    EXPECT_EQ(sym_factor_over_text("x^2 - 2", "x", "abc"), "x^2 - 2");
    EXPECT_EQ(sym_factor_over_text("x^2 - 2", "x", "0"), "x^2 - 2");
}

}  // namespace
}  // namespace tovalix

// Tests of the text side of ccode and matlabFunction.
#include "expr/text/code_generation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>


namespace tovalix {
namespace {

TEST(CodeGeneration, PrintsTheParsedExpressionOrReturnsTheInput) {
    // With no simplifier installed, the parsed expression is printed as C. Input that fails to
    // parse or names an unknown function, including the empty string, is returned as given.
    register_code_generation_simplifier(nullptr);
    EXPECT_EQ(sym_ccode_text("x^2"), "pow(x, 2.0)");
    EXPECT_EQ(sym_ccode_text("abs(x)"), "fabs(x)");
    EXPECT_EQ(sym_ccode_text("3/4"), "(3.0/4.0)");
    EXPECT_EQ(sym_matlab_function_text("x^(1/2)"), "x^(1/2)");
    for (const char* bad : {"x +", "(1", "x $ y", "nosuch(x)", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(sym_ccode_text(bad), bad);
        EXPECT_EQ(sym_matlab_function_text(bad), bad);
    }
}

// A throw on "boom" checks that a failing simplifier makes the caller fall back to the input text.
std::string fake_simplifier(const std::string& text, ExprPrinterFn) {
    if (text == "boom") throw std::runtime_error("simplifier failed");
    return "simplified:" + text;
}

TEST(CodeGeneration, UsesTheInstalledSimplifier) {
    register_code_generation_simplifier(&fake_simplifier);
    EXPECT_EQ(sym_ccode_text("x"), "simplified:x");
    EXPECT_EQ(sym_matlab_function_text("boom"), "boom");
    register_code_generation_simplifier(nullptr);
    // Once the simplifier is removed, "((x))" is parsed and printed back as just "x".
    EXPECT_EQ(sym_matlab_function_text("((x))"), "x");
}

}  // namespace
}  // namespace tovalix

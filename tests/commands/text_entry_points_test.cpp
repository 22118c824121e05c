// Text entry points: their fallbacks when a computation fails or is missing,
// and the textual substitution of subs.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "tests/support/text_files.h"

namespace tovalix {
namespace {

TEST(TextEntryPoints, FallbacksNeverThrow) {
    EXPECT_EQ(sym_simplify_text("x + "), "x + ");
    EXPECT_EQ(sym_diff_text("x^2 +", "x", 1), "x^2 +");
    EXPECT_EQ(sym_diff_mixed_text("x*y)", {"x", "y"}), "x*y)");
    EXPECT_EQ(sym_int_def_text("x +", "x", "0", "inf"), "x +");
    EXPECT_EQ(sym_solve_text("x^2 == ", "x"), "[]");
    EXPECT_EQ(sym_gcd_text("sin(x)", "x - 1"), "");
    EXPECT_EQ(sym_resultant_text("1/x", "x + 1", "x"), "");
    EXPECT_EQ(sym_roots_text("x^2 + ", "x"), "[]");
    EXPECT_EQ(sym_galois_group_text("x^3 - x", "x"), "Unknown");
    EXPECT_EQ(sym_padic_valuation_text("x"), "");
    EXPECT_EQ(sym_padic_log_text("2 mod 5^3"), "2 mod 5^3");
    EXPECT_EQ(sym_padic_from_int_text("5", "3", "1/5"), "1/5");
    EXPECT_FALSE(sym_latex_png("x", "/nonexistent/f.png", 200));
    EXPECT_EQ(sym_padic_field_text("5", "10"), "pAdicField(5, 10)");
}

// A file name holding a tab or a line end answers false like one holding an
// escape, and nothing is written.
TEST(TextEntryPoints, LatexPngFileNamesHoldNoLayout) {
    std::string dir = ::testing::TempDir() + "latex_png_names_XXXXXX";
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    for (const char* name : {"out\r\n.png", "out\n.png", "out\t.png", "out\x1b.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(sym_latex_png("x^2", dir + "/" + name, 100));
    }
    EXPECT_TRUE(test_support::directory_entries(dir).empty());
    ::rmdir(dir.c_str());
}

TEST(TextEntryPoints, SubstitutionReplacesWholeNamesOnly) {
    const struct {
        const char* e;
        const char* var;
        const char* value;
        const char* text;
    } cases[] = {
        {"x_1 + max + 2*x", "x", "2", "x_1 + max + 2*(2)"},
        {"x^2 + exp(x)", "x", "2", "(2)^2 + exp((2))"},
        {"x+1", "x", "y", "(y)+1"},
        {"(x)", "x", "x + 1", "((x + 1))"},
        {"xy + ax + _x", "x", "2", "xy + ax + _x"},
        {"x", "x", "x*x", "(x*x)"},
        {"x + 1", "", "2", "x + 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::substitute_text(c.e, c.var, c.value), c.text);
        // subs on the parsed expression agrees with the substituted text
        // simplified; with nothing to substitute for it fails, and the text
        // function answers the substituted text.
        if (*c.var == '\0') {
            EXPECT_EQ(sym_subs_text(c.e, c.var, c.value), c.text);
        } else {
            EXPECT_EQ(sym_subs_text(c.e, c.var, c.value), sym_simplify_text(c.text));
        }
    }
}

}  // namespace
}  // namespace tovalix

// coeffs: the coefficient list of a polynomial in one variable, checked by
// rebuilding the polynomial from it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "commands/variable_list.h"

namespace tovalix {
namespace {

// sum c_k * x^k over the listed coefficients.
std::string rebuild(const std::string& list, const std::string& x) {
    // The sum starts at "0", so an empty list still rebuilds to a valid expression and each term
    // can be appended after " + ". For "[0, 3, 1]" in x it becomes "0 + (0)*x^0 + (3)*x^1 +
    // (1)*x^2".
    std::string sum = "0";
    int k = 0;
    // k starts at 0 because coeffs lists the lowest degree first. The parentheses keep a
    // coefficient such as "1/2 + y" whole under the product.
    for (const std::string& c : core::split_component_list(list))
        sum += " + (" + c + ")*" + x + "^" + std::to_string(k++);
    return sum;
}

TEST(Coefficients, ListsLowestDegreeFirstAndRebuildThePolynomial) {
    const struct {
        const char* p;
        const char* x;
        const char* expected;
    } cases[] = {
        {"x^2 + 3*x", "x", "[0, 3, 1]"},
        {"(x + y)^2", "x", "[y^2, 2*y, 1]"},
        {"(x + y)^2", "y", "[x^2, 2*x, 1]"},
        {"a*x^3 + sin(y)*x", "x", "[0, sin(y), 0, a]"},
        {"5", "x", "[5]"},
        {"0", "x", "[0]"},
        {"x*y + x/2 + y^2*x^2 - x^2*y^2", "x", "[0, 1/2 + y]"},
        {"(2*x - 1)^5", "x", "[-1, 10, -40, 80, -80, 32]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        const std::string list = core::coeffs(c.p, c.x);
        EXPECT_EQ(list, c.expected);
        // The expanded difference must be exactly 0. This checks the list against the polynomial
        // even where the printed form could differ.
        EXPECT_EQ(sym_expand_text("(" + std::string(c.p) + ") - (" + rebuild(list, c.x) + ")"), "0");
    }
}

TEST(Coefficients, NonPolynomialsAreErrors) {
    // Each input has x under a function, in a negative or fractional power, or in a symbolic
    // exponent, so no coefficient list exists.
    for (const char* p : {"1/x + x", "sin(x)", "x^(1/2)", "exp(x)*x", "x^y"}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(core::coeffs(p, "x"), std::exception);
    }
    // A true polynomial of degree 100001 is refused as well.
    EXPECT_THROW(core::coeffs("x^100001", "x"), std::exception);
}

}  // namespace
}  // namespace tovalix

// gcd, lcm, resultant and symdisc as text: answers over all symbols of the
// arguments, checked by divisibility and by known values.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "commands/variable_list.h"
#include "poly/multivariate_division.h"
#include "poly/poly_mul.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {
namespace {

// The texts as polynomials over the sorted union of their symbols ("x" at least).
std::vector<Poly<Rational>> polys(const std::vector<std::string>& texts) {
    // The texts that parse as polynomials add their symbols after "x". The second loop
    // dereferences each conversion unchecked, so every text passed in must read as a polynomial.
    std::vector<std::string> names = {"x"};
    for (const std::string& t : texts) {
        if (auto p = expr_to_polynomial(core::core_context(), core::core_parse(t))) {
            names.insert(names.end(), p->variables.begin(), p->variables.end());
        }
    }
    // Sorting and then unique give each symbol once in one shared order. For example {"x", "x",
    // "y", "y"} becomes {"x", "y"}, so products and divisions between the results line up term by
    // term.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<Poly<Rational>> out;
    for (const std::string& t : texts) {
        out.push_back(*expr_to_polynomial_in_variables(core::core_context(), core::core_parse(t), names));
    }
    return out;
}

// try_exact_divide_multivariate takes the dividend first, so divides(d, p) asks whether d divides
// p exactly.
bool divides(const Poly<Rational>& d, const Poly<Rational>& p) {
    return try_exact_divide_multivariate(p, d).has_value();
}

TEST(PolynomialTexts, GcdAndLcmOverAllSymbols) {
    const struct {
        const char *p, *q, *gcd, *lcm;
    } cases[] = {
        {"x^2*y - y", "x*y + y", "y + y*x", "-y + y*x^2"},
        {"a^2 - 1", "a + 1", "1 + a", "-1 + a^2"},
        {"2*x", "3*x", "x", "6*x"},
        {"x*y + x", "y + 1", "1 + y", "x + y*x"},
        {"2*x*(y^2 + 1)", "4*x*(y^2 + 1)", "2*x*y^2 + 2*x", "4*x*y^2 + 4*x"},
        {"6", "4", "2", "12"},
        {"x^2 + y^2 + 1", "x", "1", "x + x^3 + x*y^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p) + " , " + c.q);
        const std::string g = core::gcd(c.p, c.q), l = core::lcm(c.p, c.q);
        EXPECT_EQ(g, c.gcd);
        EXPECT_EQ(l, c.lcm);
        // v holds p, q, the gcd and the lcm, in that order, over the same variables.
        const auto v = polys({c.p, c.q, g, l});
        EXPECT_TRUE(divides(v[2], v[0]) && divides(v[2], v[1]));
        EXPECT_TRUE(divides(v[0], v[3]) && divides(v[1], v[3]));
        // The product check also pins the constant factors the printed forms choose. For example
        // 2*x and 3*x give x and 6*x, and x * 6*x equals 2*x * 3*x, which is 6*x^2.
        EXPECT_EQ(v[2] * v[3], v[0] * v[1]);
        // Where the throwing core::gcd answers, the text entry point gives the same text.
        EXPECT_EQ(sym_gcd_text(c.p, c.q), g);
    }
}

// gcd and lcm of more than two arguments: every argument counts, once dropped.
TEST(PolynomialTexts, GcdAndLcmOfEveryArgument) {
    const struct {
        const char *p, *q, *more, *gcd, *lcm;
    } cases[] = {
        {"x^2 - 1", "x - 1", "x + 1", "1", "-1 + x^2"},
        {"x^2 - 1", "x^2 - 2*x + 1", "x^3 - 1", "-1 + x", "1 + x^5 - x^2 - x^3"},
        {"2*x", "3*x", "5", "1", "30*x"},
        {"x*y", "x*z", "x*y*z, x^2", "x", "y*z*x^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.p) + " , " + c.q + " , " + c.more);
        // c.more holds the remaining arguments, comma-separated. The gcd of 2*x, 3*x and 5 is 1
        // because the constant 5 counts as an argument.
        const std::string g = core::gcd_all(c.p, c.q, c.more), l = core::lcm_all(c.p, c.q, c.more);
        EXPECT_EQ(g, c.gcd);
        EXPECT_EQ(l, c.lcm);
        std::vector<std::string> texts = {c.p, c.q};
        // split_component_list breaks the rest at its commas, so "x*y*z, x^2" adds two arguments.
        for (const std::string& t : core::split_component_list(c.more)) texts.push_back(t);
        texts.push_back(g);
        texts.push_back(l);
        const auto v = polys(texts);
        // The gcd and lcm are the last two entries, so only indices k with k + 2 < v.size() are
        // arguments.
        const Poly<Rational>& G = v[v.size() - 2];
        const Poly<Rational>& L = v.back();
        for (std::size_t k = 0; k + 2 < v.size(); ++k) {
            EXPECT_TRUE(divides(G, v[k])) << texts[k];
            EXPECT_TRUE(divides(v[k], L)) << texts[k];
        }
    }
    // Two arguments and an empty rest are gcd and lcm themselves.
    EXPECT_EQ(core::gcd_all("x^2 - 1", "x + 1", ""), core::gcd("x^2 - 1", "x + 1"));
    EXPECT_EQ(core::lcm_all("x^2 - 1", "x + 1", ""), core::lcm("x^2 - 1", "x + 1"));
}

TEST(PolynomialTexts, ResultantAndDiscriminantInAVariable) {
    // x - y vanishes at x = y, so the resultant is y^2 + y, the value of x^2 + y there.
    EXPECT_EQ(core::resultant("x^2 + y", "x - y", "x"), "y + y^2");
    EXPECT_EQ(core::resultant("x^2 - 1", "x - 2", "x"), "3");
    EXPECT_EQ(core::resultant("x", "x + 1", "x"), "1");
    // Both polynomials vanish at x = 1, so the resultant is 0.
    EXPECT_EQ(core::resultant("x^2 - 1", "x - 1", "x"), "0");
    // This is b^2 - 4ac with a = y, b = 1 and c = 1.
    EXPECT_EQ(core::discriminant("y*x^2 + x + 1", "x"), "1 - 4*y");
    EXPECT_EQ(core::discriminant("x^2 + y*x + 1", "x"), "-4 + y^2");
    // For x^3 + p*x + q the discriminant is -4p^3 - 27q^2. With p = -1 and q = 0 that is 4.
    EXPECT_EQ(core::discriminant("x^3 - x", "x"), "4");
    EXPECT_EQ(sym_resultant_text("x^2 + y", "x - y", "x"), "y + y^2");
    EXPECT_EQ(sym_discriminant_text("y*x^2 + x + 1", "x"), "1 - 4*y");
}

// What is no polynomial is an Error for the host; the text entry points keep
// their fallbacks.
TEST(PolynomialTexts, NonPolynomialsAreErrors) {
    // These three fail to be polynomials in x: a function of x, a negative power and a fractional
    // power.
    const char* bad[] = {"sin(x)", "1/x", "x^(1/2)"};
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        EXPECT_THROW(core::gcd(b, "x"), Error);
        EXPECT_THROW(core::lcm("x", b), Error);
        EXPECT_THROW(core::resultant(b, "x", "x"), Error);
        EXPECT_THROW(core::discriminant(b, "x"), Error);
        EXPECT_EQ(sym_gcd_text(b, "x"), "");  // no answer, never a gcd of 0
    }
}

}  // namespace
}  // namespace tovalix

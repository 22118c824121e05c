// factor as text: the printed factors multiply back to the input, each factor
// is irreducible (its own factorisation has one entry), and what cannot be
// factored is an error, or the input text from the exported function.
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {
namespace {

Poly<Rational> poly_of(const std::string& text) {
    return *expr_to_polynomial_in_variables(core::core_context(), core::core_parse(text), {"x"});
}

// The parenthesised pieces of "(f1)*(f2)^2*..." with their powers (1 when none is printed).
std::vector<std::pair<std::string, int>> pieces(const std::string& text) {
    std::vector<std::pair<std::string, int>> out;
    int depth = 0;
    std::string cur;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' && depth++ == 0) continue;
        if (c == ')' && --depth == 0) {
            int power = 1;
            if (i + 1 < text.size() && text[i + 1] == '^') {
                std::size_t end = i + 2;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
                power = std::stoi(text.substr(i + 2, end - i - 2));
                i = end - 1;
            }
            out.emplace_back(cur, power);
            cur.clear();
            continue;
        }
        if (depth > 0) cur += c;
    }
    return out;
}

TEST(FactorText, FactorsMultiplyBackAndAreIrreducible) {
    const char* cases[] = {"x^4 - 1", "x^5 + x + 1", "x^4 - 3*x^2 + 1", "4*x^4 - 5*x^2 + 1", "-2*x^2 + 2",
                           "x^6 - 1", "(x^2 + x + 1)*(x^2 + 2)", "(2*x + 3)^3*(x^3 - 2)", "x^12 - 1", "x/2 + 1/3", "(x + 1)^1000", "x^100 - 1"};
    for (const char* text : cases) {
        const std::string out = core::factor(text);
        Poly<Rational> product(Rational(1), {"x"});
        for (const auto& [piece, power] : pieces(out)) {
            const Poly<Rational> f = poly_of(piece);
            if (total_degree(f) > 0) {
                EXPECT_EQ(factor_univariate(f).size(), 1u) << piece << " in " << out;
            }
            for (int k = 0; k < power; ++k) product = product * f;
        }
        EXPECT_EQ(product, poly_of(text)) << text << " -> " << out;
    }
}

// An expansion of more than 10,000 terms is given to factor as the command
// would print it: the expand command's limit follows the memory budget, and
// the factors (u^4 + 1, u^16 - u^12 + u^8 - u^4 + 1 and u^20 + 2 for
// u = 1 + x + y + z) multiply back to the expanded product.
TEST(FactorText, ExpandedFatemanProductFactorsBack) {
    const std::string expanded = core::expand("((1+x+y+z)^20+1)*((1+x+y+z)^20+2)");
    const std::vector<std::string> xyz = {"x", "y", "z"};
    Context& ctx = core::core_context();
    const Poly<Rational> input = *expr_to_polynomial_in_variables(ctx, core::core_parse(expanded), xyz);
    EXPECT_EQ(input.terms.size(), 12341u);
    const std::string out = core::factor(expanded);
    const auto factors = pieces(out);
    ASSERT_EQ(factors.size(), 3u) << out.substr(0, 200);
    Poly<Rational> product(Rational(1), xyz);
    for (const auto& [piece, power] : factors)
        for (int k = 0; k < power; ++k)
            product = product * *expr_to_polynomial_in_variables(ctx, core::core_parse(piece), xyz);
    EXPECT_EQ(product, input);
}

TEST(FactorText, ConstantsAndRefusals) {
    EXPECT_EQ(core::factor("1"), "1");
    EXPECT_EQ(core::factor("-12"), "-1 * 2^2 * 3");
    EXPECT_EQ(core::factor("3/4"), "3/4");
    EXPECT_EQ(core::factor("360"), "2^3 * 3^2 * 5");
    EXPECT_EQ(core::factor("x*y + y"), "(y)*(1 + x)");
    EXPECT_THROW(core::factor("sin(x)"), Error);
    EXPECT_EQ(sym_factor_text("sin(x)"), "sin(x)");
}

// A product given as a product: each given factor is factored on its own,
// and the pieces multiply back to the product multiplied out.
TEST(FactorText, GivenProductsMultiplyBack) {
    const std::vector<std::string> xy = {"x", "y"};
    Context& ctx = core::core_context();
    const char* cases[] = {"(x^6 - 1)*(y^4 - 1)",       "-3*(x - y)^2*(x + y)*(2*x - 2)", "(x^2 - y)^3*(x*y + 1)*x",
                           "(x^2 + y^2)*(x^2 - y^2)/6", "(x^12 - 1)*(x^6 + 1)*(x + 1)^2", "-(2*x - 2)*(x^2 - 1)^3/4",
                           "((x^2 + 1)^2)^3*(x^4 - 1)",  "(x - 1)*(x^5 + x^4 + x^3 + x^2 + x + 1)"};
    for (const char* text : cases) {
        const std::string out = core::factor(text);
        Poly<Rational> product(Rational(1), xy);
        for (const auto& [piece, power] : pieces(out)) {
            const Poly<Rational> f = *expr_to_polynomial_in_variables(ctx, core::core_parse(piece), xy);
            for (int k = 0; k < power; ++k) product = product * f;
        }
        EXPECT_EQ(product, *expr_to_polynomial_in_variables(ctx, core::core_parse(text), xy)) << text << " -> " << out;
    }
    // Binomials of degree 10^8: their cyclotomic factors, read from their terms.
    const std::string big = core::factor("(x^(10^8) - 1)*(y^(10^8) - 1)");
    EXPECT_EQ(pieces(big).size(), 162u);
    EXPECT_EQ(big.rfind("(-1 + x)*(-1 + y)*(1 + x)*(1 + y)*", 0), 0u) << big.substr(0, 200);
    // In one variable: x - 1 and x + 1 twice, beside 79 more cyclotomic factors.
    const std::string one = core::factor("(x^(10^8) - 1)*(x^2 - 1)");
    EXPECT_EQ(pieces(one).size(), 81u);
    EXPECT_NE(one.find("*(-1 + x)^2*(1 + x)^2"), std::string::npos) << one.substr(one.size() - 200);
    // A power too large to multiply out is taken apart.
    EXPECT_EQ(core::factor("(x + 1)^(10^6)*(x - 1)"), "(-1 + x)*(1 + x)^1000000");
}

// Irreducible by their Newton polygons, whatever the degrees: the input comes back as its one factor.
TEST(FactorText, SparseTrianglesAreIrreducible) {
    EXPECT_EQ(core::factor("x^(10^8) + x*y + y^(10^8)"), "(x^100000000 + y^100000000 + y*x)");
    EXPECT_EQ(core::factor("x^(10^8)*y^3 + x^2 + y"), "(y + x^2 + y^3*x^100000000)");
    EXPECT_EQ(core::factor("x^(10^6) + x*y + y^(10^6)"), "(y^1000000 + x^1000000 + y*x)");
}

}  // namespace
}  // namespace tovalix

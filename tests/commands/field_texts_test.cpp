// The finite-field and maximal-order commands as text functions: the
// answers users read, the strict field text, and failures that never read
// as answers (the text entry points answer the empty text).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"

namespace tovalix {
namespace {

// GF(p,n) has p^n elements, printed exactly. So 7^3 = 343, and GF(2,64) gives 2^64, which is one
// more than the largest unsigned 64-bit value and still prints whole.
TEST(FieldTexts, FiniteFields) {
    EXPECT_EQ(core::finite_field("7", "3"), "GF(7,3)");
    EXPECT_EQ(core::field_order("GF(7,3)"), "343");
    // A blank after the comma is accepted, unlike every malformed form in the next test.
    EXPECT_EQ(core::field_order("GF(7, 3)"), "343");
    EXPECT_EQ(core::field_characteristic("GF(7,3)"), "7");
    EXPECT_EQ(core::field_degree("GF(7,3)"), "3");
    // The element prints as a list with one entry per degree: two for GF(7,2), one for GF(13,1).
    EXPECT_EQ(core::field_primitive_element("GF(7,2)"), "[2, 1]");
    EXPECT_EQ(core::field_primitive_element("GF(13,1)"), "[2]");
    EXPECT_EQ(core::field_order("GF(2,64)"), "18446744073709551616");
    // (10^6 + 3)^2 = 10^12 + 6·10^6 + 9 = 1000006000009.
    EXPECT_EQ(core::field_order("GF(1000003,2)"), "1000006000009");
}

TEST(FieldTexts, FieldTextsAreReadStrictly) {
    // Each text breaks one rule: a lower-case name, a wrong separator, an empty number, p below 2,
    // degree 0, a stray letter, three numbers, trailing text, a p too large for 64 bits, or no
    // text at all.
    for (const char* text : {"gf(7,3)", "GF(7;3)", "GF(7,)", "GF(,3)", "GF(1,3)", "GF(7,0)", "GF(-1,3)", "GF(7x,3)",
                             "GF(7,3,5)", "GF(7,3)x", "GF(18446744073709551616,2)", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(core::field_characteristic(text), Error);
        EXPECT_THROW(core::field_order(text), Error);
        // The text entry points answer the empty text instead of throwing, so a refusal can never
        // be read as an order or an element.
        EXPECT_EQ(sym_field_order_text(text), "");
        EXPECT_EQ(sym_field_primitive_element_text(text), "");
    }
    // a composite p makes no field: GF(4,1) once had characteristic 4
    for (const auto& read : std::vector<std::function<std::string()>>{
             [] { return core::field_order("GF(6,2)"); }, [] { return core::field_characteristic("GF(6,2)"); },
             [] { return core::field_degree("GF(6,2)"); }, [] { return core::finite_field("6", "2"); }}) {
        // Every reader must throw, and its message must name 6 as composite; a returned value is
        // itself a failure.
        try {
            (void)read();
            ADD_FAILURE() << "GF(6,2) answered as a field";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("6 is not a prime"), std::string::npos) << e.what();
        }
    }
    // A composite p with degree 1 is refused by the primitive-element reader as well.
    EXPECT_THROW(core::field_primitive_element("GF(4,1)"), Error);
}

TEST(FieldTexts, MaximalOrders) {
    EXPECT_EQ(core::maximal_order_text("x^3 + x^2 - 2*x + 8"), "index=2 disc=-503");
    // x^2 + 1 already generates its maximal order (index 1) and has discriminant -4.
    EXPECT_EQ(core::maximal_order_text("x^2 + 1"), "index=1 disc=-4");
    // In Z[i], 5 splits into two primes, 3 stays prime with residue degree 2, and 2 ramifies;
    // these are the pairs (1,1)(1,1), (1,2) and (2,1).
    EXPECT_EQ(core::maximal_order_prime_decomposition_text("x^2 + 1", "5"), "(1,1)(1,1)");
    EXPECT_EQ(core::maximal_order_prime_decomposition_text("x^2 + 1", "3"), "(1,2)");
    EXPECT_EQ(core::maximal_order_prime_decomposition_text("x^2 + 1", "2"), "(2,1)");
    // p is read as an integer text, so blanks are trimmed and 0x5 is 5, giving the same answer as
    // "5".
    EXPECT_EQ(core::maximal_order_prime_decomposition_text("x^2 + 1", " 0x5 "), "(1,1)(1,1)");
    EXPECT_EQ(core::maximal_order_prime_decomposition_text("x^3 + x^2 - 2*x + 8", "2"), "(1,1)(1,1)(1,1)");
    // The refused inputs are a polynomial in two variables, a constant, a square, a reducible
    // quadratic, a p that is not prime (0, 1, -1, 6), trailing letters, and an empty p.
    for (const auto& [f, p] : std::vector<std::pair<std::string, std::string>>{
             {"x*y", "5"}, {"7", "5"}, {"x^2", "2"}, {"x^2 - 1", "3"}, {"x^2 + 1", "0"}, {"x^2 + 1", "1"},
             {"x^2 + 1", "-1"}, {"x^2 + 1", "6"}, {"x^2 + 1", "5abc"}, {"x^2 + 1", ""}}) {
        SCOPED_TRACE(f + " at " + p);
        EXPECT_THROW(core::maximal_order_prime_decomposition_text(f, p), Error);
        EXPECT_EQ(sym_maximal_order_prime_decomp_text(f, p), "");
    }
    EXPECT_THROW(core::maximal_order_text("x^2"), Error);
    EXPECT_EQ(sym_maximal_order_text("x*y"), "");
}

}  // namespace
}  // namespace tovalix

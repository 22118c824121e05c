// Host values to text and back: sym values, numbers, characters, cells.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/host_values.h"
#include "host/sym_expr.h"
#include "host_test_support.h"

namespace tovalix {
namespace {

class Conversions : public ::testing::Test {
protected:
    void SetUp() override { test::init_plugin(); }
    test::Arrays arrays;
};

TEST_F(Conversions, NumericArraysAsText) {
    const struct {
        std::size_t m, n;
        std::vector<double> data;
        const char* text;
    } cases[] = {
        {1, 1, {0.5}, "0.5"},
        {1, 1, {1000003}, "1000003"},
        {2, 2, {1, 3, 2, 4}, "[1,2;3,4]"},  // column-major storage
        {1, 3, {1, 2, 3}, "[1,2,3]"},
        {3, 1, {1, 2, 3}, "[1;2;3]"},
        {0, 0, {}, "[]"},
        {3, 0, {}, "[;;]"},
        {1, 2, {0.25, 1e20}, "[0.25,100000000000000000000]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Data is column-major, so {1, 3, 2, 4} prints as [1,2;3,4]; a 3 × 0 matrix prints three
        // empty rows, and 1e20 prints with every digit.
        EXPECT_EQ(double_to_sym_str(arrays.matrix(c.m, c.n, c.data)), c.text);
    }
    // nullptr and character arrays both give "0".
    EXPECT_EQ(double_to_sym_str(nullptr), "0");
    EXPECT_EQ(double_to_sym_str(arrays.chars("12")), "0");
}

TEST_F(Conversions, CharactersAreReadAsStored) {
    // A NUL is kept, never dropped: the entry frame refuses such an argument
    // before any reading.
    EXPECT_EQ(qvarr_to_string(arrays.chars(std::string("x\0y", 3))), std::string("x\0y", 3));
    EXPECT_EQ(qvarr_to_string(arrays.chars("")), "");
    // A 2 x 2 character array is read in the order the host stores it.
    const char data[] = {'a', 'c', 'b', 'd'};
    // The 2 × 2 data is read in storage order, giving "acbd".
    EXPECT_EQ(qvarr_to_string(arrays.keep(qvHostCreateChars(2, 2, data))), "acbd");
}

TEST_F(Conversions, AnyArgumentAsText) {
    EXPECT_EQ(qvarr_to_string(arrays.sym("x + 1")), "x + 1");
    EXPECT_EQ(qvarr_to_string(arrays.num(2.5)), "2.5");
    // A cell and nullptr both give empty text.
    EXPECT_EQ(qvarr_to_string(arrays.cell({arrays.num(1)})), "");
    EXPECT_EQ(qvarr_to_string(nullptr), "");
}

TEST_F(Conversions, ExpressionArgumentsAcceptSymNumbersAndCharacters) {
    const struct {
        qvArray* value;
        bool ok;
        const char* text;
    } cases[] = {
        {arrays.sym("sin(x)"), true, "sin(x)"},
        {arrays.num(3), true, "3"},
        {arrays.chars("x^2"), true, "x^2"},
        {arrays.chars(""), true, ""},
        {arrays.cell({arrays.num(1)}), false, ""},
        {nullptr, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // ok starts opposite to the expected value, so the check catches a case in which the
        // function never sets it.
        bool ok = !c.ok;
        EXPECT_EQ(sym_argument_to_text(c.value, ok), c.text);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST_F(Conversions, SymValuesOwnACopyOfTheirText) {
    std::string text = "a*b";
    qvArray* v = arrays.sym(text);
    // Changing the source string after the sym is made must leave the stored text unchanged.
    text[0] = 'z';
    ASSERT_NE(qvarr_to_sym(v), nullptr);
    EXPECT_EQ(*qvarr_to_sym(v), "a*b");
    EXPECT_STREQ(qvHostClassName(v), "sym");
    EXPECT_EQ(qvarr_to_sym(arrays.num(1)), nullptr);
    EXPECT_EQ(qvarr_to_sym(arrays.chars("x")), nullptr);

    // A host copy goes through the copy callback and is independent.
    qvArray* copy = arrays.keep(qvHostDuplicate(v));
    ASSERT_NE(qvarr_to_sym(copy), nullptr);
    // The duplicate holds a separate payload with the same text.
    EXPECT_NE(qvarr_to_sym(copy), qvarr_to_sym(v));
    EXPECT_EQ(*qvarr_to_sym(copy), "a*b");

    // string_to_qvarr stops at the embedded NUL, so only "ab" is stored.
    EXPECT_EQ(qvarr_to_string(arrays.keep(string_to_qvarr(std::string("ab\0cd", 5)))), "ab");
}

TEST_F(Conversions, Callbacks) {
    // The non-ASCII bytes must come back unchanged from sym_cstruct_to_string.
    const SymExpr payload("x^2 + \xC3\xA9");
    char* text = sym_cstruct_to_string(&payload);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "x^2 + \xC3\xA9");
    sym_cstruct_to_string_delete(text);

    void* copy = sym_cstruct_copy(&payload);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*static_cast<SymExpr*>(copy), payload);
    sym_cstruct_delete(copy);
    // Deleting a null payload is accepted.
    sym_cstruct_delete(nullptr);
}

}  // namespace
}  // namespace tovalix

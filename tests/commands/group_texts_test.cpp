// The classical group order text entry point: a value or "error: " + why.
#include <string>

#include <gtest/gtest.h>

#include "commands/text_entry_points.h"

namespace tovalix {
namespace {

// A refusal comes back in the returned text as "error: " plus the reason, with nothing thrown, so
// each case compares the whole string.
TEST(GroupOrderText, ValuesAndRefusals) {
    const struct {
        const char* type;
        const char* a;
        const char* b;
        const char* answer;
    } cases[] = {
        {"Sp", "2", "3", "51840"},
        {"O", "5", "3", "103680"},
        {"U", "3", "2", "648"},
        {"Sp", " 1\t", "2^3", "504"},
        {"O", "3", "2", "error: orthogonal_order: q must be odd, not 2"},
        {"O", "4", "3", "error: orthogonal_order: only odd dimension supported (use explicit \u00b1 type)"},
        {"U", "abc", "2", "error: n must be an integer, not abc"},
        {"Sp", "-1", "3", "error: m must be at least 0, not -1"},  // not read as 2^64 - 1
        {"U", "2", "6", "error: q must be a prime power (the size of a finite field), not 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "(" + c.a + ", " + c.b + ")");
        EXPECT_EQ(sym_group_order_text(c.type, c.a, c.b), c.answer);
    }
}

// Each row carries its own entry point, so one table checks both GL and SL, which take the same
// two texts.
TEST(GroupOrderText, LinearGroups) {
    const struct {
        std::string (*entry)(const std::string&, const std::string&);
        const char* n;
        const char* q;
        const char* answer;
    } cases[] = {
        {sym_gl_order_text, "2", "2", "6"},
        {sym_gl_order_text, "4", "2", "20160"},  // |GL(4,2)| = |A8|
        {sym_sl_order_text, "2", "3", "24"},
        {sym_sl_order_text, "0", "3", "1"},
        {sym_gl_order_text, "n", "2", "error: n must be an integer, not n"},
        {sym_gl_order_text, "2", "6", "error: q must be a prime power (the size of a finite field), not 6"},
        {sym_sl_order_text, "2", "1", "error: q must be at least 2, not 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.n) + ", " + c.q);
        EXPECT_EQ(c.entry(c.n, c.q), c.answer);
    }
}

}  // namespace
}  // namespace tovalix

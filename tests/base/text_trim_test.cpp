// Trimming argument texts: which characters count as padding.
#include <string>

#include <gtest/gtest.h>

#include "base/text_trim.h"

namespace tovalix {
namespace {

TEST(TextTrim, BlanksAndTabsOnlyOrAllWhiteSpace) {
    const struct {
        const char* text;
        const char* blanks;
        const char* whitespace;
    } cases[] = {
        {" 12\t", "12", "12"},
        {"\t \t", "", ""},
        {"", "", ""},
        {"\n12 ", "\n12", "12"},
        {" a b ", "a b", "a b"},
        {"\r\n x \r", "\r\n x \r", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_blanks(c.text), c.blanks);
        EXPECT_EQ(trim_whitespace(c.text), c.whitespace);
    }
}

}  // namespace
}  // namespace tovalix

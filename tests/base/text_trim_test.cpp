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

// The characters no argument may hold: each named as a refusal names it.
// A text without layout (a file name) holds no tab or line end either.
TEST(TextTrim, RefusedCharacters) {
    const struct {
        std::string text;
        const char* name;                     // empty: none refused
        const char* without_layout = nullptr;  // where it differs from `name`
    } cases[] = {
        {"x^2 + y\t\n", "", "the control character 0x09"},
        {"x^2\n", "", "the control character 0x0A"},
        {"a\r\nb", "", "the control character 0x0D"},
        {"\xce\xb1 \xe2\x89\xa5 \xf0\x9d\x94\xb8 \xc2\xa0", ""},
        {std::string("x\0y", 3), "a NUL character"},
        {"x\x1b[31m", "the control character 0x1B"},
        {"x\x7f", "the control character 0x7F"},
        {"x\ry", "the control character 0x0D"},
        {"x\r", "the control character 0x0D"},
        {"x\x9b[31m", "the control character 0x9B"},
        {"x\xc2\x9b", "the control character U+009B"},
        {"x\xc2\x80", "the control character U+0080"},
        {"x\xff", "the byte 0xFF, which is not UTF-8"},
        {"x\xa0", "the byte 0xA0, which is not UTF-8"},
        {"x\xc0\x80", "the byte 0xC0, which is not UTF-8"},          // overlong NUL
        {"x\xe0\x80\xaf", "the byte 0xE0, which is not UTF-8"},      // overlong '/'
        {"x\xed\xa0\x80", "the byte 0xED, which is not UTF-8"},      // a surrogate
        {"x\xf4\x90\x80\x80", "the byte 0xF4, which is not UTF-8"},  // past U+10FFFF
        {"x\xe2\x82", "the byte 0xE2, which is not UTF-8"},          // cut short
        {"\xce\xb1\xce", "the byte 0xCE, which is not UTF-8"},
        {"x\xef\xbb\xbf", "the byte-order mark U+FEFF"},  // an invisible part of a name
        {"\xef\xbb\xbfx", "the byte-order mark U+FEFF"},
        {"x\xef\xbb", "the byte 0xEF, which is not UTF-8"},
        {"x\xef\xbb\xbe \xef\xbc\x81", ""},  // U+FEFE and U+FF01 about it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RefusedCharacter r = first_refused_character(c.text);
        EXPECT_EQ(static_cast<bool>(r), *c.name != '\0');
        if (r) {
            EXPECT_EQ(refused_character_name(r), c.name);
        }
        const char* without_layout = c.without_layout != nullptr ? c.without_layout : c.name;
        const RefusedCharacter n = first_refused_character(c.text, TextLayout::none);
        EXPECT_EQ(static_cast<bool>(n), *without_layout != '\0');
        if (n) {
            EXPECT_EQ(refused_character_name(n), without_layout);
        }
    }
}

// A line end typed as CR LF is kept as LF; any other carriage return stays.
TEST(TextTrim, LineFeedEnds) {
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"x\r\n+ 1", "x\n+ 1"}, {"\r\n\r\n", "\n\n"}, {"a\rb\r", "a\rb\r"},
        {"\r\r\n", "\r\n"},     {"x + 1", "x + 1"},     {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(with_line_feed_ends(c.text), c.kept);
    }
}

}  // namespace
}  // namespace tovalix

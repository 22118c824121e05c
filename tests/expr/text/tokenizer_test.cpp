// Tests of the tokenizer: token kinds, texts, spans, numbers and unexpected characters.
#include "expr/text/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"

namespace tovalix {
namespace {

using K = TokenKind;

// Kinds of every token, including the final End.
std::vector<K> kinds(std::string_view text) {
    std::vector<K> out;
    for (const Token& t : Lexer(text).tokenize()) out.push_back(t.kind);
    return out;
}

// Texts of every token except End, whose text is empty.
std::vector<std::string> texts(std::string_view text) {
    std::vector<std::string> out;
    for (const Token& t : Lexer(text).tokenize()) {
        if (t.kind != K::End) out.emplace_back(t.text);
    }
    return out;
}

// "a***b" reads "**" then "*", and "a===b" reads "==" then "=", so the longest operator is taken
// first. In "a! =b" the space keeps "!" and "=" apart, giving Bang and Equal instead of NotEqual.
// "x y" shows whitespace yields no token of its own.
TEST(Tokenizer, OperatorsTakeTheLongestMatch) {
    struct Case {
        const char* text;
        std::vector<K> kinds;
    } cases[] = {
        {"a**b", {K::Identifier, K::StarStar, K::Identifier, K::End}},
        {"a^b", {K::Identifier, K::Caret, K::Identifier, K::End}},
        {"a***b", {K::Identifier, K::StarStar, K::Star, K::Identifier, K::End}},
        {"a===b", {K::Identifier, K::EqualEqual, K::Equal, K::Identifier, K::End}},
        {"a!=b", {K::Identifier, K::NotEqual, K::Identifier, K::End}},
        {"a! =b", {K::Identifier, K::Bang, K::Equal, K::Identifier, K::End}},
        {"a&&b||c", {K::Identifier, K::AmpAmp, K::Identifier, K::PipePipe, K::Identifier, K::End}},
        {"&|<><=>=%", {K::Amp, K::Pipe, K::Less, K::Greater, K::LessEqual, K::GreaterEqual, K::Percent, K::End}},
        {"+-*/()[],", {K::Plus, K::Minus, K::Star, K::Slash, K::LParen, K::RParen, K::LBracket, K::RBracket,
                       K::Comma, K::End}},
        {"x y", {K::Identifier, K::Identifier, K::End}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kinds(c.text), c.kinds);
    }
}

// Each case fixes both the kinds and the texts, so moving the point where a number ends shows up
// as a different split. "1.5.5" gives "1.5" and ".5": a second point starts a new number. "1_a"
// shows an underscore cannot continue a number.
TEST(Tokenizer, NumbersAndIdentifiers) {
    struct Case {
        const char* text;
        std::vector<K> kinds;
        std::vector<std::string> texts;
    } cases[] = {
        {"12", {K::Number, K::End}, {"12"}},
        {"1.5", {K::Number, K::End}, {"1.5"}},
        {".5", {K::Number, K::End}, {".5"}},
        {"1e10", {K::Number, K::End}, {"1e10"}},
        {"2.5E-3", {K::Number, K::End}, {"2.5E-3"}},
        {"1e+ ", {K::Number, K::End}, {"1e+"}},
        {"3e ", {K::Number, K::End}, {"3e"}},
        {"3e5", {K::Number, K::End}, {"3e5"}},
        {"1e5.5", {K::Number, K::End}, {"1e5.5"}},
        {"1e5e3", {K::Number, K::End}, {"1e5e3"}},
        {"2x", {K::Number, K::Identifier, K::End}, {"2", "x"}},
        {"2e", {K::Number, K::Identifier, K::End}, {"2", "e"}},
        {"2ex", {K::Number, K::Identifier, K::End}, {"2e", "x"}},
        {"1.5.5", {K::Number, K::Number, K::End}, {"1.5", ".5"}},
        {".5.5", {K::Number, K::Number, K::End}, {".5", ".5"}},
        {"x_1", {K::Identifier, K::End}, {"x_1"}},
        {"_a", {K::Identifier, K::End}, {"_a"}},
        {"A2b", {K::Identifier, K::End}, {"A2b"}},
        {"1_a", {K::Number, K::Identifier, K::End}, {"1", "_a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kinds(c.text), c.kinds);
        EXPECT_EQ(texts(c.text), c.texts);
    }
}

TEST(Tokenizer, SpansCountLinesAndByteColumns) {
    auto t = Lexer("x\n  y").tokenize();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].span, (SourceSpan{0, 1, 1, 1}));
    EXPECT_EQ(t[1].span, (SourceSpan{4, 5, 2, 3}));
    EXPECT_EQ(t[2].span, (SourceSpan{5, 5, 2, 4}));
    EXPECT_TRUE(t[2].text.empty());
    EXPECT_EQ(t[2].text.data(), nullptr);

    auto crlf = Lexer("a\r\nb").tokenize();
    EXPECT_EQ(crlf[1].span.line, 2);
    EXPECT_EQ(crlf[1].span.column, 1);
    // A tab counts as a single column, so x is at column 2.
    EXPECT_EQ(Lexer("\tx").tokenize()[0].span.column, 2);

    // Empty and blank inputs yield only End, at byte text.size() and column size + 1: for "   "
    // that is byte 3, column 4.
    for (std::string_view text : {"", "   "}) {
        auto only = Lexer(text).tokenize();
        ASSERT_EQ(only.size(), 1u);
        EXPECT_EQ(only[0].kind, K::End);
        EXPECT_EQ(only[0].span.begin, text.size());
        EXPECT_EQ(only[0].span.line, 1);
        EXPECT_EQ(only[0].span.column, static_cast<int>(text.size()) + 1);
    }

    const std::string text = "f(x_1, 2.5e-3) ** [a,b] != 7 % y\n+ z!";
    auto all = Lexer(text).tokenize();
    // Every token but End has a non-empty span, and its text equals the input bytes at that span.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_LT(all[i].span.begin, all[i].span.end);
        EXPECT_EQ(text.substr(all[i].span.begin, all[i].span.end - all[i].span.begin), all[i].text);
    }
    EXPECT_EQ(all.back().span.begin, all.back().span.end);
}

// Each error has code 101, quotes the offending character, and carries its span. In "1." the point
// is not taken into the number, so the error is at byte 1. A multi-byte UTF-8 sequence is quoted
// whole and spanned whole, e.g. bytes 4..7 for the three-byte character, while the column still
// counts bytes (column 5).
TEST(Tokenizer, UnexpectedCharacterNamesTheByteAndItsPosition) {
    struct Case {
        std::string text;
        std::string message;
        SourceSpan span;
    } cases[] = {
        {"x$1", "unexpected character '$'", {1, 2, 1, 2}},
        {"1.", "unexpected character '.'", {1, 2, 1, 2}},
        {".", "unexpected character '.'", {0, 1, 1, 1}},
        {"5.", "unexpected character '.'", {1, 2, 1, 2}},
        {"a\n b;", "unexpected character ';'", {4, 5, 2, 3}},
        {"\xCE\xB1", "unexpected character '\xCE\xB1'", {0, 2, 1, 1}},  // shown as typed
        {"x + \xE2\x88\x9A", "unexpected character '\xE2\x88\x9A'", {4, 7, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Lexer(c.text).tokenize();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 101);
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.span(), c.span);
        }
    }
    // The last entry is built with an explicit length of 3 so that its embedded NUL byte stays in
    // the string.
    for (const std::string& bad : std::vector<std::string>{"{", "#", "?", "~", "\"", "'", "\\", "\x7f", std::string("x\0y", 3)}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Lexer(bad).tokenize(), Error);
    }
}

TEST(Tokenizer, NextGivesTheTokensOneAtATime) {
    const std::string text = "f(x_1, 2.5e-3) ** [a,b]\n != 7 % y";
    const std::vector<Token> all = Lexer(text).tokenize();
    Lexer lexer(text);
    for (const Token& expected : all) {
        const Token t = lexer.next();
        EXPECT_EQ(t.kind, expected.kind);
        EXPECT_EQ(t.text, expected.text);
        EXPECT_EQ(t.span, expected.span);
    }
    EXPECT_EQ(lexer.next().kind, K::End);  // End again, at the same place
    EXPECT_EQ(lexer.pos(), text.size());
    EXPECT_NO_THROW(Lexer(text).check());
    try {
        Lexer("a + b\n  ?").check();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.span(), (SourceSpan{8, 9, 2, 3}));
    }
}

}  // namespace
}  // namespace tovalix

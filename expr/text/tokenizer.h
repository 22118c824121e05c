// Tokenizer of expression text: token kinds, tokens pointing into the text, and the Lexer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/source_span.h"

namespace tovalix {

enum class TokenKind : std::uint32_t {
    End = 0,
    Number,
    Identifier,
    Plus,
    Minus,
    Star,
    StarStar,
    Slash,
    Caret,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    EqualEqual,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Percent,
    Bang,
    Equal,
    Amp,
    AmpAmp,
    Pipe,
    PipePipe,
};

// One token. `text` points into the tokenized text (empty for End), so the
// text must outlive the tokens.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    SourceSpan span;
};

// How a parse error names a kind it expected ("')'", "a number", "end of input").
const char* token_kind_expected_text(TokenKind kind);
// How a parse error names the kind it found ("')'", "number", "token").
const char* token_kind_got_text(TokenKind kind);

class Lexer {
public:
    explicit Lexer(std::string_view text) noexcept : text_(text) {}

    // Every token of the text, ending with exactly one End token. An unexpected
    // character throws Error 101 "unexpected character 'c'" spanning that byte.
    std::vector<Token> tokenize();

    // The next token (End once the text is used up, and again on every further
    // call); the same tokens, one at a time, and the same error as tokenize.
    Token next();

    // Scans the whole text without keeping tokens: throws what tokenize would.
    void check();

    std::size_t pos() const noexcept { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t column_ = 1;
};

}  // namespace tovalix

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

// The byte offsets of a run of tokens [digits *] name [^ digits]
// (* name [^ digits])... (the power also written **), as an expanded
// polynomial prints its terms.
struct MonomialRun {
    static constexpr std::size_t kMaxNames = 8;
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    bool has_coefficient = false;
    Range coefficient;
    std::size_t count = 0;  // names
    Range names[kMaxNames];
    Range exponents[kMaxNames];  // empty: no exponent
    std::size_t end = 0;         // just past the run's last token
    std::size_t tokens = 0;      // tokens in the run
};

// What scan_monomial_run found.
enum class MonomialScan { Run, NoRun, Unsure };

// Reads such a run from byte `start` of a text the Lexer accepts, byte by
// byte without making tokens (fields of `run` past what it read are left
// as they were). Run: the run is there, on one line, with at most kMaxNames
// names, and its numbers are plain digits (the tokens after it are not
// looked at). NoRun: the tokens there begin no such run. Unsure: a newline
// inside, a number that goes on past its digits, or more names; only the
// tokens themselves tell.
MonomialScan scan_monomial_run(std::string_view text, std::size_t start, MonomialRun& run) noexcept;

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
    std::string_view text() const noexcept { return text_; }

    // Moves on to byte `to`, past bytes that hold no newline (a run read by
    // scan_monomial_run, up to its end), and gives the token whose bytes are
    // [begin, end) of that stretch: its line is the current one, its column
    // counted from the current position (begin may lie before it).
    void skip_on_line(std::size_t to) noexcept {
        column_ += to - pos_;
        pos_ = to;
    }
    Token token_on_line(TokenKind kind, std::size_t begin, std::size_t end) const noexcept;

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t column_ = 1;
};

}  // namespace tovalix

// Tokens of the host shell language and the lexer that produces them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tovalix::qve {

enum class Tok {
    Number,     // number literal (value in `number`)
    String,     // '...' or "..." literal (contents in `text`)
    Ident,      // name, possibly qualified: pkg::name
    Op,         // operator symbol in `text`: + - * / \ ^ .* ./ .\ .^ == ~= < <= > >= & | ~ ' .'
    Assign,     // =
    LParen, RParen, LBracket, RBracket, LBrace, RBrace,
    Comma, Semicolon, Newline, Colon,
    Command,    // command syntax: `text` is the word, `words` its arguments
    End
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    std::vector<std::string> words;
    double number = 0.0;
    int line = 1;
    int column = 1;
    bool space_before = false;  // white space right before the token
    bool space_after = false;   // white space right after the token
};

// Result of lexing a piece of source text.
struct LexResult {
    std::vector<Token> tokens;  // ends with an End token
    bool incomplete = false;    // input ended inside brackets or after "..."
};

// Splits source text into tokens. Throws ShellError on malformed input (an
// unterminated string, a stray character).
LexResult lex(const std::string& source);

// The words that start command syntax (`syms x y`, `help diff`, ...).
bool is_command_word(const std::string& word);

}  // namespace tovalix::qve

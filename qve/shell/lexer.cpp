// Lexer of the host shell language: numbers, strings with '' escapes, names, operators, command syntax.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "qve/shell/token.h"
#include "qve/shell/value.h"

namespace tovalix::qve {

// Matches the whole word exactly and case-sensitively against a fixed list of seven words;
// lex_name uses it only together with at_statement_start and command_follows, so a listed word is
// not a command on its own.
bool is_command_word(const std::string& word) {
    static const char* const kWords[] = {"syms", "help", "clear", "who", "format", "exit", "quit"};
    for (const char* w : kWords) {
        if (word == w) return true;
    }
    return false;
}

namespace {

// Makes one left-to-right pass over the source. pos_, line_ and column_ move together through
// advance, stack_ tracks the open brackets, and tokens collect in result_. Any error is thrown as
// ShellError at the start position of the current token, so lexing stops at the first fault.
class Lexer {
public:
    explicit Lexer(const std::string& source) : src_(source) {}

    // Handles layout itself (blanks, continuations, comments, line breaks) and hands every other
    // character to lex_token. space records whether layout came just before the next token and is
    // reset after each token. The final End token is always appended, and incomplete tells a
    // caller that more input is needed.
    LexResult run() {
        bool space = false;
        while (pos_ < src_.size()) {
            char c = src_[pos_];
            // Checked before the blank branch below, so a CR that is not at a line end fails,
            // while a CR before LF or at the very end passes through as a blank;
            // tok_line_/tok_column_ are set because fail reports them.
            if (c == '\r' && !line_end_at(pos_)) {
                tok_line_ = line_;
                tok_column_ = column_;
                fail(kLoneCarriageReturn);
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                advance();
                space = true;
                mark_space_after();
                continue;
            }
            if (c == '.' && src_.compare(pos_, 3, "...") == 0) {
                // Continuation: the rest of the line is ignored, the line break is white space.
                while (pos_ < src_.size() && src_[pos_] != '\n') advance();
                // A continuation on the last line with no line feed after it leaves the statement
                // open, so the input is marked incomplete instead of being ended.
                if (pos_ >= src_.size()) {
                    result_.incomplete = true;
                } else {
                    advance();
                }
                space = true;
                mark_space_after();
                continue;
            }
            // The comment runs up to the line feed but leaves it in place, so the next iteration
            // still turns it into a Newline token, or into a blank inside parentheses; a comment
            // does not set space.
            if (c == '%' || c == '#') {
                while (pos_ < src_.size() && src_[pos_] != '\n') advance();
                continue;
            }
            if (c == '\n') {
                // Only the innermost bracket counts: a line break directly inside "(" is a blank,
                // so arguments can span lines, but inside "[" or "{", even one nested in
                // parentheses, it stays a Newline token.
                if (!stack_.empty() && stack_.back() == '(') {
                    advance();
                    space = true;
                    mark_space_after();
                    continue;
                }
                // Pushed before advance so the Newline token carries the position of the line feed
                // itself; push takes that position from line_/column_ because lex_token never ran
                // for it.
                push(Tok::Newline, "\n", space);
                advance();
                space = false;
                continue;
            }
            lex_token(space);
            space = false;
        }
        // Any bracket still open at the end, for example "x = [1 2", marks the input incomplete.
        if (!stack_.empty()) result_.incomplete = true;
        // The End token sits just past the last character and records whether layout came before
        // it.
        Token end;
        end.kind = Tok::End;
        end.line = line_;
        end.column = column_;
        end.space_before = space;
        result_.tokens.push_back(end);
        return std::move(result_);
    }

private:
    // A carriage return is layout only where it ends a line: as the first
    // half of a CR LF line end, or as the last character of the input (an
    // editor that ends the last line in the old Mac way, or leaves a stray CR
    // there). Anywhere else it would join two statements unseen on the screen.
    // Line by line, the shell hands each line on with its bytes and a line
    // feed, so a script reads alike whole and line by line.
    static constexpr const char* kLoneCarriageReturn =
        "unexpected carriage return (code 13) not followed by a line feed";

    // True when p is the last character or is followed by a line feed; in "a\r\nb" the CR at index
    // 1 qualifies because index 2 is '\n'.
    bool line_end_at(std::size_t p) const { return p + 1 == src_.size() || src_[p + 1] == '\n'; }

    // Column counts bytes, so a multi-byte UTF-8 character moves it by its byte count; callers
    // must ensure pos_ is in range.
    void advance() {
        if (src_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++pos_;
    }

    // Lets the previous token know that layout follows it; with no token yet there is nothing to
    // mark.
    void mark_space_after() {
        if (!result_.tokens.empty()) result_.tokens.back().space_after = true;
    }

    // The reference returned points into result_.tokens and is only valid until the next
    // push_back.
    Token& push(Tok kind, const std::string& text, bool space) {
        Token t;
        t.kind = kind;
        t.text = text;
        t.line = tok_line_;
        t.column = tok_column_;
        t.space_before = space;
        if (kind == Tok::Newline) {
            t.line = line_;
            t.column = column_;
        }
        result_.tokens.push_back(std::move(t));
        return result_.tokens.back();
    }

    // Reports tok_line_/tok_column_, which is the start of the token being lexed, not necessarily
    // the offending character.
    [[noreturn]] void fail(const std::string& what) const {
        throw ShellError("parse error at line " + std::to_string(tok_line_) + ", column " +
                         std::to_string(tok_column_) + ": " + what);
    }

    // True when the previous token ends a value (so a quote after it transposes).
    bool after_value() const {
        if (result_.tokens.empty()) return false;
        const Token& t = result_.tokens.back();
        switch (t.kind) {
            case Tok::Number: case Tok::Ident: case Tok::RParen: case Tok::RBracket: case Tok::RBrace:
            case Tok::String:
                return true;
            // An earlier transpose also ends a value, so in "a''" the second quote is a second
            // transpose and does not start a string.
            case Tok::Op: return t.text == "'" || t.text == ".'";
            default: return false;
        }
    }

    // Inside any bracket nothing starts a statement; otherwise a statement starts at the beginning
    // of input or after a Newline, Semicolon or Comma token, so "x = 1, clear" still reaches
    // command syntax.
    bool at_statement_start() const {
        if (!stack_.empty()) return false;
        if (result_.tokens.empty()) return true;
        Tok k = result_.tokens.back().kind;
        return k == Tok::Newline || k == Tok::Semicolon || k == Tok::Comma;
    }

    // Only the innermost bracket decides: in "[f(a 'b')]" the quote is inside parentheses, so this
    // is false there.
    bool in_matrix() const { return !stack_.empty() && (stack_.back() == '[' || stack_.back() == '{'); }

    // The order of the checks matters: a number is tried before names and operators so ".5" is a
    // number, the quote is resolved as transpose or string before the operator tables, and
    // two-character operators come before single ones.
    void lex_token(bool space) {
        tok_line_ = line_;
        tok_column_ = column_;
        char c = src_[pos_];
        unsigned char uc = static_cast<unsigned char>(c);
        if (std::isdigit(uc) || (c == '.' && pos_ + 1 < src_.size() &&
                                 std::isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
            lex_number(space);
            return;
        }
        if (std::isalpha(uc)) {
            lex_name(space);
            return;
        }
        if (c == '\'') {
            // In a matrix, blank then quote after a value starts a new string element, as in "[a
            // 'x']"; outside a matrix "a '" is still a transpose.
            if (after_value() && !(space && in_matrix())) {
                advance();
                push(Tok::Op, "'", space);
                return;
            }
            lex_string(space, '\'');
            return;
        }
        if (c == '"') {
            lex_string(space, '"');
            return;
        }
        // Two-character operators are matched before the single-character switch so "==" is not
        // read as "=" "="; ".'" is here so "a.'" lexes as a transpose operator.
        static const char* const kTwo[] = {"==", "~=", "!=", "<=", ">=", ".*", "./", ".\\", ".^", ".'", "&&", "||"};
        for (const char* op : kTwo) {
            if (src_.compare(pos_, 2, op) == 0) {
                advance();
                advance();
                std::string text = op;
                // Aliases are normalised so later stages see only one spelling: "!=" becomes "~=",
                // "&&" becomes "&", "||" becomes "|", and a lone "!" below becomes "~".
                if (text == "!=") text = "~=";
                if (text == "&&") text = "&";
                if (text == "||") text = "|";
                push(Tok::Op, text, space);
                return;
            }
        }
        // Advancing first makes pos_ - 1 the offending byte for the checks after the switch.
        advance();
        switch (c) {
            case '+': case '-': case '*': case '/': case '\\': case '^': case '<': case '>': case '&':
            case '|': case '~':
                push(Tok::Op, std::string(1, c), space);
                return;
            case '!': push(Tok::Op, "~", space); return;
            case '=': push(Tok::Assign, "=", space); return;
            case ',': push(Tok::Comma, ",", space); return;
            case ';': push(Tok::Semicolon, ";", space); return;
            case ':': push(Tok::Colon, ":", space); return;
            case '(': stack_.push_back('('); push(Tok::LParen, "(", space); return;
            case '[': stack_.push_back('['); push(Tok::LBracket, "[", space); return;
            case '{': stack_.push_back('{'); push(Tok::LBrace, "{", space); return;
            // Closers pop whatever bracket is innermost without checking that it is the same kind,
            // and on an empty stack pop does nothing.
            case ')': pop(); push(Tok::RParen, ")", space); return;
            case ']': pop(); push(Tok::RBracket, "]", space); return;
            case '}': pop(); push(Tok::RBrace, "}", space); return;
            default: break;
        }
        // The three bytes are the UTF-8 encoding of U+FEFF, named in the message; main strips it
        // only at the start of a script, so here it is anywhere else.
        if (src_.compare(pos_ - 1, 3, "\xEF\xBB\xBF") == 0) fail("unexpected byte-order mark U+FEFF");
        // Control and non-ASCII bytes are reported by their code so the message stays readable;
        // other bytes are quoted as they are.
        if (uc < 0x20 || uc >= 0x7f) fail("unexpected character (code " + std::to_string(uc) + ")");
        fail(std::string("unexpected character '") + c + "'");
    }

    void pop() {
        if (!stack_.empty()) stack_.pop_back();
    }

    // Worked example "1.5e-3": the digits "1", then the dot followed by "5" is taken with its
    // digits, then "e", "-" and a digit make the exponent, so the text is "1.5e-3". For "1.*2" the
    // dot stays for the ".*" operator. An "e" with no digit after it is not consumed.
    void lex_number(bool space) {
        std::size_t start = pos_;
        auto digit = [&](std::size_t p) {
            return p < src_.size() && std::isdigit(static_cast<unsigned char>(src_[p]));
        };
        while (digit(pos_)) advance();
        if (pos_ < src_.size() && src_[pos_] == '.') {
            // "1.*2" is 1 .* 2: a dot that starts an element-wise operator stays.
            char next = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
            if (!(next == '*' || next == '/' || next == '\\' || next == '^' || next == '\'')) {
                advance();
                while (digit(pos_)) advance();
            }
        }
        if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
            std::size_t p = pos_ + 1;
            if (p < src_.size() && (src_[p] == '+' || src_[p] == '-')) ++p;
            if (digit(p)) {
                while (pos_ < p) advance();
                while (digit(pos_)) advance();
            }
        }
        // A letter or underscore directly after the number is an error, and the message includes
        // that character: "3x" gives "invalid number '3x'", and "2e" with no exponent digit gives
        // "invalid number '2e'".
        if (pos_ < src_.size() && (std::isalpha(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_')) {
            fail("invalid number '" + src_.substr(start, pos_ - start + 1) + "'");
        }
        std::string text = src_.substr(start, pos_ - start);
        Token& t = push(Tok::Number, text, space);
        // The text is always a decimal form that strtod accepts in full, so the end pointer is not
        // needed.
        t.number = std::strtod(text.c_str(), nullptr);
    }

    // Called only when the first character is a letter; digits and underscores may follow.
    void lex_name(bool space) {
        std::size_t start = pos_;
        auto name_char = [&](std::size_t p) {
            return p < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[p])) || src_[p] == '_');
        };
        while (name_char(pos_)) advance();
        // Qualified names: package::name.
        while (src_.compare(pos_, 2, "::") == 0 && pos_ + 2 < src_.size() &&
               std::isalpha(static_cast<unsigned char>(src_[pos_ + 2]))) {
            // "::" joins the next part only when a letter follows it, so in "a::1" the name stops
            // at "a".
            advance();
            advance();
            while (name_char(pos_)) advance();
        }
        std::string name = src_.substr(start, pos_ - start);
        // Command syntax applies only at a statement start, for a listed word, and when
        // command_follows accepts what comes after it.
        if (at_statement_start() && is_command_word(name) && command_follows()) {
            lex_command(name, space);
            return;
        }
        push(Tok::Ident, name, space);
    }

    // After a command word: true unless the word is used as a variable or a
    // function (followed by "=", "(" or an operator with a blank after it).
    bool command_follows() const {
        // Going by the code: right after the word, end of input, a separator or a comment
        // character means command, and any other non-blank means not a command ("help(", "help=",
        // "help+1"). After blanks, "(" or a single "=" means not a command, and anything else,
        // including "==", means command.
        std::size_t p = pos_;
        if (p >= src_.size()) return true;
        char c = src_[p];
        if (c == '\n' || c == ';' || c == ',' || c == '%' || c == '#') return true;
        if (c != ' ' && c != '\t') return false;
        while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t')) ++p;
        if (p >= src_.size()) return true;
        c = src_[p];
        if (c == '(') return false;
        if (c == '=') return p + 1 < src_.size() && src_[p + 1] == '=';
        return true;
    }

    // The arguments run up to a line feed, ";", "," or comment character, which is left for run.
    // Blanks split words, and a quote can open a quoted part even in the middle of a word, so ab'c
    // d' gives one word "abc d". Brackets are not tracked here.
    void lex_command(const std::string& word, bool space) {
        Token& t = push(Tok::Command, word, space);
        std::vector<std::string> words;
        std::string current;
        while (pos_ < src_.size()) {
            char c = src_[pos_];
            if (c == '\n' || c == ';' || c == ',' || c == '%' || c == '#') break;
            if (c == '\r' && !line_end_at(pos_)) {
                tok_line_ = line_;
                tok_column_ = column_;
                fail(kLoneCarriageReturn);
            }
            // Any CR that reaches this point ends a line, because a lone CR failed just above, so
            // it only separates words.
            if (c == ' ' || c == '\t' || c == '\r') {
                if (!current.empty()) words.push_back(current);
                current.clear();
                advance();
                continue;
            }
            if (c == '\'') {
                // A quoted word: 'text' with '' for a quote.
                advance();
                bool closed = false;
                while (pos_ < src_.size() && src_[pos_] != '\n') {
                    if (src_[pos_] == '\'') {
                        if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '\'') {
                            current += '\'';
                            advance();
                            advance();
                            continue;
                        }
                        advance();
                        closed = true;
                        break;
                    }
                    current += src_[pos_];
                    advance();
                }
                // A quoted part must close on the same line; the error is reported at the command
                // word's position.
                if (!closed) fail("unterminated string");
                continue;
            }
            current += c;
            advance();
        }
        if (!current.empty()) words.push_back(current);
        // The token may have moved when the vector grew; take it again.
        result_.tokens.back().words = std::move(words);
        (void)t;
    }

    // Both quote kinds share one rule: only a doubled quote of the same kind escapes, as in
    // 'it''s' giving it's, and there are no backslash escapes. A line feed or end of input before
    // the closing quote fails, reported at the opening quote.
    void lex_string(bool space, char quote) {
        advance();  // opening quote
        std::string text;
        while (true) {
            if (pos_ >= src_.size() || src_[pos_] == '\n') fail("unterminated string");
            char c = src_[pos_];
            if (c == quote) {
                if (pos_ + 1 < src_.size() && src_[pos_ + 1] == quote) {
                    text += quote;
                    advance();
                    advance();
                    continue;
                }
                advance();
                break;
            }
            text += c;
            advance();
        }
        push(Tok::String, text, space);
    }

    // Only a reference is held: the source must outlive the Lexer, which lex ensures by using a
    // temporary.
    const std::string& src_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    int tok_line_ = 1;
    int tok_column_ = 1;
    // Holds the open brackets '(', '[' and '{', innermost last.
    std::vector<char> stack_;
    LexResult result_;
};

}  // namespace

// Each call uses a fresh Lexer, because run moves its result out.
LexResult lex(const std::string& source) { return Lexer(source).run(); }

}  // namespace tovalix::qve

// Tokenizer of expression text: one table lookup per byte, tokens pointing into the text.
#include "expr/text/tokenizer.h"

#include <array>
#include <string>

#include "base/error.h"

namespace tovalix {

namespace {

// One bit per class, and the table gives each byte exactly one of them, so a test against a mask
// such as kIdent | kDigit asks "either class". A value of 0 means no class: every byte not named
// below, including all bytes from 0x80 up.
enum CharClass : std::uint8_t {
    kSpace = 1,
    kDigit = 2,
    kIdent = 4,
    kDot = 8,
    kOperator = 16,
};

// Built at compile time. Bytes not listed keep 0, and next() rejects those as an unexpected
// character. '.' has its own class rather than kOperator because it starts a number only when a
// digit follows it.
constexpr std::array<std::uint8_t, 256> make_class_table() {
    std::array<std::uint8_t, 256> t{};
    for (int c : {9, 10, 11, 12, 13, 32}) t[c] = kSpace;
    for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = kIdent;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = kIdent;
    t['_'] = kIdent;
    t['.'] = kDot;
    for (char c : std::string_view("!%&()*+,-/<=>[]^|")) t[static_cast<unsigned char>(c)] = kOperator;
    return t;
}

constexpr std::array<std::uint8_t, 256> kClass = make_class_table();

// The cast to unsigned char makes bytes from 0x80 up index 128..255 instead of a negative
// position.
inline std::uint8_t class_of(char c) { return kClass[static_cast<unsigned char>(c)]; }

// Lines and columns are ints in a span; texts beyond 2^31 bytes saturate them.
inline int clamp_int(std::size_t v) { return v > 0x7fffffffu ? 0x7fffffff : static_cast<int>(v); }

// Length of the Number token starting at `start` (Algorithms of the number scan).
std::size_t scan_number(std::string_view text, std::size_t start) {
    const std::size_t n = text.size();
    std::size_t i = start;
    // The first byte, a digit or a '.', is taken without a check. Starting with '.' counts as the
    // one dot, so ".5.2" scans as ".5" and then ".2".
    bool has_dot = text[i] == '.';
    ++i;
    while (i < n) {
        const char b = text[i];
        if (class_of(b) & kDigit) {
            ++i;
        } else if (b == '.' && !has_dot && i + 1 < n && (class_of(text[i + 1]) & kDigit)) {
            has_dot = true;
            ++i;
        } else if ((b == 'e' || b == 'E') && i + 1 < n) {
            ++i;
            if (text[i] == '+' || text[i] == '-') ++i;
        } else {
            break;
        }
    }
    return i - start;
}

}  // namespace

// The wording for "expected ..." in messages. "token" is returned only for a value outside the
// enum.
const char* token_kind_expected_text(TokenKind kind) {
    switch (kind) {
        case TokenKind::End: return "end of input";
        case TokenKind::Number: return "a number";
        case TokenKind::Identifier: return "an identifier";
        case TokenKind::Plus: return "'+'";
        case TokenKind::Minus: return "'-'";
        case TokenKind::Star: return "'*'";
        case TokenKind::StarStar: return "'**'";
        case TokenKind::Slash: return "'/'";
        case TokenKind::Caret: return "'^'";
        case TokenKind::LParen: return "'('";
        case TokenKind::RParen: return "')'";
        case TokenKind::LBracket: return "'['";
        case TokenKind::RBracket: return "']'";
        case TokenKind::Comma: return "','";
        case TokenKind::EqualEqual: return "'=='";
        case TokenKind::NotEqual: return "'!='";
        case TokenKind::Less: return "'<'";
        case TokenKind::Greater: return "'>'";
        case TokenKind::LessEqual: return "'<='";
        case TokenKind::GreaterEqual: return "'>='";
        case TokenKind::Percent: return "'%'";
        case TokenKind::Bang: return "'!'";
        case TokenKind::Equal: return "'='";
        case TokenKind::Amp: return "'&'";
        case TokenKind::AmpAmp: return "'&&'";
        case TokenKind::Pipe: return "'|'";
        case TokenKind::PipePipe: return "'||'";
    }
    return "token";
}

// The wording for "got ...". These five kinds are named only as "token", and every other kind
// reuses the expected wording.
const char* token_kind_got_text(TokenKind kind) {
    switch (kind) {
        case TokenKind::End: return "end of input";
        case TokenKind::Number: return "number";
        case TokenKind::Identifier: return "identifier";
        case TokenKind::Equal:
        case TokenKind::Amp:
        case TokenKind::AmpAmp:
        case TokenKind::Pipe:
        case TokenKind::PipePipe: return "token";
        default: return token_kind_expected_text(kind);
    }
}

// Whitespace is skipped while lines and columns are counted. A newline resets the column to 1, and
// a tab counts as one column. Each token lies on one line, so the column just moves on by its
// length.
Token Lexer::next() {
    const std::size_t n = text_.size();
    while (pos_ < n) {
        const char c = text_[pos_];
        const std::uint8_t cls = class_of(c);
        if (cls & kSpace) {
            if (c == '\n') {
                ++line_;
                column_ = 1;
            } else {
                ++column_;
            }
            ++pos_;
            continue;
        }
        TokenKind kind;
        std::size_t len = 1;
        // A '.' starts a number only with a digit right after it: ".5" is a number, but a lone '.'
        // falls through to the error branch.
        if ((cls & kDigit) || ((cls & kDot) && pos_ + 1 < n && (class_of(text_[pos_ + 1]) & kDigit))) {
            kind = TokenKind::Number;
            len = scan_number(text_, pos_);
        } else if (cls & kIdent) {
            kind = TokenKind::Identifier;
            while (pos_ + len < n && (class_of(text_[pos_ + len]) & (kIdent | kDigit))) ++len;
        } else if (cls & kOperator) {
            // At the end of the text, '\0' stands for the next byte, so every two-byte test fails
            // and the one-byte kind is chosen.
            const char following = pos_ + 1 < n ? text_[pos_ + 1] : '\0';
            switch (c) {
                case '+': kind = TokenKind::Plus; break;
                case '-': kind = TokenKind::Minus; break;
                case '/': kind = TokenKind::Slash; break;
                case '^': kind = TokenKind::Caret; break;
                case '(': kind = TokenKind::LParen; break;
                case ')': kind = TokenKind::RParen; break;
                case '[': kind = TokenKind::LBracket; break;
                case ']': kind = TokenKind::RBracket; break;
                case ',': kind = TokenKind::Comma; break;
                case '%': kind = TokenKind::Percent; break;
                case '*': kind = following == '*' ? TokenKind::StarStar : TokenKind::Star; break;
                case '=': kind = following == '=' ? TokenKind::EqualEqual : TokenKind::Equal; break;
                case '!': kind = following == '=' ? TokenKind::NotEqual : TokenKind::Bang; break;
                case '<': kind = following == '=' ? TokenKind::LessEqual : TokenKind::Less; break;
                case '>': kind = following == '=' ? TokenKind::GreaterEqual : TokenKind::Greater; break;
                case '&': kind = following == '&' ? TokenKind::AmpAmp : TokenKind::Amp; break;
                // Every other kOperator byte has a case above, so only '|' reaches the default.
                default: kind = following == '|' ? TokenKind::PipePipe : TokenKind::Pipe; break;
            }
            // Only these pairs take two bytes. A second byte such as the '*' of "**" is never seen
            // again as a token of its own.
            if (kind == TokenKind::StarStar || kind == TokenKind::EqualEqual || kind == TokenKind::NotEqual ||
                kind == TokenKind::LessEqual || kind == TokenKind::GreaterEqual || kind == TokenKind::AmpAmp ||
                kind == TokenKind::PipePipe) {
                len = 2;
            }
        } else {
            // A character outside ASCII is shown whole, as typed: all the
            // bytes of its UTF-8 sequence.
            const unsigned char lead = static_cast<unsigned char>(c);
            // The lead byte sets the length: 0xF0 and up is 4 bytes, 0xE0 is 3, 0xC0 is 2.
            // Anything else is 1 byte: a control or continuation byte, an ASCII byte of no class
            // such as '@', or a '.' that starts no number. A sequence cut off by the end of the
            // text is shortened to what remains.
            std::size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (bytes > n - pos_) bytes = n - pos_;
            throw Error(ErrorCode::kParseError, "unexpected character '" + std::string(text_.substr(pos_, bytes)) + "'",
                        SourceSpan{pos_, pos_ + bytes, clamp_int(line_), clamp_int(column_)});
        }
        // The token text is a view into text_, so the text must outlive every token made from it.
        Token tok{kind, text_.substr(pos_, len), SourceSpan{pos_, pos_ + len, clamp_int(line_), clamp_int(column_)}};
        pos_ += len;
        column_ += len;
        return tok;
    }
    // pos_ stays at n, so every further call returns the same empty End at the end of the text.
    return Token{TokenKind::End, std::string_view(), SourceSpan{n, n, clamp_int(line_), clamp_int(column_)}};
}

// Reads a monomial straight from the bytes, counting the tokens it passes over. Run means the
// shape was found. NoRun means the text has another shape. Unsure means only the full grammar can
// tell. For "3*x^2*y + 1" it gives the coefficient "3", the names x and y, the exponent "2" on x,
// end 7 and 7 tokens.
MonomialScan scan_monomial_run(std::string_view text, std::size_t start, MonomialRun& run) noexcept {
    const std::size_t n = text.size();
    const char* const s = text.data();
    std::size_t p = start;
    std::size_t tokens = 0;
    // Spaces before a token; false at a newline.
    auto skip_spaces = [&]() {
        while (p < n && (class_of(s[p]) & kSpace)) {
            if (s[p] == '\n') return false;
            ++p;
        }
        return true;
    };
    // Plain digits from p: true with their range, false when the number
    // token goes on (a fraction or an exponent).
    auto digits = [&](MonomialRun::Range& r) {
        r.begin = p;
        while (p < n && (class_of(s[p]) & kDigit)) ++p;
        r.end = p;
        ++tokens;
        // The scan is unsure wherever scan_number would carry on: at any '.', or at an 'e' or 'E'
        // that has a byte after it.
        return !(p < n && (s[p] == '.' || ((s[p] == 'e' || s[p] == 'E') && p + 1 < n)));
    };
    auto single_star = [&]() { return p < n && s[p] == '*' && !(p + 1 < n && s[p + 1] == '*'); };
    run.has_coefficient = false;
    run.count = 0;
    if (p < n && (class_of(s[p]) & kDigit)) {
        if (!digits(run.coefficient)) return MonomialScan::Unsure;
        run.has_coefficient = true;
        if (!skip_spaces()) return MonomialScan::Unsure;
        // A coefficient followed by anything but a single '*' is no monomial: "2 x", "2**x" and
        // "2+x" all give NoRun.
        if (!single_star()) return MonomialScan::NoRun;
        ++p;
        ++tokens;
        if (!skip_spaces()) return MonomialScan::Unsure;
    }
    for (;;) {
        if (p >= n || !(class_of(s[p]) & kIdent)) return MonomialScan::NoRun;
        // More names than the run can hold are left to the grammar.
        if (run.count == MonomialRun::kMaxNames) return MonomialScan::Unsure;
        const std::size_t k = run.count++;
        MonomialRun::Range& name = run.names[k];
        name.begin = p;
        while (p < n && (class_of(s[p]) & (kIdent | kDigit))) ++p;
        name.end = p;
        ++tokens;
        run.exponents[k] = MonomialRun::Range{};
        // `last` leaves out the trailing spaces, so run.end is the end of the last token.
        std::size_t last = p;  // end of the run so far
        if (!skip_spaces()) return MonomialScan::Unsure;
        if (p < n && (s[p] == '^' || (s[p] == '*' && p + 1 < n && s[p + 1] == '*'))) {
            p += s[p] == '^' ? 1 : 2;
            ++tokens;
            if (!skip_spaces()) return MonomialScan::Unsure;
            // An exponent must be plain digits: "x^-1" and "x^y" give NoRun.
            if (p >= n || !(class_of(s[p]) & kDigit)) return MonomialScan::NoRun;
            if (!digits(run.exponents[k])) return MonomialScan::Unsure;
            last = p;
            if (!skip_spaces()) return MonomialScan::Unsure;
        }
        // After a '*', the loop needs another name, so "x*2" ends in NoRun.
        if (single_star()) {
            ++p;
            ++tokens;
            if (!skip_spaces()) return MonomialScan::Unsure;
            continue;
        }
        run.end = last;
        run.tokens = tokens;
        return MonomialScan::Run;
    }
}

// Makes a token for [begin, end) without moving the lexer. Its column is the current column moved
// by the distance from pos_, which holds only while begin lies on the lexer's current line.
Token Lexer::token_on_line(TokenKind kind, std::size_t begin, std::size_t end) const noexcept {
    return Token{kind, text_.substr(begin, end - begin),
                 SourceSpan{begin, end, clamp_int(line_), clamp_int(column_ + begin - pos_)}};
}

std::vector<Token> Lexer::tokenize() {
    std::vector<Token> tokens;
    // Only a size hint: the vector still grows if the text has more tokens. The End token is kept
    // as the last element.
    tokens.reserve(text_.size() / 2 + 4);
    for (;;) {
        tokens.push_back(next());
        if (tokens.back().kind == TokenKind::End) return tokens;
    }
}

// Looks for a byte of class 0, or a '.', only from pos_ on. When one is found, the full scan
// leaves the lexer at the end of the text.
void Lexer::check() {
    // Only a byte of no class, or a '.' that starts no number, stops the
    // scan; a text without either (nearly every text) is read in one pass
    // over its bytes, without making its tokens.
    bool plain = true;
    for (std::size_t i = pos_; i < text_.size(); ++i) {
        const std::uint8_t cls = class_of(text_[i]);
        if (cls == 0 || cls == kDot) {
            plain = false;
            break;
        }
    }
    if (plain) return;
    // The loop runs only for the exception next() throws. If every '.' starts a number, it ends
    // quietly at End.
    while (next().kind != TokenKind::End) {
    }
}

}  // namespace tovalix

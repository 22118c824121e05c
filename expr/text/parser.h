// Recursive-descent parser of expression text into a Context, and the parse entry with error recovery.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/source_span.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "expr/text/tokenizer.h"

namespace tovalix {

// "line:column" of a span, or "offset N" when the span has no line.
std::string format_source_position(const SourceSpan& span);

// Builds straight into its Context through the node builders; stops at the
// first error with pos at the token where it arose. The grammar looks one
// token ahead, so tokens are made as the parse moves on rather than stored.
class Parser {
public:
    // Scans the whole text first: an unexpected character throws the
    // tokenizer's Error 101 before any grammar error can arise.
    Parser(Context& ctx, std::string_view text);

    const Token& current() const noexcept { return current_; }
    // Index of the current token among the tokens of the text.
    std::size_t pos() const noexcept { return pos_; }
    std::size_t depth() const noexcept { return depth_; }
    // The nesting limit in force: the process-wide max_depth, bounded by the stack.
    std::size_t max_depth() const noexcept { return max_depth_; }

    // Moves to the next token; never past End.
    void advance() noexcept;
    bool accept(TokenKind kind) noexcept;
    // Consumes a token of `kind` or throws Error 101 naming `context_name`.
    Token expect(TokenKind kind, const char* context_name);
    Token expect(TokenKind kind);

    void enter_nesting();
    void leave_nesting() noexcept;

    Expr parse_additive();
    Expr parse_term();
    Expr parse_unary();
    Expr parse_power();
    Expr parse_primary();

    // parse_additive, then expect(End, "expression").
    Expr parse();
    // Skips to the next End, '+', '-', ')', ']', ',' or '=='.
    void synchronize() noexcept;

private:
    // The recursive levels keep small frames: what only some paths need lives
    // in these out-of-line helpers, so a deep nesting costs little stack.
    Expr minus_one();
    Expr negate(Expr e);
    Expr additive_tail(Expr first);
    // parse_term without the monomial reader: for a term it declined.
    Expr grammar_term();
    Expr term_tail(Expr first);
    Expr power_tail(Expr base);
    Expr primary_not();
    Expr primary_number();
    Expr primary_identifier();
    Expr primary_parenthesized();
    Expr primary_vector();
    std::vector<Expr> parse_list(TokenKind close, const char* context_name);
    Expr make_call(const Token& name, std::vector<Expr>&& args);
    Expr make_named_symbol(const Token& name);
    // The node of a number token or of a name used as a symbol, through the
    // leaf cache.
    Expr number_leaf(const Token& tok);
    Expr symbol_leaf(const Token& name);
    // A term of the shape an expanded polynomial prints, [digits *] name
    // [^ digits] (* name [^ digits])..., read with the tokens looked at once
    // and no descent per factor: its factors into `parts` (false, nothing
    // consumed, for any other shape); and the term itself, the same node and
    // parser state as the grammar gives (empty for another shape).
    bool monomial_factors(std::vector<Expr>& parts);
    Expr monomial_term();
    Expr factorial_of(Expr e);
    [[noreturn]] void throw_no_primary() const;

    // The node a number or symbol token's text was built into, or null; and
    // the recording of one. A long text repeats the same few literals and
    // names: a hit skips reading the literal and interning it again.
    const Expr* cached_leaf(const Token& tok) noexcept;
    void remember_leaf(const Token& tok, const Expr& e);

    // make_pow(base, exponent), remembered per pair of nodes: a long text
    // raises the same few names to the same few powers (and divides by the
    // same few literals) again and again.
    Expr power_of(Expr base, Expr exponent);

    struct LeafEntry {
        TokenKind kind = TokenKind::End;
        std::string_view text;
        Expr value;
    };

    Context& ctx_;
    Lexer lexer_;
    Token current_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t max_depth_ = 0;
    std::size_t leaves_ = 0;             // leaves built, counted until the cache starts
    std::vector<LeafEntry> leaf_cache_;  // direct-mapped by text; empty for short texts
    struct PowerEntry {
        Expr base;
        Expr exponent;
        Expr power;
    };
    std::vector<PowerEntry> powers_;  // (base, exponent) -> power, direct-mapped
    std::size_t powers_built_ = 0;    // counted until powers_ starts
};

// The one way from expression text to an Expr in `ctx`. Every grammar error
// (code 101) of the text is collected, with recovery at synchronizing tokens,
// into one Error 101 "N parse error(s):\n  - ..."; tokenizer errors, limits
// (300) and builder errors pass through at once.
Expr parse_expression(Context& ctx, std::string_view text);

}  // namespace tovalix

// Recursive-descent parser of expression text into a Context, and the parse entry with error recovery.
#include "expr/text/parser.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/resource_limits.h"
#include "base/stack_guard.h"
#include "expr/builders.h"
#include "expr/canonical_mul.h"
#include "expr/function_names.h"
#include "expr/text/numeric_literal.h"

namespace tovalix {

namespace {

// Nesting is bounded twice: by the configured max_depth, capped here so that no
// setting asks for more levels than any stack could hold, and by the stack left
// on the calling thread, checked at every level.
constexpr std::size_t kHardMaxDepth = 1u << 20;

[[noreturn]] void throw_nesting(std::size_t limit) {
    throw Error(ErrorCode::kResourceLimit, "expression nesting depth exceeds maximum (" + std::to_string(limit) +
                                               ") \xE2\x80\x94 possible stack overflow");
}

// Enters one nesting level for the lifetime of the scope.
class NestingScope {
public:
    explicit NestingScope(Parser& p) : p_(p) { p_.enter_nesting(); }
    ~NestingScope() { p_.leave_nesting(); }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    Parser& p_;
};

bool starts_implicit_factor(TokenKind k) {
    return k == TokenKind::Number || k == TokenKind::Identifier || k == TokenKind::LParen || k == TokenKind::LBracket;
}

std::vector<Expr> pair(Expr a, Expr b) {
    std::vector<Expr> v;
    v.reserve(2);
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
}

std::vector<Expr> single(Expr a) {
    std::vector<Expr> v;
    v.push_back(std::move(a));
    return v;
}

}  // namespace

std::string format_source_position(const SourceSpan& span) {
    if (span.line != 0) return std::to_string(span.line) + ":" + std::to_string(span.column);
    return "offset " + std::to_string(span.begin);
}

Parser::Parser(Context& ctx, std::string_view text) : ctx_(ctx), lexer_(text) {
    Lexer(text).check();
    current_ = lexer_.next();
    max_depth_ = std::min<std::size_t>(ResourceLimits::global().max_depth, kHardMaxDepth);
}

void Parser::advance() noexcept {
    if (current_.kind == TokenKind::End) return;
    // The text was checked by the constructor, so no token can fail here.
    current_ = lexer_.next();
    ++pos_;
}

bool Parser::accept(TokenKind kind) noexcept {
    if (current().kind != kind) return false;
    advance();
    return true;
}

Token Parser::expect(TokenKind kind, const char* context_name) {
    const Token tok = current();
    if (tok.kind == kind) {
        advance();
        return tok;
    }
    std::string got;
    if (tok.kind == TokenKind::End) {
        got = "end of input";
    } else {
        got = std::string(token_kind_got_text(tok.kind)) + " '" + std::string(tok.text) + "'";
    }
    throw Error(ErrorCode::kParseError,
                std::string("expected ") + token_kind_expected_text(kind) + " (while parsing " + context_name +
                    "), but got " + got,
                tok.span);
}

Token Parser::expect(TokenKind kind) {
    const Token tok = current();
    if (tok.kind == kind) {
        advance();
        return tok;
    }
    throw Error(ErrorCode::kParseError,
                "at " + format_source_position(tok.span) + ": unexpected token '" + std::string(tok.text) + "'",
                tok.span);
}

void Parser::enter_nesting() {
    ++depth_;
    if (depth_ > max_depth_) {
        --depth_;
        throw_nesting(max_depth_);
    }
    if (stack_bytes_left() < stack_reserve_bytes()) {
        // The thread's stack cannot hold this level: report the deepest level it held.
        --depth_;
        throw_nesting(depth_);
    }
}

void Parser::leave_nesting() noexcept {
    if (depth_ > 0) --depth_;
}

Expr Parser::minus_one() { return make_small_integer(ctx_, -1, SourceSpan{}); }

[[gnu::noinline]] Expr Parser::negate(Expr e) {
    return make_mul(ctx_, pair(minus_one(), std::move(e)), SourceSpan{});
}

Expr Parser::parse() {
    Expr e = parse_additive();
    expect(TokenKind::End, "expression");
    return e;
}

// In a Context that builds canonical forms, a chain a + b - c ... is handed to
// the sum builder once with all its terms (and a chain of factors to the
// product builder once): folding it two operands at a time would rebuild and
// intern every intermediate sum, quadratic in the length of the chain. The
// canonical builders flatten either way; only a t and -t that would have met
// in an intermediate sum can stay apart. Plain Contexts get the two-operand
// nodes the grammar describes.
Expr Parser::parse_additive() {
    NestingScope scope(*this);
    Expr left = parse_term();
    const TokenKind k = current().kind;
    if (k != TokenKind::Plus && k != TokenKind::Minus) return left;
    return additive_tail(std::move(left));
}

[[gnu::noinline]] Expr Parser::additive_tail(Expr left) {
    const bool gather = ctx_.canonicalise() != 0;
    std::vector<Expr> terms;
    if (gather) terms.push_back(std::move(left));
    // The products of monomial terms that need only ordering wait here and
    // are made together (one batch through the node table, not one visit of
    // it per term), before anything else could make a product: the products
    // are made in the order of the terms, as one by one.
    std::vector<Expr> waiting;
    std::vector<std::size_t> starts{0};
    std::vector<std::size_t> waiting_at;  // where each one goes in terms
    auto make_waiting = [&] {
        if (waiting_at.empty()) return;
        std::vector<Expr> made = make_mul_nodes(ctx_, waiting, starts);
        for (std::size_t j = 0; j < made.size(); ++j) terms[waiting_at[j]] = std::move(made[j]);
        waiting.clear();
        starts.resize(1);
        waiting_at.clear();
    };
    std::vector<Expr> parts;
    TokenKind k = current().kind;
    while (k == TokenKind::Plus || k == TokenKind::Minus) {
        advance();
        const TokenKind first = current().kind;
        // A term the monomial reader declines here goes to the grammar
        // directly: parse_term would look ahead over it a second time.
        const bool monomial_tried =
            gather && k == TokenKind::Plus && (first == TokenKind::Number || first == TokenKind::Identifier);
        if (monomial_tried && monomial_factors(parts)) {
            if (parts.size() == 1) {
                terms.push_back(std::move(parts[0]));
            } else if (order_plain_product(parts)) {
                if (parts.size() == 1) {
                    terms.push_back(std::move(parts[0]));
                } else {
                    waiting.insert(waiting.end(), std::make_move_iterator(parts.begin()),
                                   std::make_move_iterator(parts.end()));
                    starts.push_back(waiting.size());
                    waiting_at.push_back(terms.size());
                    terms.emplace_back();
                }
            } else {
                make_waiting();
                terms.push_back(make_mul(ctx_, std::move(parts), SourceSpan{}));
            }
            parts.clear();
            k = current().kind;
            continue;
        }
        make_waiting();
        Expr right = monomial_tried ? grammar_term() : parse_term();
        if (k == TokenKind::Minus) right = negate(std::move(right));
        if (gather) {
            terms.push_back(std::move(right));
        } else {
            left = make_add(ctx_, pair(std::move(left), std::move(right)), SourceSpan{});
        }
        k = current().kind;
    }
    make_waiting();
    return gather ? make_add(ctx_, std::move(terms), SourceSpan{}) : left;
}

Expr Parser::parse_term() {
    const TokenKind first = current().kind;
    if (first == TokenKind::Number || first == TokenKind::Identifier) {
        if (Expr m = monomial_term()) return m;
    }
    return grammar_term();
}

Expr Parser::grammar_term() {
    Expr left = parse_unary();
    const TokenKind k = current().kind;
    if (k != TokenKind::Star && k != TokenKind::Slash && k != TokenKind::Percent && !starts_implicit_factor(k)) {
        return left;
    }
    return term_tail(std::move(left));
}

[[gnu::noinline]] Expr Parser::term_tail(Expr left) {
    const bool gather = ctx_.canonicalise() != 0;
    // With gather: the current left operand followed by the factors not yet
    // multiplied into it (never empty).
    std::vector<Expr> factors;
    if (gather) {
        factors.reserve(4);
        factors.push_back(std::move(left));
    }
    auto product = [&]() -> Expr {
        Expr r = factors.size() == 1 ? std::move(factors[0]) : make_mul(ctx_, std::move(factors), SourceSpan{});
        factors.clear();
        return r;
    };
    auto multiply = [&](Expr right) {
        if (gather) {
            factors.push_back(std::move(right));
        } else {
            left = make_mul(ctx_, pair(std::move(left), std::move(right)), SourceSpan{});
        }
    };
    for (;;) {
        const TokenKind k = current().kind;
        if (k == TokenKind::Star || k == TokenKind::Slash || k == TokenKind::Percent) {
            advance();
            Expr right = parse_unary();
            if (k == TokenKind::Star) {
                multiply(std::move(right));
            } else if (k == TokenKind::Slash) {
                multiply(right.is_number() ? power_of(std::move(right), minus_one())
                                           : make_pow(ctx_, std::move(right), minus_one(), SourceSpan{}));
            } else if (gather) {
                Expr l = product();
                factors.push_back(
                    make_function_call(ctx_, std::string(fn::mod), pair(std::move(l), std::move(right)), SourceSpan{}));
            } else {
                left = make_function_call(ctx_, std::string(fn::mod), pair(std::move(left), std::move(right)),
                                          SourceSpan{});
            }
        } else if (starts_implicit_factor(k)) {
            multiply(parse_unary());
        } else {
            return gather ? product() : left;
        }
    }
}

// Prefix signs are right-associative and only '-' changes the value, so a run
// of signs is read in a loop and the negations applied innermost first: no
// recursion per sign.
Expr Parser::parse_unary() {
    std::size_t negations = 0;
    for (;;) {
        const TokenKind k = current().kind;
        if (k == TokenKind::Minus) {
            ++negations;
        } else if (k != TokenKind::Plus) {
            break;
        }
        advance();
    }
    Expr e = parse_power();
    for (; negations > 0; --negations) e = negate(std::move(e));
    return e;
}

Expr Parser::parse_power() {
    Expr base = parse_primary();
    const TokenKind k = current().kind;
    if (k != TokenKind::Caret && k != TokenKind::StarStar) return base;
    return power_tail(std::move(base));
}

// A power chain a ^ s1 b ^ s2 c ... (each s a run of signs) is right-associative:
// a^(s1(b^(s2(c ...)))). The primaries are read left to right and the powers
// built right to left, in the same order as a recursive descent would, without
// recursing per operator.
[[gnu::noinline]] Expr Parser::power_tail(Expr base) {
    auto read_signs = [this] {
        std::size_t n = 0;
        for (;;) {
            const TokenKind s = current().kind;
            if (s == TokenKind::Minus) {
                ++n;
            } else if (s != TokenKind::Plus) {
                break;
            }
            advance();
        }
        return n;
    };
    advance();
    std::size_t signs = read_signs();
    Expr exponent = parse_primary();
    TokenKind k = current().kind;
    // A single power without signs (x^3, the commonest by far) needs no lists.
    if (signs == 0 && k != TokenKind::Caret && k != TokenKind::StarStar)
        return power_of(std::move(base), std::move(exponent));
    std::vector<Expr> operands;
    std::vector<std::size_t> negations;  // signs in front of operands[i + 1]
    operands.push_back(std::move(base));
    operands.push_back(std::move(exponent));
    negations.push_back(signs);
    while (k == TokenKind::Caret || k == TokenKind::StarStar) {
        advance();
        negations.push_back(read_signs());
        operands.push_back(parse_primary());
        k = current().kind;
    }
    Expr result = std::move(operands.back());
    for (std::size_t i = operands.size() - 1; i-- > 0;) {
        for (std::size_t n = negations[i]; n > 0; --n) result = negate(std::move(result));
        result = power_of(std::move(operands[i]), std::move(result));
    }
    return result;
}

Expr Parser::parse_primary() {
    NestingScope scope(*this);
    switch (current().kind) {
        case TokenKind::Bang: return primary_not();
        case TokenKind::Number: return primary_number();
        case TokenKind::Identifier: return primary_identifier();
        case TokenKind::LParen: return primary_parenthesized();
        case TokenKind::LBracket: return primary_vector();
        default: throw_no_primary();
    }
}

[[gnu::noinline]] void Parser::throw_no_primary() const {
    throw Error(ErrorCode::kParseError, "expected a number, identifier, '(', '[' or '!' at start of expression",
                current().span);
}

[[gnu::noinline]] Expr Parser::factorial_of(Expr e) {
    return make_function_call(ctx_, std::string(fn::factorial), single(std::move(e)), SourceSpan{});
}

[[gnu::noinline]] Expr Parser::primary_not() {
    advance();
    Expr operand = parse_primary();
    return make_function_call(ctx_, std::string(fn::not_), single(std::move(operand)), SourceSpan{});
}

namespace {

constexpr std::size_t kLeafCacheSlots = 4096;
// Leaves built before the cache is set up: short texts never pay for it.
constexpr std::size_t kLeavesBeforeCache = 32;

std::size_t leaf_slot(TokenKind kind, std::string_view text) noexcept {
    std::uint64_t h = 0xCBF29CE484222325ull ^ static_cast<std::uint64_t>(kind);
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29)) & (kLeafCacheSlots - 1);
}

}  // namespace

// The node of a literal or a name depends on its text alone (the span a hit
// returns is the one of the node's first creation either way), and an entry
// holds its node, so the node found is the one interning would find.
const Expr* Parser::cached_leaf(const Token& tok) noexcept {
    if (leaf_cache_.empty()) return nullptr;
    const LeafEntry& e = leaf_cache_[leaf_slot(tok.kind, tok.text)];
    if (e.kind == tok.kind && e.value && e.text == tok.text) return &e.value;
    return nullptr;
}

void Parser::remember_leaf(const Token& tok, const Expr& e) {
    if (leaf_cache_.empty()) {
        if (++leaves_ < kLeavesBeforeCache) return;
        leaf_cache_.resize(kLeafCacheSlots);
    }
    LeafEntry& slot = leaf_cache_[leaf_slot(tok.kind, tok.text)];
    slot.kind = tok.kind;
    slot.text = tok.text;
    slot.value = e;
}

// The power make_pow builds depends on its two nodes alone (the span is
// always empty here), and an entry holds all three nodes, so a hit returns
// what make_pow would. A failing make_pow leaves no entry.
Expr Parser::power_of(Expr base, Expr exponent) {
    constexpr std::size_t kSlots = 1024;
    if (powers_.empty()) {
        if (++powers_built_ < kLeavesBeforeCache) return make_pow(ctx_, std::move(base), std::move(exponent), SourceSpan{});
        powers_.resize(kSlots);
    }
    const std::uint64_t h = base.hash() * 0x9E3779B97F4A7C15ull ^ exponent.hash();
    PowerEntry& slot = powers_[static_cast<std::size_t>(h ^ (h >> 29)) & (kSlots - 1)];
    if (slot.base.get() == base.get() && slot.exponent.get() == exponent.get() && slot.power) return slot.power;
    Expr b = base;
    Expr x = exponent;
    Expr r = make_pow(ctx_, std::move(base), std::move(exponent), SourceSpan{});
    slot.base = std::move(b);
    slot.exponent = std::move(x);
    slot.power = r;
    return r;
}

Expr Parser::number_leaf(const Token& tok) {
    if (const Expr* hit = cached_leaf(tok)) return *hit;
    Rational value = read_numeric_literal(tok.text, tok.span);
    Expr e = value.is_integer() ? make_integer_node(ctx_, value.numerator(), tok.span)
                                : make_number_node(ctx_, value, tok.span);
    remember_leaf(tok, e);
    return e;
}

Expr Parser::symbol_leaf(const Token& name) {
    if (const Expr* hit = cached_leaf(name)) return *hit;
    Expr e = make_named_symbol(name);
    remember_leaf(name, e);
    return e;
}

[[gnu::noinline]] Expr Parser::primary_number() {
    const Token tok = current();
    // The literal is read before the token is consumed, so an invalid
    // literal leaves pos on it.
    Expr e = number_leaf(tok);
    advance();
    if (current().kind == TokenKind::Bang) {
        advance();
        e = factorial_of(std::move(e));
    }
    return e;
}

[[gnu::noinline]] Expr Parser::make_call(const Token& name, std::vector<Expr>&& args) {
    return make_function_call(ctx_, std::string(name.text), std::move(args), name.span);
}

[[gnu::noinline]] Expr Parser::make_named_symbol(const Token& name) {
    return make_symbol(ctx_, std::string(name.text), name.span);
}

[[gnu::noinline]] Expr Parser::primary_identifier() {
    const Token name = current();
    advance();
    if (current().kind == TokenKind::LParen) {
        advance();
        return make_call(name, parse_list(TokenKind::RParen, "function call arguments"));
    }
    Expr e = symbol_leaf(name);
    if (current().kind == TokenKind::Bang) {
        advance();
        e = factorial_of(std::move(e));
    }
    return e;
}

namespace {

bool all_digits(std::string_view s) noexcept {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Tokens after which the grammar would go on reading the same term (or the
// same factor): the monomial reader leaves such a term to the grammar.
bool continues_term(TokenKind k) noexcept {
    switch (k) {
        case TokenKind::Star:
        case TokenKind::StarStar:
        case TokenKind::Slash:
        case TokenKind::Percent:
        case TokenKind::Caret:
        case TokenKind::Bang: return true;
        default: return starts_implicit_factor(k);
    }
}

}  // namespace

// Reads what parse_unary and term_tail would read for such a term, building
// the same nodes in the same order through the same caches: the number
// and the names as leaves, each power through power_of, and the factors
// gathered into one make_mul (a single factor is the term itself). The
// shape is checked on a copy of the lexer first, so a term of another shape
// is left untouched. Deeply nested terms take the grammar, whose checks of
// the nesting depth and the stack then apply unchanged.
Expr Parser::monomial_term() {
    std::vector<Expr> parts;
    if (!monomial_factors(parts)) return Expr();
    if (parts.size() == 1) return std::move(parts[0]);
    return make_mul(ctx_, std::move(parts), SourceSpan{});
}

[[gnu::noinline]] bool Parser::monomial_factors(std::vector<Expr>& parts) {
    constexpr std::size_t kMaxFactors = 8;
    constexpr std::size_t kShallow = 64;
    if (!ctx_.canonicalise() || depth_ >= kShallow) return false;
    struct Factor {
        Token name;
        Token exponent;
        bool powered;
    };
    // Filled as the term is read, and left uninitialised before: most terms
    // have far fewer factors than the room, and zeroing it all was a tenth
    // of the reader's time.
    union FactorSlot {
        FactorSlot() {}
        Factor f;
    };
    FactorSlot factors[kMaxFactors];
    std::size_t count = 0;
    Token coefficient;
    bool has_coefficient = false;
    Lexer ahead = lexer_;
    Token tok = current_;
    std::size_t consumed = 0;
    // The tokens one by one, for a run whose bytes leave its shape open.
    auto read_tokens = [&] {
        // The text was checked when the parser was made: no token fails here.
        auto step = [&] {
            tok = ahead.next();
            ++consumed;
        };
        if (tok.kind == TokenKind::Number) {
            if (!all_digits(tok.text)) return false;
            coefficient = tok;
            has_coefficient = true;
            step();
            if (tok.kind != TokenKind::Star) return false;
            step();
        }
        for (;;) {
            if (tok.kind != TokenKind::Identifier || count == kMaxFactors) return false;
            Factor& f = factors[count++].f;
            f.name = tok;
            f.powered = false;
            step();
            if (tok.kind == TokenKind::Caret || tok.kind == TokenKind::StarStar) {
                step();
                if (tok.kind != TokenKind::Number || !all_digits(tok.text)) return false;
                f.exponent = tok;
                f.powered = true;
                step();
            }
            if (tok.kind == TokenKind::Star) {
                step();
                continue;
            }
            return !continues_term(tok.kind);
        }
    };
    // The run is read from the bytes first, tokens made only for its leaves;
    // only where the bytes leave its shape open (a newline, a number in
    // another notation, more names) are all its tokens made and looked at.
    static_assert(MonomialRun::kMaxNames == kMaxFactors);
    MonomialRun run;
    switch (scan_monomial_run(lexer_.text(), current_.span.begin, run)) {
        case MonomialScan::NoRun: return false;
        case MonomialScan::Unsure:
            if (!read_tokens()) return false;
            break;
        case MonomialScan::Run:
            ahead.skip_on_line(run.end);
            tok = ahead.next();
            if (continues_term(tok.kind)) return false;
            consumed = run.tokens;
            has_coefficient = run.has_coefficient;
            if (has_coefficient)
                coefficient = lexer_.token_on_line(TokenKind::Number, run.coefficient.begin, run.coefficient.end);
            count = run.count;
            for (std::size_t i = 0; i < count; ++i) {
                Factor& f = factors[i].f;
                f.name = lexer_.token_on_line(TokenKind::Identifier, run.names[i].begin, run.names[i].end);
                f.powered = run.exponents[i].end > run.exponents[i].begin;
                if (f.powered)
                    f.exponent = lexer_.token_on_line(TokenKind::Number, run.exponents[i].begin, run.exponents[i].end);
            }
            break;
    }
    NestingScope scope(*this);
    parts.clear();
    parts.reserve(count + 1);
    if (has_coefficient) parts.push_back(number_leaf(coefficient));
    for (std::size_t i = 0; i < count; ++i) {
        const Factor& f = factors[i].f;
        Expr s = symbol_leaf(f.name);
        parts.push_back(f.powered ? power_of(std::move(s), number_leaf(f.exponent)) : std::move(s));
    }
    lexer_ = ahead;
    current_ = tok;
    pos_ += consumed;
    return true;
}

[[gnu::noinline]] Expr Parser::primary_parenthesized() {
    advance();
    Expr e = parse_additive();
    expect(TokenKind::RParen, "parenthesized expression");
    return e;
}

[[gnu::noinline]] Expr Parser::primary_vector() {
    advance();
    return make_function_call(ctx_, std::string(fn::Vector), parse_list(TokenKind::RBracket, "vector literal"),
                              SourceSpan{});
}

// Arguments or elements after the opening bracket, up to and including `close`.
[[gnu::noinline]] std::vector<Expr> Parser::parse_list(TokenKind close, const char* context_name) {
    std::vector<Expr> items;
    if (current().kind == close) {
        advance();
        return items;
    }
    items.push_back(parse_additive());
    while (current().kind == TokenKind::Comma) {
        advance();
        items.push_back(parse_additive());
    }
    expect(close, context_name);
    return items;
}

void Parser::synchronize() noexcept {
    for (;;) {
        switch (current().kind) {
            case TokenKind::End:
            case TokenKind::Plus:
            case TokenKind::Minus:
            case TokenKind::RParen:
            case TokenKind::RBracket:
            case TokenKind::Comma:
            case TokenKind::EqualEqual:
                return;
            default:
                advance();
        }
    }
}

Expr parse_expression(Context& ctx, std::string_view text) {
    Parser parser(ctx, text);
    std::vector<std::string> messages;
    for (;;) {
        try {
            Expr e = parser.parse_additive();
            parser.expect(TokenKind::End, "expression");
            if (messages.empty()) return e;
            break;
        } catch (const Error& err) {
            if (!err.has_code(ErrorCode::kParseError)) throw;
            messages.emplace_back(err.what());
            parser.synchronize();
        }
        if (parser.current().kind == TokenKind::End) break;
        parser.advance();
    }
    std::string text_out = std::to_string(messages.size()) + " parse error(s):";
    for (const std::string& m : messages) {
        text_out += "\n  - ";
        text_out += m;
    }
    throw Error(ErrorCode::kParseError, text_out, SourceSpan{});
}

}  // namespace tovalix

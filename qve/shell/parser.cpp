// Recursive-descent parser of the host shell language with the usual operator precedence.
#include "qve/shell/parser.h"

#include <algorithm>

#include "qve/qve_host.h"
#include "qve/shell/token.h"
#include "qve/shell/value.h"

namespace tovalix::qve {
namespace {

// Deepest nesting accepted (brackets, calls, prefix and postfix operators):
// parsing and evaluation recurse on it. Chains of binary operators are
// evaluated without recursion and are not limited.
constexpr int kMaxDepth = 400;

// Parses one token vector once. The precedence levels call each other from lowest to highest:
// logical_or, logical_and, comparison, additive, multiplicative, unary, power, postfix, primary.
// Each binary level loops, so its operators associate to the left.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : toks_(std::move(tokens)) {}

    // Stray separators between statements are skipped. After a statement, a semicolon clears print
    // and a comma or newline is consumed; any other token fails. For example, "x = 1; y = 2" gives
    // two statements, and only the second prints.
    std::vector<Statement> program() {
        std::vector<Statement> out;
        while (peek().kind != Tok::End) {
            Tok k = peek().kind;
            if (k == Tok::Newline || k == Tok::Semicolon || k == Tok::Comma) {
                next();
                continue;
            }
            Statement s = statement();
            const Token& t = peek();
            if (t.kind == Tok::Semicolon) {
                s.print = false;
                next();
            } else if (t.kind == Tok::Comma || t.kind == Tok::Newline) {
                next();
            } else if (t.kind != Tok::End) {
                fail(t, "unexpected " + describe(t));
            }
            out.push_back(std::move(s));
        }
        return out;
    }

private:
    // The index is clamped to the last token, which lex leaves as End, so looking past the end
    // yields End instead of reading out of range; this needs a non-empty token vector.
    const Token& peek(std::size_t ahead = 0) const {
        std::size_t i = std::min(pos_ + ahead, toks_.size() - 1);
        return toks_[i];
    }
    // The cursor never moves past the last token, so repeated calls at the end keep returning End.
    // The returned reference stays valid because toks_ is never changed after construction.
    const Token& next() {
        const Token& t = toks_[pos_];
        if (pos_ + 1 < toks_.size()) ++pos_;
        return t;
    }
    bool is_op(const Token& t, const char* text) const { return t.kind == Tok::Op && t.text == text; }

    static std::string describe(const Token& t) {
        switch (t.kind) {
            case Tok::End: return "end of input";
            case Tok::Newline: return "end of line";
            case Tok::Number: return "number '" + t.text + "'";
            case Tok::String: return "string";
            case Tok::Ident: return "name '" + t.text + "'";
            case Tok::Command: return "'" + t.text + "'";
            default: return "'" + t.text + "'";
        }
    }

    [[noreturn]] static void fail(const Token& t, const std::string& what) {
        throw ShellError("parse error at line " + std::to_string(t.line) + ", column " + std::to_string(t.column) +
                         ": " + what);
    }

    const Token& expect(Tok kind, const char* what) {
        if (peek().kind != kind) fail(peek(), std::string("expected ") + what + ", found " + describe(peek()));
        return next();
    }

    NodePtr node(NodeKind kind, const Token& at) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->line = at.line;
        n->column = at.column;
        return n;
    }


    // Counts open nesting levels for the lifetime of a guard; going past kMaxDepth throws at the
    // token where the nesting starts.
    struct Nest {
        Parser& p;
        Nest(Parser& parser, const Token& at) : p(parser) {
            if (++p.nesting_ > kMaxDepth) fail(at, "expression nested too deeply");
        }
        ~Nest() { --p.nesting_; }
    };

    // Only the innermost bracket counts: parentheses and argument lists push false, so in "[f(a
    // -b)]" the "-b" is a subtraction, not a new element.
    bool in_matrix() const { return !context_.empty() && context_.back(); }

    // The checks run in order: a command token, a "[...] =" multi-assignment, "name =", and
    // otherwise a bare expression. An expression followed by "=", as in "a(1) = 2", is refused.
    Statement statement() {
        Statement s;
        const Token& first = peek();
        s.line = first.line;
        if (first.kind == Tok::Command) {
            s.kind = StmtKind::Command;
            s.command = first.text;
            s.words = first.words;
            next();
            return s;
        }
        if (first.kind == Tok::LBracket && multi_assign_ahead()) {
            next();  // [
            s.kind = StmtKind::MultiAssign;
            while (peek().kind != Tok::RBracket) {
                if (peek().kind == Tok::Comma) {
                    next();
                    continue;
                }
                // multi_assign_ahead has already checked that only names, "~" and commas come
                // before "]", so each token that is not a name is a "~" and is recorded as "~".
                const Token& t = next();
                s.targets.push_back(t.kind == Tok::Ident ? t.text : "~");
            }
            next();  // ]
            next();  // =
            s.expr = expression();
            return s;
        }
        if (first.kind == Tok::Ident && peek(1).kind == Tok::Assign) {
            // Qualified names such as "pkg::f" cannot be assignment targets.
            if (first.text.find("::") != std::string::npos) fail(first, "cannot assign to '" + first.text + "'");
            s.kind = StmtKind::Assign;
            s.targets.push_back(first.text);
            next();
            next();
            s.expr = expression();
            return s;
        }
        s.expr = expression();
        if (peek().kind == Tok::Assign) fail(peek(), "only plain names can be assigned to");
        return s;
    }

    // [a, b, ~] = ... : names (or ~) separated by commas or blanks, then "]" and "=".
    bool multi_assign_ahead() const {
        // Starts at 1 to skip the "[" itself. "[a, b] = f()" and "[~] = f()" match; "[a b+1]"
        // stops at "+" and "[] = x" fails because no target was seen.
        std::size_t i = 1;
        bool any = false;
        while (true) {
            const Token& t = peek(i);
            if (t.kind == Tok::Ident || is_op(t, "~")) {
                any = true;
                ++i;
            } else if (t.kind == Tok::Comma) {
                ++i;
            } else if (t.kind == Tok::RBracket) {
                return any && peek(i + 1).kind == Tok::Assign;
            } else {
                return false;
            }
        }
    }

    NodePtr expression() {
        // Each sub-expression, including every argument and bracket element, uses one nesting
        // level, so deeply nested parentheses or calls are caught here.
        Nest guard(*this, peek());
        return logical_or();
    }

    NodePtr binary(int op, NodePtr lhs, NodePtr rhs, const Token& at) {
        NodePtr n = node(NodeKind::Binary, at);
        n->op = op;
        n->children.push_back(std::move(lhs));
        n->children.push_back(std::move(rhs));
        return n;
    }

    NodePtr logical_or() {
        NodePtr lhs = logical_and();
        while (is_op(peek(), "|") && !matrix_break()) {
            const Token& t = next();
            // The loop builds (a | b) | c from "a | b | c", and the tree grows to the left without
            // recursion.
            lhs = binary(QV_OP_OR, std::move(lhs), logical_and(), t);
        }
        return lhs;
    }

    NodePtr logical_and() {
        NodePtr lhs = comparison();
        while (is_op(peek(), "&") && !matrix_break()) {
            const Token& t = next();
            lhs = binary(QV_OP_AND, std::move(lhs), comparison(), t);
        }
        return lhs;
    }

    NodePtr comparison() {
        NodePtr lhs = additive();
        while (peek().kind == Tok::Op && !matrix_break()) {
            const std::string& s = peek().text;
            if (s != "==" && s != "~=" && s != "<" && s != "<=" && s != ">" && s != ">=") break;
            const Token& t = next();
            // The operator id comes from the host's table for the token text; "a < b < c" parses
            // as (a < b) < c.
            lhs = binary(qvHostOperatorId(t.text.c_str()), std::move(lhs), additive(), t);
        }
        return lhs;
    }

    // Inside [ ] or { }, "a -b" is two elements: an operator with a blank
    // before and none after starts a new element.
    bool matrix_break() const {
        const Token& t = peek();
        // "[1 -2]" has a blank before "-" and none after it, so it gives two elements 1 and -2.
        // "[1 - 2]" and "[1-2]" both give -1.
        return in_matrix() && t.space_before && !t.space_after && (t.text == "+" || t.text == "-");
    }

    NodePtr additive() {
        NodePtr lhs = multiplicative();
        while ((is_op(peek(), "+") || is_op(peek(), "-")) && !matrix_break()) {
            const Token& t = next();
            lhs = binary(t.text == "+" ? QV_OP_PLUS : QV_OP_MINUS, std::move(lhs), multiplicative(), t);
        }
        return lhs;
    }

    NodePtr multiplicative() {
        NodePtr lhs = unary();
        while (peek().kind == Tok::Op) {
            const std::string& s = peek().text;
            // This level makes no matrix_break check, so "[a *b]" is one product.
            if (s != "*" && s != "/" && s != "\\" && s != ".*" && s != "./" && s != ".\\") break;
            const Token& t = next();
            lhs = binary(qvHostOperatorId(t.text.c_str()), std::move(lhs), unary(), t);
        }
        return lhs;
    }

    NodePtr prefix(const Token& t, NodePtr operand) {
        NodePtr n = node(NodeKind::Unary, t);
        // Only "-", "+" and "~" reach this point, so any other text maps to NOT.
        n->op = t.text == "-" ? QV_OP_UMINUS : t.text == "+" ? QV_OP_UPLUS : QV_OP_NOT;
        n->children.push_back(std::move(operand));
        return n;
    }

    NodePtr unary() {
        // A prefix applies to a whole power, so "-2^2" is -(2^2) = -4. Each sign in "--x" recurses
        // and takes a nesting level.
        if (is_op(peek(), "-") || is_op(peek(), "+") || is_op(peek(), "~")) {
            Nest guard(*this, peek());
            const Token& t = next();
            return prefix(t, unary());
        }
        return power();
    }

    NodePtr power() {
        NodePtr lhs = postfix();
        // Powers chain to the left: "2^3^2" is (2^3)^2 = 64.
        while (is_op(peek(), "^") || is_op(peek(), ".^")) {
            const Token& t = next();
            lhs = binary(t.text == "^" ? QV_OP_MPOWER : QV_OP_POWER, std::move(lhs), power_operand(), t);
        }
        return lhs;
    }

    // The exponent may carry prefix signs: 2^-1.
    NodePtr power_operand() {
        // A sign here binds only to the postfix operand right after it: "2^-3^2" is (2^(-3))^2,
        // because the power loop takes the second "^".
        if (is_op(peek(), "-") || is_op(peek(), "+") || is_op(peek(), "~")) {
            Nest guard(*this, peek());
            const Token& t = next();
            return prefix(t, power_operand());
        }
        return postfix();
    }

    NodePtr postfix() {
        NodePtr base = primary();
        for (int count = 0;; ++count) {
            const Token& t = peek();
            // Each postfix operation nests the tree once more; evaluation recurses on it.
            if (count > kMaxDepth) fail(t, "expression nested too deeply");
            bool opener = t.kind == Tok::LParen || t.kind == Tok::LBrace;
            if (opener && in_matrix() && t.space_before) break;  // "[a (1)]" is two elements
            // "(" right after a bare name becomes a Call that carries the name. Any other "(" or
            // "{" becomes an Index whose first child is the base, so "f(1)(2)" is an Index of a
            // Call, and "c{2}" is an Index with brace set.
            if (t.kind == Tok::LParen && base->kind == NodeKind::Name) {
                next();
                NodePtr call = node(NodeKind::Call, t);
                call->text = base->text;
                call->children = arguments(Tok::RParen);
                base = std::move(call);
            } else if (opener) {
                next();
                NodePtr index = node(NodeKind::Index, t);
                index->brace = t.kind == Tok::LBrace;
                index->children.push_back(std::move(base));
                for (auto& a : arguments(index->brace ? Tok::RBrace : Tok::RParen)) {
                    index->children.push_back(std::move(a));
                }
                base = std::move(index);
            } else if (is_op(t, "'") || is_op(t, ".'")) {
                next();
                NodePtr n = node(NodeKind::Unary, t);
                n->op = t.text == "'" ? QV_OP_CTRANSPOSE : QV_OP_TRANSPOSE;
                n->children.push_back(std::move(base));
                base = std::move(n);
            } else {
                break;
            }
        }
        return base;
    }

    // Pushes false so blanks inside the list never split elements. A lone ":" followed by "," or
    // the closer becomes a Colon node, as in "a(:, 2)". "f()" returns no arguments.
    std::vector<NodePtr> arguments(Tok close) {
        std::vector<NodePtr> args;
        context_.push_back(false);
        if (peek().kind == close) {
            next();
            context_.pop_back();
            return args;
        }
        while (true) {
            const Token& t = peek();
            if (t.kind == Tok::Colon &&
                (peek(1).kind == Tok::Comma || peek(1).kind == close)) {
                next();
                args.push_back(node(NodeKind::Colon, t));
            } else {
                args.push_back(expression());
            }
            if (peek().kind == Tok::Comma) {
                next();
                continue;
            }
            if (peek().kind == close) {
                next();
                break;
            }
            fail(peek(), std::string("expected ',' or '") + (close == Tok::RParen ? ")" : "}") + "', found " +
                             describe(peek()));
        }
        context_.pop_back();
        return args;
    }

    NodePtr primary() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Number: {
                next();
                NodePtr n = node(NodeKind::Number, t);
                n->number = t.number;
                return n;
            }
            case Tok::String: {
                next();
                NodePtr n = node(NodeKind::String, t);
                n->text = t.text;
                return n;
            }
            case Tok::Ident: {
                next();
                NodePtr n = node(NodeKind::Name, t);
                n->text = t.text;
                return n;
            }
            case Tok::LParen: {
                // The parenthesized expression is returned with no wrapper node, so "(a)'"
                // transposes a directly.
                Nest guard(*this, t);
                next();
                context_.push_back(false);
                NodePtr inner = expression();
                context_.pop_back();
                expect(Tok::RParen, "')'");
                return inner;
            }
            case Tok::LBracket:
            case Tok::LBrace: {
                Nest guard(*this, t);
                return matrix();
            }
            default:
                // fail never returns, so this branch needs no return value.
                fail(t, "unexpected " + describe(t));
        }
    }

    // Elements are separated only by the loop itself: after "[1 2]" parses 1, the next token
    // starts a new expression. A semicolon or newline ends a row, and empty rows are dropped, so
    // "[1 2;;3 4]" has two rows and "[]" has none.
    NodePtr matrix() {
        const Token& open = next();
        bool cell = open.kind == Tok::LBrace;
        Tok close = cell ? Tok::RBrace : Tok::RBracket;
        NodePtr n = node(cell ? NodeKind::CellLit : NodeKind::Matrix, open);
        context_.push_back(true);
        std::vector<NodePtr> row;
        while (true) {
            const Token& t = peek();
            if (t.kind == close) {
                next();
                break;
            }
            if (t.kind == Tok::Semicolon || t.kind == Tok::Newline) {
                next();
                if (!row.empty()) n->rows.push_back(std::move(row));
                row.clear();
                continue;
            }
            if (t.kind == Tok::Comma) {
                next();
                continue;
            }
            // End, or a closer of the wrong kind, means the bracket was never closed correctly.
            if (t.kind == Tok::End || t.kind == Tok::RParen || t.kind == Tok::RBracket || t.kind == Tok::RBrace) {
                fail(t, std::string("expected '") + (cell ? "}" : "]") + "', found " + describe(t));
            }
            row.push_back(expression());
        }
        if (!row.empty()) n->rows.push_back(std::move(row));
        context_.pop_back();
        return n;
    }

    std::vector<Token> toks_;
    // Index of the next unread token; it never goes past the final End token.
    std::size_t pos_ = 0;
    std::vector<bool> context_;  // true inside [ ] or { }, false inside ( )
    // Current depth counted by Nest guards, checked against kMaxDepth.
    int nesting_ = 0;
};

}  // namespace

// Chains of binary operators have no depth limit, so "1+1+...+1" builds a left-deep tree of any
// depth. Freeing it recursively could overflow the stack, so the children are moved onto an
// explicit stack instead.
Node::~Node() {
    std::vector<NodePtr> pending;
    // Moving out each child and clearing the vectors leaves the node with nothing to free
    // recursively when its own destructor runs.
    auto take = [&pending](Node& n) {
        for (auto& c : n.children) pending.push_back(std::move(c));
        for (auto& row : n.rows)
            for (auto& c : row) pending.push_back(std::move(c));
        n.children.clear();
        n.rows.clear();
    };
    take(*this);
    while (!pending.empty()) {
        NodePtr n = std::move(pending.back());
        pending.pop_back();
        if (n) take(*n);
    }  // each node dies here with no children left
}

ParseResult parse_program(const std::string& source) {
    ParseResult result;
    LexResult lexed = lex(source);
    // Incomplete input is reported before any parsing, with no statements, so a caller can read
    // more lines and try again.
    if (lexed.incomplete) {
        result.incomplete = true;
        return result;
    }
    result.statements = Parser(std::move(lexed.tokens)).program();
    return result;
}

}  // namespace tovalix::qve

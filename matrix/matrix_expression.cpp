// The matrix-expression language: a recursive-descent evaluator over scalars and matrices.
#include "matrix/matrix_expression.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "matrix/determinant.h"
#include "matrix/inverse.h"
#include "matrix/matrix_multiply.h"

namespace tovalix {

namespace {

// Parentheses, calls and minus signs each add a level of recursion; deeper
// texts are refused instead of exhausting the stack.
constexpr std::size_t kMaxNesting = 200;
// Texts come from the workspace and from JSON requests: a number token, a
// name and the entries of one literal are bounded so that no text makes the
// reader allocate far beyond its own size or spend quadratic time on one token.
constexpr std::size_t kMaxNumberToken = 100000;
constexpr std::size_t kMaxName = 256;

// Builds a resource-limit error that names the size and the bound, for example "matrix literal too
// large (N, at most M)".
[[noreturn]] void too_large(const std::string& what, std::size_t size, std::size_t bound) {
    throw Error(ErrorCode::kResourceLimit,
                what + " too large (" + std::to_string(size) + ", at most " + std::to_string(bound) + ")");
}

// Entries of one literal or vector: TOVALIX_MAX_NODES.
std::size_t max_literal_entries() { return ResourceLimits::global().max_nodes; }

[[noreturn]] void syntax(const char* message) { throw Error(ErrorCode::kParseError, message); }

// ASCII-only classification that does not depend on the locale, unlike the <cctype> functions.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The parse state shared by every parse function. pos only moves forward. vars is null for literal
// and vector parsing, which never look up names. depth counts the DepthGuards currently open.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;
    const MatrixVariables* vars = nullptr;
    std::size_t depth = 0;

    bool at_end() const { return pos >= text.size(); }
    // Callers must check at_end first; peek does no bounds check.
    char peek() const { return text[pos]; }
    void skip_space() {
        while (pos < text.size() && is_space(text[pos])) ++pos;
    }
};

// Increments depth on entry and decrements on scope exit, including unwinding from a throw, so
// sibling subexpressions do not add up. The 201st nested level is refused.
struct DepthGuard {
    explicit DepthGuard(Cursor& c) : c_(c) {
        if (++c_.depth > kMaxNesting) syntax("matrix expression nesting too deep");
    }
    ~DepthGuard() { --c_.depth; }
    Cursor& c_;
};

// Reads an optional sign, digits, then an optional '/' followed by digits. digits counts both
// sides together. The length cap is checked after scanning the whole token, which bounds what
// parse_rational_literal receives. For example, "-3/4" is a 4-character token.
Rational parse_number(Cursor& c) {
    const std::size_t start = c.pos;
    if (!c.at_end() && (c.peek() == '+' || c.peek() == '-')) {
        ++c.pos;
        // A lone sign at the end of the text is refused here.
        if (c.at_end()) syntax("expected rational number");
    }
    std::size_t digits = 0;
    while (!c.at_end() && is_digit(c.peek())) ++c.pos, ++digits;
    if (!c.at_end() && c.peek() == '/') {
        ++c.pos;
        while (!c.at_end() && is_digit(c.peek())) ++c.pos, ++digits;
    }
    if (digits == 0) syntax("expected rational number");
    if (c.pos - start > kMaxNumberToken) too_large("matrix-expression number", c.pos - start, kMaxNumberToken);
    return parse_rational_literal(c.text.substr(start, c.pos - start));
}

// The comma-separated numbers of a bracketed list, read from just after its
// "[" (and any spaces) through the closing "]"; appends them and returns how
// many there were.
std::size_t read_numbers_to_bracket(Cursor& c, std::vector<Rational>& out) {
    // "[]" is an empty list and yields 0 numbers.
    if (!c.at_end() && c.peek() == ']') {
        ++c.pos;
        return 0;
    }
    std::size_t count = 0;
    for (;;) {
        c.skip_space();
        check_wall_clock_limit();  // a literal of millions of entries (a workspace record) reads for seconds
        out.push_back(parse_number(c));  // at the end of the text: "expected rational number"
        // out accumulates across every row of a literal, so the cap bounds the literal's total
        // entries, not one row's.
        if (out.size() > max_literal_entries()) too_large("matrix literal", out.size(), max_literal_entries());
        ++count;
        c.skip_space();
        if (c.at_end()) syntax("expected ']'");
        if (c.peek() == ',') {
            ++c.pos;
            continue;
        }
        if (c.peek() == ']') {
            ++c.pos;
            return count;
        }
        syntax("expected ']'");
    }
}

// "[]" gives a 0 x 0 matrix. Otherwise it reads comma-separated bracketed rows, and the first row
// fixes the column count. For example, "[[1,2],[3,4]]" gives 2 x 2, and "[[],[]]" gives 2 x 0.
RationalMatrix parse_literal_at(Cursor& c) {
    c.skip_space();
    if (c.at_end() || c.peek() != '[') syntax("expected '['");
    ++c.pos;
    c.skip_space();
    if (c.at_end()) syntax("expected '['");
    if (c.peek() == ']') {
        ++c.pos;
        return RationalMatrix();
    }
    std::vector<Rational> entries;
    std::size_t rows = 0, cols = 0;
    for (;;) {
        c.skip_space();
        if (c.at_end() || c.peek() != '[') syntax("expected '['");
        ++c.pos;
        c.skip_space();
        const std::size_t count = read_numbers_to_bracket(c, entries);
        if (rows == 0)
            cols = count;
        else if (count != cols)
            syntax("matrix rows have different lengths");
        ++rows;
        c.skip_space();
        if (!c.at_end() && c.peek() == ',') {
            ++c.pos;
            continue;
        }
        break;
    }
    c.skip_space();
    if (c.at_end() || c.peek() != ']') syntax("expected ']'");
    ++c.pos;
    RationalMatrix m(rows, cols);
    // Entries were read row by row, which matches the row-major layout data()[i * cols + j].
    for (std::size_t k = 0; k < entries.size(); ++k) m.data()[k] = std::move(entries[k]);
    return m;
}

MatrixValue parse_sum(Cursor& c);

// Functions accept only a matrix. A scalar argument and an unlisted name both raise the same
// unsupported-function error carrying the name. rank's count is returned as a Rational scalar.
MatrixValue apply_function(const std::string& name, const MatrixValue& arg) {
    const RationalMatrix* m = std::get_if<RationalMatrix>(&arg);
    if (m) {
        if (name == "transpose") return transpose(*m);
        if (name == "rref") return std::move(rref(*m).reduced);
        if (name == "inverse") return inverse(*m);
        if (name == "det") return determinant(*m);
        if (name == "trace") return trace(*m);
        if (name == "rank") return Rational(rank(*m));
    }
    throw Error(ErrorCode::kUnsupported, "unknown matrix function: " + name);
}

MatrixValue parse_primary(Cursor& c) {
    c.skip_space();
    if (c.at_end()) syntax("expected matrix expression value");
    const char ch = c.peek();
    if (ch == '(') {
        DepthGuard guard(c);
        ++c.pos;
        MatrixValue v = parse_sum(c);
        c.skip_space();
        if (c.at_end() || c.peek() != ')') syntax("expected ')'");
        ++c.pos;
        return v;
    }
    if (ch == '[') return parse_literal_at(c);
    // A leading '+' here starts a signed number such as "+3".
    if (is_digit(ch) || ch == '+' || ch == '-') return parse_number(c);
    if (is_alpha(ch) || ch == '_') {
        const std::size_t start = c.pos;
        while (!c.at_end() && (is_alpha(c.peek()) || is_digit(c.peek()) || c.peek() == '_')) ++c.pos;
        if (c.pos - start > kMaxName) too_large("matrix-expression name", c.pos - start, kMaxName);
        std::string name(c.text.substr(start, c.pos - start));
        c.skip_space();
        // Spaces may separate a name from '('. A name followed by '(' is always a call, so a
        // variable never shadows a function.
        if (!c.at_end() && c.peek() == '(') {
            DepthGuard guard(c);
            ++c.pos;
            MatrixValue arg = parse_sum(c);
            c.skip_space();
            if (c.at_end() || c.peek() != ')') syntax("expected ')'");
            ++c.pos;
            return apply_function(name, arg);
        }
        auto it = c.vars->find(name);
        if (it == c.vars->end()) throw Error(ErrorCode::kInvalidArgument, "unknown matrix variable: " + name);
        // Returns a copy of the stored value; the variables are never modified.
        return it->second;
    }
    syntax("expected matrix expression value");
}

// Each leading minus becomes a multiplication by -1 and one nesting level, so "--A" evaluates to
// A.
MatrixValue parse_unary(Cursor& c) {
    c.skip_space();
    if (!c.at_end() && c.peek() == '-') {
        DepthGuard guard(c);
        ++c.pos;
        MatrixValue v = parse_unary(c);
        return multiply_matrix_values(MatrixValue(Rational(-1)), v);
    }
    return parse_primary(c);
}

// '*' binds tighter than '+' and '-' and groups to the left: "A*B*C" is (A*B)*C.
MatrixValue parse_term(Cursor& c) {
    MatrixValue v = parse_unary(c);
    for (;;) {
        c.skip_space();
        if (c.at_end() || c.peek() != '*') return v;
        ++c.pos;
        MatrixValue r = parse_unary(c);
        v = multiply_matrix_values(v, r);
    }
}

// '+' and '-' group to the left. Mixing a scalar and a matrix is refused with a domain error
// rather than broadcast.
MatrixValue parse_sum(Cursor& c) {
    MatrixValue v = parse_term(c);
    for (;;) {
        c.skip_space();
        if (c.at_end() || (c.peek() != '+' && c.peek() != '-')) return v;
        const bool add = c.peek() == '+';
        ++c.pos;
        MatrixValue r = parse_term(c);
        const Rational* a = std::get_if<Rational>(&v);
        const Rational* b = std::get_if<Rational>(&r);
        const RationalMatrix* am = std::get_if<RationalMatrix>(&v);
        const RationalMatrix* bm = std::get_if<RationalMatrix>(&r);
        if (a && b)
            v = add ? *a + *b : *a - *b;
        else if (am && bm)
            v = add ? matrix_add(*am, *bm) : matrix_subtract(*am, *bm);
        else
            throw Error(ErrorCode::kDomainError,
                        add ? "invalid matrix-expression addition" : "invalid matrix-expression subtraction");
    }
}

}  // namespace

MatrixValue multiply_matrix_values(const MatrixValue& left, const MatrixValue& right) {
    // Checking for valueless variants first keeps the std::get calls below from meeting an empty
    // variant.
    if (left.valueless_by_exception() || right.valueless_by_exception())
        throw Error(ErrorCode::kDomainError, "invalid matrix-expression multiplication");
    const Rational* a = std::get_if<Rational>(&left);
    const Rational* b = std::get_if<Rational>(&right);
    if (a && b) return *a * *b;
    // A scalar on either side scales the other operand. Otherwise both are matrices, and
    // matrix_multiply gets them as they are.
    if (a) return matrix_scale(std::get<RationalMatrix>(right), *a);
    if (b) return matrix_scale(std::get<RationalMatrix>(left), *b);
    return matrix_multiply(std::get<RationalMatrix>(left), std::get<RationalMatrix>(right));
}

MatrixValue parse_matrix_expression(std::string_view text, const MatrixVariables& variables) {
    // Only text of zero length fails here. Whitespace-only text fails later with "expected matrix
    // expression value".
    if (text.empty()) syntax("empty matrix expression");
    Cursor c{text, 0, &variables, 0};
    MatrixValue v = parse_sum(c);
    c.skip_space();
    // The whole text must be consumed, so "A B" is refused instead of evaluating A.
    if (!c.at_end()) syntax("trailing matrix-expression input");
    return v;
}

RationalMatrix parse_matrix_literal(std::string_view text) {
    // A null vars is acceptable because parse_literal_at never looks names up.
    Cursor c{text, 0, nullptr, 0};
    RationalMatrix m = parse_literal_at(c);
    c.skip_space();
    if (!c.at_end()) syntax("trailing matrix literal input");
    return m;
}

std::vector<Rational> parse_rational_vector(std::string_view text) {
    Cursor c{text, 0, nullptr, 0};
    c.skip_space();
    if (c.at_end() || c.peek() != '[') syntax("expected '['");
    ++c.pos;
    c.skip_space();
    std::vector<Rational> out;
    // A single flat list; "[]" gives an empty vector.
    read_numbers_to_bracket(c, out);
    c.skip_space();
    if (!c.at_end()) syntax("trailing vector input");
    return out;
}

std::string matrix_value_to_string(const MatrixValue& value) {
    if (const Rational* r = std::get_if<Rational>(&value)) return r->to_string();
    if (const RationalMatrix* m = std::get_if<RationalMatrix>(&value)) return matrix_to_string(*m);
    throw Error(ErrorCode::kDomainError, "invalid matrix value");
}

// Pads each entry on the left to its column's width (at least 1) and separates columns with two
// spaces. For example, [[1,-2],[10,3]] gives "[  1  -2 ]" and "[ 10   3 ]" on two lines. A matrix
// without rows gives an empty string.
std::string format_matrix_pretty(const RationalMatrix& m) {
    const std::size_t rows = m.rows(), cols = m.cols();
    std::vector<std::size_t> width(cols, 1);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            width[j] = std::max(width[j], m.data()[i * cols + j].to_string().size());
    std::string out;
    for (std::size_t i = 0; i < rows; ++i) {
        if (i) out += '\n';
        out += "[ ";
        for (std::size_t j = 0; j < cols; ++j) {
            if (j) out += "  ";
            const std::string t = m.data()[i * cols + j].to_string();
            out.append(width[j] - t.size(), ' ');
            out += t;
        }
        out += " ]";
    }
    return out;
}

}  // namespace tovalix

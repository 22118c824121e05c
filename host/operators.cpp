// op_* entry points and the 31 elementary functions on sym values.
#include "host/operators.h"

#include <cctype>
#include <vector>

#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"
#include "base/text_trim.h"
#include "commands/padic_text.h"

namespace tovalix::host {

std::optional<std::string> operand_to_text(const qvArray* a) {
    if (const SymExpr* sym = qvarr_to_sym(a)) return std::string(*sym);
    if (a != nullptr && qvGetDoublesRO(a) != nullptr) return double_to_sym_str(a);
    return std::nullopt;
}

namespace {

// How `text` would read beside a + - * / operator without parentheses:
// `chain` when, outside brackets, it holds only names, numbers and operators
// of the class of `op` (+ - for a sum, * / for a product) or tighter, at least
// one of that class past a leading sign; `leading_sign` when it starts with a sign.
struct BareReading {
    bool chain = false;
    bool leading_sign = false;
};

BareReading bare_reading(const std::string& text, const std::string& op) {
    BareReading r;
    const bool additive = op == "+" || op == "-";
    if (!additive && op != "*" && op != "/") return r;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return r;
    r.leading_sign = text[first] == '+' || text[first] == '-';
    bool same_class = false;
    int depth = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (--depth < 0) return BareReading{};
        } else if (depth == 0) {
            const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
            if (word || c == ' ' || c == '^') continue;
            if (c == '*' || c == '/') {
                if (text.compare(i, 2, "**") == 0) {
                    ++i;  // a power
                    continue;
                }
                same_class = same_class || !additive;
                continue;
            }
            if (c == '+' || c == '-') {
                if (i == first) continue;
                // A product holds no sum (nor a signed exponent, 2^-1 or 1e-5, read the safe way).
                if (!additive) return BareReading{};
                same_class = true;
                continue;
            }
            return BareReading{};  // a comparison, a list, a mod, a transpose ...
        }
    }
    r.chain = depth == 0 && same_class;
    return r;
}

// An operand in parentheses, unless it is a chain of the operator's own
// class that groups the same way without them: a + b + c keeps the first sum
// as written, and a + (b + c) or a * (b * c) are flattened, so a long sum or
// product typed term by term (e = e + x^k in a loop) stays one chain instead
// of gaining a level of parentheses per term, which the parser would refuse
// past its nesting limit. The right operand of - and / always keeps them.
void append_operand(std::string& text, const std::string& operand, const std::string& op, bool left) {
    const BareReading r = bare_reading(operand, op);
    const bool bare = r.chain && (left || ((op == "+" || op == "*") && !r.leading_sign));
    if (!bare) text += '(';
    text += operand;
    if (!bare) text += ')';
}

}  // namespace

std::string arithmetic_text(const std::string& a, const std::string& b, const std::string& op) {
    // Text such as "(3 mod 5^2)+(4 mod 7^2)" would stand for no value at all:
    // an operation the p-adic numbers cannot do is an error.
    if (sym_is_padic_text(a) || sym_is_padic_text(b)) return core::padic_arithmetic(a, b, op);
    std::string text;
    text.reserve(a.size() + b.size() + op.size() + 4);
    append_operand(text, a, op, true);
    text += op;
    append_operand(text, b, op, false);
    return text;
}

std::string concat_piece(const std::string& text) {
    std::string piece = trim_blanks(text);
    if (piece.size() >= 2 && piece.front() == '[' && piece.back() == ']')
        piece = piece.substr(1, piece.size() - 2);
    return piece;
}

namespace {

// Both operands as text, or the call is declined: an operand of another kind
// (a cell, a character array) has no expression text, and making one up
// would compute with a value the user never gave.
std::pair<std::string, std::string> binary_operands(int nrhs, const qvArray** prhs) {
    require_args(nrhs, 2, "operator: expected two arguments");
    std::optional<std::string> a = operand_to_text(prhs[0]);
    std::optional<std::string> b = operand_to_text(prhs[1]);
    if (!a || !b) throw DeclineCall{};
    return {std::move(*a), std::move(*b)};
}

void arithmetic_operator_call(const char* op, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("operator", nrhs, prhs, [&] {
        auto [a, b] = binary_operands(nrhs, prhs);
        set_result(plhs, make_sym_expr(arithmetic_text(a, b, op)));
    });
}

void comparison_operator_call(const char* op, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("operator", nrhs, prhs, [&] {
        auto [a, b] = binary_operands(nrhs, prhs);
        set_result(plhs, make_sym_expr("(" + a + ")" + op + "(" + b + ")"));
    });
}

void concat_operands(const char* separator, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("concat", nrhs, prhs, [&] {
        require_args(nrhs, 1, "concat: expected at least one argument");
        std::vector<std::string> pieces;
        pieces.reserve(static_cast<std::size_t>(nrhs));
        for (int i = 0; i < nrhs; ++i) {
            std::optional<std::string> text = operand_to_text(prhs[i]);
            if (!text) throw DeclineCall{};
            pieces.push_back(concat_piece(*text));
        }
        std::string result = "[";
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                result += separator;
                result += ' ';
            }
            result += pieces[i];
        }
        result += ']';
        set_result(plhs, make_sym_expr(result));
    });
}

// A sym operand, or the call is declined so that the host handles plain values.
std::string sym_operand(const qvArray* a) {
    const SymExpr* sym = qvarr_to_sym(a);
    if (sym == nullptr) throw DeclineCall{};
    return *sym;
}

void elementary_function_call(const char* name, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry(name, nrhs, prhs, [&] {
        require_args(nrhs, 1, "elementary function: expected one argument");
        const std::string text = sym_operand(prhs[0]);
        require_at_most(name, nrhs, 1, prhs, ("usage: " + std::string(name) + "(x)").c_str());
        set_result(plhs, make_sym_expr(std::string(name) + "(" + text + ")"));
    });
}

}  // namespace
}  // namespace tovalix::host

using namespace tovalix;
using namespace tovalix::host;

extern "C" {

void op_add(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("+", plhs, nrhs, prhs); }
void op_sub(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("-", plhs, nrhs, prhs); }
void op_mul(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("*", plhs, nrhs, prhs); }
void op_div(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("/", plhs, nrhs, prhs); }
void op_pow(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("^", plhs, nrhs, prhs); }
// The element-wise operators write the same operator text as the matrix ones.
void op_times(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("*", plhs, nrhs, prhs); }
void op_rdiv(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("/", plhs, nrhs, prhs); }
void op_epow(int, qvArray** plhs, int nrhs, const qvArray** prhs) { arithmetic_operator_call("^", plhs, nrhs, prhs); }
void op_eq(int, qvArray** plhs, int nrhs, const qvArray** prhs) { comparison_operator_call("==", plhs, nrhs, prhs); }
void op_ne(int, qvArray** plhs, int nrhs, const qvArray** prhs) { comparison_operator_call("~=", plhs, nrhs, prhs); }
void op_hcat(int, qvArray** plhs, int nrhs, const qvArray** prhs) { concat_operands(",", plhs, nrhs, prhs); }
void op_vcat(int, qvArray** plhs, int nrhs, const qvArray** prhs) { concat_operands(";", plhs, nrhs, prhs); }

void op_uminus(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("unary minus", nrhs, prhs, [&] {
        require_args(nrhs, 1, "unary minus: expected one argument");
        set_result(plhs, make_sym_expr("-(" + sym_operand(prhs[0]) + ")"));
    });
}

void op_uplus(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("unary plus", nrhs, prhs, [&] {
        require_args(nrhs, 1, "unary plus: expected one argument");
        set_result(plhs, make_sym_expr(sym_operand(prhs[0])));
    });
}

#define TOVALIX_ELEMENTARY(name)                                                   \
    void fcn_##name(int, qvArray** plhs, int nrhs, const qvArray** prhs) {          \
        elementary_function_call(#name, plhs, nrhs, prhs);                          \
    }
#include "commands/command_list.inc"

}  // extern "C"

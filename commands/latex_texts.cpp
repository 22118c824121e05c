// The LaTeX commands as throwing text functions: LaTeX text of an expression
// (numbers written as products typeset as written) and rendering to PNG.
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/builders.h"
#include "expr/text/latex_png.h"
#include "expr/text/latex_printer.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"

namespace tovalix::core {


namespace {

Expr light_normalize(Context& ctx, const Expr& e);

// Flattens a product into its numeric coefficient and its other factors.
void visit_factor(Context& ctx, const Expr& x, Rational& coefficient, bool& zero,
                  std::vector<Expr>& factors) {
    const Expr n = light_normalize(ctx, x);
    if (n.is_mul()) {
        for (const Expr& operand : n.operands()) visit_factor(ctx, operand, coefficient, zero, factors);
    } else if (n.is_number()) {
        coefficient *= expr_numeric_value(n);
        if (coefficient.is_zero()) zero = true;
    } else {
        factors.push_back(n);
    }
}

// Merges the numeric factors of every product into one leading coefficient.
// The caller has checked the height of the tree against the depth limit, so
// the recursion is bounded by it.
Expr light_normalize(Context& ctx, const Expr& e) {
    if (e.is_mul()) {
        Rational coefficient(1);
        bool zero = false;
        std::vector<Expr> factors;
        for (const Expr& operand : e.operands()) visit_factor(ctx, operand, coefficient, zero, factors);
        if (zero) return make_small_integer(ctx, 0);
        if (factors.empty()) return e;
        std::vector<Expr> operands;
        operands.reserve(factors.size() + 1);
        if (!coefficient.is_one()) operands.push_back(make_number_node(ctx, coefficient));
        for (Expr& f : factors) operands.push_back(std::move(f));
        if (operands.size() == 1) return operands.front();
        return make_mul(ctx, std::move(operands));
    }
    if (e.is_add()) {
        std::vector<Expr> terms;
        terms.reserve(e.operand_count());
        for (const Expr& operand : e.operands()) terms.push_back(light_normalize(ctx, operand));
        return make_add(ctx, std::move(terms));
    }
    if (e.is_pow()) return make_pow(ctx, light_normalize(ctx, e.operand(0)), e.operand(1));
    if (e.is_function()) {
        std::vector<Expr> args;
        args.reserve(e.operand_count());
        for (const Expr& operand : e.operands()) args.push_back(light_normalize(ctx, operand));
        return make_function_call(ctx, e.name(), std::move(args));
    }
    return e;
}

Expr normalized(const std::string& text) {
    Context& ctx = core_context();
    const Expr e = core_parse(text);
    check_depth(ctx, e);
    return light_normalize(ctx, e);
}

// A number written as a product (an integer factorisation) typeset as written:
// the pieces between the stars, trimmed of blanks, joined by \times, with the
// part after a piece's first "^" as a braced exponent.
std::string typeset_written_product(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t star = text.find('*', start);
        if (star == std::string::npos) star = text.size();
        std::string piece = text.substr(start, star - start);
        start = star + 1;
        const std::size_t first = piece.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        piece = piece.substr(first, piece.find_last_not_of(' ') - first + 1);
        if (!out.empty()) out += " \\times ";
        const std::size_t caret = piece.find('^');
        if (caret == std::string::npos) {
            out += piece;
        } else {
            out += piece.substr(0, caret);
            out += "^{";
            out += piece.substr(caret + 1);
            out += "}";
        }
    }
    return out;
}

}  // namespace

std::string latex(const std::string& f) {
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    if (e.is_number() && f.find('*') != std::string::npos) return typeset_written_product(f);
    check_depth(ctx, e);
    return expr_to_latex(light_normalize(ctx, e), ctx.function_registry());
}

bool latex_png(const std::string& f, const std::string& path, int dpi) {
    return expr_to_latex_png(normalized(f), path, dpi);
}

}  // namespace tovalix::core

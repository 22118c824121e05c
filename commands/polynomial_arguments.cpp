// Polynomial arguments of the domain commands.
#include "commands/polynomial_arguments.h"

#include <exception>
#include <utility>

#include "algebra/groebner/groebner_basis.h"
#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/variable_list.h"
#include "expr/text/infix_printer.h"
#include "simplify/poly_to_expr.h"
#include "base/text_trim.h"
#include "engine/engine.h"
#include "simplify/expr_to_poly.h"

namespace tovalix::core {

// Any std::exception raised while simplifying, checking the depth or converting is caught, so a
// parse error, a depth refusal and a non-polynomial all give nothing rather than an error.
std::optional<Poly<Rational>> parse_single_polynomial(EngineGroup group, const std::string& text) {
    try {
        Context& ctx = group_context(group);
        const Expr e = group_simplify(group, text);
        check_depth(ctx, e);
        return expr_to_polynomial(ctx, e);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Poly<Rational>> parse_single_polynomial(const std::string& text) {
    return parse_single_polynomial(EngineGroup::geometry, text);
}

std::vector<Poly<Rational>> read_polynomial_list(EngineGroup group, const std::string& text,
                                                 std::vector<std::string>* pieces) {
    Context& ctx = group_context(group);
    std::vector<Poly<Rational>> polys;
    for (const std::string& piece : split_component_list(text)) {
        // A piece of only spaces and tabs is skipped rather than read, so it neither fails nor
        // counts as a polynomial.
        if (piece.find_first_not_of(" \t") == std::string::npos) continue;
        const Expr e = group_simplify(group, piece);
        check_depth(ctx, e);
        // A number has no symbol of its own: it is read over a placeholder
        // name that the common variable list replaces.
        std::optional<Poly<Rational>> p =
            e.is_number() ? expr_to_polynomial_in_variables(ctx, e, {"x"}) : expr_to_polynomial(ctx, e);
        // Conversion gave nothing (for example sin(x)): the whole list is refused, naming the
        // piece.
        if (!p)
            throw Error(ErrorCode::kInvalidArgument, "'" + piece + "' is not a polynomial with rational coefficients");
        // Pushed in step with polys, so pieces[k] is always the text of polynomial k.
        if (pieces) pieces->push_back(piece);
        polys.push_back(std::move(*p));
    }
    // A list with no polynomials returns here, before over_common_variables is reached.
    if (polys.empty()) return polys;
    return over_common_variables(std::move(polys));
}

std::vector<Poly<Rational>> read_polynomial_list(const std::string& text) {
    return read_polynomial_list(EngineGroup::geometry, text);
}

namespace {

// The name of a monomial order as other systems spell it ('grevlex', 'dp',
// 'tdeg', ...) when the piece is one, else the empty text. Read as a symbol it
// would silently become a generator of another ideal.
std::string monomial_order_named(const std::string& piece) {
    // Matched exactly after trimming blanks, so case matters: 'dp' and 'Dp' are both listed, while
    // 'LEX' is not and is read as a symbol.
    static const char* const kOrders[] = {"lex",   "plex",  "grlex", "glex", "deglex", "grevlex", "degrevlex",
                                          "revlex", "tdeg", "invlex", "dp",  "Dp",     "lp",      "ls",
                                          "ds",    "Ds",    "wp",    "Wp",   "rp",     "elim"};
    const std::string word = trim_blanks(piece);
    for (const char* order : kOrders)
        if (word == order) return word;
    return {};
}

}  // namespace

std::vector<Poly<Rational>> read_generators(const std::string& text, std::vector<std::string>* pieces,
                                            const char* order_note) {
    // Every piece is checked for an order name before any piece is simplified, so 'x, lex' reports
    // the order name even when another piece would fail to parse.
    for (const std::string& piece : split_component_list(text))
        if (const std::string order = monomial_order_named(piece); !order.empty())
            throw Error(ErrorCode::kInvalidArgument, "'" + order + "' is not a generator: " + order_note);
    std::vector<Poly<Rational>> gens = read_polynomial_list(EngineGroup::core, text, pieces);
    // Raised also when every piece was blank, since those are dropped before this check.
    if (gens.empty()) throw Error(ErrorCode::kInvalidArgument, "no polynomials given");
    return gens;
}

std::string polynomial_text(const Poly<Rational>& p) {
    // Always printed through the core engine's context, whichever engine group read the
    // polynomial.
    return expr_to_string(polynomial_to_expr(core_context(), p));
}

std::string polynomial_list_text(const std::vector<Poly<Rational>>& list) {
    std::string out = "[";
    for (std::size_t k = 0; k < list.size(); ++k) {
        // Entries are joined by "; ", e.g. two polynomials give "[x + 1; y]".
        if (k) out += "; ";
        out += polynomial_text(list[k]);
    }
    return out + "]";
}

}  // namespace tovalix::core

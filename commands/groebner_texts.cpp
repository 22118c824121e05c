// groebner / gb / std: the reduced Groebner basis of the ideal of the given
// polynomials over the rationals, in lex order over their symbols.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "algebra/groebner/groebner_basis.h"
#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/text/infix_printer.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"

namespace tovalix::core {

namespace {

// The generators over one variable list: the names of the first generator,
// then each new name of the next ones in their order.  A nonzero constant is a
// generator (the unit ideal); a piece that is no polynomial is an error.
std::vector<Poly<Rational>> read_generators(const std::string& text) {
    Context& ctx = core_context();
    std::vector<Poly<Rational>> gens;
    std::vector<std::string> vars;
    for (const std::string& piece : split_component_list(text)) {
        const Expr e = core_simplify(piece);
        check_depth(ctx, e);
        // a number is a constant polynomial (over no variable of its own)
        std::optional<Poly<Rational>> p = e.is_number() ? expr_to_polynomial_in_variables(ctx, e, {"x"})
                                                         : expr_to_polynomial(ctx, e);
        if (!p) throw Error(ErrorCode::kInvalidArgument, "'" + piece + "' is not a polynomial with rational coefficients");
        if (e.is_number()) {
            gens.push_back(std::move(*p));
            continue;
        }
        for (const std::string& v : p->variables) {
            if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
        }
        gens.push_back(std::move(*p));
    }
    if (gens.empty()) throw Error(ErrorCode::kInvalidArgument, "no polynomials given");
    if (vars.empty()) vars.push_back("x");
    for (Poly<Rational>& g : gens) g = change_variables(g, vars);
    return gens;
}

}  // namespace

std::string groebner(const std::string& list) {
    const std::vector<Poly<Rational>> basis = groebner_basis_or_throw(read_generators(list));
    Context& ctx = core_context();
    std::string out = "[";
    for (std::size_t k = 0; k < basis.size(); ++k) {
        if (k) out += "; ";
        out += expr_to_string(polynomial_to_expr(ctx, basis[k]));
    }
    return out + "]";
}

}  // namespace tovalix::core

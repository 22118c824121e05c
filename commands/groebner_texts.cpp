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

// The generators as polynomials over their common symbols.  A nonzero
// constant is a generator (the unit ideal); a piece that is no polynomial is
// an error naming it.
std::vector<Poly<Rational>> read_generators(const std::string& text) {
    Context& ctx = core_context();
    std::vector<Poly<Rational>> gens;
    for (const std::string& piece : split_component_list(text)) {
        const Expr e = core_simplify(piece);
        check_depth(ctx, e);
        std::optional<Poly<Rational>> p = e.is_number() ? expr_to_polynomial_in_variables(ctx, e, {"x"})
                                                         : expr_to_polynomial(ctx, e);
        if (!p) throw Error(ErrorCode::kInvalidArgument, "'" + piece + "' is not a polynomial with rational coefficients");
        gens.push_back(std::move(*p));
    }
    if (gens.empty()) throw Error(ErrorCode::kInvalidArgument, "no polynomials given");
    return over_common_variables(std::move(gens));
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

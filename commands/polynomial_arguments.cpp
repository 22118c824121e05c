// Polynomial arguments of the domain commands.
#include "commands/polynomial_arguments.h"

#include <exception>
#include <utility>

#include "algebra/groebner/groebner_basis.h"
#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "simplify/expr_to_poly.h"

namespace tovalix::core {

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
        if (piece.find_first_not_of(" \t") == std::string::npos) continue;
        const Expr e = group_simplify(group, piece);
        check_depth(ctx, e);
        // A number has no symbol of its own: it is read over a placeholder
        // name that the common variable list replaces.
        std::optional<Poly<Rational>> p =
            e.is_number() ? expr_to_polynomial_in_variables(ctx, e, {"x"}) : expr_to_polynomial(ctx, e);
        if (!p)
            throw Error(ErrorCode::kInvalidArgument, "'" + piece + "' is not a polynomial with rational coefficients");
        if (pieces) pieces->push_back(piece);
        polys.push_back(std::move(*p));
    }
    if (polys.empty()) return polys;
    return over_common_variables(std::move(polys));
}

std::vector<Poly<Rational>> read_polynomial_list(const std::string& text) {
    return read_polynomial_list(EngineGroup::geometry, text);
}

}  // namespace tovalix::core

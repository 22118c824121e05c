// The engine's Groebner basis reply.
#include <optional>
#include <string>
#include <vector>

#include "algebra/groebner/groebner_basis.h"
#include "base/error.h"
#include "engine/engine.h"
#include "engine/json_escape.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

// Splits the text at commas into generator polynomials and skips blank pieces. The first piece
// that is not a polynomial ends the reply with an error naming it, quoted.
std::string Engine::groebner_json(const std::string& text) {
    std::vector<Poly<Rational>> gens;
    std::size_t start = 0;
    // Using <= lets the loop take the piece after the last comma, even an empty one; after the
    // final piece start becomes size + 1 and the loop stops. For example "x-1," yields "x-1" and
    // then "", which is skipped.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string piece = text.substr(start, comma - start);
        start = comma + 1;
        if (piece.find_first_not_of(" \t") == std::string::npos) continue;
        const Expr e = simplify(piece);
        // A bare number has no variables, so it is read as a polynomial in x to give it a variable
        // set; every other expression keeps its own variables.
        std::optional<Poly<Rational>> p = e.is_number() ? expr_to_polynomial_in_variables(context_, e, {"x"})
                                                         : expr_to_polynomial(context_, e);
        if (!p) return std::string("{\"ok\":false,\"error\":\"") + json_escape("'" + piece + "' is not a polynomial") + "\"}";
        gens.push_back(std::move(*p));
    }
    if (gens.empty()) return "{\"ok\":false,\"error\":\"no valid polynomials\"}";
    std::vector<Poly<Rational>> basis;
    try {
        // over_common_variables puts all generators over one shared variable set before the basis
        // is computed. An Error thrown here becomes an ok:false reply carrying its message.
        basis = groebner_basis_or_throw(over_common_variables(std::move(gens)));
    } catch (const Error& e) {
        return std::string("{\"ok\":false,\"error\":\"") + json_escape(e.what()) + "\"}";
    }
    std::string out = "{\"ok\":true,\"basis\":[";
    for (std::size_t k = 0; k < basis.size(); ++k) {
        if (k) out += ",";
        out += "\"" + json_escape(basis[k].to_string()) + "\"";
    }
    return out + "],\"size\":" + std::to_string(basis.size()) + "}";
}

}  // namespace tovalix

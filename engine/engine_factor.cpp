// Engine::factor_json: the factor list of a polynomial in x as JSON.
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/json_escape.h"
#include "poly/factor_univariate.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

// Simplifies the text, reads it as a polynomial in x with rational coefficients, and lists each
// factor from factor_polynomial as an escaped JSON string. Text that cannot be read that way gets
// the ok:false reply.
std::string Engine::factor_json(const std::string& text) {
    const Expr e = simplify(text);
    const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(context_, e, "x");
    if (!p) return R"({"ok":false,"error":"not a univariate polynomial in x"})";
    std::string out = R"({"ok":true,"factors":[)";
    bool first = true;
    for (const Poly<Rational>& f : factor_polynomial(*p)) {
        // The first flag puts a comma before every factor except the first.
        if (!first) out += ",";
        first = false;
        out += "\"" + json_escape(f.to_string()) + "\"";
    }
    return out + "]}";
}

}  // namespace tovalix

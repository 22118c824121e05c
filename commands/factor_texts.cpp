// factor: an integer's prime factorisation or a polynomial's irreducible factors over the rationals.
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/text/infix_printer.h"
#include "poly/factor_univariate.h"
#include "poly/integer_factor.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"

namespace tovalix::core {

namespace {

// "2^3 * 3^2 * 5": primes ascending, exponents above 1 after a caret.
std::string integer_factorisation_text(const mpz_class& n) {
    std::string out;
    for (const auto& [p, e] : factor_integer(n)) {
        if (!out.empty()) out += " * ";
        out += p.get_str();
        if (e > 1) out += "^" + std::to_string(e);
    }
    return out;
}

}  // namespace

// "(f1)*(f2)*...": the factors in the order of the factor list, each printed
// in infix. Constants (integers below 2 included) come back as themselves.
std::string factor(const std::string& p) {
    Context& ctx = core_context();
    const Expr e = core_simplify(p);
    check_depth(ctx, e);
    const std::string s = expr_to_string(e);
    // The host names the command before the message, so the messages here do not.
    if (e.is_integer() && e.integer_value() > 1) return integer_factorisation_text(e.integer_value());
    if (e.is_number()) return s;
    const std::optional<Poly<Rational>> poly = expr_to_polynomial(ctx, e);
    if (!poly) {
        throw Error(ErrorCode::kInvalidArgument, s + " is neither an integer nor a polynomial");
    }
    bool constant = true;
    for (const auto& t : poly->terms) constant = constant && t.monomial.total_degree() == 0;
    if (constant) return s;
    std::vector<Poly<Rational>> list;
    try {
        list = factor_polynomial(*poly);
    } catch (const Error& error) {
        const std::string prefix = "factor: ", message = error.what();
        if (message.rfind(prefix, 0) != 0) throw;
        throw Error(error.named_code(), message.substr(prefix.size()));
    }
    std::string out;
    for (const Poly<Rational>& f : list) {
        if (!out.empty()) out += "*";
        out += "(" + expr_to_string(polynomial_to_expr(ctx, f)) + ")";
    }
    return out;
}

}  // namespace tovalix::core

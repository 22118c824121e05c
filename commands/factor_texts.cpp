// factor: an integer's prime factorisation or a polynomial's irreducible factors over the
// rationals; factor_over: a polynomial's factors over a quadratic field Q(√d).
#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/factor_over.h"
#include "commands/variable_list.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/text/infix_printer.h"
#include "poly/coefficients.h"
#include "poly/factor_over_sqrt.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "numbertheory/integer_factor.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"

namespace tovalix {

std::vector<Expr> factor_over_sqrt_extension(Context& ctx, const Expr& f, const std::string& var, const Rational& d) {
    const std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, f, var);
    if (!p) throw Error(ErrorCode::kInvalidArgument, expr_to_string(f) + " is not a polynomial in " + var);
    std::vector<Expr> out;
    if (p->is_zero()) {
        out.push_back(f);
        return out;
    }
    const Expr x = make_symbol(ctx, var);
    const Expr r = make_function_call(ctx, fn::sqrt, {make_number_node(ctx, d)});
    const Expr minus_one = make_small_integer(ctx, -1);
    for (const SqrtExtensionFactor& q : factor_over_sqrt_polynomial(*p, d)) {
        if (!q.over_extension) {
            out.push_back(polynomial_to_expr(ctx, q.polynomial));
            continue;
        }
        if (total_degree(q.polynomial) == 1) {
            // x - (u + v·√d), with A = x - u and B = -v.
            const Rational u = -constant_term(q.polynomial);
            const Rational v = -constant_term(q.sqrt_polynomial);
            const Expr root = make_add(ctx, {make_number_node(ctx, u), make_mul(ctx, {make_number_node(ctx, v), r})});
            out.push_back(make_add(ctx, {x, make_mul(ctx, {minus_one, root})}));
            continue;
        }
        out.push_back(make_add(ctx, {polynomial_to_expr(ctx, q.polynomial),
                                     make_mul(ctx, {r, polynomial_to_expr(ctx, q.sqrt_polynomial)})}));
    }
    return out;
}

}  // namespace tovalix

namespace tovalix::core {

namespace {

// "2^3 * 3^2 * 5": primes ascending, exponents above 1 after a caret; a
// negative integer starts with its unit, -12 is "-1 * 2^2 * 3".
std::string integer_factorisation_text(const mpz_class& n) {
    std::string out = n < 0 ? "-1" : "";
    const mpz_class m = abs(n);
    if (m == 1) return out;
    for (const auto& [p, e] : factor_integer(m)) {
        if (!out.empty()) out += " * ";
        out += p.get_str();
        if (e > 1) out += "^" + std::to_string(e);
    }
    return out;
}

}  // namespace

// "(f1)*(f2)^2*...": the factors in the order of the factor list, each printed
// in infix, a repeated factor once with its multiplicity as the power. Other constants (0, 1, -1, 3/4) come back as themselves.
std::string factor(const std::string& p) {
    Context& ctx = core_context();
    const Expr e = core_simplify(p);
    check_depth(ctx, e);
    // The host names the command before the message, so the messages here do not.
    if (e.is_integer() && abs(e.integer_value()) > 1) return integer_factorisation_text(e.integer_value());
    if (e.is_number()) return expr_to_string(e);
    const std::optional<Poly<Rational>> poly = expr_to_polynomial(ctx, e);
    if (!poly) {
        throw Error(ErrorCode::kInvalidArgument, expr_to_string(e) + " is neither an integer nor a polynomial");
    }
    bool constant = true;
    for (const auto& t : poly->terms) constant = constant && t.monomial.total_degree() == 0;
    if (constant) return expr_to_string(e);
    GroupedFactors list;
    try {
        list = factor_polynomial_grouped(*poly);
    } catch (const Error& error) {
        const std::string prefix = "factor: ", message = error.what();
        if (message.rfind(prefix, 0) != 0) throw;
        throw Error(error.named_code(), message.substr(prefix.size()));
    }
    // A factor of multiplicity k is printed once with the power:
    // (1 + x)^1000, not a thousand copies.
    std::string out;
    for (const auto& [g, k] : list) {
        if (!out.empty()) out += "*";
        out += "(" + expr_to_string(polynomial_to_expr(ctx, g)) + ")";
        if (k > 1) out += "^" + std::to_string(k);
    }
    return out;
}

// "(f1)*(f2)*...": the factors over Q(√d) in list order. d is an integer in
// GMP's notation (0x.., 0b.., a leading 0 for octal, a sign, blanks ignored).
std::string factor_over(const std::string& f, const std::string& var, const std::string& d) {
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    check_depth(ctx, e);
    const std::string x = read_variable(var);
    mpz_class n;
    if (n.set_str(d, 0) != 0) throw Error(ErrorCode::kInvalidArgument, "d must be an integer, not '" + d + "'");
    std::string out;
    for (const Expr& g : factor_over_sqrt_extension(ctx, e, x, Rational(n))) {
        if (!out.empty()) out += "*";
        out += "(" + expr_to_string(g) + ")";
    }
    return out;
}

}  // namespace tovalix::core

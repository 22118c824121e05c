// factor: an integer's prime factorisation or a polynomial's irreducible factors over the
// rationals; factor_over: a polynomial's factors over a quadratic field Q(√d).
#include <gmpxx.h>

#include <algorithm>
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
#include "poly/factor_multivariate.h"
#include "poly/factor_univariate.h"
#include "poly/poly_arith.h"
#include "numbertheory/integer_factor.h"
#include "simplify/expr_to_poly.h"
#include "simplify/special/sweep.h"
#include "engine/engine.h"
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

// A product of polynomials as the user wrote it (`parsed`, before
// simplification multiplies it out), factored one given factor at a time
// (factor_given_product): the terms of each factor can decide its factors
// where those of the product cannot ((x^(10^4) - 1)(x + 1) is a binomial and
// a line, its expansion a dense factorisation of degree 10^4 + 1), and
// factors of smaller degree are cheaper apart in any case. Nothing when the
// text is no such product, or a factor is no polynomial: the whole
// polynomial is then factored as before.
std::optional<GroupedFactors> factor_as_given(Context& ctx, const Expr& parsed) {
    std::vector<std::pair<Expr, uint64_t>> parts;
    // A power is taken apart before its base is simplified, which would
    // multiply it out: (x + 1)^(10^6) is the factor x + 1, a million times.
    auto small_power = [](const Expr& e) {
        return e.is_pow() && e.operand(1).is_integer() && e.operand(1).integer_value() > 0 &&
               e.operand(1).integer_value() <= (1L << 20);
    };
    auto add_part = [&](const Expr& written) {
        Expr base = written;
        uint64_t k = 1;
        while (small_power(base) && k <= (uint64_t(1) << 20)) {
            k *= base.operand(1).integer_value().get_ui();
            base = base.operand(0);
        }
        const Expr part = simplify_full(ctx, base, &default_engine().assumptions());
        if (small_power(part)) {
            parts.emplace_back(part.operand(0), k * part.operand(1).integer_value().get_ui());
        } else {
            parts.emplace_back(part, k);
        }
    };
    const Expr& e = parsed;
    if (e.is_mul()) {
        for (const Expr& part : e.operands()) add_part(part);
    } else if (e.is_pow()) {
        add_part(e);
    }
    std::size_t polynomials = 0;
    for (const auto& [part, k] : parts) polynomials += part.is_number() ? 0 : k;
    if (polynomials < 2) return std::nullopt;
    std::vector<std::string> variables;
    std::vector<std::optional<Poly<Rational>>> converted;
    for (const auto& [part, k] : parts) {
        if (part.is_number()) {
            converted.emplace_back();
            continue;
        }
        converted.push_back(expr_to_polynomial(ctx, part));
        if (!converted.back()) return std::nullopt;
        for (const std::string& v : converted.back()->variables) variables.push_back(v);
    }
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    std::vector<std::pair<Poly<Rational>, uint64_t>> given;
    std::vector<bool> occurs(variables.size(), false);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Expr& part = parts[i].first;
        std::optional<Poly<Rational>> p = part.is_number() ? expr_to_polynomial_in_variables(ctx, part, variables)
                                                           : change_variables(*converted[i], variables);
        if (!p) return std::nullopt;
        for (std::size_t v : occurring_variables(*p)) occurs[v] = true;
        given.emplace_back(std::move(*p), parts[i].second);
    }
    if (std::count(occurs.begin(), occurs.end(), true) == 0) return std::nullopt;
    return factor_given_product(given);
}

}  // namespace

// "(f1)*(f2)^2*...": the factors in the order of the factor list, each printed
// in infix, a repeated factor once with its multiplicity as the power. Other constants (0, 1, -1, 3/4) come back as themselves.
std::string factor(const std::string& p) {
    Context& ctx = core_context();
    // A factor of multiplicity k is printed once with the power:
    // (1 + x)^1000, not a thousand copies.
    auto print = [&](const GroupedFactors& list) {
        std::string out;
        for (const auto& [g, k] : list) {
            if (!out.empty()) out += "*";
            out += "(" + expr_to_string(polynomial_to_expr(ctx, g)) + ")";
            if (k > 1) out += "^" + std::to_string(k);
        }
        return out;
    };
    // The host names the command before the message, so the messages here do not.
    auto unprefixed = [](const Error& error) {
        const std::string prefix = "factor: ", message = error.what();
        if (message.rfind(prefix, 0) != 0) return error;
        return Error(error.named_code(), message.substr(prefix.size()));
    };
    Expr e;
    try {
        e = core_simplify(p);
    } catch (const Error& error) {
        // A product too large to multiply out, (x + 1)^(10^6) (x - 1), can
        // still be factored one given factor at a time.
        if (error.named_code() != ErrorCode::kResourceLimit) throw;
        std::optional<GroupedFactors> given;
        try {
            given = factor_as_given(ctx, core_parse(p));
        } catch (const Error& again) {
            throw unprefixed(again);
        }
        if (!given) throw;
        return print(*given);
    }
    check_depth(ctx, e);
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
        // A product whose expansion is a binomial is read from the
        // binomial's two terms, faster than its given factors:
        // (x - 1)(x^400 + ... + 1) is x^401 - 1.
        const std::optional<GroupedFactors> given =
            poly->terms.size() > 2 ? factor_as_given(ctx, core_parse(p)) : std::nullopt;
        list = given ? *given : factor_polynomial_grouped(*poly);
    } catch (const Error& error) {
        throw unprefixed(error);
    }
    return print(list);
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

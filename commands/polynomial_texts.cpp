// gcd, lcm, resultant and discriminant of polynomials given as text, over all
// the symbols of their arguments.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/text/infix_printer.h"
#include "numberfield/galois_group.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_mul.h"
#include "poly/resultant.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"

namespace tovalix::core {

namespace {

// The arguments as polynomials over one list: the sorted names of all their
// symbols and of `extra` ("x" when there are none). An argument that is no
// polynomial in its symbols is an Error naming it.
std::vector<Poly<Rational>> common_polynomials(const std::vector<std::string>& texts,
                                               const std::vector<std::string>& extra = {}) {
    Context& ctx = core_context();
    std::vector<Expr> exprs;
    // Each argument is read once, over its own symbols; the polynomials are
    // then carried over to the common list (reading a long sum again costs
    // as much as the first time).
    std::vector<std::optional<Poly<Rational>>> read;
    std::vector<std::string> names = extra;
    for (const std::string& text : texts) {
        const Expr e = core_parse(text);
        check_depth(ctx, e);
        std::optional<Poly<Rational>> p = expr_to_polynomial(ctx, e);
        if (p) {
            names.insert(names.end(), p->variables.begin(), p->variables.end());
        } else if (!expr_to_univariate_polynomial(ctx, e, "x")) {
            // Not even a number: a call, another symbol in a power, ...
            throw Error(ErrorCode::kInvalidArgument, expr_to_string(e) + " is not a polynomial");
        }
        exprs.push_back(e);
        read.push_back(std::move(p));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) names.push_back("x");
    std::vector<Poly<Rational>> out;
    for (std::size_t i = 0; i < exprs.size(); ++i) {
        if (read[i]) {
            out.push_back(read[i]->variables == names ? std::move(*read[i]) : change_variables(*read[i], names));
            continue;
        }
        std::optional<Poly<Rational>> p = expr_to_polynomial_in_variables(ctx, exprs[i], names);
        if (!p) throw Error(ErrorCode::kInvalidArgument, expr_to_string(exprs[i]) + " is not a polynomial");
        out.push_back(std::move(*p));
    }
    return out;
}

std::string print(const Poly<Rational>& p) { return expr_to_string(polynomial_to_expr(core_context(), p)); }

}  // namespace

// The gcd in normal form: the integer gcd of the contents times the monic gcd.
std::string gcd(const std::string& p, const std::string& q) {
    const std::vector<Poly<Rational>> pq = common_polynomials({p, q});
    return print(gcd_multivariate(pq[0], pq[1]));
}

// p*q divided by their gcd: the lcm of 2x and 3x is 6x.
std::string lcm(const std::string& p, const std::string& q) {
    const std::vector<Poly<Rational>> pq = common_polynomials({p, q});
    if (pq[0].terms.empty() || pq[1].terms.empty()) return print(pq[0].empty_like());
    return print(exact_divide_multivariate(pq[0] * pq[1], gcd_multivariate(pq[0], pq[1])));
}

// The gcd of the first two and then of every further polynomial of the list
// `more` (as split_component_list cuts it): all arguments count.
std::string gcd_all(const std::string& p, const std::string& q, const std::string& more) {
    std::vector<std::string> texts{p, q};
    for (std::string& t : split_component_list(more)) texts.push_back(std::move(t));
    // Moved, not copied: a copy of a large operand costs a heap block per term.
    std::vector<Poly<Rational>> ps = common_polynomials(texts);
    Poly<Rational> g = std::move(ps[0]);
    for (std::size_t k = 1; k < ps.size(); ++k) g = gcd_multivariate(std::move(g), std::move(ps[k]));
    return print(g);
}

// The lcm of all arguments, pair by pair: lcm(a, b, c) = lcm(lcm(a, b), c).
std::string lcm_all(const std::string& p, const std::string& q, const std::string& more) {
    std::vector<std::string> texts{p, q};
    for (std::string& t : split_component_list(more)) texts.push_back(std::move(t));
    const std::vector<Poly<Rational>> ps = common_polynomials(texts);
    Poly<Rational> l = ps[0];
    for (std::size_t k = 1; k < ps.size(); ++k) {
        if (l.terms.empty() || ps[k].terms.empty()) return print(l.empty_like());
        l = exact_divide_multivariate(l * ps[k], gcd_multivariate(l, ps[k]));
    }
    return print(l);
}

// The resultant in x, a polynomial in the other symbols.
std::string resultant(const std::string& p, const std::string& q, const std::string& variable) {
    const std::string x = read_variable(variable);
    const std::vector<Poly<Rational>> pq = common_polynomials({p, q}, {x});
    return print(resultant_sylvester(pq[0], pq[1], x));
}

// The discriminant in the variable, a polynomial in the other symbols.
std::string discriminant(const std::string& f, const std::string& variable) {
    const std::string x = read_variable(variable);
    const Poly<Rational> F = common_polynomials({f}, {x})[0];
    const auto it = std::find(F.variables.begin(), F.variables.end(), x);
    return print(discriminant_in_variable(F, static_cast<std::size_t>(it - F.variables.begin())));
}

// The name of the Galois group of f, a polynomial in the variable (or, when it
// is none, in x).
std::string galois_group(const std::string& f, const std::string& variable) {
    const std::string x = read_variable(variable);
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    check_depth(ctx, e);
    std::optional<Poly<Rational>> p = expr_to_univariate_polynomial(ctx, e, x);
    if (!p && x != "x") p = expr_to_univariate_polynomial(ctx, e, "x");
    if (!p) throw Error(ErrorCode::kInvalidArgument, expr_to_string(e) + " is not a polynomial in " + x);
    return galois_group_name(galois_group_id(*p));
}

}  // namespace tovalix::core

// The coefficient list of a polynomial in one variable, as a throwing text function.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/text/infix_printer.h"
#include "simplify/collect.h"

namespace tovalix::core {

namespace {

[[noreturn]] void not_a_polynomial(const Expr& p, const std::string& x) {
    throw Error(ErrorCode::kInvalidArgument, expr_to_string(p) + " is not a polynomial in " + x);
}

// The exponent of x in one factor of a term: 1 for x, k for x^k with k a
// non-negative integer, 0 for a factor free of x.  Anything else makes the
// expression no polynomial in x (x^(-1), x^(1/2), sin(x), ...).
std::optional<mpz_class> degree_of_factor(const Expr& factor, const std::string& x) {
    if (factor.is_symbol() && factor.name() == x) return mpz_class(1);
    if (factor.is_pow() && factor.operand(0).is_symbol() && factor.operand(0).name() == x &&
        factor.operand(1).is_integer() && sgn(factor.operand(1).integer_value()) >= 0)
        return factor.operand(1).integer_value();
    if (is_free_of_variable(factor, x)) return mpz_class(0);
    return std::nullopt;
}

}  // namespace

// The expanded expression is cut into its terms; each term is x^k times a part
// free of x, and the parts of equal k are added.  Coefficients may hold other
// symbols and calls (coeffs(a*x^2 + sin(y)*x, x) is [0, sin(y), a]).
std::string coeffs(const std::string& p, const std::string& variable) {
    const std::string x = read_variable(variable);
    Context& ctx = core_context();
    const Expr e = core_parse(p);
    check_depth(ctx, e);
    const std::size_t limit = ctx.limits().max_expand_terms;
    const Expr expanded = expand_and_collect(ctx, e, limit);

    std::map<std::size_t, std::vector<Expr>> parts;
    const auto add_term = [&](const Expr& term) {
        mpz_class degree = 0;
        std::vector<Expr> rest;
        const auto take = [&](const Expr& factor) {
            const std::optional<mpz_class> k = degree_of_factor(factor, x);
            if (!k) not_a_polynomial(e, x);
            if (*k == 0) rest.push_back(factor);
            degree += *k;
        };
        if (term.is_mul()) {
            for (const Expr& factor : term.operands()) take(factor);
        } else {
            take(term);
        }
        // One entry per degree: a degree past the term limit would be a list
        // of that many zeros.
        if (degree > static_cast<unsigned long>(limit))
            throw Error(ErrorCode::kResourceLimit, "the degree " + degree.get_str() + " in " + x +
                                                       " exceeds the limit of " + std::to_string(limit));
        const std::size_t k = degree.get_ui();
        parts[k].push_back(rest.empty() ? make_small_integer(ctx, 1) : make_mul(ctx, std::move(rest)));
    };
    if (expanded.is_add()) {
        for (const Expr& term : expanded.operands()) add_term(term);
    } else {
        add_term(expanded);
    }

    // Lowest degree first, a 0 for every missing degree up to the highest.
    const std::size_t top = parts.empty() ? 0 : parts.rbegin()->first;
    std::string out = "[";
    for (std::size_t k = 0; k <= top; ++k) {
        if (k > 0) out += ", ";
        auto it = parts.find(k);
        out += it == parts.end() ? std::string("0")
                                 : expr_to_string(collect_like_terms(ctx, make_add(ctx, it->second)));
    }
    out += "]";
    return out;
}

}  // namespace tovalix::core

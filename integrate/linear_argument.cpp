// The linear substitution u = c·x + d in front of the rule table.
#include "integrate/linear_argument.h"

#include <set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "integrate/rule_matchers.h"
#include "integrate/rule_table.h"
#include "integrate/rules_substitution.h"
#include "integrate/working_symbols.h"
#include "simplify/expand.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// The expansion of a product of sums in u stays small or is not worth doing.
constexpr std::size_t kExpansionTermLimit = 200;
// Every occurrence of the argument is replaced; an integrand with more is no
// table integrand.
constexpr std::uint64_t kReplacementLimit = 1000;

// The one linear argument of e, or a reason to give up: `conflict` when two
// different ones occur.
struct LinearArgument {
    Expr argument;
    bool conflict = false;
};

void collect_linear_argument(Context& ctx, const Expr& e, const std::string& var, LinearArgument& found) {
    if (found.conflict || is_free_of_variable(e, var)) return;
    const auto consider = [&](const Expr& t) {
        if (is_the_variable(t, var) || !match_linear_form(ctx, t, var)) return false;
        if (!found.argument)
            found.argument = t;
        else if (!(found.argument == t))
            found.conflict = true;
        return true;
    };
    if (e.is_function()) {
        for (const Expr& t : e.operands())
            if (!consider(t)) collect_linear_argument(ctx, t, var, found);
        return;
    }
    if (e.is_pow() && e.operand_count() == 2) {
        if (!is_free_of_variable(e.operand(1), var) || !consider(e.operand(0)))
            for (const Expr& t : e.operands()) collect_linear_argument(ctx, t, var, found);
        return;
    }
    for (const Expr& t : e.operands()) collect_linear_argument(ctx, t, var, found);
}

// An integral of the table: an antiderivative, or the closed form in special
// functions that a non-elementary verdict carries (Erf for exp(-u^2)).
struct TableIntegral {
    Expr value;
    bool special = false;
};

// ∫g du by the table: g whole; else the factors free of u outside; else a sum
// term by term; else, once, the expanded product.
std::optional<TableIntegral> table_integral(Context& ctx, const Expr& g, const std::string& u, bool may_expand) {
    IntegrationResult r = apply_integration_rule_slots(ctx, g, u);
    if (r.ok) return TableIntegral{std::move(r.value), false};
    if (r.non_elementary && r.value && !(r.value == g)) return TableIntegral{std::move(r.value), true};
    if (g.is_mul()) {
        std::vector<Expr> constants, rest;
        for (const Expr& factor : g.operands()) (is_free_of_variable(factor, u) ? constants : rest).push_back(factor);
        if (!constants.empty() && !rest.empty()) {
            const Expr inner = rest.size() == 1 ? rest.front() : make_mul(ctx, std::move(rest));
            std::optional<TableIntegral> G = table_integral(ctx, inner, u, may_expand);
            if (!G) return std::nullopt;
            constants.push_back(std::move(G->value));
            return TableIntegral{make_mul(ctx, std::move(constants)), G->special};
        }
    }
    if (g.is_add()) {
        std::vector<Expr> terms;
        bool special = false;
        for (const Expr& t : g.operands()) {
            std::optional<TableIntegral> G = table_integral(ctx, t, u, may_expand);
            if (!G) return std::nullopt;
            terms.push_back(std::move(G->value));
            special = special || G->special;
        }
        return TableIntegral{make_add(ctx, std::move(terms)), special};
    }
    if (!may_expand || !g.is_mul()) return std::nullopt;
    Expr expanded;
    try {
        expanded = expand(ctx, g, kExpansionTermLimit);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (expanded == g || !expanded.is_add()) return std::nullopt;
    return table_integral(ctx, expanded, u, false);
}

}  // namespace

std::optional<IntegrationResult> integrate_by_linear_argument(Context& ctx, const Expr& integrand,
                                                              const std::string& var) {
    LinearArgument found;
    collect_linear_argument(ctx, integrand, var, found);
    if (found.conflict || !found.argument) return std::nullopt;
    const Expr t = found.argument;
    std::optional<std::pair<Expr, Expr>> form = match_linear_form(ctx, t, var);
    if (!form) return std::nullopt;
    const auto& [c, d] = *form;

    std::set<std::string> taken = free_symbol_names(integrand);
    taken.insert(var);
    const std::string u_name = fresh_working_name("_ivt", taken);
    const Expr u = make_symbol(ctx, u_name);
    const Expr minus_one = make_small_integer(ctx, -1);
    // x = (u − d)/c wherever x is not inside t.
    const Expr x_of_u = make_mul(ctx, {make_add(ctx, {u, make_mul(ctx, {minus_one, d})}), make_pow(ctx, c, minus_one)});
    Expr g;
    try {
        g = substitute_variable(ctx, replace_with_limit(ctx, integrand, t, u, kReplacementLimit), var, x_of_u);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (!is_free_of_variable(g, var)) return std::nullopt;
    std::optional<TableIntegral> G = table_integral(ctx, g, u_name, true);
    if (!G) return std::nullopt;
    Expr value = make_mul(ctx, {make_pow(ctx, c, minus_one), substitute_variable(ctx, G->value, u_name, t)});
    const char* method = "∫f(a·x+b) dx = (1/a)·F(a·x+b)";
    if (G->special) return IntegrationResult{false, std::move(value), method, true};
    return antiderivative_result(std::move(value), method);
}

}  // namespace tovalix

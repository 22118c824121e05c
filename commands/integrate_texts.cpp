// The integration command as throwing text functions: the antiderivative from
// the core engine (checked, cached), or the unevaluated Int(f, x); the
// definite integral, or an Error saying why there is none.
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/infinity.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/named_constants.h"
#include "expr/text/infix_printer.h"

namespace tovalix::core {

namespace {

bool is_nan_name(const std::string& name) { return name == "NaN" || name == "nan"; }

Expr parse_integration_bound(const std::string& text) {
    // The words of infinity (inf, Inf, infinity, Infinity, with a sign) are
    // the Symbol infinity or its negative; every other text is an expression,
    // whose infinite spellings integration_bound_point reads in turn.
    Context& ctx = core_context();
    if (const std::optional<int> sign = infinity_text_sign(text)) {
        const Expr inf = make_symbol(ctx, "infinity");
        return *sign > 0 ? inf : make_mul(ctx, {make_small_integer(ctx, -1), inf});
    }
    const Expr bound = core_parse(text);
    // NaN stands for no number: an integral up to it has no value.
    for (const std::string& name : free_symbol_names(bound))
        if (is_nan_name(name)) throw Error(ErrorCode::kInvalidArgument, "NaN is no integration bound");
    return bound;
}

}  // namespace

std::optional<std::vector<std::string>> integration_variables(const std::string& text) {
    std::vector<std::string> names;
    try {
        names = read_variable_list(text);
    } catch (const Error&) {
        return std::nullopt;
    }
    if (names.size() == 1) {
        const std::string& name = names[0];
        if (is_pi_name(name) || is_nan_name(name) || infinity_text_sign(name)) return std::nullopt;
    }
    return names;
}

std::string integrate(const std::string& e, const std::string& var) { return integrate_in(e, {read_variable(var)}); }

std::string integrate_in(const std::string& f, const std::vector<std::string>& vars) {
    if (vars.empty()) throw Error(ErrorCode::kInvalidArgument, "no variable of integration");
    // The engine parses the text once; each further integral goes on from the
    // expression of the one before.
    Expr result = on_core_text(f, [&](Engine& engine) { return engine.integrate(f, vars.front()); });
    for (std::size_t i = 1; i < vars.size(); ++i) result = default_engine().integrate(result, vars[i]);
    return expr_to_string(result);
}

std::string integrate_definite(const std::string& f, const std::string& var, const std::string& a,
                               const std::string& b) {
    return integrate_definite_in(f, read_variable(var), a, b);
}

std::string integrate_definite_in(const std::string& f, const std::string& x, const std::string& a,
                                  const std::string& b) {
    const Expr lower = parse_integration_bound(a);
    const Expr upper = parse_integration_bound(b);
    if (!is_free_of_variable(lower, x) || !is_free_of_variable(upper, x))
        throw Error(ErrorCode::kInvalidArgument, "the bounds must not hold the variable of integration");
    const DefiniteIntegralResult r =
        on_core_text(f, [&](Engine& engine) { return engine.integrate_definite(f, x, lower, upper); });
    if (r.ok) return expr_to_string(r.value);
    if (r.divergent) {
        std::string message = "the integral diverges";
        if (r.principal_value) message += "; its Cauchy principal value is " + expr_to_string(r.principal_value);
        throw Error(ErrorCode::kDomainError, message);
    }
    throw Error(ErrorCode::kNotImplemented, "no closed form found (" + r.method + ")");
}

}  // namespace tovalix::core

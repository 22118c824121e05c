// The integration command as a throwing text function: the antiderivative from the core
// engine (checked, cached), or the unevaluated Int(f, x) when no method succeeds; the
// definite integral, or an Error saying why there is none.
#include <optional>
#include <string>

#include "base/error.h"
#include "calculus/infinity.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "integrate/definite_integral.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "engine/engine.h"
#include "expr/text/infix_printer.h"

namespace tovalix::core {

std::string integrate(const std::string& e, const std::string& var) {
    const std::string x = read_variable(var);
    // Parsed here first for the position of a syntax error; the engine parses
    // the text again under its cache key.
    core_parse(e);
    return expr_to_string(default_engine().integrate(e, x));
}

namespace {

Expr parse_integration_bound(const std::string& text) {
    // The words of infinity (inf, Inf, infinity, Infinity, with a sign) are
    // the Symbol infinity or its negative; every other text is an expression,
    // whose infinite spellings integration_bound_point reads in turn.
    if (const std::optional<int> sign = infinity_text_sign(text)) {
        Context& ctx = core_context();
        const Expr inf = make_symbol(ctx, "infinity");
        return *sign > 0 ? inf : make_mul(ctx, {make_small_integer(ctx, -1), inf});
    }
    return core_parse(text);
}

}  // namespace

std::string integrate_definite(const std::string& f, const std::string& var, const std::string& a,
                               const std::string& b) {
    Context& ctx = core_context();
    const std::string x = read_variable(var);
    const Expr integrand = core_parse(f);
    const Expr lower = parse_integration_bound(a);
    const Expr upper = parse_integration_bound(b);
    if (!is_free_of_variable(lower, x) || !is_free_of_variable(upper, x))
        throw Error(ErrorCode::kInvalidArgument, "the bounds must not hold the variable of integration");
    const DefiniteIntegralResult r = definite_integral(ctx, integrand, x, lower, upper);
    if (r.ok) return expr_to_string(r.value);
    if (r.divergent) {
        std::string message = "the integral diverges";
        if (r.principal_value) message += "; its Cauchy principal value is " + expr_to_string(r.principal_value);
        throw Error(ErrorCode::kDomainError, message);
    }
    throw Error(ErrorCode::kNotImplemented, "no closed form found (" + r.method + ")");
}

}  // namespace tovalix::core

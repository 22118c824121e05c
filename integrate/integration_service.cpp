// The antiderivative the integrate command shows: the front door's answer, or nothing.
#include "integrate/integration_service.h"

#include <vector>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "integrate/integrate_basic.h"

namespace tovalix {

namespace {

std::optional<Expr> front_door_answer(Context& ctx, const Expr& integrand, const std::string& var) {
    IntegrationResult r = integrate_front_door(ctx, integrand, var);
    if (!r.value) return std::nullopt;
    // A verdict is shown when it carries a closed form in special functions
    // (the front door has checked it); one carrying the integrand stays Int(f, x).
    if (!r.ok && (!r.non_elementary || r.value == integrand)) return std::nullopt;
    return std::move(r.value);
}

}  // namespace

std::optional<Expr> integrate_checked(Context& ctx, const Expr& integrand, const std::string& var) {
    if (std::optional<Expr> r = front_door_answer(ctx, integrand, var)) return r;
    // The verdicts know exp(x^2), not -exp(x^2): a factor free of the
    // variable is taken out and the rest tried alone.
    if (!integrand.is_mul()) return std::nullopt;
    std::vector<Expr> constant, rest;
    for (const Expr& f : integrand.operands()) (is_free_of_variable(f, var) ? constant : rest).push_back(f);
    if (constant.empty() || rest.empty()) return std::nullopt;
    const std::optional<Expr> r = front_door_answer(ctx, make_mul(ctx, std::move(rest)), var);
    if (!r) return std::nullopt;
    constant.push_back(*r);
    return make_mul(ctx, std::move(constant));
}

}  // namespace tovalix

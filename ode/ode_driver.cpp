// One dsolve request: the equation and its conditions read, the solver chains run, the conditions imposed.
#include "ode/ode_driver.h"

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "base/text_trim.h"
#include "expr/builders.h"
#include "ode/laplace_ivp.h"
#include "ode/nonlinear_first_order.h"
#include "ode/ode_auto.h"
#include "ode/ode_conditions.h"
#include "ode/ode_reader.h"

namespace tovalix {

namespace {

bool is_name(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Equations that are not linear, and first-order linear ones the linear
// chain left unsolved: the non-linear first-order solver, for y alone.
ODEResult solve_nonlinear(Context& ctx, const OdeEquation& equation, const std::string& x, const std::string& y,
                          std::size_t order) {
    if (order == 1 && y == "y") return solve_ode_first_order_nonlinear(ctx, equation, x);
    ODEResult r;
    r.method = "unknown";
    r.description = order == 1 ? "the first-order non-linear solvers read the function y only"
                               : "non-linear equations of order " + std::to_string(order) + " are not solved";
    return r;
}

int highest_order(const Expr& e, const std::string& x, const std::string& y) {
    int best = ode_derivative_order(e, x, y);
    for (const Expr& op : e.operands()) best = std::max(best, highest_order(op, x, y));
    return best;
}

}  // namespace

ODEResult solve_ode(Context& ctx, const std::string& equation, const std::vector<std::string>& condition_texts,
                    const std::string& x, const std::string& y) {
    if (!is_name(x)) throw Error(ErrorCode::kInvalidArgument, "the variable '" + x + "' is not a name");
    if (x == y) throw Error(ErrorCode::kInvalidArgument, "the variable must not be named " + y);
    std::vector<OdeGeneralCondition> conditions;
    for (const std::string& text : condition_texts) {
        OdeGeneralCondition c;
        if (!parse_ode_condition(ctx, text, y, c))
            throw Error(ErrorCode::kInvalidArgument, "cannot read the condition " + trim_blanks(text));
        conditions.push_back(std::move(c));
    }
    const OdeEquation eq = parse_ode_equation(ctx, equation, x, y);
    const int order = std::max(highest_order(eq.lhs, x, y), highest_order(eq.rhs, x, y));
    if (order < 1) throw Error(ErrorCode::kInvalidArgument, "no derivative of " + y + "; write the equation as text");

    ODEResult result;
    std::vector<Expr> coeffs;
    Expr rhs;
    const Expr E = make_sub(ctx, eq.lhs, eq.rhs);
    if (ode_extract_coeffs(ctx, E, x, y, coeffs, rhs)) {
        result = solve_ode_auto(ctx, coeffs, rhs, x, y);
        if (!result.usable() && coeffs.size() == 2) {
            ODEResult nonlinear = solve_nonlinear(ctx, eq, x, y, 1);
            if (!nonlinear.usable()) nonlinear.description = result.description + "; " + nonlinear.description;
            result = std::move(nonlinear);
        }
    } else {
        result = solve_nonlinear(ctx, eq, x, y, static_cast<std::size_t>(order));
    }
    if (conditions.empty() || !result.usable()) return result;
    // Initial values at 0 of a constant-coefficient equation: the Laplace route first.
    if (std::optional<ODEResult> ivp = solve_ode_laplace_initial_values(ctx, coeffs, rhs, conditions, x)) return *ivp;
    if (result.solutions.size() == 1) return apply_conditions(ctx, result, conditions, &eq, x, y);
    // Several general solutions (the branches of an equation solved for y'):
    // the conditions are imposed on each, and every particular solution kept.
    ODEResult all;
    for (const Expr& general : result.solutions) {
        ODEResult one = result;
        one.solutions = {general};
        ODEResult particular = apply_conditions(ctx, one, conditions, &eq, x, y);
        if (!particular.usable()) {
            if (all.description.empty()) all.description = particular.description;
            continue;
        }
        if (!all.solved) {
            all.method = particular.method;
            all.description = particular.description;
            all.implicit = particular.implicit;
            all.solved = true;
        }
        for (const Expr& s : particular.solutions)
            if (std::find(all.solutions.begin(), all.solutions.end(), s) == all.solutions.end())
                all.solutions.push_back(s);
    }
    return all;
}

}  // namespace tovalix

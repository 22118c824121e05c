// One dsolve request: the equation and its conditions read, the solver chains run, the conditions imposed.
#include "ode/ode_driver.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "base/error.h"
#include "base/text_trim.h"
#include "expr/builders.h"
#include "ode/laplace_ivp.h"
#include "ode/nonlinear_first_order.h"
#include "ode/ode_auto.h"
#include "ode/ode_conditions.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "simplify/canonical_simplify.h"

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

// The conditions imposed on the relation Phi(x, y, C) = 0 of an explicit
// answer; unset when they give no particular relation, or its value at the
// point is undefined.
std::optional<ODEResult> relation_through(Context& ctx, const ODEResult& general,
                                          const std::vector<OdeGeneralCondition>& conditions, const OdeEquation& eq,
                                          const std::string& x, const std::string& y) {
    ODEResult relation = general;
    relation.solutions = {general.implicit_relation};
    relation.implicit = true;
    relation.implicit_relation = Expr();
    try {
        // The explicit answer was checked, not the relation behind it.
        if (verify_ode_solution(ctx, eq, general.implicit_relation, true, x, y) != OdeVerdict::verified)
            return std::nullopt;
        ODEResult particular = apply_conditions(ctx, relation, conditions, &eq, x, y);
        if (particular.usable()) return particular;
    } catch (const Error& e) {
        if (e.named_code() != ErrorCode::kDomainError && e.named_code() != ErrorCode::kIndeterminateForm) throw;
    }
    return std::nullopt;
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
    // Several general solutions (the branches of a root solved for y, or of
    // an equation solved for y'): the conditions are imposed on each, and
    // every particular solution kept; then on the equilibrium family, whose
    // solution meeting the conditions (y' = y^2 with y(0) = 0 has y = 0
    // alone) comes after them, checked like every answer.
    std::vector<ODEResult> generals;
    for (const Expr& general : result.solutions) {
        ODEResult one = result;
        one.solutions = {general};
        generals.push_back(std::move(one));
    }
    if (result.equilibrium_family) {
        ODEResult family;
        family.solved = true;
        family.solutions = {result.equilibrium_family};
        generals.push_back(std::move(family));
    }
    ODEResult all;
    std::optional<ODEResult> first_failure;
    for (std::size_t i = 0; i < generals.size(); ++i) {
        ODEResult particular = apply_conditions(ctx, generals[i], conditions, &eq, x, y);
        if (!particular.usable()) {
            if (!first_failure) first_failure = std::move(particular);
            continue;
        }
        const bool equilibrium = i == result.solutions.size();
        if (!all.solved) {
            all = particular;
            all.solutions.clear();
            if (equilibrium) all.description = "condition met by an equilibrium solution";
        } else if (equilibrium) {
            all.description += "; an equilibrium solution meets it as well";
        }
        for (Expr s : particular.solutions) {
            if (all.implicit && !particular.implicit) s = canonical_simplify(ctx, make_sub(ctx, make_symbol(ctx, y), s));
            if (std::find(all.solutions.begin(), all.solutions.end(), s) == all.solutions.end())
                all.solutions.push_back(s);
        }
    }
    if (!all.solved && result.implicit_relation && !result.implicit) {
        // No branch solved for y meets the conditions, nor an equilibrium:
        // the relation they came from may, through a point where each
        // branch holds on one side only.
        if (std::optional<ODEResult> particular = relation_through(ctx, result, conditions, eq, x, y)) return *particular;
    }
    if (!all.solved && first_failure) return *first_failure;
    return all;
}

}  // namespace tovalix

// The non-linear first-order solver: the equation read into y' = F and the forms tried in a fixed order, every answer checked.
#include "ode/nonlinear_first_order.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "expr/text/infix_printer.h"
#include "ode/abel.h"
#include "ode/answer_form.h"
#include "ode/bernoulli.h"
#include "ode/clairaut.h"
#include "ode/exact_first_order.h"
#include "ode/first_order_linear.h"
#include "ode/first_order_equation.h"
#include "ode/homogeneous_first_order.h"
#include "ode/ode_reader.h"
#include "ode/ode_verify.h"
#include "ode/riccati.h"
#include "ode/separable.h"
#include "ode/slope_branches.h"
#include "ode/y_power_split.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {

namespace {

using Attempt = std::optional<ODEResult> (*)(Context&, const FirstOrderEquation&);

struct Step {
    const char* name;
    Attempt attempt;
};

// K*y' + L: the cofactors of y' among the terms of the left side, and the rest.
void split_left_side(Context& ctx, FirstOrderEquation& eq) {
    eq.K = make_small_integer(ctx, 0);
    eq.L = make_small_integer(ctx, 0);
    const std::vector<Expr> terms = terms_of(eq.lhs);
    for (const Expr& t : terms) {
        const Expr k = factor_coefficient(ctx, eq.D, t);
        if (is_zero_number(k))
            eq.L = make_add(ctx, {eq.L, t});
        else
            eq.K = make_add(ctx, {eq.K, k});
    }
}

// The answer's verdict against the equation as read, each solution put into
// the form in which it is shown first, so that what is checked is what is
// returned. The solutions are the branches of one relation solved for y
// (both signs of a square root): one that fails or cannot be checked is
// dropped, and the answer holds when one is left; where none is, the
// relation they were solved from answers when it holds. The verdict of the
// first branch otherwise.
OdeVerdict check(Context& ctx, const FirstOrderEquation& eq, ODEResult& r);

// Every explicit branch failed: y = cosh(x + C) and y = -cosh(x + C) each
// solve y' = sqrt(y^2 - 1) on one side of x = -C only, while the relation
// log|y + sqrt(y^2 - 1)| = x + C holds on both.
bool relation_answers(Context& ctx, const FirstOrderEquation& eq, ODEResult& r) {
    if (r.implicit || !r.implicit_relation) return false;
    ODEResult relation = r;
    relation.solutions = {r.implicit_relation};
    relation.implicit = true;
    relation.implicit_relation = Expr();
    relation.description += "; implicit, as no branch solved for y holds on both sides";
    if (check(ctx, eq, relation) != OdeVerdict::verified) return false;
    r = std::move(relation);
    return true;
}

OdeVerdict check(Context& ctx, const FirstOrderEquation& eq, ODEResult& r) {
    std::vector<Expr> kept;
    OdeVerdict first = OdeVerdict::verified;
    for (std::size_t i = 0; i < r.solutions.size(); ++i) {
        // Multiplied out where that reads shorter (tan(4*(x + C)) stays,
        // rather than becoming sin/cos of 4*C + 4*x).
        const Expr shown = ode_answer_form(ctx, r.solutions[i]);
        const Expr plain = canonical_simplify(ctx, r.solutions[i]);
        const Expr s = expr_to_string(shown).size() <= expr_to_string(plain).size() ? shown : plain;
        const OdeVerdict v = verify_ode_solution(ctx, OdeEquation{eq.lhs, eq.rhs}, s, r.implicit, eq.x, "y");
        if (i == 0) first = v;
        if (v == OdeVerdict::verified) kept.push_back(s);
    }
    if (kept.empty()) return relation_answers(ctx, eq, r) ? OdeVerdict::verified : first;
    r.solutions = std::move(kept);
    return OdeVerdict::verified;
}

std::string verdict_note(const char* name, OdeVerdict v) {
    return std::string(name) + ": its answer " + (v == OdeVerdict::refuted ? "failed the check" : "could not be checked");
}

// The chain after the Bernoulli test, on y' = F.
std::optional<ODEResult> run_steps(Context& ctx, const FirstOrderEquation& eq, const std::vector<Step>& steps,
                                   std::string& notes) {
    for (const Step& step : steps) {
        std::optional<ODEResult> r = step.attempt(ctx, eq);
        if (!r || !r->usable()) continue;
        const OdeVerdict v = check(ctx, eq, *r);
        if (v == OdeVerdict::verified) return r;
        notes += "; " + verdict_note(step.name, v);
    }
    return std::nullopt;
}

ODEResult unsolved(std::string description) {
    ODEResult r;
    r.description = std::move(description);
    return r;
}

// y' = F (eq.F set): Bernoulli, then the Riccati forms, then separable,
// homogeneous, exact, Riccati with coefficients in x and Abel; every answer
// checked against eq.lhs = eq.rhs.
ODEResult solve_explicit_slope(Context& ctx, FirstOrderEquation& eq, std::string notes) {
    if (const std::optional<BernoulliForm> b = bernoulli_form(ctx, eq.F)) {
        ODEResult r = solve_ode_bernoulli(ctx, make_neg(ctx, b->U), b->V, make_small_integer(ctx, b->n), eq.x);
        if (!r.usable()) return r;
        const OdeVerdict v = check(ctx, eq, r);
        if (v == OdeVerdict::verified) return r;
        return unsolved("Bernoulli: " + verdict_note("Bernoulli substitution", v));
    }

    static const std::vector<Step> riccati_steps{
        {"Riccati (constant coefficients)", solve_riccati_constant},
        {"Riccati (Euler type)", solve_riccati_euler_type},
    };
    if (std::optional<ODEResult> r = run_steps(ctx, eq, riccati_steps, notes)) return *r;

    eq.F = split_exponential_of_sum(ctx, eq.F, eq.x);
    static const std::vector<Step> later_steps{
        {"separable (A·y²+C)", solve_separable_square_plus_constant},
        {"separable", solve_separable},
        {"homogeneous", solve_homogeneous},
        {"exact", solve_exact},
        {"Riccati (coefficients in x)", solve_riccati_variable},
        {"Abel", solve_abel},
    };
    if (std::optional<ODEResult> r = run_steps(ctx, eq, later_steps, notes)) return *r;
    return unsolved("nonlinear first-order ODE unsupported" + notes);
}

// One branch y' = g of an equation solved for y': a g linear in y by the
// first-order linear solver, any other by the chain above; the answer is
// checked against the whole equation, not the branch (y = (x + C)^2 solves
// y'^2 = 4*y, and y' = 2*sqrt(y) only where x + C > 0).
ODEResult solve_branch(Context& ctx, FirstOrderEquation eq, const Expr& g, std::string notes) {
    eq.K = make_small_integer(ctx, 1);
    eq.L = make_small_integer(ctx, 0);
    eq.R = g;
    eq.F = canonical_simplify(ctx, g);
    if (const std::optional<std::vector<Expr>> c = y_polynomial_coefficients(ctx, eq.F, 1)) {
        ODEResult r = solve_ode_first_order_linear(ctx, make_neg(ctx, (*c)[1]), (*c)[0], eq.x);
        if (r.usable()) {
            const OdeVerdict v = check(ctx, eq, r);
            if (v == OdeVerdict::verified) return r;
            notes += "; " + verdict_note("first-order linear", v);
        }
    }
    return solve_explicit_slope(ctx, eq, std::move(notes));
}

// The equation solved for y' (ode/slope_branches.h) and each branch solved:
// every solution of every branch, each once; explicit ones written y - Y
// when another branch answers implicitly. Unsolved, naming the branch, when
// one branch is not solved: no branch is dropped.
ODEResult solve_slope_branches(Context& ctx, const FirstOrderEquation& eq, const std::string& notes) {
    const SlopeBranches branches = solve_for_slope(ctx, make_sub(ctx, eq.lhs, eq.rhs), eq.D);
    if (branches.slopes.empty()) return unsolved(branches.why);
    std::vector<ODEResult> answers;
    for (const Expr& g : branches.slopes) {
        ODEResult r = solve_branch(ctx, eq, g, notes);
        if (!r.usable()) return unsolved("the branch y' = " + expr_to_string(g) + " is not solved: " + r.description);
        answers.push_back(std::move(r));
    }
    ODEResult all;
    all.solved = true;
    for (const ODEResult& r : answers) all.implicit = all.implicit || r.implicit;
    for (const ODEResult& r : answers) {
        for (Expr s : r.solutions) {
            if (all.implicit && !r.implicit) s = canonical_simplify(ctx, make_sub(ctx, eq.Y, s));
            bool seen = false;
            for (const Expr& t : all.solutions) seen = seen || t == s;
            if (!seen) all.solutions.push_back(s);
        }
    }
    all.method = answers.size() == 1 ? answers[0].method : "solved for y'";
    all.description = "solved for y': " + std::to_string(answers.size()) + " branch(es)";
    for (const ODEResult& r : answers) all.description += "; " + r.description;
    return all;
}

}  // namespace

ODEResult solve_ode_first_order_nonlinear(Context& ctx, const std::string& ode, const std::string& x) {
    if (ode.find('=') == std::string::npos) return unsolved("not an equation");
    OdeEquation equation;
    try {
        equation = parse_ode_equation(ctx, ode, x, "y");
    } catch (const Error& e) {
        if (e.code() != static_cast<int>(ErrorCode::kParseError)) throw;
        return unsolved("nonlinear parse failed");
    }
    return solve_ode_first_order_nonlinear(ctx, equation, x);
}

ODEResult solve_ode_first_order_nonlinear(Context& ctx, const OdeEquation& equation, const std::string& x) {
    FirstOrderEquation eq;
    eq.lhs = equation.lhs;
    eq.rhs = equation.rhs;
    eq.x = x;
    eq.X = make_symbol(ctx, x);
    eq.Y = make_symbol(ctx, "y");
    eq.D = make_function_call(ctx, fn::diff, {eq.Y, eq.X});
    std::string notes;

    if (std::optional<ODEResult> r = solve_clairaut(ctx, eq)) {
        const OdeVerdict v = check(ctx, eq, *r);
        if (v == OdeVerdict::verified) return *r;
        notes += "; " + verdict_note("Clairaut", v);
    }

    split_left_side(ctx, eq);
    eq.R = eq.rhs;
    // y' alone on the right, squared, in a product with itself or inside a
    // function: the equation is solved for y' first.
    const bool linear_in_slope = !is_zero_number(eq.K) && !ode_mentions_derivative(eq.K, x, "y") &&
                                 !ode_mentions_derivative(eq.L, x, "y") && !ode_mentions_derivative(eq.R, x, "y");
    if (!linear_in_slope) return solve_slope_branches(ctx, eq, notes);
    eq.F = canonical_simplify(ctx, make_mul(ctx, {make_add(ctx, {eq.R, make_neg(ctx, eq.L)}),
                                                  make_pow(ctx, eq.K, make_small_integer(ctx, -1))}));
    return solve_explicit_slope(ctx, eq, notes);
}

}  // namespace tovalix

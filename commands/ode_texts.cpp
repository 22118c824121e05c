// The ODE commands as text: dsolve, an equation with its conditions after top-level commas, and
// SolveLinearSystem, dx/dt = A*x for a rational matrix literal.
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/text/infix_printer.h"
#include "matrix/expr_matrix.h"
#include "ode/linear_systems.h"
#include "ode/ode_driver.h"

namespace tovalix::core {

std::string dsolve(const std::string& text, const std::string& var) { return dsolve_with_conditions(text, {}, var); }

std::string dsolve_with_conditions(const std::string& equation_text, const std::vector<std::string>& condition_texts,
                                   const std::string& var) {
    const std::string x = read_variable(var);
    // Conditions written after the equation, in its own text, come first.
    std::vector<std::string> conditions = split_component_list(equation_text);
    if (conditions.empty()) throw Error(ErrorCode::kInvalidArgument, "no equation given");
    const std::string equation = conditions.front();
    conditions.erase(conditions.begin());
    for (const std::string& text : condition_texts)
        for (std::string& piece : split_component_list(text)) conditions.push_back(std::move(piece));
    const ODEResult r = solve_ode(core_context(), equation, conditions, x, "y");
    if (!r.usable()) throw Error(ErrorCode::kUnsupported, r.description);
    // An implicit answer is the equation Phi == 0; several particular
    // solutions (a condition with more than one root) are all shown.
    std::vector<std::string> items;
    for (const Expr& s : r.solutions) items.push_back(expr_to_string(s) + (r.implicit ? " == 0" : ""));
    if (items.size() == 1) return items[0];
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "; " : "") + items[i];
    return out + "]";
}

std::string solve_linear_system(const std::string& a) {
    Context& ctx = core_context();
    const ExprMatrix m = parse_expr_matrix(ctx, a);
    for (const Expr& e : m.entries) check_depth(ctx, e);
    if (m.rows == 0) throw Error(ErrorCode::kInvalidArgument, "invalid matrix");
    if (!all_numbers(m)) throw Error(ErrorCode::kInvalidArgument, "the matrix must have rational entries");
    const ODESystemResult r = solve_linear_ode_system(ctx, to_rational_matrix(m), "t");
    if (!r.solved) throw Error(ErrorCode::kUnsupported, r.method);
    std::string out = "[";
    for (std::size_t i = 0; i < r.components.size(); ++i) out += (i ? ", " : "") + expr_to_string(r.components[i]);
    return out + "]";
}

}  // namespace tovalix::core

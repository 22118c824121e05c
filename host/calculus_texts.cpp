// The core derivative commands as throwing text functions: diff in its forms,
// gradient, jacobian and hessian, computed in the core Context and printed infix.
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/derivative_matrices.h"
#include "calculus/differentiate.h"
#include "expr/text/infix_printer.h"
#include "host/core_engine.h"
#include "host/core_texts.h"
#include "host/variable_list.h"
#include "simplify/collect.h"

namespace tovalix::core {

using host::core_context;
using host::core_parse;

namespace {

// Equal factors merged into powers and like terms collected.  The derivative
// rules write every product rule term out, so without this an answer shows
// "c*u - c*u" and the n-th derivative doubles its terms at every step.
Expr tidy(Context& ctx, const Expr& e) {
    return collect_like_terms(ctx, combine_like_factors(ctx, e));
}

[[noreturn]] void throw_order_too_large(std::uint64_t order) {
    throw Error(error_code::kResourceLimit, "derivative order " + std::to_string(order) +
                                                " exceeds the limit of " +
                                                std::to_string(max_derivative_order()));
}

// One derivative after another, collected after each step.
Expr differentiate_in_turn(Context& ctx, Expr g, const std::vector<std::string>& vars) {
    for (const std::string& var : vars) {
        g = tidy(ctx, differentiate(ctx, g, var));
    }
    return g;
}

ExprMatrix tidy_all(Context& ctx, ExprMatrix rows) {
    for (auto& row : rows)
        for (Expr& entry : row) entry = tidy(ctx, entry);
    return rows;
}

std::string print_list(const std::vector<Expr>& entries) {
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ", ";
        out += expr_to_string(entries[i]);
    }
    out += "]";
    return out;
}

std::string print_matrix(const ExprMatrix& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += "; ";
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            if (j > 0) out += ", ";
            out += expr_to_string(rows[i][j]);
        }
    }
    out += "]";
    return out;
}

}  // namespace

std::string diff(const std::string& f, const std::string& var, int n) {
    Context& ctx = core_context();
    if (n > max_derivative_order()) throw_order_too_large(static_cast<std::uint64_t>(n));
    Expr g = core_parse(f);
    // n <= 0: nothing to differentiate, the parsed text is printed again.
    for (int i = 0; i < n; ++i) {
        if (g.is_number() && i > 0) return "0";
        g = tidy(ctx, differentiate(ctx, g, var));
    }
    return expr_to_string(g);
}

std::string diff_mixed(const std::string& f, const std::vector<std::string>& vars) {
    Context& ctx = core_context();
    // Each entry is one derivative: a list longer than the order limit is
    // refused before any work, as an n-th derivative of that order would be.
    if (static_cast<std::uint64_t>(vars.size()) > static_cast<std::uint64_t>(max_derivative_order()))
        throw_order_too_large(vars.size());
    return expr_to_string(differentiate_in_turn(ctx, core_parse(f), vars));
}

std::string gradient(const std::string& f, const std::string& vars) {
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    std::vector<Expr> g = gradient_vector(ctx, e, host::split_variable_list(vars));
    for (Expr& entry : g) entry = tidy(ctx, entry);
    return print_list(g);
}

std::string jacobian(const std::string& fs, const std::string& vars) {
    Context& ctx = core_context();
    std::vector<Expr> functions;
    for (const std::string& piece : host::split_component_list(fs)) functions.push_back(core_parse(piece));
    return print_matrix(tidy_all(ctx, jacobian_matrix(ctx, functions, host::split_variable_list(vars))));
}

std::string hessian(const std::string& f, const std::string& vars) {
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    return print_matrix(tidy_all(ctx, hessian_matrix(ctx, e, host::split_variable_list(vars))));
}

}  // namespace tovalix::core

// The core derivative commands as throwing text functions: diff in its forms,
// gradient, jacobian and hessian, computed in the core Context and printed infix.
#include <string>
#include <vector>

#include "base/error.h"
#include "calculus/derivative_matrices.h"
#include "calculus/differentiate.h"
#include "calculus/series_expand.h"
#include "expr/text/infix_printer.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "engine/engine.h"

namespace tovalix::core {

namespace {

// The derivative matrices are built from plain derivatives: each entry is
// collected as the n-th derivative collects its steps.
DerivativeMatrix collect_all(Context& ctx, DerivativeMatrix rows) {
    // Each entry is replaced in place; the matrix is taken by value, so the caller's matrix comes
    // back collected.
    for (auto& row : rows)
        for (Expr& entry : row) entry = collect_derivative_terms(ctx, entry);
    return rows;
}

// Entries are joined by ", " inside brackets; an empty list prints as "[]".
std::string print_list(const std::vector<Expr>& entries) {
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ", ";
        out += expr_to_string(entries[i]);
    }
    out += "]";
    return out;
}

// Rows are separated by "; " and entries by ", ", so a 2 x 2 matrix prints as "[a, b; c, d]"; no
// rows give "[]".
std::string print_matrix(const DerivativeMatrix& rows) {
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

std::optional<std::int64_t> derivative_order(const std::string& text) {
    const Expr n = core_parse(text);
    // A text that parses to no number returns nothing, so the caller reads it as variable names
    // instead.
    if (!n.is_number()) return std::nullopt;
    if (!n.is_integer()) throw Error(ErrorCode::kInvalidArgument, "the order must be a whole number, not " + text);
    if (sgn(n.integer_value()) < 0) throw Error(ErrorCode::kInvalidArgument, "the order must be at least 0");
    // The checks run in order (whole number, then sign, then upper bound), so "-3/2" reports the
    // whole-number error first.
    if (n.integer_value() > max_derivative_order())
        throw Error(ErrorCode::kResourceLimit, "the order must be at most " + std::to_string(max_derivative_order()));
    return n.integer_value().get_si();
}

std::string diff(const std::string& f, const std::string& var, int n) {
    // n <= 0: nothing to differentiate, the parsed text is printed again.
    if (n <= 0) return expr_to_string(core_parse(f));
    // The limit is checked before the list of n names is built, so a huge n fails without
    // allocating it.
    require_derivative_order_within_limit(static_cast<std::uint64_t>(n));
    // n copies of the variable: diff(f, "x", 3) becomes diff_mixed(f, {x, x, x}), three
    // derivatives in x.
    return diff_mixed(f, std::vector<std::string>(static_cast<std::size_t>(n), var));
}

std::string diff_mixed(const std::string& f, const std::vector<std::string>& vars) {
    // The engine parses f itself; on_core_text turns a syntax error into core_parse's form with
    // its column.
    return expr_to_string(on_core_text(f, [&](Engine& engine) { return engine.differentiate(f, vars); }));
}

std::string gradient(const std::string& f, const std::string& vars) {
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    std::vector<Expr> g = gradient_vector(ctx, e, read_variable_list(vars));
    // Gradient entries are collected as collect_all collects matrix entries.
    for (Expr& entry : g) entry = collect_derivative_terms(ctx, entry);
    return print_list(g);
}

std::string jacobian(const std::string& fs, const std::string& vars) {
    Context& ctx = core_context();
    std::vector<Expr> functions;
    // Each component of the list is parsed on its own and gives one function of the Jacobian.
    for (const std::string& piece : split_component_list(fs)) functions.push_back(core_parse(piece));
    return print_matrix(collect_all(ctx, jacobian_matrix(ctx, functions, read_variable_list(vars))));
}

std::string hessian(const std::string& f, const std::string& vars) {
    Context& ctx = core_context();
    const Expr e = core_parse(f);
    return print_matrix(collect_all(ctx, hessian_matrix(ctx, e, read_variable_list(vars))));
}

std::int64_t max_diff_order() { return max_derivative_order(); }

// The series limit comes from the core Context and is widened to a signed 64-bit count.
std::int64_t max_taylor_order() { return static_cast<std::int64_t>(max_series_order(core_context())); }

}  // namespace tovalix::core

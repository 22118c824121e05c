// Exact linear systems: coefficient matrix, the rational solver, parameters.
#include "solve/linear_system_solve.h"

#include <set>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "matrix/linear_solve.h"
#include "matrix/rational_matrix.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "simplify/canonical_simplify.h"
#include "simplify/expr_to_poly.h"

namespace tovalix {

namespace {

// "t" and a number, the first ones not already taken.
std::vector<std::string> parameter_names(std::size_t count, const std::set<std::string>& taken) {
    // Tries t1, t2, ... in turn, skipping every name in `taken`, until `count` names are found;
    // with taken {t1, x} and count 2 the names are t2 and t3.
    std::vector<std::string> names;
    for (std::size_t k = 1; names.size() < count; ++k) {
        std::string n = "t" + std::to_string(k);
        if (taken.count(n) == 0) names.push_back(std::move(n));
    }
    return names;
}

}  // namespace

// Each text is split by parse_equation; the texts themselves go along only to name a nonlinear
// equation in the failure method.
SolveResult solve_linear_equations(Context& ctx, const std::vector<std::string>& equations,
                                   const std::vector<std::string>& vars) {
    std::vector<std::pair<Expr, Expr>> sides;
    for (const std::string& e : equations) sides.push_back(parse_equation(ctx, e));
    return solve_linear_equation_sides(ctx, sides, equations, vars);
}

SolveResult solve_linear_equation_sides(Context& ctx, const std::vector<std::pair<Expr, Expr>>& equations,
                                        const std::vector<std::string>& texts, const std::vector<std::string>& vars) {
    SolveResult out;
    if (equations.empty() || vars.empty()) {
        out.method = "empty equation or variable list";
        return out;
    }
    // Row i of A holds the coefficients of the variables in equation i, and b[i] holds its
    // constant moved to the right side: 2*x + 3 = y in x, y gives the row 2, -1 and b = -3.
    const std::size_t m = equations.size(), n = vars.size();
    RationalMatrix A(m, n, Rational(0));
    std::vector<Rational> b(m, Rational(0));
    std::set<std::string> taken(vars.begin(), vars.end());
    for (std::size_t i = 0; i < m; ++i) {
        const Expr f = canonical_simplify(
            ctx, make_add(ctx, {equations[i].first,
                                make_mul(ctx, {make_small_integer(ctx, -1), equations[i].second})}));
        // Every symbol of every equation is reserved, so no parameter name collides with one.
        for (const std::string& s : free_symbol_names(f)) taken.insert(s);
        const std::optional<Poly<Rational>> p = expr_to_polynomial_in_variables(ctx, f, vars);
        // Fails on anything not polynomial in the variables or of degree above one, such as x*y.
        if (!p || total_degree(*p) > 1) {
            // The text is empty when `texts` has no entry for this equation.
            out.method = "not a linear equation: " + (i < texts.size() ? texts[i] : std::string());
            return out;
        }
        b[i] = -constant_term(*p);
        for (std::size_t j = 0; j < n; ++j) {
            std::vector<uint32_t> e(n, 0);
            e[j] = 1;
            A.at(i, j) = coefficient_of(*p, Monomial(e));
        }
    }
    // Status 1 of the rational solver is read as no solution, 0 as a unique particular solution,
    // and anything else as a particular solution plus a nullspace basis.
    const LinearSolveResult r = solve_rational_system(A, b);
    if (r.status == 1) {
        out.status = 3;
        out.method = "no solution";
        return out;
    }
    if (r.status == 0) {
        out.status = 1;
        std::vector<Expr> values;
        for (std::size_t j = 0; j < n; ++j) values.push_back(make_number_node(ctx, r.particular[j]));
        out.solutions.push_back(std::move(values));
        return out;
    }
    out.status = 2;
    out.parameters = parameter_names(r.nullspace.size(), taken);
    std::vector<Expr> params;
    for (const std::string& name : out.parameters) params.push_back(make_symbol(ctx, name));
    std::vector<Expr> values;
    // Each variable is its particular value plus c*t_k for each basis vector k with a nonzero
    // entry c at position j: particular (1, 0) and basis vector (-1, 1) give x = 1 - t1, y = t1.
    for (std::size_t j = 0; j < n; ++j) {
        Expr acc = make_number_node(ctx, r.particular[j]);
        for (std::size_t k = 0; k < r.nullspace.size(); ++k) {
            const Rational& c = r.nullspace[k][j];
            if (c.is_zero()) continue;
            acc = make_add(ctx, {acc, make_mul(ctx, {make_number_node(ctx, c), params[k]})});
        }
        values.push_back(canonical_simplify(ctx, acc));
    }
    out.solutions.push_back(std::move(values));
    out.method = "infinitely many solutions (parametric)";
    return out;
}

}  // namespace tovalix

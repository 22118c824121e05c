// Lie point symmetries xi(x,u) d/dx + eta(x,u) d/du of u' = f(x,u) and u'' = f(x,u,u') with polynomial
// xi and eta, found by undetermined coefficients; the elementary generators of an equation's variables and
// the rewriting of an ODE under a translation.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

struct LieSymmetryGenerator {
    Expr xi;
    Expr eta;
    std::string independent;
    std::string dependent;
};

struct LieSymmetryResult {
    std::vector<LieSymmetryGenerator> generators;
    std::vector<Expr> aux_expressions;
    std::vector<Expr> determining_equations;
    std::string message;
};

struct PolynomialAnsatz {
    std::vector<Expr> coefficients;
    Expr polynomial;
    std::vector<std::pair<std::int32_t, std::int32_t>> exponents;  // (exponent of x, exponent of u)
};

// Sum of prefix_a_b * x^a * u^b for a <= max_x_degree, b <= max_u_degree (a outer, b inner).
PolynomialAnsatz build_polynomial_ansatz(Context& ctx, const std::string& x, const std::string& u, int max_x_degree,
                                         int max_u_degree, const std::string& prefix);

// The numeric coefficient of each listed symbol in an expression linear in them; constant terms and terms
// whose coefficient is not a number contribute nothing.
void extract_linear_coefficients(Context& ctx, const Expr& expr, const std::vector<Expr>& symbols,
                                 std::vector<Rational>& row);

// Every generator returned satisfies the linearised symmetry condition identically: the condition, times the
// square of f's denominator, is split into its monomials in x, u and the non-polynomial parts of f (taken as
// independent symbols), so the linear system is exact. Symbols of f other than x and u are parameters: the
// generators found hold for all their values.
LieSymmetryResult lie_symmetries_ode1(Context& ctx, const Expr& f, const std::string& x, const std::string& u);

// The condition of a second-order equation u'' = f(x, u, p), p standing for u', in powers of p: the
// coefficients of p^0..p^3 over the placeholders xi, eta, xi_x, ..., eta_uu; C3 also carries the higher powers
// (as p^(k-3)) so that nothing of the condition is lost when f has degree 4 or more in p.
std::vector<Expr> second_order_determining_coefficients(Context& ctx, const Expr& f, const std::string& x,
                                                        const std::string& u, const std::string& p);

// u'' = f(x, u, u'), u' written in f as the symbol "_up" (more leading underscores when x or u is so named).
LieSymmetryResult lie_symmetries_ode2(Context& ctx, const Expr& f, const std::string& x, const std::string& u);

// Translations, pair rotations, the scaling and the generators along the first variable, from the names
// (independent variables first, the dependent variable last).
std::vector<LieSymmetryGenerator> elementary_point_symmetries(Context& ctx, const std::vector<std::string>& variables);

// An ODE in the symbols "du/dx" and "d^2u/dx^2" under a translation: (1, 0) gives an equation in v(u) = u'
// ("_v", "d_v/du"), (0, 1) one in w(x) = u' ("_w", "d_w/dx"). An equation that contains the translated variable,
// or another generator, is refused with an Error.
Expr reduce_ode_order_by_symmetry(Context& ctx, const Expr& ode, const LieSymmetryGenerator& generator);

}  // namespace tovalix

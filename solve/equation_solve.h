// Equations as text, the answer record of the equation solvers, and one
// equation in one variable: exact roots, rational equations and a checked
// numeric scan.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "poly/polynomial_roots.h"

namespace tovalix {

struct SolveResult {
    // 0 no answer (`method` says why), 1 solutions listed, 2 infinitely many
    // (a parametric solution in `parameters` may be listed), 3 no solution.
    int status = 0;
    // One value per variable, in the order of the variables.
    std::vector<std::vector<Expr>> solutions;
    // Numeric solutions, shaped like `solutions`; with `numeric` set.
    std::vector<std::vector<double>> numeric_solutions;
    std::vector<std::string> parameters;
    // Some solutions are numeric. A single equation may have exact roots of
    // some factors and numeric ones of others: then both lists hold values.
    bool numeric = false;
    // The non-real roots of a polynomial equation that have no closed form,
    // certified, each listed as often as its multiplicity (with `numeric`).
    std::vector<CertifiedRoot> complex_solutions;
    std::string method;
};

// The two sides of an equation text: split at the first "==", else at the
// first "="; without either the whole text equals 0. Each side is parsed as
// it is. Error 101 for "<=", ">=", "~=" and "!=", which are no equations (a
// split inside them would solve something else), and the parser's errors.
std::pair<Expr, Expr> parse_equation(Context& ctx, const std::string& text);

// The solutions of one equation in `var`, in this order of attempts:
// 1. a polynomial equation with rational coefficients (solve_polynomial_equation):
//    its closed-form roots, simplified, with multiplicities (status 1); its
//    certified numeric roots, the real ones in `numeric_solutions` and the
//    others in `complex_solutions`, with "numeric roots (Aberth), degree > 4"
//    (alone, or after the closed-form methods); an identity: status 2, the variable itself as
//    the one free value, "identity equation"; a nonzero constant: status 3.
// 2. a rational equation N/D = 0: the roots of N without the factors it
//    shares with D (1/x = 0 has none: status 3, "rational equation without
//    zeros"), method prefixed "rational equation: ".
// 3. inverse functions: terms and nonzero number factors free of var move
//    to the other side until one head holds var, and log(g) = c gives
//    g = exp(c), exp(g) = c (c > 0) g = log(c), sqrt(g) = c (c >= 0)
//    g = c^2, g^n = c (n a number) the real n-th roots, a^g = c (a > 0,
//    a != 1, c > 0) g = log(c)/log(a); each g = v is
//    solved in turn (status 1 "inverse functions", or 3 when no value is
//    reached). When a head has no inverse there or a g = v stays unanswered,
//    the scan decides.
// 4. a scan of [-10, 10] at 401 points, step 1/20: each sign change refined
//    by Brent's method at 256 bits, each sample with |f| < 1e-10 kept as it
//    is; between a sample with a finite value and one without (the end of
//    f's real domain, a pole) the end is located by bisection and sampled
//    towards geometrically, so that roots beside it are not missed; a candidate stays only when f there, re-evaluated at 256 bits, is
//    finite and vanishes to that precision (a sign change at a pole is no
//    root). Candidates within 1e-9 merge. Status 1 with "numeric roots
//    (fzero), non-polynomial equation"; none: status 0 with "no real root
//    found in [-10, 10] (non-polynomial equation)", or, when the equation
//    holds other symbols, a method naming them ("the equation holds
//    symbols other than x (a): only numbers may stand beside x"). The scan
//    polls the thread's wall-clock deadline (Error 304).
// Errors of parsing, simplification and expansion pass through.
SolveResult solve_single_equation(Context& ctx, const std::string& equation, const std::string& var);

// The same for an equation already split into its sides.
SolveResult solve_single_equation_sides(Context& ctx, const std::pair<Expr, Expr>& sides, const std::string& var);

// The same, with the inversion also undoing the periodic and bounded heads
// on their principal branches only: sin(g) = c (|c| <= 1) gives asin(c) and
// pi - asin(c), cos(g) = c gives acos(c) and -acos(c), tan(g) = c (also
// written sin(g)*cos(g)^-1) atan(c), atan(g) = c (|c| < pi/2) tan(c),
// asin, acos, sinh, tanh and cosh (both signs of acosh) likewise. The
// values are one per branch, not all (g + k*pi, g + 2*k*pi are left out):
// for a caller that needs some solution and checks each one, such as the
// free constant of an ODE condition.
SolveResult solve_equation_principal_branches(Context& ctx, const std::pair<Expr, Expr>& sides,
                                              const std::string& var);

}  // namespace tovalix

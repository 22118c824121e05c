// Systems of equations: the dispatch among the single-equation, linear,
// polynomial and numeric solvers, and zero-dimensional polynomial systems
// solved in closed form through a lex Groebner basis.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"
#include "solve/equation_solve.h"

namespace tovalix {

struct ZeroDimSolveResult {
    // A definite answer was reached.
    bool solved = false;
    // Finitely many solutions (also for the unit ideal, which has none).
    bool finite = false;
    // One Expr per variable, in the order of the variable list.
    std::vector<std::vector<Expr>> solutions;
    std::string method;
};

// The common complex zeros of the generators (over the variable list, the
// first variable highest in lex) in closed form. Outcomes: "empty variables
// or generators" (not solved); "all generators zero (unit ideal-like)"
// (solved, not finite); "Gröbner basis failed" (not solved, when no engine
// completes); "inconsistent system (unit ideal)" (solved, finite, none);
// "positive-dimensional ideal (infinitely many solutions)" (solved, not
// finite). Otherwise the lex basis G is read from its last variable up: at
// each level the elements in that variable and later ones only, with the
// values found so far put in, have their common roots as the values of the
// variable (their gcd over Q when the values are rational, else the roots
// of the one of least degree whose leading coefficient does not vanish
// there, kept where every other one vanishes). Every tuple is then kept only
// when every element of G vanishes at it: exactly after simplification, or
// else in MPFR at 256 bits below 2^-160 relative to the size of its terms.
// Solved and finite with the tuples, method empty; when a univariate
// equation on the way has an irreducible factor of degree above four:
// not solved, "root-finding unsupported (degree > 4)". Errors of the
// Groebner engines other than their giving up (the deadline, Error 304),
// and of the simplifier, pass through.
ZeroDimSolveResult solve_zero_dimensional_system(Context& ctx, const std::vector<Poly<Rational>>& generators,
                                                 const std::vector<std::string>& vars);

// Keeps the first of every group of tuples whose entries print alike
// (expr_to_string of each entry, then the character 31), in order.
void dedupe_solution_tuples(std::vector<std::vector<Expr>>& tuples);

// A list of equations in a list of variables: one equation in one variable
// goes to solve_single_equation, anything else to solve_linear_equations and,
// when that does not apply (status 0), to solve_nonlinear_system. Empty lists:
// status 0, "empty equation or variable list".
SolveResult solve_equation_system(Context& ctx, const std::vector<std::string>& equations,
                                  const std::vector<std::string>& vars);

// Polynomial systems through solve_zero_dimensional_system: its tuples
// (status 1), infinitely many solutions (status 2, "infinitely many
// solutions (positive-dimensional ideal)"), an inconsistent system (status
// 3, "no solution (inconsistent system)"); anything else (other functions,
// degrees beyond the closed forms) by Newton's method from the origin at
// 256 bits, every residual then checked: status 1 with one numeric tuple,
// "numeric solution (fsolve/Newton)", or status 0 "unsupported or
// non-convergent nonlinear system" followed by ": " and Newton's reason.
SolveResult solve_nonlinear_system(Context& ctx, const std::vector<std::string>& equations,
                                   const std::vector<std::string>& vars);

}  // namespace tovalix

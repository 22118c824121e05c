// One polynomial equation in one variable with rational coefficients: its
// roots in closed form, factor by factor, with multiplicities.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"
#include "poly/polynomial_roots.h"

namespace tovalix {

// The term limit of the expansion of lhs - rhs before an equation is read as a
// polynomial (one equation here, each equation of a system in system_solve).
inline constexpr std::size_t kEquationExpansionTermLimit = 10000;

struct PolySolveResult {
    // The equation was handled; false only for "not a supported polynomial
    // equation" (the JSON replies call it `supported`).
    bool solved = false;
    // Every value solves it: "identity equation" (JSON `all_values`).
    bool identity = false;
    // The closed-form roots, each simplified, a root of multiplicity m listed m times.
    std::vector<Expr> roots;
    std::string method;
    // The first root, substituted and simplified, gave exactly 0.
    bool verified = false;
    // Some roots are numeric: those of the irreducible factors of degree
    // above four, certified to double accuracy, each listed by multiplicity.
    bool numeric = false;
    std::vector<std::complex<double>> numeric_roots;
    // The same roots with their certificates (whether each is real is
    // decided exactly), in the order and with the repetitions of numeric_roots.
    std::vector<CertifiedRoot> certified_roots;
};

// lhs = rhs in `var`, when lhs - rhs expands to a polynomial in var with
// rational coefficients. The polynomial is factored over Q first; each
// irreducible factor of degree 1 to 4 gives its roots by closed_form_roots
// (simplify/closed_form_roots.h), each of degree 5 or more its certified numeric
// roots, every factor as often as its multiplicity. Outcomes and methods:
// not a polynomial in var: solved false, "not a supported polynomial
// equation"; the zero polynomial: identity, "identity equation"; a nonzero
// constant: "constant nonzero equation", no roots; an irreducible polynomial
// (or a power of one): the method of its case ("linear equation", "quadratic
// formula", "Cardano cubic formula", ..., "numeric (Aberth), degree > 4");
// several factors: "factorisation over Q: " and the methods of the factors'
// cases. Errors of the expansion (Error 300 past 10000 terms) and the
// simplifier pass through.
PolySolveResult solve_polynomial_equation(Context& ctx, const std::pair<Expr, Expr>& equation, const std::string& var);

// The text split at its first "==" into two parsed sides; without "==" the
// whole text is the left side and the right side is 0 (a single "=" does not
// split here). Parse errors (Error 101) pass through.
std::pair<Expr, Expr> parse_equation_sides(Context& ctx, const std::string& text);

}  // namespace tovalix

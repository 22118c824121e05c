// Kovacic's algorithm, first case: solutions exp(Int(omega)) with a rational omega of y'' = p*y' + q*y.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"
#include "poly/poly.h"
#include "poly/rational_function.h"

namespace tovalix {

// What solve_ode_kovacic found.
struct KovacicResult {
    // Two independent solutions y1, y2 when found, each checked against the
    // equation; empty otherwise.
    std::vector<Expr> solutions;
    bool found = false;
    // 1 for a constant normal form and for the exponent search, 2 for the
    // polynomial-fitting search, 0 when nothing was found.
    int case_number = 0;
    std::string description;
};

// Kovacic's algorithm for y'' = p*y' + q*y (p, q rational functions of x):
// the normal form z'' = r*z, r = q + p^2/4 - p'/2, is solved for a constant
// r in closed form (1 and x for r = 0), otherwise by the exponent search and
// then by the polynomial-fitting search; each z found becomes y =
// z*exp(Int(p)/2). Every solution is substituted into the equation before it
// is kept, and the second one must be independent of the first (its
// Wronskian not zero at a real point); when the searches give only one, the
// second comes by reduction of order. Only the first case of the algorithm
// (Liouvillian solutions exp(Int(omega)), omega rational) is covered.
// Descriptions when nothing is found: "Kovacic: r is not rational",
// "Kovacic: case 1 not applicable (cases 2/3 not yet implemented)", or one
// that says the candidates failed their check. Used for the second-order
// linear equations of the solver chain and for Riccati equations reduced to
// them. Errors of the simplifier (its limits), the differentiator and the
// rational arithmetic pass.
KovacicResult solve_ode_kovacic(Context& ctx, const Expr& p, const Expr& q, const std::string& x);

// r expanded (at most 10000 terms) and simplified, replacing r, and read as
// one rational function of x, a sum being added term by term; nothing when
// r (or a term of it) is not a rational function of x.
std::optional<RationalFunction> kovacic_rational_function(Context& ctx, Expr& r, const std::string& x);

// A pole of r at a rational point with the two leading Laurent coefficients.
struct KovacicPole {
    Rational point;
    int order = 1;
    // The coefficient of (x - point)^(-order) when order >= 2, 0 for a simple pole.
    Rational lead;
    // The coefficient of (x - point)^(1 - order): the residue for orders 1 and 2.
    Rational next;
};

// The polynomial part of N/D (N, D in one variable), and one record per pole
// at a rational point in ascending order, appended to `poles`. Poles at
// irrational or complex points are not listed.
Poly<Rational> kovacic_pole_analysis(const Poly<Rational>& N, const Poly<Rational>& D, std::vector<KovacicPole>& poles);

// The coefficients q[0..nu] (entry k multiplying x^k) of the polynomial with
// positive leading coefficient and q^2 + q' = p in the coefficients of x^0
// ... x^(2nu); false when there is none (p[2nu] negative or not a rational
// square, or the lower coefficients disagree) or p has at most 2nu entries
// (q then untouched). Entries of p above 2nu are not read. Error 201 when
// nu >= 1 and p[2nu] = 0.
bool polynomial_riccati_root(const std::vector<Rational>& p, unsigned nu, std::vector<Rational>& q);

// The two searches for z'' = (N/D)*z with z = exp(Int(P))*prod (x - c_i)^e_i,
// P a polynomial and c_i the rational poles of N/D. Every candidate they find,
// unchecked, without repetitions. The exponent search chooses one exponent
// at infinity and one per pole and keeps the combinations whose sum matches
// the degree of the polynomial part; it tries at most 2000 combinations
// and none when there would be more. The polynomial-fitting search fits P
// to the polynomial part for each choice of pole exponents, with both signs
// of its leading coefficient, at most 4096 combinations.
std::vector<Expr> kovacic_search_case1(Context& ctx, const Poly<Rational>& N, const Poly<Rational>& D,
                                       const std::string& x);
std::vector<Expr> kovacic_search_case2(Context& ctx, const Poly<Rational>& N, const Poly<Rational>& D,
                                       const std::string& x);

// The chain's step for a2*y'' + a1*y' + a0*y = 0 with a2 a number and a1, a0
// not both numbers: solve_ode_kovacic on p = -a1/a2, q = -a0/a2, answered as
// C1*y1 + C2*y2 with method "Kovacic case <n>". Declines otherwise.
ODEResult solve_ode_kovacic_step(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                 const std::string& x);

}  // namespace tovalix

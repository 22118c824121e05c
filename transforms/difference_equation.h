// Linear difference equations c_0·y[n] + … + c_N·y[n+N] = f with constant coefficients, and the
// general N-periodic sequence as a discrete Fourier series.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// What a difference-equation solver found. `solution` is set only when it
// was solved: it then holds one free constant per degree of the
// characteristic polynomial and satisfies the equation (checked).
struct DifferenceEquationResult {
    Expr solution;
    // Σ c_i·z^i, set when the characteristic equation is not solved in closed form.
    Expr characteristic_polynomial;
    // The distinct characteristic roots found, in the order found.
    std::vector<Expr> roots;
    std::string description;
};

// One distinct characteristic root with its multiplicity, as
// build_homogeneous_solution reads it.
struct CharacteristicRoot {
    Expr value;
    int multiplicity = 1;
};

// Σ over the roots r_i of (Σ_(j<m_i) C_i_j·n^j)·r_i^n, C_i alone for a simple
// root; a root 0 contributes the impulses C_i_j·δ[n − j] (KroneckerDelta),
// the sequences its factor r^m leaves free. 0 for no roots.
Expr build_homogeneous_solution(Context& ctx, const std::vector<CharacteristicRoot>& roots, const std::string& var);

// Solves Σ c_i·y[var + i] = rhs (rhs may be empty for 0) for numeric
// coefficients c_0 … c_N by the roots of P(r) = Σ c_i·r^i, factored over the
// rationals: rational roots of any multiplicity, complex pairs of a
// quadratic factor written as ρ^n·(C·cos(n·θ) + D·sin(n·θ)), real irrational
// pairs as powers of their square-root forms. A constant rhs adds A·n^m with
// m the multiplicity of the root 1 (A = rhs/Σ c_i·i^m); an order-0 equation
// is solved by y = rhs/c_0 whatever rhs is. The description begins "Linear
// difference equation of order N" and says what was done: "; homogeneous
// solution found with k root(s)", "; particular solution found",
// "; resonant particular solution (n·A)" or "(A·n^m)", or why nothing is
// returned: "; characteristic equation of degree d could not be solved in
// closed form" (symbolic coefficients, an irreducible factor of degree 3 or
// more, a repeated quadratic: characteristic_polynomial set), "; the
// coefficients are all zero", "; non-constant rhs requires undetermined
// coefficients (not solved)", "; the solution failed the check". Every
// solution is checked: with random rational constants it must satisfy the
// equation for var = 0 … N + 5. Empty list: "No coefficients provided".
DifferenceEquationResult solve_linear_difference_equation(Context& ctx, const std::vector<Expr>& coefficients,
                                                          const Expr& rhs, const std::string& var);

// Every sequence of period N: A_0 + Σ_(1≤k<N/2) (A_k·cos(2πkn/N) + B_k·sin(2πkn/N))
// (+ A_(N/2)·(−1)^n for even N), N constants. Descriptions "DFS solver with
// period N; DFS particular solution with N Fourier coefficients"; "DFS period
// must be positive" for 0; periods above kMaxDfsPeriod are not written out
// ("; general DFS form with N harmonics", no solution).
DifferenceEquationResult solve_periodic_dfs(Context& ctx, std::uint32_t period, const std::string& var);

inline constexpr std::uint32_t kMaxDfsPeriod = 256;

// The equation is checked at this many points past its order.
inline constexpr int kDifferenceCheckExtraPoints = 6;

}  // namespace tovalix

// Linear equations sum a_k*y^(k) = f with constant coefficients, every order: exact roots, undetermined coefficients.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "ode/ode_result.h"

namespace tovalix {

// A root of a real characteristic polynomial split for real basis functions:
// re + i*im exactly (im empty for a
// real root; a complex root stands for its conjugate pair, im > 0).
struct RealSplitRoot {
    Expr re;
    Expr im;
    int multiplicity = 1;
};

// The distinct irreducible factors of sum coeffs[k]*r^k over Q (integer,
// primitive, dense coefficients lowest first) with their multiplicities;
// the constant content is left out.
std::vector<std::pair<std::vector<Rational>, int>> characteristic_factors(const std::vector<Rational>& coeffs);

// Appends the roots of one irreducible factor from characteristic_factors to
// `out`, each with `multiplicity`: a rational root, sqrt nodes for a
// quadratic, radicals for degree 3 and 4. False (and `why` set) when they
// have no closed form here.
bool irreducible_factor_roots(Context& ctx, const std::vector<Rational>& d, int multiplicity,
                              std::vector<RealSplitRoot>& out, std::string& why);

// The roots of sum coeffs[k]*r^k (rational, the last not zero) from its
// factorisation over Q, each irreducible factor once: linear factors give
// rational roots, quadratic ones sqrt nodes, cubic and quartic ones their
// radicals split into real and imaginary parts. Nothing (and `why` set) when
// a factor has no roots in radicals here (degree 5 and more).
std::optional<std::vector<RealSplitRoot>> characteristic_roots(Context& ctx, const std::vector<Rational>& coeffs,
                                                                    std::string& why);

// The n real basis functions of the homogeneous equation for these roots:
// x^k*exp(re*x) for a real root, x^k*exp(re*x)*cos(im*x) and
// x^k*exp(re*x)*sin(im*x) for a pair, k below the multiplicity.
std::vector<Expr> characteristic_basis(Context& ctx, const std::vector<RealSplitRoot>& roots,
                                       const std::string& x);

// The general solution C1*u_1 + ... + Cn*u_n + y_p of an equation whose
// coefficients a_0 ... a_n are all numbers (a_n not zero), method "constant
// coefficients". y_p by undetermined coefficients (ode/particular_integral.h).
// Unsolved, with the reason, when a root cannot be written exactly or the
// forcing has no form of that method (variation of parameters may follow).
// The answer is not checked here: the solver chain checks every answer.
ODEResult solve_ode_constant_coefficients(Context& ctx, const std::vector<Expr>& coeffs, const Expr& rhs,
                                          const std::string& x);

// The coefficients' values when all are numbers and the last is not zero.
std::optional<std::vector<Rational>> constant_coefficient_values(const std::vector<Expr>& coeffs);

}  // namespace tovalix

// Exact integration of rational functions of one variable.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"
#include "poly/rational_function.h"

namespace tovalix {

// The integrand as a rational function in var: expr_to_rational_function of
// the whole, or, for a sum it does not take, the sum of the terms' rational
// functions. Nothing when a piece is no quotient of polynomials in var with
// rational coefficients.
std::optional<RationalFunction> integrand_to_rational_function(Context& ctx, const Expr& e, const std::string& var);

// ∫ integrand d(var) for a rational function. Polynomials term by term
// ("polynomial integration", value not normalised). Otherwise division,
// Hermite reduction, and the logarithmic part of the square-free remainder
// a/d from the first of: a = 0; per-factor logarithms and arctangents;
// integer roots; a quadratic d; a quartic d4·x⁴ + d0; the interpolated
// Rothstein-Trager resultant when its logarithms account for all of d;
// quadratic factors. The value is normalised, with the method "Hermite + "
// followed by "RT/partial fraction". When none applies, the fallbacks on the
// undivided remainder: Rothstein-Trager on a square-free denominator
// ("Rothstein-Trager logarithmic part") or on the square-free part of the
// denominator after the Hermite reduction ("Hermite reduction (square-free
// part)"), each with the factors it leaves integrated by residues or partial
// fractions and failing when any of them fails; and last the interpolated
// resultant when it is complete ("Rothstein-Trager logarithmic part").
// Otherwise {ok = false, the integrand, "rational integration incomplete"}.
// Not a rational function: {ok = false, the integrand, "not a rational
// function in " + var}. A part of an integral is never reported as the whole.
// non_elementary is always false. Errors of the conversion, the division, the
// reduction's gcds and products and the quadratic and quartic forms pass to
// the caller; those of the other strategies count as no result.
IntegrationResult integrate_rational(Context& ctx, Expr integrand, const std::string& var);

}  // namespace tovalix

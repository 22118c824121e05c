// Evaluation of expressions in a chosen binary precision: the library's numeric evaluator as the solvers call it.
#pragma once

#include <mpfr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/bigfloat.h"
#include "expr/expr.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

// The values of the free symbols: the evaluator's own map.
using BigFloatBindings = BigFloatValues;

// e to `precision` bits, correctly rounded: every returned bit is confirmed
// (by a propagated error bound, or by agreement of two precisions), so two
// precisions never agree on wrong digits. The constants pi, Pi, PI, e, E
// (and Pi(), EulerGamma, Catalan) come from MPFR at the working precision;
// they take precedence over bindings of the same name. Other symbols take
// their value from `bindings`.
//
// Functions: those of evaluate_numeric_bigfloat (numeric/numeric_eval.h),
// among them sin cos tan exp log sqrt abs Gamma Erf Erfc factorial asin acos
// atan sinh cosh tanh Zeta AiryAi AiryBi LambertW (principal branch)
// EllipticK EllipticE (parameter m = k^2) Si Ci Ei Erfi, atan2 pow Polylog
// BesselJ BesselY (any real order), Hypergeometric2F1. Every function takes
// exactly its own number of operands.
//
// Values outside a function's real domain are NaN, poles give infinities.
// Errors: Error 100 "missing numeric value for symbol <name>" (operands are
// evaluated before the function name is examined); Error 400 "numeric
// evaluation unsupported for <name>" for an unknown function or operand
// count, "numeric evaluation unsupported node kind"; Error 600 "numeric series
// did not converge" when a series or iteration cannot be brought below the
// working precision within its term budget; Error 601 "numeric evaluation
// could not reach the requested precision"; Error 300 for a precision above
// BigFloat::kMaxPrecision.
BigFloat evaluate_bigfloat(const Expr& e, const BigFloatBindings& bindings, std::size_t precision);

// pi to `precision` bits, correctly rounded (MPFR's constant).
BigFloat bigfloat_pi(std::size_t precision);

// x^n correctly rounded to `precision` bits; every n works, the most negative
// included. 0^n for n < 0 is +inf (MPFR's convention, sign of zero kept).
BigFloat bigfloat_pow_int(const BigFloat& x, std::int64_t n, std::size_t precision);

// f(x) rounded to nearest, at the precision of x.
BigFloat bigfloat_apply_unary(const BigFloat& x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t));

}  // namespace tovalix

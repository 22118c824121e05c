// Numeric evaluation of expressions: correctly rounded doubles and MPFR values of a chosen precision.
#pragma once

#include <mpfr.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bigfloat.h"
#include "expr/expr.h"

namespace tovalix {

using NumericValues = std::unordered_map<std::string, double>;
using BigFloatValues = std::unordered_map<std::string, BigFloat>;

// Every value returned here carries only correct bits. The expression is
// evaluated at a working precision a little above the requested one, and
// every intermediate value carries a bound on its error (one unit in the last
// place per correctly rounded operation, propagated through sums, products,
// powers and the slopes of the elementary functions); when every number
// within the bound rounds to the same result, that result is returned.
// Cancellation widens the bound, and the next evaluation adds the bits it
// cost. Values without such a bound (the series functions at inexact
// arguments) are confirmed by agreement of evaluations at two precisions,
// the precision growing until they agree (or both are indistinguishable from
// zero at a very high precision, which gives an exact 0). Series are summed
// until their remainder, bounded from the ratio of their terms, lies below
// the working precision. Constants (pi, e, Euler's gamma, Catalan's
// constant) come from MPFR at the working precision.
//
// Symbols: "pi", "Pi", "PI", "e", "E", "EulerGamma", "Catalan" are constants
// (a map entry under these names is never read); other symbols take their
// value from the map. Calls: Pi(), EulerGamma(), eulergamma(), Catalan();
// sin cos tan sec csc cot asin acos atan acot asec acsc sinh cosh tanh coth
// sech csch asinh acosh atanh acoth asech acsch exp log log2 log10 sqrt abs
// sign Erf Erfc Erfi Gamma factorial Zeta AiryAi AiryBi AiryAiPrime AiryBiPrime
// Heaviside Sign Dirac
// EllipticK EllipticE (parameter m = k^2) LambertW (principal branch) Si Ci
// Shi Chi Ei li FresnelS FresnelC (normalised: S(x) = int_0^x sin(pi t^2/2)
// dt) Harmonic fibonacci
// BernoulliB DirichletEta DirichletBeta dilog ChebyshevT ChebyshevU HermiteH
// LaguerreL (in the symbol x); atan2 pow BesselJ BesselY BesselI BesselK
// Beta Polygamma Polylog (integer orders, every real argument where the
// value is real) LegendreP GegenbauerC; JacobiP;
// Hypergeometric2F1.
// DedekindEta(τ) and KleinJ(τ) of a point τ of the upper half plane: their
// operand is read as a complex number (I is the imaginary unit, sqrt, log
// and powers take their principal branches), and the value is NaN where it
// is not real (η(1 + I)); τ with Im τ <= 0 is Error 200 "<name>: tau must
// lie in the upper half plane (Im tau > 0)".
//
// Failures: a symbol with neither a constant meaning nor a map entry is
// Error 100 "missing numeric value for symbol <name>" (the operands of a call
// are evaluated before its name is examined); an unknown function or arity
// is Error 400 "numeric evaluation unsupported for <name>", an unknown node
// kind Error 400 "numeric evaluation unsupported node kind"; a
// series that cannot be summed within its term budget is Error 600
// "numeric series did not converge"; a value whose requested bits cannot be
// confirmed below the precision ceiling is Error 601 "numeric evaluation could
// not reach the requested precision". Values outside the real numbers (log of
// a negative number, a 2F1 beyond its branch point, a divergent series) are
// NaN; poles give infinities or NaN as MPFR does.

// The correctly rounded double of e (53-bit evaluation). Zeta keeps the
// double evaluator's domain: integers from 2 up, NaN elsewhere.
double evaluate_numeric(const Expr& e, const NumericValues& values);

// e to `precision` bits (at least 2; Error 300 above BigFloat::kMaxPrecision).
BigFloat evaluate_numeric_bigfloat(const Expr& e, const BigFloatValues& values, std::size_t precision);

// The same evaluation under the name the solvers, limits, the assumption
// filter and vpa call it by, with the symbol values as `bindings`.
using BigFloatBindings = BigFloatValues;
BigFloat evaluate_bigfloat(const Expr& e, const BigFloatBindings& bindings, std::size_t precision);

// pi to `precision` bits, correctly rounded (MPFR's constant).
BigFloat bigfloat_pi(std::size_t precision);

// x^n correctly rounded to `precision` bits; every n works, the most negative
// included. 0^n for n < 0 is +inf (MPFR's convention, sign of zero kept).
BigFloat bigfloat_pow_int(const BigFloat& x, std::int64_t n, std::size_t precision);

// f(x) rounded to nearest, at the precision of x.
BigFloat bigfloat_apply_unary(const BigFloat& x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t));

// e as positional decimal text with `digits` significant digits (at least 1),
// every one of them correct: both ends of the value's error bound must print
// the same digits (or, without a bound, evaluations at two precisions), so a
// value near a rounding boundary is computed further until its digits are
// settled. "nan", "inf" and "-inf" for those values.
std::string evaluate_numeric_text(const Expr& e, const BigFloatValues& values, std::size_t digits);

// One evaluation of a constant expression at exactly `precision` working
// bits over the real numbers, for callers that confirm the value themselves
// (the sign of a constant compares two precisions). Odd roots of negative
// numbers are real. The evaluation stops at the first intermediate value that
// leaves the real numbers (log of a non-positive number, 0^-1, an even root
// of a negative number: not_real) or overflows (overflow). Free symbols are
// Error 100 and unknown functions Error 400 as above; nesting deeper than
// max_depth (0: no limit) is Error 300.
struct RealValue {
    enum class Kind { value, not_real, overflow };
    BigFloat value;
    Kind kind = Kind::value;
};
RealValue evaluate_real_once(const Expr& e, std::size_t precision, std::size_t max_depth);

// A real function that an area built on this one evaluates (the elliptic
// functions of elliptic/): its value at `precision` bits from real arguments,
// good to a few units in its last place; the evaluator confirms the digits by
// comparing two precisions, as for its own series. Errors it throws pass
// through. Registered by an explicit call while the library is set up
// (register_library_services); a later registration of the same name and
// operand count replaces the earlier one; names of the evaluator's own table
// are not to be registered.
using RealFunctionExtension = BigFloat (*)(const std::vector<BigFloat>& args, std::size_t precision);
void register_real_function_extension(const std::string& name, std::size_t arity, RealFunctionExtension fn);

// The function `name` of the real values `args` at `precision` working bits,
// rounded in every operation (no error bound), by the table of the evaluator
// above: the one function dispatch the complex evaluator shares for real
// arguments. Values outside the real numbers are NaN; an unknown name or
// operand count is Error 400 "numeric evaluation unsupported for <name>".
BigFloat evaluate_real_function(const std::string& name, const std::vector<BigFloat>& args, std::size_t precision);

}  // namespace tovalix

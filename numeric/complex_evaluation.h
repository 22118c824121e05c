// Evaluation of expressions at complex values in MPFR, with the principal
// branches of sqrt, log and non-integer powers: the check of roots written
// in radicals, whose values may be non-real.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "base/bigfloat.h"
#include "expr/expr.h"

namespace tovalix {

struct ComplexBigFloat {
    BigFloat re;
    BigFloat im;
};

using ComplexBindings = std::unordered_map<std::string, ComplexBigFloat>;

// e at `precision` bits (rounded in every operation, no error bound): numbers,
// the named constants (expr/named_constants.h: pi, e, EulerGamma, Catalan
// under each of their names, before any binding of the same name), symbols
// from `bindings`, + * and ^ (integer exponents by repeated squaring, any
// other exponent as exp(y log z) on the principal log), the functions sqrt,
// exp, log, sin, cos, tan and abs of complex values, and every other function
// of the real evaluator (evaluate_real_function) of real operands, NaN where
// its value is not real.
// Error 100 "missing numeric value for symbol <name>"; Error 400 "complex
// evaluation unsupported for <name>" for an unknown function or operand
// count, or for a function of the real table at a non-real operand.
ComplexBigFloat evaluate_complex(const Expr& e, const ComplexBindings& bindings, std::size_t precision);

// |z|, a + b, a * b, and z^n for an integer n (0^n = 1 for n = 0).
BigFloat complex_abs(const ComplexBigFloat& z);
ComplexBigFloat complex_add(const ComplexBigFloat& a, const ComplexBigFloat& b);
ComplexBigFloat complex_mul(const ComplexBigFloat& a, const ComplexBigFloat& b);
ComplexBigFloat complex_pow(const ComplexBigFloat& z, long n);
// a - b, and x + 0i at x's precision.
ComplexBigFloat complex_sub(const ComplexBigFloat& a, const ComplexBigFloat& b);
ComplexBigFloat complex_real(const BigFloat& x);
// a / b (b = 0 gives infinities or NaN as MPFR does), and the principal
// branches of exp, log, sqrt (cut along the negative reals), sin and cos, each
// at the precision of its operands' real parts.
ComplexBigFloat complex_div(const ComplexBigFloat& a, const ComplexBigFloat& b);
ComplexBigFloat complex_exp(const ComplexBigFloat& z);
ComplexBigFloat complex_log(const ComplexBigFloat& z);
ComplexBigFloat complex_sqrt(const ComplexBigFloat& z);
ComplexBigFloat complex_sin(const ComplexBigFloat& z);
ComplexBigFloat complex_cos(const ComplexBigFloat& z);

// x at p bits: exact when p is at least x's precision, else rounded to nearest.
BigFloat at_precision(const BigFloat& x, std::size_t p);
ComplexBigFloat at_precision(const ComplexBigFloat& z, std::size_t p);

// 0 + 0i and 1 + 0i at p bits.
ComplexBigFloat complex_zero(std::size_t p);
ComplexBigFloat complex_one(std::size_t p);

// n·z and -z.
ComplexBigFloat complex_scale(const ComplexBigFloat& z, long n);
ComplexBigFloat complex_neg(const ComplexBigFloat& z);

// The larger binary exponent of the two parts; very negative for 0.
long complex_exponent(const ComplexBigFloat& z);

}  // namespace tovalix

// Test support of the transforms: values at a point, quadrature of the defining integrals, held calls.
#pragma once

#include <optional>
#include <string>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix::test_support {

// e with the one symbol var bound to the rational value, at 200 bits.
std::optional<BigFloat> value_at(const Expr& e, const std::string& var, const Rational& value);

// ∫₀^∞ f(var)·kernel(var) dt by double-exponential quadrature at 120 bits.
std::optional<BigFloat> half_line_integral(Context& ctx, const Expr& integrand, const std::string& var);

// |a − b| ≤ 2^-90·(1 + |a|): far inside the 1e-15 the transforms promise.
bool agree_closely(const BigFloat& a, const BigFloat& b);

// Whether e holds a call of the function name at any depth.
bool holds_call(const Expr& e, const std::string& name);

}  // namespace tovalix::test_support

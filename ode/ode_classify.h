// What kind of ODE an equation is, before any solver runs: order, linearity, constant coefficients, homogeneity.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

struct ODEClassification {
    int order = 0;
    bool linear = false;
    bool constant_coefficients = false;  // linear and every coefficient a number node
    bool homogeneous = false;            // linear and the right-hand side the number 0
    std::string kind;         // "linear constant-coefficient", "linear variable-coefficient" or "nonlinear"
    std::string description;  // "classification from coefficient vector" or "nonlinear or unsupported ODE"
};

// A linear equation sum coeffs[k]*y^(k) = rhs from its coefficient vector:
// order = size - 1 (0 for an empty vector, which counts as constant). The
// tests are structural: sqrt(2) or a symbol is no number node, and a
// right-hand side that would only simplify to 0 is not homogeneous.
ODEClassification ode_classify_coeffs(const std::vector<Expr>& coeffs, const Expr& rhs);

// The expression ode (meaning ode = 0) in y of x: ode_classify_coeffs of
// its linear reading; otherwise "nonlinear", with the order the largest k
// of its diff(..., k) calls (1 for diff(u, v); diff(y, x, 0), negative and
// fractional orders count nothing). Errors of the reader pass.
ODEClassification ode_classify(Context& ctx, const Expr& ode, const std::string& x, const std::string& y);

}  // namespace tovalix

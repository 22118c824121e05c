// What kind of ODE an equation is, before any solver runs: order, linearity, constant coefficients, homogeneity.
#include "ode/ode_classify.h"

#include <algorithm>

#include "expr/function_names.h"
#include "ode/ode_reader.h"

namespace tovalix {

namespace {

// The search recurses into every operand, including those of a diff call itself, so diff(diff(y,
// x), x) counts as 1 and not 2, while diff(y, x, 3) counts as 3.
int largest_diff_order(const Expr& e) {
    int best = 0;
    if (e.is_function() && e.name() == fn::diff) {
        if (e.operand_count() == 2) {
            best = 1;
        } else if (e.operand_count() == 3 && e.operand(2).is_number()) {
            const Rational k = expr_numeric_value(e.operand(2));
            // The order must be a positive integer that fits a signed long before get_si reads it;
            // any other number leaves the call counting 0.
            if (k.is_integer() && k.is_positive() && k.numerator().fits_sint_p())
                best = static_cast<int>(k.numerator().get_si());
        }
    }
    for (const Expr& op : e.operands()) best = std::max(best, largest_diff_order(op));
    return best;
}

}  // namespace

ODEClassification ode_classify_coeffs(const std::vector<Expr>& coeffs, const Expr& rhs) {
    ODEClassification c;
    c.order = coeffs.empty() ? 0 : static_cast<int>(coeffs.size()) - 1;
    // Reaching this function means the equation already has the linear form sum coeffs[k]*y^(k) =
    // rhs.
    c.linear = true;
    c.constant_coefficients = std::all_of(coeffs.begin(), coeffs.end(), [](const Expr& a) { return a.is_number(); });
    // A null rhs counts as not homogeneous.
    c.homogeneous = rhs && is_zero_number(rhs);
    c.kind = c.constant_coefficients ? "linear constant-coefficient" : "linear variable-coefficient";
    c.description = "classification from coefficient vector";
    return c;
}

ODEClassification ode_classify(Context& ctx, const Expr& ode, const std::string& x, const std::string& y) {
    std::vector<Expr> coeffs;
    Expr rhs;
    // When the reader finds no linear form, `linear` keeps its default false and the order is read
    // from the diff calls alone.
    if (ode_extract_coeffs(ctx, ode, x, y, coeffs, rhs)) return ode_classify_coeffs(coeffs, rhs);
    ODEClassification c;
    c.kind = "nonlinear";
    c.order = largest_diff_order(ode);
    c.description = "nonlinear or unsupported ODE";
    return c;
}

}  // namespace tovalix

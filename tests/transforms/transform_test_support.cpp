// Test support of the transforms: values at a point, quadrature of the defining integrals, held calls.
#include "tests/transforms/transform_test_support.h"

#include <mpfr.h>

#include "calculus/infinity.h"
#include "expr/builders.h"
#include "integrate/definite_quadrature.h"
#include "tests/support/numeric.h"

namespace tovalix::test_support {

// Binds var alone through a one-entry RationalPoint; any other free symbol is left to evaluate.
std::optional<BigFloat> value_at(const Expr& e, const std::string& var, const Rational& value) {
    return evaluate(e, RationalPoint{{var, value}});
}

// Lower limit 0 as a finite point, upper limit +∞; default options {} and the trailing 120 go
// straight to the double-exponential quadrature.
std::optional<BigFloat> half_line_integral(Context& ctx, const Expr& integrand, const std::string& var) {
    return quadrature_double_exponential(ctx, integrand, var, LimitPoint::finite(make_small_integer(ctx, 0)),
                                         LimitPoint::plus_infinity(), {}, 120);
}

bool agree_closely(const BigFloat& a, const BigFloat& b) {
    BigFloat d = abs(a - b);
    // The tolerance grows with |a|: for a = 1 the bound is 2·2^-90 = 2^-89, for a = 0 it is 2^-90.
    BigFloat scale = abs(a) + BigFloat(1L, 200);
    mpfr_mul_2si(scale.get(), scale.get(), -90, MPFR_RNDN);
    return d <= scale;
}

bool holds_call(const Expr& e, const std::string& name) {
    // Depth-first, returning at the first match without visiting the remaining operands.
    if (e.is_function() && e.name() == name) return true;
    for (const Expr& op : e.operands())
        if (holds_call(op, name)) return true;
    return false;
}

}  // namespace tovalix::test_support

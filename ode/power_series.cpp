// The power-series step of the linear solver chain.
#include "ode/power_series.h"

namespace tovalix {

// Only method and description are set; the empty-list check comes first, so an empty list with a
// negative term count reports the empty list, and context, right-hand side and variable go unused.
ODEResult solve_ode_power_series(Context&, const std::vector<Expr>& coeffs, const Expr&, const std::string&,
                                 int terms) {
    ODEResult result;
    result.method = "power series";
    if (coeffs.empty()) {
        result.description = "power series requires at least one coefficient";
    } else if (terms < 0) {
        result.description = "power series: the number of terms must not be negative";
    } else {
        result.description = "power series: coefficients not determined";
    }
    return result;
}

}  // namespace tovalix

// Series solutions about a regular singular point: the reserved entry, which declines.
#include "ode/frobenius.h"

namespace tovalix {

ODEResult solve_ode_frobenius(Context&, const std::vector<Expr>&, const Expr&, const std::string&) {
    ODEResult r;
    r.method = "Frobenius series";
    r.description = "Frobenius method not implemented";
    return r;
}

}  // namespace tovalix

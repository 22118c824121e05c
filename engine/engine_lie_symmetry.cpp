// Engine::lie_symmetries_ode1: the point symmetries of u' = f(x, u) from the text of f.
#include <string>

#include "engine/engine.h"
#include "ode/lie_symmetry.h"

namespace tovalix {

LieSymmetryResult Engine::lie_symmetries_ode1(const std::string& f, const std::string& x, const std::string& u) {
    const Expr rhs = parse(f);
    return tovalix::lie_symmetries_ode1(context_, rhs, x, u);
}

}  // namespace tovalix

// Engine::classify_pde: the type of a second-order PDE from its three coefficient texts.
#include <string>

#include "engine/engine.h"
#include "ode/pde_classify.h"

namespace tovalix {

std::string Engine::classify_pde(const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& first, const std::string& second) {
    const Expr ea = parse(a);
    const Expr eb = parse(b);
    const Expr ec = parse(c);
    return classify_pde_second_order(context_, ea, eb, ec, first, second, assumptions_);
}

}  // namespace tovalix

// The free-constant naming rule of general solutions, and the unsolved record.
#include "ode/ode_result.h"

namespace tovalix {

bool is_free_constant_name(const std::string& name) {
    if (name == "C") return true;
    return name.size() >= 2 && name[0] == 'C' && name[1] >= '0' && name[1] <= '9';
}

ODEResult ode_unsolved(std::string description) {
    ODEResult r;
    r.description = std::move(description);
    return r;
}

}  // namespace tovalix

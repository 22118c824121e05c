// Names of the working symbols of integration that cannot capture a user's symbol.
#include "integrate/working_symbols.h"

namespace tovalix {

std::string fresh_working_name(const std::string& base, const std::set<std::string>& taken) {
    if (!taken.count(base)) return base;
    for (unsigned long k = 1;; ++k) {
        std::string name = base + std::to_string(k);
        if (!taken.count(name)) return name;
    }
}

}  // namespace tovalix

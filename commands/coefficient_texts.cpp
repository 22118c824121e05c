// The coefficient list of a polynomial as a throwing text function.
#include <string>

#include "commands/core_texts.h"

namespace tovalix::core {

std::string coeffs(const std::string& p, const std::string& x) {
    return "coeffs(" + p + ", " + x + ")";
}

}  // namespace tovalix::core

// number_to_text: integral doubles exactly through GMP, others with 17 digits.
#include "host/number_text.h"

#include <cmath>
#include <cstdio>

#include <gmpxx.h>

namespace tovalix {

std::string number_to_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    if (value == std::trunc(value)) {
        // Every integral double is an integer of at most 309 digits; -0 prints as 0.
        mpz_class n(value);
        return n.get_str(10);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace tovalix

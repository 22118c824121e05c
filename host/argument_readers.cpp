// Numeric argument readers: counts and orders read safely from host doubles.
#include "host/argument_readers.h"

#include <cmath>

#include "host/entry_frame.h"

namespace tovalix::host {

bool has_doubles(const qvArray* a) {
    return a != nullptr && qvGetDoublesRO(a) != nullptr;
}

std::optional<double> first_double(const qvArray* a) {
    if (!has_doubles(a) || qvGetNumberOfElements(a) == 0) return std::nullopt;
    return qvGetDoublesRO(a)[0];
}

long long read_count(const qvArray* a, const char* command, const char* what, long long least,
                     long long most) {
    const std::string prefix = std::string(command) + ": " + what;
    const std::optional<double> value = first_double(a);
    if (!value) throw HostMessage{prefix + " must be a number"};
    if (!std::isfinite(*value)) throw HostMessage{prefix + " must be finite"};
    const double t = std::trunc(*value);
    if (t < static_cast<double>(least))
        throw HostMessage{prefix + " must be at least " + std::to_string(least)};
    if (t > static_cast<double>(most))
        throw HostMessage{prefix + " must be at most " + std::to_string(most)};
    return static_cast<long long>(t);
}

}  // namespace tovalix::host

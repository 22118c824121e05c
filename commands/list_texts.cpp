// The number and list formats of the domain commands' answers.
#include "commands/list_texts.h"

#include <cstdio>

namespace tovalix::core {

namespace {

// Values needs size() and operator[], and text is called once per element, in order; for example
// {3, -1} gives "[3, -1]" and an empty list gives "[]".
template <class Values, class Text>
std::string bracketed_list(const Values& values, Text text) {
    std::string out = "[";
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k) out += ", ";
        out += text(values[k]);
    }
    return out + "]";
}

}  // namespace

std::string format_integer_list(const std::vector<mpz_class>& values) {
    // get_str(10) writes the full integer in base ten, with a leading minus sign for negative
    // values, whatever its size.
    return bracketed_list(values, [](const mpz_class& v) { return v.get_str(10); });
}

std::string format_integer_list(const std::vector<std::int64_t>& values) {
    return bracketed_list(values, [](std::int64_t v) { return std::to_string(v); });
}

std::string format_dims(const std::vector<unsigned long long>& dims) {
    return bracketed_list(dims, [](unsigned long long v) { return std::to_string(v); });
}

std::string format_double(double value) {
    char buffer[64];
    // 64 bytes hold the longest %.17g output, about 24 characters such as a sign, 17 digits, a
    // point and a three-digit exponent; 17 significant digits are enough for any double to read
    // back as the same value.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace tovalix::core

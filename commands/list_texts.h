// The number and list formats of the domain commands' answers.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovalix::core {

// "[" + the values in decimal joined by ", " + "]"; no values give "[]".
std::string format_integer_list(const std::vector<mpz_class>& values);
std::string format_integer_list(const std::vector<std::int64_t>& values);

// A list of dimensions (unsigned counts) in the same form: [1, 0, 3].
std::string format_dims(const std::vector<unsigned long long>& dims);

// A double as printf's %.17g writes it: 17 significant digits, trailing
// zeros dropped, the exponent form below 1e-4 and from 1e17 on.
std::string format_double(double value);

}  // namespace tovalix::core

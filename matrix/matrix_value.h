// MatrixValue: an exact rational scalar or an exact rational matrix, and tables of named values.
#pragma once

#include <string>
#include <unordered_map>
#include <variant>

#include "base/rational.h"
#include "matrix/rational_matrix.h"

namespace tovalix {

// Alternative 0: a scalar; alternative 1: a matrix (also when 1 x 1).
using MatrixValue = std::variant<Rational, RationalMatrix>;

// Named values, looked up by exact, case-sensitive name.
using MatrixVariables = std::unordered_map<std::string, MatrixValue>;

}  // namespace tovalix

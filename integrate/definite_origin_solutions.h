// The solution list of the origin: the one answer of a system whose only solution is (0, 0).
#pragma once

#include <utility>
#include <vector>

#include "base/rational.h"

namespace tovalix {

using RationalPairSolutions = std::vector<std::vector<std::pair<Rational, Rational>>>;

// No solution when `has_origin` is 0; otherwise the single solution made of
// the one pair (0, 0). The three leading parameters are not read: the
// function keeps the shape of the solvers whose answers it stands in for.
RationalPairSolutions origin_solution_list(const void* system, const void* variables, const void* options,
                                           int has_origin);

}  // namespace tovalix

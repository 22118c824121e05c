// The solution list of the origin.
#include "integrate/definite_origin_solutions.h"

namespace tovalix {

RationalPairSolutions origin_solution_list(const void*, const void*, const void*, int has_origin) {
    if (has_origin == 0) return {};
    const std::vector<std::pair<Rational, Rational>> origin{{Rational(0), Rational(0)}};
    return RationalPairSolutions{origin};
}

}  // namespace tovalix

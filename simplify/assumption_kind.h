// AssumptionKind and the table of direct implications between kinds, built at load time.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace tovalix {

// The fact recorded about a symbol (the integer values are its codes).
enum class AssumptionKind : std::int32_t {
    positive = 0,     // x > 0
    nonnegative = 1,  // x >= 0
    negative = 2,     // x < 0
    nonzero = 3,      // x != 0
    integer = 4,
    rational = 5,
    real = 6,
};

inline constexpr int kAssumptionKindCount = 7;

// Direct implications: positive -> nonnegative, nonzero, real; negative ->
// nonzero, real; integer -> rational; rational -> real. Built during static
// initialisation and only read afterwards.
extern const std::map<AssumptionKind, std::vector<AssumptionKind>> assumption_implication_table;

}  // namespace tovalix

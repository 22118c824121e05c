// The result record of the numeric root finders (Newton's method, Brent's method).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bigfloat.h"

namespace tovalix {

struct NumericRootResult {
    // A root was found; false on every failure.
    bool converged = false;
    // The root, one value per variable (one value for the bracketing finder);
    // empty unless converged.
    std::vector<BigFloat> values;
    // Iterations begun; 0 when none was needed or possible.
    std::uint64_t iterations = 0;
    // Empty on success, else the failure text.
    std::string message;
    // One bound per value on its distance from the true root (the final
    // bracket, or the size of the last Newton step): the printers show only
    // the digits this bound confirms. Empty unless converged.
    std::vector<BigFloat> radii;
};

// The value with only the significant digits (at most `digits`) that are the
// same at both ends of [value - radius, value + radius]: every printed digit
// is confirmed. An interval that holds 0 and is no wider than `zero_radius`
// prints as "0" (a root at 0 reached to that absolute accuracy); an exact
// value (radius 0) prints `digits` digits. Nothing when not even the first
// digit is settled.
std::string confirmed_digits_text(const BigFloat& value, const BigFloat& radius, std::size_t digits,
                                  const BigFloat& zero_radius);

}  // namespace tovalix

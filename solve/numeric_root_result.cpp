// The result record of the numeric root finders, and the printing of confirmed digits.
#include "solve/numeric_root_result.h"

#include <mpfr.h>

namespace tovalix {

std::string confirmed_digits_text(const BigFloat& value, const BigFloat& radius, std::size_t digits,
                                  const BigFloat& zero_radius) {
    if (!value.is_finite() || !radius.is_finite() || digits == 0) return {};
    if (radius.is_zero()) return value.is_zero() ? std::string("0") : value.to_string(digits);
    const std::size_t p = value.precision() + 8;
    BigFloat lo(p), hi(p);
    mpfr_sub(lo.get(), value.get(), radius.get(), MPFR_RNDD);
    mpfr_add(hi.get(), value.get(), radius.get(), MPFR_RNDU);
    if (lo.sign() <= 0 && hi.sign() >= 0) {
        if (radius <= zero_radius) return "0";
        return {};
    }
    // Rounding to nearest is monotone: when both ends give the same digits,
    // so does every number between them.
    for (std::size_t d = digits; d >= 1; --d) {
        std::string a = lo.to_string(d);
        if (a == hi.to_string(d)) return a;
    }
    return {};
}

}  // namespace tovalix

// The staircase of an ideal in the local ring at the origin, found from a
// standard basis computed modulo a power m^D of the maximal ideal.  Modulo
// m^D only finitely many monomials remain, so Buchberger's algorithm under
// the local degree order needs neither Mora's ecart nor a global basis; and
// since reduction never lowers the degree of a leading monomial, the pairs
// taken by increasing degree settle the leading ideal one degree at a time.
// The first degree c < D all of whose monomials are leading monomials is the
// highest corner's degree plus one: then m^c lies in I + m^(c+1), so in I by
// Nakayama, and the standard monomials below c span Q[[x]]/I.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// The most variables and the largest truncation degree the packed monomials
// of the truncated basis hold (one byte per exponent, one for the degree).
inline constexpr std::size_t kLocalStaircaseMaxVariables = 7;
inline constexpr uint32_t kLocalStaircaseMaxDegree = 255;

// The exponent vectors of the monomials outside `corners` (each with nvars
// entries), by total degree ascending and within a degree ascending in the
// first exponent, then the second, ...; the list stops at the first degree
// without such a monomial.  The caller makes sure the staircase is finite.
std::vector<std::vector<uint32_t>> staircase_below_corners(const std::vector<std::vector<uint32_t>>& corners,
                                                           std::size_t nvars);

// The standard monomials (ordered as staircase_below_corners) of the ideal of
// `generators` (nonzero, over `nvars` <= kLocalStaircaseMaxVariables
// variables) in Q[[x]], when its leading ideal closes below degree
// `truncation` (<= kLocalStaircaseMaxDegree); nullopt when it does not close
// there (a larger truncation may settle it).  Error 200 "the singularity at
// the origin is not isolated" once more than `bound` standard monomials are
// found below the truncation.
std::optional<std::vector<std::vector<uint32_t>>> local_staircase_truncated(
    const std::vector<Poly<Rational>>& generators, std::size_t nvars, uint32_t truncation, const mpz_class& bound);

}  // namespace tovalix

// The modular forms E4, E6, Dedekind's η and of Klein's j at a real nome q = e^(2πiτ)
// (their values at a complex τ are numeric/modular_functions.h).
#pragma once

#include <cstddef>

#include "base/bigfloat.h"
#include "numeric/modular_functions.h"

namespace tovalix {

// E4, E6, η and j at a real nome q = e^(2πiτ): E4, E6 and j for -1 < q < 1 (j has
// its pole at q = 0: Error 201), η for 0 <= q < 1, where q^(1/24) is real.
// Error 200 outside those ranges.
BigFloat eisenstein_e4(const BigFloat& q, std::size_t precision);
BigFloat eisenstein_e6(const BigFloat& q, std::size_t precision);
BigFloat dedekind_eta(const BigFloat& q, std::size_t precision);
BigFloat j_invariant_from_nome(const BigFloat& q, std::size_t precision);

}  // namespace tovalix

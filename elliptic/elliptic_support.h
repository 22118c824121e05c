// The nome check shared by the real elliptic-function files; the precision rule and the
// complex helpers they use come from numeric/.
#pragma once

#include "base/bigfloat.h"
#include "numeric/complex_evaluation.h"
#include "numeric/theta_series.h"

namespace tovalix {

// A real nome: Error 200 unless q is finite and |q| < 1, and, when
// `nonnegative` (fractional powers of q must be real), 0 <= q.
void require_real_nome(const BigFloat& q, bool nonnegative, const char* what);

}  // namespace tovalix

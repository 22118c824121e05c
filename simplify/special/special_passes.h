// All special-function passes of one simplification round, in the order the simplifier runs them.
#pragma once

#include <cstddef>

#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/special/pass_bessel.h"
#include "simplify/special/pass_beta_polygamma_polylog_airy.h"
#include "simplify/special/pass_elliptic_sequences.h"
#include "simplify/special/pass_gamma.h"
#include "simplify/special/pass_hypergeometric.h"
#include "simplify/special/pass_orthogonal.h"

namespace tovalix {

using SpecialFunctionPass = Expr (*)(Context& ctx, const Expr& e);

struct SpecialFunctionPassEntry {
    const char* name;
    SpecialFunctionPass pass;
};

inline constexpr std::size_t kSpecialFunctionPassCount = 14;

// gamma, erf, zeta, bessel, hypergeometric, legendre, airy, polylog,
// polygamma, beta, number_sequences, orthogonal_polynomials, elliptic,
// step_functions.
extern const SpecialFunctionPassEntry special_function_pass_table[kSpecialFunctionPassCount];

// One application of the fourteen passes in table order, each to the result
// of the one before. The input node comes back when no pass changes anything.
// The rounds of the whole simplification (simplify/special/sweep.h) call it.
Expr apply_special_passes(Context& ctx, const Expr& e);

}  // namespace tovalix

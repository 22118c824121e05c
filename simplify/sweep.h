// The engine's simplification sweep: pipeline, rounds of special-function passes, assumptions, common denominator.
#pragma once

#include <cstddef>

#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/assumptions.h"

namespace tovalix {

using SimplifyPass = Expr (*)(Context& ctx, const Expr& e);

struct NamedSimplifyPass {
    const char* name;
    SimplifyPass pass;  // null while the pass is not built; the sweep skips it
};

// The special-function passes of one round, in the order they run: gamma,
// erf, zeta, bessel, hypergeometric, legendre, airy, polylog, polygamma, beta,
// number_sequences, orthogonal_polynomials, elliptic, step_functions. A
// snapshot of the slots as registered so far.
const NamedSimplifyPass* special_function_passes(std::size_t& count);

// Fills the slot of that name (the passes live in a library built on this
// one, so they register themselves instead of being named here). Error 100
// "unknown simplification pass: <name>" for a name without a slot.
void register_special_function_pass(const char* name, SimplifyPass pass);

// Up to 3 rounds: every present special-function pass in order, then the
// pipeline without expansion; stops when a round changes nothing.
Expr run_special_function_rounds(Context& ctx, const Expr& e);

// The whole simplification of the engine's simplify command: the pipeline
// with expansion (100000 terms), the rounds, simplify_with_assumptions when
// `facts` is null or consistent, and last the common-denominator pass.
Expr simplify_full(Context& ctx, const Expr& e, const Assumptions* facts);

}  // namespace tovalix

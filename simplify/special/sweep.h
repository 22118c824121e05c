// The whole simplification: pipeline, rounds of special-function passes, assumptions, common denominator.
//
// Which entry point a component calls:
// - canonical_simplify (simplify/canonical_simplify.h): the canonical form of
//   an expression (sums, products, powers and the function rewrite rules),
//   cached in the Context. Cheap; what an algorithm calls on the expressions
//   it builds when it only needs them in normal form.
// - simplify_pipeline (simplify/pipeline.h): canonical form plus expansion,
//   factor combination and term collection, each chosen by SimplifyOptions.
//   For an algorithm that needs collected polynomial-like forms.
// - simplify_full (here): what the user's simplify command does, through
//   Engine::simplify. Expansion, every special-function pass in rounds,
//   the assumptions and the common denominator. The most thorough and the
//   slowest; for answers shown to the user, not for inner loops.
// - the special-function passes (simplify/special/special_passes.h), alone or
//   all at once with apply_special_passes: one rewrite sweep, no normal form
//   afterwards; for a component that needs only the special values of a
//   family of functions.
#pragma once

#include "expr/context.h"
#include "expr/expr.h"
#include "simplify/assumptions.h"

namespace tovalix {

// Up to 3 rounds: apply_special_passes, then the pipeline without expansion
// (term limit 10000); stops when a round gives back the expression it started
// from.
Expr run_special_function_rounds(Context& ctx, const Expr& e);

// The pipeline with expansion (term limit 100000), run_special_function_rounds,
// simplify_with_assumptions when `facts` is null or consistent (null stands for
// no facts), and last the common-denominator pass. Errors of the stages pass
// through (Error 300 "expansion term limit exceeded" among them); a result
// holding a power of 0 with a negative exponent is Error 201 "division by zero".
Expr simplify_full(Context& ctx, const Expr& e, const Assumptions* facts);

}  // namespace tovalix

// The configurable simplification pipeline: canonical form, expansion, factor combination, term collection.
// Which of canonical_simplify, this pipeline, the whole simplification and the
// special-function passes a component calls: see simplify/special/sweep.h.
#pragma once

#include <cstdint>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

struct SimplifyOptions {
    bool canonical = true;
    bool collect_terms = true;
    bool expand = true;
    bool combine_factors = true;
    std::uint64_t expand_term_limit = 100000;
    bool fixpoint = false;
};

// Runs, each when switched on, canonical_simplify, expand (expand_term_limit),
// combine_like_factors and collect_like_terms, in this order; with fixpoint it
// then repeats combine, collect, canonical until unchanged, at most 3 times.
Expr simplify_pipeline(Context& ctx, const Expr& e, const SimplifyOptions& opts);

}  // namespace tovalix

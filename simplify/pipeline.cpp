// The configurable simplification pipeline.
#include "simplify/pipeline.h"

#include "simplify/canonical_simplify.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace tovalix {

Expr simplify_pipeline(Context& ctx, const Expr& e, const SimplifyOptions& opts) {
    Expr x = e;
    if (opts.canonical) x = canonical_simplify(ctx, x);
    if (opts.expand) x = expand(ctx, x, static_cast<std::size_t>(opts.expand_term_limit));
    if (opts.combine_factors) x = combine_like_factors(ctx, x);
    if (opts.collect_terms) x = collect_like_terms(ctx, x);
    // Without fixpoint, the single pass above is the result.
    if (!opts.fixpoint) return x;
    // Each round ends in canonical_simplify, so comparing with the previous round's node detects a
    // fixed point; the cap of three rounds bounds the work when the passes keep changing the form.
    for (int round = 0; round < 3; ++round) {
        Expr p = x;
        x = combine_like_factors(ctx, x);
        x = collect_like_terms(ctx, x);
        x = canonical_simplify(ctx, x);
        if (x == p) break;
    }
    return x;
}

}  // namespace tovalix

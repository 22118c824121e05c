// The form in which ODE answers are shown: multiplied out when small, exponentials merged.
#include "ode/answer_form.h"

#include <cstdint>

#include "base/error.h"
#include "simplify/canonical_simplify.h"
#include "simplify/elementary_passes.h"
#include "simplify/pipeline.h"

namespace tovalix {

Expr ode_answer_form(Context& ctx, const Expr& e) {
    // Beyond this many terms the multiplied-out form is no easier to read.
    constexpr std::uint64_t kExpandTermLimit = 200;
    SimplifyOptions options;
    options.expand_term_limit = kExpandTermLimit;
    const Expr merged = merge_exponentials(ctx, canonical_simplify(ctx, e));
    try {
        return merge_exponentials(ctx, simplify_pipeline(ctx, merged, options));
    } catch (const Error& error) {
        if (error.named_code() != ErrorCode::kResourceLimit) throw;
        return canonical_simplify(ctx, merged);
    }
}

SimplifyOptions ode_simplify_options(bool expand) {
    SimplifyOptions options;
    options.expand = expand;
    options.expand_term_limit = 10000;
    return options;
}

}  // namespace tovalix

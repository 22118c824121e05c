// The special-function passes of Engine::simplify, in their fixed order.
#include "engine/special_passes.h"

#ifdef TOVALIX_ENGINE_SPECIAL_PASSES
#include "simplify/special/special_passes.h"
#endif

namespace tovalix {

Expr apply_special_function_passes(Context& ctx, const Expr& e) {
#ifdef TOVALIX_ENGINE_SPECIAL_PASSES
    Expr r = simplify_pass_gamma(ctx, e);
    r = simplify_pass_erf(ctx, r);
    r = simplify_pass_zeta(ctx, r);
    r = simplify_pass_bessel(ctx, r);
    r = simplify_pass_hypergeometric(ctx, r);
    r = simplify_pass_legendre(ctx, r);
    r = simplify_pass_airy(ctx, r);
    r = simplify_pass_polylog(ctx, r);
    r = simplify_pass_polygamma(ctx, r);
    r = simplify_pass_beta(ctx, r);
    r = simplify_pass_number_sequences(ctx, r);
    r = simplify_pass_orthogonal_polynomials(ctx, r);
    r = simplify_pass_elliptic(ctx, r);
    r = simplify_pass_step_functions(ctx, r);
    return r;
#else
    // Built without the special-function passes: the expression passes through.
    (void)ctx;
    return e;
#endif
}

}  // namespace tovalix

// All special-function passes of one simplification round, in the order the simplifier runs them.
#include "simplify/special/special_passes.h"

namespace tovalix {

// Table order is the order apply_special_passes runs the passes. The array size is fixed by
// kSpecialFunctionPassCount, so a table with more entries than that constant does not compile, and
// adding a pass means raising the constant as well.
const SpecialFunctionPassEntry special_function_pass_table[kSpecialFunctionPassCount] = {
    {"gamma", simplify_pass_gamma},
    {"erf", simplify_pass_erf},
    {"zeta", simplify_pass_zeta},
    {"bessel", simplify_pass_bessel},
    {"hypergeometric", simplify_pass_hypergeometric},
    {"legendre", simplify_pass_legendre},
    {"airy", simplify_pass_airy},
    {"polylog", simplify_pass_polylog},
    {"polygamma", simplify_pass_polygamma},
    {"beta", simplify_pass_beta},
    {"number_sequences", simplify_pass_number_sequences},
    {"orthogonal_polynomials", simplify_pass_orthogonal_polynomials},
    {"elliptic", simplify_pass_elliptic},
    {"step_functions", simplify_pass_step_functions},
};

Expr apply_special_passes(Context& ctx, const Expr& e) {
    Expr r = e;
    // Each pass receives the previous pass's output, so a rewrite made by an early pass can be
    // matched by a later one in the same call. Nothing is run twice here; repeating the whole
    // sequence is left to the caller.
    for (const SpecialFunctionPassEntry& p : special_function_pass_table) r = p.pass(ctx, r);
    return r;
}

}  // namespace tovalix

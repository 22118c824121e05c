// Integration by parts, ∫u·dv = u·v − ∫v·du, with its per-thread nesting bound.
#pragma once

#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// One attempt with the caller's choice of u and dv. Refused at once (false,
// nothing differentiated) while the Context's max_integration_parts_depth
// attempts (3 by default) are active on this thread; otherwise du =
// d/dx u, v = integrate_transcendental(dv) and w =
// integrate_transcendental(v·du), and with both ok the record becomes {ok,
// u·v + (−1)·w, "integration by parts"} (its non_elementary untouched) and
// the result is true. A verdict of either integral is a failure here. An
// Error inside ends the attempt with false. The count of active attempts is
// restored on every way out, an exception included.
bool integrate_by_parts(Context& ctx, const std::string& var, IntegrationResult& result, const Expr& u,
                        const Expr& dv);

// Attempts active on this thread.
std::size_t by_parts_depth() noexcept;

}  // namespace tovalix

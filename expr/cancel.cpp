// Cancelling the common polynomial factor in x through the registered polynomial service.
#include "expr/cancel.h"

#include "base/error.h"
#include "expr/services.h"

namespace tovalix {

std::pair<Expr, Expr> cancel_fraction_in_x(Context& ctx, const Expr& numerator, const Expr& denominator) {
    FractionCancelService service = fraction_cancel_service();
    if (!service) throw Error(ErrorCode::kUnsupported, "cancel_fraction_in_x: polynomial service not available");
    std::optional<std::pair<Expr, Expr>> reduced = service(ctx, numerator, denominator, "x");
    if (!reduced) return {numerator, denominator};
    return std::move(*reduced);
}

}  // namespace tovalix
